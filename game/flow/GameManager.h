#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ws {

class LevelManager;

// The controller of one mission in "GamePlay". Task scripts end the mission
// with LevelComplete(), a countdown with GameOver(); the first of the two wins.
class GameManager : public Component {
 public:
  // The controller of the current gameplay scene; null before one wakes and
  // after it is gone.
  static GameManager* Instance();
  // Forgets the controller (tests running several engines in turn).
  static void ResetInstance();

  ~GameManager() override;

  Ref<GameObject> pnLevelComplete;
  Ref<GameObject> pnGamePlay;
  Ref<GameObject> pnGameOver;
  Ref<GameObject> pnPause;
  Ref<GameObject> nextButton;
  Ref<GameObject> pnPleaseWait;
  Ref<LevelManager> levelManager;
  bool isCompleted = false;
  bool isOver = false;

  void Awake() override;
  void Start() override;
  // A mission in play pauses when the window loses focus.
  void Update() override;

  void LevelComplete();
  void GameOver();

  void btn_pause();
  void btn_resume();
  void btn_Replay();
  void btn_Next();
  void btn_MainMenu();
  void btn_moreFun();

 private:
  bool focused_ = true;
  int MissionCount() const;
  Routine CompleteRoutine();
  Routine OverRoutine();
  Routine MainMenuRoutine();

  static GameManager* instance_;
};

}  // namespace ws
