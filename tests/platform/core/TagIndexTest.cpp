/*
 * Checks that looking objects up by tag stays right while objects are created, retagged,
 * deactivated, copied, destroyed and carried across scene loads. The tests change objects through
 * the engine, then compare the names found under a tag, in order, with a written list. A destroyed
 * object stays listed until a frame has run, so frames are stepped between a Destroy and the
 * lookup that expects it gone.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "EngineFixture.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

class TagIndexTest : public test::EngineTest {
 protected:
  // Turns the found objects into names, so one comparison covers both which objects carry the tag
  // and their order.
  std::vector<std::string> Named(std::string_view tag) {
    std::vector<std::string> out;
    for (GameObject* o : engine.ObjectsWithTag(tag)) out.push_back(o->name);
    return out;
  }
  using Names = std::vector<std::string>;
};

TEST_F(TagIndexTest, FollowsObjectsComingGoingAndChangingTags) {
  GameObject& a = engine.CreateObject("A");
  a.tag = "Place";
  EXPECT_EQ(Named("Place"), Names{"A"});
  EXPECT_TRUE(Named("Other").empty());

  GameObject& b = engine.CreateObject("B");
  EXPECT_EQ(Named("Untagged"), Names{"B"}) << "a new object is untagged";
  b.tag = "Place";  // tagged after it was made, as builders do
  GameObject& c = engine.CreateObject("C", &a.transform());
  c.tag = std::string("Place");
  c.SetActive(false);
  EXPECT_EQ(Named("Place"), (Names{"A", "B", "C"})) << "inactive objects too, in creation order";

  a.tag = "Other";  // retagged during play
  EXPECT_EQ(Named("Place"), (Names{"B", "C"}));
  EXPECT_EQ(Named("Other"), Names{"A"});

  engine.Destroy(b);
  EXPECT_EQ(Named("Place"), (Names{"B", "C"})) << "until the frame ends";
  Frames(1);
  EXPECT_EQ(Named("Place"), Names{"C"});

  engine.Destroy(a);  // takes its child C along
  Frames(1);
  EXPECT_TRUE(Named("Place").empty());
  EXPECT_TRUE(Named("Other").empty());
}

TEST_F(TagIndexTest, LoadedSceneFirstThenKeptObjectsAndCopiesKeepTheirTag) {
  GameObject& kept = engine.CreateObject("Kept");
  kept.tag = "Place";
  engine.DontDestroyOnLoad(kept);
  engine.sceneManager().Register("Site", [](Engine& e, Scene&) { e.CreateObject("Built").tag = "Place"; });
  engine.LoadSceneNow("Site");
  // Built is made after Kept yet comes first: age does not decide the order between the loaded
  // scene and kept objects.
  EXPECT_EQ(Named("Place"), (Names{"Built", "Kept"}));

  GameObject& copy = engine.Instantiate(kept);
  copy.name = "Copy";
  EXPECT_EQ(copy.tag, "Place");
  // The copy takes over the tag but not the kept status: it lists ahead of Kept and goes at the
  // next load.
  EXPECT_EQ(Named("Place"), (Names{"Built", "Copy", "Kept"}));

  engine.LoadSceneNow("Site");
  EXPECT_EQ(Named("Place"), (Names{"Built", "Kept"})) << "the old scene's objects are gone";
}

TEST_F(TagIndexTest, TagsReadAndPrintLikeStrings) {
  GameObject& a = engine.CreateObject("A");
  a.tag = "DigArea";
  EXPECT_TRUE(a.CompareTag("DigArea"));
  EXPECT_FALSE(a.CompareTag("Dig"));
  EXPECT_NE(a.tag, "GravelPlace");
  const std::string& text = a.tag;
  EXPECT_EQ(text, "DigArea");
  std::ostringstream out;
  out << a.tag;
  EXPECT_EQ(out.str(), "DigArea");
  a.tag = "DigArea";  // the same value again
  // Setting an equal value must not list the object twice.
  EXPECT_EQ(Named("DigArea"), Names{"A"});
}

}  // namespace
}  // namespace ws
