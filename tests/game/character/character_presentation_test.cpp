// A character model's controllers on the real model templates: the hop restarts at every leg switch but a
// standing hop keeps playing, initialisation happens once, a clip that fails to load is reported once, the death
// looks and their undoing on revive (each part back to its own colour).
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimController.h"
#include "WalkerFixture.h"

namespace game::test {
namespace {

class CharacterPresentationTest : public WalkerFixture {
protected:
    CharacterAnimController* MakeModel() {
        scenes.Add("Display", [] {});
        EXPECT_TRUE(runtime->LoadSceneNow("Display"));
        quill::GameObject* model = quill::Resources::Instantiate(quill::TemplateRef("Character_Default"),
                                                                 quill::Vec3(0.0f), quill::Quat(1, 0, 0, 0), nullptr);
        EXPECT_NE(model, nullptr);
        return model ? model->GetComponent<CharacterAnimController>() : nullptr;
    }
    static float HopTime(CharacterAnimController& c, const std::string& clip) {
        quill::ClipState* s = c.HopAnimator()->State(clip);
        return s ? s->Time() : -1.0f;
    }
};

TEST_F(CharacterPresentationTest, WalkingHopRestartsStandingHopDoesNot) {
    CharacterAnimController* c = MakeModel();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->HopAnimator(), nullptr);
    c->PlayHop(true);
    Step(6, kDt);
    const float first = HopTime(*c, "Character_HopWalk");
    EXPECT_GT(first, 0.05f);
    c->PlayHop(true);
    Step(1, kDt);
    EXPECT_LT(HopTime(*c, "Character_HopWalk"), first);  // restarted from its beginning

    c->StopAnimations();
    c->PlayHop(false);
    for (int i = 0; i < 12; ++i) {
        c->PlayHop(false);  // requested every frame, as the idle hop does
        Step(1, kDt);
    }
    EXPECT_NEAR(HopTime(*c, "Character_HopStill"), 12 * kDt, 0.02);
    EXPECT_TRUE(c->IsHopping());
}

TEST_F(CharacterPresentationTest, InitializeTakesTheComponentsOnce) {
    CharacterAnimController* c = MakeModel();
    ASSERT_NE(c, nullptr);
    quill::Animation* body = c->BodyAnimator();
    ASSERT_NE(body, nullptr);
    const size_t clips = body->States().size();
    c->Initialize();  // a menu display calling it again
    EXPECT_EQ(c->BodyAnimator(), body);
    EXPECT_EQ(body->States().size(), clips);
}

TEST_F(CharacterPresentationTest, AClipThatFailedToLoadIsReportedOnceNotAtEveryRequest) {
    scenes.Add("Display", [] {});
    ASSERT_TRUE(runtime->LoadSceneNow("Display"));
    // Built inactive, so the controller initialises with its clip set filled in when the model is shown.
    quill::GameObject* model = quill::GameObject::Create("Model");
    model->SetActive(false);
    quill::GameObject* body = quill::GameObject::Create("Body", &model->GetTransform());
    quill::Animation* animator = body->AddComponent<quill::Animation>();
    auto* c = model->AddComponent<CharacterAnimController>();
    c->m_characterAnimParent = body;
    c->Animations.Idle = quill::ClipRef("Character_Idle");
    c->Animations.WalkLeft = quill::ClipRef("NoSuchWalk");
    model->SetActive(true);
    ASSERT_TRUE(c->Initialized());
    EXPECT_TRUE(LoggedContaining("NoSuchWalk"));
    const int reported = ErrorCount();

    for (int i = 0; i < 5; ++i) {
        c->PlayWalkLeft();  // the walking controller asks every frame
        Step(1, kDt);
    }
    EXPECT_EQ(ErrorCount(), reported);
    EXPECT_FALSE(animator->IsPlaying());
    c->PlayIdle();
    Step(1, kDt);
    EXPECT_TRUE(animator->IsPlaying("Character_Idle"));
}

TEST_F(CharacterPresentationTest, BurnBlackensThenSquashesAndReviveUndoesIt) {
    scenes.Add("Display", [] {});
    ASSERT_TRUE(runtime->LoadSceneNow("Display"));
    // An untextured model of two coloured parts (and one white): the burn starts from each part's own colour and
    // the revive gives each its start colour back, not white.
    const quill::Color yellow{0.95f, 0.76f, 0.3f, 1.0f}, blue{0.23f, 0.43f, 0.66f, 1.0f};
    quill::GameObject* model = quill::GameObject::Create("Model");
    model->SetActive(false);
    std::vector<quill::Renderer*> parts;
    for (const quill::Color& c : {yellow, blue, quill::Color::White}) {
        auto* r = quill::GameObject::Create("Part", &model->GetTransform())->AddComponent<quill::MeshRenderer>();
        r->primitive = quill::PrimitiveType::Box;
        r->material->color = c;
        parts.push_back(r);
    }
    auto* c = model->AddComponent<CharacterAnimController>();
    model->SetActive(true);
    ASSERT_TRUE(c->Initialized());

    c->PlayDie(DeathCause::Burnt);
    Seconds(0.12);
    EXPECT_NEAR(parts[1]->MaterialInstance().color.r, blue.r, 0.05f);  // the burn starts from blue, not white
    Seconds(0.23);
    const quill::Color mid = parts[0]->MaterialInstance().color;
    EXPECT_GT(mid.r, 0.05f);
    EXPECT_LT(mid.r, yellow.r * 0.95f);
    Seconds(0.4);
    for (quill::Renderer* r : parts) EXPECT_EQ(r->MaterialInstance().color, quill::Color::Black);
    Seconds(1.2);
    const quill::Vec3 s = c->GetGameObject().GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(s.x, 1.2f);
    EXPECT_FLOAT_EQ(s.y, 0.1f);

    c->Revive();
    EXPECT_EQ(parts[0]->MaterialInstance().color, yellow);
    EXPECT_EQ(parts[1]->MaterialInstance().color, blue);
    EXPECT_EQ(parts[2]->MaterialInstance().color, quill::Color::White);
    EXPECT_EQ(c->GetGameObject().GetTransform().LocalScale(), quill::Vec3(1.0f));
}

TEST_F(CharacterPresentationTest, ACutHidesTheModelUntilRevive) {
    CharacterAnimController* c = MakeModel();
    ASSERT_NE(c, nullptr);
    quill::GameObject* hop = runtime->FindByPath("Character_Default/Body/Hop");
    quill::GameObject* shadow = runtime->FindByPath("Character_Default/Shadow");
    c->PlayDie(DeathCause::Cut);
    EXPECT_FALSE(hop->ActiveSelf());
    EXPECT_FALSE(shadow->ActiveSelf());
    c->Revive();
    EXPECT_TRUE(hop->ActiveSelf());
    EXPECT_TRUE(shadow->ActiveSelf());
}

}  // namespace
}  // namespace game::test
