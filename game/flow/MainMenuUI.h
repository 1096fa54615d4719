#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class AudioSource;
struct AudioClip;

// The main menu: Play, More Fun and Rate Now; counts openings for the rate prompt.
class MainMenuUI : public Component {
 public:
  std::shared_ptr<AudioClip> BtnClickClip;
  Ref<AudioSource> srcBtnClick;
  Ref<GameObject> TemporaryLoading;
  // A quiet line shown while progress is not reaching the disk.
  Ref<GameObject> NotSavingNote;
  static bool firstLoad;

  void Start() override;
  void btn_Play();
  void btn_More_Fun();
  void btn_rate_Now();
  void PlaySound();
};

}  // namespace ws
