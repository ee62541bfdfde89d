// Slider and toggle: values kept in range and set by the pointer, notifications only on change, a toggle's
// check mark drawn while on, and both wired from content.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace quill {
namespace {

// Drives a slider and a toggle both by direct calls and by taps sent through the UI fixture, and
// collects their change notifications in a vector. Each control sits on an object with an Image,
// and the comparisons show that a call which leaves the value as it was adds no entry.
class ControlsTest : public test::UiFixture {};

TEST_F(ControlsTest, SliderKeepsItsValueInRangeAndFollowsThePointer) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Slider", canvas->GetTransform(), {0, 0}, {800, 100});  // x 140..940
    rt->GetGameObject().AddComponent<Image>();
    Slider* s = rt->GetGameObject().AddComponent<Slider>();
    std::vector<float> changes;
    Connection c = s->OnValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    s->SetValue(1.5f);
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    s->SetValue(1.0f);  // no change, no notification
    s->SetValue(-2.0f);
    // 1.5 is clamped to 1 and -2 to 0, and the repeated 1 in between leaves no entry.
    EXPECT_EQ(changes, (std::vector<float>{1.0f, 0.0f}));

    Tap({340, 960});
    // The tap lies 200 units into a width of 800, since the left edge is at x 140.
    EXPECT_FLOAT_EQ(s->Value(), 0.25f);
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    Tap({520, 960});  // 0.475 of the way: 4.75, rounded
    EXPECT_FLOAT_EQ(s->Value(), 5.0f);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.5f);
    s->interactable = false;
    Tap({900, 960});
    // This tap would have given 9.5 before rounding, so an unchanged 5 shows that it was ignored.
    EXPECT_FLOAT_EQ(s->Value(), 5.0f);
}

TEST_F(ControlsTest, ToggleFlipsOnATapShowsItsCheckMarkAndNotifies) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Sound", canvas->GetTransform(), {0, 0}, {100, 100});
    rt->GetGameObject().AddComponent<Image>();
    Image* check = GameObject::Create("Check", &rt->GetTransform())->AddComponent<Image>();
    // The mark lies on top of the toggle, so it must let taps through to the toggle's own image.
    check->raycastTarget = false;
    Toggle* t = rt->GetGameObject().AddComponent<Toggle>();
    t->graphic = check;
    ASSERT_TRUE(TypeRegistry::Find("Toggle")->SetField(*t, "isOn", true));
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->Enabled());
    std::vector<bool> changes;
    Connection c = t->OnValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
    Tap({540, 960});
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(check->Enabled());
    Tap({540, 960});
    t->SetIsOn(true);  // already on
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(check->Enabled());
}

}  // namespace
}  // namespace quill
