// The race's result panel on the level-end page: turns the race time, the final place and the props' points
// into a score, stores the best result, and counts the score up line by line. Expects its texts, buttons and
// sounds set (each optional) and, for the settings, the level's RacingLevelData (defaults without one).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"

namespace game {

class GameOverRacingPage : public quill::Component {
public:
    struct Stats {
        int TimePoints = 0;
        int RankPoints = 0;
        int PhysicsPoints = 0;
        int Total() const { return TimePoints + RankPoints + PhysicsPoints; }
    };
    // The scoring settings of a track (RacingLevelData's values).
    struct Scoring {
        int MaxPoints = 10000;
        int PointDeductionStartsAtSeconds = 30;
        int PointDeductionPerSecond = 100;
    };

    quill::Ref<quill::GameObject> m_buttons;
    quill::Ref<quill::Text> m_timeText;
    quill::Ref<quill::Text> m_rankText;
    quill::Ref<quill::Text> m_timePointsText;
    quill::Ref<quill::Text> m_rankPointsText;
    quill::Ref<quill::Text> m_physicsPointsText;
    quill::Ref<quill::Text> m_totalPointsText;
    quill::Ref<quill::Text> m_highscoreText;
    AudioClipData m_finishAudio;
    AudioClipData m_countLoop;
    AudioClipData m_newHighscore;
    int m_currentTotalScore = 0;
    bool m_highscoreAchieved = false;
    Stats m_finalStats;
    float m_scoreScrollTime = 1.0f;     // count-up speed: 1 = one second per line; 0 or less: the default
    float m_delayBetweenScrolls = 0.5f;  // seconds

    // The results of a race of `time` seconds finished at `rank` (from 0) with `pScore` prop points.
    static Stats ComputeStats(float time, int rank, int pScore, const Scoring& scoring);
    // Drops the fraction toward zero, within the int range (not a number reads as 0).
    static int Whole(double value);

    // Shows time and place, scores the race, stores the best result and traces it.
    void SetFinalStats(float time, int rank, int pScore);
    // Runs the count-up (restarting one that runs).
    void Activate();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    quill::Routine ScoreSequence();
    quill::Routine CountLine(const quill::Ref<quill::Text>& text, int value, int base, float speed);
    void StartLoop();
    void StopLoop();

    std::vector<quill::Connection> m_hooks;
    quill::RoutineHandle m_sequence{};
    quill::Ref<quill::AudioSource> m_loop;
};

}  // namespace game
