// Download figures: the longest frame of a headless loop while four downloads
// crawl from a slow server, the cost of a frame that makes the first TLS
// handshake, and the peak memory while a 100 MB body is refused.
//
//   bench_net
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;
// An empty component, there because HttpClient::Get takes the component that owns the download.
class Holder : public ws::Component {};

long PeakRssKiB() {
  // ru_maxrss is the highest resident size of the whole process so far, in KiB on Linux, and it
  // never falls. A later download therefore shows growth only where it passes the highest earlier
  // peak.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Frames {
  std::vector<double> ms;
  void Add(double v) { ms.push_back(v); }
  double Max() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
  // Sorts the samples in place, so the frame order is gone afterwards; Max does not depend on it.
  // An even count gives the upper of the two middle values: with four samples, ms[2], the third
  // smallest.
  double Median() {
    if (ms.empty()) return 0.0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  }
};

// Runs frames paced to 60 a second (waiting on the network, as a window waits
// for vsync) until `done` or `seconds`; returns the frame times.
template <class Done>
Frames Run(ws::Engine& engine, double seconds, Done done) {
  Frames f;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  // Both limits are tested between frames only, so a run can end a little late. If `done` already
  // holds, no frame runs and both figures come out as 0.
  while (Clock::now() < end && !done()) {
    const auto t0 = Clock::now();
    engine.RunFrame(1.0 / 60.0);
    f.Add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    // The frame's time is already stored, so this wait stays out of the figures.
    ws::HttpClient::Of(engine).WaitForActivity(16);
  }
  return f;
}

}  // namespace

int main() {
  std::atomic<bool> stopping{false};
  httplib::Server server;
  server.set_keep_alive_max_count(1);
  // A crawling download keeps a worker thread for as long as it lasts, so four of them need four
  // at once. The server takes ownership of the pool.
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // Ten bytes a second, for ever.
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/xml", [&](size_t, httplib::DataSink& sink) {
      // Ten naps of 10 ms put 100 ms between bytes, and testing `stopping` before each nap lets
      // shutdown cut the wait short. Returning false ends the response.
      for (int i = 0; i < 10 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return !stopping && sink.write("<", 1);
    });
  });
  server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
    // The length goes out in the response headers, before the body; /big-chunked announces none,
    // so there the size shows only as data arrives.
    res.set_content_provider(100u * 1024u * 1024u, "application/octet-stream",
                             [&](size_t, size_t length, httplib::DataSink& sink) {
                               // The server lives in the process whose peak memory is printed, so
                               // it sends one 64 KiB block over and over instead of holding the
                               // body.
                               static const std::string chunk(64 * 1024, 'x');
                               return !stopping && sink.write(chunk.data(), std::min(length, chunk.size()));
                             });
  });
  server.Get("/big-chunked", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, 'x');
      return !stopping && sink.write(chunk.data(), chunk.size());
    });
  });
  // Binding before the thread starts gives the port for the URLs below.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  {
    ws::Engine engine;
    auto& client = ws::HttpClient::Of(engine);
    client.settings.offline = false;
    Holder& owner = engine.CreateObject("Owner").AddComponent<Holder>();
    std::vector<std::shared_ptr<ws::Download>> slow;
    for (int i = 0; i < 4; ++i) slow.push_back(client.Get(owner, base + "/slow", ws::DownloadKind::Text));
    Frames f = Run(engine, 3.0, [] { return false; });
    std::printf(
        "4 downloads from a 10-byte/s server, %zu frames over 3 s: longest frame %.3f ms, median %.3f ms, "
        "%d transfers running\n",
        f.ms.size(), f.Max(), f.Median(), client.activeCount());
  }
  {
    ws::Engine engine;
    auto& client = ws::HttpClient::Of(engine);
    client.settings.offline = false;
    Holder& owner = engine.CreateObject("Owner").AddComponent<Holder>();
    // The plain server answers no TLS: the frame sets up the certificate store, then fails.
    auto d = client.Get(owner, "https://127.0.0.1:" + std::to_string(port) + "/x", ws::DownloadKind::Text);
    Frames f = Run(engine, 3.0, [&] { return d->isDone(); });
    std::printf("first TLS handshake (fails: plain server): longest frame %.3f ms, median %.3f ms; error: %s\n",
                f.Max(), f.Median(), d->error().c_str());
  }
  for (const char* path : {"/big", "/big-chunked"}) {
    for (ws::DownloadKind kind : {ws::DownloadKind::Text, ws::DownloadKind::Image}) {
      ws::Engine engine;
      auto& client = ws::HttpClient::Of(engine);
      client.settings.offline = false;
      Holder& owner = engine.CreateObject("Owner").AddComponent<Holder>();
      const long before = PeakRssKiB();
      auto d = client.Get(owner, base + path, kind);
      const auto t0 = Clock::now();
      Frames f = Run(engine, 10.0, [&] { return d->isDone(); });
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      std::printf(
          "100 MB body %s as %s: refused in %.3f s (%s); peak RSS %ld KiB before, %ld KiB after (+%ld KiB); "
          "longest frame %.3f ms\n",
          path, kind == ws::DownloadKind::Text ? "text" : "image", took, d->error().c_str(), before, PeakRssKiB(),
          PeakRssKiB() - before, f.Max());
    }
  }
  // The flag comes first so that the content providers give up; then the listener stops and its
  // thread can be joined.
  stopping = true;
  server.stop();
  serving.join();
  return 0;
}
