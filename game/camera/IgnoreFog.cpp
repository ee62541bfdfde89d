/*
 * Hooks the two render events of its object's camera while enabled and carries the global fog
 * switch from one to the other in revertFogState. The before handler has to run first, since the
 * after handler writes back whatever that field holds.
 */
#include "game/camera/IgnoreFog.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<IgnoreFog>("IgnoreFog", [](auto& t) {
    t.Field("revertFogState", &IgnoreFog::revertFogState);
});
}  // namespace

void IgnoreFog::OnEnable() {
    quill::Camera* camera = GetGameObject().GetComponent<quill::Camera>();
    if (!camera) {
        quill::Log::Warning("IgnoreFog on " + GetGameObject().Path() + " has no Camera on its object");
        return;
    }
    m_before = camera->BeforeRender().Subscribe(this, &IgnoreFog::BeforeRender);
    m_after = camera->AfterRender().Subscribe(this, &IgnoreFog::AfterRender);
}

void IgnoreFog::OnDisable() {
    m_before.Disconnect();
    m_after.Disconnect();
}

void IgnoreFog::BeforeRender(quill::Camera&) {
    quill::RenderSettings& settings = quill::RenderSettings::Current();
    // Saved afresh for each render, so a fog change made between frames survives, and fog that was
    // already off stays off afterwards.
    revertFogState = settings.fog;
    settings.fog = false;
}

void IgnoreFog::AfterRender(quill::Camera&) { quill::RenderSettings::Current().fog = revertFogState; }

}  // namespace game
