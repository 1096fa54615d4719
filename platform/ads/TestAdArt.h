#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ws {

// A picture for test ads, made in code: diagonal stripes of two colours under a
// light frame, so a served image is plainly a test image.
std::shared_ptr<Texture> MakeTestAdTexture(std::string name, int width, int height, Vec4 stripe, Vec4 ground);

}  // namespace ws
