// What the four boss fights share: the body's trigger names, and the hanging goal's release steps and check.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "game/enemies/EnemyBossController.h"
#include "game/enemies/HangingGoal.h"
#include "game/level/VariateAnimationSpeed.h"
#include "support/HeadlessFixture.h"

namespace game::test {
namespace {

// Exercises the boss controller and the hanging_goal functions on objects built by hand, with no
// level loaded and no frame stepped. What is checked is what a call leaves behind at once:
// triggers on the animator, errors counted by the headless fixture, and changed parents and active
// flags. Each test creates the objects it needs, so none relies on what another left behind.
class BossSharedTest : public quill::test::HeadlessFixture {};

TEST_F(BossSharedTest, EachControllerOperationSetsItsNamedTrigger) {
    auto* boss = quill::GameObject::Create("Boss");
    auto* animator = boss->AddComponent<quill::Animator>();
    // The same five names as in the cases below, so the two lists have to be kept in step.
    for (const char* trigger : {"Idle", "Walk", "BeginAttack", "Shake", "Flatten"})
        animator->transitions.push_back({"*", trigger, "Idle", 0.1f});
    auto* controller = boss->AddComponent<EnemyBossController>();
    controller->m_animator = animator;
    controller->m_animIDSquish = "Flatten";  // a designer's own name is the one set
    // Member function pointers let one loop pair an operation with the trigger it must set.
    const std::vector<std::pair<void (EnemyBossController::*)(), std::string>> cases = {
        {&EnemyBossController::Idle, "Idle"},       {&EnemyBossController::Walk, "Walk"},
        {&EnemyBossController::Attack, "BeginAttack"}, {&EnemyBossController::Shake, "Shake"},
        {&EnemyBossController::Squish, "Flatten"}};
    for (const auto& [operation, trigger] : cases) {
        (controller->*operation)();
        EXPECT_TRUE(animator->IsTriggerSet(trigger)) << trigger;
        // Clears the trigger just seen, so that the next operation starts with none of the earlier
        // ones set.
        animator->ResetTrigger(trigger);
    }
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(BossSharedTest, AControllerWithoutAnimatorSaysSoOnce) {
    auto* controller = quill::GameObject::Create("Boss")->AddComponent<EnemyBossController>();
    controller->Walk();
    controller->Squish();
    // Two different operations were called, so a report per call would give 2 here.
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(LoggedContaining("EnemyBossController on \"Boss\" has no Animator"));
}

TEST_F(BossSharedTest, TheGoalIsLoweredFreedAndItsRopeHidden) {
    auto* owner = quill::GameObject::Create("Manager");
    auto* holder = quill::GameObject::Create("Holder");
    // The holder stands away from the origin so that local and world positions differ. The goal is
    // at local (0, 4, 1), which is (5, 6, 1) in the world; a detach that kept the local values
    // would move it by more than 5 units.
    holder->GetTransform().SetPosition({5.0f, 2.0f, 0.0f});
    auto* rope = quill::GameObject::Create("Rope", &holder->GetTransform());
    auto* goal = quill::GameObject::Create("Hanging", &holder->GetTransform());
    goal->GetTransform().SetLocalPosition({0.0f, 4.0f, 1.0f});
    auto* animation = goal->AddComponent<quill::Animation>();
    auto* variator = goal->AddComponent<VariateAnimationSpeed>();

    // No lowering clip: one error naming the manager, and the speed is still set back.
    hanging_goal::Lower(animation, variator, quill::ClipRef{}, 0.5f, *owner);
    EXPECT_TRUE(LoggedContaining("The boss manager on \"Manager\" has no goal animation or lowering clip"));
    hanging_goal::Lower(nullptr, nullptr, quill::ClipRef{}, 0.0f, *owner);  // nothing at all: no crash

    // Read after the lowering calls and just before the release, so the comparison below measures
    // Detach alone.
    const quill::Vec3 world = goal->GetTransform().Position();
    // Rope and goal are siblings under the holder, which is why hiding one leaves the other active
    // in the hierarchy.
    hanging_goal::HideRope(rope);
    hanging_goal::Detach(goal);
    EXPECT_FALSE(rope->ActiveSelf());
    EXPECT_TRUE(goal->ActiveInHierarchy());
    EXPECT_EQ(goal->GetTransform().Parent(), nullptr);
    EXPECT_NEAR(glm::length(goal->GetTransform().Position() - world), 0.0f, 1e-5f);
    hanging_goal::HideRope(nullptr);
    hanging_goal::Detach(nullptr);
}

TEST_F(BossSharedTest, AGoalBelowTheRopeIsReported) {
    auto* rope = quill::GameObject::Create("Rope");
    auto* under = quill::GameObject::Create("Goal", &rope->GetTransform());
    auto* beside = quill::GameObject::Create("Other");
    std::vector<std::string> fields;
    // Keeps the field name and drops the message, so the test does not depend on the wording.
    const auto report = [&](std::string field, std::string) { fields.push_back(std::move(field)); };
    // A child of the rope would vanish with it when the rope is hidden. Of the three calls this
    // one reports; a goal elsewhere and a null goal add nothing, so one entry is expected.
    hanging_goal::CheckNotUnderRope(under, rope, "m_goalGameObject", report);
    hanging_goal::CheckNotUnderRope(beside, rope, "m_goalGameObject", report);
    hanging_goal::CheckNotUnderRope(nullptr, rope, "m_goalGameObject", report);
    EXPECT_EQ(fields, std::vector<std::string>{"m_goalGameObject"});
}

}  // namespace
}  // namespace game::test
