// The enemy templates as the levels place them, beside the small walking level: the toaster's clips arm it and
// make it shoot on its rhythm until it is switched off, the launcher fires on its interval, and the ground enemy
// shows its three stages in turn and is harmless once dead.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavTestGeometry.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/DeadlyObjectDrop.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/ToastShootable.h"
#include "game/enemies/ToasterRailsEnemy.h"
#include "game/level/DeathObject.h"

namespace game::test {
namespace {

class EnemyTemplatesTest : public WalkerFixture {
protected:
    quill::GameObject* Place(const char* name, quill::Vec3 at, float yaw = 0.0f) {
        return quill::Resources::Instantiate(name, at, quill::FromEuler(quill::Vec3(0.0f, yaw, 0.0f)));
    }
    quill::GameObject* Child(quill::GameObject& root, const std::string& path) {
        quill::Transform* t = root.GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }
};

TEST_F(EnemyTemplatesTest, TheToastersClipsArmItAndShootOnItsRhythmUntilItIsSwitchedOff) {
    Load();
    StartPlay();
    // Well aside from the character, which stands outside its rail.
    quill::GameObject* toaster = Place("Enemy_Toaster", {12.0f, 0.0f, 12.0f}, 180.0f);
    ASSERT_NE(toaster, nullptr);
    ToasterRailsEnemy& rails = *toaster->GetComponent<ToasterRailsEnemy>();
    auto toasts = [&] { return runtime->FindAll<ToastShootable>().size(); };
    Seconds(3.0);
    EXPECT_FALSE(rails.hasBeenInitialized) << "asleep until its initializer is switched on";
    Child(*toaster, "Initializer")->SetActive(true);
    Seconds(0.9);
    EXPECT_TRUE(rails.hasBeenInitialized) << "the turn-on clip's last keyframe arms it";
    EXPECT_EQ(toasts(), 0u);
    Seconds(3.3);  // the delay between attacks, then the pre-attack clip whose end shoots
    EXPECT_EQ(toasts(), 1u);
    Child(*toaster, "Initializer")->SetActive(false);
    EXPECT_FALSE(rails.hasBeenInitialized);
    Seconds(5.0);
    EXPECT_LE(toasts(), 1u) << "no shot after it was switched off";
}

TEST_F(EnemyTemplatesTest, TheLauncherFiresABallOnEachIntervalAndTheDropperFirstAfterFourSeconds) {
    Load();
    ASSERT_NE(Place("Enemy_Launcher", {12.0f, 0.0f, -12.0f}, 90.0f), nullptr);
    Step(2, kDt);
    EXPECT_EQ(runtime->FindAll<Projectile>().size(), 1u) << "the first ball at once";
    Seconds(4.1);
    EXPECT_EQ(runtime->FindAll<Projectile>().size(), 2u);

    Load();
    quill::GameObject* dropper = Place("Enemy_Dropper", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(dropper, nullptr);
    dropper->GetTransform().Find("Dropper")->GetGameObject().GetComponent<DeadlyObjectDrop>()->Activate();
    Seconds(3.9);
    EXPECT_TRUE(runtime->FindAll<Projectile>().empty());
    Seconds(0.2);
    EXPECT_EQ(runtime->FindAll<Projectile>().size(), 1u);
}

TEST_F(EnemyTemplatesTest, TheGroundEnemyShowsItsStagesInTurnAndIsHarmlessOnceDead) {
    m_extraScene = [] {
        quill::test::NavigationFloor(40.0f);
    };
    Load();
    quill::GameObject* vacuum = Place("Enemy_NavEnemy", {-20.0f, 0.0f, 0.0f});
    ASSERT_NE(vacuum, nullptr);
    Step(2, kDt);
    auto shown = [&] {
        std::vector<bool> s;
        for (const char* stage : {"Model/Stages/Stage0", "Model/Stages/Stage1", "Model/Stages/Stage2"})
            s.push_back(Child(*vacuum, stage)->ActiveSelf());
        return s;
    };
    EnemyFollower& enemy = *vacuum->GetComponent<EnemyFollower>();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    enemy.GetHit();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    Seconds(2.5);
    enemy.GetHit();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    Seconds(2.5);
    EXPECT_TRUE(Child(*vacuum, "Deadly")->ActiveInHierarchy());
    enemy.GetHit();
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_FALSE(Child(*vacuum, "Deadly")->ActiveInHierarchy()) << "a dead vacuum kills no one";
}

}  // namespace
}  // namespace game::test
