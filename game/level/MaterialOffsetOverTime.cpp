/*
 * Scrolls a texture by adding to the material's vertical offset each frame. The first frame finds
 * the renderer, and later updates go through that reference, so they do nothing when it is empty.
 */
#include "game/level/MaterialOffsetOverTime.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MaterialOffsetOverTime>("MaterialOffsetOverTime", [](auto& t) {
    t.Field("m_speed", &MaterialOffsetOverTime::m_speed);
    t.Operation("SetSpeed", &MaterialOffsetOverTime::SetSpeed);
});
}  // namespace

void MaterialOffsetOverTime::OnFirstFrame() {
    m_material = GetGameObject().GetComponent<quill::Renderer>();
    if (quill::Renderer* renderer = m_material.Get()) renderer->MaterialInstance();
    else quill::Log::Error("Couldn't find a renderer on " + GetGameObject().Path());
}

void MaterialOffsetOverTime::OnUpdate() {
    // Scaling by the frame time makes the speed independent of frame rate: 0.5 over a 0.02 s frame
    // adds 0.01.
    if (quill::Renderer* renderer = m_material.Get())
        renderer->MaterialInstance().textureOffset.y += m_speed * static_cast<float>(quill::Time::DeltaTime());
}

}  // namespace game
