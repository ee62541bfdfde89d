// Deadly volumes, hazard zones and static obstacles on the small walking level: who dies when, when revive
// points are saved again, and how an obstacle holds the character back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/WalkerFixture.h"
#include "game/level/DeathObject.h"
#include "game/level/HazardZone.h"
#include "game/level/StaticObject.h"

namespace game::test {
namespace {

// Runs a walking character against deadly volumes, a hazard zone and a wall, and judges the
// outcome from trace events, the game state, the log and the character's position. The constructor
// installs a hook that builds the scene's volumes. It reads their positions from members when it
// is called, so a test sets those before Load(), then starts play and steps the world. Trace lines
// collect in one list for the fixture's whole life. The wall tests install their own hook, which
// adds a body that pushes the character back.
class HazardsTest : public WalkerFixture {
protected:
    HazardsTest() {
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        m_extraScene = [this] { BuildHazards(); };
    }
    // The sink holds this fixture's pointer, so it is removed here, before the members go; a line
    // traced afterwards would be pushed into a destroyed vector.
    ~HazardsTest() override { quill::Trace::SetSink({}); }

    // A trigger box around `centre`, far from the start unless placed on it.
    quill::GameObject* Volume(const std::string& name, quill::Vec3 centre, quill::Vec3 size) {
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(centre);
        auto* box = o->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = size;
        return o;
    }
    void BuildHazards() {
        m_death = Volume("Flame", m_deathAt, quill::Vec3(1.0f))->AddComponent<DeathObject>();
        m_death.Get()->m_causeOfDeath = DeathCause::Burnt;
        m_zone = Volume("Hazard", m_zoneAt, quill::Vec3(2.0f))->AddComponent<HazardZone>();
    }
    // Events without an "event" key are passed over, and a death without a cause still counts, as
    // an empty string. The list covers everything since the trace was last cleared.
    std::vector<std::string> Deaths() const {
        std::vector<std::string> causes;
        for (const auto& j : trace)
            if (j.value("event", "") == "death") causes.push_back(j.value("cause", ""));
        return causes;
    }

    quill::Vec3 m_deathAt{20.0f, 0.0f, 0.0f};
    quill::Vec3 m_zoneAt{-20.0f, 0.0f, 0.0f};
    // Set anew each time BuildHazards() runs, so after a second Load() in one test they refer to
    // the new scene's objects.
    quill::Ref<DeathObject> m_death;
    quill::Ref<HazardZone> m_zone;
    std::vector<nlohmann::json> trace;
};

TEST_F(HazardsTest, TheCharacterWalkingIntoADeadlyVolumeDiesOfItsCause) {
    // With a size of 1 the box spans 0 to 1 in height and -0.5 to 0.5 sideways, right around the
    // start.
    m_deathAt = quill::Vec3(0.0f, 0.5f, 0.0f);
    Load();
    Seconds(0.5);
    EXPECT_TRUE(Deaths().empty()) << "the character's colliders are off before play";
    Tap();
    Seconds(0.2);
    EXPECT_EQ(Deaths(), std::vector<std::string>{"Burnt"});
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
}

TEST_F(HazardsTest, AVolumeAfterTheLevelEndOrAfterDisableKillsNobody) {
    struct Case {
        const char* name;
        GameState state;
        bool disabled;
        bool dies;
    } cases[] = {
        {"playing", GameState::Ingame, false, true},
        {"level ended", GameState::LevelEnd, false, false},
        {"disabled", GameState::Ingame, true, false},
    };
    for (const Case& c : cases) {
        Load();
        // The first case leaves a death in the trace, which would otherwise be counted against the
        // two cases that expect none.
        trace.clear();
        StartPlay();
        // Disabling and the state change both come before the move, because the entry is what
        // kills: by the time the volume meets the character, the condition under test must already
        // hold.
        if (c.disabled) m_death.Get()->Disable();
        Manager()->GameState = c.state;
        // The volume is moved onto the character: the pair starts on the next step.
        m_death.Get()->GetTransform().SetPosition(Position() + quill::Vec3(0.0f, 0.5f, 0.0f));
        Step(3, kDt);
        EXPECT_EQ(Deaths().size(), c.dies ? 1u : 0u) << c.name;
    }
}

TEST_F(HazardsTest, LeavingAHazardZoneSavesRevivePointsAgainAtOnce) {
    m_zoneAt = quill::Vec3(0.0f, 0.5f, 0.0f);
    Load();
    StartPlay();
    Step(2, kDt);
    PlayerCharacter& p = *Player();
    ASSERT_TRUE(p.IsInHazardZone);
    const quill::Vec3 before = p.RevivePoint();
    // The zone spans -1 to 1 in x, so half a unit keeps the character inside. Without this move a
    // save would store the same place again, and neither comparison with the earlier point would
    // show whether it happened.
    p.GetTransform().SetPosition(Position() + quill::Vec3(0.5f, 0.0f, 0.0f));
    p.SaveRevivePoint(false);
    EXPECT_EQ(p.RevivePoint(), before) << "no revive point inside the zone";

    m_zone.Get()->GetTransform().SetPosition(quill::Vec3(-20.0f, 0.0f, 0.0f));
    // Within one frame the zone's exit has cleared the mark; count only frames that ran a physics step.
    const uint64_t steps = quill::PhysicsWorld::Of(*runtime)->StepCount();
    while (quill::PhysicsWorld::Of(*runtime)->StepCount() == steps) Step(1, kDt);
    EXPECT_FALSE(p.IsInHazardZone);
    p.SaveRevivePoint(false);
    EXPECT_NE(p.RevivePoint(), before);
}

TEST_F(HazardsTest, AReviveClearsTheMarkAndTheNextStepTakesTheCharacterInAgain) {
    m_zoneAt = quill::Vec3(0.0f, 0.5f, 0.0f);
    Load();
    StartPlay();
    Step(2, kDt);
    ASSERT_TRUE(Player()->IsInHazardZone);
    // A revive turns the character's colliders off (their pairs end without an exit) and raises the event.
    Manager()->GameState = GameState::WaitingForStart;
    Step(1, kDt);
    GameManager::OnRevive.Raise();
    EXPECT_FALSE(Player()->IsInHazardZone);
    Manager()->GameState = GameState::Ingame;
    Step(3, kDt);
    EXPECT_TRUE(Player()->IsInHazardZone) << "revived inside, the zone takes the character in again";

    // A disabled zone doesn't listen.
    m_zone.Get()->SetEnabled(false);
    // Set by hand, so the check rests on the event alone and not on what disabling the zone did to
    // the mark.
    Player()->IsInHazardZone = true;
    GameManager::OnRevive.Raise();
    EXPECT_TRUE(Player()->IsInHazardZone);
}

TEST_F(HazardsTest, ABrokenSetupIsLoggedWhenItStartsAndHarmsNobody) {
    // Replaces the fixture's own hook, so m_death and m_zone stay unset in this test.
    m_extraScene = [this] {
        // A flame on a solid collider over the start: it never gets a trigger entry.
        quill::GameObject* flame = quill::GameObject::Create("SolidFlame");
        flame->GetTransform().SetPosition(quill::Vec3(0.0f, 0.5f, 0.0f));
        flame->AddComponent<quill::BoxCollider>();
        flame->AddComponent<DeathObject>();
        quill::GameObject::Create("BareZone")->AddComponent<HazardZone>();
    };
    Load();
    StartPlay();
    Seconds(0.5);
    EXPECT_TRUE(Logged("SolidFlame: BoxCollider.isTrigger: DeathObject needs a trigger collider on its object, and "
                       "its collider is solid"));
    EXPECT_TRUE(Logged("BareZone: components: HazardZone needs a trigger collider on its object, and it has no "
                       "collider"));
    EXPECT_TRUE(Deaths().empty());
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
}

class StaticObjectTest : public HazardsTest {
protected:
    StaticObjectTest() {
        // This assignment replaces the base fixture's hook, so BuildHazards() has to be called
        // here to keep the volumes in the scene.
        m_extraScene = [this] {
            BuildHazards();
            quill::GameObject* o = quill::GameObject::Create("Wall");
            // The character's capsule (radius 0.3 at the origin) sinks 0.35 into the wall's face at x = -0.05.
            o->GetTransform().SetPosition(quill::Vec3(0.45f, 0.7f, 0.0f));
            o->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(1.0f, 2.0f, 2.0f);
            auto* rb = o->AddComponent<quill::Rigidbody>();
            // Read while the scene is built, so a test changes the flag before Load().
            rb->m_isKinematic = m_kinematicWall;
            rb->m_useGravity = false;
            m_wall = o->AddComponent<StaticObject>();
        };
    }
    // The character stands still on its leg, so that only the wall moves it.
    void StandStill() {
        Player()->m_initialRotationSpeed = 0.0f;
        Player()->m_currentMaxRotationSpeed = 0.0f;
        Player()->m_rotationSpeedAddPerQuickTap = 0.0f;
    }
    StaticObject& Wall() { return *m_wall.Get(); }

    bool m_kinematicWall = false;
    quill::Ref<StaticObject> m_wall;
};

TEST_F(StaticObjectTest, ThePressingCharacterIsMovedBackATenthEachFrameAndItsDashStops) {
    Load();
    StandStill();
    StartPlay();
    // The hook sets neither the layer nor the constraints, so both must come from StaticObject
    // itself.
    EXPECT_EQ(Wall().GetGameObject().Layer(), quill::Layers::NameToLayer("StaticObject"));
    EXPECT_TRUE(Wall().GetGameObject().GetComponent<quill::Rigidbody>()->Constraints().Has(
        quill::RigidbodyConstraints::FreezeAll));

    Player()->InSpecial = true;  // dashing into it
    int pushedFrames = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const quill::Vec3 before = Position();
        Step(1, kDt);
        const float dx = Position().x - before.x;
        // Frames without a push leave x exactly as it was and are skipped, so the loop checks the
        // size of each push and not its timing. Any other movement along x would fail the check
        // below.
        if (dx != 0.0f) {
            ++pushedFrames;
            EXPECT_NEAR(dx, -0.1f, 1e-4f) << "frame " << frame;
            EXPECT_NEAR(Position().z - before.z, 0.0f, 1e-4f);
            EXPECT_FALSE(Player()->InSpecial) << "the dash ends";
        }
    }
    // Getting 0.35 out at 0.1 a push would take four pushes, to x = -0.4. The limits here are
    // looser and leave room for frames that push nothing.
    EXPECT_GE(pushedFrames, 2);
    EXPECT_LE(Position().x, -0.05f) << "pushed out of the wall";
    EXPECT_FALSE(Wall().m_touching) << "once clear, the push stops";
}

TEST_F(StaticObjectTest, AKinematicWallIsRefusedAndNeverPushes) {
    m_kinematicWall = true;
    Load();
    StandStill();
    StartPlay();
    Seconds(0.5);
    // The overlap is the same 0.35 as in the pushing test, so an x still at 0 shows that the wall
    // did nothing.
    EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(LoggedContaining("StaticObject needs a non-kinematic Rigidbody"));
}

TEST_F(StaticObjectTest, TheBumpSoundsAtMostOnceASecond) {
    Load();
    Seconds(1.1);
    struct Case {
        double after;  // seconds since the previous try
        // Time since the last sound runs 0.5, 0.9, then 1.1, so the fourth try plays although only
        // 0.2 s have passed since the third. A silent try must therefore leave the timer running.
        bool plays;
    } cases[] = {{0.0, true}, {0.5, false}, {0.4, false}, {0.2, true}, {1.1, true}};
    for (const Case& c : cases) {
        Seconds(c.after);
        // Taken before the call, since a bump that sounds sets the timer back to 0, which is also
        // how the test tells that it played.
        const float timer = Wall().m_audioTimer;
        Wall().PlayAudio();
        EXPECT_EQ(Wall().m_audioTimer == 0.0f, c.plays) << "after " << c.after << " s (timer " << timer << ")";
    }
}

TEST_F(StaticObjectTest, AZeroContactNormalKeepsTheLastDirection) {
    Load();
    StandStill();
    StartPlay();
    quill::GameObject& character = Player()->GetGameObject();
    quill::Collision touch;
    touch.gameObject = &character;
    touch.contacts.push_back({});
    // The direction is the contact normal reversed and brought to length 1: (2, 0, 0) gives (-1,
    // 0, 0). A zero normal has no direction, so the second case expects the first one's result,
    // and the order of the cases matters.
    for (auto [normal, expected] : {std::pair{quill::Vec3(2, 0, 0), quill::Vec3(-1, 0, 0)},
                                    std::pair{quill::Vec3(0), quill::Vec3(-1, 0, 0)},
                                    std::pair{quill::Vec3(0, 0, -3), quill::Vec3(0, 0, 1)}}) {
        touch.contacts[0].normal = normal;
        Wall().OnCollisionEnter(touch);
        EXPECT_EQ(Wall().m_direction, expected);
    }
}

}  // namespace
}  // namespace game::test
