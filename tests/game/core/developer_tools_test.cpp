// The developer tools on the small walking level played as the first kitchen level: the letter keys on each
// platform kind, the fail key's states, the fast-forward key, the frame-rate text and the on-screen log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/character/WalkerFixture.h"
#include "game/core/CommonShortcutKeys.h"
#include "game/core/DebugLogVisual.h"
#include "game/core/FPSPrinter.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelData.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "game/progress/SaveData.h"

namespace game::test {
namespace {

// Sends keys through the input queue, or calls a handler directly, and reads the outcome from
// saved data, the game state, mission counts, the time scale or a text. The constructor picks the
// level and stores a scene builder, and Load then runs it, so the platform and m_withLevelData are
// set before Load. StartPlay follows where a test needs a level in play. The last tests build the
// frame-rate text and the log panel by hand on the same level.
class DeveloperToolsTest : public WalkerFixture {
protected:
    DeveloperToolsTest() {
        GameManager::CurrentLevel = LevelDefinitions::LevelDefinitionsDict().Find("Ep001Level001");
        m_extraScene = [this] {
            quill::GameObject* systems = quill::GameObject::Create("Tools");
            systems->AddComponent<MissionManager>();
            // The flag is read when Load runs this lambda, not when the fixture is constructed, so
            // a test can change it between two loads.
            if (m_withLevelData) systems->AddComponent<LevelData>()->TimeScale = 0.8f;
            m_keys = systems->AddComponent<CommonShortcutKeys>();
        };
    }
    // Platform, current level and time scale are static and outlive the fixture. Without this, a
    // test that ends on Android or with a fast time scale would change the next one.
    ~DeveloperToolsTest() override {
        quill::Application::SetPlatform(quill::PlatformKind::Editor);
        GameManager::CurrentLevel = nullptr;
        quill::Time::SetTimeScale(1.0);
    }

    // A press takes two frames: one that sees the key go down and one that sees it come up.
    void Press(const std::string& key) {
        Input().Queue(quill::InputEvent::KeyDown(key));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp(key));
        Step(1, kDt);
    }
    // The scene must be in the catalogue, since the result of Find is dereferenced without a
    // check.
    static bool Locked(const char* scene) {
        return SaveData::GetLevelSaveData(*LevelDefinitions::LevelDefinitionsDict().Find(scene)).Locked;
    }
    // The running count, not the target; the target is InitialMission.Count.
    int Progress(size_t mission) { return MissionManager::Get()->CurrentMissions().at(mission).CurrentMission.Count; }

    bool m_withLevelData = true;
    quill::Ref<CommonShortcutKeys> m_keys;
};

TEST_F(DeveloperToolsTest, LetterKeysActOnlyOnTheDevelopersPlatform) {
    struct Case {
        quill::PlatformKind kind;
        bool acts;
    } cases[] = {{quill::PlatformKind::Editor, true},
                 {quill::PlatformKind::Desktop, false},
                 {quill::PlatformKind::Android, false},
                 {quill::PlatformKind::IPhone, false}};
    for (const Case& c : cases) {
        quill::Application::SetPlatform(c.kind);
        Load();
        StartPlay();
        const std::string kind = quill::Application::PlatformName(c.kind);
        // An arbitrary entry whose survival tells whether K wiped the store. K is pressed first
        // because a later wipe would also take away what V and Q unlock.
        Prefs().SetInt("Marker", 1);
        Press("K");
        EXPECT_EQ(Prefs().HasKey("Marker"), !c.acts) << kind << ": K wipes the store";
        Press("V");
        EXPECT_EQ(Locked("Ep001Level005"), !c.acts) << kind << ": V unlocks the first five";
        // Expected on every platform: where V acts, it stops at the fifth level, and elsewhere
        // nothing is unlocked.
        EXPECT_TRUE(Locked("Ep002Level001")) << kind;
        Press("F");
        EXPECT_EQ(Manager()->GameState == GameState::WaitingForRevive, c.acts) << kind << ": F fails";
        Press("Q");
        EXPECT_EQ(Locked("Ep008Level005"), !c.acts) << kind << ": Q unlocks everything";
        Step(2, kDt);  // Q reloads the scene
        // Q has just unlocked everything on the Editor platform. Left in the store, that would
        // make the Desktop case find its levels open although no key acted there.
        Prefs().DeleteAll();
    }
}

TEST_F(DeveloperToolsTest, YCompletesTheLevelOnEveryPlatformWithoutTheFinishMission) {
    quill::Application::SetPlatform(quill::PlatformKind::Android);
    Load();
    StartPlay();
    // Shows first that letter keys are off on this platform, so the completion by Y below can't
    // come from a general permission.
    Press("C");
    EXPECT_EQ(Manager()->GameState, GameState::Ingame) << "C is a developer key";
    Press("Y");
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    // The same count is 1 after C in the next test; this is the difference between the two keys.
    EXPECT_EQ(Progress(0), 0) << "Y reports no FinishLevel progress";
}

TEST_F(DeveloperToolsTest, CReportsTheFinishMissionAndCompletes) {
    Load();
    StartPlay();
    Press("C");
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_EQ(Progress(0), 1);
    // Completing the level also opens the one after it.
    EXPECT_FALSE(Locked("Ep001Level002"));
}

TEST_F(DeveloperToolsTest, HoldingAReportsOneUnitPerFrameOnEveryMission) {
    Load();
    StartPlay();
    const size_t missions = MissionManager::Get()->CurrentMissions().size();
    // With a single mission the test couldn't tell "every mission" from "the first mission".
    ASSERT_GT(missions, 1u);
    std::vector<int> before;
    std::vector<bool> done;
    for (size_t i = 0; i < missions; ++i) {
        // A mission may already have progress or be complete once play has started, so the checks
        // compare with these values instead of zero.
        before.push_back(Progress(i));
        done.push_back(MissionManager::Get()->CurrentMissions()[i].Completed);
    }
    Input().Queue(quill::InputEvent::KeyDown("A"));
    // One key-down with no key-up keeps the key held, so each of the ten frames reports once. The
    // release frame below adds nothing.
    Step(10, kDt);
    Input().Queue(quill::InputEvent::KeyUp("A"));
    Step(1, kDt);
    for (size_t i = 0; i < missions; ++i) {
        // With a count of 0 before, a target of 3 gives min(10, 3) = 3 and a target of 50 gives
        // min(10, 50) = 10. The inner max covers an incomplete mission already at its target: it
        // takes one more unit, and that report completes it.
        const int target = MissionManager::Get()->CurrentMissions()[i].InitialMission.Count;
        // One unit a frame until the mission is complete (a complete mission takes no more).
        EXPECT_EQ(Progress(i), done[i] ? before[i] : std::min(before[i] + 10, std::max(target, before[i] + 1)))
            << "mission " << i;
    }
    EXPECT_EQ(Manager()->GameState, GameState::Ingame) << "A completes missions, not the level";
}

TEST_F(DeveloperToolsTest, FFailsOnlyALevelThatCanStillBeFailed) {
    Load();
    struct Case {
        GameState state;
        bool fails;
    } cases[] = {{GameState::WaitingForStart, true}, {GameState::InCutscene, true}, {GameState::Ingame, true},
                 {GameState::LevelEnd, false},       {GameState::WaitingForRevive, false}};
    for (const Case& c : cases) {
        // The state is written directly, so one loaded level serves all five cases without playing
        // up to each state.
        Manager()->GameState = c.state;
        const int tries = Manager()->TryCount;
        m_keys.Get()->FailLevel();
        // WaitingForRevive is both the result of failing and one of the starting states. The
        // second condition keeps that case from counting as a fresh failure.
        EXPECT_EQ(Manager()->GameState == GameState::WaitingForRevive && c.state != GameState::WaitingForRevive,
                  c.fails)
            << GameManager::StateName(c.state);
        // Failing by itself doesn't use up a try.
        EXPECT_EQ(Manager()->TryCount, tries);
    }
}

TEST_F(DeveloperToolsTest, ReleasingTRestoresTheLevelsOwnTimeScale) {
    for (bool withLevelData : {true, false}) {
        // Must come before Load, which decides then whether the scene gets a LevelData.
        m_withLevelData = withLevelData;
        Load();
        Input().Queue(quill::InputEvent::KeyDown("T"));
        Step(3, kDt);
        EXPECT_EQ(quill::Time::TimeScale(), CommonShortcutKeys::kFastTimeScale);
        Input().Queue(quill::InputEvent::KeyUp("T"));
        Step(1, kDt);
        // Compared as float because the level stores 0.8f, which isn't equal to the double 0.8.
        // Without level data the scale falls back to 1.
        EXPECT_FLOAT_EQ(static_cast<float>(quill::Time::TimeScale()), withLevelData ? 0.8f : 1.0f);
    }
    // Comes from the second pass, the one without LevelData.
    EXPECT_TRUE(Logged("Couldn't find Level Data!"));
}

TEST_F(DeveloperToolsTest, KeysWithoutTheLevelsManagersLogAndDoNothing) {
    Load();
    runtime->Destroy(*MissionManager::Get());
    // Gives the destruction a frame to take effect before the handler looks for the manager.
    Step(1, kDt);
    m_keys.Get()->FinishLevelWithThreeStars();
    EXPECT_TRUE(Logged("Couldn't find Mission Manager!"));
}

TEST(FPSPrinterFormatTest, RateOfTheFrameWithThousandsSeparators) {
    // The rate is rounded before the separators go in: 999.6 becomes 1000 and so gets a comma,
    // while 1234.4 drops to 1,234. A frame of 2 s is 0.5 frames a second and rounds up to 1. Zero
    // or negative times give an empty text instead of a division result.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{1.0 / 60.0, "FPS: 60"},   {1.0 / 999.6, "FPS: 1,000"},      {1.0 / 1234.4, "FPS: 1,234"},
                 {1e-7, "FPS: 10,000,000"}, {2.0, "FPS: 1"},                 {0.0, ""},
                 {-1.0, ""}};
    for (const Case& c : cases) EXPECT_EQ(FPSPrinter::Format(c.seconds), c.text) << c.seconds;
}

TEST_F(DeveloperToolsTest, TheFrameRateTextFollowsTheRealFrameTime) {
    Load();
    quill::GameObject* fps = quill::GameObject::Create("FPS");
    auto* text = fps->AddComponent<quill::Text>();
    fps->AddComponent<FPSPrinter>();
    Step(1, 1.0 / 50.0);
    EXPECT_EQ(text->text, "FPS: 50");
    quill::Time::SetTimeScale(0.5);  // a slowed game still shows the real rate
    // A rate taken from scaled time would read 80 here, since 1/40 s at half speed is 1/80 s.
    Step(10, 1.0 / 40.0);
    EXPECT_EQ(text->text, "FPS: 40");
}

TEST_F(DeveloperToolsTest, TheLogPanelCollectsMessagesWhileActiveAndKeepsTheLastLines) {
    Load();
    quill::GameObject* panel = quill::GameObject::Create("Panel");
    // Hidden from the start, yet "first" is still collected below: collecting depends on the
    // component being enabled, not on the panel being visible.
    panel->SetActive(false);
    auto* text = quill::GameObject::Create("LogText")->AddComponent<quill::Text>();
    auto* visual = quill::GameObject::Create("Log")->AddComponent<DebugLogVisual>();
    visual->m_content = panel;
    visual->m_text = text;
    quill::Log::Info("first");
    // Each message brings its own leading line break, so even the first one starts with it.
    EXPECT_EQ(text->text, "\nfirst");
    visual->Toggle();
    EXPECT_TRUE(panel->ActiveSelf());
    visual->Toggle();
    EXPECT_FALSE(panel->ActiveSelf());

    // Five more than fit, on top of "first", so the oldest lines have to go. The last index is
    // kMaxLines + 4.
    for (int i = 0; i < DebugLogVisual::kMaxLines + 5; ++i) quill::Log::Warning("line " + std::to_string(i));
    const std::string all = text->text;
    // One line break per message makes this count the number of lines kept.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), DebugLogVisual::kMaxLines);
    EXPECT_EQ(all.substr(all.rfind('\n') + 1), "line " + std::to_string(DebugLogVisual::kMaxLines + 4));
    EXPECT_EQ(all.find("first"), std::string::npos);

    // Disabling the component, unlike hiding the panel, stops the collecting.
    visual->SetEnabled(false);
    quill::Log::Info("unseen");
    EXPECT_EQ(text->text.find("unseen"), std::string::npos);
}

}  // namespace
}  // namespace game::test
