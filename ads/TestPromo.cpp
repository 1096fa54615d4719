/*
 * Passes two test actions to the ad singleton; without one, both do nothing.
 */
#include "ads/TestPromo.h"

#include "ads/TarvexSdk.h"

namespace ws {

void TestPromo::Awake() {
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->ShowSplashAd();
}

void TestPromo::Show() {
  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->ShowSequence(0);
}

}  // namespace ws
