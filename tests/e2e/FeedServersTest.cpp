/*
 * Runs the headless game in-process to check which ad and promo servers it settles on and what it
 * then requests from them. Options() turns command-line words into options, Run() plays them on a
 * new engine, and the tests read settings, log and scene objects off that engine once the run is
 * over. Where requests matter, a local HTTP server takes the place of both addresses and either
 * counts what arrives or serves a demo site.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "ads/AdServers.h"
#include "ads/PromoTile.h"
#include "ads/TarvexServerAds.h"
#include "app/lib/CommandLine.h"
#include "app/lib/Game.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "tools/promo_demo/DemoPromoSite.h"

namespace ws {
namespace {

class FeedServersTest : public ::testing::Test {
 protected:
  // Goes through the real parser, so a flag it rejects fails the test here. The data directory is
  // set afterwards, which keeps saved state inside the temp dir. The 0.2 seconds suit tests that
  // only read settings; the others raise maxSeconds on the result.
  GameOptions Options(const std::vector<const char*>& extra) {
    std::vector<const char*> argv{"worksite", "--headless", "--max-seconds", "0.2"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    CommandLineResult r = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(r.error, "");
    r.options.dataDir = dir / "data";
    return r.options;
  }
  // Assigning the new engine destroys the one from the previous run, so object pointers taken from
  // it must not be kept across calls. Capture is switched on before RunGame() so that startup
  // lines are kept as well.
  int Run(const GameOptions& options) {
    engine = std::make_unique<Engine>();
    engine->log().SetCapture(true);
    return RunGame(*engine, options);
  }

  test::TempDir dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(FeedServersTest, TheCommandLineWinsOverTheEnvironmentWhichWinsOverTheDefault) {
  {
    test::ScopedEnv ad("WORKSITE_AD_SERVER", nullptr);
    test::ScopedEnv promo("WORKSITE_PROMO_SERVER", nullptr);
    ASSERT_EQ(Run(Options({"--offline"})), kExitOk);
    EXPECT_EQ(AdServers::Of(*engine).adServer, "https://ads.worksite.example");
    EXPECT_EQ(AdServers::Of(*engine).promoServer, "https://promo.worksite.example");
    EXPECT_TRUE(HttpClient::Of(*engine).settings.offline);
  }
  {
    test::ScopedEnv ad("WORKSITE_AD_SERVER", "http://127.0.0.1:9/ads/");
    test::ScopedEnv promo("WORKSITE_PROMO_SERVER", "javascript:alert(1)");
    ASSERT_EQ(Run(Options({"--offline", "--promo-server", "http://127.0.0.1:9"})), kExitOk);
    EXPECT_EQ(AdServers::Of(*engine).adServer, "http://127.0.0.1:9/ads/");
    // The base already ends in a slash, and joining the file name must not add a second one.
    EXPECT_EQ(AdServers::Of(*engine).AdSwitchFeed(), "http://127.0.0.1:9/ads/Ads_iOS.xml");
    EXPECT_EQ(AdServers::Of(*engine).promoServer, "http://127.0.0.1:9");
  }
  {
    // A bad address in the environment is logged and replaced by the default, and the run still
    // succeeds; the same kind of mistake in a flag is a parse error.
    test::ScopedEnv promo("WORKSITE_PROMO_SERVER", "javascript:alert(1)");
    ASSERT_EQ(Run(Options({"--offline"})), kExitOk);
    EXPECT_EQ(AdServers::Of(*engine).promoServer, "https://promo.worksite.example");
    EXPECT_TRUE(engine->log().Contains(
        "worksite: WORKSITE_PROMO_SERVER is not an http or https address; using https://promo.worksite.example"));
  }
}

TEST_F(FeedServersTest, OnlyWebAddressesAreAcceptedAsServers) {
  for (const char* bad : {"ftp://x.example", "file:///tmp", "promo.example", "http://a b"}) {
    SCOPED_TRACE(bad);
    const char* argv[] = {"worksite", "--promo-server", bad};
    EXPECT_NE(ParseCommandLine(3, argv).error.find("--promo-server needs an http:// or https:// address"),
              std::string::npos);
  }
  const char* argv[] = {"worksite", "--ad-server", "https://ads.example", "--offline"};
  const CommandLineResult r = ParseCommandLine(4, argv);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.options.adServer, "https://ads.example");
  EXPECT_TRUE(r.options.offline);
}

TEST_F(FeedServersTest, OfflineMakesNoRequestAtAll) {
  std::atomic<int> hits{0};  // outlives the server, whose thread counts
  test::LoopbackServer server;
  // This handler runs before any route is looked up, so it sees each request whatever its path,
  // and Handled ends it there with the 404.
  server.server.set_pre_routing_handler([&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.status = 404;
    return httplib::Server::HandlerResponse::Handled;
  });
  GameOptions o = Options({"--offline", "--ad-server", "http://127.0.0.1:1", "--promo-server", "http://127.0.0.1:1"});
  o.adServer = server.base();
  o.promoServer = server.base();
  o.maxSeconds = 6.0;  // consent, splash and the main menu with its banner and icons
  const char* script = "wait 0.3\npress ContinueButton\n";
  std::ofstream(dir / "s.txt") << script;
  o.inputScript = dir / "s.txt";
  ASSERT_EQ(Run(o), kExitOk);
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(engine->log().Contains("Morvi icon ERROR: offline"));
  EXPECT_EQ(engine->FindObjectsOfType<PromoTile>().size(), 3u);
}

TEST_F(FeedServersTest, TheDemoSiteShowsTheBannerAndIconsOnTheMainMenu) {
  test::LoopbackServer server;
  // Each handler keeps its own copy of f, because the list being looped over is gone after the
  // loop while the server goes on answering.
  for (const demo::DemoFile& f : demo::MakeDemoPromoSite(server.base(), "com.worksite.construction"))
    server.server.Get(f.path,
                      [f](const httplib::Request&, httplib::Response& res) { res.set_content(f.body, f.contentType); });
  GameOptions o = Options({});
  o.adServer = server.base();
  o.promoServer = server.base();
  o.maxSeconds = 6.0;
  std::ofstream(dir / "s.txt") << "wait 0.3\npress ContinueButton\n";
  o.inputScript = dir / "s.txt";
  ASSERT_EQ(Run(o), kExitOk);
  const auto tiles = engine->FindObjectsOfType<PromoTile>();
  ASSERT_EQ(tiles.size(), 3u);
  for (PromoTile* t : tiles) EXPECT_TRUE(t->visible()) << t->gameObject().name;
  ASSERT_TRUE(TarvexServerAds::Instance());
  EXPECT_TRUE(TarvexServerAds::Instance()->adsEnabling);
  EXPECT_TRUE(engine->log().Contains("Bundle Identifier matched"));
}

TEST_F(FeedServersTest, WithAdsOffTheMenuHasNoHouseAdsAndFetchesNoPromoFeed) {
  std::atomic<int> promoHits{0};  // outlives the server, whose thread counts
  test::LoopbackServer server;
  server.server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    // With ads off, the ad switch feed may still be asked for, so only other paths count.
    if (req.path != "/Ads_iOS.xml") ++promoHits;
    res.status = 404;
    return httplib::Server::HandlerResponse::Handled;
  });
  GameOptions o = Options({"--ads", "off"});
  o.adServer = server.base();
  o.promoServer = server.base();
  o.maxSeconds = 5.0;
  std::ofstream(dir / "s.txt") << "wait 0.3\npress ContinueButton\n";
  o.inputScript = dir / "s.txt";
  ASSERT_EQ(Run(o), kExitOk);
  // Shows that the menu was reached; otherwise finding no tiles would prove nothing.
  EXPECT_EQ(engine->activeScene().name, "MainMenu");
  EXPECT_TRUE(engine->FindObjectsOfType<PromoTile>(true).empty());
  EXPECT_EQ(promoHits, 0);
}

}  // namespace
}  // namespace ws
