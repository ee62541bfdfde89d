/*
 * Writes the level's play timer into a text each frame, through a formatter that other code binds
 * to the FormatTime hook. Making the HUD visible is a separate step, and the text update does not
 * check for it.
 */
#include "game/ingame_ui/WalkChallengeHUD.h"

#include <optional>

#include "engine/content/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<WalkChallengeHUD>("WalkChallengeHUD", [](auto& t) {
    t.Field("m_content", &WalkChallengeHUD::m_content);
    t.Field("m_timeText", &WalkChallengeHUD::m_timeText);
    t.Operation("SetActive", &WalkChallengeHUD::SetActive);
});
}  // namespace

void WalkChallengeHUD::SetActive() {
    // The quill:: prefix is needed: inside this class a plain SetActive finds the member, which
    // takes no arguments.
    quill::SetActive(m_content, true);
}

void WalkChallengeHUD::OnUpdate() {
    quill::Text* text = m_timeText.Get();
    const GameManager* gm = GameManager::Instance.Get();
    if (!text || !gm) return;
    // An unbound hook yields an empty optional, so the text keeps what it showed before.
    if (std::optional<std::string> formatted = FormatTime.Call(gm->PlayTimer)) text->SetText(*formatted);
}

}  // namespace game
