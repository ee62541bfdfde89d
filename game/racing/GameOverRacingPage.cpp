/*
 * Scores a finished race and plays the result back as a count-up. SetFinalStats computes the
 * points, saves and reports them and keeps them in m_finalStats and m_highscoreAchieved; Activate
 * then starts ScoreSequence, which reads both, so the stats have to be set first. The sequence
 * counts three lines in turn through CountLine, which also moves m_currentTotalScore, and OnUpdate
 * shows that running total. Both entry points are also bound to RacingUIHooks, through which other
 * code can reach the panel.
 */
#include "game/racing/GameOverRacingPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/RacingLevelData.h"
#include "game/progress/SaveData.h"
#include "game/racing/TimeFormat.h"
#include "game/services/LeaderboardID.h"
#include "game/services/SocialManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<GameOverRacingPage>("GameOverRacingPage", [](auto& t) {
    t.Field("m_buttons", &GameOverRacingPage::m_buttons);
    t.Field("m_timeText", &GameOverRacingPage::m_timeText);
    t.Field("m_rankText", &GameOverRacingPage::m_rankText);
    t.Field("m_timePointsText", &GameOverRacingPage::m_timePointsText);
    t.Field("m_rankPointsText", &GameOverRacingPage::m_rankPointsText);
    t.Field("m_physicsPointsText", &GameOverRacingPage::m_physicsPointsText);
    t.Field("m_totalPointsText", &GameOverRacingPage::m_totalPointsText);
    t.Field("m_highscoreText", &GameOverRacingPage::m_highscoreText);
    t.Field("m_finishAudio", &GameOverRacingPage::m_finishAudio);
    t.Field("m_countLoop", &GameOverRacingPage::m_countLoop);
    t.Field("m_newHighscore", &GameOverRacingPage::m_newHighscore);
    t.Field("m_scoreScrollTime", &GameOverRacingPage::m_scoreScrollTime);
    t.Field("m_delayBetweenScrolls", &GameOverRacingPage::m_delayBetweenScrolls);
    t.Operation("Activate", &GameOverRacingPage::Activate);
});

constexpr float kDefaultScrollTime = 1.0f;
constexpr double kFinishPause = 1.0;   // after the finish sound, before the first line
constexpr double kLastLinePause = 1.0;  // after the last line, before the buttons

void SetText(const quill::Ref<quill::Text>& text, const std::string& value) {
    if (quill::Text* t = text.Get()) t->SetText(value);
}

// The rank counts from 0, so the winner gets 3000; a fourth place or later, or a negative rank,
// earns nothing.
int RankPoints(int rank) {
    switch (rank) {
        case 0: return 3000;
        case 1: return 2000;
        case 2: return 1000;
        default: return 0;
    }
}

GameOverRacingPage::Scoring LevelScoring() {
    GameOverRacingPage::Scoring s;
    if (const RacingLevelData* data = RacingLevelData::Instance.Get()) {
        s.MaxPoints = data->MaxPoints;
        s.PointDeductionStartsAtSeconds = data->PointDeductionStartsAtSeconds;
        s.PointDeductionPerSecond = data->PointDeductionPerSecond;
    }
    return s;
}

void ShowObjectOf(const quill::Ref<quill::Text>& text, bool shown) {
    if (quill::Text* t = text.Get()) t->GetGameObject().SetActive(shown);
}

AudioManager* Audio() { return AudioManager::Instance.Get(); }
}  // namespace

int GameOverRacingPage::Whole(double value) {
    // The clamp below would let a NaN through, and converting that to int is undefined.
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. 12.7 gives 12 and -3.5 gives -3.
    return static_cast<int>(std::trunc(std::clamp(value, lo, hi)));
}

GameOverRacingPage::Stats GameOverRacingPage::ComputeStats(float time, int rank, int pScore, const Scoring& scoring) {
    Stats stats;
    // Only whole seconds past the start of the deduction count: with the default settings 42.7 s
    // is 12 seconds over. A faster race gives a negative number here.
    const int64_t over = Whole(static_cast<double>(time) - scoring.PointDeductionStartsAtSeconds);
    // The 64-bit product cannot overflow, even for an extreme time and deduction. With the
    // defaults, 12 seconds over leave 10000 - 1200 = 8800, while a 20 s race gives 11000 and is
    // cut back to 10000 by the clamp.
    const int64_t points = int64_t{scoring.MaxPoints} - over * scoring.PointDeductionPerSecond;
    // The upper bound is kept at 0 or more because std::clamp needs its bounds in order, which a
    // negative MaxPoints would break.
    const int64_t clamped = std::clamp<int64_t>(points, 0, std::max(0, scoring.MaxPoints));
    // Rounds down to a multiple of ten: 9916 becomes 9910.
    stats.TimePoints = static_cast<int>(clamped - clamped % 10);
    stats.RankPoints = RankPoints(rank);
    stats.PhysicsPoints = pScore;
    return stats;
}

void GameOverRacingPage::OnCreate() {
    // Written as a negation so that NaN is caught too. A speed of 0 would leave t in CountLine at
    // 0 and the count would never end.
    if (!(m_scoreScrollTime > 0.0f)) {
        quill::Log::Error("GameOverRacingPage on " + GetGameObject().Path() + ": m_scoreScrollTime must be above 0, using " +
                          std::to_string(kDefaultScrollTime));
        m_scoreScrollTime = kDefaultScrollTime;
    }
    // Bound for as long as the panel exists (its content is hidden most of the time).
    m_hooks.push_back(RacingUIHooks::SetFinalStats.Bind(this, &GameOverRacingPage::SetFinalStats));
    m_hooks.push_back(RacingUIHooks::StartScoreSequence.Bind(this, &GameOverRacingPage::Activate));
}

void GameOverRacingPage::SetFinalStats(float time, int rank, int pScore) {
    SetText(m_timeText, TimeFormat::GetTimeAsString(time, true, true, true));
    m_finalStats = ComputeStats(time, rank, pScore, LevelScoring());
    // Ranks run from 0 in the code and from 1 on screen and in the trace, while ComputeStats takes
    // the unshifted one.
    const int shownRank = rank + 1;
    SetText(m_rankText, std::to_string(shownRank));
    const int score = m_finalStats.Total();
    // Cleared first, so that a race without a current level, which saves nothing, cannot inherit
    // the record of an earlier one.
    m_highscoreAchieved = false;
    std::string highscore;
    if (const LevelDefinition* level = GameManager::CurrentLevel) {
        SaveData::SaveLevelData(*level, score, time);
        const int best = SaveData::GetLevelSaveData(*level).BestScore;
        // The best score is read after the save, so a new record meets itself here; that is why
        // equality counts, and a tie with an older best passes as well.
        m_highscoreAchieved = score >= best;
        highscore = m_highscoreAchieved ? "再创新高！" : "最高分 " + std::to_string(best);
        SetText(m_highscoreText, highscore);
        if (quill::Application::Platform() != quill::PlatformKind::Editor)
            if (SocialManager* social = SocialManager::Instance.Get())
                social->ReportHighscore(LeaderboardID::GetPlatformSpecificID(level->LeaderID), score);
    }
    quill::Trace::Emit("race_result", {{"time", time},
                                       {"rank", shownRank},
                                       {"timePoints", m_finalStats.TimePoints},
                                       {"rankPoints", m_finalStats.RankPoints},
                                       {"physicsPoints", m_finalStats.PhysicsPoints},
                                       {"score", score},
                                       {"record", m_highscoreAchieved},
                                       {"highscore", highscore}});
}

void GameOverRacingPage::Activate() {
    StopRoutine(m_sequence);
    // A sequence stopped in the middle of a line never reaches its own StopLoop, so the counting
    // sound is ended here. This comes before the active check, so a hidden panel is not left
    // sounding.
    StopLoop();
    if (!GetGameObject().ActiveInHierarchy()) return;
    m_sequence = StartRoutine(ScoreSequence());
}

void GameOverRacingPage::StartLoop() {
    // m_loop holds a single source; replacing it while it still plays would lose the only means
    // here to stop it.
    StopLoop();
    if (AudioManager* audio = Audio(); audio && m_countLoop.IsValid()) m_loop = audio->PlaySFX(m_countLoop, true);
}

void GameOverRacingPage::StopLoop() {
    if (quill::AudioSource* loop = m_loop.Get()) loop->Stop();
    m_loop = nullptr;
}

// Counts one line from 0 to `value` over 1 / speed seconds and adds it to `base`, the sum of the
// lines before. A value of 3000 at speed 1 with 0.25 s frames shows 0, 750, 1500, 2250 and 3000.
quill::Routine GameOverRacingPage::CountLine(const quill::Ref<quill::Text>& text, int value, int base, float speed) {
    float t = 0.0f;
    while (t <= 1.0f) {
        const int shown = Whole(quill::LerpUnclamped(0.0f, static_cast<float>(value), t));
        SetText(text, "+" + std::to_string(shown));
        m_currentTotalScore = base + shown;
        t += static_cast<float>(quill::Time::DeltaTime()) * speed;
        co_await quill::NextFrame{};
    }
    // The last frame may have stopped short, at t = 0.98 for example, so the exact value is
    // written once more; the next line's base relies on it.
    SetText(text, "+" + std::to_string(value));
    m_currentTotalScore = base + value;
}

quill::Routine GameOverRacingPage::ScoreSequence() {
    m_currentTotalScore = 0;
    if (AudioManager* audio = Audio(); audio && m_finishAudio.IsValid()) audio->PlaySFX(m_finishAudio);
    ShowObjectOf(m_highscoreText, false);
    co_await quill::Seconds{kFinishPause};
    // A copy, so new stats that arrive during the count cannot mix two races. It is taken after
    // the pause, so stats set up to that moment are still used.
    const Stats stats = m_finalStats;
    const std::pair<const quill::Ref<quill::Text>*, int> lines[] = {
        {&m_timePointsText, stats.TimePoints}, {&m_rankPointsText, stats.RankPoints},
        {&m_physicsPointsText, stats.PhysicsPoints}};
    int base = 0;
    for (size_t i = 0; i < std::size(lines); ++i) {
        StartLoop();
        co_await CountLine(*lines[i].first, lines[i].second, base, m_scoreScrollTime);
        // Carries the finished line into the next: 8800 time points make the rank line count the
        // total from 8800, up to 10800 for second place.
        base += lines[i].second;
        StopLoop();
        const bool last = i + 1 == std::size(lines);
        co_await quill::Seconds{last ? kLastLinePause : static_cast<double>(m_delayBetweenScrolls)};
    }
    // The record sound waits until the count is over, together with the highscore text that was
    // hidden at the start, so the result is not given away early.
    if (AudioManager* audio = Audio(); audio && m_highscoreAchieved && m_newHighscore.IsValid())
        audio->PlaySFX(m_newHighscore);
    ShowObjectOf(m_highscoreText, true);
    quill::SetActive(m_buttons, true);
}

void GameOverRacingPage::OnUpdate() {
    if (quill::Text* total = m_totalPointsText.Get()) {
        const std::string value = std::to_string(m_currentTotalScore);
        // The text is set only when the number has changed, not on every frame.
        if (total->text != value) total->SetText(value);
    }
}

}  // namespace game
