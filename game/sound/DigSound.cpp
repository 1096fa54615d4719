/*
 * Polls the load's active flag each frame and plays one thud whenever it flips.
 */
#include "game/sound/DigSound.h"

#include "game/sound/SoundBank.h"
#include "platform/core/Transform.h"

namespace ws {

bool DigSound::Carrying() const {
  const GameObject* l = load.get();
  return l && l->activeSelf();
}

// Seeded here so a load already shown at the start makes no thud.
void DigSound::Start() { carrying_ = Carrying(); }

void DigSound::Update() {
  if (Carrying() == carrying_) return;
  carrying_ = !carrying_;
  ++thuds_;
  SoundBank::PlayEffect(engine(), SoundBank::Thud(), volume, transform().position());
}

}  // namespace ws
