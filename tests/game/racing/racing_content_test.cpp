// The three races as shipped (kitchen, yard, gym): each loads cleanly as a race of the player's car and two or
// three computer cars, nothing of it outlives the scene, the introduction ends at the start prompt, after the tap
// the computer cars drive their loop while the player's car passes the first checkpoint and crosses the start
// line into its first lap, the left pad turns it into the bend, and the race camera keeps it in view round the loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraEventSequence.h"
#include "game/camera/CameraManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/core/GameManager.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/LevelData.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/RacingLevelData.h"
#include "game/racing/AICar.h"
#include "game/racing/PlayerCar.h"
#include "game/racing/RacingPrewarm.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

class RacingContentTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    RacingContentTest() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        runtime->SetSceneSource(m_content.get());
        quill::Screen::Set(1080, 1920, 96.0f);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
        GameManager::CurrentLevel = LevelDefinitions::LevelDefinitionsDict().Find(GetParam());
        CharacterLibrary::SetCurrentCharacter(quill::TemplateRef("Character_Default"));
        m_introSource = CameraManager::StartSequenceSource.Bind([this]() -> CameraEventSequence* {
            quill::GameObject* intro = runtime->FindObject("Intro");
            return intro ? intro->GetComponent<CameraEventSequence>() : nullptr;
        });
    }
    ~RacingContentTest() override {
        runtime.reset();
        m_introSource.Disconnect();
        quill::Layers::Reset();
    }

    GameManager* Manager() { return GameManager::Instance.Get(); }
    void Seconds(double s) { Step(static_cast<int>(s / kDt + 0.5), kDt); }
    // Loads the race, plays its introduction to the start prompt, taps, and lets `seconds` pass after the tap.
    void StartRace(double seconds) {
        ASSERT_TRUE(runtime->LoadSceneNow(GetParam()));
        Step(2, kDt);
        int frames = 0;
        while (Manager()->GameState == GameState::InCutscene && frames++ < 60 * 15) Step(1, kDt);
        m_input.Queue(quill::InputEvent::PointerDown(540, 960, 1));
        Step(1, kDt);
        m_input.Queue(quill::InputEvent::PointerUp(540, 960, 1));
        Seconds(seconds);
    }

    std::unique_ptr<quill::ContentLibrary> m_content;
    quill::InputState m_input;
    quill::Connection m_introSource;
};

TEST_P(RacingContentTest, LoadsAsARaceOfThreeOrFourCarsAndNothingOfItOutlivesTheScene) {
    ASSERT_NE(GameManager::CurrentLevel, nullptr);
    ASSERT_TRUE(runtime->LoadSceneNow(GetParam()));
    Step(1, kDt);
    for (const auto& l : log) EXPECT_NE(l.level, quill::LogLevel::Error) << l.text;
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(GameManager::GameMode, GameMode::Racing);
    EXPECT_GE(Manager()->Cars.size(), 3u);
    EXPECT_LE(Manager()->Cars.size(), 4u);
    EXPECT_EQ(runtime->FindAll<AICar>().size() + 1, Manager()->Cars.size()) << "every car but the player's is a computer's";
    EXPECT_EQ(RacingLevelData::Instance.Get()->Laps, 3);
    const bool persist[] = {
        Manager()->m_dontDestroyOnLoad,
        UserInput::Instance.Get()->m_dontDestroyOnLoad,
        CameraManager::Instance.Get()->m_dontDestroyOnLoad,
        LevelData::Instance.Get()->m_dontDestroyOnLoad,
        RacingLevelData::Instance.Get()->m_dontDestroyOnLoad,
        AudioManager::Instance.Get()->m_dontDestroyOnLoad,
        PlayerCharacter::Instance.Get()->m_dontDestroyOnLoad,
        PlayerCar::Instance.Get()->m_dontDestroyOnLoad,
    };
    for (bool p : persist) EXPECT_FALSE(p);
    EXPECT_EQ(PlayerCharacter::Instance.Get()->GetTransform().Parent(), &PlayerCar::Instance.Get()->GetTransform());
}

TEST_P(RacingContentTest, AfterTheTapTheComputerCarsDriveAndThePlayerStartsItsFirstLap) {
    ASSERT_TRUE(runtime->LoadSceneNow(GetParam()));
    Step(2, kDt);
    ASSERT_EQ(Manager()->GameState, GameState::InCutscene);
    int frames = 0;
    while (Manager()->GameState == GameState::InCutscene && frames++ < 60 * 15) Step(1, kDt);
    ASSERT_EQ(Manager()->GameState, GameState::WaitingForStart);
    std::vector<quill::Vec3> starts;
    for (const AICar* ai : runtime->FindAll<AICar>()) starts.push_back(ai->GetTransform().Position());
    ASSERT_EQ(starts.size() + 1, Manager()->Cars.size());
    m_input.Queue(quill::InputEvent::PointerDown(540, 960, 1));
    Step(1, kDt);
    m_input.Queue(quill::InputEvent::PointerUp(540, 960, 1));
    Seconds(3.2);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    EXPECT_TRUE(PlayerCar::Instance.Get()->Driving);
    Seconds(1.5);
    EXPECT_EQ(Manager()->Lap, 1) << "the start line is just ahead of the car";
    const PlayerCar* player = PlayerCar::Instance.Get();
    EXPECT_TRUE(player->m_hasCheckpoint) << "the first checkpoint lies between the car and the start line";
    EXPECT_LT(player->m_checkpointPosition.x, 0.0f) << "before the start line, outside its volume";
    Seconds(2.0);
    const std::vector<AICar*> ais = runtime->FindAll<AICar>();
    for (size_t i = 0; i < ais.size(); ++i) {
        EXPECT_GT(glm::distance(ais[i]->GetTransform().Position(), starts[i]), 10.0f) << i;
        EXPECT_EQ(ais[i]->m_car.Get()->Lap, 0) << "over the start line once";
    }
}

TEST_P(RacingContentTest, TheLeftPadTurnsTheCarIntoTheTracksLeftBend) {
    StartRace(3.6);
    PlayerCar* car = PlayerCar::Instance.Get();
    ASSERT_TRUE(car->Driving);
    const float heading = car->GetTransform().EulerAngles().y;  // 90: along +x
    m_input.Queue(quill::InputEvent::PointerDown(240, 260, 2));  // the left pad, bottom left
    Seconds(0.5);
    EXPECT_TRUE(car->m_dirLeft);
    EXPECT_LT(car->GetTransform().EulerAngles().y, heading - 10.0f) << "anticlockwise, toward +z";
    m_input.Queue(quill::InputEvent::PointerUp(240, 260, 2));
    Step(1, kDt);
    EXPECT_FALSE(car->m_dirLeft);
}

// Steered along the track's circle by the pads (toward a point a little ahead on it), the car stays on screen for
// nearly a whole lap: ahead of the camera, between the pads and the middle of the screen, a few car lengths away, also on
// the far side of the loop where it drives back toward the start.
TEST_P(RacingContentTest, TheCameraKeepsTheCarInTheLowerMiddleOfTheScreenAllRoundTheLoop) {
    StartRace(3.2);
    PlayerCar* car = PlayerCar::Instance.Get();
    ASSERT_TRUE(car->Driving);
    const quill::Camera* camera = CameraManager::Instance.Get()->Camera.Get();
    ASSERT_NE(camera, nullptr);
    const quill::Transform& body = car->GetTransform();
    // A little inside the start line's circle, clear of the props on the racing line.
    const float radius = 0.94f * glm::length(glm::vec2(body.Position().x, body.Position().z));
    const quill::Vec2 pads[] = {{240, 260}, {840, 260}};  // left, right (bottom corners)
    int held = -1;
    float travelled = 0.0f;  // radians round the centre
    float lastAngle = std::atan2(body.Position().z, body.Position().x);
    for (int frame = 0; frame < 60 * 15 && travelled < 6.0f; ++frame) {
        const quill::Vec3 p = body.Position();
        const float angle = std::atan2(p.z, p.x);
        const quill::Vec3 ahead(radius * std::cos(angle + 0.35f), p.y, radius * std::sin(angle + 0.35f));
        const quill::Vec3 forward = body.Rotation() * quill::Vec3(0, 0, 1);
        const quill::Vec3 to = glm::normalize(ahead - p);
        const float side = forward.z * to.x - forward.x * to.z;  // below zero: the point is to the left
        const int want = side < -0.05f ? 0 : side > 0.05f ? 1 : -1;
        if (want != held) {
            if (held >= 0) m_input.Queue(quill::InputEvent::PointerUp(pads[held].x, pads[held].y, 2));
            if (want >= 0) m_input.Queue(quill::InputEvent::PointerDown(pads[want].x, pads[want].y, 2));
            held = want;
        }
        Step(1, kDt);
        const float now = std::atan2(body.Position().z, body.Position().x);
        travelled += std::remainder(now - lastAngle, 6.2831853f);
        lastAngle = now;
        if (frame < 60) continue;  // the camera settles in behind the car as it gets up to speed
        const quill::Vec3 seen = camera->WorldToViewportPoint(body.Position());
        const float distance = glm::distance(camera->GetTransform().Position(), body.Position());
        ASSERT_GT(seen.z, 0.0f) << "frame " << frame << ": the car is behind the camera";
        ASSERT_TRUE(seen.x > 0.05f && seen.x < 0.95f) << "frame " << frame << ": the car is off to the side, at " << seen.x;
        ASSERT_TRUE(seen.y > 0.2f && seen.y < 0.5f) << "frame " << frame << ": the car is not in the lower middle, at " << seen.y;
        ASSERT_LT(distance, 20.0f) << "frame " << frame;
    }
    EXPECT_GE(travelled, 6.0f) << "the drive goes nearly all the way round the loop";
}

INSTANTIATE_TEST_SUITE_P(Tracks, RacingContentTest, ::testing::Values("Racing001", "Racing002", "Racing003"));

// The level UI of every level holds the pre-race popup: its steering hint belongs to races only.
using PrewarmHintTest = RacingContentTest;

TEST_P(PrewarmHintTest, TheSteeringHintShowsAtARacesStartPromptOnlyAndFadesAtTheCountdown) {
    const bool race = std::string(GetParam()).rfind("Racing", 0) == 0;
    ASSERT_TRUE(runtime->LoadSceneNow(GetParam()));
    Step(2, kDt);
    int frames = 0;
    while (Manager()->GameState == GameState::InCutscene && frames++ < 60 * 15) Step(1, kDt);
    ASSERT_EQ(Manager()->GameState, GameState::WaitingForStart);
    std::vector<quill::GameObject*> hint;
    for (const char* path : {"Tutorial/Hint", "Arrows/Left", "Arrows/Right"}) {
        quill::GameObject* o = nullptr;
        for (RacingPrewarm* prewarm : runtime->FindAll<RacingPrewarm>())
            if (quill::Transform* found = prewarm->GetTransform().Find(path)) o = &found->GetGameObject();
        ASSERT_NE(o, nullptr) << path;
        EXPECT_EQ(o->ActiveInHierarchy(), race) << path;
        hint.push_back(o);
    }
    if (!race) return;
    m_input.Queue(quill::InputEvent::PointerDown(540, 960, 1));
    Step(1, kDt);
    m_input.Queue(quill::InputEvent::PointerUp(540, 960, 1));
    Seconds(2.0);
    for (quill::GameObject* o : hint) EXPECT_FALSE(o->GetComponent<quill::Text>()->Enabled()) << o->Path() << " faded out";
}

INSTANTIATE_TEST_SUITE_P(Levels, PrewarmHintTest, ::testing::Values("Racing001", "Ep001Level001"));

}  // namespace
}  // namespace game::test
