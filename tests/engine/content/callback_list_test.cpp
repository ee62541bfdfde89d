// Designer callback lists: bindings resolved at load, invoked in order with their constants, skipping targets
// that are gone; bindings added from code; binding errors.
#include <gtest/gtest.h>

#include "engine/content/CallbackList.h"
#include "engine/content/TypeRegistry.h"
#include "tests/engine/content/ContentFixture.h"

namespace quill {
namespace {

// Calls are recorded in the order they happen, across all CbTarget objects. It is global because
// the components are made by the runtime from JSON, which leaves a test no chance to hand them a
// recorder.
std::vector<std::string> g_calls;

// Has one operation for each kind of argument a binding can carry here: text, integer, float,
// bool, none, object and component. Each records the name of its object, the operation and the
// value received, so a single comparison of g_calls checks target, order and conversion together.
class CbTarget : public Component {
public:
    std::string Who() const { return GetGameObject().Name(); }
    void Note(const std::string& s) { g_calls.push_back(Who() + ".Note(" + s + ")"); }
    void Count(int n) { g_calls.push_back(Who() + ".Count(" + std::to_string(n) + ")"); }
    // std::to_string prints six decimals, so 0.5 is recorded as 0.500000.
    void Scale(float f) { g_calls.push_back(Who() + ".Scale(" + std::to_string(f) + ")"); }
    void Toggle(bool b) { g_calls.push_back(Who() + ".Toggle(" + (b ? "true" : "false") + ")"); }
    void Ping() { g_calls.push_back(Who() + ".Ping()"); }
    // A null pointer is recorded as "null" instead of being followed, and Pair does the same.
    void Point(GameObject* o) { g_calls.push_back(Who() + ".Point(" + (o ? o->Name() : "null") + ")"); }
    void Pair(CbTarget* t) { g_calls.push_back(Who() + ".Pair(" + (t ? t->Who() : "null") + ")"); }
};

// Holds the lists under test, one as a plain field and one as a vector of lists, to show that the
// field reader also handles nesting.
class CbSource : public Component {
public:
    CallbackList m_onFire;
    std::vector<CallbackList> m_stages;
};

// Registration runs while the program's globals are initialised, before any test body, so scenes
// can name the type from the start. The constant exists just to make that call happen.
const bool kTarget = TypeRegistry::Register<CbTarget>("CbTarget", [](TypeBuilder<CbTarget>& t) {
    t.Operation("Note", &CbTarget::Note);
    t.Operation("Count", &CbTarget::Count);
    t.Operation("Scale", &CbTarget::Scale);
    t.Operation("Toggle", &CbTarget::Toggle);
    t.Operation("Ping", &CbTarget::Ping);
    t.Operation("Point", &CbTarget::Point);
    t.Operation("Pair", &CbTarget::Pair);
});
// The names given here are the keys in the JSON and also appear in the field paths of errors, such
// as CbSource.m_onFire[0].target.
const bool kSource = TypeRegistry::Register<CbSource>("CbSource", [](TypeBuilder<CbSource>& t) {
    t.Field("m_onFire", &CbSource::m_onFire);
    t.Field("m_stages", &CbSource::m_stages);
});

class CallbackListTest : public test::ContentFixture {
protected:
    // The record outlives a test, so it is emptied before each one.
    CallbackListTest() { g_calls.clear(); }

    // Splices the text of a JSON array into a scene with two targets, a bare Lamp and the Source
    // that owns the list. Returns null when the scene does not load, which the test of bad
    // bindings relies on. Each call rewrites the same scene file.
    CbSource* LoadSource(const std::string& bindings) {
        Write("scenes/Wired.json", R"({"objects": [
          {"name": "A", "components": [{"type": "CbTarget"}]},
          {"name": "B", "components": [{"type": "CbTarget"}]},
          {"name": "Lamp"},
          {"name": "Source", "components": [{"type": "CbSource", "m_onFire": )" + bindings + R"(}]}
        ]})");
        // Called for its side effect: the first call makes the library and sets it as the
        // runtime's scene source, which loading by name needs.
        Library();
        if (!runtime->LoadSceneNow("Wired")) return nullptr;
        return runtime->FindByPath("Source")->GetComponent<CbSource>();
    }
};

// Covers each argument kind in one list, an operation whose argument is left out, and a call on
// the GameObject itself instead of a component.
TEST_F(CallbackListTest, InvokesEveryBindingInOrderWithItsConstant) {
    CbSource* source = LoadSource(R"([
      {"target": "A", "component": "CbTarget", "operation": "Note", "argument": "first"},
      {"target": "B", "component": "CbTarget", "operation": "Count", "argument": 3},
      {"target": "A", "component": "CbTarget", "operation": "Scale", "argument": 0.5},
      {"target": "B", "component": "CbTarget", "operation": "Toggle", "argument": true},
      {"target": "A", "component": "CbTarget", "operation": "Ping"},
      {"target": "B", "component": "CbTarget", "operation": "Point", "argument": "Lamp"},
      {"target": "B", "component": "CbTarget", "operation": "Pair", "argument": "A"},
      {"target": "A", "component": "CbTarget", "operation": "Count"},
      {"target": "Lamp", "component": "GameObject", "operation": "SetActive", "argument": false}
    ])");
    ASSERT_NE(source, nullptr) << (Errors().empty() ? "" : Errors().front());
    // Nine bindings but eight recorded calls below: the last one switches Lamp off, which shows in
    // ActiveSelf and not in g_calls.
    EXPECT_EQ(source->m_onFire.Size(), 9u);
    EXPECT_TRUE(g_calls.empty());  // resolved at load, nothing called

    source->m_onFire.Invoke();
    // Count without an argument is called with 0.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Note(first)", "B.Count(3)", "A.Scale(0.500000)", "B.Toggle(true)",
                                                 "A.Ping()", "B.Point(Lamp)", "B.Pair(A)", "A.Count(0)"}));
    EXPECT_FALSE(runtime->FindByPath("Lamp")->ActiveSelf());

    // The content form round-trips.
    nlohmann::json written = FieldCodec<CallbackList>::Write(source->m_onFire);
    // A binding with a plain constant is written just as it was read.
    EXPECT_EQ(written[1], nlohmann::json::parse(R"({"target": "B", "component": "CbTarget", "operation": "Count",
                                                    "argument": 3})"));
    // The scene gave this argument as the bare name "A". It is written in the longer form, which
    // also names the component.
    EXPECT_EQ(written[6]["argument"], nlohmann::json::parse(R"({"object": "A", "component": "CbTarget"})"));
    // Ping takes nothing, so the key is left out and not written as null.
    EXPECT_FALSE(written[4].contains("argument"));
}

// A binding and a listener both belong to B here. Once B is destroyed, each must be passed over
// without an error, and the bindings around it must still run in their order.
TEST_F(CallbackListTest, SkipsBindingsWhoseTargetIsGone) {
    CbSource* source = LoadSource(R"([
      {"target": "A", "component": "CbTarget", "operation": "Note", "argument": "one"},
      {"target": "B", "component": "CbTarget", "operation": "Note", "argument": "two"},
      {"target": "A", "component": "CbTarget", "operation": "Note", "argument": "three"}
    ])");
    ASSERT_NE(source, nullptr);
    GameObject* b = runtime->FindByPath("B");
    int listened = 0;
    // The listener is tied to the component passed with it, so it falls silent when that component
    // goes.
    source->m_onFire.AddListener(*b->GetComponent<CbTarget>(), [&] { ++listened; });
    runtime->Destroy(*b);
    // Lets a frame pass so that B is gone before the list is invoked. The pointer b must not be
    // used from here on.
    Step();
    source->m_onFire.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Note(one)", "A.Note(three)"}));
    EXPECT_EQ(listened, 0);
    EXPECT_EQ(ErrorCount(), 0);
}

// Add checks the operation's name and the argument's type when it is called, not at Invoke. A
// refused binding returns false, logs the reason and leaves the list as it was.
TEST_F(CallbackListTest, BindingsAddedFromCodeAreCheckedAtOnce) {
    CbSource* source = LoadSource("[]");
    ASSERT_NE(source, nullptr);
    CbTarget* a = runtime->FindByPath("A")->GetComponent<CbTarget>();
    CallbackList list;
    EXPECT_TRUE(list.Add(*a, "Count", 5));
    EXPECT_TRUE(list.Add(*runtime->FindByPath("Lamp"), "SetActive", false));
    int listened = 0;
    list.AddListener(*a, [&] { ++listened; });
    EXPECT_FALSE(list.Add(*a, "Count", "five"));
    EXPECT_TRUE(LoggedContaining("CbTarget.Count takes an integer, got \"five\""));
    EXPECT_FALSE(list.Add(*a, "Fly"));
    EXPECT_TRUE(LoggedContaining("CbTarget has no operation of that name"));
    // Two bindings and one listener. The two refused calls to Add left nothing behind.
    EXPECT_EQ(list.Size(), 3u);
    list.Invoke();
    // Just Count writes to the record. The listener and SetActive are checked by their own
    // effects.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Count(5)"}));
    EXPECT_EQ(listened, 1);
    EXPECT_FALSE(runtime->FindByPath("Lamp")->ActiveSelf());
}

// One bad binding is enough to make the whole scene fail to load. The content check must then name
// the file, the object and the exact field, down to the index in the list.
TEST_F(CallbackListTest, BadBindingsAreContentErrors) {
    struct Case {
        // The binding goes in as the list's single entry, hence the index 0 in each expected field
        // path.
        const char* binding;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"({"target": "Nowhere", "component": "CbTarget", "operation": "Ping"})", "CbSource.m_onFire[0].target",
         "no object \"Nowhere\""},
        {R"({"target": "Lamp", "component": "CbTarget", "operation": "Ping"})", "CbSource.m_onFire[0].target",
         "no CbTarget on \"Lamp\""},
        {R"({"target": "A", "component": "Nope", "operation": "Ping"})", "CbSource.m_onFire[0].component",
         "unknown component type \"Nope\""},
        {R"({"target": "A", "component": "CbTarget", "operation": "Count", "argument": "x"})",
         "CbSource.m_onFire[0].argument", "CbTarget.Count takes an integer, got \"x\""},
        {R"({"target": "A", "component": "CbTarget", "operation": "Point", "argument": "Gone"})",
         "CbSource.m_onFire[0].argument", "no object \"Gone\""},
        {R"({"target": "A", "component": "CbTarget", "operation": "Ping", "argument": 1})",
         "CbSource.m_onFire[0].argument", "CbTarget.Ping takes no argument"},
        {R"({"target": "A", "component": "CbTarget"})", "CbSource.m_onFire[0].operation", "needs \"operation\""},
        {R"({"target": "A", "component": "CbTarget", "operation": "Ping", "delay": 1})", "CbSource.m_onFire[0].delay",
         "unknown key of a binding"},
        {R"({"target": "Lamp", "component": "GameObject", "operation": "Destroy"})",
         "CbSource.m_onFire[0].operation", "GameObject has no operation \"Destroy\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        log.clear();
        EXPECT_EQ(LoadSource(std::string("[") + c.binding + "]"), nullptr);
        // Checks the same file again, this time for structured errors that can be compared part by
        // part.
        std::vector<ContentError> errors = library->CheckScene("Wired");
        // The lines below read errors[0], so an empty result has to end the test here.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "scenes/Wired.json");
        EXPECT_EQ(errors[0].objectPath, "Source");
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
        // The next case writes other text to the same scene file while the library object stays
        // the same, so its cached content has to be dropped first.
        library->ClearCache();
    }
}

// Inside a template, "." stands for the template's own root and "Arm" for its child, so each
// instance is wired to its own objects.
TEST_F(CallbackListTest, ListsOfListsAndTemplateRootTargets) {
    Write("templates/CbRig.json", R"({"components": [{"type": "CbTarget"},
        {"type": "CbSource", "m_stages": [[{"target": ".", "component": "CbTarget", "operation": "Note", "argument": "s0"}],
                                          [{"target": "Arm", "component": "CbTarget", "operation": "Note", "argument": "s1"}]]}],
      "children": [{"name": "Arm", "components": [{"type": "CbTarget"}]}]})");
    GameObject* rig = Library().Instantiate("CbRig");
    ASSERT_NE(rig, nullptr);
    CbSource* source = rig->GetComponent<CbSource>();
    ASSERT_EQ(source->m_stages.size(), 2u);
    // Invoked in reverse, so the record shows s1 before s0. Each inner list runs alone, and the
    // root's call is recorded under the template's name.
    source->m_stages[1].Invoke();
    source->m_stages[0].Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Arm.Note(s1)", "CbRig.Note(s0)"}));
}

}  // namespace
}  // namespace quill
