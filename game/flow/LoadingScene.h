#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace ws {

// The loading screen between the menus and "GamePlay".
class LoadingScene : public Component {
 public:
  static constexpr float kShowSeconds = 5.0f;
  void Start() override;
  void LateStart();
  bool InvokeByName(std::string_view name) override;
};

}  // namespace ws
