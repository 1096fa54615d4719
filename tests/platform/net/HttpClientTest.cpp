#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "NetFixture.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "tools/promo_demo/DemoPromoSite.h"

namespace ws {
namespace {

using test::LoopbackServer;
using test::NetDriver;

class Holder : public Component {};

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    engine.log().SetCapture(true);
    client().settings = test::FastNetSettings();
    server.server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<games/>", "application/xml");
    });
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.server.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(picture, "image/png");
    });
    server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        if (server.stopping()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sink.write("x", 1);
        return true;
      });
    });
  }
  HttpClient& client() { return HttpClient::Of(engine); }
  Holder& MakeHolder() { return engine.CreateObject("Holder").AddComponent<Holder>(); }
  std::shared_ptr<Download> Get(const std::string& path, DownloadKind kind = DownloadKind::Text) {
    return client().Get(*holder, server.Url(path), kind);
  }
  bool RunUntilDone(const std::shared_ptr<Download>& d, double wall = 3.0) {
    return driver.RunUntil([&] { return d->isDone(); }, wall);
  }

  // Read by the server's thread: declared first, so it outlives the server.
  std::string picture = demo::DemoPicturePng(demo::DemoGames()[0], 64);
  LoopbackServer server;
  Engine engine;
  NetDriver driver{engine};
  Holder* holder = &MakeHolder();
};

TEST_F(HttpClientTest, TextArrivesInALaterFrameThanTheRequest) {
  auto d = Get("/text");
  EXPECT_FALSE(d->isDone());
  EXPECT_EQ(client().queuedCount(), 1);
  ASSERT_TRUE(RunUntilDone(d));
  EXPECT_TRUE(d->succeeded());
  EXPECT_EQ(d->text(), "<games/>");
  EXPECT_EQ(d->responseCode(), 200);
  EXPECT_EQ(d->progress(), 1.0f);
  EXPECT_TRUE(client().idle());
}

TEST_F(HttpClientTest, ImagesAreDecodedIntoTextures) {
  auto d = Get("/picture.png", DownloadKind::Image);
  ASSERT_TRUE(RunUntilDone(d));
  ASSERT_TRUE(d->succeeded()) << d->error();
  ASSERT_TRUE(d->texture());
  EXPECT_EQ(d->texture()->width, 64);
  EXPECT_EQ(d->texture()->height, 64);
  EXPECT_EQ(d->texture()->rgba.size(), 64u * 64u * 4u);
  EXPECT_EQ(d->progress(), 1.0f);
}

TEST_F(HttpClientTest, ErrorsComeBackAsShortTexts) {
  struct Case {
    std::string url;
    std::string error;
  };
  const std::vector<Case> cases{
      {server.Url("/missing"), "HTTP 404"},
      {"ftp://127.0.0.1/x", "not an http or https address"},
      {"file:///etc/passwd", "not an http or https address"},
      {"", "not an http or https address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto d = client().Get(*holder, c.url, DownloadKind::Text);
    ASSERT_TRUE(RunUntilDone(d));
    EXPECT_EQ(d->error(), c.error);
    EXPECT_LT(d->progress(), 1.0f);
    EXPECT_TRUE(d->text().empty());
  }
}

TEST_F(HttpClientTest, OfflineMakesNoRequestAndFailsNextFrame) {
  client().settings.offline = true;
  auto d = Get("/text");
  EXPECT_FALSE(d->isDone());
  EXPECT_EQ(client().queuedCount(), 0);
  driver.Frame();
  EXPECT_TRUE(d->isDone());
  EXPECT_EQ(d->error(), "offline");
}

TEST_F(HttpClientTest, AFreshEngineIsOffline) {
  Engine other;
  EXPECT_TRUE(HttpClient::Of(other).settings.offline);
  const NetSettings defaults;
  EXPECT_EQ(defaults.connectTimeoutSeconds, 5.0);
  EXPECT_EQ(defaults.textTimeoutSeconds, 15.0);
  EXPECT_EQ(defaults.imageTimeoutSeconds, 30.0);
  EXPECT_EQ(defaults.lowSpeedBytesPerSecond, 100);
  EXPECT_EQ(defaults.lowSpeedSeconds, 5.0);
  EXPECT_EQ(defaults.maxRedirects, 3);
  EXPECT_EQ(defaults.textBodyCap, 1024u * 1024u);
  EXPECT_EQ(defaults.imageBodyCap, 8u * 1024u * 1024u);
  EXPECT_EQ(defaults.maxConcurrentTransfers, 4);
}

TEST_F(HttpClientTest, AtMostFourTransfersRunTheRestWaitInOrder) {
  std::vector<std::shared_ptr<Download>> slow;
  for (int i = 0; i < 6; ++i) slow.push_back(Get("/slow"));
  driver.Frame();
  EXPECT_EQ(client().activeCount(), 4);
  EXPECT_EQ(client().queuedCount(), 2);
  // The timeout of the first four frees their places for the last two.
  ASSERT_TRUE(driver.RunUntil([&] { return slow[0]->isDone(); }, 3.0));
  driver.Frame();
  EXPECT_LE(client().activeCount(), 4);
  ASSERT_TRUE(driver.RunUntil([&] { return slow[5]->isDone(); }, 3.0));
  for (auto& d : slow) EXPECT_FALSE(d->error().empty());
}

TEST_F(HttpClientTest, DownloadsGoOnWhilePaused) {
  engine.time().timeScale = 0.0f;
  auto d = Get("/text");
  ASSERT_TRUE(RunUntilDone(d));
  EXPECT_TRUE(d->succeeded());
}

TEST_F(HttpClientTest, ADestroyedOwnerGetsNothingAndItsTransferStops) {
  auto d = Get("/slow");
  driver.Frames(3);
  EXPECT_EQ(client().activeCount(), 1);
  engine.Destroy(holder->gameObject());
  driver.Frames(2);
  EXPECT_EQ(client().activeCount(), 0);
  driver.Frames(30);
  EXPECT_FALSE(d->isDone());
}

TEST_F(HttpClientTest, DroppingTheDownloadCancelsIt) {
  auto d = Get("/slow");
  driver.Frames(3);
  EXPECT_EQ(client().activeCount(), 1);
  d.reset();
  driver.Frame();
  EXPECT_EQ(client().activeCount(), 0);
}

}  // namespace
}  // namespace ws
