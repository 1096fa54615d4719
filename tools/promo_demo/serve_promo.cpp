// Serves the demo promo site on the loopback address, so that a local game
// started with --promo-server (and --ad-server) shows the house ads.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/promo_demo/DemoPromoSite.h"

namespace {
// A signal handler receives only the signal number, so it reaches the server through this global.
httplib::Server* running = nullptr;
void Stop(int) {
  if (running) running->stop();
}
}  // namespace

int main(int argc, char** argv) {
  int port = 8765;
  std::string bundle = "com.worksite.construction";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, fails the i + 1 test and ends in the usage message.
    if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--bundle" && i + 1 < argc) {
      bundle = argv[++i];
    } else {
      std::fprintf(stderr, "usage: serve_promo [--port N (0: any free port)] [--bundle ID]\n");
      return 1;
    }
  }
  httplib::Server server;
  // Binding comes before the site is built because the feeds contain the port, which for 0 is
  // known only now.
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    std::fprintf(stderr, "serve_promo: port %d on 127.0.0.1 is taken\n", port);
    return 1;
  }
  // bind_to_any_port reports failure with a negative number.
  if (port <= 0) return 1;
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  // Each handler captures its own copy of f, since the returned vector is gone once the loop ends.
  for (const ws::demo::DemoFile& f : ws::demo::MakeDemoPromoSite(base, bundle))
    server.Get(f.path,
               [f](const httplib::Request&, httplib::Response& res) { res.set_content(f.body, f.contentType); });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::fprintf(stderr, "serve_promo: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
  });
  // Set before the handlers are installed, so that a signal finds the server.
  running = &server;
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::printf("Serving the demo promo feed on %s\n", base.c_str());
  std::printf("Run: ./scripts/run-game.sh --promo-server %s --ad-server %s\n", base.c_str(), base.c_str());
  // listen_after_bind blocks, so without the flush these lines could stay buffered when stdout is
  // a pipe.
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
