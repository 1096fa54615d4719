#include "game/flow/AutoType.h"

#include <algorithm>

#include "platform/ui/Graphics.h"

namespace ws {

namespace {
// Length of the UTF-8 sequence that starts with `lead`, so a character is
// never shown half typed.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

void AutoType::typeText(Text& txt, const std::string& messg) {
  message = messg;
  txt.text.clear();
  if (typing_) StopCoroutine(typing_);
  // The routine types its own copy: `message` may be changed meanwhile.
  typing_ = StartCoroutine(TypeText(Ref<Text>(txt), message));
}

Routine AutoType::TypeText(Ref<Text> txt, std::string text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    if (!txt) co_return;  // the text went with its object
    txt->text.append(text, i, n);
    i += n;
    co_await NextFrame();
    co_await Wait(letterPause);
  }
  co_await NextFrame();
  co_await Wait(letterPause);
}

}  // namespace ws
