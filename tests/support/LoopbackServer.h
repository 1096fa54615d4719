#pragma once
#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ws::test {

// A cpp-httplib server on 127.0.0.1 at a free port, listening on its own
// thread for the life of the object. Handlers that stream slowly should stop
// once `stopping()` is true, so that the destructor never waits long.
class LoopbackServer {
 public:
  LoopbackServer() {
    // One request per connection, so that a client's idle connection never
    // holds a server thread; and threads enough for many slow handlers at once.
    server.set_keep_alive_max_count(1);
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_socket_options([this](int sock) {
      httplib::default_socket_options(sock);
      listenSocket_ = sock;
    });
    port_ = server.bind_to_any_port("127.0.0.1");
    // The library listens with a backlog of 5: a burst of connections would
    // lose SYNs and wait a second for their retry. Listening again widens it.
    if (listenSocket_ >= 0) ::listen(listenSocket_, 256);
    thread_ = std::thread([this] { server.listen_after_bind(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    // stop() is lost on a server whose loop has not begun yet.
    for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
    if (thread_.joinable()) thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return base() + path; }
  bool stopping() const { return stopping_; }

  httplib::Server server;

 private:
  int port_ = -1;
  int listenSocket_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace ws::test
