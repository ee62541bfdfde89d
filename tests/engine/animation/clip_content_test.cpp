// Clips and state machines from content files: loading, the clip check, bad files, the trigger-driven
// Animator, and curves and gradients as designer fields.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Gradient.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "tests/engine/content/ContentFixture.h"

namespace quill::test {

// Designer fields of the evaluation types.
class AnimCurveHolder : public Component {
public:
    AnimationCurve m_bumpCurve;
    Gradient m_flash;
};

namespace {
// The flag exists only so that Register runs during static initialisation, before a test asks for
// the type. The names given here are the ones SetField looks up and the ones that show in its
// error messages.
const bool kHolder = TypeRegistry::Register<AnimCurveHolder>("AnimCurveHolder", [](auto& t) {
    t.Field("m_bumpCurve", &AnimCurveHolder::m_bumpCurve);
    t.Field("m_flash", &AnimCurveHolder::m_flash);
});
}  // namespace

// --- curves and gradients ------------------------------------------------------------------------

TEST(AnimationCurveTest, EvaluatesKeysByMode) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t;
        float expected;
    };
    // Worked values: the linear curve gives 2 + 0.25 * (4 - 2) = 2.5. The ease is 3t² - 2t³, so at
    // 0.25 it gives 0.1875 - 0.03125 = 0.15625, well below the 0.25 of a straight line. A constant
    // key holds its value right up to the next key, hence 1 at 0.99.
    const Case cases[] = {
        {"no keys", AnimationCurve(), 0.3f, 0.0f},
        {"linear middle", AnimationCurve::Linear(0, 2, 1, 4), 0.25f, 2.5f},
        {"before the first key holds it", AnimationCurve::Linear(0.5f, 2, 1, 4), 0.0f, 2.0f},
        {"after the last key holds it", AnimationCurve::Linear(0, 2, 1, 4), 7.0f, 4.0f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out starts slowly", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"constant steps", AnimationCurve({{0, 1, 0, 0, KeyMode::Constant, false}, {1, 3, 0, 0, KeyMode::Constant, false}}), 0.99f, 1.0f},
        // Hermite with slopes 1 at both ends of [0, 1] from 0 to 1 is the straight line.
        {"tangents", AnimationCurve({{0, 0, 1, 1, KeyMode::Smooth, false}, {1, 1, 1, 1, KeyMode::Smooth, false}}), 0.3f, 0.3f},
        // Automatic tangents: flat at an extreme, so a bump never overshoots its peak.
        {"auto tangents at a peak", AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.5f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5) << c.what;
    AnimationCurve bump({{0, 0}, {0.5f, 1}, {1, 0}});
    // The table only samples the peak itself. This walks the whole bump, because an overshoot
    // would show between the keys, next to the peak.
    for (float t = 0; t <= 1.0f; t += 0.05f) EXPECT_LE(bump.Evaluate(t), 1.0f + 1e-6f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    // The two key lists have different times on purpose. At 0.25 the colour is a quarter of the
    // way from red to blue, while alpha is halfway from 1 at time 0 to 0 at time 0.5. At 0.9 alpha
    // is past its last key and holds 0, though the colour still blends.
    Gradient g({{Color::Red, 0.0f}, {Color::Blue, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    Color mid = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.75f);
    EXPECT_FLOAT_EQ(mid.b, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.9f).a, 0.0f);
    EXPECT_EQ(g.Evaluate(-1.0f), Color::Red);
    EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White);
    // In Fixed mode nothing blends: a key's colour covers the stretch that ends at its time, that
    // time included. So 0.3 is still red and 0.31 already belongs to the green key at 1.
    Gradient fixed({{Color::Red, 0.3f}, {Color::Green, 1.0f}}, {}, Gradient::Mode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.3f), Color::Red);
    EXPECT_EQ(fixed.Evaluate(0.31f), Color::Green);
}

class ClipContentTest : public ContentFixture {
protected:
    // The clip cache is static and outlives a test, so it is emptied on both sides. Otherwise a
    // clip loaded from one test's folder could be handed to the next test that uses the same name.
    ClipContentTest() { AnimationClip::ClearCache(); }
    ~ClipContentTest() override { AnimationClip::ClearCache(); }
    // Clip references are looked up in the current library, so this has to come before the first
    // AddClip, Animator build or scene load. The tests write their files first.
    void UseLibrary() { ContentLibrary::SetCurrent(&Library()); }
};

TEST_F(ClipContentTest, CurvesAndGradientsAreDesignerFields) {
    GameObject* o = GameObject::Create("Holder");
    auto* holder = o->AddComponent<AnimCurveHolder>();
    const TypeInfo* type = TypeRegistry::Of<AnimCurveHolder>();
    ASSERT_TRUE(type->SetField(*holder, "m_bumpCurve", nlohmann::json::parse(R"({"mode": "linear", "keys": [[0, 0], [1, 2]]})")));
    EXPECT_FLOAT_EQ(holder->m_bumpCurve.Evaluate(0.5f), 1.0f);
    // A plain list of keys sets colour and alpha together, and a colour may be a hex string or
    // four numbers. Halfway from opaque white to (1, 0, 0, 0), green and alpha are both 0.5.
    ASSERT_TRUE(type->SetField(*holder, "m_flash", nlohmann::json::parse(R"([[0, "#FFFFFF"], [1, [1, 0, 0, 0]]])")));
    EXPECT_FLOAT_EQ(holder->m_flash.Evaluate(0.5f).g, 0.5f);
    EXPECT_FLOAT_EQ(holder->m_flash.Evaluate(0.5f).a, 0.5f);
    // Written back, read again: the same curve.
    auto* copy = o->AddComponent<AnimCurveHolder>();
    // The copy is filled from the JSON that Write produced, not from the curve object, so a mode
    // or key lost on the way would show. Linear from 0 to 2 gives 0.5 at a quarter.
    ASSERT_TRUE(type->SetField(*copy, "m_bumpCurve", FieldCodec<AnimationCurve>::Write(holder->m_bumpCurve)));
    EXPECT_FLOAT_EQ(copy->m_bumpCurve.Evaluate(0.25f), 0.5f);

    // A value that can't be read makes SetField return false, and the log names the type and
    // field, the object, and the index of the bad key.
    EXPECT_FALSE(type->SetField(*holder, "m_bumpCurve", nlohmann::json::parse(R"([[0, "high"]])")));
    EXPECT_FALSE(type->SetField(*holder, "m_flash", nlohmann::json::parse(R"({"colors": [[2, "#FF0000"]]})")));
    EXPECT_TRUE(LoggedContaining("AnimCurveHolder.m_bumpCurve of \"Holder\": [0]: expected a key [time, value]"));
    EXPECT_TRUE(LoggedContaining("a gradient key's time is in [0, 1]"));
}

// --- clip files -----------------------------------------------------------------------------------

TEST_F(ClipContentTest, ASceneAnimationPlaysItsDefaultClipFromContent) {
    Write("clips/Bounce.json", R"({"length": 1, "wrap": "loop",
        "curves": [{"path": "Model", "property": "position", "mode": "linear",
                    "keys": [[0, [0, 0, 0]], [1, [0, 2, 4]]]}]})");
    Write("clips/Spin.json", R"({"length": 2, "curves": [{"property": "rotation.y", "keys": [[0, 0], [2, 90]]}]})");
    Write("scenes/Level.json", R"({"objects": [{"name": "Platform", "children": [{"name": "Model"}],
        "components": [{"type": "Animation", "clip": "@clip/Bounce", "clips": ["@clip/Spin"]}]}]})");
    UseLibrary();
    ASSERT_TRUE(runtime->LoadSceneNow("Level"));
    auto* anim = runtime->FindFirst<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->DefaultClip(), "Bounce");
    EXPECT_TRUE(anim->IsPlaying("Bounce"));  // playAutomatically
    ASSERT_NE(anim->State("Spin"), nullptr);
    // Two steps of 0.125 s bring the clip to 0.25 s of its 1 s. The model is then a quarter of the
    // way to (0, 2, 4), so y is 0.5 and z is 1.
    Step(2, 0.125);
    // The curve's path is relative to the object that holds the Animation, so \"Model\" is found
    // among the children of Platform.
    Transform* model = anim->GetTransform().Find("Model");
    EXPECT_NEAR(model->LocalPosition().y, 0.5f, 1e-5);
    EXPECT_NEAR(model->LocalPosition().z, 1.0f, 1e-5);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ClipContentTest, AClipWithBadCurvesReportsThemAndAnimatesTheRest) {
    // The wrap and the first three curves each have their own mistake, and only the last curve is
    // wholly good. AddClip must still succeed, since a bad curve or key costs only itself.
    Write("clips/Popup.json", R"({"length": 1, "wrap": "sometimes",
        "curves": [{"path": "", "property": "position.w", "keys": [[0, 1]]},
                   {"path": "", "component": "NoSuchType", "property": "color.a", "keys": [[0, 1]]},
                   {"path": "", "property": "scale.x", "keys": [[0, "big"], [1, 2]]},
                   {"path": "", "property": "position.x", "mode": "linear", "keys": [[0, 0], [1, 1]]}]})");
    UseLibrary();
    GameObject* o = GameObject::Create("Popup");
    auto* anim = o->AddComponent<Animation>();
    ASSERT_TRUE(anim->AddClip(ClipRef("Popup")));
    auto errors = Errors();
    // Matches a part of the message, as the reader's further detail may follow the place it names.
    auto has = [&](const std::string& part) {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("clips/Popup.json: wrap: expected one of once, loop, pingpong, clamp"));
    EXPECT_TRUE(has("clips/Popup.json: curves[0]: unknown property \"position.w\""));
    EXPECT_TRUE(has("clips/Popup.json: curves[1]: unknown component type \"NoSuchType\""));
    EXPECT_TRUE(has("clips/Popup.json: curves[2].keys[0]"));
    anim->Play("Popup");
    Step(2, 0.125);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 0.25f);
    // With the key at 0 dropped, the only one left is 2 at time 1. A curve holds its first key's
    // value before that key, so the scale is already 2 at 0.25 s.
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2.0f);  // the bad key is skipped, the good one kept
}

TEST_F(ClipContentTest, MalformedAndMissingClipFilesAreReportedAndPlayGoesOn) {
    Write("clips/Broken.json", R"({"length": 1, "curves": [)");
    UseLibrary();
    GameObject* o = GameObject::Create("Thing");
    auto* anim = o->AddComponent<Animation>();
    // A file that can't be parsed and a file that isn't there both make AddClip return false. No
    // state is added, so the Play below returns false too, and the runtime keeps stepping.
    EXPECT_FALSE(anim->AddClip(ClipRef("Broken")));
    EXPECT_FALSE(anim->AddClip(ClipRef("Absent")));
    EXPECT_FALSE(anim->Play("Broken"));
    Step(2);
    EXPECT_TRUE(LoggedContaining("clips/Broken.json: not valid JSON"));
    EXPECT_TRUE(LoggedContaining("clips/Absent.json: the clip \"Absent\" does not exist"));
    EXPECT_FALSE(anim->AddClip(ClipRef("../scenes/Level")));
}

TEST_F(ClipContentTest, CheckClipReportsFileAndPlace) {
    Write("clips/Good.json", R"({"length": 1, "events": [{"time": 0.5, "operation": "Play"}],
        "curves": [{"property": "active", "keys": [[0, 1]]}]})");
    // Four separate mistakes: a misspelled key, an operation no component type has, an event
    // without a time, and a property that can't be animated.
    Write("clips/Bad.json", R"({"lenght": 1, "events": [{"time": 0.5, "operation": "Detonate"}, {"operation": "Play"}],
        "curves": [{"path": "A", "component": "Animation", "property": "speed", "keys": [[0, 1]]}]})");
    Write("clips/Garbled.json", "[1, 2");
    auto good = CheckClip(folder / "clips" / "Good.json");
    // The streamed message is evaluated only when the check fails, which is when the list has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(good.empty()) << good.front().ToString();
    auto all = CheckClips(folder);
    std::vector<std::string> lines;
    for (const auto& e : all) lines.push_back(e.ToString());
    // Compares whole lines, so the path, the place and the wording must all match exactly.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("clips/Bad.json: lenght: unknown key of a clip (length, wrap, curves, events)"));
    EXPECT_TRUE(has("clips/Bad.json: events[1]: an event needs \"time\" and \"operation\""));
    EXPECT_TRUE(has("clips/Bad.json: events: the event at 0.500000 s calls \"Detonate\", which no component type has "
                    "as an operation"));
    EXPECT_TRUE(has("clips/Bad.json: curves[0]: Animation has no animatable property \"speed\" (it has none)"));
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. The rest of the line is left open for the parser's own detail.
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("clips/Garbled.json: not valid JSON", 0) == 0; }), 1);
    // Four from Bad.json and one from Garbled.json. The exact total also shows that Good.json adds
    // nothing and that no mistake is reported twice.
    EXPECT_EQ(all.size(), 5u);
}

// --- the state machine -------------------------------------------------------------------------

AnimatorState State(const char* name, const char* clip) {
    // Only the name and clip are set. A state that should move on when its clip ends gets next and
    // nextBlend from the caller.
    AnimatorState s;
    s.name = name;
    s.clip = ClipRef(clip);
    return s;
}

// Builds a three-state Animator whose clips each hold x at one constant: 0 for Idle, 10 for Walk,
// 20 for Attack. A blend therefore reads directly as a value in between.
class AnimatorTest : public ClipContentTest {
protected:
    AnimatorTest() {
        // Each clip puts its own x, so the pose tells which state shows.
        Write("clips/Idle.json", R"({"length": 1, "wrap": "loop", "curves": [{"property": "position.x", "keys": [[0, 0]]}]})");
        Write("clips/Walk.json", R"({"length": 1, "wrap": "loop", "curves": [{"property": "position.x", "keys": [[0, 10]]}]})");
        Write("clips/Attack.json", R"({"length": 0.5, "curves": [{"property": "position.x", "keys": [[0, 20]]}]})");
        UseLibrary();
        object = GameObject::Create("Boss");
        // The states are filled in between BeginBuild and EndBuild, so the Animator starts with
        // the full set. The tests find it in Idle before any step has run.
        runtime->BeginBuild();
        animator = object->AddComponent<Animator>();
        animator->states = {State("Idle", "Idle"), State("Walk", "Walk"), State("Attack", "Attack")};
        animator->states.back().next = "Walk";
        animator->states.back().nextBlend = 0.0f;
        // Each entry is the state it leaves, the trigger, the state it enters and the blend time
        // in seconds. \"*\" matches whichever state is current.
        animator->transitions = {{"Idle", "Walk", "Walk", 0.25f},
                                 {"Walk", "Idle", "Idle", 0.0f},
                                 {"*", "BeginAttack", "Attack", 0.0f}};
        animator->defaultState = "Idle";
        runtime->EndBuild();
    }
    float X() const { return object->GetTransform().LocalPosition().x; }
    GameObject* object;
    Animator* animator;
};

TEST_F(AnimatorTest, TriggersTakeTransitionsWithTheirBlendTimes) {
    EXPECT_EQ(animator->CurrentState(), "Idle");
    Step(1, 0.125);
    EXPECT_FLOAT_EQ(X(), 0.0f);

    animator->SetTrigger("Idle");  // no transition from Idle on "Idle": stays set
    Step(1, 0.125);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Idle"));
    // Walk has a transition on \"Idle\", so a trigger left set here would send the Animator back
    // as soon as it reached Walk.
    animator->ResetTrigger("Idle");

    animator->SetTrigger("Walk");
    Step(1, 0.125);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    EXPECT_FALSE(animator->IsTriggerSet("Walk"));
    // One step of 0.125 s is half of the blend, so x is the mean of 0 and 10. The transition is
    // taken and its blend advanced in the same step, and taking it clears the trigger.
    EXPECT_NEAR(X(), 5.0f, 1e-4);  // halfway through the 0.25 s blend
    Step(1, 0.125);
    EXPECT_NEAR(X(), 10.0f, 1e-4);

    animator->SetTrigger("BeginAttack");  // from any state, no blend
    Step(1, 0.125);
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FLOAT_EQ(X(), 20.0f);
    // Four steps are 0.5 s, the full length of the Attack clip. No trigger is needed here: the
    // state's next leads on, with a blend of 0.
    Step(4, 0.125);  // the once-clip ends and goes on to Walk
    EXPECT_EQ(animator->CurrentState(), "Walk");
    Step(1, 0.125);
    EXPECT_FLOAT_EQ(X(), 10.0f);

    // Reported at once by SetTrigger, with no step in between.
    animator->SetTrigger("Unknown");
    EXPECT_TRUE(LoggedContaining("has no transition on the trigger \"Unknown\""));
}

TEST_F(AnimatorTest, BadStatesAndTransitionsAreReported) {
    GameObject* o = GameObject::Create("Other");
    runtime->BeginBuild();
    auto* a = o->AddComponent<Animator>();
    // The second \"Idle\" is dropped and the first kept. No defaultState is given, yet the
    // Animator still starts in the one state that remains.
    a->states = {State("Idle", "Idle"), State("Idle", "Walk")};
    // Both ends of a transition are looked up, so this single entry gives two messages.
    a->transitions = {{"Nowhere", "Go", "Missing", 0.1f}};
    runtime->EndBuild();
    EXPECT_TRUE(LoggedContaining("Animator on \"Other\": a state needs a unique name; \"Idle\" is skipped"));
    EXPECT_TRUE(LoggedContaining("starts from the unknown state \"Nowhere\""));
    EXPECT_TRUE(LoggedContaining("leads to the unknown state \"Missing\""));
    EXPECT_EQ(a->CurrentState(), "Idle");
}

}  // namespace quill::test
