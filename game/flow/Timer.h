#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class Text;

// A mission countdown: shows the seconds left once a second and ends the
// mission as lost when they run out.
class Timer : public Component {
 public:
  int time = 0;  // seconds left
  // Its parent object is the timer's panel.
  Ref<Text> timeTxt;

  void Start() override;
  void UpdateTime();
  bool InvokeByName(std::string_view name) override;
};

}  // namespace ws
