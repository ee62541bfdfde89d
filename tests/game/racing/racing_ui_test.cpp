// The race's displays: the result scoring and its count-up, the in-race rank and lap texts, the pre-race
// popup's best result and countdown, and the colour fades.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"
#include "game/racing/ColorFadeEffect.h"
#include "game/racing/GameOverRacingPage.h"
#include "game/racing/RacingHUD.h"
#include "game/racing/RacingPrewarm.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Checks the race displays in two ways: the scoring and text functions are called directly, while
// the components run in small scenes built by each test. Those scenes wire texts to a component,
// trigger it through RacingUIHooks or its own methods, and step frames of a sixtieth of a second
// to watch texts, colours and visibility change. Trace lines are collected as JSON, which lets the
// stored race result be compared with the traced one.
constexpr double kDt = 1.0 / 60.0;

TEST(RacingResultsTest, TimeRankAndPropsMakeTheScore) {
    struct Case {
        float time;
        int rank, props;
        int timePoints, rankPoints, total;
    };
    const GameOverRacingPage::Scoring defaults;
    // Whole seconds count, and those above 30 cost 100 points each: 45.7 s is 15 over, so 10000 -
    // 1500 = 8500, while 30.99 s still costs nothing. Ranks start at zero and earn 3000, 2000,
    // 1000, then nothing. Time points stop at zero: 130 s uses up all 10000 and 3725 s does not go
    // negative. An infinite time earns no time points, and a time that is not a number scores as
    // one without deductions.
    for (const Case& c : {Case{45.7f, 1, 350, 8500, 2000, 10850}, Case{10.0f, 0, 0, 10000, 3000, 13000},
                          Case{30.99f, 2, 0, 10000, 1000, 11000}, Case{31.0f, 0, 0, 9900, 3000, 12900},
                          Case{130.0f, 3, 40, 0, 0, 40}, Case{3725.0f, 5, 0, 0, 0, 0},
                          Case{std::numeric_limits<float>::infinity(), 0, 0, 0, 3000, 3000},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0, 0, 10000, 3000, 13000}}) {
        const GameOverRacingPage::Stats s = GameOverRacingPage::ComputeStats(c.time, c.rank, c.props, defaults);
        EXPECT_EQ(s.TimePoints, c.timePoints) << c.time;
        EXPECT_EQ(s.RankPoints, c.rankPoints) << c.rank;
        EXPECT_EQ(s.PhysicsPoints, c.props);
        EXPECT_EQ(s.Total(), c.total) << c.time;
    }
    // Deductions that do not land on a multiple of ten are cut down to one.
    const GameOverRacingPage::Stats odd = GameOverRacingPage::ComputeStats(35.0f, 0, 0, {1000, 30, 7});
    // 35 s is 5 over the 30 free seconds, so 5 * 7 = 35 comes off 1000; the 965 left is cut to
    // 960.
    EXPECT_EQ(odd.TimePoints, 960);
}

TEST(RacingHUDTest, RankAndLapTexts) {
    EXPECT_EQ(RacingHUD::RankText(0), "1st");
    EXPECT_EQ(RacingHUD::RankText(1), "2nd");
    EXPECT_EQ(RacingHUD::RankText(2), "3rd");
    // Only the first three places have a text; a fourth car gets an empty one.
    EXPECT_EQ(RacingHUD::RankText(3), "");
    // The lap shown is held between 1 and the lap count: lap 0, before the start line is crossed,
    // reads as the first, and lap 4, after the finish, as the last.
    for (auto [lap, text] : {std::pair{0, "1/3"}, {1, "1/3"}, {2, "2/3"}, {3, "3/3"}, {4, "3/3"}})
        EXPECT_EQ(RacingHUD::LapText(lap, 3), text) << lap;
}

class RacingUITest : public GameFixture {
protected:
    RacingUITest() {
        // The sink is shared by the whole program and captures this fixture, so the destructor
        // must clear it before the trace vector goes away.
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    }
    ~RacingUITest() override { quill::Trace::SetSink({}); }

    // The build function runs while the scene loads, so the pointers a test captures by reference
    // are set when this returns. The one step gives the new components their first frame.
    void Load(std::function<void()> build) {
        scenes.Add("UI", std::move(build));
        ASSERT_TRUE(runtime->LoadSceneNow("UI"));
        Step(1, kDt);
    }
    static quill::Text* AddText(const std::string& name, quill::GameObject* parent) {
        return quill::GameObject::Create(name, &parent->GetTransform())->AddComponent<quill::Text>();
    }
    static const LevelDefinition& Racing001() { return *LevelDefinitions::LevelDefinitionsDict().Find("Racing001"); }
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        // A line without an event name compares as empty and is skipped instead of throwing.
        for (const auto& e : trace)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }

    std::vector<nlohmann::json> trace;
};

TEST_F(RacingUITest, ResultsAreStoredTracedAndCountedUp) {
    GameOverRacingPage* page = nullptr;
    quill::Text* total = nullptr;
    quill::Text* highscore = nullptr;
    quill::GameObject* buttons = nullptr;
    Load([&] {
        quill::GameObject* root = quill::GameObject::Create("Results");
        page = root->AddComponent<GameOverRacingPage>();
        page->m_timePointsText = AddText("TimePoints", root);
        page->m_rankPointsText = AddText("RankPoints", root);
        page->m_physicsPointsText = AddText("PhysicsPoints", root);
        total = AddText("Total", root);
        highscore = AddText("Highscore", root);
        page->m_totalPointsText = total;
        page->m_highscoreText = highscore;
        buttons = quill::GameObject::Create("Buttons", &root->GetTransform());
        // The buttons start hidden, so finding them active at the end shows that the page turned
        // them on.
        buttons->SetActive(false);
        page->m_buttons = buttons;
    });
    // The level is set before the stats are handed over, as the best score and time are read back
    // under it below.
    GameManager::CurrentLevel = &Racing001();
    ASSERT_TRUE(RacingUIHooks::SetFinalStats.Call(45.7f, 1, 350));
    ASSERT_TRUE(RacingUIHooks::StartScoreSequence.Call());
    // No frame has passed since the hooks were called: the result is stored and traced at once,
    // not when the count-up ends.
    const std::vector<nlohmann::json> results = Events("race_result");
    ASSERT_EQ(results.size(), 1u);
    // The hook takes a rank counted from zero, the trace writes it counted from one.
    EXPECT_EQ(results[0]["rank"], 2);
    EXPECT_EQ(results[0]["timePoints"], 8500);
    EXPECT_EQ(results[0]["rankPoints"], 2000);
    EXPECT_EQ(results[0]["physicsPoints"], 350);
    EXPECT_EQ(results[0]["score"], 10850);
    EXPECT_EQ(results[0]["record"], true);
    EXPECT_EQ(SaveData::GetLevelSaveData(Racing001()).BestScore, 10850);
    EXPECT_FLOAT_EQ(SaveData::GetLevelSaveData(Racing001()).BestTime, 45.7f);
    EXPECT_EQ(highscore->text, "再创新高！");
    // The record text is already filled in but stays hidden until the count-up has finished.
    EXPECT_FALSE(highscore->GetGameObject().ActiveSelf());

    // Half-way through the first line the total counts up; after every line and pause it is exact.
    Step(static_cast<int>(1.5 / kDt), kDt);
    const int midway = std::stoi(total->text);
    EXPECT_GT(midway, 0);
    // The first line alone is worth 8500, so a total below it shows that the count is still
    // running there.
    EXPECT_LT(midway, 8500);
    Step(static_cast<int>(6.0 / kDt), kDt);
    EXPECT_EQ(total->text, "10850");
    EXPECT_TRUE(buttons->ActiveSelf());
    EXPECT_TRUE(highscore->GetGameObject().ActiveSelf());

    // A lower score later shows the best one and stores nothing new.
    ASSERT_TRUE(RacingUIHooks::SetFinalStats.Call(80.0f, 3, 0));
    // 80 s earns 10000 - 50 * 100 = 5000 and rank 3 adds nothing, which is well below 10850.
    EXPECT_EQ(highscore->text, "最高分 10850");
    EXPECT_EQ(Events("race_result").back()["record"], false);
    EXPECT_FLOAT_EQ(SaveData::GetLevelSaveData(Racing001()).BestTime, 45.7f);
}

TEST_F(RacingUITest, ACountUpSpeedOfZeroOrLessIsLoggedAndReplaced) {
    GameOverRacingPage* page = nullptr;
    Load([&] {
        page = quill::GameObject::Create("Results")->AddComponent<GameOverRacingPage>();
        // The bad value is set while the scene is being built; by the end of the first frame the
        // page has replaced it with 1.
        page->m_scoreScrollTime = 0.0f;
    });
    EXPECT_FLOAT_EQ(page->m_scoreScrollTime, 1.0f);
    EXPECT_TRUE(LoggedContaining("m_scoreScrollTime must be above 0"));
}

TEST_F(RacingUITest, ThePreRacePopupShowsTheBestResultAndCountsDown) {
    RacingPrewarm* prewarm = nullptr;
    quill::Text* bestTime = nullptr;
    quill::Text* bestScore = nullptr;
    quill::Text* number = nullptr;
    Load([&] {
        quill::GameObject* root = quill::GameObject::Create("Prewarm");
        prewarm = root->AddComponent<RacingPrewarm>();
        quill::GameObject* content = quill::GameObject::Create("Content", &root->GetTransform());
        prewarm->m_content = content;
        bestTime = AddText("BestTime", content);
        bestScore = AddText("BestScore", content);
        prewarm->m_bestTimeText = bestTime;
        prewarm->m_bestScoreText = bestScore;
        // The countdown sits beside the popup's content and not under it, so it can show while the
        // content is hidden.
        quill::GameObject* countdown = quill::GameObject::Create("Countdown", &root->GetTransform());
        number = AddText("Number", countdown);
        prewarm->m_countdownContent = countdown;
        prewarm->m_countdown = number;
    });
    GameManager::CurrentLevel = &Racing001();
    ASSERT_TRUE(RacingUIHooks::InitializePrewarm.Call());
    // With no result saved for the level yet, both texts show a dash.
    EXPECT_EQ(bestTime->text, "-");
    EXPECT_EQ(bestScore->text, "-");
    EXPECT_TRUE(prewarm->IsShown());

    SaveData::SaveLevelData(Racing001(), 12340, 83.456f);
    prewarm->Initialize();
    // 83.456 s is 1 minute and 23.456 s; the hundredths are cut off, as rounding would give 23.46.
    EXPECT_EQ(bestTime->text, "1:23.45");
    EXPECT_EQ(bestScore->text, "12340");

    ASSERT_TRUE(RacingUIHooks::StartPrewarm.Call());
    Step(1, kDt);
    EXPECT_FALSE(prewarm->IsShown());
    std::vector<std::string> shown;
    for (int i = 0; i < static_cast<int>(4.5 / kDt); ++i) {
        // Only a change of text is recorded, so a number that stays up for many frames appears
        // once, and texts under a hidden countdown are left out.
        if (number->GetGameObject().ActiveInHierarchy() && (shown.empty() || shown.back() != number->text))
            shown.push_back(number->text);
        Step(1, kDt);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "开始"}));
    // The 4.5 seconds sampled also cover the end of the countdown, when it hides itself again.
    EXPECT_FALSE(number->GetGameObject().ActiveInHierarchy());
}

TEST_F(RacingUITest, FadesRunOnceOrPingPongInOneRoutine) {
    ColorFadeEffect* once = nullptr;
    ColorFadeEffect* pingPong = nullptr;
    ColorFadeEffect* instant = nullptr;
    quill::Text* onceText = nullptr;
    quill::Text* pingText = nullptr;
    Load([&] {
        quill::GameObject* a = quill::GameObject::Create("Once");
        onceText = AddText("T", a);
        once = a->AddComponent<ColorFadeEffect>();
        once->m_texts.emplace_back(onceText);
        once->m_disableObjectsAfter = true;
        once->m_fadeTime = 0.5f;
        quill::GameObject* b = quill::GameObject::Create("PingPong");
        pingText = AddText("T", b);
        pingPong = b->AddComponent<ColorFadeEffect>();
        pingPong->m_texts.emplace_back(pingText);
        pingPong->m_pingPong = true;
        // This fade starts by itself, so the test never calls StartSequence on it.
        pingPong->m_startOnEnable = true;
        pingPong->m_fadeTime = 0.1f;
        quill::GameObject* c = quill::GameObject::Create("Instant");
        instant = c->AddComponent<ColorFadeEffect>();
        instant->m_fadeTime = 0.0f;
    });
    // The start colour is applied before any fade has been asked for.
    EXPECT_EQ(onceText->color, once->m_startColor);
    once->StartSequence();
    Step(static_cast<int>(0.25 / kDt), kDt);
    // The bounds are wide around the half-way colour, so a frame more or less does not matter.
    EXPECT_GT(onceText->color.g, 0.2f);
    EXPECT_LT(onceText->color.g, 0.8f);
    Step(static_cast<int>(0.5 / kDt), kDt);
    EXPECT_FALSE(once->IsFading());
    // The text is switched off at the end because m_disableObjectsAfter is set.
    EXPECT_FALSE(onceText->Enabled());

    // A zero fade time takes one frame per direction.
    instant->StartSequence();
    Step(2, kDt);
    EXPECT_FALSE(instant->IsFading());

    // Hundreds of back-and-forth cycles: still one running fade, the colour between the two ends.
    const size_t routinesBefore = runtime->Routines().RunningCount();
    // At 0.1 s per direction, 60 s make about 600 fades, or 300 round trips.
    Step(static_cast<int>(60.0 / kDt), kDt);
    EXPECT_TRUE(pingPong->IsFading());
    // The other two fades have ended before the first count, so a routine left behind by any turn
    // would show up here.
    EXPECT_EQ(runtime->Routines().RunningCount(), routinesBefore);
    EXPECT_GE(pingText->color.g, 0.0f);
    EXPECT_LE(pingText->color.g, pingPong->m_endColor.g);
    // Disabling the component is what ends a ping-pong fade, which has no end of its own.
    pingPong->SetEnabled(false);
    EXPECT_FALSE(pingPong->IsFading());
}

}  // namespace
}  // namespace game::test
