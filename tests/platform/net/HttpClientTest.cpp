/*
 * Drives the HTTP client frame by frame against a server on this machine and checks what each
 * download ends with. A request goes from the queue to a running transfer, and a picture then
 * passes through a decode before its download is done; the tests watch the queued, active and
 * decoding counts to catch a request at a given stage. Results arrive only as frames run, so a
 * test must step the driver before it reads them. The holder owns the downloads, while the shared
 * pointer kept by the test keeps each one wanted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostilePictures.h"
#include "LoopbackServer.h"
#include "NetFixture.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "tools/promo_demo/DemoPromoSite.h"

namespace ws {
namespace {

using test::LoopbackServer;
using test::NetDriver;

// An empty component to own downloads: Get takes an owner, and destroying the owner's object stops
// the transfer.
class Holder : public Component {};

// Members are destroyed in reverse order, so the engine and its client go before the server they
// talk to, and the server before the pictures its handlers read.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    engine.log().SetCapture(true);
    // Must come before the first request: a new engine's client is offline and would fail
    // everything.
    client().settings = test::FastNetSettings();
    server.server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<games/>", "application/xml");
    });
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.server.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(picture, "image/png");
    });
    // The picture is read when the request arrives, so AllowASlowPicture must have filled it
    // before a test asks for this address.
    server.server.Get("/slow.jpg", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(slowPicture, "image/jpeg");
    });
    // The side is taken from the address, so /grey/256.png answers with a picture of 256 x 256.
    server.server.Get(R"(/grey/(\d+).png)", [](const httplib::Request& req, httplib::Response& res) {
      const int side = std::stoi(req.matches[1]);
      res.set_content(test::GreyPng(side, side), "image/png");
    });
    // Sends one byte about every 20 ms, at most some 50 bytes a second, and never ends the body by
    // itself. A transfer of it therefore ends by a client limit, a cancel or the server stopping.
    server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        // Without this the handler would go on producing bytes while the server tries to shut
        // down.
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
  // True means only that the download finished within the wall time, which a failed one does too,
  // so callers check succeeded() or error() after it.
  bool RunUntilDone(const std::shared_ptr<Download>& d, double wall = 3.0) {
    return driver.RunUntil([&] { return d->isDone(); }, wall);
  }

  // Lets a picture through that takes seconds to decode: a JPEG of 1,500
  // scans, each over the whole picture.
  void AllowASlowPicture(NetSettings& s) {
    slowPicture = test::RepeatScans(test::Jpeg(1024, 1024, false), 1500);
    // The limits are set far above what 1,500 scans need, so that the picture reaches the decoder
    // instead of being refused on the way. The settings passed in may belong to another engine
    // than the fixture's.
    s.maxJpegScans = 1000000;
    s.imageBodyCap = 64u * 1024u * 1024u;
    s.imageTimeoutSeconds = 10.0;
  }

  // Read by the server's thread: declared first, so it outlives the server.
  std::string picture = demo::DemoPicturePng(demo::DemoGames()[0], 64);
  std::string slowPicture;
  LoopbackServer server;
  Engine engine;
  NetDriver driver{engine};
  // Initialised last, since MakeHolder needs the engine to be built already.
  Holder* holder = &MakeHolder();
};

TEST_F(HttpClientTest, TextArrivesInALaterFrameThanTheRequest) {
  auto d = Get("/text");
  // No frame has run since the request, so it can only be queued.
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
  // Four bytes a pixel: 64 x 64 x 4 = 16384.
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
    // A failed download stays below 1, so full progress is not reported for something that never
    // arrived.
    EXPECT_LT(d->progress(), 1.0f);
    EXPECT_TRUE(d->text().empty());
  }
}

TEST_F(HttpClientTest, OfflineMakesNoRequestAndFailsNextFrame) {
  client().settings.offline = true;
  auto d = Get("/text");
  EXPECT_FALSE(d->isDone());
  // The request is never queued, yet the download is not done at once either: the failure waits
  // for the next frame, so a caller sees it in a later frame just as with a real request.
  EXPECT_EQ(client().queuedCount(), 0);
  driver.Frame();
  EXPECT_TRUE(d->isDone());
  EXPECT_EQ(d->error(), "offline");
}

TEST_F(HttpClientTest, AFreshEngineIsOffline) {
  // The fixture has already replaced its own client's settings, so the defaults can only be seen
  // on another engine.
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
  // Six requests against the default of four places leave two waiting after the first frame.
  for (int i = 0; i < 6; ++i) slow.push_back(Get("/slow"));
  driver.Frame();
  EXPECT_EQ(client().activeCount(), 4);
  EXPECT_EQ(client().queuedCount(), 2);
  // The timeout of the first four frees their places for the last two.
  ASSERT_TRUE(driver.RunUntil([&] { return slow[0]->isDone(); }, 3.0));
  driver.Frame();
  EXPECT_LE(client().activeCount(), 4);
  ASSERT_TRUE(driver.RunUntil([&] { return slow[5]->isDone(); }, 3.0));
  // The body never ends, so each of the six must finish with an error.
  for (auto& d : slow) EXPECT_FALSE(d->error().empty());
}

TEST_F(HttpClientTest, DownloadsGoOnWhilePaused) {
  // With scaled time standing still, the download must still progress.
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
  // More frames show that nothing is delivered late: the test still holds the download, but with
  // its owner gone it is never marked done.
  driver.Frames(30);
  EXPECT_FALSE(d->isDone());
}

TEST_F(HttpClientTest, DroppingTheDownloadCancelsIt) {
  auto d = Get("/slow");
  driver.Frames(3);
  EXPECT_EQ(client().activeCount(), 1);
  // This was the test's only pointer to the download; the client notices the loss in the next
  // frame and frees the place.
  d.reset();
  driver.Frame();
  EXPECT_EQ(client().activeCount(), 0);
}

// A label longer than 63 characters cannot be put in a DNS query, so the
// resolver fails it on this machine without sending anything.
const std::string kUnresolvable = std::string(64, 'a') + ".invalid";
std::string UnresolvableUrl(const std::string& path = "/feed.xml") { return "http://" + kUnresolvable + path; }

TEST_F(HttpClientTest, AFailedNameLookupFailsTheNextRequestsWithoutAnother) {
  // Short enough to wait out in the test; the time is counted in unscaled engine time.
  client().settings.failedLookupSeconds = 0.5;
  auto first = client().Get(*holder, UnresolvableUrl(), DownloadKind::Text);
  ASSERT_TRUE(RunUntilDone(first));
  const std::string error = "Could not resolve host: " + kUnresolvable;
  EXPECT_EQ(first->error(), error);
  EXPECT_TRUE(client().lookupFailed(kUnresolvable));
  const double failedAt = engine.time().unscaledTime;

  // Any address on the same host, in any case, fails in the next frame, with
  // no transfer; another host is not affected.
  auto again = client().Get(*holder, "http://" + std::string(64, 'A') + ".INVALID:8080/other.png", DownloadKind::Image);
  auto other = Get("/text");
  // Only the text request is queued; the one to the failed host never enters the queue.
  EXPECT_EQ(client().queuedCount(), 1);
  driver.Frame();
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(again->error(), error);
  ASSERT_TRUE(RunUntilDone(other));
  EXPECT_TRUE(other->succeeded());

  // Not yet looked up again just before the time is up; looked up after it.
  while (engine.time().unscaledTime < failedAt + 0.45) driver.Frame();
  EXPECT_TRUE(client().lookupFailed(kUnresolvable));
  while (engine.time().unscaledTime < failedAt + 0.5) driver.Frame();
  EXPECT_FALSE(client().lookupFailed(kUnresolvable));
  auto later = client().Get(*holder, UnresolvableUrl(), DownloadKind::Text);
  // Being queued again shows that the client will make a new attempt and does not repeat the
  // remembered error.
  EXPECT_EQ(client().queuedCount(), 1);
  ASSERT_TRUE(RunUntilDone(later));
  EXPECT_EQ(later->error(), error);
}

TEST_F(HttpClientTest, AQueuedRequestToANameThatJustFailedMakesNoTransfer) {
  // With a single place the second request is still waiting when the first one's lookup fails, so
  // the failure must be noticed as it leaves the queue, not only when it is made.
  client().settings.maxConcurrentTransfers = 1;
  auto first = client().Get(*holder, UnresolvableUrl("/a.xml"), DownloadKind::Text);
  auto second = client().Get(*holder, UnresolvableUrl("/b.xml"), DownloadKind::Text);
  ASSERT_TRUE(RunUntilDone(first));
  EXPECT_EQ(client().activeCount(), 0);
  driver.Frame();
  // The second request's turn has come, but it must not take up the free place.
  EXPECT_EQ(client().activeCount(), 0);
  driver.Frame();
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(second->error(), first->error());
}

// A headless loop calls the wait after every frame: with nothing in flight that
// could move, it must not hold the frame for its whole allowance.
TEST_F(HttpClientTest, AnEngineEndingDuringASlowDecodeDoesNotWaitForIt) {
  // The test destroys this engine itself, while the fixture's server must live on to serve it.
  auto e = std::make_unique<Engine>();
  HttpClient& c = HttpClient::Of(*e);
  c.settings = test::FastNetSettings();
  // After the assignment above, which would overwrite these limits.
  AllowASlowPicture(c.settings);
  Holder& h = e->CreateObject("Holder").AddComponent<Holder>();
  auto slow = c.Get(h, server.Url("/slow.jpg"), DownloadKind::Image);
  NetDriver d(*e);
  // No transfer left and one decode running means that all the bytes have arrived and only the
  // decoder is at work.
  ASSERT_TRUE(d.RunUntil([&] { return c.activeCount() == 0 && c.decodingCount() == 1; }, 10.0));
  d.Frames(2);
  // If the decode were already over, the quick end measured below would prove nothing.
  ASSERT_FALSE(slow->isDone());
  const auto start = std::chrono::steady_clock::now();
  // Leaves c, h and d referring to a destroyed engine; below, only the download, which the test
  // owns, is used.
  e.reset();
  const double quit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("quitSeconds", std::to_string(quit));
  // The whole decode takes seconds, so waiting for it would go well over this.
  EXPECT_LT(quit, 0.5);
  EXPECT_FALSE(slow->isDone());
}

TEST_F(HttpClientTest, ASlowPictureDoesNotHoldTheNextOneBack) {
  AllowASlowPicture(client().settings);
  auto slow = Get("/slow.jpg", DownloadKind::Image);
  ASSERT_TRUE(driver.RunUntil([&] { return client().decodingCount() == 1 && client().activeCount() == 0; }, 10.0));
  auto quick = Get("/picture.png", DownloadKind::Image);
  ASSERT_TRUE(RunUntilDone(quick));
  EXPECT_TRUE(quick->succeeded()) << quick->error();
  // The small picture was asked for later yet finished first, so the two decodes do not stand in
  // one line.
  EXPECT_FALSE(slow->isDone());
}

TEST_F(HttpClientTest, PictureMemoryHasACapThatCountsThePicturesKept) {
  // A 256 x 256 picture keeps 256 KiB and needs 832 KiB while it decodes.
  client().settings.maxImageMemoryBytes = 1024u * 1024u;
  // 832 KiB fits under the cap of 1024 KiB while nothing is kept; afterwards this picture holds
  // 256 x 256 x 4 bytes, or 256 KiB.
  auto first = Get("/grey/256.png", DownloadKind::Image);
  ASSERT_TRUE(RunUntilDone(first));
  ASSERT_TRUE(first->succeeded()) << first->error();
  auto second = Get("/grey/256.png", DownloadKind::Image);
  ASSERT_TRUE(RunUntilDone(second));
  // 256 KiB kept and 832 KiB needed make 1088 KiB, over the cap of 1024. The message rounds 0.8125
  // to 0.8 and 0.25 to 0.2.
  EXPECT_EQ(second->error(), "image needs 0.8 MiB to decode; the picture memory cap is 1.0 MiB with 0.2 MiB kept");
  auto tooLarge = Get("/grey/300.png", DownloadKind::Image);
  // This picture is over the cap even with nothing kept. The first is let go while the request is
  // under way, so only the part of the message about the need is compared.
  first.reset();
  ASSERT_TRUE(RunUntilDone(tooLarge));
  EXPECT_NE(tooLarge->error().find("image needs 1.1 MiB to decode"), std::string::npos) << tooLarge->error();
  // Once the first picture has gone its memory is free again.
  auto third = Get("/grey/256.png", DownloadKind::Image);
  ASSERT_TRUE(RunUntilDone(third));
  EXPECT_TRUE(third->succeeded()) << third->error();
}

TEST_F(HttpClientTest, PicturesAreKeptNoLargerThanAsked) {
  struct Case {
    int keepSide;
    int maxKept;
    int expected;
  };
  // The source is 300 x 300 and the smallest of source, asked side and cap wins; an asked side of
  // 0 sets no bound. Asking for 500 under a cap of 200 gives 200.
  for (const Case& k : {Case{0, 1024, 300}, Case{100, 1024, 100}, Case{0, 150, 150}, Case{500, 200, 200}}) {
    SCOPED_TRACE(k.keepSide);
    client().settings.maxKeptImageSide = k.maxKept;
    auto d = client().Get(*holder, server.Url("/grey/300.png"), DownloadKind::Image, k.keepSide);
    ASSERT_TRUE(RunUntilDone(d));
    ASSERT_TRUE(d->texture()) << d->error();
    EXPECT_EQ(d->texture()->width, k.expected);
  }
}

TEST_F(HttpClientTest, TheWaitReturnsAtOnceWhenNothingCanArrive) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Download>()> make;
  };
  const std::vector<Case> cases{
      {"only queued, starting next frame", [&] { return Get("/slow"); }},
      {"only a running transfer whose download was dropped",
       [&] {
         auto dropped = Get("/slow");
         driver.Frames(2);
         // The transfer still counts as running here, and the download goes when the lambda
         // returns. No frame runs before the wait, so the client has not yet cleaned up.
         EXPECT_EQ(client().activeCount(), 1);
         return std::shared_ptr<Download>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held over the wait, so that the queued case is not also a dropped one.
    std::shared_ptr<Download> kept = c.make();
    const auto start = std::chrono::steady_clock::now();
    // The allowance is 5 seconds; returning in under 2 shows it was not used up.
    client().WaitForActivity(5000);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    kept.reset();
    // Gives the client frames to drop what the case left, so the next one starts idle.
    driver.Frames(2);
    EXPECT_TRUE(client().idle());
  }
}

}  // namespace
}  // namespace ws
