/*
 * Finds the default clip state of an object's Animation and, on the first frame, sets it to a time
 * drawn between 0 and the clip's length. SetAnimationStartTime shares the lookup.
 */
#include "game/level/RandomAnimationStartTime.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RandomAnimationStartTime>("RandomAnimationStartTime");
}  // namespace

quill::ClipState* DefaultClipStateOf(quill::Component& component, quill::Ref<quill::Animation>& anim) {
    anim = component.GetGameObject().GetComponent<quill::Animation>();
    // A missing Animation and one without a default clip both end as null with one logged error,
    // so callers need only test the pointer.
    quill::ClipState* state = anim ? anim.Get()->DefaultState() : nullptr;
    if (!state)
        quill::Log::Error("Couldn't find the default clip of the Animation on \"" + component.GetGameObject().Path() +
                          "\"");
    return state;
}

void RandomAnimationStartTime::OnFirstFrame() {
    if (quill::ClipState* state = DefaultClipStateOf(*this, m_anim)) state->SetTime(quill::Random::Range(0.0f, state->Length()));
}

}  // namespace game
