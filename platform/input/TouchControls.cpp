/*
 * Rebuilds the input state each frame from the sources, then empties it while covered or offers
 * the new keys to keyCapture.
 */
#include "platform/input/TouchControls.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace ws {

TouchControls::TouchControls(Engine&) { scripted_ = &AddSource<ScriptedInput>(); }

TouchControls& TouchControls::Of(Engine& engine) { return engine.GetSubsystem<TouchControls>(); }

void TouchControls::BeginFrame(Engine&) {
  state_.Clear();
  for (auto& s : sources_) s->Poll(state_);
  if (covered && covered()) {
    state_.Clear();
    return;
  }
  if (!keyCapture || state_.keysDown().empty()) return;
  // A copy, because CaptureKeyDown erases from the set being read; sorted, because that set has no
  // fixed order.
  std::vector<std::string> keys(state_.keysDown().begin(), state_.keysDown().end());
  std::sort(keys.begin(), keys.end());
  for (const std::string& k : keys)
    if (keyCapture && keyCapture(k)) state_.CaptureKeyDown(k);
}

void TouchControls::RemoveSource(const InputSource* source) {
  // scripted_ points at an object sources_ owns, so erasing it would leave scripted() dangling.
  if (source == scripted_) return;
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [&](const auto& p) { return p.get() == source; }),
                 sources_.end());
}

}  // namespace ws
