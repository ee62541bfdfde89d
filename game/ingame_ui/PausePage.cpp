#include "game/ingame_ui/PausePage.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/progress/LevelData.h"
#include "game/services/AdManager.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PausePage>("PausePage", [](auto& t) {
    t.Field("m_content", &PausePage::m_content);
    t.Field("m_regularContent", &PausePage::m_regularContent);
    t.Field("m_challengeContent", &PausePage::m_challengeContent);
    t.Operation("Open", &PausePage::Open);
    t.Operation("Resume", &PausePage::Resume);
    t.Operation("Restart", &PausePage::Restart);
    t.Operation("GoToMenus", &PausePage::GoToMenus);
    t.Operation("CheckAdRequirement", &PausePage::CheckAdRequirement);
});
}  // namespace

void PausePage::SetObjectsInArray(const std::vector<quill::Ref<quill::GameObject>>& objects, bool active) {
    quill::SetActive(objects, active);
}

void PausePage::Open() {
    quill::SetActive(m_content, true);
    GameManager::Paused = true;
    SetObjectsInArray(m_regularContent, true);
    quill::Time::SetTimeScale(0.0);
}

void PausePage::Resume() {
    GameManager::Paused = false;
    const LevelData* data = LevelData::Instance.Get();
    quill::Time::SetTimeScale(data ? data->TimeScale : 1.0);
    quill::SetActive(m_content, false);
}

void PausePage::Restart() {
    GameManager::Paused = false;
    quill::Time::SetTimeScale(1.0);
    IngameUIManager::RestartLevel();
}

void PausePage::GoToMenus() {
    AdManager::ShowInterstitial("1", "返回主界面-------------");
    GameManager::Paused = false;
    quill::Time::SetTimeScale(1.0);
    IngameUIManager::LeaveToMenus();
}

void PausePage::CheckAdRequirement() { IngameUIManager::ApplyAdRequirement(); }

}  // namespace game
