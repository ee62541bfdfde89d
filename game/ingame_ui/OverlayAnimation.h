// Shared by the level's small animated overlays and the pages: play a clip from its start, hide an overlay once
// its animation has stopped (checked frame by frame, so a missing clip hides it on the next frame), and let taps
// through an overlay while it plays its way out.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

namespace game {

// Plays `clip` on `animator` from its start (registering it first if needed); false when there is nothing to
// play (no animator, an empty reference or a clip that can't be loaded).
bool PlayOverlayClip(quill::Animation* animator, const quill::ClipRef& clip);
// Plays the animator's default clip from its start; false when there is none.
bool RestartDefaultClip(quill::Animation* animator);
// Waits while `animator` plays, then hides `content`.
quill::Routine HideOverlayWhenStopped(quill::Ref<quill::Animation> animator, quill::Ref<quill::GameObject> content);

// The hit targets of an overlay that is on its way out: switched off so that a tap meant for what lies beneath
// is not caught by a page already leaving, and given back before the overlay shows again.
class TapPassThrough {
public:
    // Switches off hit testing on every graphic under `root` (itself included) that has it; gives back first
    // what an earlier call took.
    void Begin(quill::GameObject* root);
    // Gives back what Begin took (graphics destroyed since are skipped).
    void End();

private:
    std::vector<quill::Ref<quill::Graphic>> m_taken;
};

}  // namespace game
