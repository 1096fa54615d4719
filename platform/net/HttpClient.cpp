#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/net/ImageDecoder.h"

namespace ws {

struct HttpClient::Transfer {
  Ref<Component> owner;
  std::weak_ptr<Download> download;
  std::string url;
  DownloadKind kind = DownloadKind::Text;
  int keepSide = 0;
  CURL* easy = nullptr;
  std::string body;
  std::size_t cap = 0;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }
  bool orphaned() const { return !owner || download.expired(); }
};

namespace {

std::string Mib(std::size_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buf;
}

}  // namespace

struct HttpClient::Decoder {
  struct Job {
    std::uint64_t id;
    std::string bytes;
    ImageLimits limits;
  };
  struct Result {
    std::uint64_t id;
    std::shared_ptr<Texture> texture;
    std::string error;
  };

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<Result> results;
  // Set when the client goes: a decode in flight is starved of input and its
  // result dropped.
  std::atomic<bool> stop{false};
  CURLM* multi = nullptr;  // woken for each result; null once the client has gone
  std::size_t budget = 0;
  std::size_t decoding = 0;  // bytes held by decodes in flight
  struct Kept {
    std::weak_ptr<Texture> texture;
    std::size_t bytes;
  };
  std::vector<Kept> kept;  // pictures handed out and still alive

  std::size_t KeptBytes() {
    std::erase_if(kept, [](const Kept& k) { return k.texture.expired(); });
    std::size_t n = 0;
    for (const Kept& k : kept) n += k.bytes;
    return n;
  }

  // Waits for room for `bytes` of decoding; false when it will never come
  // (the pictures kept leave none) or the client has gone.
  bool Reserve(std::unique_lock<std::mutex>& lock, std::size_t bytes, std::string* error) {
    for (;;) {
      if (stop) return false;
      const std::size_t keptBytes = KeptBytes();
      if (keptBytes + bytes > budget) {
        *error = "image needs " + Mib(bytes) + " to decode; the picture memory cap is " + Mib(budget) + " with " +
                 Mib(keptBytes) + " kept";
        return false;
      }
      if (keptBytes + decoding + bytes <= budget) {
        decoding += bytes;
        return true;
      }
      wake.wait(lock);
    }
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !jobs.empty(); });
      if (stop) return;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      Result r{job.id, nullptr, {}};
      const std::optional<ImageProbe> probe = ProbeImage(job.bytes, job.limits, &r.error);
      lock.lock();
      if (probe && Reserve(lock, probe->decodeBytes, &r.error)) {
        lock.unlock();
        r.texture = DecodeImage(job.bytes, job.limits, &r.error, &stop);
        lock.lock();
        decoding -= probe->decodeBytes;
        wake.notify_all();
        if (r.texture) kept.push_back({r.texture, r.texture->rgba.size()});
      }
      if (stop) return;
      results.push_back(std::move(r));
      // A headless loop waiting for the network sees the picture at once.
      if (multi) curl_multi_wakeup(multi);
    }
  }
};

namespace {

// libcurl's global set-up belongs to the process, so all clients share this flag.
std::once_flag curlInit;

CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// Rounds up so that a tiny timeout does not become 0, which libcurl takes as no timeout or its
// default: 0.0001 s gives 1 ms.
long Millis(double seconds) { return static_cast<long>(std::ceil(std::max(0.0, seconds) * 1000.0)); }

// Caps the body here, as it arrives: a length header may lie and a chunked
// body has none, so this is the only place the limit always holds.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  const std::size_t n = size * count;
  // With a cap of 100 and 90 bytes held, 10 more are kept and 11 are refused whole. The flag lets
  // Finish report the size instead of a write error.
  if (t->body.size() + n > t->cap) {
    t->overCap = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// The host name of an address, lower case; empty when it has none.
std::string HostOf(const char* url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || !url || curl_url_set(u.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return {};
  char* part = nullptr;
  if (curl_url_get(u.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK || !part) return {};
  std::string host(part);
  curl_free(part);
  // Host names ignore case, so lower case gives one key per host. The cast to unsigned char is
  // needed because tolower is undefined for negative values.
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

std::string CurlErrorText(int code, const char* buffer) {
  // The buffer, when libcurl filled it, says more than the general text for the code.
  if (buffer && buffer[0]) return buffer;
  return curl_easy_strerror(static_cast<CURLcode>(code));
}

}  // namespace

HttpClient::HttpClient(Engine& engine) : engine_(engine), decoder_(std::make_shared<Decoder>()) {
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  decoder_->multi = Multi(multi_);
}

HttpClient::~HttpClient() {
  // A decode in flight is left to end on its own (within a scan, once starved
  // of input): joining it could hold the quit for as long as the picture takes.
  {
    std::lock_guard lock(decoder_->mutex);
    decoder_->stop = true;
    decoder_->jobs.clear();
    decoder_->multi = nullptr;
  }
  decoder_->wake.notify_all();
  for (std::thread& t : decodeThreads_) t.detach();
  for (auto& t : active_) {
    curl_multi_remove_handle(Multi(multi_), t->easy);
  }
  active_.clear();
  queued_.clear();
  curl_multi_cleanup(Multi(multi_));
}

HttpClient& HttpClient::Of(Engine& engine) { return engine.GetSubsystem<HttpClient>(); }

std::shared_ptr<Download> HttpClient::Get(Component& owner, std::string url, DownloadKind kind, int keepSide) {
  auto d = std::make_shared<Download>(url, kind);
  if (settings.offline) {
    FailLater(owner, d, "offline");
    return d;
  }
  if (!Application::IsWebAddress(url)) {
    FailLater(owner, d, "not an http or https address");
    return d;
  }
  if (const std::string* error = FailedLookupOf(url)) {
    FailLater(owner, d, *error);
    return d;
  }
  auto t = std::make_unique<Transfer>();
  t->owner = Ref<Component>(owner);
  t->download = d;
  t->url = std::move(url);
  t->kind = kind;
  t->keepSide = keepSide > 0 ? std::min(keepSide, settings.maxKeptImageSide) : settings.maxKeptImageSide;
  t->cap = kind == DownloadKind::Image ? settings.imageBodyCap : settings.textBodyCap;
  queued_.push_back(std::move(t));
  return d;
}

void HttpClient::FailLater(Component& owner, const std::shared_ptr<Download>& d, std::string error) {
  Deliver(Ref<Component>(owner), d, std::move(error), {}, nullptr, 0);
}

void HttpClient::StartQueued() {
  // A limit of zero or less counts as one, or the queue would never move.
  while (!queued_.empty() && static_cast<int>(active_.size()) < std::max(1, settings.maxConcurrentTransfers)) {
    std::unique_ptr<Transfer> t = std::move(queued_.front());
    queued_.pop_front();
    if (t->orphaned()) continue;
    // The name may have failed while this one waited its turn.
    if (const std::string* error = FailedLookupOf(t->url)) {
      Deliver(t->owner, t->download, *error, {}, nullptr, 0);
      continue;
    }
    CURL* e = curl_easy_init();
    if (!e) {
      Deliver(t->owner, t->download, "out of transfer handles", {}, nullptr, 0);
      continue;
    }
    t->easy = e;
    const double total = t->kind == DownloadKind::Image ? settings.imageTimeoutSeconds : settings.textTimeoutSeconds;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    // BeginFrame reads this back to get from a finished handle to its transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A transfer dropped while its name is still being looked up must not wait
    // for the lookup: the frame that drops it (a scene change) would stall for
    // as long as the resolver takes, seconds on a network without DNS.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are held to the same schemes, so an http address cannot lead on to a file
    // one.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, settings.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(settings.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(total));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
    // libcurl takes whole seconds here and 0 would turn the check off, so 0.4 becomes 1.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(settings.lowSpeedSeconds))));
    // Ends the transfer early when the server announces too large a body; WriteBody covers the
    // rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Worksite/0.1");
    curl_multi_add_handle(Multi(multi_), e);
    active_.push_back(std::move(t));
  }
}

void HttpClient::DropOrphans() {
  // Transfers whose owner or download went are dropped without a word.
  std::erase_if(queued_, [](const auto& t) { return t->orphaned(); });
  // The handle is detached inside the test because erase_if destroys the transfer right after it.
  std::erase_if(active_, [this](const auto& t) {
    if (!t->orphaned()) return false;
    curl_multi_remove_handle(Multi(multi_), t->easy);
    return true;
  });
}

const std::string* HttpClient::FailedLookupOf(const std::string& url) const {
  if (failedLookups_.empty()) return nullptr;
  auto it = failedLookups_.find(HostOf(url.c_str()));
  // The pointer returned below leads into the map, so callers copy the text before the map can
  // change.
  if (it == failedLookups_.end() || engine_.time().unscaledTime >= it->second.until) return nullptr;
  return &it->second.error;
}

// Keys are stored in lower case, so the host has to be given that way.
bool HttpClient::lookupFailed(const std::string& host) const {
  auto it = failedLookups_.find(host);
  return it != failedLookups_.end() && engine_.time().unscaledTime < it->second.until;
}

void HttpClient::RememberFailedLookup(Transfer& t, const std::string& error) {
  // After a redirect the name that failed is the last address's.
  const char* last = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &last);
  std::string host = HostOf(last ? last : t.url.c_str());
  if (host.empty() || settings.failedLookupSeconds <= 0.0) return;
  const double now = engine_.time().unscaledTime;
  // Expired entries are cleared whenever a new one is stored, which keeps the map small. With 30
  // seconds set, a failure at time 100 blocks the host until 130, and at 130 it may be tried
  // again.
  std::erase_if(failedLookups_, [now](const auto& entry) { return now >= entry.second.until; });
  failedLookups_[std::move(host)] = {error, now + settings.failedLookupSeconds};
}

void HttpClient::BeginFrame(Engine&) {
  DropOrphans();
  StartQueued();
  if (!active_.empty()) {
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      // Copied now because msg is no longer valid once its handle is removed below.
      const int code = msg->data.result;
      auto it = std::find_if(active_.begin(), active_.end(), [raw](const auto& t) { return t.get() == raw; });
      if (it == active_.end()) continue;
      std::unique_ptr<Transfer> t = std::move(*it);
      active_.erase(it);
      curl_multi_remove_handle(Multi(multi_), t->easy);
      Finish(*t, code);
    }
    for (auto& t : active_) {
      auto d = t->download.lock();
      if (!d) continue;
      // Stays -1 when the server gave no length, and progress then keeps its value. With 500 of
      // 1000 bytes it becomes 0.5.
      curl_off_t expected = -1;
      curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
      // Never 1 before the end: that value means "arrived whole".
      if (expected > 0)
        d->progress_ =
            std::min(0.99f, static_cast<float>(static_cast<double>(t->body.size()) / static_cast<double>(expected)));
    }
    // Transfers that just finished freed their places, so waiting ones join now instead of a frame
    // later.
    StartQueued();
  }
  // Runs even with no transfer active, since images may still be in the decoder.
  CollectDecoded();
}

void HttpClient::Finish(Transfer& t, int curlCode) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  const int responseCode = static_cast<int>(status);
  std::string error;
  if (t.overCap || curlCode == CURLE_FILESIZE_EXCEEDED)
    error = "body larger than " + std::to_string(t.cap) + " bytes";
  else if (curlCode != CURLE_OK)
    error = CurlErrorText(curlCode, t.errorBuffer);
  else if (responseCode < 200 || responseCode > 299)
    error = "HTTP " + std::to_string(responseCode);
  if (curlCode == CURLE_COULDNT_RESOLVE_HOST) RememberFailedLookup(t, error);
  if (!error.empty() || t.kind == DownloadKind::Text) {
    Deliver(t.owner, t.download, std::move(error), std::move(t.body), nullptr, responseCode);
    return;
  }
  const std::uint64_t id = nextDecodeId_++;
  decoding_.push_back({id, t.owner, t.download, responseCode});
  ImageLimits limits;
  limits.maxSide = settings.maxImageSide;
  limits.maxChannels = settings.maxImageChannels;
  limits.maxJpegScans = settings.maxJpegScans;
  limits.keepSide = t.keepSide;
  {
    std::lock_guard lock(decoder_->mutex);
    decoder_->budget = settings.maxImageMemoryBytes;
    decoder_->jobs.push_back({id, std::move(t.body), limits});
    // Each picture waits only for its turn at a thread, never behind one slow
    // picture: there are two.
    const std::size_t threads = static_cast<std::size_t>(std::max(1, settings.imageDecodeThreads));
    if (decodeThreads_.size() < threads && decoder_->jobs.size() > 0)
      decodeThreads_.emplace_back([d = decoder_] { d->Run(); });
  }
  decoder_->wake.notify_one();
}

void HttpClient::CollectDecoded() {
  if (decoding_.empty()) return;
  std::vector<Decoder::Result> results;
  {
    std::lock_guard lock(decoder_->mutex);
    results.swap(decoder_->results);
  }
  for (Decoder::Result& r : results) {
    auto it = std::find_if(decoding_.begin(), decoding_.end(), [&](const Decoding& d) { return d.id == r.id; });
    if (it == decoding_.end()) continue;
    Decoding d = std::move(*it);
    decoding_.erase(it);
    if (r.texture) r.texture->name = "download";
    Deliver(d.owner, d.download, std::move(r.error), {}, std::move(r.texture), d.responseCode);
  }
  // A gone owner's picture is not waited for.
  std::erase_if(decoding_, [](const Decoding& d) { return !d.owner || d.download.expired(); });
}

// Leaves the Download untouched until the posted function runs. Nothing is posted for an owner
// that has gone, and the function does nothing if the Download went in the meantime.
void HttpClient::Deliver(const Ref<Component>& owner, std::weak_ptr<Download> download, std::string error,
                         std::string text, std::shared_ptr<Texture> texture, int responseCode) {
  Component* c = owner.get();
  if (!c) return;
  engine_.completions().Post(*c, [download = std::move(download), error = std::move(error), text = std::move(text),
                                  texture = std::move(texture), responseCode]() mutable {
    auto d = download.lock();
    if (!d) return;
    d->done_ = true;
    d->error_ = std::move(error);
    d->text_ = std::move(text);
    d->texture_ = std::move(texture);
    d->responseCode_ = responseCode;
    // A failure keeps the progress reached so far.
    if (d->error_.empty()) d->progress_ = 1.0f;
  });
}

void HttpClient::WaitForActivity(int maxMs) {
  // Queued transfers start only in the next frame and dropped ones are gone:
  // waiting for them would only lose the time.
  DropOrphans();
  if (active_.empty()) {
    if (decoding_.empty()) return;
    std::lock_guard lock(decoder_->mutex);
    if (!decoder_->results.empty()) return;
  }
  int fds = 0;
  curl_multi_poll(Multi(multi_), nullptr, 0, std::max(0, maxMs), &fds);
}

}  // namespace ws
