// The camera manager in a small walking level: the rig it builds, the introduction and its hand-over to the
// first touch, skipping, cutscenes later in the level, shake throttling and the follow setups.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/CameraSetup_LookAt.h"
#include "game/camera/CameraSetup_NewDefault.h"
#include "game/camera/CameraSetup_NewLocation.h"
#include "game/camera/CameraSetup_SmoothRotation.h"
#include "game/camera/CameraSetup_TargetRotate.h"
#include "game/camera/CameraSetup_ThirdPerson.h"
#include "game/camera/InterpolateRotations.h"
#include "game/camera/LookAtPlayer.h"
#include "game/camera/TargetRotator.h"
#include "CameraFixture.h"

namespace game::test {
namespace {

using quill::Vec3;

// Drives the camera manager through whole levels, stepping the runtime frame by frame and reading
// the rig between steps. The rig is an anchor that follows the character, with two children: a
// local target, which is the wanted view, and a move parent, which carries the game camera toward
// it. Tests fill in fixture members such as m_introEvents and m_more first, because loading the
// level uses them. They then either stay in the introduction or run past it, and apply a setup by
// handing it to EndCutscene. The outcome is read from the game state, TargetData and the
// transforms of the rig.
class CameraManagerTest : public CameraFixture {};

TEST_F(CameraManagerTest, BuildsTheRigAroundTheCameraAndReadsTheDesignersPlacement) {
    LoadLevel();
    CameraManager* m = Camera();
    EXPECT_EQ(Anchor().GetGameObject().Name(), "CameraFollower");
    EXPECT_EQ(LocalTarget().Parent(), &Anchor());
    EXPECT_EQ(MoveParent().Parent(), &Anchor());
    EXPECT_EQ(GameCamera().Parent(), &MoveParent());
    // The camera rests at zero under its move parent, which does the travelling. That leaves the
    // local position free for shakes, which return to this same zero.
    EXPECT_TRUE(Near(GameCamera().LocalPosition(), Vec3(0.0f), 1e-5f));
    EXPECT_TRUE(Near(Anchor().Position(), Position(), 1e-4f));
    EXPECT_FLOAT_EQ(m->DefaultPosY(), 4.0f);
    EXPECT_NEAR(m->DefaultRotX(), 25.0f, 1e-3f);
    // This distance is measured on the ground plane. The introduction test finds the same 6
    // between anchor and local target with both heights set to zero.
    EXPECT_NEAR(m->DefaultDistance(), 6.0f, 1e-4f);
    // Aiming at the character is off in the plain follow view. The LookAt setup test sees it
    // switched on.
    EXPECT_FALSE(m->LookAtPlayer->m_active);
    EXPECT_FLOAT_EQ(m->LookAtPlayer->m_speed, 0.2f);
    EXPECT_FLOAT_EQ(m->CameraFollower->m_speed, 3.25f);
    EXPECT_TRUE(m->CameraFollower->m_followOnYAxis);
    EXPECT_FALSE(m->CameraFollower->m_followAfterDeath);
    // The first event's pose is where the camera starts.
    EXPECT_TRUE(Near(MoveParent().Position(), Vec3(0, 12, -14), 1e-4f));
}

TEST_F(CameraManagerTest, IntroductionRunsAsACutsceneAndEndsWaitingForTheFirstTouch) {
    // Each event is a position, Euler angles in degrees and a duration in seconds.
    m_introEvents = {{{0, 12, -14}, {40, 0, 0}, 1.0f}, {{8, 6, 0}, {20, -90, 0}, 2.0f}, {{0, 3, 8}, {10, 180, 0}, 1.0f}};
    LoadLevel();
    EXPECT_EQ(Manager()->GameState, GameState::InCutscene);
    EXPECT_TRUE(Camera()->LevelIntroduction);
    EXPECT_FALSE(UserInput::Instance->InputEnabled());
    // The recorded value follows the sequence's letterbox flag: a later cutscene with m_letterbox
    // off records false.
    EXPECT_EQ(barsIn, std::vector<bool>{true});

    Seconds(3.9);  // three events of 1, 2 and 1 seconds
    EXPECT_EQ(Manager()->GameState, GameState::InCutscene);
    // TargetData already holds the last event's pose. It is where the camera is heading, while
    // MoveParent shows how far it has come.
    EXPECT_TRUE(Near(Camera()->TargetData().Position, Vec3(0, 3, 8), 1e-4f));
    // 3.9 s is just short of the 4 s total, and these 0.2 s carry the clock just past it. The
    // state change is thereby pinned to the end of the last event.
    Seconds(0.2);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
    EXPECT_TRUE(UserInput::Instance->InputEnabled());
    EXPECT_EQ(prewarms, 1);
    EXPECT_EQ(barsOut, std::vector<bool>{true});
    EXPECT_FALSE(Camera()->LevelIntroduction);
    EXPECT_TRUE(m_intro->HasCompleted);
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::Default);

    // The follow view: the designer's distance, height and pitch behind the anchor.
    const Vec3 target = LocalTarget().Position();
    // Heights are zeroed on both points, so the 6 is compared with the horizontal distance alone;
    // the height gets its own check.
    EXPECT_NEAR(glm::length(Vec3(target.x, 0, target.z) - Vec3(Anchor().Position().x, 0, Anchor().Position().z)), 6.0f,
                1e-3f);
    EXPECT_NEAR(target.y, 4.0f, 1e-4f);
    EXPECT_NEAR(LocalTarget().EulerAngles().x, 25.0f, 1e-2f);

    StartPlay();
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
}

// The speed is a rate per leg, not units per second: 1.0 gives a leg of 1 s and 0.5 one of 2 s,
// whatever the distance. The second event lasts 5 s, longer than either leg, so the camera arrives
// while that event is still running.
TEST_F(CameraManagerTest, EachIntroductionLegTakesOneOverTheStartCameraSpeed) {
    struct Case {
        float speed;
    };
    for (const Case c : {Case{1.0f}, Case{0.5f}}) {
        SCOPED_TRACE(c.speed);
        m_startCameraSpeed = c.speed;
        m_introEvents = {{{0, 10, -10}, {0, 0, 0}, 0.5f}, {{10, 10, -10}, {0, 0, 0}, 5.0f}};
        LoadLevel();
        while (Camera()->TargetData().Position.x < 5.0f) Step(1, kDt);  // the second leg begins
        const double leg = 1.0 / c.speed;
        Seconds(leg / 2);
        EXPECT_NEAR(MoveParent().Position().x, 5.0f, 0.35f);  // eased: halfway at half time
        // The two extra frames absorb the rounding to whole frames, both in the loop above and in
        // the first half of the leg.
        Seconds(leg / 2 + 2 * kDt);
        EXPECT_NEAR(MoveParent().Position().x, 10.0f, 1e-3f);
    }
}

// Without a skip, 1.7 real seconds at 0.8 cover 1.36 s of the 3 s introduction, so it is still
// running at the last check. With a tap at 1.0 s, about 0.8 s have been played and the other 2.2 s
// pass at scale 5 in roughly 0.44 s, so the end falls well before 1.7 s.
TEST_F(CameraManagerTest, ATapAfterHalfASecondFastForwardsTheRestAndTheEndRestoresTheLevelSpeed) {
    struct Case {
        double tapAt;  // real seconds after the level start
        bool skips;
    };
    m_levelTimeScale = 0.8f;
    m_introEvents = {{{0, 12, -14}, {40, 0, 0}, 1.0f}, {{8, 6, 0}, {20, -90, 0}, 2.0f}};  // 3.75 s at 0.8
    for (const Case c : {Case{0.3, false}, Case{1.0, true}}) {
        SCOPED_TRACE(c.tapAt);
        // Reloading for each case starts the introduction over, so a skip in one case cannot reach
        // the next.
        LoadLevel();
        EXPECT_NEAR(quill::Time::TimeScale(), 0.8, 1e-6);
        Seconds(c.tapAt);
        Tap();
        EXPECT_EQ(Camera()->CutsceneSkipped(), c.skips);
        EXPECT_NEAR(quill::Time::TimeScale(), c.skips ? 5.0 : 0.8, 1e-6);
        Seconds(1.7 - c.tapAt);
        EXPECT_EQ(Manager()->GameState, c.skips ? GameState::WaitingForStart : GameState::InCutscene);
        // 0.8 is the level's own scale. A skip that reset time to 1 at the end would pass at
        // normal speed levels but fail here.
        EXPECT_NEAR(quill::Time::TimeScale(), 0.8, 1e-6);
    }
}

TEST_F(CameraManagerTest, ACutsceneLaterInTheLevelEndsInPlayAndStoresTheRevivePointEvenOnMovingGround) {
    // The floor spans x from 0.05 to 2.05 and the platform from -2.05 to -0.05. They lie side by
    // side with a gap of 0.1, and the character can cross from one to the other.
    m_floorCentre = {1.05f, 0.0f, 0.0f};
    m_floorSize = {2.0f, 1.0f, 6.0f};
    quill::GameObject* platform = nullptr;
    quill::Ref<CameraEventSequence> later;
    // The callback runs while the level is being built, so platform and later may be used only
    // after the load below.
    m_more = [&] {
        platform = Ground("Platform", {-1.05f, 0.0f, 0.0f}, {2.0f, 1.0f, 6.0f}, "MovingGround");
        later = MakeSequence("Later", {{{3, 3, 3}, {0, 0, 0}, 0.5f}});
        // With the letterbox off, the last recorded flag can be told apart from the true left by
        // the introduction.
        later->m_letterbox = false;
    };
    LoadPastIntroduction();
    StartPlay();
    PlayerCharacter* p = Player();
    const Vec3 safe = p->RevivePoint();
    Tap();
    // Being a child of the platform shows that the character really stands on moving ground.
    // Otherwise the revive check that follows would prove nothing.
    ASSERT_EQ(p->GetGameObject().GetTransform().Parent(), &platform->GetTransform());
    ASSERT_TRUE(Near(p->RevivePoint(), safe, 1e-4f));  // moving ground is no revive point on its own

    later->Activate();
    EXPECT_EQ(Manager()->GameState, GameState::InCutscene);
    EXPECT_FALSE(UserInput::Instance->InputEnabled());
    // The limit of 100 steps turns a cutscene that does not end into a failed check below instead
    // of a hang.
    for (int i = 0; i < 100 && Manager()->GameState == GameState::InCutscene; ++i) Step(1, kDt);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    EXPECT_TRUE(Near(p->RevivePoint(), Position(), 1e-4f));
    // Guards the check above: had the character stayed at the old revive point, both positions
    // would agree without anything having been stored.
    EXPECT_FALSE(Near(p->RevivePoint(), safe, 1e-3f));
    EXPECT_EQ(barsIn.back(), false);
    EXPECT_EQ(prewarms, 1);  // only the introduction shows the start prompt
}

TEST_F(CameraManagerTest, ShakesAreThrottledToOneInTwoSecondsAndNoneAtTheStart) {
    LoadLevel();
    IngameCamera* cam = Camera()->IngameCamera.Get();
    struct Step_ {
        double waitBefore;
        bool accepted;
    };
    // 1 s into the level; 3.1 s; 1.6 s after the accepted one; 3.4 s after it.
    for (const Step_ s : {Step_{1.0, false}, Step_{1.5, true}, Step_{1.0, false}, Step_{1.2, true}}) {
        // The third shake is refused 1.6 s after the accepted one. The fourth comes only about 1.8
        // s after that refusal and is still accepted, so a refused shake does not restart the two
        // seconds.
        Seconds(s.waitBefore);
        ASSERT_FALSE(cam->IsShaking());
        Camera()->Shake(CameraShakeValues(0.5f, 0.5f));
        EXPECT_EQ(cam->IsShaking(), s.accepted);
        if (s.accepted) {
            // The offset shows only after a frame has run. Its x part stays within the shake's
            // power of 0.5.
            Step(1, kDt);
            EXPECT_GT(glm::length(GameCamera().LocalPosition()), 0.0f);
            EXPECT_LE(std::abs(GameCamera().LocalPosition().x), 0.5f);
        }
        // A shake lasts 0.5 s, so 0.6 s is enough for it to finish. The next round relies on this
        // when it asserts that nothing is shaking.
        Seconds(0.6);
        EXPECT_FALSE(cam->IsShaking());
        EXPECT_TRUE(Near(GameCamera().LocalPosition(), Vec3(0.0f), 1e-6f));  // back at rest
    }
    // A shake without power or time does nothing.
    cam->Shake(CameraShakeValues(0.0f, 1.0f));
    cam->Shake(CameraShakeValues(1.0f, 0.0f));
    EXPECT_FALSE(cam->IsShaking());
}

TEST_F(CameraManagerTest, TheCameraGlidesToTheFollowViewAndStopsFollowingTargetsAtTheLevelEnd) {
    LoadPastIntroduction();
    Seconds(6.0);
    EXPECT_TRUE(Near(GameCamera().Position(), LocalTarget().Position(), 0.05f));
    EXPECT_LT(quill::Angle(GameCamera().Rotation(), LocalTarget().Rotation()), 1.0f);

    Manager()->SetGameState(GameState::LevelEnd);
    const Vec3 target = Camera()->TargetData().Position;
    // The local target is a child of the anchor and moves 5 along x with it. If the camera still
    // followed its target, TargetData would shift by the same amount.
    Anchor().SetPosition(Anchor().Position() + Vec3(5, 0, 0));
    Seconds(0.5);
    EXPECT_TRUE(Near(Camera()->TargetData().Position, target, 1e-5f));
}

// --- setups ---------------------------------------------------------------------------------------------------

TEST_F(CameraManagerTest, TargetRotateTurnsTheAnchorTowardTheTargetButKeepsFollowing) {
    quill::Ref<CameraSetup_TargetRotate> setup;
    m_more = [&] {
        quill::GameObject* target = quill::GameObject::Create("Target");
        target->GetTransform().SetPosition({10, 0, 0});
        quill::GameObject* node = quill::GameObject::Create("Node");
        node->GetTransform().SetPosition({0, 5, 0});
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_TargetRotate>();
        // The target steers the turning, while the node supplies the height of the view. Distance
        // and pitch come from the setup's own fields.
        s->m_target = target;
        s->m_takeRotAndPosFrom = node;
        s->m_distance = 8.0f;
        s->m_xRotation = 30.0f;
        setup = s;
    };
    LoadPastIntroduction();
    // No cutscene is running at this point. Passing a setup to EndCutscene is enough to apply it.
    Camera()->EndCutscene(setup.Get());
    // The setup's own Type is TargetRotation, yet the manager reports Default. The view keeps
    // following as usual and only the anchor's turning is handed to the TargetRotator, with the
    // interpolator off.
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::Default);
    EXPECT_TRUE(Camera()->TargetRotator->m_active);
    EXPECT_FALSE(Camera()->RotationInterpolator->m_active);
    Seconds(4.0);
    EXPECT_NEAR(Anchor().EulerAngles().y, 90.0f, 1.0f);  // facing +x, from the character toward the target
    EXPECT_TRUE(Near(Camera()->TargetData().Position, LocalTarget().Position(), 0.05f));
    const Vec3 toTarget = LocalTarget().Position() - Anchor().Position();
    EXPECT_NEAR(glm::length(Vec3(toTarget.x, 0, toTarget.z)), 8.0f, 1e-3f);
    // The height of 5 is the node's y, not something added to the distance.
    EXPECT_NEAR(LocalTarget().Position().y, 5.0f, 1e-3f);
}

TEST_F(CameraManagerTest, LookAtHoldsAFixedSpotOutsideTheRig) {
    quill::Ref<CameraSetup_LookAt> setup;
    quill::Ref<quill::Camera> preview;
    m_more = [&] {
        quill::GameObject* spot = quill::GameObject::Create("Spot");
        spot->GetTransform().SetPosition({5, 6, 5});
        preview = spot->AddComponent<quill::Camera>();
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_LookAt>();
        s->m_camera = preview;
        setup = s;
    };
    LoadPastIntroduction();
    EXPECT_FALSE(preview->Enabled());  // the preview camera is off once the setup ran
    Camera()->EndCutscene(setup.Get());
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::LookAt);
    // Without a parent the camera no longer inherits the anchor's movement, which is what lets it
    // hold one spot in the world.
    EXPECT_EQ(MoveParent().Parent(), nullptr);
    EXPECT_TRUE(Camera()->LookAtPlayer->m_active);
    Seconds(5.0);
    EXPECT_TRUE(Near(Camera()->TargetData().Position, Vec3(5, 6, 5), 1e-5f));
    EXPECT_TRUE(Near(GameCamera().Position(), Vec3(5, 6, 5), 0.05f));
    // Looking at the character from there.
    // Turned toward the character (the preview's own rotation looks along +z, away from it).
    const Vec3 look = glm::normalize(Position() - GameCamera().Position());
    // A dot product above 0.8 means within about 37 degrees of the character, so the check asks
    // for the general direction, not a centred view.
    EXPECT_GT(glm::dot(GameCamera().Forward(), look), 0.8f);
}

TEST_F(CameraManagerTest, NewLocationReseatsTheAnchorAndTheCharacter) {
    quill::Ref<CameraSetup_NewLocation> setup;
    m_more = [&] {
        quill::GameObject* node = quill::GameObject::Create("PlayerSpot");
        node->GetTransform().SetPosition({2, 0, 3});
        node->GetTransform().SetEulerAngles({0, 90, 0});
        quill::GameObject* view = quill::GameObject::Create("View");
        // The spot at (2, 0, 3) turned by 90 degrees faces +x, so this view sits 5 behind it and 3
        // above.
        view->GetTransform().SetPosition({-3, 3, 3});
        view->GetTransform().SetEulerAngles({20, 90, 0});
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_NewLocation>();
        s->m_newPlayerPos = node;
        s->m_newCamera = view->AddComponent<quill::Camera>();
        setup = s;
    };
    LoadPastIntroduction();
    // Taken before the setup runs, because the anchor is about to jump with the move parent
    // beneath it. The world position has to survive that jump for the glide to start from the old
    // view.
    const Vec3 cameraBefore = GameCamera().Position();
    Camera()->EndCutscene(setup.Get());
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::Default);
    EXPECT_TRUE(Near(Anchor().Position(), Vec3(2, 0, 3), 1e-5f));
    EXPECT_NEAR(Anchor().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(Near(LocalTarget().Position(), Vec3(-3, 3, 3), 1e-4f));
    EXPECT_EQ(MoveParent().Parent(), &Anchor());
    EXPECT_TRUE(Near(GameCamera().Position(), cameraBefore, 1e-4f));  // the camera glides there, no jump
    EXPECT_NEAR(Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Position().z, 3.0f, 1e-4f);
}

TEST_F(CameraManagerTest, ThirdPersonTurnsWithTheFollowedNodesHeadingOnly) {
    quill::Ref<CameraSetup_ThirdPerson> setup;
    m_more = [&] {
        quill::GameObject* node = quill::GameObject::Create("Heading");
        // The pitch of 10 and roll of 5 are there to be ignored; of this rotation only the yaw of
        // 45 may reach the anchor.
        node->GetTransform().SetEulerAngles({10, 45, 5});
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_ThirdPerson>();
        s->m_followTarget = node;
        s->m_rotateSpeed = 4.0f;
        setup = s;
    };
    LoadPastIntroduction();
    Camera()->EndCutscene(setup.Get());
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::ThirdPerson);
    EXPECT_TRUE(setup->m_active);
    // The setup also slows the follower, from the 3.25 of the default rig to 2.6. The rotation
    // speed of 4 is the value set on the setup.
    EXPECT_FLOAT_EQ(Camera()->CameraFollower->m_speed, 2.6f);
    EXPECT_FLOAT_EQ(Camera()->RotationInterpolator->m_rotateSpeed, 4.0f);
    Seconds(3.0);
    const Vec3 e = Anchor().EulerAngles();
    EXPECT_NEAR(e.y, 45.0f, 0.5f);
    // Angles just under a full turn have to count as small negatives: 359.9995 + 180 wraps to
    // 179.9995, and minus 180 gives -0.0005.
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_TRUE(Near(Camera()->TargetData().Position, LocalTarget().Position(), 0.05f));
}

TEST_F(CameraManagerTest, SmoothRotationBlendsBetweenTwoNodesAndSurvivesCoincidingNodes) {
    struct Case {
        float d1, d2, d3, t;
    };
    for (const Case c : {Case{5, 1, 4, 1}, Case{1, 5, 4, 0}, Case{1, 3, 4, 0.25f}, Case{0, 0, 0, 0}}) {
        // The cases fit distances to two points that lie 4 apart. Past the second point (5, 1) the
        // factor stays at 1, before the first (1, 5) it stays at 0, and between them (1, 3) it is
        // 1 / 4 = 0.25. With all three at zero the result must be 0 instead of 0 / 0.
        EXPECT_FLOAT_EQ(InterpolateRotations::BlendFactor(c.d1, c.d2, c.d3), c.t) << c.d1 << " " << c.d2 << " " << c.d3;
    }

    quill::Ref<CameraSetup_SmoothRotation> setup;
    m_more = [&] {
        // Both nodes exactly where the anchor stands.
        quill::GameObject* a = quill::GameObject::Create("Start");
        a->GetTransform().SetEulerAngles({0, 30, 0});
        quill::GameObject* b = quill::GameObject::Create("End");
        b->GetTransform().SetEulerAngles({0, 60, 0});
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_SmoothRotation>();
        s->m_startNode = a;
        s->m_endNode = b;
        setup = s;
    };
    LoadPastIntroduction();
    Anchor().SetPosition(Vec3(0.0f));
    // The follower would otherwise pull the anchor back toward the character and away from the
    // nodes, and the zero distances would be lost.
    Camera()->CameraFollower->m_enabled = false;
    Camera()->EndCutscene(setup.Get());
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::SmoothRotation);
    Seconds(1.0);
    const quill::Quat q = Anchor().Rotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    // With a factor of 0 the target is the start node's yaw of 30, not the end node's 60 or a mix
    // of the two.
    EXPECT_NEAR(Camera()->RotationInterpolator->TargetRotation.w, quill::FromEuler({0, 30, 0}).w, 1e-5f);
    EXPECT_FALSE(std::isnan(GameCamera().Position().x));
}

TEST_F(CameraManagerTest, ANewDefaultSetupAppliesItselfWhenAskedWithoutACutscene) {
    quill::Ref<CameraSetup_NewDefault> setup;
    m_more = [&] {
        quill::GameObject* node = quill::GameObject::Create("Node");
        node->GetTransform().SetPosition({0, 7, 0});
        node->GetTransform().SetEulerAngles({0, 180, 0});
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_NewDefault>();
        s->m_takeRotAndPosFrom = node;
        s->m_distance = 3.0f;
        s->m_xRotation = 50.0f;
        setup = s;
    };
    LoadPastIntroduction();
    StartPlay();
    // The flag works as a request: the setup applies itself on the next step and clears it, so it
    // is not applied again every frame.
    setup->m_update = true;
    Step(1, kDt);
    EXPECT_FALSE(setup->m_update);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    EXPECT_EQ(Camera()->CurrentCameraType, CameraType::Default);
    // Here the interpolator turns the anchor to the node's yaw of 180, unlike the TargetRotate
    // setup, which leaves it off.
    EXPECT_TRUE(Camera()->RotationInterpolator->m_active);
    Seconds(8.0);
    EXPECT_NEAR(Anchor().EulerAngles().y, 180.0f, 1.0f);
    const Vec3 offset = LocalTarget().Position() - Anchor().Position();
    EXPECT_NEAR(glm::length(Vec3(offset.x, 0, offset.z)), 3.0f, 1e-3f);
    EXPECT_GT(offset.z, 2.9f);  // behind an anchor that faces -z
    EXPECT_NEAR(LocalTarget().Position().y, 7.0f, 0.05f);
    EXPECT_NEAR(LocalTarget().EulerAngles().x, 50.0f, 0.1f);
}

// --- bad content --------------------------------------------------------------------------------------------

TEST_F(CameraManagerTest, AnEventIndexPastTheEndLogsAndGivesTheCamerasPose) {
    LoadPastIntroduction();
    // A bad index is answered with the game camera's current pose, so a caller still gets a usable
    // view along with the log entry.
    const PositionRotationPair pose = m_intro->GetCameraWorldDataByIndex(3);
    EXPECT_TRUE(Logged("Trying to fetch non-existing camera data in Intro"));
    EXPECT_TRUE(Near(pose.Position, GameCamera().Position(), 1e-5f));
    EXPECT_LT(quill::Angle(pose.Rotation, GameCamera().Rotation()), 1e-3f);
}

TEST_F(CameraManagerTest, ALevelWithoutAnIntroductionStillReachesTheFirstTouch) {
    // Has to happen before the load, since the introduction is put in place while the level is
    // built.
    m_introSource.Disconnect();
    LoadLevel();
    Step(1, kDt);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
    EXPECT_TRUE(UserInput::Instance->InputEnabled());
    EXPECT_FALSE(Camera()->LevelIntroduction);
    StartPlay();
}

TEST_F(CameraManagerTest, TurningTowardATargetAtTheCharactersOwnSpotKeepsTheRotation) {
    quill::Ref<CameraSetup_TargetRotate> setup;
    m_more = [&] {
        // Distance 0 at the anchor's own height: the placement itself looks along nothing.
        quill::GameObject* node = quill::GameObject::Create("Node");
        auto* s = quill::GameObject::Create("Setup")->AddComponent<CameraSetup_TargetRotate>();
        s->m_takeRotAndPosFrom = node;
        setup = s;
    };
    LoadPastIntroduction();
    // Set only now because the character exists once the level has loaded. The other fields were
    // filled in while building.
    setup->m_target = &Player()->GetGameObject();  // zero look direction from the character
    const quill::Quat before = Anchor().Rotation();
    Camera()->EndCutscene(setup.Get());
    Seconds(1.0);
    const quill::Quat q = Anchor().Rotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.y));
    // A zero direction has no rotation of its own, so the anchor must keep the one it had.
    EXPECT_LT(quill::Angle(q, before), 1e-3f);
    // Confirms the premise of the test: with the anchor at height 0, the node's height of 0 and a
    // distance of 0 put the local target right on the anchor.
    ASSERT_NEAR(Anchor().Position().y, 0.0f, 1e-4f);
    const quill::Quat l = LocalTarget().Rotation();
    EXPECT_FALSE(std::isnan(l.w) || std::isnan(l.x));
    EXPECT_FALSE(std::isnan(GameCamera().Position().x));
}

}  // namespace
}  // namespace game::test
