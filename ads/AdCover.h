#pragma once

namespace ws {

class Button;
class Engine;

// What a player sees when an ad covers the whole screen: the network's test ad
// on top, else the house interstitial. The autoplay and input scripts close it
// with its own close button before they press anything else.
bool AdCoversScreen(const Engine& engine);
// The close button of the covering ad, or null when none covers the screen. It
// may be disabled for now (a video counting down).
Button* CoveringAdCloseButton(const Engine& engine);

}  // namespace ws
