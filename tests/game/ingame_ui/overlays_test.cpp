// The level's small animated overlays: cutscene bars sliding in and out, the death exclamation's words, the
// racing pop-ups restarting, and the walking-challenge time.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ingame_ui/CutsceneUI.h"
#include "game/ingame_ui/DeathCauseEffect.h"
#include "game/ingame_ui/WalkChallengeHUD.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Drives the overlay components frame by frame in scenes the tests build themselves, and checks
// which content object is active, which clip plays and what the texts say. Each test hands a
// builder to Load, keeps pointers to what it made, then calls the component and steps time on.
// Step counts are chosen against the clip lengths at this frame time: a 0.5 second clip lasts 30
// frames, a 1 second clip 60. The checks stand several frames to either side of an end, so
// rounding in the summed time doesn't decide them.
constexpr double kDt = 1.0 / 60.0;

class OverlaysTest : public GameFixture {
protected:
    OverlaysTest() { runtime->SetSceneSource(&scenes); }

    // The builder runs during LoadSceneNow, so locals it captures by reference are filled in once
    // Load returns. The scene source keeps the builder, so the scene must not be loaded again
    // after those locals are gone.
    void Load(std::function<void()> build) {
        scenes.Add("Level", std::move(build));
        ASSERT_TRUE(runtime->LoadSceneNow("Level"));
        Step(1, kDt);
    }
    // An overlay root with its animator and a hidden content child.
    static quill::Animation* MakeOverlay(const std::string& name, quill::GameObject*& content) {
        quill::GameObject* root = quill::GameObject::Create(name);
        auto* animator = root->AddComponent<quill::Animation>();
        // No clip may start by itself, or the checks on playing clips would see one the component
        // didn't start.
        animator->playAutomatically = false;
        // The animator sits on the root, so hiding the content leaves the object that plays the
        // clips active.
        content = quill::GameObject::Create("Content", &root->GetTransform());
        content->SetActive(false);
        return animator;
    }
    static void AddClip(quill::Animation& animator, const std::string& name, float length) {
        animator.AddClip(name, std::make_shared<quill::AnimationClip>(name, length));
    }
};

TEST_F(OverlaysTest, CutsceneBarsShowWhileNeededAndHideWhenTheirSlideOutEnds) {
    CutsceneUI* bars = nullptr;
    quill::GameObject* content = nullptr;
    Load([&] {
        quill::Animation* animator = MakeOverlay("Bars", content);
        AddClip(*animator, "BarsIn", 0.5f);
        AddClip(*animator, "BarsOut", 0.5f);
        bars = animator->GetGameObject().AddComponent<CutsceneUI>();
        bars->m_content = content;
        bars->m_animator = animator;
        bars->m_letterboxAppear = quill::ClipRef("BarsIn");
        bars->m_letterboxDisappear = quill::ClipRef("BarsOut");
    });
    bars->Appear();
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_TRUE(bars->m_animator->IsPlaying("BarsIn"));
    // 60 frames are twice the length of BarsIn, so this also covers the time after the slide in
    // has ended.
    Step(60, kDt);
    EXPECT_TRUE(content->ActiveSelf());  // the bars stay while the cutscene runs

    bars->Disappear();
    EXPECT_TRUE(bars->m_animator->IsPlaying("BarsOut"));
    // 20 frames are about 0.33 seconds, inside the 0.5 second slide out; the next 20 reach about
    // 0.67, past its end.
    Step(20, kDt);
    EXPECT_TRUE(content->ActiveSelf());
    Step(20, kDt);
    EXPECT_FALSE(content->ActiveSelf());

    // Bars called back while sliding out stay up.
    bars->Appear();
    bars->Disappear();
    Step(10, kDt);
    // This comes about 0.17 seconds into the slide out. The 60 frames after it outlast the 0.33
    // seconds that were left, so a hide still pending from Disappear would be noticed.
    bars->Appear();
    Step(60, kDt);
    EXPECT_TRUE(content->ActiveSelf());
}

TEST_F(OverlaysTest, CutsceneBarsWithoutASlideOutHideOnTheNextFrame) {
    CutsceneUI* bars = nullptr;
    quill::GameObject* content = nullptr;
    Load([&] {
        quill::Animation* animator = MakeOverlay("Bars", content);
        // No clips are added and both letterbox references stay unset, so Disappear has no slide
        // out to wait for.
        bars = animator->GetGameObject().AddComponent<CutsceneUI>();
        bars->m_content = content;
        bars->m_animator = animator;
    });
    bars->Appear();
    EXPECT_TRUE(content->ActiveSelf());
    bars->Disappear();
    EXPECT_TRUE(content->ActiveSelf());
    Step(1, kDt);
    EXPECT_FALSE(content->ActiveSelf());
}

class DeathCauseEffectTest : public OverlaysTest {
protected:
    void Build() {
        Load([&] {
            quill::Animation* animator = MakeOverlay("DeathEffect", content);
            AddClip(*animator, "Exclaim", 1.0f);
            // The restart test reads the running time through DefaultState, so this clip has to be
            // the default.
            animator->SetDefaultClip("Exclaim");
            effect = animator->GetGameObject().AddComponent<DeathCauseEffect>();
            effect->m_content = content;
            effect->m_animator = animator;
            for (const char* n : {"Front", "Shadow"}) {
                quill::GameObject* t = quill::GameObject::Create(n, &content->GetTransform());
                effect->m_texts.emplace_back(t->AddComponent<quill::Text>());
            }
        });
    }
    // Needs Build first, since m_texts gets its two entries there.
    std::string Words() const {
        const std::string& a = effect->m_texts[0]->GetText();
        EXPECT_EQ(effect->m_texts[1]->GetText(), a);  // every text shows the same words
        return a;
    }
    DeathCauseEffect* effect = nullptr;
    quill::GameObject* content = nullptr;
};

TEST_F(DeathCauseEffectTest, EachCauseDrawsFromItsOwnWords) {
    Build();
    // A fixed seed repeats the same draws on each run, so the check on even shares can't fail now
    // and then by chance.
    quill::Random::Seed(7);
    const std::map<DeathCause, std::vector<std::string>> words{
        {DeathCause::NotOnGround, {"哦，不！", "糟了", "不！"}}, {DeathCause::Burnt, {"伯伦!", "很热!"}},
        {DeathCause::Squished, {"飞溅!", "压扁!"}},              {DeathCause::Cut, {"面包!", "切!"}},
        {DeathCause::Drown, {"GRPLBLPR!", "空气?!"}},            {DeathCause::Hit, {"哎哟!", "为什么?!"}}};
    for (const auto& [cause, list] : words) {
        std::map<std::string, int> seen;
        for (int i = 0; i < 400; ++i) {
            effect->Animate(cause);
            ++seen[Words()];
        }
        // Compare the sizes before the loop below: seen[w] inserts a missing word with count 0 and
        // would hide that it was never drawn.
        EXPECT_EQ(seen.size(), list.size()) << DeathCauseName(cause);
        for (const std::string& w : list) {
            // Integer steps from left to right: three words give 400 / 3 = 133, then 399 / 4 = 99,
            // so each needs at least 100 draws; two words give 200, then 150, so at least 151.
            EXPECT_GT(seen[w], 400 / static_cast<int>(list.size()) * 3 / 4) << w;  // about evenly often
        }
    }
    // A value outside the six causes must clear the texts, not leave the last word standing.
    effect->Animate(static_cast<DeathCause>(42));
    EXPECT_EQ(Words(), "");
}

TEST_F(DeathCauseEffectTest, AnExclamationShowsForItsAnimationAndAnEmptyListGivesNoWords) {
    Build();
    effect->m_hitDeathTexts.clear();
    EXPECT_EQ(DeathCauseEffect::GetRandomStringFromArray({}), "");
    effect->Animate(DeathCause::Hit);
    EXPECT_EQ(Words(), "");
    EXPECT_TRUE(content->ActiveSelf());
    // 50 frames are about 0.83 seconds of the 1 second clip, and 15 more make 1.08, so the content
    // keeps its full time even without words.
    Step(50, kDt);
    EXPECT_TRUE(content->ActiveSelf());
    Step(15, kDt);
    EXPECT_FALSE(content->ActiveSelf());
}

TEST_F(DeathCauseEffectTest, ASecondRacingPopUpRestartsWithTheNewPoints) {
    Build();
    effect->AnimateRacingObject(250);
    EXPECT_EQ(Words(), "+250");
    Step(45, kDt);
    effect->AnimateRacingObject(100);
    EXPECT_EQ(Words(), "+100");
    // The first pop-up had run 0.75 seconds; a time under 0.05 shows that the clip was rewound,
    // not just left playing with new text.
    EXPECT_LT(effect->m_animator->DefaultState()->Time(), 0.05f);
    Step(45, kDt);  // past the first pop-up's end, not the second's
    EXPECT_TRUE(content->ActiveSelf());
    // Now 65 frames, about 1.08 seconds, after the second call, so its own clip has ended.
    Step(20, kDt);
    EXPECT_FALSE(content->ActiveSelf());

    effect->AnimateFinalLap();
    EXPECT_EQ(Words(), "最后一圈!");
    EXPECT_TRUE(content->ActiveSelf());
}

TEST_F(OverlaysTest, TheWalkChallengeTimeShowsThePlayTimeOnceActivated) {
    WalkChallengeHUD* hud = nullptr;
    quill::GameObject* content = nullptr;
    Load([&] {
        // The test sets PlayTimer through GameManager::Instance, so the scene needs a manager.
        quill::GameObject::Create("Game")->AddComponent<GameManager>();
        content = quill::GameObject::Create("HUD");
        content->SetActive(false);
        hud = quill::GameObject::Create("WalkChallenge")->AddComponent<WalkChallengeHUD>();
        hud->m_content = content;
        hud->m_timeText = quill::GameObject::Create("Time", &content->GetTransform())->AddComponent<quill::Text>();
    });
    // The stand-alone format makes the expected text easy to work out: 12.5 is exact as a float,
    // so times 100 and cut to an int it gives 1250.
    const quill::Connection format =
        WalkChallengeHUD::FormatTime.Bind([](float s) { return std::to_string(static_cast<int>(s * 100)); });
    GameManager::Instance->PlayTimer = 83.456f;
    Step(1, kDt);
    EXPECT_FALSE(content->ActiveSelf());
    hud->SetActive();
    EXPECT_TRUE(content->ActiveSelf());
    GameManager::Instance->PlayTimer = 12.5f;
    Step(1, kDt);
    EXPECT_EQ(hud->m_timeText->GetText(), "1250");
}

}  // namespace
}  // namespace game::test
