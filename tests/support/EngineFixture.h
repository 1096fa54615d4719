#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace ws::test {

// A headless engine with the log captured, advanced by hand at 60 frames a second.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { engine.log().SetCapture(true); }
  static constexpr double kFrame = 1.0 / 60.0;
  void Frames(int n) { engine.RunFrames(n, kFrame); }
  void Seconds(double s) { engine.RunFor(s, kFrame); }
  const std::vector<std::string>& logLines() { return engine.log().lines(); }

  Engine engine;
};

}  // namespace ws::test
