#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "LoopbackServer.h"
#include "NetFixture.h"
#include "ads/AdServers.h"
#include "ads/CrossPromo.h"
#include "ads/PromoBanner.h"
#include "ads/PromoIcon.h"
#include "ads/TarvexSdk.h"
#include "ads/TarvexServerAds.h"
#include "platform/core/Engine.h"
#include "tools/promo_demo/DemoPromoSite.h"

namespace ws::test {

// An engine whose feeds come from a loopback server in this process. Files
// are served from `files` (path to body), which a test may change at any
// time; the demo site is there from the start.
class HouseAdsTest : public ::testing::Test {
 protected:
  HouseAdsTest() {
    ResetCounters();
    engine.log().SetCapture(true);
    HttpClient::Of(engine).settings = FastNetSettings();
    AdServers::Of(engine).adServer = server.base();
    AdServers::Of(engine).promoServer = server.base();
    for (const demo::DemoFile& f : demo::MakeDemoPromoSite(server.base(), bundle())) Serve(f.path, f.body);
    server.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(filesMutex_);
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
  }
  ~HouseAdsTest() override { ResetCounters(); }

  static void ResetCounters() {
    CrossPromo::ResetCounter();
    PromoBanner::ResetCounter();
    PromoIcon::ResetCounter();
    TarvexServerAds::ResetInstance();
    TarvexSdk::ResetInstance();
  }
  const std::string& bundle() { return engine.application().bundleIdentifier; }
  void Serve(const std::string& path, std::string body) {
    std::lock_guard lock(filesMutex_);
    files_[path] = std::move(body);
  }
  std::string Url(const std::string& path) const { return server.Url(path); }
  bool RunUntil(const std::function<bool()>& done, double wall = 3.0) { return driver.RunUntil(done, wall); }
  // Frames until every transfer has ended and nothing new starts.
  void Settle(double wall = 3.0) {
    int quiet = 0;
    driver.RunUntil(
        [&] {
          quiet = HttpClient::Of(engine).idle() ? quiet + 1 : 0;
          return quiet >= 3;
        },
        wall);
  }
  const Log& log() const { return const_cast<Engine&>(engine).log(); }

  LoopbackServer server;
  Engine engine;
  NetDriver driver{engine};

 private:
  std::mutex filesMutex_;
  std::map<std::string, std::string> files_;
};

}  // namespace ws::test
