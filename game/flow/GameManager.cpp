/*
 * Runs one mission's ending, pausing and leaving by switching the scene's panels, the time scale,
 * the audio pause and ad requests together. Task scripts reach the controller through Instance(),
 * which Awake sets and the destructor clears. LevelComplete and GameOver share two flags, so one
 * ending at most starts its routine. The buttons write the chosen mission to Preferences and load
 * another scene, where LevelManager reads it back.
 */
#include "game/flow/GameManager.h"

#include "ads/TarvexSdk.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Preferences.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace ws {

namespace {

// Delays are in seconds, the sequence numbers go to ShowSequence as they are. The pause button
// requests resultAdSequence too, so a new value there changes both places.
struct ControllerTimings {
  float resultAdDelay = 2.0f;    // result panel settles before the ad covers it
  float mainMenuAdDelay = 0.1f;  // please-wait panel shows before the ad
  int startAdSequence = 1;
  int resultAdSequence = 2;
  int menuAdSequence = 0;
};
const ControllerTimings kTimings;

void Activate(const Ref<GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Without an SDK instance the request is dropped and the caller carries on, so no mission flow may
// depend on an ad having run.
void RequestSequence(int id) {
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->ShowSequence(id);
}

}  // namespace

GameManager* GameManager::instance_ = nullptr;

GameManager* GameManager::Instance() { return instance_; }
void GameManager::ResetInstance() { instance_ = nullptr; }

// The comparison covers a newer controller that has already woken: Awake has overwritten the
// pointer by then, and the older object must leave it alone.
GameManager::~GameManager() {
  // Task scripts of the next scene must not reach a controller that is gone.
  if (instance_ == this) instance_ = nullptr;
}

void GameManager::Awake() {
  instance_ = this;
  RequestSequence(kTimings.startAdSequence);
}

void GameManager::Start() {
  AudioSystem::Of(engine()).SetPaused(false);
  Activate(pnPleaseWait, false);
  // A reference wired beforehand is kept. If the search finds nothing either, MissionCount() gives
  // 0.
  if (!levelManager) levelManager = engine().FindObjectOfType<LevelManager>();
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->HideBanner();
}

int GameManager::MissionCount() const { return levelManager ? levelManager->missionCount() : 0; }

void GameManager::LevelComplete() {
  if (isCompleted) return;
  // Set even after a game over, so both flags can be true. The routine that runs belongs to
  // whichever call came first, because each method checks the other's flag before starting its
  // own.
  isCompleted = true;
  Log("Level Complete Fun");
  if (isOver) return;
  StartCoroutine(CompleteRoutine());
}

Routine GameManager::CompleteRoutine() {
  Log("Level Complete");
  Preferences& prefs = Preferences::Instance();
  const int count = MissionCount();
  // Only finishing the newest unlocked mission opens another. With 10 missions and 3 unlocked,
  // finishing mission 3 unlocks 4, finishing mission 2 again changes nothing, and mission 10 has
  // nothing after it.
  if (prefs.Level() == prefs.LevelUnlock() && prefs.LevelUnlock() < count)
    prefs.SetLevelUnlock(prefs.LevelUnlock() + 1);
  Activate(pnGamePlay, false);
  Activate(pnLevelComplete, true);
  if (prefs.Level() >= count) Activate(nextButton, false);
  co_await Wait(kTimings.resultAdDelay);
  RequestSequence(kTimings.resultAdSequence);
  AudioSystem::Of(engine()).SetPaused(true);
}

void GameManager::GameOver() {
  if (isOver) return;
  isOver = true;
  Log("Game Over Fun");
  if (isCompleted) return;
  StartCoroutine(OverRoutine());
}

Routine GameManager::OverRoutine() {
  Activate(pnGameOver, true);
  Activate(pnGamePlay, false);
  co_await Wait(kTimings.resultAdDelay);
  RequestSequence(kTimings.resultAdSequence);
}

void GameManager::Update() {
  const bool focused = engine().application().focused();
  const bool lost = focused_ && !focused;
  // Stored before the early return, so a loss of focus during a pause or after the ending is used
  // up and does not pause the game later, on resume.
  focused_ = focused;
  // The pause screen as the Pause button gives it, without its ad: the player went elsewhere.
  const GameObject* playing = pnGamePlay.get();
  if (!lost || isOver || isCompleted || !playing || !playing->activeInHierarchy() || engine().time().timeScale == 0.0f)
    return;
  Log("Paused: the window lost focus");
  engine().time().timeScale = 0.0f;
  Activate(pnGamePlay, false);
  Activate(pnPause, true);
  AudioSystem::Of(engine()).SetPaused(true);
}

void GameManager::btn_pause() {
  engine().time().timeScale = 0.0f;
  Activate(pnGamePlay, false);
  Activate(pnPause, true);
  RequestSequence(kTimings.resultAdSequence);
}

void GameManager::btn_resume() {
  // Needed for the pause made by Update, which silences the audio as well as stopping time.
  AudioSystem::Of(engine()).SetPaused(false);
  engine().time().timeScale = 1.0f;
  Activate(pnGamePlay, true);
  Activate(pnPause, false);
}

void GameManager::btn_Replay() {
  Activate(pnPleaseWait, true);
  engine().LoadScene("LoadingScene");
}

void GameManager::btn_Next() {
  Preferences& prefs = Preferences::Instance();
  // Must precede the load, since the next gameplay scene picks its mission from this value. On the
  // last mission it stays put and the same mission loads again.
  if (prefs.Level() < MissionCount()) prefs.SetLevel(prefs.Level() + 1);
  Activate(pnPleaseWait, true);
  engine().LoadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
  // The pause screen leaves the scale at 0, and this path does not pass through LoadingScene,
  // which resets it for Replay and Next.
  engine().time().timeScale = 1.0f;
  StartCoroutine(MainMenuRoutine());
}

Routine GameManager::MainMenuRoutine() {
  Activate(pnPleaseWait, true);
  co_await Wait(kTimings.mainMenuAdDelay);
  RequestSequence(kTimings.menuAdSequence);
  engine().LoadScene("MainMenu");
}

void GameManager::btn_moreFun() {}

}  // namespace ws
