#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/core/Routine.h"

namespace ws::test {

// What the engine called, in order, as "label.Operation" lines.
using Journal = std::vector<std::string>;

// List it as a base before the engine fixture, so the journal outlives the
// engine whose teardown still writes to it.
struct WithJournal {
  Journal journal;
};

// Records every lifecycle call, the delayed call "Ping" and one routine step.
class Probe : public Component {
 public:
  Probe() = default;
  Probe(Journal& j, std::string l) : journal(&j), label(std::move(l)) {}

  Journal* journal = nullptr;
  std::string label;
  bool recordTicks = true;  // FixedUpdate and Update
  int updates = 0;
  int fixedUpdates = 0;
  int awakes = 0;
  int starts = 0;
  int enables = 0;
  int disables = 0;
  int pings = 0;

  void Awake() override {
    ++awakes;
    Note("Awake");
  }
  void OnEnable() override {
    ++enables;
    Note("OnEnable");
  }
  void Start() override {
    ++starts;
    Note("Start");
  }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (recordTicks) Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (recordTicks) Note("Update");
  }
  void OnDisable() override {
    ++disables;
    Note("OnDisable");
  }
  void OnDestroy() override { Note("OnDestroy"); }
  bool InvokeByName(std::string_view name) override {
    if (name != "Ping") return false;
    ++pings;
    Note("Ping");
    return true;
  }
  Routine NoteNextFrame(std::string what) {
    co_await NextFrame();
    Note(what);
  }
  Routine NoteAfter(float seconds, std::string what) {
    co_await Wait(seconds);
    Note(what);
  }
  void Note(std::string_view what) const {
    if (journal) journal->push_back(label + "." + std::string(what));
  }
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// Records the frame-loop hooks of a subsystem.
class HookRecorder : public EngineSubsystem {
 public:
  explicit HookRecorder(Journal& j) : journal(j) {}
  Journal& journal;
  int fixedSteps = 0;
  float lastFixedDt = 0.0f;
  void BeginFrame(Engine&) override { journal.push_back("input"); }
  void FixedStep(Engine&, float dt) override {
    ++fixedSteps;
    lastFixedDt = dt;
    journal.push_back("physics");
  }
  void AdvanceScaled(Engine&, float) override { journal.push_back("advance"); }
  void OnSceneLoaded(Engine&) override { journal.push_back("sceneLoaded"); }
  void Render(Engine&) override { journal.push_back("render"); }
  void EndFrame(Engine&) override { journal.push_back("endFrame"); }
};

}  // namespace ws::test
