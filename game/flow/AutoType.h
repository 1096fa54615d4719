#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class Text;

// A typewriter: reveals a message in a UI text one character at a time.
class AutoType : public Component {
 public:
  float letterPause = 0.2f;  // seconds between two characters
  std::string message;       // the text being typed

  // Clears `txt` and types `messg` into it. A new call stops the typing of the
  // one before, so two messages never interleave in one text.
  void typeText(Text& txt, const std::string& messg);

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  Routine TypeText(Ref<Text> txt, std::string text);
  RoutineId typing_ = 0;
};

}  // namespace ws
