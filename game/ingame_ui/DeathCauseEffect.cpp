/*
 * Shows a short text over the level and hides it when its animation ends. Animate,
 * AnimateRacingObject and AnimateFinalLap differ just in the words they choose; all three hand
 * them to Show, which fills the texts, restarts the clip and starts a routine that hides the
 * overlay. The m_hide handle keeps that routine so the next call can cancel it.
 */
#include "game/ingame_ui/DeathCauseEffect.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Random.h"
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DeathCauseEffect>("DeathCauseEffect", [](auto& t) {
    t.Field("m_content", &DeathCauseEffect::m_content);
    t.Field("m_animator", &DeathCauseEffect::m_animator);
    t.Field("m_texts", &DeathCauseEffect::m_texts);
    t.Field("m_fallDeathTexts", &DeathCauseEffect::m_fallDeathTexts);
    t.Field("m_burnDeathTexts", &DeathCauseEffect::m_burnDeathTexts);
    t.Field("m_squishDeathTexts", &DeathCauseEffect::m_squishDeathTexts);
    t.Field("m_cutDeathTexts", &DeathCauseEffect::m_cutDeathTexts);
    t.Field("m_drownDeathTexts", &DeathCauseEffect::m_drownDeathTexts);
    t.Field("m_hitDeathTexts", &DeathCauseEffect::m_hitDeathTexts);
    t.Field("m_finalLapText", &DeathCauseEffect::m_finalLapText);
    t.Operation("AnimateRacingObject", &DeathCauseEffect::AnimateRacingObject);
    t.Operation("AnimateFinalLap", &DeathCauseEffect::AnimateFinalLap);
});
}  // namespace

std::string DeathCauseEffect::GetRandomStringFromArray(const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    // The size is passed as the upper bound, which Range has to leave out: three entries give
    // index 0, 1 or 2. The empty list is handled above because it has no valid index.
    return texts[static_cast<size_t>(quill::Random::Range(0, static_cast<int>(texts.size())))];
}

void DeathCauseEffect::Animate(DeathCause cause) {
    // Stays null for a cause without a case below; the overlay then still plays, with empty text.
    const std::vector<std::string>* words = nullptr;
    switch (cause) {
        case DeathCause::NotOnGround: words = &m_fallDeathTexts; break;
        case DeathCause::Burnt: words = &m_burnDeathTexts; break;
        case DeathCause::Squished: words = &m_squishDeathTexts; break;
        case DeathCause::Cut: words = &m_cutDeathTexts; break;
        case DeathCause::Drown: words = &m_drownDeathTexts; break;
        case DeathCause::Hit: words = &m_hitDeathTexts; break;
    }
    Show(words ? GetRandomStringFromArray(*words) : std::string());
}

void DeathCauseEffect::AnimateRacingObject(int points) {
    // 50 points become "+50", and 0 becomes "+0".
    std::string words = std::to_string(points);
    words.insert(words.begin(), '+');
    Show(words);
}

void DeathCauseEffect::AnimateFinalLap() { Show(m_finalLapText); }

// Words into every text, then the overlay shown afresh (a running pop-up restarts) until its animation stops.
void DeathCauseEffect::Show(const std::string& words) {
    for (const quill::Ref<quill::Text>& text : m_texts)
        if (quill::Text* t = text.Get()) t->SetText(words);
    // The previous pop-up's hide routine must go before the restart, or it could hide the new
    // words.
    StopRoutine(m_hide);
    if (quill::GameObject* content = m_content.Get()) {
        // Switching off and on makes an overlay that is already up start afresh instead of leaving
        // it as it was.
        content->SetActive(false);
        content->SetActive(true);
    }
    RestartDefaultClip(m_animator.Get());
    // Started last, so that it watches the clip just restarted on an overlay that is already
    // active.
    m_hide = StartRoutine(HideOverlayWhenStopped(m_animator, m_content));
}

}  // namespace game
