#include "game/ingame_ui/WalkChallengeHUD.h"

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
    if (quill::GameObject* content = m_content.Get()) content->SetActive(true);
}

void WalkChallengeHUD::OnUpdate() {
    quill::Text* text = m_timeText.Get();
    const GameManager* gm = GameManager::Instance.Get();
    if (text && gm && FormatTime) text->SetText(FormatTime(gm->PlayTimer));
}

}  // namespace game
