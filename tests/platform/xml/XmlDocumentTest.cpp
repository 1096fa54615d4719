/*
 * Checks that XML is read by path, attribute and inner text, and that malformed or oversized input
 * is turned down with a reason. Tests parse a string, check that a document came back, and only
 * then select nodes from it. Refused input gives an empty result and fills the error string passed
 * in by the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"

namespace ws {
namespace {

// A path starts with the root's name and matches one level per step, so "game" alone finds nothing
// and the game with id 9 inside other is left out. Inner text joins the text of nested elements
// and decodes &amp;, while CDATA keeps its bare ampersand.
TEST(XmlDocumentTest, SelectsByPathReadsAttributesAndInnerText) {
  const char* text =
      "<?xml version=\"1.0\"?><games><count id=\"2\"/><other><game id=\"9\"/></other>"
      "<game id=\"1\"><promoText>Dig <b>deep</b> &amp; fast</promoText><Link><![CDATA[https://a/b?x=1&y=2]]></Link>"
      "</game><game id=\"2\"/></games>";
  std::string error;
  auto doc = XmlDocument::Parse(text, &error);
  ASSERT_TRUE(doc) << error;
  const std::vector<XmlNode> games = doc->SelectNodes("games/game");
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].Attribute("id"), "1");
  EXPECT_EQ(games[1].Attribute("id"), "2");
  EXPECT_EQ(games[0].Attribute("ID"), std::nullopt);  // names are case-sensitive
  EXPECT_EQ(games[0].ChildInnerText("promoText"), "Dig deep & fast");
  EXPECT_EQ(games[0].ChildInnerText("Link"), "https://a/b?x=1&y=2");
  EXPECT_EQ(games[0].ChildInnerText("link"), std::nullopt);
  EXPECT_EQ(games[1].ChildInnerText("promoText"), std::nullopt);
  EXPECT_EQ(doc->SelectNodes("games/count").size(), 1u);
  EXPECT_EQ(doc->SelectNodes("game").size(), 0u);
  EXPECT_EQ(doc->SelectNodes("games/none").size(), 0u);
  EXPECT_EQ(doc->root().name(), "games");
}

TEST(XmlDocumentTest, AnEmptyChildHasEmptyTextNotNone) {
  // The element is there but empty, so the result holds an empty string; an absent child gives
  // nullopt.
  auto doc = XmlDocument::Parse("<games><game><bundleId/></game></games>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->SelectNodes("games/game")[0].ChildInnerText("bundleId"), "");
}

// Nested(2) gives "<a><a></a></a>", so depth counts the root element too.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

TEST(XmlDocumentTest, HostileDocumentsAreParseErrors) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // a part of the reason
  };
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;\">]><games>&lol2;</games>";
  // Each reason names the limit that should trip first: 30000 nodes of 4 characters are only
  // 120000 bytes, so that case is about node count and not size. The binary text passes its
  // length, 12, because a plain C string would end at its leading zero byte.
  const std::vector<Case> cases{
      {"malformed", "<games><game id=\"1\"></games>", "at offset"},
      {"empty", "", "No document element"},
      {"billion laughs", laughs, "document type"},
      {"external entity", "<!DOCTYPE g [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><games>&x;</games>",
       "document type"},
      {"deep nesting", Nested(5000), "nested too deeply"},
      {"too large", "<games>" + std::string(2 * 1024 * 1024, 'x') + "</games>", "too large"},
      {"too many nodes",
       "<games>" +
           [] {
             std::string s;
             for (int i = 0; i < 30000; ++i) s += "<g/>";
             return s;
           }() +
           "</games>",
       "too many nodes"},
      {"binary", std::string("\x00\x01\xff\xfe garbage", 12), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(XmlDocument::Parse(c.text, &error));
    // Only a part of the message is compared, so its wording around that part may change.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(XmlDocumentTest, AnUnknownEntityIsNeverExpanded) {
  // No document type declares lol9, so parsing succeeds and the reference stays in the text as
  // written.
  auto doc = XmlDocument::Parse("<games><game><promoText>&lol9;</promoText></game></games>");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->SelectNodes("games/game")[0].ChildInnerText("promoText"), "&lol9;");
}

TEST(XmlDocumentTest, NestingUpToTheLimitIsRead) {
  // The limit comes from the default XmlLimits, so the test keeps to the exact boundary when that
  // value changes.
  EXPECT_TRUE(XmlDocument::Parse(Nested(XmlLimits{}.maxDepth)));
  EXPECT_FALSE(XmlDocument::Parse(Nested(XmlLimits{}.maxDepth + 1)));
}

}  // namespace
}  // namespace ws
