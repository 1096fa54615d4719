#pragma once
#include "platform/core/Component.h"

namespace ws {

// The consent screen, the first scene: moves on by build order once the player
// has agreed, now or in an earlier run.
class PrivacyPolicyController : public Component {
 public:
  static constexpr const char* PrivacyPolicyLink = "https://www.worksite.example/PrivacyPolicy.html";
  static constexpr const char* kAgreedKey = "PolicyAgreed";

  void Start() override;
  void OnClickContinueButton();
  void OnClickQuitButton();
  void OnClickPrivayButton();

 private:
  void LoadNextScene();
};

}  // namespace ws
