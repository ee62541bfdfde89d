// The goal of a boss level hangs on a rope out of reach until the boss is beaten. These are the steps that lower
// and free it; each boss manager runs them in its own order and timing. Expects the goal's Animation to hold the
// lowering clip, and the rope to be visuals only (never a parent of the goal).
#pragma once

#include <string_view>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/level/VariateAnimationSpeed.h"

namespace game::hanging_goal {

// Plays the lowering clip on the goal's animation (cross-fading over `crossFade` seconds when above 0) and sets
// the goal's animation speed back to 1 through its variator. A missing piece is logged, naming `owner`, and skipped.
void Lower(quill::Animation* goalAnimator, VariateAnimationSpeed* variator, const quill::ClipRef& clip,
           float crossFade, const quill::GameObject& owner);

// Hides the rope object (nothing when there is none).
void HideRope(quill::GameObject* rope);

// Detaches the goal object from its parent, keeping its world pose (nothing when there is none).
void Detach(quill::GameObject* goal);

// Content check shared by the managers: the goal must not hang below the rope object, since hiding the rope
// would hide the goal with it.
void CheckNotUnderRope(const quill::GameObject* goal, const quill::GameObject* rope, std::string_view goalField,
                       const quill::ContentLibrary::ObjectReport& report);

}  // namespace game::hanging_goal
