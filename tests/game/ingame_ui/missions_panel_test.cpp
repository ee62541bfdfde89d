// The missions panel and the currency display during play, with the content's level UI and the first level's
// missions: counting up a row, the star look, a newer report finishing the older one, the finish mission
// keeping the panel up, hidden counts, and how long the counter stays up for one or two cubes.
#include <gtest/gtest.h>

#include "engine/input/InputEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/ingame_ui/IngameCurrencyHUD.h"
#include "game/progress/LevelDefinitions.h"
#include "LevelPagesFixture.h"

namespace game::test {
namespace {

struct Kind {
    MissionType type;
    MissionSubType subType;
};
constexpr Kind kCube{MissionType::Collect, MissionSubType::Collectible_SugarCube};
constexpr Kind kCan{MissionType::Physics, MissionSubType::Physics_SodaCan};
constexpr Kind kFinish{MissionType::FinishLevel, MissionSubType::None};

class MissionsPanelTest : public LevelPagesFixture {
protected:
    MissionsPanelTest() { m_withMissions = true; }
    void LoadFirstLevel() {
        GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName("Ep001Level001");
        ASSERT_NE(GameManager::CurrentLevel, nullptr);
        Load();
        StartPlay();
    }
    void Report(Kind kind) { MissionManager::Instance->ReportProgress(MissionDefinition(kind.type, kind.subType, 1, 1.0f), 1); }
    // Rows in catalogue order: finish, three cubes, two cans.
    std::string Count(int row) const { return TextOf("MissionsPanel/Panel/Items/Row" + std::to_string(row) + "/Count"); }
    bool RowShown(int row) const { return Shown("MissionsPanel/Panel/Items/Row" + std::to_string(row)); }
    bool Star(int row) const { return Shown("MissionsPanel/Panel/Items/Row" + std::to_string(row) + "/Achieved"); }
    IngameCurrencyHUD* Hud() const { return Pages()->IngameCurrencyHUD.Get(); }
    quill::Rect RectOf(const std::string& path) const {
        const quill::GameObject* o = UI(path);
        const quill::RectTransform* rect = o ? o->GetComponent<quill::RectTransform>() : nullptr;
        return rect ? rect->WorldRect() : quill::Rect{};
    }
};

TEST_F(MissionsPanelTest, ACubeCountsUpItsRowAloneAndTheThirdTurnsIntoAStar) {
    LoadFirstLevel();
    EXPECT_EQ(TextOf("MissionsPanel/Panel/Items/Row1/Caption"), GameManager::CurrentLevel->Missions[0].Text);
    EXPECT_FALSE(Shown("MissionsPanel/Panel/Items/Row1/Count"));  // target 0: no count
    Report(kCube);
    Seconds(2.0);
    Report(kCube);
    EXPECT_TRUE(Missions()->IsOpen());
    EXPECT_TRUE(RowShown(2));
    EXPECT_FALSE(RowShown(1));
    EXPECT_FALSE(RowShown(3));
    EXPECT_EQ(Count(2), "1/3");
    Seconds(0.75);
    EXPECT_EQ(Count(2), "2/3");
    EXPECT_TRUE(Missions()->IsOpen());
    Seconds(0.7);
    EXPECT_FALSE(Missions()->IsOpen());

    Report(kCube);
    EXPECT_EQ(Count(2), "2/3");
    EXPECT_FALSE(Star(2));
    Seconds(0.75);
    EXPECT_EQ(Count(2), "3/3");
    EXPECT_TRUE(Star(2));
    Seconds(1.1);
    EXPECT_TRUE(Missions()->IsOpen());
    Seconds(0.2);
    EXPECT_FALSE(Missions()->IsOpen());
}

TEST_F(MissionsPanelTest, ANewerReportFinishesTheRunningOneAndTheFinishMissionKeepsThePanelUp) {
    LoadFirstLevel();
    Report(kCube);
    Step(5, kDt);
    EXPECT_EQ(Count(2), "0/3");
    Report(kCan);
    EXPECT_EQ(Count(2), "1/3");  // jumped to its final state
    EXPECT_FALSE(RowShown(2));
    EXPECT_TRUE(RowShown(3));
    EXPECT_EQ(Count(3), "0/2");
    Seconds(2.0);
    EXPECT_EQ(Count(3), "1/2");
    EXPECT_FALSE(Missions()->IsOpen());

    Report(kFinish);
    Seconds(3.0);
    EXPECT_TRUE(Missions()->IsOpen());
    EXPECT_TRUE(Star(1));
}

TEST_F(MissionsPanelTest, OneCubeShowsTheCounterForThreeSecondsAndEachFurtherCubeAddsOne) {
    struct Case {
        int cubes;          // collected one second apart
        double hiddenAfter; // seconds after the first cube
    };
    for (const Case& c : {Case{1, 3.0}, Case{2, 4.0}}) {
        SCOPED_TRACE(c.cubes);
        LoadFirstLevel();
        const int before = ResourceManager::CurrentSCAmount();
        for (int i = 0; i < c.cubes; ++i) {
            ResourceManager::AddSC(1);
            Pages()->CollectSC();
            EXPECT_TRUE(Hud()->m_visible);
            if (i + 1 < c.cubes) Seconds(1.0);
        }
        EXPECT_EQ(TextOf("CurrencyHUD/Counter/Amount"), std::to_string(before + c.cubes - 1));  // still flying
        Seconds(c.hiddenAfter - (c.cubes - 1) - 0.15);
        EXPECT_TRUE(Hud()->m_visible);
        EXPECT_EQ(TextOf("CurrencyHUD/Counter/Amount"), std::to_string(before + c.cubes));
        Seconds(0.3);
        EXPECT_FALSE(Hud()->m_visible);
    }
}

// The pause page showed the panel over its resume button, which then took no taps; in play the panel covered
// the middle of the screen for every pickup.
TEST_F(MissionsPanelTest, InPlayThePanelKeepsToTheTopBandAndOnThePausePageItLeavesTheButtonsFree) {
    LoadFirstLevel();
    const quill::Rect screen = RectOf("PausePage");  // it fills the screen
    Report(kCan);
    Step(1, kDt);
    ASSERT_TRUE(Missions()->IsOpen());
    EXPECT_TRUE(Missions()->IsCompact());
    const quill::Rect inPlay = RectOf("MissionsPanel/Panel");
    EXPECT_GE(inPlay.min.y, screen.min.y + 0.75f * screen.Height());
    EXPECT_LE(inPlay.max.y, screen.max.y);
    // The row that changed sits inside the shrunk panel.
    const quill::Rect row = RectOf("MissionsPanel/Panel/Items/Row3");
    EXPECT_GE(row.min.y, inPlay.min.y);
    EXPECT_LE(row.max.y, inPlay.max.y);
    Seconds(2.0);
    ASSERT_FALSE(Missions()->IsOpen());

    Pages()->ShowPause();
    Seconds(0.35);  // the page grows in, at real time
    EXPECT_FALSE(Missions()->IsCompact());
    const quill::Rect paused = RectOf("MissionsPanel/Panel");
    for (const char* b : {"Resume", "Restart", "Menu"})
        EXPECT_FALSE(paused.Overlaps(RectOf(std::string("PausePage/Content/Regular/") + b))) << b;
    EXPECT_FALSE(paused.Overlaps(RectOf("PausePage/Content/Title")));
    // A finger on the resume button reaches it.
    const quill::Vec2 resume = RectOf("PausePage/Content/Regular/Resume").Center();
    Input().Queue(quill::InputEvent::PointerDown(resume.x, resume.y));
    Step(1, kDt);
    Input().Queue(quill::InputEvent::PointerUp(resume.x, resume.y));
    Step(1, kDt);
    EXPECT_FALSE(GameManager::Paused);
    Seconds(0.3);  // the page's closing clip
    EXPECT_FALSE(Shown("PausePage/Content"));
}

TEST_F(MissionsPanelTest, AtTheLevelEndTheEarnedStarsFillInOneAfterTheOther) {
    LoadFirstLevel();
    for (int i = 0; i < 3; ++i) {
        Report(kCube);
        Seconds(2.0);
    }
    for (int i = 0; i < 2; ++i) {
        Report(kCan);
        Seconds(2.0);
    }
    for (int row : {2, 3}) ASSERT_TRUE(UI("MissionsPanel/Panel/Items/Row" + std::to_string(row) + "/Achieved")->ActiveSelf());
    Pages()->EndFailedLevel();
    Step(1, kDt);
    EXPECT_FALSE(Star(1));  // not earned
    EXPECT_FALSE(Star(2));
    EXPECT_FALSE(Star(3));
    Seconds(IngameMissionsPage::kStarInterval + 0.05);
    EXPECT_TRUE(Star(2));
    EXPECT_FALSE(Star(3));
    Seconds(IngameMissionsPage::kStarInterval);
    EXPECT_TRUE(Star(2));
    EXPECT_TRUE(Star(3));
    EXPECT_FALSE(Star(1));
}

}  // namespace
}  // namespace game::test
