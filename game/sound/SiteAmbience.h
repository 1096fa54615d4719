#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class AudioSource;

// The quiet bed of the construction site under everything else; only the
// master volume turns it down.
class SiteAmbience : public Component {
 public:
  float volume = 0.18f;

  void Awake() override;
  void Start() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  const Ref<AudioSource>& source() const { return source_; }

 private:
  Ref<AudioSource> source_;
};

}  // namespace ws
