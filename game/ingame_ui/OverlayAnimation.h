// Shared by the level's small animated overlays: play a clip from its start, and hide an overlay once its
// animation has stopped (checked frame by frame, so a missing clip hides it on the next frame).
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

// Plays `clip` on `animator` from its start (registering it first if needed); false when there is nothing to
// play (no animator, an empty reference or a clip that can't be loaded).
bool PlayOverlayClip(quill::Animation* animator, const quill::ClipRef& clip);
// Plays the animator's default clip from its start; false when there is none.
bool RestartDefaultClip(quill::Animation* animator);
// Waits while `animator` plays, then hides `content`.
quill::Routine HideOverlayWhenStopped(quill::Ref<quill::Animation> animator, quill::Ref<quill::GameObject> content);

}  // namespace game
