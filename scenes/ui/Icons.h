#pragma once
#include <memory>

#include "platform/render/Texture.h"

// Pictures drawn in code (the game ships without image files): white shapes with
// a dark outline, tinted by the image or marker that shows them. Arrows point
// right (+x); turn them with the object's local Euler z.
namespace ws::icons {

std::shared_ptr<Sprite> Arrow();    // an edge arrow: shaft and head
std::shared_ptr<Sprite> Chevron();  // the player's heading on the mini-map
std::shared_ptr<Sprite> Ring();     // a pulsing goal on the mini-map
std::shared_ptr<Sprite> Machine();  // a vehicle on the mini-map: a rounded square
std::shared_ptr<Sprite> Person();   // the worker: a round dot
std::shared_ptr<Sprite> Goal();     // a place to reach: a diamond
// Pictograms of the controls.
std::shared_ptr<Sprite> Triangle();   // a solid arrowhead (pointing right)
std::shared_ptr<Sprite> Turn();       // a curved arrow, turning counter-clockwise
std::shared_ptr<Sprite> TurnRight();  // the same, clockwise
std::shared_ptr<Sprite> Check();      // a disc with a tick: the work button, a done step

}  // namespace ws::icons
