#include <cstdio>

#include "platform/core/Engine.h"

int main() {
  ws::Engine engine;
  engine.log().AddSink([](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); });
  engine.sceneManager().Register("Boot", [](ws::Engine& e, ws::Scene&) { e.CreateObject("Root"); });
  engine.LoadScene(0);
  engine.RunFrames(60);
  engine.log().Write("headless run finished");
  return engine.application().exitCode();
}
