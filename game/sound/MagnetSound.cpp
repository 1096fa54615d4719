/*
 * Watches the magnet's child count and plays one clunk in a frame where it rises.
 */
#include "game/sound/MagnetSound.h"

#include "game/sound/SoundBank.h"
#include "platform/core/Transform.h"

namespace ws {

void MagnetSound::Start() { children_ = transform().childCount(); }

void MagnetSound::Update() {
  const int now = transform().childCount();
  if (now > children_) {
    ++clunks_;
    SoundBank::PlayEffect(engine(), SoundBank::Clunk(), volume, transform().position());
  }
  // Follows drops too, so the next load after a release counts as a rise.
  children_ = now;
}

}  // namespace ws
