/*
 * Looks the settings up through the engine, holding no state here.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"

namespace ws {

RenderSettings& RenderSettings::Of(Engine& engine) { return engine.GetSubsystem<RenderSettings>(); }

}  // namespace ws
