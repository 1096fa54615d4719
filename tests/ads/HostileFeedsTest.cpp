/*
 * Runs the house-ad components against broken, oversized, endless, slow or misdirected feeds and
 * pictures, and checks that each run ends in time, logs its reason and shows nothing. The
 * fixture's constructor registers the streaming and redirecting routes, while Cases serves the
 * fixed bodies and returns the table of cases. Build gives a case its own engine and Step advances
 * it by a frame, so one loop can interleave several cases. Cases has to run before the first
 * Build, because the runs point into its table and fetch what it serves. Two more tests end a
 * component and a whole engine while downloads are running.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "HostilePictures.h"
#include "HouseAdsFixture.h"
#include "platform/ui/Graphics.h"
#include "scenes/ui/HouseAdScreens.h"

namespace ws {
namespace {

using test::PromoFeed;
using Clock = std::chrono::steady_clock;

// A TCP port that accepts connections into its backlog and never answers.
class SilentPort {
 public:
  // Nothing here calls accept: the system completes the TCP handshake for connections in the
  // listen backlog, so a client connects, sends its request and then waits until its own timeout.
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, which lets the system choose a free one. getsockname below reads
    // back which it was, so parallel test processes do not collide.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 64);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentPort() { close(fd_); }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// An evenly filled picture with four bytes per pixel. The factors are widened before they are
// multiplied, so the size is not computed in int.
std::string Png(int w, int h) {
  return demo::EncodePng(w, h, std::vector<std::uint8_t>(size_t(w) * size_t(h) * 4, 200));
}

// A PNG whose header claims `w` x `h` pixels, with no picture behind it.
std::string ClaimedPng(std::uint32_t w, std::uint32_t h) {
  // In a PNG the 8 signature bytes, the chunk length and the chunk type come first, so the width
  // sits at bytes 16 to 19 and the height at 20 to 23, highest byte first. 5000 becomes 00 00 13
  // 88. The checksum and pixel data stay those of the 1 x 1 picture.
  std::string png = Png(1, 1);
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    png[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return png;
}

// Where the hostility sits: in the feed itself, or in the picture of a good feed.
enum class Target { Feed, Image };

// In both kinds `url` is the feed address handed to the components. For an Image case that feed is
// well formed and the picture it names is the bad part.
struct Case {
  const char* name;
  Target target;
  std::string url;       // of the feed or of the picture
  std::string expected;  // a part of the log line the case must leave
};

// One run of a case: its own engine with a banner, an icon, the house
// interstitial and (for feed cases) the ad switch, all reading the case.
struct CaseRun {
  // Points into the table returned by Cases, which therefore has to outlive the runs and must not
  // be resized.
  const Case* c = nullptr;
  // Null until Build. The component pointers below belong to objects of this engine and are valid
  // only as long as it lives.
  std::unique_ptr<Engine> engine;
  PromoBanner* banner = nullptr;
  PromoIcon* icon = nullptr;
  CrossPromo* interstitial = nullptr;
  TarvexServerAds* adSwitch = nullptr;
  Clock::time_point start;
  // Negative while the case is still running. The test loop uses the sign to tell running cases
  // from ended ones.
  double seconds = -1.0;
  double longestFrame = 0.0;
  int quietFrames = 0;
  int frames = 0;
};

class HostileFeedsTest : public test::HouseAdsTest {
 protected:
  // The streaming handlers ask server.stopping() so that a transfer without a natural end gives up
  // when the server shuts down. Otherwise the shutdown could wait on them.
  HostileFeedsTest() {
    auto& s = server.server;
    s.Get("/big.xml", [this](const httplib::Request&, httplib::Response& res) {
      // The full length is announced here, so a client can refuse from the header alone. Served to
      // the end it would take 1600 chunks of 64 KiB.
      res.set_content_provider(100u * 1024u * 1024u, "application/xml",
                               [this](size_t, size_t length, httplib::DataSink& sink) {
                                 static const std::string chunk(64 * 1024, ' ');
                                 if (server.stopping()) return false;
                                 return sink.write(chunk.data(), std::min(length, chunk.size()));
                               });
    });
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      // A chunked reply carries no length, so the client can apply its limit only by counting what
      // arrives. The provider never reports that it is done.
      res.set_chunked_content_provider("application/xml", [this](size_t offset, httplib::DataSink& sink) {
        static const std::string chunk = [] {
          std::string c;
          while (c.size() < 64 * 1024) c += "<game id=\"1\"/>";
          return c;
        }();
        if (server.stopping()) return false;
        // Only the first call opens the root element. Later chunks continue it with whole game
        // elements, so the text stays well formed as far as it goes.
        if (offset == 0) sink.write("<games>", 7);
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/xml", [this](size_t, httplib::DataSink& sink) {
        // One second per byte, slept in steps of 10 ms so that a stopping server is noticed
        // quickly. Bytes keep coming, so a limit on silence alone would not end this transfer; one
        // on the whole transfer does.
        for (int i = 0; i < 100 && !server.stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !server.stopping() && sink.write("<", 1);
      });
    });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Each hop leads to a new address, /chain/0 to /chain/1 and so on. Recognising a repeated
    // address would not end this, only counting the hops does.
    s.Get(R"(/chain/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect("/chain/" + std::to_string(std::stoi(req.matches[1]) + 1));
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    s.Get("/to-ftp",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x.xml"); });
    s.Get("/error500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  }

  // A good feed of one game whose picture is at `imageUrl`.
  std::string FeedWithImage(const std::string& imageUrl) {
    return PromoFeed("1", {{"1", "Hostile picture", imageUrl, "https://store.worksite.example/app/x"}});
  }

  // Registers every body and feed with the server as a side effect, then returns the table that
  // refers to them.
  std::vector<Case> Cases() {
    // &lol3; would expand to 4 x 4 x 5 = 80 times "lol", only 240 characters. That is enough,
    // since the case expects the document type declaration itself to be refused.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;\"><!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;\">]>"
        "<games><count id=\"1\"/><game id=\"1\"><promoText>&lol3;</promoText></game></games>";
    std::string deep;
    // 20000 tags of 7 bytes make 140,000 bytes, well below the 1,048,576 byte limit on a feed, so
    // the text reaches the parser and fails there and not on its size.
    for (int i = 0; i < 20000; ++i) deep += "<games>";
    // 614,400 bytes, also below the feed limit, so that the id is what gets refused.
    const std::string huge(600 * 1024, '7');
    // The test server's own port under the https scheme: the client starts a TLS handshake with a
    // server that answers in plain HTTP.
    const std::string https = "https://127.0.0.1:" + std::to_string(server.port());
    const std::string good = demo::DemoPicturePng(demo::DemoGames()[0], 16);
    // The first half keeps the signature and the header, so the picture passes those checks and
    // fails only when its pixels are decoded.
    const std::string truncated = good.substr(0, good.size() / 2);
    struct Body {
      const char* path;
      std::string body;
    };
    // Some entries sit just past a limit: id 40000 is above 32767, the largest signed 16-bit
    // value, and 4097 is one pixel too wide. The 4096 x 4096 picture has no side that long but is
    // still expected to be refused, at 16,777,216 pixels. The binary body gives its length of 10
    // explicitly, because it contains zero bytes that would otherwise end the string.
    const std::vector<Body> bodies{
        {"/malformed.xml", "<games><count id=\"1\"/><game id=\"1\"><promoText>x</games>"},
        {"/laughs.xml", laughs},
        {"/xxe.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE games [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<games><count id=\"1\"/><game id=\"1\"><promoText>&x;</promoText></game></games>"},
        {"/deep.xml", deep},
        {"/empty.xml", ""},
        {"/wrong-id.xml", PromoFeed("1", {{"one", "a", Url("/img/a.png"), "https://a.example/"}})},
        {"/missing-id.xml", "<games><count id=\"1\"/><game><promoText>a</promoText></game></games>"},
        {"/big-id.xml", PromoFeed("1", {{"40000", "a", Url("/img/a.png"), "https://a.example/"}})},
        {"/bad-count.xml", PromoFeed("x", {{"1", "a", Url("/img/a.png"), "https://a.example/"}})},
        {"/no-children.xml", PromoFeed("1", {{"1", "Only a text", "", ""}})},
        {"/no-link.xml", PromoFeed("1", {{"1", "a", Url("/img/a.png"), ""}})},
        {"/long-link.xml",
         PromoFeed("1", {{"1", "a", Url("/img/a.png"), "https://store.example/" + std::string(200 * 1024, 'a')}})},
        {"/huge-attr.xml", PromoFeed("1", {{huge, "a", Url("/img/a.png"), "https://a.example/"}})},
        {"/other-root.xml", "<html><body>Not a feed</body></html>"},
        {"/binary.xml", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10)},
        {"/text.png", "<html>this is not a picture</html>"},
        {"/huge.png", ClaimedPng(100000, 100000)},
        {"/claims-5000.png", ClaimedPng(5000, 5000)},
        {"/wide.png", Png(4097, 1)},
        {"/4096.png", test::GreyPng(4096, 4096)},
        // A valid picture whose one scan is repeated: every scan is decoded
        // over the whole picture.
        {"/many-scans.jpg", test::RepeatScans(test::Jpeg(32, 32, false), 100000)},
        {"/truncated.png", truncated},
        {"/empty.png", ""},
        {"/nine-mib.png", std::string(9u * 1024u * 1024u, 'x')},
    };
    for (const Body& b : bodies) Serve(b.path, b.body);
    // Makes one good feed per bad picture: /feed-for/text.png is a feed whose game shows
    // /text.png. No body is served for /nothing.png, which gives the 404 case.
    for (const char* p : {"/text.png", "/huge.png", "/claims-5000.png", "/wide.png", "/4096.png", "/many-scans.jpg",
                          "/truncated.png", "/empty.png", "/nine-mib.png", "/trickle", "/endless", "/loop", "/to-file",
                          "/to-ftp", "/error500", "/nothing.png"})
      Serve(std::string("/feed-for") + p, FeedWithImage(Url(p)));
    Serve("/feed-for-silent", FeedWithImage(silent.Url("/a.png")));
    Serve("/feed-for-ftp-url", FeedWithImage("ftp://127.0.0.1/a.png"));
    Serve("/feed-for-file-url", FeedWithImage("file:///etc/passwd"));
    Serve("/feed-for-https-to-plain", FeedWithImage(https + "/img/harbour-cranes.png"));
    // Relies on nothing listening on port 9 of the loopback address, so that the connection is
    // refused at once.
    Serve("/feed-for-refused", FeedWithImage("http://127.0.0.1:9/a.png"));

    // Takes a complete address, because some feed cases point away from the test server. The
    // helper for pictures takes a path, since its feeds all come from that server.
    const auto F = [&](const char* name, std::string url, std::string expected) {
      return Case{name, Target::Feed, std::move(url), std::move(expected)};
    };
    const auto I = [&](const char* name, const char* feedPath, std::string expected) {
      return Case{name, Target::Image, Url(feedPath), std::move(expected)};
    };
    // The expected text is a fragment, so it can leave out details that vary, such as a parser's
    // own message. Where it has a number, that follows from the body: the long link is 22
    // characters of address plus 200 x 1024, which makes 204822.
    return {
        F("malformed XML", Url("/malformed.xml"), "feed not read: "),
        F("billion laughs", Url("/laughs.xml"), "feed not read: document type declarations are not accepted"),
        F("external entity", Url("/xxe.xml"), "feed not read: document type declarations are not accepted"),
        F("deep nesting", Url("/deep.xml"), "feed not read: "),
        F("100 MB body", Url("/big.xml"), "ERROR: body larger than 1048576 bytes"),
        F("endless chunked body", Url("/endless"), "ERROR: body larger than 1048576 bytes"),
        F("one byte a second", Url("/trickle"), "timed out"),
        F("accepts and never answers", silent.Url("/feed.xml"), "timed out"),
        F("connection refused", "http://127.0.0.1:9/feed.xml", "ERROR: "),
        F("404", Url("/no-such-feed.xml"), "ERROR: HTTP 404"),
        F("500", Url("/error500"), "ERROR: HTTP 500"),
        F("empty body", Url("/empty.xml"), "feed not read: "),
        F("wrong id", Url("/wrong-id.xml"), "feed: a game without a valid id"),
        F("missing id", Url("/missing-id.xml"), "feed: a game without a valid id"),
        F("id beyond 16 bits", Url("/big-id.xml"), "feed: a game without a valid id"),
        F("bad count", Url("/bad-count.xml"), "feed: a count without a valid id"),
        F("missing children", Url("/no-children.xml"), "lacks promoText, thumbURL or Link"),
        F("missing Link", Url("/no-link.xml"), "lacks promoText, thumbURL or Link"),
        F("200 KB store link", Url("/long-link.xml"), "feed: game 1 has a Link of 204822 bytes, over 2048"),
        F("huge attribute", Url("/huge-attr.xml"), "feed: a game without a valid id"),
        F("not a feed", Url("/other-root.xml"), "feed: no game "),
        F("binary body", Url("/binary.xml"), "feed not read: "),
        F("redirect loop", Url("/loop"), "redirects"),
        F("redirect chain longer than 3", Url("/chain/0"), "redirects"),
        F("redirect to file://", Url("/to-file"), "ERROR: "),
        F("redirect to ftp://", Url("/to-ftp"), "ERROR: "),
        F("plain HTTP spoken to an HTTPS address", https + "/Int_Quil_Google.xml", "ERROR: "),
        F("feed address not a web address", "file:///etc/passwd", "ERROR: not an http or https address"),
        I("text in place of an image", "/feed-for/text.png", "not a PNG or JPEG image"),
        I("PNG claiming 100,000 x 100,000", "/feed-for/huge.png", "image header not accepted"),
        I("PNG claiming 5000 x 5000", "/feed-for/claims-5000.png", "image of 5000x5000 pixels refused"),
        I("PNG wider than 4096", "/feed-for/wide.png", "image of 4097x1 pixels refused"),
        I("PNG of 4096 x 4096", "/feed-for/4096.png", "image of 4096x4096 pixels refused"),
        I("JPEG of 100,000 scans", "/feed-for/many-scans.jpg", "JPEG of more than 32 scans refused"),
        I("truncated PNG", "/feed-for/truncated.png", "image not decoded"),
        I("empty image", "/feed-for/empty.png", "not a PNG or JPEG image"),
        I("image over 8 MiB", "/feed-for/nine-mib.png", "body larger than 8388608 bytes"),
        // The cap or the transfer timeout, whichever comes first (a slow sanitizer build).
        I("endless image", "/feed-for/endless", "PromoBanner image not shown: "),
        I("image one byte a second", "/feed-for/trickle", "timed out"),
        I("image server never answers", "/feed-for-silent", "timed out"),
        I("image 404", "/feed-for/nothing.png", "HTTP 404"),
        I("image 500", "/feed-for/error500", "HTTP 500"),
        I("image redirect loop", "/feed-for/loop", "redirects"),
        I("image redirect to file://", "/feed-for/to-file", "image not"),
        I("image redirect to ftp://", "/feed-for/to-ftp", "image not"),
        I("image at an ftp address", "/feed-for-ftp-url", "not an http or https address"),
        I("image at a file address", "/feed-for-file-url", "not an http or https address"),
        I("image over HTTPS from a plain server", "/feed-for-https-to-plain", "image not"),
        I("image connection refused", "/feed-for-refused", "image not"),
    };
  }

  void Build(CaseRun& r) {
    r.engine = std::make_unique<Engine>();
    Engine& e = *r.engine;
    Configure(e);
    GameObject& screen = ui::MakeCanvas(e, "Screen");
    r.banner = &ui::MakePromoBanner(screen.transform(), ui::Rect::Centered(Vec2(0.0f, -200.0f), Vec2(600.0f, 80.0f)));
    r.icon =
        &ui::MakePromoIcon(screen.transform(), "Icon", ui::Rect::Centered(Vec2(300.0f, 0.0f), Vec2(190.0f, 236.0f)));
    GameObject& promo = ui::MakeCrossPromoTemplate(e);
    // The template is still inactive here, so the search has to include inactive objects.
    r.interstitial = promo.GetComponentInChildren<CrossPromo>(true);
    // All addresses are set before the interstitial is activated and before the engine runs a
    // frame, so no component starts with another address.
    for (HousePromo* p : std::vector<HousePromo*>{r.banner, r.icon, r.interstitial}) p->crossPromoXMLUrlWeb = r.c->url;
    promo.SetActive(true);
    if (r.c->target == Target::Feed) {
      // The switch is a process-wide singleton: each case's run is a process of its own.
      TarvexServerAds::ResetInstance();
      r.adSwitch = &e.CreateObject("TarvexServerAds").AddComponent<TarvexServerAds>();
      r.adSwitch->crossPromoXMLUrlWeb = r.c->url;
    }
    // Taken after the setup, so the measured time covers the downloads and not the building of the
    // scene.
    r.start = Clock::now();
  }

  // One frame; true once the case has ended: nothing in flight for a while.
  bool Step(CaseRun& r) {
    const auto t0 = Clock::now();
    r.engine->RunFrame(1.0 / 60.0);
    r.longestFrame = std::max(r.longestFrame, std::chrono::duration<double>(Clock::now() - t0).count());
    ++r.frames;
    // Counts idle frames in a row; any activity starts the count again. A component may be idle
    // for a moment between its feed and its picture, and a single quiet frame would end the case
    // too early.
    r.quietFrames = HttpClient::Of(*r.engine).idle() ? r.quietFrames + 1 : 0;
    // The minimum of 10 frames gives the components time to start their first request. An engine
    // idle from its first frame has 5 quiet frames by frame 5 but still runs until frame 10.
    if (r.frames < 10 || r.quietFrames < 5) return false;
    r.seconds = std::chrono::duration<double>(Clock::now() - r.start).count();
    return true;
  }

  SilentPort silent;
};

bool AnyLineHas(const Log& log, const std::string& part) {
  for (const std::string& l : log.lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(HostileFeedsTest, EveryHostileCaseEndsInTimeWithALogLineAndNothingShown) {
  const std::vector<Case> cases = Cases();
  // Guards against a table that has shrunk by accident, with which the loops below would pass
  // after checking little.
  ASSERT_GE(cases.size(), 30u);
  const NetSettings limits = test::FastNetSettings();
  // Slowest path: a connect, then a whole text transfer, then a whole image transfer.
  const double deadline = limits.connectTimeoutSeconds + limits.textTimeoutSeconds + limits.imageTimeoutSeconds + 1.0;
  // The loopback server takes only a few connections at once (a listen
  // backlog of 5), so the cases start a few at a time; each still runs all
  // its components' downloads together.
  constexpr int kAtOnce = 6;
  std::vector<CaseRun> runs(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) runs[i].c = &cases[i];
  size_t next = 0;
  // A limit for all cases together. A case that hangs is then reported below as not ended or not
  // started, and the test itself does not hang.
  const auto end = Clock::now() + std::chrono::duration<double>(20.0);
  for (;;) {
    // Each pass steps every unfinished run by one frame and counts those that are still going.
    // Ended runs keep their engine, because the checks below read its log and components.
    int running = 0;
    for (CaseRun& r : runs)
      if (r.engine && r.seconds < 0.0 && !Step(r)) ++running;
    // Starts at most one case per pass. The new one is counted at once, so the exit test below
    // cannot mistake it for the end when it is the last.
    if (running < kAtOnce && next < runs.size()) {
      Build(runs[next++]);
      ++running;
    }
    if (running == 0 && next == runs.size()) break;
    if (Clock::now() > end) break;
    // A short wait keeps the loop from spinning while the network is quiet. It waits on the first
    // unfinished run only, since waiting on each in turn would slow down the others.
    for (CaseRun& r : runs)
      if (r.engine && r.seconds < 0.0) {
        HttpClient::Of(*r.engine).WaitForActivity(1);
        break;
      }
  }
  for (CaseRun& r : runs) {
    SCOPED_TRACE(r.c->name);
    ASSERT_TRUE(r.engine) << "not started";
    EXPECT_GE(r.seconds, 0.0) << "did not end";
    EXPECT_LE(r.seconds, deadline);
    const Log& log = r.engine->log();
    EXPECT_TRUE(AnyLineHas(log, r.c->expected)) << "expected a line with: " << r.c->expected
                                                << "\nlast line: " << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_FALSE(r.banner->visible());
    EXPECT_FALSE(r.icon->visible());
    // Asks for the interstitial outright: without a usable picture it has to stay hidden even
    // then.
    r.interstitial->showMorviAds();
    EXPECT_FALSE(r.interstitial->visible());
    // A feed that could not be used must leave the ads switched on.
    if (r.adSwitch) {
      EXPECT_TRUE(r.adSwitch->adsEnabling);
    }
    EXPECT_TRUE(r.engine->application().openedUrls().empty());
    // No frame waited on the network: a wait would last a whole timeout
    // (0.6 s). A first TLS handshake loads the certificate store inside its
    // frame, which is work, not waiting, and slow in a sanitizer build
    // (bench_net measures it), so the HTTPS cases are not held to this.
    if (r.c->url.rfind("https:", 0) != 0 && r.c->url.find("https-to-plain") == std::string::npos) {
      EXPECT_LT(r.longestFrame, 0.5) << r.longestFrame;
    }
  }
}

TEST_F(HostileFeedsTest, AComponentDestroyedWhileItsDownloadRunsGetsNothing) {
  // The feed itself loads normally and the picture arrives at one byte a second, so the download
  // is certain to be running when the banner is destroyed.
  Serve("/feed-slow-image", FeedWithImage(Url("/trickle")));
  GameObject& screen = ui::MakeCanvas(engine, "Screen");
  PromoBanner& banner = ui::MakePromoBanner(screen.transform(), ui::Rect::Centered(Vec2(0.0f), Vec2(600.0f, 80.0f)));
  banner.crossPromoXMLUrlWeb = Url("/feed-slow-image");
  ASSERT_TRUE(RunUntil([&] { return log().ContainsPrefix("starting thumb setting : "); }));
  driver.Frames(2);
  // The banner is the only component loading here, so exactly its picture download is active. This
  // also proves that there is something to cancel.
  EXPECT_EQ(HttpClient::Of(engine).activeCount(), 1);
  engine.Destroy(banner.gameObject());
  driver.Frames(2);
  EXPECT_TRUE(HttpClient::Of(engine).idle());
  // From here on the log must not grow. A result delivered after the banner's end would show up as
  // a new line during the frames that follow.
  const size_t lines = log().lines().size();
  Settle();
  driver.Frames(60);
  EXPECT_EQ(log().lines().size(), lines);
}

TEST_F(HostileFeedsTest, AnEngineEndingWithDownloadsInFlightEndsCleanly) {
  auto e = std::make_unique<Engine>();
  Configure(*e);
  GameObject& screen = ui::MakeCanvas(*e, "Screen");
  for (int i = 0; i < 6; ++i) {
    PromoIcon& icon =
        ui::MakePromoIcon(screen.transform(), "Icon" + std::to_string(i), ui::Rect::Centered(Vec2(0.0f), Vec2(100.0f)));
    icon.crossPromoXMLUrlWeb = Url("/trickle");
  }
  test::NetDriver d(*e);
  d.Frames(5);
  // Without a download in flight, the reset below would prove nothing.
  EXPECT_GT(HttpClient::Of(*e).activeCount(), 0);
  // No check follows: the test passes when the engine's destruction returns without a crash or a
  // hang.
  e.reset();
}

}  // namespace
}  // namespace ws
