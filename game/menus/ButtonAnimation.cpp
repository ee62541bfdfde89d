/*
 * Makes sure the animation holds both clips before the pointer handlers play them through
 * PlayOverlayClip.
 */
#include "game/menus/ButtonAnimation.h"

#include "engine/content/TypeRegistry.h"
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ButtonAnimation>("ButtonAnimation", [](auto& t) {
    t.Field("m_animator", &ButtonAnimation::m_animator);
    t.Field("m_downClip", &ButtonAnimation::m_downClip);
    t.Field("m_upClip", &ButtonAnimation::m_upClip);
});
}  // namespace

// Passing the object's own fields turns the assignments in SetClips into self-assignments; the
// call is made for the adding of the clips.
void ButtonAnimation::OnFirstFrame() { SetClips(m_animator.Get(), m_downClip, m_upClip); }

void ButtonAnimation::SetClips(quill::Animation* animator, const quill::ClipRef& down, const quill::ClipRef& up) {
    m_animator = animator;
    m_downClip = down;
    m_upClip = up;
    if (!animator) return;
    // Empty clips are skipped, and a clip whose name already has a state is not added again, so
    // SetClips can be repeated with the same clips.
    for (const quill::ClipRef* clip : {&down, &up})
        if (!clip->Empty() && !animator->State(clip->Name())) animator->AddClip(*clip);
}

void ButtonAnimation::OnPointerDown(const quill::PointerEvent&) { PlayOverlayClip(m_animator.Get(), m_downClip); }
void ButtonAnimation::OnPointerUp(const quill::PointerEvent&) { PlayOverlayClip(m_animator.Get(), m_upClip); }

}  // namespace game
