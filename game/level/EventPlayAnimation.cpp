/*
 * Builds a temporary AnimationData from the component and clip on each Activate and calls its
 * Play, so how the clip is played is decided there.
 */
#include "game/level/EventPlayAnimation.h"

#include "engine/content/TypeRegistry.h"
#include "game/level/AnimationData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventPlayAnimation>("EventPlayAnimation", [](auto& t) {
    t.Field("m_animation", &EventPlayAnimation::m_animation);
    t.Field("m_animationClip", &EventPlayAnimation::m_animationClip);
    t.Operation("Activate", &EventPlayAnimation::Activate);
});
}  // namespace

void EventPlayAnimation::Activate() { AnimationData{m_animation, m_animationClip}.Play(); }

}  // namespace game
