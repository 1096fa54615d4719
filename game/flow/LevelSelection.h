#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

class AudioSource;
class Button;
struct AudioClip;
struct Sprite;

// The mission picker: two mission groups, locked missions greyed out with a lock.
class LevelSelection : public Component {
 public:
  std::shared_ptr<AudioClip> BtnClickClip;
  Ref<AudioSource> srcBtnClick;
  // One button per mission, index i for mission i + 1; each has a "lock" child with an image.
  std::vector<Ref<Button>> levels;
  std::shared_ptr<Sprite> lockSprite;
  bool multipleLocks = false;
  std::vector<std::shared_ptr<Sprite>> multipleLockSprite;
  Ref<GameObject> ModeSelection;
  Ref<GameObject> RepairModePanel;
  Ref<GameObject> NewPipelineModePanel;

  void Start() override;
  void btnSelectLevel(int levelNum);
  void btn_back();
  void RepairMode();
  void NewPipelineMode();
  void ModeBack();

 private:
  Routine LoadMission();
};

}  // namespace ws
