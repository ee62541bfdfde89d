// Attackers and projectiles beside the small walking level: the attack rhythm and its kill radius, a launcher's
// rhythm and stop, and a ball that turns harmless at its first contact.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/content/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/WalkerFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/DeadlyObjectDrop.h"
#include "game/enemies/EnemyGenericRoller.h"
#include "game/enemies/EnemySimpleAttack.h"
#include "game/enemies/FireHydrantHenchman.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/ProjectileSpawner.h"
#include "game/level/GenericAnimationProxy.h"
#include "game/level/StaticObject.h"

namespace game::test {
namespace {

// Runs enemies in real stepped scenes and judges them by their effects: trace events for deaths,
// the number of live projectiles, and active or playing states. The constructor hooks the trace
// and hands BuildAttacker to the base fixture, so that Load also builds a stationary attacker with
// a one-second clip. Tests for the other enemies create their objects after Load and set the
// fields before stepping. Timings are checked shortly before and shortly after the expected
// moment, which leaves room for frame steps.
class AttackersTest : public WalkerFixture {
protected:
    static constexpr float kClipLength = 1.0f;
    static constexpr float kImpactAt = 0.5f;

    AttackersTest() {
        // Trace lines are JSON objects; those whose event is "death" add their time to deaths, so
        // the vector's size is the number of deaths so far.
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "death") deaths.push_back(j.value("t", 0.0));
        });
        m_extraScene = [this] { BuildAttacker(); };
    }
    // The sink is global and captures this fixture, so it has to be replaced before the fixture is
    // gone; otherwise a later trace line would call into a destroyed object.
    ~AttackersTest() override { quill::Trace::SetSink({}); }

    void BuildAttacker() {
        // The audio manager is made to end with its scene, because some tests call Load several
        // times and each load creates one again.
        quill::GameObject::Create("Audio")->AddComponent<AudioManager>()->m_dontDestroyOnLoad = false;
        quill::GameObject* saw = quill::GameObject::Create("Chainsaw");
        saw->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        quill::GameObject* model = quill::GameObject::Create("Model", &saw->GetTransform());
        auto* animation = model->AddComponent<quill::Animation>();
        animation->playAutomatically = false;
        auto attack = std::make_shared<quill::AnimationClip>("Attack", kClipLength);
        // Halfway through the clip the event calls OnAction001 on the proxy that sits on the same
        // object as the animation; the attack's kill check hangs on that call.
        attack->AddEvent(kImpactAt, "OnAction001");
        animation->AddClip("Attack", attack);
        model->AddComponent<GenericAnimationProxy>();
        point = quill::GameObject::Create("DeathPoint", &saw->GetTransform());
        attacker = saw->AddComponent<EnemySimpleAttack>();
        EnemySimpleAttack& a = *attacker.Get();
        a.m_deathPoint = point;
        // The first attack starts after the delay plus one interval, 3 + 2 = 5 s. The tests below
        // rely on that sum.
        a.m_attackInterval = 2.0f;
        a.m_delayBeforeFirstAttack = 3.0f;
        a.m_animator = animation;
        a.m_clipAttack = quill::ClipRef("Attack");
        a.m_deathCause = DeathCause::Cut;
    }
    EnemySimpleAttack& Attacker() { return *attacker.Get(); }

    quill::Ref<EnemySimpleAttack> attacker;
    quill::Ref<quill::GameObject> point;
    std::vector<double> deaths;
};

TEST_F(AttackersTest, TheFirstAttackComesAfterDelayAndIntervalThenEveryIntervalPlusTheClip) {
    Load();
    const double start = quill::Time::SinceSceneLoad();
    std::vector<double> attacks;
    bool was = false;
    for (int i = 0; i < static_cast<int>(12.0 / kDt); ++i) {
        Step(1, kDt);
        const bool now = Attacker().IsAttacking();
        // Only the change from idle to attacking is recorded, so an attack that lasts many frames
        // adds one start time.
        if (now && !was) attacks.push_back(quill::Time::SinceSceneLoad() - start);
        was = now;
    }
    // Starts at 5, 8 and 11 s fit into the 12 s run, and the next would come at 14 s. The check is
    // fatal because the loop below indexes three entries.
    ASSERT_EQ(attacks.size(), 3u);
    // The interval is counted from the end of the clip, so the period is 1 + 2 = 3 s rather than 2
    // s.
    const double expected[] = {5.0, 5.0 + kClipLength + 2.0, 5.0 + 2 * (kClipLength + 2.0)};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(attacks[i], expected[i], 0.1) << i;
}

TEST_F(AttackersTest, TheImpactKillsWithinTheRadiusInclusive) {
    struct Case {
        float distance;
        bool dies;
    } cases[] = {{0.0f, true}, {1.0f, true}, {1.02f, false}};
    for (const Case& c : cases) {
        deaths.clear();
        // Reloading gives every case a living character and a new attacker, so a death in one case
        // cannot affect the next.
        Load();
        StartPlay();
        // The kill point is placed relative to the character: exactly 1 unit away still kills,
        // 1.02 units away does not.
        point.Get()->GetTransform().SetPosition(Position() + quill::Vec3(c.distance, 0.0f, 0.0f));
        // Calling the keyframe's method directly tests the distance alone, without waiting 5 s for
        // an attack.
        Attacker().GetGameObject().GetComponentInChildren<GenericAnimationProxy>()->OnAction001();
        Step(1, kDt);
        EXPECT_EQ(deaths.size(), c.dies ? 1u : 0u) << c.distance;
    }
}

TEST_F(AttackersTest, TheImpactKeyframeOfTheAttackClipKills) {
    Load();
    StartPlay();
    point.Get()->GetTransform().SetPosition(Position());
    // Waits for an absolute time since the scene loaded, because StartPlay may already have used
    // some of it and the attack times count from the load.
    auto until = [&](double t) {
        while (quill::Time::SinceSceneLoad() < t) Step(1, kDt);
    };
    // The impact is due at 5.5 s. The checks at about 5.3 s and 5.7 s show that the keyframe
    // kills, not the start of the attack at 5 s.
    until(5.0 + kImpactAt - 0.2);  // the first attack starts at 5 s
    EXPECT_TRUE(deaths.empty());
    until(5.0 + kImpactAt + 0.2);
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(AttackersTest, ALauncherShootsOnItsRhythmUntilStopped) {
    Load();
    quill::GameObject* o = quill::GameObject::Create("Launcher");
    o->GetTransform().SetPosition({0.0f, 3.0f, 20.0f});
    auto* launcher = o->AddComponent<ProjectileSpawner>();
    launcher->m_projectilePrefab = quill::TemplateRef("Enemy_LauncherBall");
    launcher->m_shootInterval = 1.0f;
    // Counts the balls alive now, so the totals below also depend on earlier balls still existing.
    auto balls = [&] { return runtime->FindAll<Projectile>().size(); };
    launcher->Initialize();
    EXPECT_EQ(balls(), 1u) << "the first shot at once";
    // Shots fall at 0, 1 and 2 s, which makes three; the extra 0.05 s absorbs frame rounding.
    Seconds(2.05);
    EXPECT_EQ(balls(), 3u);
    launcher->Stop();
    // Three more intervals pass, so a launcher still running would have added about three balls.
    Seconds(3.0);
    EXPECT_EQ(balls(), 3u);
}

TEST_F(AttackersTest, ALauncherWhoseTemplateIsNoProjectileLogsOnceAndNeverShoots) {
    Load();
    // The count is taken after loading, so that errors from the level itself do not enter the
    // comparison.
    const int errorsBefore = ErrorCount();
    auto* launcher = quill::GameObject::Create("Launcher")->AddComponent<ProjectileSpawner>();
    launcher->m_projectilePrefab = quill::TemplateRef("Level_Wall");
    launcher->m_shootInterval = 1.0f;
    launcher->Initialize();
    Seconds(2.5);
    // Looks for StaticObject because a wall made by mistake has no Projectile and would escape a
    // search for projectiles.
    EXPECT_TRUE(runtime->FindAll<StaticObject>().empty()) << "nothing was made";
    EXPECT_TRUE(LoggedContaining("\"Level_Wall\" has no Projectile on its root"));
    // More than two intervals have passed, so an error repeated at each shot would show up as a
    // larger count.
    EXPECT_EQ(ErrorCount(), errorsBefore + 1);
}

TEST_F(AttackersTest, ABallIsHarmlessAfterItsFirstContactWithTheFloor) {
    Load();
    quill::GameObject* ball =
        quill::Resources::Instantiate("Enemy_LauncherBall", {2.0f, 1.0f, 2.0f}, quill::Quat(1, 0, 0, 0));
    ASSERT_NE(ball, nullptr);
    Projectile& p = *ball->GetComponent<Projectile>();
    p.m_shootOnStart = false;  // dropped onto the floor rather than thrown off it
    Seconds(1.0);
    EXPECT_TRUE(p.Collided());
    // The deadly part is a separate object that is switched off, while the ball itself stays in
    // the scene.
    EXPECT_FALSE(p.m_disableDeathObjectOnCollision.Get()->m_active);
}

TEST_F(AttackersTest, ADropperFollowsOnlyInsideItsAreaAndDropsFirstAfterFourSeconds) {
    struct Case {
        quill::Vec3 areaCentre;
        bool follows;
    } cases[] = {{quill::Vec3(0.0f), true}, {quill::Vec3(0.0f, 0.0f, 30.0f), false}};
    for (const Case& c : cases) {
        Load();
        quill::GameObject* area = quill::GameObject::Create("DropArea");
        area->GetTransform().SetPosition(c.areaCentre);
        auto* box = area->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = quill::Vec3(8.0f);
        quill::GameObject* o = quill::GameObject::Create("Dropper");
        o->GetTransform().SetPosition({5.0f, 6.0f, 5.0f});
        auto* dropper = o->AddComponent<DeadlyObjectDrop>();
        dropper->m_droppableObject = quill::TemplateRef("Enemy_LauncherBall");
        dropper->m_collider = box;
        Step(1, kDt);
        dropper->Activate();
        dropper->Activate();  // a second call keeps the rhythm
        // The first drop is due at 4 s: none at 3.9 s and exactly one at 4.1 s. A second rhythm
        // started by the repeated Activate would have produced two.
        Seconds(3.9);
        EXPECT_TRUE(runtime->FindAll<Projectile>().empty()) << c.follows;
        Seconds(0.2);
        EXPECT_EQ(runtime->FindAll<Projectile>().size(), 1u) << c.follows;
        const quill::Vec3 at = o->GetTransform().Position();
        // Following changes x and z only; the dropper keeps its height of 6.
        EXPECT_FLOAT_EQ(at.y, 6.0f);
        // Comparing with c.follows checks both directions: inside the area the dropper is right
        // above the character, outside it must not be.
        EXPECT_EQ(glm::distance(glm::vec2(at.x, at.z), glm::vec2(Position().x, Position().z)) < 1e-3f, c.follows);
    }
}

TEST_F(AttackersTest, AHydrantSpraysOnItsRhythmAndFiftyCyclesKeepTheSoundPoolFlat) {
    Load();
    quill::GameObject* o = quill::GameObject::Create("Hydrant");
    o->GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
    quill::GameObject* water = quill::GameObject::Create("Water", &o->GetTransform());
    water->SetActive(false);  // the deadly spray starts off
    auto* hydrant = o->AddComponent<FireHydrantHenchman>();
    hydrant->m_deathObject = water;
    hydrant->m_attackAudio.Clip = quill::SoundRef("Pop");
    hydrant->m_attackDuration = 1.0f;
    hydrant->m_attackInterval = 0.5f;
    hydrant->m_delayBeforeFirstAttack = 0.5f;
    // With a delay of 0.5 s and a spray of 1 s, the water is on from 0.5 to 1.5 s. The checks at
    // 0.4, 0.6 and 1.6 s fall on either side of those edges.
    Seconds(0.4);
    EXPECT_FALSE(water->ActiveSelf()) << "off before the first delay ends";
    Seconds(0.2);
    EXPECT_TRUE(water->ActiveSelf());
    Seconds(1.0);
    EXPECT_FALSE(water->ActiveSelf());
    // Measured after the first spray, so the sources needed for one sound are already in the pool.
    const size_t pool = AudioManager::Instance.Get()->Pool().size();
    // One cycle is 1 s of spray plus 0.5 s of pause. If each spray took a new source, the pool
    // would have grown by about 50.
    Seconds(50 * 1.5);
    EXPECT_EQ(AudioManager::Instance.Get()->Pool().size(), pool);
}

TEST_F(AttackersTest, TheHydrantTemplatesSprayKillsOnlyOnceItIsOn) {
    Load();
    StartPlay();
    // Subtracting the character's own height puts the hydrant at y = 0, and 1.5 units back along z
    // keeps the character within its spray.
    const quill::Vec3 at = Position() - quill::Vec3(0.0f, Position().y, 1.5f);
    ASSERT_NE(quill::Resources::Instantiate("Enemy_Hydrant", at, quill::Quat(1, 0, 0, 0)), nullptr);
    Seconds(0.8);
    EXPECT_TRUE(deaths.empty()) << "dry during its first delay";
    // The character has stood in the spray's path since the start, so the death between 0.8 and
    // 1.2 s comes from the water being switched on.
    Seconds(0.4);
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(AttackersTest, ARollerStartsRollingAfterItsDelay) {
    Load();
    quill::GameObject* o = quill::GameObject::Create("Roller");
    auto* animation = o->AddComponent<quill::Animation>();
    animation->playAutomatically = false;
    animation->AddClip("Roll", std::make_shared<quill::AnimationClip>("Roll", 5.0f));
    // The roller below receives an animation and a delay but no clip name, so the default clip has
    // to be set here.
    ASSERT_TRUE(animation->SetDefaultClip("Roll"));
    auto* roller = o->AddComponent<EnemyGenericRoller>();
    roller->rollerAnimation = animation;
    roller->attackDelay = 1.0f;
    Seconds(0.9);
    EXPECT_FALSE(animation->IsPlaying());
    Seconds(0.2);
    EXPECT_TRUE(animation->IsPlaying("Roll"));
}

}  // namespace
}  // namespace game::test
