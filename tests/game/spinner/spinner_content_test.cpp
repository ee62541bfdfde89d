// Broken wheels in content: a ring without a body or with no angular drag, a ring leading to the wrong state, a
// wheel without both rings; each named by file, object and field. And designer values the wheel mends at run
// time: too few slots, a reversed kick range, a flash time of 0 and a swipe threshold of 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentFixture.h"
#include "game/spinner/SpinnerEffects.h"
#include "game/spinner/SpinnerFixture.h"

namespace game::test {
namespace {

class SpinnerContentTest : public quill::test::ContentFixture {};

TEST_F(SpinnerContentTest, BrokenRingsAndWheelsNameFileObjectAndField) {
    Write("scenes/Menu.json", R"({"objects": [{"name": "Wheel", "components": [
            {"type": "Spinner", "m_topRing": "Wheel/Top"}], "children": [
        {"name": "Top", "components": [{"type": "SpinnerRing", "m_afterState": "AfterBonusSpin"}]},
        {"name": "Bottom", "components": [{"type": "Rigidbody", "angularDrag": 0},
            {"type": "SpinnerRing", "m_type": "Bottom", "m_afterState": "AfterBonusSpin"}]},
        {"name": "Fine", "components": [{"type": "Rigidbody", "angularDrag": 0.5},
            {"type": "SpinnerRing", "m_type": "Bottom", "m_afterState": "AfterBonusSpin"}]}
    ]}]})");
    std::vector<std::string> lines;
    for (const quill::ContentError& e : Library().CheckScene("Menu")) lines.push_back(e.ToString());
    const std::string at = "scenes/Menu.json: Wheel";
    const std::vector<std::string> expected{
        at + ": Spinner.m_bottomRing: the wheel needs its bottom (multiplier) ring",
        at + "/Top: SpinnerRing: a ring needs a Rigidbody on its object",
        at + "/Top: SpinnerRing.m_afterState: the top ring leads to AfterSpin",
        at + "/Bottom: Rigidbody.angularDrag: a ring's angular drag must be above 0, or it never stops",
    };
    EXPECT_EQ(lines, expected);
}

class SpinnerDesignerValuesTest : public SpinnerFixture {};

TEST_F(SpinnerDesignerValuesTest, TooFewSlotsReversedKicksAndZeroTimesAreMended) {
    BuildScene(5);
    top->m_forceMinMax = quill::Vec2(90.0f, 50.0f);
    page->m_swipeThreshold = 0.0f;
    SpinnerTimer::SetTimerToZero();
    page->Open();
    EXPECT_TRUE(LoggedContaining("has 5 slots instead of 8"));
    std::string labels;
    for (const auto& slot : top->m_slots) labels += slot->Text()->text + ",";
    EXPECT_EQ(labels, "100,5,15,5,50,");
    EXPECT_EQ(top->m_forceMinMax, quill::Vec2(50.0f, 90.0f));
    Step(5);

    Press(100.0f, 100.0f);
    Move(139.0f, 100.0f);
    EXPECT_EQ(State(), Spinner::State::WaitingForPrizeSpin) << "a threshold of 0 counts as 40";
    Move(140.0f, 100.0f);
    EXPECT_EQ(State(), Spinner::State::Spinning);
    Release(140.0f, 100.0f);

    quill::Runtime::BuildScope build(*runtime);
    quill::GameObject* fxObject = quill::GameObject::Create("Fx");
    quill::GameObject* mesh = quill::GameObject::Create("Flash", &fxObject->GetTransform());
    auto* fx = fxObject->AddComponent<SpinnerEffects>();
    fx->m_flashMeshRenderer = mesh->AddComponent<quill::MeshRenderer>();
    fx->m_flashFadeTime = 0.0f;
    fx->Flash();
    EXPECT_TRUE(mesh->ActiveSelf());
    Step(2);
    EXPECT_FALSE(mesh->ActiveSelf()) << "a fade time of 0 flashes for one frame";
    EXPECT_FALSE(fx->IsFlashing());
}

}  // namespace
}  // namespace game::test
