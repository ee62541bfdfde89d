// The small camera-side components designers place on their own: aiming, holding a world orientation, pinch and
// wheel zoom, fog switched off around one camera, the camera event that stands for the starting view, the
// follower and the character's trail.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/camera/CameraEventInitial.h"
#include "game/camera/FollowTarget.h"
#include "game/camera/IgnoreFog.h"
#include "game/camera/IngameCamera.h"
#include "game/camera/KeepRotation.h"
#include "game/camera/LookAt.h"
#include "game/camera/LookDirection.h"
#include "game/camera/PinchZoom.h"
#include "game/camera/RotateTowardsTarget.h"
#include "game/character/PlayerTrail.h"
#include "CameraFixture.h"

namespace game::test {
namespace {

using quill::Vec3;
// Tests small components in tiny scenes that are built in code, stepped at a fixed 60 frames per
// second and then measured. The first fixture loads a single scene from a callback and supplies
// its own input state, so pointer and wheel events can be queued by hand before a step. Followers
// need a character and a game state, so their tests run on the camera fixture's walking level
// instead. Several tests feed in a degenerate or out-of-range value and check that the component
// holds its rotation or clamps.
constexpr double kDt = 1.0 / 60.0;

// Maps an angle into -180 up to but not including 180, so that angles near a full turn compare as
// small ones. For example, 350 + 540 = 890 leaves 170, and minus 180 gives -10. Inputs below -540
// would leave that range, because fmod keeps the sign.
float Wrapped(float degrees) { return std::fmod(degrees + 540.0f, 360.0f) - 180.0f; }

class ViewComponentsTest : public GameFixture {
protected:
    ViewComponentsTest() {
        runtime->SetSceneSource(&scenes);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
    }
    ~ViewComponentsTest() override {
        // The runtime belongs to the base class and would outlive m_input, which is destroyed as
        // soon as this body ends. Resetting it here tears down the scene while the current input
        // state still exists.
        runtime.reset();
    }
    // The callback runs during the load. Pointers that a test captures by reference are therefore
    // set once this returns, but not earlier.
    void Load(std::function<void()> build) {
        scenes.Add("View", std::move(build));
        ASSERT_TRUE(runtime->LoadSceneNow("View"));
    }
    quill::InputState m_input;
};

TEST_F(ViewComponentsTest, LookAtTurningOnlyAboutYKeepsItsPitchAndRoll) {
    quill::GameObject* looker = nullptr;
    Load([&] {
        quill::GameObject* target = quill::GameObject::Create("Target");
        // Seen from the origin, (10, 5, 10) lies at a yaw of 45. Its height would also call for a
        // pitch, which the switched-off x axis must suppress.
        target->GetTransform().SetPosition({10, 5, 10});
        looker = quill::GameObject::Create("Looker");
        looker->GetTransform().SetEulerAngles({15, 0, 5});
        auto* look = looker->AddComponent<LookAt>();
        look->m_target = target;
        look->m_speed = 5.0f;
        look->m_rotateXAxis = false;
        look->m_rotateZAxis = false;
    });
    Step(180, kDt);
    const Vec3 e = looker->GetTransform().LocalEulerAngles();
    // The turn eases toward its goal, so after 3 seconds a remainder of up to 2 degrees is
    // accepted. The locked axes get a much tighter limit.
    EXPECT_NEAR(Wrapped(e.y), 45.0f, 2.0f);
    EXPECT_NEAR(Wrapped(e.x), 15.0f, 1e-2f);
    EXPECT_NEAR(Wrapped(e.z), 5.0f, 1e-2f);
}

TEST_F(ViewComponentsTest, LookAtATargetAtItsOwnPositionKeepsItsRotation) {
    quill::GameObject* looker = nullptr;
    Load([&] {
        looker = quill::GameObject::Create("Looker");
        looker->GetTransform().SetEulerAngles({0, 30, 0});
        auto* look = looker->AddComponent<LookAt>();
        // Targeting itself makes the look direction exactly zero.
        look->m_target = looker;
        look->m_speed = 5.0f;
    });
    Step(10, kDt);
    EXPECT_NEAR(Wrapped(looker->GetTransform().EulerAngles().y), 30.0f, 1e-3f);
    // Checks the helper directly: for a zero direction it gives back the rotation passed as second
    // argument.
    const quill::Quat q = LookAlong(Vec3(0.0f), quill::FromEuler({0, 30, 0}));
    EXPECT_LT(quill::Angle(q, quill::FromEuler({0, 30, 0})), 1e-4f);
}

TEST_F(ViewComponentsTest, KeepRotationHoldsTheWorldOrientationUnderATurningParent) {
    quill::GameObject *parent = nullptr, *child = nullptr;
    Load([&] {
        parent = quill::GameObject::Create("Turntable");
        child = quill::GameObject::Create("Sign", &parent->GetTransform());
        child->GetTransform().SetLocalEulerAngles({10, 20, 0});
        child->AddComponent<KeepRotation>();
    });
    // One frame runs before the reference is taken, so the comparison starts from a component that
    // is already at work.
    Step(1, kDt);
    const quill::Quat start = child->GetTransform().Rotation();
    for (int i = 0; i < 30; ++i) {
        // The parent's yaw climbs to 203 degrees with a roll of 3, and an ordinary child would
        // turn along with it. The limit of 0.05 degrees is checked on every frame, so a sign that
        // lags and catches up later fails too.
        parent->GetTransform().SetEulerAngles({0, 7.0f * static_cast<float>(i), 3.0f});
        Step(1, kDt);
        EXPECT_LT(quill::Angle(child->GetTransform().Rotation(), start), 0.05f);
    }
}

TEST_F(ViewComponentsTest, RotateTowardsTargetTakesOverTheTargetsOrientation) {
    quill::GameObject* turner = nullptr;
    Load([&] {
        quill::GameObject* target = quill::GameObject::Create("Target");
        target->GetTransform().SetEulerAngles({0, 120, 0});
        turner = quill::GameObject::Create("Turner");
        turner->AddComponent<RotateTowardsTarget>()->m_target = target;
    });
    Step(60, kDt);
    // What is copied is the target's orientation, not the direction toward it: both objects stand
    // at the same point, where a direction would not exist.
    EXPECT_LT(quill::Angle(turner->GetTransform().Rotation(), quill::FromEuler({0, 120, 0})), 0.01f);
}

TEST_F(ViewComponentsTest, PinchZoomUsesTheWheelUnlessTwoFingersPinch) {
    quill::Application::SetPlatform(quill::PlatformKind::Android);
    quill::Camera* camera = nullptr;
    Load([&] {
        quill::GameObject* o = quill::GameObject::Create("Cam");
        camera = o->AddComponent<quill::Camera>();
        camera->fieldOfView = 60.0f;
        auto* zoom = o->AddComponent<PinchZoom>();
        zoom->m_zoomSpeed = 0.1f;
        zoom->m_wheelSpeedMultiplier = 10.0f;
        zoom->m_perspectiveFOVMinMax = {30.0f, 70.0f};
    });
    // Starts above the upper bound, so a frame without any input already shows the clamping.
    quill::RenderSettings::Current().shadowDistance = 150.0f;
    Step(1, kDt);
    EXPECT_FLOAT_EQ(quill::RenderSettings::Current().shadowDistance, 135.0f);  // clamped into 80..135

    // One finger on the screen: only the wheel counts.
    m_input.Queue(quill::InputEvent::PointerDown(100, 100, 1));
    m_input.Queue(quill::InputEvent::Scroll(1.0f));
    Step(1, kDt);
    EXPECT_NEAR(camera->fieldOfView, 57.0f, 1e-4f);  // 60 - 10 * 3 * 0.1
    // The same notch takes the shadow distance from its maximum to its minimum: zooming in
    // shortens it and zooming out lengthens it, within the bounds.
    EXPECT_FLOAT_EQ(quill::RenderSettings::Current().shadowDistance, 80.0f);
    // Five notches back would add 15 to 57 and give 72, which is cut to the maximum of 70.
    m_input.Queue(quill::InputEvent::Scroll(-5.0f));
    Step(1, kDt);
    EXPECT_FLOAT_EQ(quill::RenderSettings::Current().shadowDistance, 135.0f);
    EXPECT_NEAR(camera->fieldOfView, 70.0f, 1e-4f);  // clamped
    // Lifting the finger keeps this touch from becoming part of the pinch that follows.
    m_input.Queue(quill::InputEvent::PointerUp(100, 100, 1));
    Step(1, kDt);

    // Two fingers spreading apart: zoom in by the change of their distance.
    quill::Input::SetMultiTouchEnabled(true);
    m_input.Queue(quill::InputEvent::PointerDown(400, 500, 1));
    m_input.Queue(quill::InputEvent::PointerDown(600, 500, 2));
    Step(1, kDt);
    // Read after the frame in which both fingers landed, so only the coming movement counts.
    const float fov = camera->fieldOfView;
    m_input.Queue(quill::InputEvent::PointerMove(350, 500, 1));
    m_input.Queue(quill::InputEvent::PointerMove(650, 500, 2));
    Step(1, kDt);
    // The fingers go from 200 to 300 apart. The change of 100 times the speed of 0.1 narrows the
    // view by 10 degrees, but not below the minimum of 30.
    EXPECT_NEAR(camera->fieldOfView, std::max(30.0f, fov - 100.0f * 0.1f), 1e-3f);
}

TEST_F(ViewComponentsTest, IgnoreFogSwitchesFogOffOnlyWhileItsCameraDraws) {
    quill::Camera* camera = nullptr;
    Load([&] {
        quill::GameObject* o = quill::GameObject::Create("SkyCam");
        camera = o->AddComponent<quill::Camera>();
        o->AddComponent<IgnoreFog>();
    });
    Step(1, kDt);
    quill::RenderSettings& settings = quill::RenderSettings::Current();
    // Both starting states matter: fog that was off has to stay off afterwards, which a component
    // that simply switched it on again would get wrong.
    for (const bool fog : {true, false}) {
        settings.fog = fog;
        // Starts as true so that a probe that is not called makes the check fail.
        bool seen = true;
        auto probe = camera->BeforeRender().Subscribe([&](quill::Camera&) { seen = settings.fog; });
        camera->BeforeRender().Raise(*camera);
        EXPECT_FALSE(seen);  // what this camera draws has no fog
        camera->AfterRender().Raise(*camera);
        EXPECT_EQ(settings.fog, fog);
    }
}

TEST_F(ViewComponentsTest, TheInitialEventStandsForTheGameCamerasStartingView) {
    CameraEventInitial* event = nullptr;
    Load([&] {
        quill::GameObject* cam = quill::GameObject::Create("GameCamera");
        cam->GetTransform().SetPosition({1, 2, 3});
        cam->GetTransform().SetEulerAngles({20, 40, 0});
        cam->AddComponent<quill::Camera>();
        cam->AddComponent<IngameCamera>();
        event = quill::GameObject::Create("Start")->AddComponent<CameraEventInitial>();
    });
    // The test creates no object of this name. The event makes it during the load to hold the
    // starting pose.
    quill::GameObject* node = runtime->FindObject("InitialCameraNode");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(event->m_camera.Get(), nullptr);
    EXPECT_EQ(&event->m_camera->GetGameObject(), node);
    // The node's camera only marks a pose, so it must be off and not draw beside the game camera.
    EXPECT_FALSE(event->m_camera->Enabled());
    const PositionRotationPair pose = event->GetCameraWorldData();
    EXPECT_TRUE(Near(pose.Position, Vec3(1, 2, 3), 1e-5f));
    EXPECT_LT(quill::Angle(pose.Rotation, quill::FromEuler({20, 40, 0})), 1e-3f);
}

// --- followers on a walking level -----------------------------------------------------------------------------

class FollowerTest : public CameraFixture {};

TEST_F(FollowerTest, AFollowerMovesOnlyWhileTheLevelIsPlayedUnlessItFollowsAfterDeath) {
    struct Case {
        GameState state;
        bool afterDeath;
        bool moves;
    };
    quill::GameObject* follower = nullptr;
    quill::GameObject* target = nullptr;
    m_more = [&] {
        target = quill::GameObject::Create("Target");
        follower = quill::GameObject::Create("Follower");
        auto* f = follower->AddComponent<FollowTarget>();
        f->m_target = target;
        // The step per frame is speed times frame time: 60 * 1/60 = 1, the full distance.
        f->m_speed = 60.0f;  // the whole way in one frame
    };
    LoadPastIntroduction();
    for (const Case c : {Case{GameState::Ingame, false, true}, Case{GameState::WaitingForStart, false, true},
                         Case{GameState::WaitingForRevive, false, false}, Case{GameState::InCutscene, false, false},
                         Case{GameState::LevelEnd, true, true}}) {
        SCOPED_TRACE(GameManager::StateName(c.state));
        Manager()->SetGameState(c.state);
        follower->GetComponent<FollowTarget>()->m_followAfterDeath = c.afterDeath;
        // Both objects are put back for each case, so a move made in an earlier state cannot pass
        // for one made in this state.
        follower->GetTransform().SetPosition(Vec3(0.0f));
        target->GetTransform().SetPosition({4, 2, -3});
        Step(1, kDt);
        // y stays unless asked for.
        EXPECT_TRUE(Near(follower->GetTransform().Position(), c.moves ? Vec3(4, 0, -3) : Vec3(0.0f), 1e-4f));
    }
    FollowTarget* f = follower->GetComponent<FollowTarget>();
    // The last case left the level at LevelEnd with following after death switched on, so the
    // follower still moves in the checks from here on.
    f->m_followOnYAxis = true;
    Step(1, kDt);
    EXPECT_NEAR(follower->GetTransform().Position().y, 2.0f, 1e-4f);
    // The forced height wins over the target's height of 2, even with following on the y axis
    // enabled.
    f->m_userForcedY = true;
    f->m_forceYTo = -1.0f;
    Step(1, kDt);
    EXPECT_NEAR(follower->GetTransform().Position().y, -1.0f, 1e-4f);

    runtime->Destroy(*target);
    Step(2, kDt);
    EXPECT_EQ(runtime->FindObject("Follower"), nullptr);  // nothing left to follow
}

TEST_F(FollowerTest, TheTrailFloatsAboveTheCharacterAlsoAfterDeath) {
    quill::GameObject* trail = nullptr;
    m_more = [&] {
        quill::GameObject* holder = quill::GameObject::Create("Holder");
        holder->GetTransform().SetPosition({5, 5, 5});
        // Given a parent on purpose: the trail has to detach itself, or the holder at (5, 5, 5)
        // would remain above it.
        trail = quill::GameObject::Create("Trail", &holder->GetTransform());
        trail->AddComponent<PlayerTrail>();
    };
    LoadPastIntroduction();
    EXPECT_EQ(trail->GetTransform().Parent(), nullptr);
    FollowTarget* f = trail->GetComponent<FollowTarget>();
    // Only a PlayerTrail was added, so the follower found here was put there by that component,
    // together with its speed and its offset of 1 upward.
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->m_speed, 15.0f);
    Seconds(2.0);
    EXPECT_TRUE(Near(trail->GetTransform().Position(), Position() + Vec3(0, 1, 0), 1e-3f));
    Manager()->SetGameState(GameState::WaitingForRevive);
    // The character is moved by hand in a state where a plain follower stands still. Arriving at
    // (2, 1, 2) shows that the trail follows after death.
    Player()->GetGameObject().GetTransform().SetPosition({2, 0, 2});
    Seconds(2.0);
    EXPECT_TRUE(Near(trail->GetTransform().Position(), Vec3(2, 1, 2), 1e-3f));
}

}  // namespace
}  // namespace game::test
