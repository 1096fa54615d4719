/*
 * Start readies the menu and counts the opening, then the three button handlers each play the
 * click before acting. The count is saved before the store is asked whether it is saving. SDK
 * calls are skipped when there is no instance.
 */
#include "game/flow/MainMenuUI.h"

#include <string>

#include "ads/TarvexSdk.h"
#include "game/flow/Preferences.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace ws {

bool MainMenuUI::firstLoad = false;

namespace {
constexpr int kRatePromptEvery = 8;  // openings between rate prompts
}

void MainMenuUI::Start() {
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->ShowSplashAd();
  srcBtnClick = &gameObject().AddComponent<AudioSource>();
  if (TemporaryLoading) TemporaryLoading->SetActive(false);
  AudioSystem::Of(engine()).SetPaused(false);
  // The scale is engine-wide, so a 0 left by a pause would carry over into the menu.
  engine().time().timeScale = 1.0f;

  Preferences& prefs = Preferences::Instance();
  prefs.SetRateUs(prefs.RateUs() + 1);
  Log(std::to_string(prefs.RateUs()));
  // The count was already raised above: a stored 7 becomes 8 and matches, a stored 8 becomes 9 and
  // does not.
  if (prefs.RateUs() % kRatePromptEvery == 0) Log("in rateus");
  // After the save above, so a store that has just failed to write says so too.
  if (NotSavingNote) NotSavingNote->SetActive(!prefs.IsSaving());

  if (TarvexSdk* sdk = TarvexSdk::Instance()) {
    sdk->admobBannerPosition = BannerPosition::Top;
    sdk->ShowBanner();
  }
}

void MainMenuUI::PlaySound() {
  if (!srcBtnClick) return;
  srcBtnClick->clip = BtnClickClip;
  srcBtnClick->Play();
}

void MainMenuUI::btn_Play() {
  PlaySound();
  if (TemporaryLoading) TemporaryLoading->SetActive(true);
  engine().LoadScene("LevelSelection");
}

void MainMenuUI::btn_More_Fun() {
  PlaySound();
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->MoreFun();
}

void MainMenuUI::btn_rate_Now() {
  PlaySound();
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->RateUs();
}

}  // namespace ws
