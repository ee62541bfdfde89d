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
#include "game/enemies/EnemySimpleAttack.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/ProjectileSpawner.h"
#include "game/level/GenericAnimationProxy.h"

namespace game::test {
namespace {

class AttackersTest : public WalkerFixture {
protected:
    static constexpr float kClipLength = 1.0f;
    static constexpr float kImpactAt = 0.5f;

    AttackersTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "death") deaths.push_back(j.value("t", 0.0));
        });
        m_extraScene = [this] { BuildAttacker(); };
    }
    ~AttackersTest() override { quill::Trace::SetSink({}); }

    void BuildAttacker() {
        quill::GameObject* saw = quill::GameObject::Create("Chainsaw");
        saw->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        quill::GameObject* model = quill::GameObject::Create("Model", &saw->GetTransform());
        auto* animation = model->AddComponent<quill::Animation>();
        animation->playAutomatically = false;
        auto attack = std::make_shared<quill::AnimationClip>("Attack", kClipLength);
        attack->AddEvent(kImpactAt, "OnAction001");
        animation->AddClip("Attack", attack);
        model->AddComponent<GenericAnimationProxy>();
        point = quill::GameObject::Create("DeathPoint", &saw->GetTransform());
        attacker = saw->AddComponent<EnemySimpleAttack>();
        EnemySimpleAttack& a = *attacker.Get();
        a.m_deathPoint = point;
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
        if (now && !was) attacks.push_back(quill::Time::SinceSceneLoad() - start);
        was = now;
    }
    ASSERT_EQ(attacks.size(), 3u);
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
        Load();
        StartPlay();
        point.Get()->GetTransform().SetPosition(Position() + quill::Vec3(c.distance, 0.0f, 0.0f));
        Attacker().GetGameObject().GetComponentInChildren<GenericAnimationProxy>()->OnAction001();
        Step(1, kDt);
        EXPECT_EQ(deaths.size(), c.dies ? 1u : 0u) << c.distance;
    }
}

TEST_F(AttackersTest, TheImpactKeyframeOfTheAttackClipKills) {
    Load();
    StartPlay();
    point.Get()->GetTransform().SetPosition(Position());
    auto until = [&](double t) {
        while (quill::Time::SinceSceneLoad() < t) Step(1, kDt);
    };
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
    auto balls = [&] { return runtime->FindAll<Projectile>().size(); };
    launcher->Initialize();
    EXPECT_EQ(balls(), 1u) << "the first shot at once";
    Seconds(2.05);
    EXPECT_EQ(balls(), 3u);
    launcher->Stop();
    Seconds(3.0);
    EXPECT_EQ(balls(), 3u);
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
    EXPECT_FALSE(p.m_disableDeathObjectOnCollision.Get()->m_active);
}

}  // namespace
}  // namespace game::test
