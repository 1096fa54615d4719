/*
 * Checks the registry that gathers an engine's control groups and default bindings. The tests add
 * a game's groups and bindings to what the engine brings, then read back names, actions and
 * bindings in order. Adding the same thing again must change nothing, a group of a known name
 * takes the old one's place, and loading controls without a usable file falls back on what was
 * registered.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFixture.h"
#include "TempDir.h"
#include "platform/input/Bindings.h"
#include "platform/input/ControlRegistry.h"

namespace ws {
namespace {

class ControlRegistryTest : public test::EngineTest {
 protected:
  // Fetched from the fixture's engine, so the tests act on that engine's registry.
  ControlRegistry& registry = ControlRegistry::Of(engine);

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const ControlGroup& g : registry.groups()) out.push_back(g.name);
    return out;
  }
};

// An engine on its own knows only its generic controls; a game adds its groups
// before "General" and its bindings before the generic ones.
TEST_F(ControlRegistryTest, TheEngineShipsOnlyItsGenericControlsAndAGameAddsItsOwn) {
  EXPECT_EQ(Names(), std::vector<std::string>{"General"});
  const ControlGroup* general = registry.FindGroup("General");
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->actions.size(), 2u);
  EXPECT_EQ(general->actions[0].press, "Escape");
  EXPECT_EQ(general->actions[1].press, "F1");
  EXPECT_EQ(registry.defaults().all(), ControlRegistry::GenericBindings().all());
  EXPECT_EQ(registry.defaults().ControlsForPress("F1"), (std::vector<std::string>{"F1", "Back"}));

  registry.AddGroup({"Flying", {{"Climb", "Pitch", 1, {}}}});
  registry.AddGroup({"Sailing", {{"Hoist", "Sail", 1, {}}}});
  // Groups keep the order they were added in, with General still last though it was there first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Flying", "Sailing", "General"}));
  EXPECT_EQ(registry.FindGroup("Nothing"), nullptr);

  Bindings game;
  game.Add(Binding::KeyAxis("W", "Pitch", 1));
  registry.AddDefaults(game);
  const Bindings all = registry.defaults();
  // The one binding added here plus the two generic ones.
  ASSERT_EQ(all.all().size(), 3u);
  EXPECT_EQ(all.all().front(), Binding::KeyAxis("W", "Pitch", 1));
  EXPECT_EQ(all.ControlsForAxis("Pitch", 1), std::vector<std::string>{"W"});
}

TEST_F(ControlRegistryTest, RegisteringTwiceChangesNothingAndAGroupOfTheSameNameIsReplaced) {
  Bindings game;
  game.Add(Binding::KeyAxis("W", "Pitch", 1));
  // The second pass registers the same again: the bindings must stay at 1 + 2 = 3, not become 4.
  for (int i = 0; i < 2; ++i) {
    registry.AddGroup({"Flying", {{"Climb", "Pitch", 1, {}}}});
    registry.AddDefaults(game);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Flying", "General"}));
  EXPECT_EQ(registry.defaults().all().size(), 3u);

  registry.AddGroup({"Flying", {{"Dive", "Pitch", -1, {}}}});
  // The old actions go with the old group: one action is left, not Climb and Dive together. The
  // group also keeps its place ahead of General.
  ASSERT_EQ(registry.FindGroup("Flying")->actions.size(), 1u);
  EXPECT_EQ(registry.FindGroup("Flying")->actions[0].label, "Dive");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Flying", "General"}));
}

TEST_F(ControlRegistryTest, AnUnusableControlsFileGivesTheRegisteredDefaults) {
  test::TempDir dir("registry");
  Bindings game;
  game.Add(Binding::KeyAxis("W", "Pitch", 1));
  registry.AddDefaults(game);
  // Nothing was written to the new directory, so there is no file to read. The defaults include
  // the game's own binding, so falling back on the generic ones alone would fail the comparison.
  const auto missing = dir.path() / Bindings::kFileName;
  EXPECT_EQ(Bindings::Load(missing, engine.log(), registry.defaults()).all(), registry.defaults().all());
}

}  // namespace
}  // namespace ws
