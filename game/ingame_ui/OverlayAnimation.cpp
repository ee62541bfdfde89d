/*
 * Starts overlay clips, hides an overlay when its animation ends and suspends its hit targets
 * meanwhile. The starters report whether anything plays, so a caller such as PausePage can begin
 * the hiding routine and the tap pass-through, or hide the content at once.
 */
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {

bool PlayOverlayClip(quill::Animation* animator, const quill::ClipRef& clip) {
    if (!animator || clip.Name().empty()) return false;
    // A clip is added only when the animator has no state of that name yet, so replaying it skips
    // the registration.
    if (!animator->State(clip.Name()) && !animator->AddClip(clip)) return false;
    return animator->PlayRestart(clip.Name());
}

bool RestartDefaultClip(quill::Animation* animator) {
    if (!animator || animator->DefaultClip().empty()) return false;
    return animator->PlayRestart(animator->DefaultClip());
}

// An animator destroyed during the wait ends it too, and the content is still hidden.
quill::Routine HideOverlayWhenStopped(quill::Ref<quill::Animation> animator, quill::Ref<quill::GameObject> content) {
    // Tested from the next frame on, once per frame.
    do {
        co_await quill::NextFrame{};
    } while (animator && animator->IsPlaying());
    quill::SetActive(content, false);
}

void TapPassThrough::Begin(quill::GameObject* root) {
    End();
    if (!root) return;
    for (quill::Graphic* graphic : root->GetComponentsInChildren<quill::Graphic>(true)) {
        // Graphics that were already off are not recorded, so End cannot switch on one that never
        // took taps.
        if (!graphic->raycastTarget) continue;
        graphic->raycastTarget = false;
        m_taken.emplace_back(graphic);
    }
}

void TapPassThrough::End() {
    for (const quill::Ref<quill::Graphic>& g : m_taken)
        if (quill::Graphic* graphic = g.Get()) graphic->raycastTarget = true;
    m_taken.clear();
}

}  // namespace game
