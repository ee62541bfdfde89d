// The racing templates as designers get them: the player car from its template drives off fast enough for the
// stuck check, is grounded on its wheels, and nothing of a race persists across scene loads.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/progress/RacingLevelData.h"
#include "game/racing/AICar.h"
#include "game/racing/CarWheel.h"
#include "game/racing/PlayerCar.h"
#include "../character/WalkerFixture.h"

namespace game::test {
namespace {

class RacingTemplatesTest : public WalkerFixture {
protected:
    RacingTemplatesTest() {
        m_floorSize = quill::Vec3(300.0f, 1.0f, 300.0f);
        m_extraScene = [] {
            quill::GameObject::Create("Race")->AddComponent<RacingLevelData>();
            quill::Resources::Instantiate("Racing_PlayerCar", quill::Vec3(0.0f, 0.0f, -100.0f), quill::Quat(1, 0, 0, 0));
            quill::Resources::Instantiate("Racing_AICar", quill::Vec3(5.0f, 0.0f, -100.0f), quill::Quat(1, 0, 0, 0));
        };
    }
};

TEST_F(RacingTemplatesTest, ThePlayerCarPassesTheStuckSpeedInTimeAndStaysOnItsWheels) {
    Load();
    PlayerCar* car = PlayerCar::Instance.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(GameManager::GameMode, GameMode::Racing);
    EXPECT_EQ(car->m_car.Get()->Wheels.size(), 4u);
    EXPECT_EQ(Player()->GetTransform().Parent(), &car->GetTransform()) << "the walker rides";
    Tap();
    Seconds(3.0);
    ASSERT_TRUE(car->Driving);
    Seconds(PlayerCar::kStuckTime - 0.2);
    EXPECT_GT(car->Speed, PlayerCar::kStuckSpeed);
    Seconds(3.0);
    EXPECT_TRUE(car->Driving) << "never stuck on open ground";
    EXPECT_NEAR(car->Speed, car->m_car.Get()->MaxSpeed, 2.0f);
    for (const auto& w : car->m_car.Get()->Wheels) EXPECT_TRUE(w.Get()->IsGrounded);
    EXPECT_NEAR(car->GetTransform().Up().y, 1.0f, 0.02f) << "upright";
}

TEST_F(RacingTemplatesTest, EveryColliderOfACarCarriesItsCarsTag) {
    // Checkpoints, death zones, lap lines and score props act for the player on "Player": a computer car's wheel
    // tagged so would move the player's checkpoint, respawn it or score for it.
    Load();
    int player = 0;
    int computer = 0;
    for (quill::Collider* c : runtime->FindAll<quill::Collider>()) {
        const quill::GameObject& o = c->GetGameObject();
        if (o.GetComponentInParent<PlayerCar>()) {
            EXPECT_EQ(o.Tag(), "Player") << o.Path();
            ++player;
        } else if (o.GetComponentInParent<AICar>()) {
            EXPECT_EQ(o.Tag(), "AICar") << o.Path();
            ++computer;
        }
    }
    EXPECT_EQ(player, 5) << "body and four wheels";
    EXPECT_EQ(computer, 6) << "body, trigger and four wheels";
}

TEST_F(RacingTemplatesTest, NothingOfARacePersists) {
    Load();
    ASSERT_TRUE(PlayerCar::Instance);
    scenes.Add("Empty", [] {});
    ASSERT_TRUE(runtime->LoadSceneNow("Empty"));
    Step(1, kDt);
    EXPECT_FALSE(PlayerCar::Instance);
    EXPECT_FALSE(RacingLevelData::Instance);
    EXPECT_TRUE(runtime->FindAll<AICar>(true).empty());
}

}  // namespace
}  // namespace game::test
