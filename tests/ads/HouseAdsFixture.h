#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

struct PromoGame {
  std::string id;
  std::string promoText;
  std::string thumbURL;
  std::string link;
};

// A house-ad feed; empty fields leave their child out.
inline std::string PromoFeed(const std::string& count, const std::vector<PromoGame>& games) {
  std::string s = "<games><count id=\"" + count + "\"/>";
  for (const PromoGame& g : games) {
    s += "<game id=\"" + g.id + "\">";
    if (!g.promoText.empty()) s += "<promoText>" + g.promoText + "</promoText>";
    if (!g.thumbURL.empty()) s += "<thumbURL>" + g.thumbURL + "</thumbURL>";
    if (!g.link.empty()) s += "<Link>" + g.link + "</Link>";
    s += "</game>";
  }
  return s + "</games>";
}

// An engine whose feeds come from a loopback server in this process. Files
// are served from `files` (path to body), which a test may change at any
// time; the demo site is there from the start.
class HouseAdsTest : public ::testing::Test {
 protected:
  HouseAdsTest() {
    ResetCounters();
    Configure(engine);
    for (const demo::DemoFile& f : demo::MakeDemoPromoSite(server.base(), bundle())) Serve(f.path, f.body);
    // Served files come first; a test's own routes answer everything else.
    server.server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(filesMutex_);
      ++hits_[req.path];
      auto it = files_.find(req.path);
      if (it == files_.end()) return httplib::Server::HandlerResponse::Unhandled;
      res.set_content(it->second, "application/octet-stream");
      return httplib::Server::HandlerResponse::Handled;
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
  // Log captured, short network limits, both feed servers on the loopback server.
  void Configure(Engine& e) {
    e.log().SetCapture(true);
    HttpClient::Of(e).settings = FastNetSettings();
    AdServers::Of(e).adServer = server.base();
    AdServers::Of(e).promoServer = server.base();
  }
  const std::string& bundle() { return engine.application().bundleIdentifier; }
  void Serve(const std::string& path, std::string body) {
    std::lock_guard lock(filesMutex_);
    files_[path] = std::move(body);
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(filesMutex_);
    return hits_[path];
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

  // What the server's thread reads is declared first, so it outlives the
  // server, which answers requests until it is destroyed.
 private:
  std::mutex filesMutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> hits_;

 protected:
  LoopbackServer server;
  Engine engine;
  NetDriver driver{engine};
};

}  // namespace ws::test
