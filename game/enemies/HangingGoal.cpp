/*
 * Stateless steps that each tolerate a missing goal, rope or animation, so a boss manager can call
 * them without testing its references first.
 */
#include "game/enemies/HangingGoal.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game::hanging_goal {

// The clip is started inside the condition: a false result means it could not be started, and the
// error names it. A cross-fade of 0 or less switches to the clip at once.
void Lower(quill::Animation* goalAnimator, VariateAnimationSpeed* variator, const quill::ClipRef& clip,
           float crossFade, const quill::GameObject& owner) {
    if (!goalAnimator || clip.Empty()) {
        quill::Log::Error("The boss manager on \"" + owner.Path() + "\" has no goal animation or lowering clip");
    } else if (!(crossFade > 0.0f ? goalAnimator->CrossFade(clip.Name(), crossFade)
                                   : goalAnimator->Play(clip.Name()))) {
        quill::Log::Error("The goal animation of \"" + owner.Path() + "\" has no clip \"" + std::string(clip.Name()) +
                          "\"");
    }
    // Stands outside the branches, so the speed is restored even when no clip was started.
    if (variator) variator->SetSpeed(1.0f);
}

void HideRope(quill::GameObject* rope) {
    if (rope) rope->SetActive(false);
}

void Detach(quill::GameObject* goal) {
    if (goal) goal->GetTransform().SetParent(nullptr, true);
}

// Says nothing when either object is missing; goalField lets each manager have its own field named
// in the report.
void CheckNotUnderRope(const quill::GameObject* goal, const quill::GameObject* rope, std::string_view goalField,
                       const quill::ContentLibrary::ObjectReport& report) {
    if (goal && rope && goal->GetTransform().IsChildOf(rope->GetTransform()))
        report(std::string(goalField), "the goal hangs below m_rope; hiding the rope would hide the goal");
}

}  // namespace game::hanging_goal
