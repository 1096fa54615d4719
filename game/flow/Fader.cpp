/*
 * FadeMe sets the animator bools at once, then a coroutine waits and swaps them, looking the
 * animator up again so no pointer is held across the wait.
 */
#include "game/flow/Fader.h"

#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

namespace ws {

void Fader::FadeMe(int time) {
  if (Animator* animator = gameObject().GetComponent<Animator>()) {
    animator->SetBool("FadeIN", true);
    animator->SetBool("FadeOut", false);
  }
  StartCoroutine(FadeOutAfter(time));
}

Routine Fader::FadeOutAfter(int seconds) {
  co_await Wait(static_cast<float>(seconds));
  if (Animator* animator = gameObject().GetComponent<Animator>()) {
    animator->SetBool("FadeIN", false);
    animator->SetBool("FadeOut", true);
  }
}

}  // namespace ws
