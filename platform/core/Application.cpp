/*
 * Keeps the quit request for others to poll and hands web addresses to xdg-open. OpenURL checks
 * length, then form, records the address, and only outside headless mode starts a child process,
 * whose pid stays in openers_ until ReapOpeners finds it finished.
 */
#include "platform/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/Log.h"

extern char** environ;

namespace ws {

void Application::Quit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

Application::~Application() { ReapOpeners(); }

// xdg-open hands the address on and exits; collect it so it does not linger as
// a zombie, without ever blocking the frame.
void Application::ReapOpeners() {
  std::erase_if(openers_, [](int pid) {
    int status = 0;
    // Gives 0 only while the child still runs; its pid (now collected) and -1 (nothing to wait
    // for) both drop the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool Application::IsWebAddress(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  // Spaces and control bytes have no place in an address and could smuggle options.
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
    // control bytes.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Application::OpenURL(std::string_view url) {
  if (url.size() > kMaxUrlBytes) {
    log_.Write("OpenURL refused: an address of " + std::to_string(url.size()) + " bytes, over " +
               std::to_string(kMaxUrlBytes));
    return false;
  }
  if (!IsWebAddress(url)) {
    log_.Write("OpenURL refused: not an http or https address");
    return false;
  }
  openedUrls_.emplace_back(url);
  if (headless_) {
    log_.Write("OpenURL (headless, not opened): " + std::string(url));
    return true;
  }
  std::string program = "xdg-open";
  std::string arg(url);
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // No shell splits the address, and zero means only that the process was created.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log_.Write("OpenURL failed: xdg-open could not be started");
    return false;
  }
  openers_.push_back(pid);
  ReapOpeners();
  log_.Write("OpenURL: " + std::string(url));
  return true;
}

}  // namespace ws
