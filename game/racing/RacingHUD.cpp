/*
 * Feeds the race display in two ways: OnUpdate polls GameManager and PlayerCar for the values to
 * show, while GameManager's point and lap events start the animations. Showing and reducing the
 * display is requested from outside through the RacingUIHooks bound in OnCreate. Texts, groups and
 * animations that are not set are skipped.
 */
#include "game/racing/RacingHUD.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/ingame_ui/DeathCauseEffect.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/progress/RacingLevelData.h"
#include "game/racing/PlayerCar.h"
#include "game/racing/TimeFormat.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RacingHUD>("RacingHUD", [](auto& t) {
    t.Field("m_content", &RacingHUD::m_content);
    t.Field("m_contentRegular", &RacingHUD::m_contentRegular);
    t.Field("m_contentChallenge", &RacingHUD::m_contentChallenge);
    t.Field("m_pointsText", &RacingHUD::m_pointsText);
    t.Field("m_rankTexts", &RacingHUD::m_rankTexts);
    t.Field("m_timerTexts", &RacingHUD::m_timerTexts);
    t.Field("m_lapTexts", &RacingHUD::m_lapTexts);
    t.Field("m_contentPoints", &RacingHUD::m_contentPoints);
    t.Field("m_contentTimer", &RacingHUD::m_contentTimer);
    t.Field("m_contentLaps", &RacingHUD::m_contentLaps);
    t.Field("m_contentRank", &RacingHUD::m_contentRank);
    t.Field("m_pointsAnimator", &RacingHUD::m_pointsAnimator);
    t.Field("m_lapsAnimator", &RacingHUD::m_lapsAnimator);
    t.Operation("SetActive", &RacingHUD::SetActive);
    t.Operation("OnGameOver", &RacingHUD::OnGameOver);
    t.Operation("AnimatePoints", &RacingHUD::AnimatePoints);
    t.Operation("AnimateLaps", &RacingHUD::AnimateLaps);
});

// Writes only where the string differs, because this runs every frame and the rank or lap seldom
// changes.
void SetAll(const std::vector<quill::Ref<quill::Text>>& texts, const std::string& value) {
    for (const auto& t : texts)
        if (quill::Text* text = t.Get(); text && text->text != value) text->SetText(value);
}

void PlayDefault(const quill::Ref<quill::Animation>& animator) {
    if (quill::Animation* a = animator.Get(); a && !a->DefaultClip().empty()) a->PlayRestart(a->DefaultClip());
}

// The lap total comes from the level's data, or is 3 when the level has none. The counter and the
// final-lap check both use it, so they agree on which lap is last.
int Laps() {
    const RacingLevelData* data = RacingLevelData::Instance.Get();
    return data ? data->Laps : 3;
}
}  // namespace

void RacingHUD::OnCreate() {
    // Bound for as long as the HUD exists: the level's UI manager reaches it through these.
    m_hooks.push_back(RacingUIHooks::SetHUDActive.Bind(this, &RacingHUD::SetActive));
    m_hooks.push_back(RacingUIHooks::HUDOnGameOver.Bind(this, &RacingHUD::OnGameOver));
}

// Subscribed only while enabled, unlike the hooks from OnCreate, so a disabled HUD plays no
// animations.
void RacingHUD::OnEnable() {
    m_pointsAdded = GameManager::OnPointsAdded.Subscribe(this, &RacingHUD::AnimatePoints);
    m_lapAdded = GameManager::OnLapAdded.Subscribe(this, &RacingHUD::AnimateLaps);
}

void RacingHUD::OnDisable() {
    m_pointsAdded.Disconnect();
    m_lapAdded.Disconnect();
}

void RacingHUD::SetActive(bool active) {
    quill::SetActive(m_content, active);
    quill::SetActive(m_contentRegular, true);
}

// Hides the four groups but leaves m_content as it is. SetActive does not bring these groups back.
void RacingHUD::OnGameOver() {
    for (const auto* group : {&m_contentPoints, &m_contentTimer, &m_contentLaps, &m_contentRank})
        quill::SetActive(*group, false);
}

void RacingHUD::AnimatePoints() { PlayDefault(m_pointsAnimator); }

void RacingHUD::AnimateLaps() {
    const GameManager* gm = GameManager::Instance.Get();
    // Compares the manager's lap at the moment of the event with the total: in a race of 3 the
    // banner comes when Lap reads 3. The lap animation below plays either way.
    if (gm && gm->Lap == Laps())
        if (IngameUIManager* ui = IngameUIManager::Instance.Get())
            if (DeathCauseEffect* effect = ui->DeathCauseEffect.Get()) effect->AnimateFinalLap();
    PlayDefault(m_lapsAnimator);
}

std::string RacingHUD::RankText(int rank) {
    switch (rank) {
        case 0: return "1st";
        case 1: return "2nd";
        case 2: return "3rd";
        default: return "";
    }
}

std::string RacingHUD::LapText(int lap, int laps) {
    // Lap 0 of 3 shows "1/3" and lap 4 of 3 shows "3/3". The inner max keeps the upper bound at 1
    // or more, since std::clamp is undefined when its upper bound is below the lower one.
    const int shown = std::clamp(lap, 1, std::max(1, laps));
    return std::to_string(shown) + "/" + std::to_string(laps);
}

void RacingHUD::OnUpdate() {
    // Outside a race the texts keep their last values.
    if (!GameManager::IsRacing()) return;
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    if (quill::Text* points = m_pointsText.Get()) {
        const std::string value = std::to_string(gm->Points);
        if (points->text != value) points->SetText(value);
    }
    SetAll(m_timerTexts, TimeFormat::GetTimeAsString(gm->PlayTimer, true, true, true));
    const PlayerCar* car = PlayerCar::Instance.Get();
    // Rank counts from 0, so without a player car the text reads "1st".
    SetAll(m_rankTexts, RankText(car ? car->Rank : 0));
    SetAll(m_lapTexts, LapText(gm->Lap, Laps()));
}

}  // namespace game
