#pragma once
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace ws {

enum class DownloadKind { Text, Image };

// One HTTP GET as its owner sees it. Only the main thread touches it: the
// client fills it in from the engine's completion queue, in a later frame
// than the request, and never after its owner has gone.
class Download {
 public:
  Download(std::string url, DownloadKind kind) : url_(std::move(url)), kind_(kind) {}

  const std::string& url() const { return url_; }
  DownloadKind kind() const { return kind_; }
  bool isDone() const { return done_; }
  // Empty while running and on success; a short reason otherwise.
  const std::string& error() const { return error_; }
  bool succeeded() const { return done_ && error_.empty(); }
  // The body of a text download.
  const std::string& text() const { return text_; }
  // The picture of an image download; null unless it succeeded.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // 0 to 1 while the body arrives; exactly 1 only once it has arrived whole
  // (and, for an image, decoded).
  float progress() const { return progress_; }
  int responseCode() const { return responseCode_; }

 private:
  friend class HttpClient;
  std::string url_;
  DownloadKind kind_;
  bool done_ = false;
  std::string error_;
  std::string text_;
  std::shared_ptr<Texture> texture_;
  float progress_ = 0.0f;
  int responseCode_ = 0;
};

}  // namespace ws
