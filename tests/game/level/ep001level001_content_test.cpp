// The first kitchen level's content, loaded from the shipped files: it loads cleanly, nothing of it outlives
// the scene, the character starts with both feet on the ground, one friend waits in the cage, and the
// introduction runs as a cutscene that ends at the start prompt.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraEventSequence.h"
#include "game/camera/CameraManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/core/GameManager.h"
#include "game/core/LevelGoal.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelData.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "game/services/ShareToServices.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// One simulated frame at 60 frames a second, so the frame counts below read as seconds: 60 * 15
// frames are 15 s.
constexpr double kDt = 1.0 / 60.0;

// Runs the shipped level through the same loader the scene source uses, with this fixture's own
// content library and input state installed as the current ones. Tests load the scene themselves,
// so the constructor only prepares what a load and the first frames look up.
class Ep001Level001ContentTest : public GameFixture {
protected:
    // The content library and the input state are handed out as plain pointers, so both have to
    // stay alive for as long as the runtime can reach them.
    Ep001Level001ContentTest() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(m_content.get());
        // A portrait screen; the touch at (540, 960) in the last test is its centre.
        quill::Screen::Set(1080, 1920, 96.0f);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
        GameManager::CurrentLevel = LevelDefinitions::LevelDefinitionsDict().Find("Ep001Level001");
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef("Character_Default"));
        // The introduction is the scene's "Intro" sequence.
        m_introSource = CameraManager::StartSequenceSource.Bind([this]() -> CameraEventSequence* {
            // Looked up when the camera manager asks, not when the source is bound: no scene is
            // loaded yet in the constructor. A scene without an "Intro" object yields null.
            quill::GameObject* intro = runtime->FindObject("Intro");
            return intro ? intro->GetComponent<CameraEventSequence>() : nullptr;
        });
    }
    ~Ep001Level001ContentTest() override {
        // The runtime goes first, while the library and the input state still exist. Members of
        // this class are destroyed before those of the base, so leaving the runtime to the base
        // would make it outlive the library it reads from.
        runtime.reset();
        // The bound callback captures this fixture, while the source it is bound to is static and
        // lives on into the next test.
        m_introSource.Disconnect();
        quill::Layers::Reset();
    }

    GameManager* Manager() { return GameManager::Instance.Get(); }

    std::unique_ptr<quill::ContentLibrary> m_content;
    quill::InputState m_input;
    quill::Connection m_introSource;
};

TEST_F(Ep001Level001ContentTest, LoadsCleanlyAndNothingOfItOutlivesTheScene) {
    ASSERT_TRUE(runtime->LoadSceneNow("Ep001Level001"));
    Step(1, kDt);
    // Checked after one frame, so errors from both the load and the components' first frame count.
    // Lower log levels don't fail the test.
    for (const auto& l : log) EXPECT_NE(l.level, quill::LogLevel::Error) << l.text;

    ASSERT_NE(Manager(), nullptr);
    // One flag for each manager and for the character. A set flag would carry that object over
    // into the next scene.
    const bool persist[] = {
        Manager()->m_dontDestroyOnLoad,
        UserInput::Instance.Get()->m_dontDestroyOnLoad,
        CameraManager::Instance.Get()->m_dontDestroyOnLoad,
        LevelData::Instance.Get()->m_dontDestroyOnLoad,
        MissionManager::Instance.Get()->m_dontDestroyOnLoad,
        ShareToServices::Instance.Get()->m_dontDestroyOnLoad,
        AudioManager::Instance.Get()->m_dontDestroyOnLoad,
        PlayerCharacter::Instance.Get()->m_dontDestroyOnLoad,
    };
    // The flags lose their names in the array, so a failure here doesn't tell which object it was;
    // the order above is the only key.
    for (bool p : persist) EXPECT_FALSE(p);
    // The bounds-checked at() turns an empty mission list into a test failure instead of an
    // invalid read.
    EXPECT_EQ(MissionManager::Instance.Get()->CurrentMissions().at(0).InitialMission.Type, MissionType::FinishLevel);
}

TEST_F(Ep001Level001ContentTest, TheCharacterStartsOnTheGroundAndOneFriendWaits) {
    ASSERT_TRUE(runtime->LoadSceneNow("Ep001Level001"));
    Step(1, kDt);
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    // Fatal checks, because the ground tests below go through both pointers.
    ASSERT_NE(player->LeftLeg(), nullptr);
    ASSERT_NE(player->RightLeg(), nullptr);
    EXPECT_EQ(player->LeftLeg()->IntersectsGroundType(), LegPivotPoint::GroundType::Normal);
    EXPECT_EQ(player->RightLeg()->IntersectsGroundType(), LegPivotPoint::GroundType::Normal);

    LevelGoal* goal = runtime->FindFirst<LevelGoal>();
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(goal->m_friends.size(), 3u);
    int visible = 0;
    // Counts each friend's own active flag: with three friends listed, one active and two inactive
    // give 0 + 1 + 0 in some order.
    for (const auto& f : goal->m_friends) visible += f.Get()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    // Without this check the loop below would pass on an empty list.
    EXPECT_FALSE(goal->m_physicObjects.empty());
    for (const auto& b : goal->m_physicObjects) EXPECT_TRUE(b.Get()->IsKinematic());
}

TEST_F(Ep001Level001ContentTest, TheIntroductionIsACutsceneThatEndsAtTheStartPrompt) {
    ASSERT_TRUE(runtime->LoadSceneNow("Ep001Level001"));
    Step(2, kDt);
    EXPECT_EQ(Manager()->GameState, GameState::InCutscene);
    int frames = 0;
    // The limit of 900 frames ends the wait if the cutscene never does; the state check after the
    // loop then fails instead of the test hanging.
    while (Manager()->GameState == GameState::InCutscene && frames < 60 * 15) {
        Step(1, kDt);
        ++frames;
    }
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
    // Together with the upper limit below this accepts 121 to 359 counted frames, a little over 2
    // s to just under 6 s.
    EXPECT_GT(frames, 60 * 2) << "the introduction shows the level for a while";
    // The replays touch at 7 s: the introduction must be over by then.
    EXPECT_LT(frames, 60 * 6);

    // Press and release are queued in different frames, so the game sees the finger down for one
    // frame before it lifts.
    m_input.Queue(quill::InputEvent::PointerDown(540, 960));
    Step(1, kDt);
    m_input.Queue(quill::InputEvent::PointerUp(540, 960));
    // The release is handled within these six frames, 0.1 s, which also leave time for the change
    // of state.
    Step(6, kDt);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
}

}  // namespace
}  // namespace game::test
