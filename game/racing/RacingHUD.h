// The race display: points, race time, the player car's rank and the lap counter, shown from the start tap and
// reduced at the level end; it animates on points and laps and shows the final-lap banner. Expects its texts,
// groups and animations set (each optional), and the level's GameManager and RacingLevelData.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class RacingHUD : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::GameObject> m_contentRegular;
    quill::Ref<quill::GameObject> m_contentChallenge;
    quill::Ref<quill::Text> m_pointsText;
    // Every text of a list shows the same string (a face and its shadow).
    std::vector<quill::Ref<quill::Text>> m_rankTexts;
    std::vector<quill::Ref<quill::Text>> m_timerTexts;
    std::vector<quill::Ref<quill::Text>> m_lapTexts;
    quill::Ref<quill::GameObject> m_contentPoints;
    quill::Ref<quill::GameObject> m_contentTimer;
    quill::Ref<quill::GameObject> m_contentLaps;
    quill::Ref<quill::GameObject> m_contentRank;
    quill::Ref<quill::Animation> m_pointsAnimator;
    quill::Ref<quill::Animation> m_lapsAnimator;

    void SetActive(bool active);
    void OnGameOver();
    void AnimatePoints();
    void AnimateLaps();

    // "1st", "2nd", "3rd" for the places 0..2; empty below.
    static std::string RankText(int rank);
    // The lap counter clamped to 1..laps, then "/" and laps: "2/3".
    static std::string LapText(int lap, int laps);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    std::vector<quill::Connection> m_hooks;
    quill::Connection m_pointsAdded;
    quill::Connection m_lapAdded;
};

}  // namespace game
