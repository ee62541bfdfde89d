// The leg-pivot walker in a small level: turning about the planted leg, leg switches and quick taps, planting a
// foot on nothing, moving ground, the dash and its cooldown, death and revive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterAnimController.h"
#include "game/progress/SaveData.h"
#include "WalkerFixture.h"

namespace game::test {
namespace {

float Distance2D(quill::Vec3 a, quill::Vec3 b) { return glm::length(quill::Vec2(a.x - b.x, a.z - b.z)); }

class WalkerTest : public WalkerFixture {
protected:
    WalkerTest() {
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    }
    ~WalkerTest() override { quill::Trace::SetSink({}); }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& j : trace) n += j.value("event", "") == event;
        return n;
    }
    std::vector<nlohmann::json> trace;
};

TEST_F(WalkerTest, TurnsAboutThePlantedLegAndEachTouchSwapsIt) {
    Load();
    PlayerCharacter* p = Player();
    // The first touch only starts the level: no switch.
    StartPlay();
    EXPECT_EQ(p->CurrentLeg(), p->RightLeg());
    // The starting touch counts as a quick tap for the first half second; measure at the base speed.
    Seconds(0.6);

    const quill::Vec3 pivot = p->RightLeg()->GetPivotPoint();
    const quill::Vec3 before = Position();
    const float yawBefore = p->GetGameObject().GetTransform().EulerAngles().y;
    Seconds(0.25);
    EXPECT_LT(Distance2D(p->RightLeg()->GetPivotPoint(), pivot), 0.01f);  // the planted foot stays put
    EXPECT_GT(Distance2D(Position(), before), 0.05f);                    // the body swings around it
    const float turned = std::remainder(p->GetGameObject().GetTransform().EulerAngles().y - yawBefore, 360.0f);
    EXPECT_NEAR(std::abs(turned), 230.0f * 0.25f, 3.0f);

    Tap();
    EXPECT_EQ(p->CurrentLeg(), p->LeftLeg());
    const quill::Vec3 leftPivot = p->LeftLeg()->GetPivotPoint();
    Seconds(0.2);
    EXPECT_LT(Distance2D(p->LeftLeg()->GetPivotPoint(), leftPivot), 0.01f);
    const float turnedBack = std::remainder(p->GetGameObject().GetTransform().EulerAngles().y - yawBefore, 360.0f);
    EXPECT_LT(std::abs(turnedBack), std::abs(turned));  // the other leg turns the other way
    EXPECT_EQ(Count("step"), 1);
}

TEST_F(WalkerTest, QuickTapsSpeedUpWithinTheCapAndTheSpeedFallsBack) {
    Load();
    StartPlay();
    PlayerCharacter* p = Player();
    // Even the starting touch counts as a tap; half a second later the speed is back at the base.
    EXPECT_FLOAT_EQ(p->m_currentMaxRotationSpeed, 230.0f + m_addPerQuickTap);
    Seconds(0.6);
    Tap();
    EXPECT_FLOAT_EQ(p->m_currentMaxRotationSpeed, 230.0f);
    Seconds(0.4);
    Tap();
    EXPECT_FLOAT_EQ(p->m_currentMaxRotationSpeed, 230.0f + m_addPerQuickTap);
    for (int i = 0; i < 6; ++i) Tap();
    EXPECT_FLOAT_EQ(p->m_currentMaxRotationSpeed, m_maxSpeed);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(p->m_currentMaxRotationSpeed, 230.0f);
    Tap();
    EXPECT_FLOAT_EQ(p->m_currentMaxRotationSpeed, 230.0f);  // 0.6 s after the last switch: no raise
}

TEST_F(WalkerTest, TheStoredBaseSpeedOnlyGrows) {
    SaveData::SaveLastSavedRotationValue(300.0f);
    Load();
    EXPECT_FLOAT_EQ(Player()->m_initialRotationSpeed, 300.0f);  // no level data: the minimum is 230
}

TEST_F(WalkerTest, PlantingAFootOnNothingKillsAndReviveRestoresTheLastSafePose) {
    // Ground only under the right foot: the first switch plants the left foot on nothing.
    m_floorCentre = {0.3f, 0.0f, 0.0f};
    m_floorSize = {0.4f, 1.0f, 6.0f};
    Load();
    StartPlay();
    PlayerCharacter* p = Player();
    const quill::Vec3 safe = p->RevivePoint();
    Tap();
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
    ASSERT_EQ(Count("death"), 1);
    auto* rb = p->GetGameObject().GetComponent<quill::Rigidbody>();
    EXPECT_FALSE(rb->IsKinematic());
    Seconds(0.5);
    EXPECT_LT(Position().y, -0.2f);  // falling

    // A second death changes nothing.
    p->Die(DeathCause::Burnt);
    EXPECT_EQ(Count("death"), 1);

    CharacterAnimController* anim = p->AnimController();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasExploded());

    Manager()->Revive();
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
    EXPECT_EQ(Manager()->TryCount, 2);
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_LT(glm::length(Position() - safe), 1e-4f);
    EXPECT_EQ(p->CurrentLeg(), p->RightLeg());
    const quill::Vec3 e = p->GetGameObject().GetTransform().EulerAngles();
    EXPECT_NEAR(std::remainder(e.x, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(std::remainder(e.z, 360.0f), 0.0f, 1e-3f);
    EXPECT_GE(p->SpecialCooldownTimer, 100.0f);
    EXPECT_EQ(Count("revive"), 1);

    // Nothing moves until the next touch, which restarts play after the short wait.
    Seconds(0.3);
    EXPECT_LT(glm::length(Position() - safe), 1e-4f);
    Tap();
    Step(6, kDt);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
}

TEST_F(WalkerTest, MovingGroundCarriesTheWalkerUntilTheNextSwitchOntoGround) {
    // Normal ground on the right, a moving platform on the left, a strip of nothing between.
    m_floorCentre = {1.05f, 0.0f, 0.0f};
    m_floorSize = {2.0f, 1.0f, 6.0f};
    quill::GameObject* platform = nullptr;
    m_extraScene = [&] { platform = Ground("Platform", {-1.05f, 0.0f, 0.0f}, {2.0f, 1.0f, 6.0f}, "MovingGround"); };
    Load();
    StartPlay();
    PlayerCharacter* p = Player();
    const quill::Vec3 safe = p->RevivePoint();
    Tap();
    ASSERT_EQ(p->CurrentLeg(), p->LeftLeg());
    EXPECT_EQ(p->GetGameObject().GetTransform().Parent(), &platform->GetTransform());
    EXPECT_LT(glm::length(p->RevivePoint() - safe), 1e-4f);  // moving ground is never a revive point
    Tap();
    ASSERT_EQ(p->CurrentLeg(), p->RightLeg());
    EXPECT_EQ(p->GetGameObject().GetTransform().Parent(), nullptr);
    EXPECT_GT(glm::length(p->RevivePoint() - safe), 1e-3f);
}

TEST_F(WalkerTest, ASwipeDashesFiveUnitsAlongTheSwipe) {
    m_floorSize = {30.0f, 1.0f, 30.0f};
    Load();
    StartPlay();
    const quill::Vec3 start = Position();
    Swipe(0, 200);  // up the screen: straight ahead of a camera looking along +z (no camera: yaw 0)
    EXPECT_TRUE(Player()->InSpecial);
    Seconds(0.4);
    EXPECT_FALSE(Player()->InSpecial);
    const quill::Vec3 moved = Position() - start;
    EXPECT_NEAR(moved.z, 5.0f, 0.35f);
    EXPECT_NEAR(moved.x, 0.0f, 0.35f);
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    ASSERT_EQ(Count("dash"), 1);
}

TEST_F(WalkerTest, DashCooldown) {
    struct Case {
        double gap;
        int dashes;
    };
    for (const Case& c : {Case{0.4, 1}, Case{0.6, 2}}) {
        trace.clear();
        m_floorSize = {60.0f, 1.0f, 60.0f};
        Load();
        StartPlay();
        Swipe(200, 0);
        Seconds(c.gap - 3 * kDt);
        Swipe(-200, 0);
        EXPECT_EQ(Count("dash"), c.dashes) << "swipes " << c.gap << " s apart";
    }
}

TEST_F(WalkerTest, ADashEndingOverNothingKills) {
    Load();
    StartPlay();
    Swipe(0, 200);
    Seconds(0.5);
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
    ASSERT_EQ(Count("death"), 1);
    for (const auto& j : trace)
        if (j["event"] == "death") {
            EXPECT_EQ(j["cause"], "NotOnGround");
        }
}

TEST_F(WalkerTest, TheFirstDeathThrowsTheLoosePartsOff) {
    m_floorCentre = {0.3f, 0.0f, 0.0f};
    m_floorSize = {0.4f, 1.0f, 6.0f};
    Load();
    quill::GameObject* hat = runtime->FindByPath("Player/Character_Default/Body/Hop/Hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->Tag(), "Player");
    StartPlay();
    Tap();
    auto* rb = hat->GetComponent<quill::Rigidbody>();
    EXPECT_EQ(hat->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_EQ(hat->Tag(), "Untagged");
    Manager()->Revive();
    EXPECT_EQ(hat->GetTransform().Parent(), nullptr);  // it stays off
}

}  // namespace
}  // namespace game::test
