/*
 * Draws one random speed on the first frame and hands it to SetSpeed, which can also be called by
 * name to replace it.
 */
#include "game/level/VariateAnimationSpeed.h"

#include "engine/animation/Animation.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<VariateAnimationSpeed>("VariateAnimationSpeed", [](auto& t) {
    t.Field("m_baseSpeed", &VariateAnimationSpeed::m_baseSpeed);
    t.Field("m_variation", &VariateAnimationSpeed::m_variation);
    t.Operation("SetSpeed", &VariateAnimationSpeed::SetSpeed);
});
}  // namespace

void VariateAnimationSpeed::OnFirstFrame() {
    // A base of 1 with a variation of 0.2 draws between 0.8 and 1.2, and a variation of 0 leaves
    // the base itself; a variation larger than the base makes the lower bound negative.
    SetSpeed(quill::Random::Range(m_baseSpeed - m_variation, m_baseSpeed + m_variation));
}

void VariateAnimationSpeed::SetSpeed(float speed) {
    if (quill::Animation* anim = GetGameObject().GetComponent<quill::Animation>())
        anim->SetSpeed(speed);
    else
        quill::Log::Error("Couldn't find the Animation of VariateAnimationSpeed on \"" + GetGameObject().Path() + "\"");
}

}  // namespace game
