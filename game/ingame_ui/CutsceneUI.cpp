#include "game/ingame_ui/CutsceneUI.h"

#include "engine/content/TypeRegistry.h"
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CutsceneUI>("CutsceneUI", [](auto& t) {
    t.Field("m_content", &CutsceneUI::m_content);
    t.Field("m_animator", &CutsceneUI::m_animator);
    t.Field("m_letterboxAppear", &CutsceneUI::m_letterboxAppear);
    t.Field("m_letterboxDisappear", &CutsceneUI::m_letterboxDisappear);
    t.Operation("Appear", &CutsceneUI::Appear);
    t.Operation("Disappear", &CutsceneUI::Disappear);
});
}  // namespace

void CutsceneUI::Appear() {
    // Bars coming back while the last slide-out still plays must not be hidden when it ends.
    StopRoutine(m_hide);
    quill::SetActive(m_content, true);
    PlayOverlayClip(m_animator.Get(), m_letterboxAppear);
}

void CutsceneUI::Disappear() {
    PlayOverlayClip(m_animator.Get(), m_letterboxDisappear);
    m_hide.Restart(*this, HideOverlayWhenStopped(m_animator, m_content));
}

}  // namespace game
