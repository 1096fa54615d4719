#pragma once
#include <memory>

#include "ads/HousePromo.h"
#include "platform/core/Ref.h"

namespace ws {

class Canvas;
class Download;
class RawImage;
class Text;

// The house interstitial: a full-screen overlay with the title and the large
// picture of one of the maker's other games, on its own canvas above every
// other. It fetches its feed by itself; the mediation shows it.
class CrossPromo : public HousePromo {
 public:
  std::shared_ptr<Download> www;
  Ref<Canvas> thisCanv;
  Ref<Text> txtTitle;
  Ref<RawImage> imgPromo512;
  bool wasPaused = false;
  bool network = false;
  static double pickGame;
  // Sets the rotation back to its start (tests, a new run in the process).
  static void ResetCounter() { pickGame = 0.0; }

  void Awake() override;
  // While shown, stays above canvases made since (a splash ad, a new scene's screens).
  void Update() override;

  void showMorviAds();
  void goPromoGame() override;
  void closePromoGame();
  void requestMorviAds();
  // On screen: between showMorviAds and closePromoGame.
  bool visible() const;

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
  void RemapReferences(const CloneMap& map) override;

 protected:
  double& PickGame() override { return pickGame; }
  Lines lines() const override { return {"Morvi Interstitial ERROR: ", "name matched intersitial"}; }
  void BeforeFetch() override;
  void TakeGame() override;
  void AfterProcessing() override { network = true; }

 private:
  Routine setThumb();
  void RaiseCanvas();
  void SetShown(bool shown);
};

}  // namespace ws
