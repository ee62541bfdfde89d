// A small walking level with the level UI hub of the content (LevelUI) and a scripted native ad layer: deaths,
// revive offers, the level end and the pause page can be played through the pages' own buttons.
#pragma once

#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/LevelHooks.h"
#include "game/ingame_ui/GameOverPage.h"
#include "game/ingame_ui/IngameMissionsPage.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/ingame_ui/RevivePage.h"
#include "game/progress/MissionManager.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"
#include "game/services/AdManager.h"
#include "game/services/AdsManagerInfo.h"
#include "game/services/Const.h"
#include "game/services/CrossPromotion.h"
#include "../character/WalkerFixture.h"

namespace game::test {

class LevelPagesFixture : public WalkerFixture {
protected:
    static constexpr const char* kUI = "LevelUI/";

    LevelPagesFixture() {
        m_host = quill::NativeAdHost::Of(*runtime);
        m_host->SetLayer(quill::NativeAdHost::Layer::Scripted);
        m_host->SetAutoReply(quill::AdReply::None);
        m_extraScene = [this] {
            quill::GameObject::Create("Bridge")->AddComponent<AdsManagerInfo>();
            if (m_withMissions) quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
            quill::Resources::Instantiate("LevelUI");
        };
        scenes.Add("MainMenu", [] { quill::GameObject::Create("Menu"); });
        SaveData::SaveSCAmount(200);
    }
    ~LevelPagesFixture() override {
        quill::Time::SetTimeScale(1.0);  // on the runtime, before it goes
        runtime.reset();
    }

    quill::GameObject* UI(const std::string& path) const { return runtime->FindByPath(kUI + path); }
    bool Shown(const std::string& path) const {
        const quill::GameObject* o = UI(path);
        return o && o->ActiveInHierarchy();
    }
    // A tap on a button of the hub, as the back key or a finger would give it.
    bool Press(const std::string& path) {
        quill::GameObject* o = UI(path);
        quill::Button* button = o ? o->GetComponent<quill::Button>() : nullptr;
        const bool ran = button && button->Click();
        Step(1, kDt);
        return ran;
    }
    std::string TextOf(const std::string& path) const {
        const quill::GameObject* o = UI(path);
        const quill::Text* text = o ? o->GetComponent<quill::Text>() : nullptr;
        return text ? text->GetText() : std::string("<none>");
    }

    IngameUIManager* Pages() const { return IngameUIManager::Instance.Get(); }
    RevivePage* Revive() const { return Pages()->RevivePage.Get(); }
    GameOverPage* End() const { return Pages()->GameOverPage.Get(); }
    IngameMissionsPage* Missions() const { return Pages()->IngameMissionsPage.Get(); }

    // Dies and waits out the death reaction.
    void DieAndWait(DeathCause cause = DeathCause::NotOnGround) {
        Player()->Die(cause);
        Seconds(1.2);
    }
    // The native layer's answer to a rewarded video.
    void VideoAnswer(bool rewarded) {
        m_host->PostFromNative(rewarded ? R"({"cmd":"8","flag":"1"})" : R"({"cmd":"8","flag":"0"})");
        Step(1, kDt);
    }

    bool m_withMissions = false;
    quill::NativeAdHost* m_host = nullptr;
};

}  // namespace game::test
