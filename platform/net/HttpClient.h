#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"
#include "platform/net/Download.h"
#include "platform/net/NetSettings.h"

namespace ws {

class Component;
class Engine;

// HTTP(S) GET for components. Transfers run inside libcurl's multi interface,
// driven once a frame from the frame loop, so no frame ever waits on the
// network; images are decoded on a worker thread. Results reach the download
// through the engine's completion queue in a later frame, at any time scale.
// A request belongs to a component: when the component (or its object) goes,
// or its Download is dropped, the transfer is cancelled and nothing calls back.
class HttpClient : public EngineSubsystem {
 public:
  explicit HttpClient(Engine& engine);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  static HttpClient& Of(Engine& engine);

  NetSettings settings;

  // Starts (or queues) a GET of an http or https address. Never calls back
  // from inside this call; any other address fails in a later frame. An
  // image is kept with its long side at most `keepSide` pixels (the size it
  // is drawn at; 0 for settings.maxKeptImageSide).
  std::shared_ptr<Download> Get(Component& owner, std::string url, DownloadKind kind, int keepSide = 0);

  int activeCount() const { return static_cast<int>(active_.size()); }
  int queuedCount() const { return static_cast<int>(queued_.size()); }
  int decodingCount() const { return static_cast<int>(decoding_.size()); }
  bool idle() const { return active_.empty() && queued_.empty() && decoding_.empty(); }
  // Blocks up to `maxMs` for network activity: for headless loops and tests
  // that would otherwise spin. The game's own frames never call it. Returns at
  // once when nothing is in flight that the wait could see progress on: only
  // queued transfers (they start next frame) or only dropped ones.
  void WaitForActivity(int maxMs);
  // Whether `host` failed to resolve within the last failedLookupSeconds.
  bool lookupFailed(const std::string& host) const;

  // After input; before the completion queue is drained.
  int priority() const override { return -50; }
  void BeginFrame(Engine&) override;

  struct Transfer;  // one libcurl transfer; internal
  struct Decoder;   // the decode threads' shared state; internal

 private:
  struct Decoding {
    std::uint64_t id;
    Ref<Component> owner;
    std::weak_ptr<Download> download;
    int responseCode;
  };

  void StartQueued();
  void DropOrphans();
  // The cached failure for the host of `url`, or null.
  const std::string* FailedLookupOf(const std::string& url) const;
  void RememberFailedLookup(Transfer& t, const std::string& error);
  void Finish(Transfer& t, int curlCode);
  void Deliver(const Ref<Component>& owner, std::weak_ptr<Download> download, std::string error, std::string text,
               std::shared_ptr<Texture> texture, int responseCode);
  void FailLater(Component& owner, const std::shared_ptr<Download>& d, std::string error);
  void CollectDecoded();

  Engine& engine_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> active_;
  std::deque<std::unique_ptr<Transfer>> queued_;
  std::vector<Decoding> decoding_;
  std::uint64_t nextDecodeId_ = 1;
  struct FailedLookup {
    std::string error;
    double until = 0.0;  // unscaled time
  };
  std::unordered_map<std::string, FailedLookup> failedLookups_;  // by host name

  // Shared with the decode threads, which outlive the client when it goes
  // during a decode: quitting never waits for a picture.
  std::shared_ptr<Decoder> decoder_;
  std::vector<std::thread> decodeThreads_;
};

}  // namespace ws
