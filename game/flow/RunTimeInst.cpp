/*
 * Shows the panel at once and leaves hiding it to a coroutine, one per ShowInst call. These timers
 * are independent: with a 5 second call at 0 and another at 3, the first timer hides the second
 * text at 5.
 */
#include "game/flow/RunTimeInst.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphics.h"

namespace ws {

void RunTimeInst::ShowInst(const std::string& Inst, int time) {
  // A missing child, text or image is skipped, and the remaining parts still show.
  Transform* line = transform().GetChild(0);
  if (line)
    if (Text* text = line->gameObject().GetComponent<Text>()) text->text = Inst;
  if (Image* panel = gameObject().GetComponent<Image>()) panel->SetEnabled(true);
  if (line) line->gameObject().SetActive(true);
  StartCoroutine(HideAfter(time));
}

Routine RunTimeInst::HideAfter(int seconds) {
  co_await Wait(static_cast<float>(seconds));
  // Looked up again: the panel's parts may have changed while waiting.
  if (Image* panel = gameObject().GetComponent<Image>()) panel->SetEnabled(false);
  if (Transform* line = transform().GetChild(0)) line->gameObject().SetActive(false);
}

}  // namespace ws
