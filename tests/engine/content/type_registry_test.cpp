// Component type registration, field codecs (reading, writing, errors), operations called by name, SendMessage.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/SendMessage.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Registers an enum, a record and a few components with the type registry, then sets, writes and
// calls them purely by name. The registrations are initialisers of namespace-scope constants, so
// the types are in place before a test body runs. The fixture builds Level/Goal with a TrHolder
// and a TrMarker on it, and the object paths used as values resolve against that small tree. Field
// cases go through SetField and Write, operations through Call and SendMessage. Refusals return
// false and are read back from the fixture's log, which the table-driven tests clear before each
// case.
enum class TrMood { Calm, Angry };

// Nested in TrHolder both alone and in a vector, so error paths of more than one level can be
// checked, such as "[1].volume".
struct TrSound {
    SoundRef clip;
    float volume = 1.0f;
    Ref<GameObject> at;
};

// Has nothing to set or call. It serves as the wrong component type for m_peer and as the argument
// that Mark looks for.
class TrMarker : public Component {};

// Not registered under a name here. Its members are reached through the registration of TrHolder,
// and IsA<TrBase>() still has to recognise it as a base.
class TrBase : public Component {
public:
    bool m_baseFlag = false;
    int pings = 0;
    void Ping() { ++pings; }
};

// Holds a field for each kind of value the codecs handle. The initial values matter: a component
// made by the registry must write m_count as 7 and m_label as "default".
class TrHolder : public TrBase {
public:
    int m_count = 7;
    float m_speed = 1.5f;
    double m_precise = 0.25;
    std::string m_label = "default";
    bool m_flag = false;
    Vec2 m_size{0.0f};
    Vec3 m_offset{0.0f};
    Vec4 m_rect{0.0f};
    // Content gives this as three Euler angles, not four components: [0, 90, 0] goes in and the
    // same three numbers come out.
    Quat m_turn{1.0f, 0.0f, 0.0f, 0.0f};
    // Read from "#RRGGBB", "#RRGGBBAA" or an array of numbers, but written as four numbers. A
    // missing alpha becomes 1.
    Color m_tint = Color::White;
    TrMood m_mood = TrMood::Calm;
    std::vector<int> m_numbers;
    TrSound m_sound;
    std::vector<TrSound> m_sounds;
    // Takes a reference of different kinds, whereas m_spawn below refuses a well-formed one that
    // is not a template.
    AssetRef m_any;
    TemplateRef m_spawn;
    Ref<GameObject> m_target;
    // Reads a plain path or an object with "object" and "component" keys, and writes the longer
    // form back in both cases.
    Ref<TrHolder> m_peer;

    // The next three are not registered as fields. They only record what an operation received
    // after its argument was converted.
    GameObject* aimed = nullptr;
    TrMarker* marker = nullptr;
    Ref<TrHolder> linked;
    void SetCount(int n) { m_count = n; }
    void SetLabel(const std::string& s) { m_label = s; }
    void SetSpeed(float f) { m_speed = f; }
    // The one registered operation that returns a value, so the builder has to accept signatures
    // other than void.
    bool SetFlag(bool b) { return m_flag = b; }
    void Aim(GameObject* o) { aimed = o; }
    void Mark(TrMarker* m) { marker = m; }
    // Takes a handle where Mark takes a raw pointer. Both are filled from an object path.
    void Link(Ref<TrHolder> h) { linked = h; }
};

// Shares the operation name Ping with TrHolder but no base class apart from Component, so a match
// can only come from the name.
class TrOther : public Component {
public:
    int pings = 0;
    // noexcept is part of a method's type since C++17, so this checks that the builder accepts
    // such a pointer too.
    void Ping() noexcept { ++pings; }
};

// The order given here is the order in which the error text lists the choices: "one of Calm,
// Angry".
const bool kEnum = RegisterEnum<TrMood>({{"Calm", TrMood::Calm}, {"Angry", TrMood::Angry}});
// The name is what errors about an unknown key quote, as in "unknown field of the record TrSound".
const bool kRecord = RegisterRecord<TrSound>("TrSound", [](RecordBuilder<TrSound>& r) {
    r.Field("clip", &TrSound::clip);
    r.Field("volume", &TrSound::volume);
    r.Field("at", &TrSound::at);
});
const bool kMarker = TypeRegistry::Register<TrMarker>("TrMarker");
const bool kHolder = TypeRegistry::Register<TrHolder>("TrHolder", [](TypeBuilder<TrHolder>& t) {
    // The expression has the type bool TrBase::*, not bool TrHolder::*, so Field must accept
    // pointers to members of a base.
    t.Field("m_baseFlag", &TrHolder::m_baseFlag);  // declared in the base class
    t.Field("m_count", &TrHolder::m_count);
    t.Field("m_speed", &TrHolder::m_speed);
    t.Field("m_precise", &TrHolder::m_precise);
    t.Field("m_label", &TrHolder::m_label);
    t.Field("m_flag", &TrHolder::m_flag);
    t.Field("m_size", &TrHolder::m_size);
    t.Field("m_offset", &TrHolder::m_offset);
    t.Field("m_rect", &TrHolder::m_rect);
    t.Field("m_turn", &TrHolder::m_turn);
    t.Field("m_tint", &TrHolder::m_tint);
    t.Field("m_mood", &TrHolder::m_mood);
    t.Field("m_numbers", &TrHolder::m_numbers);
    t.Field("m_sound", &TrHolder::m_sound);
    t.Field("m_sounds", &TrHolder::m_sounds);
    t.Field("m_any", &TrHolder::m_any);
    t.Field("m_spawn", &TrHolder::m_spawn);
    t.Field("m_target", &TrHolder::m_target);
    t.Field("m_peer", &TrHolder::m_peer);
    t.Operation("Ping", &TrHolder::Ping);  // declared in the base class
    t.Operation("SetCount", &TrHolder::SetCount);
    t.Operation("SetLabel", &TrHolder::SetLabel);
    t.Operation("SetSpeed", &TrHolder::SetSpeed);
    t.Operation("SetFlag", &TrHolder::SetFlag);
    t.Operation("Aim", &TrHolder::Aim);
    t.Operation("Mark", &TrHolder::Mark);
    t.Operation("Link", &TrHolder::Link);
});
const bool kOther = TypeRegistry::Register<TrOther>("TrOther", [](TypeBuilder<TrOther>& t) {
    t.Operation("Ping", &TrOther::Ping);
});
// Mistakes a registration can make; they are kept for the content check.
class TrDuplicate : public Component {};
// Must stay below kHolder. Initialisers in one source file run from top to bottom, and the test
// expects the earlier owner of the name to keep it.
const bool kDuplicateName = TypeRegistry::Register<TrDuplicate>("TrHolder");

// Numbers compared with a tolerance, everything else exactly.
bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
    // The alpha 80 in "#FF000080" is 128 / 255 = 0.50196..., which would not equal the rounded
    // 0.50196 exactly. Comparing as doubles also lets 1 match 1.0.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-3;
    if (a.is_array() && b.is_array()) {
        // Equal sizes keep b[i] in range in the loop below.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        // With equal sizes, finding each key of a in b proves that the key sets are the same.
        // contains has to come first, because operator[] on a const object must not be given a
        // missing key.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameJson(it.value(), b[it.key()])) return false;
        return true;
    }
    // Strings, booleans, null and values of different kinds end up here, so 1 and "1" differ.
    return a == b;
}

class TypeRegistryTest : public test::HeadlessFixture {
protected:
    // Goal is a child of Level, which gives the path "Level/Goal". Level itself carries neither
    // component, so the cases for a missing TrHolder or TrMarker can name it.
    TypeRegistryTest() {
        level = runtime->CreateObject("Level");
        goal = runtime->CreateObject("Goal", &level->GetTransform());
        holder = goal->AddComponent<TrHolder>();
        marker = goal->AddComponent<TrMarker>();
        info = TypeRegistry::Find("TrHolder");
    }
    GameObject* level;
    GameObject* goal;
    TrHolder* holder;
    TrMarker* marker;
    const TypeInfo* info;
};

TEST_F(TypeRegistryTest, LooksTypesUpByNameAndByLiveType) {
    ASSERT_NE(info, nullptr);
    // Comparing addresses shows that the lookups by name, by object and by C++ type lead to one
    // shared TypeInfo.
    EXPECT_EQ(TypeRegistry::Of(*holder), info);
    EXPECT_EQ(TypeRegistry::Of<TrHolder>(), info);
    EXPECT_EQ(TypeRegistry::Find(typeid(TrHolder)), info);
    EXPECT_EQ(TypeRegistry::Find("NoSuchType"), nullptr);
    EXPECT_NE(info->FindField("m_baseFlag"), nullptr);
    EXPECT_NE(info->FindOperation("Ping"), nullptr);

    // The factory makes a component with the code defaults.
    Component* made = TypeRegistry::AddComponent(*level, "TrHolder");
    // An assertion, because the lines below dereference the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeName(), "TrHolder");
    EXPECT_EQ(info->Write(*made)["m_count"], 7);
    EXPECT_EQ(info->Write(*made)["m_label"], "default");

    EXPECT_TRUE(info->IsA<TrBase>());
    EXPECT_TRUE(info->IsA<Component>());
    EXPECT_FALSE(info->IsA<TrOther>());
    // This form takes a TypeInfo instead of a C++ type. Sharing the base Component does not make a
    // TrMarker a TrHolder.
    EXPECT_FALSE(TypeRegistry::Find("TrMarker")->IsA(*info));
}

TEST_F(TypeRegistryTest, KeepsRegistrationMistakesForTheContentCheck) {
    bool found = false;
    // Searches for the message instead of comparing the whole list, so unrelated entries do not
    // disturb the test.
    for (const auto& p : TypeRegistry::Problems())
        found = found || p.find("\"TrHolder\" is registered twice") != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(TypeRegistry::Find("TrHolder"), info);  // the first registration stays
}

// A row sets either expected or error and leaves the other null. The loop picks the branch by
// testing expected.
struct CodecCase {
    const char* field;
    const char* value;     // content JSON
    const char* expected;  // the field written back, or nullptr when an error is expected
    const char* error;     // part of the error
};

TEST_F(TypeRegistryTest, FieldCodecsReadWriteAndReject) {
    // The rows share one holder, so order shows through: the first m_sound row leaves volume at
    // 0.5, and the next omits it yet expects 1, so a record starts from its defaults. Integers may
    // be written as 3.0 but not 3.5, and 4294967296 is 2 to the power 32, beyond an int. 1e300 is
    // a valid double but too large for a float. Asset names may contain a slash, yet a ".." part
    // is refused.
    const CodecCase cases[] = {
        {"m_count", "5", "5", nullptr},
        {"m_count", "3.0", "3", nullptr},
        {"m_count", "-2147483648", "-2147483648", nullptr},
        {"m_count", "3.5", nullptr, "expected an integer, got 3.5"},
        {"m_count", "\"5\"", nullptr, "expected an integer"},
        {"m_count", "4294967296", nullptr, "out of range"},
        {"m_speed", "2.5", "2.5", nullptr},
        {"m_speed", "true", nullptr, "expected a number"},
        {"m_speed", "1e300", nullptr, "expected a number"},
        {"m_precise", "0.125", "0.125", nullptr},
        {"m_label", "\"x\"", "\"x\"", nullptr},
        {"m_label", "3", nullptr, "expected a string"},
        {"m_flag", "true", "true", nullptr},
        {"m_flag", "1", nullptr, "expected a boolean"},
        {"m_baseFlag", "true", "true", nullptr},
        {"m_size", "[1, 2]", "[1, 2]", nullptr},
        {"m_offset", "[1, 2, 3]", "[1, 2, 3]", nullptr},
        {"m_offset", "[1, 2]", nullptr, "[x, y, z]"},
        {"m_offset", "[1, \"a\", 3]", nullptr, "[x, y, z]"},
        {"m_rect", "[1, 2, 3, 4]", "[1, 2, 3, 4]", nullptr},
        {"m_turn", "[0, 90, 0]", "[0, 90, 0]", nullptr},
        {"m_turn", "[30, 0]", nullptr, "Euler angles"},
        {"m_tint", "\"#FF000080\"", "[1, 0, 0, 0.50196]", nullptr},
        {"m_tint", "\"#00ff00\"", "[0, 1, 0, 1]", nullptr},
        {"m_tint", "[0.5, 0.5, 0.5]", "[0.5, 0.5, 0.5, 1]", nullptr},
        {"m_tint", "\"#GG0000\"", nullptr, "colour"},
        {"m_tint", "\"red\"", nullptr, "colour"},
        {"m_mood", "\"Angry\"", "\"Angry\"", nullptr},
        {"m_mood", "\"Sad\"", nullptr, "one of Calm, Angry"},
        {"m_mood", "1", nullptr, "one of Calm, Angry"},
        {"m_numbers", "[1, 2, 3]", "[1, 2, 3]", nullptr},
        {"m_numbers", "[1, \"x\"]", nullptr, "[1]: expected an integer"},
        {"m_numbers", "{}", nullptr, "an array of an integer"},
        {"m_sound", "{\"volume\": 0.5}", "{\"clip\": null, \"volume\": 0.5, \"at\": null}", nullptr},
        {"m_sound", "{\"clip\": \"@sound/Step01\", \"at\": \"Level\"}",
         "{\"clip\": \"@sound/Step01\", \"volume\": 1, \"at\": \"Level\"}", nullptr},
        {"m_sound", "{\"volum\": 1}", nullptr, "volum: unknown field of the record TrSound"},
        {"m_sounds", "[{\"volume\": 2}, {\"volume\": \"loud\"}]", nullptr, "[1].volume: expected a number"},
        {"m_any", "\"@sprite/Mission_Icons_01/Star\"", "\"@sprite/Mission_Icons_01/Star\"", nullptr},
        {"m_any", "null", "null", nullptr},
        {"m_any", "\"SugarCube\"", nullptr, "\"@kind/Name\""},
        {"m_any", "\"@bogus/SugarCube\"", nullptr, "\"@kind/Name\""},
        {"m_any", "\"@template/../secret\"", nullptr, "\"@kind/Name\""},
        {"m_spawn", "\"@template/SugarCube\"", "\"@template/SugarCube\"", nullptr},
        {"m_spawn", "\"@sound/Step01\"", nullptr, "expected a template reference"},
        {"m_target", "\"Level/Goal\"", "\"Level/Goal\"", nullptr},
        {"m_target", "\"Level/Nope\"", nullptr, "no object \"Level/Nope\""},
        {"m_target", "7", nullptr, "an object path"},
        {"m_peer", "\"Level/Goal\"", "{\"object\": \"Level/Goal\", \"component\": \"TrHolder\"}", nullptr},
        {"m_peer", "{\"object\": \"Level/Goal\", \"component\": \"TrHolder\"}",
         "{\"object\": \"Level/Goal\", \"component\": \"TrHolder\"}", nullptr},
        {"m_peer", "{\"object\": \"Level/Goal\", \"component\": \"TrMarker\"}", nullptr, "\"TrMarker\" is not a TrHolder"},
        {"m_peer", "\"Level\"", nullptr, "no TrHolder on \"Level\""},
        {"m_nope", "1", nullptr, "has no such field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // Limits the error count and log.back() below to this row.
        log.clear();
        bool ok = info->SetField(*holder, c.field, nlohmann::json::parse(c.value));
        if (c.expected) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(ErrorCount(), 0);
            // Writes the whole component and picks out one field, so the value makes the round
            // trip through both directions of the codec.
            nlohmann::json written = info->Write(*holder)[c.field];
            EXPECT_TRUE(SameJson(written, nlohmann::json::parse(c.expected))) << written.dump();
        } else {
            EXPECT_FALSE(ok);
            // An assertion, because log.back() needs an entry. A failure here ends the test and
            // skips the remaining rows.
            ASSERT_EQ(ErrorCount(), 1);
            EXPECT_NE(log.back().text.find(c.error), std::string::npos) << log.back().text;
            // The message must also name the type and field, even for m_nope, which does not
            // exist.
            EXPECT_NE(log.back().text.find(std::string("TrHolder.") + c.field), std::string::npos);
        }
    }
}

TEST_F(TypeRegistryTest, OperationsAreCalledByNameWithConvertedArguments) {
    // Offers a Ping of its own on another object. Its counter must stay at 0, since Call addresses
    // a single component.
    TrOther* other = level->AddComponent<TrOther>();
    EXPECT_TRUE(TypeRegistry::Call(*holder, "Ping"));
    EXPECT_TRUE(TypeRegistry::Call(*holder, "SetCount", 4));
    EXPECT_TRUE(TypeRegistry::Call(*holder, "SetLabel", "go"));
    EXPECT_TRUE(TypeRegistry::Call(*holder, "SetSpeed", 2));  // an integer is a number
    EXPECT_TRUE(TypeRegistry::Call(*holder, "SetFlag", true));
    EXPECT_TRUE(TypeRegistry::Call(*holder, "Aim", "Level"));
    EXPECT_TRUE(TypeRegistry::Call(*holder, "Mark", "Level/Goal"));  // the first TrMarker on it
    EXPECT_TRUE(TypeRegistry::Call(*holder, "Link", "Level/Goal"));
    EXPECT_EQ(holder->pings, 1);
    EXPECT_EQ(holder->m_count, 4);
    EXPECT_EQ(holder->m_label, "go");
    EXPECT_FLOAT_EQ(holder->m_speed, 2.0f);
    EXPECT_TRUE(holder->m_flag);
    EXPECT_EQ(holder->aimed, level);
    EXPECT_EQ(holder->marker, marker);
    EXPECT_EQ(holder->linked.Get(), holder);
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(TypeRegistry::Call(*holder, "SetCount"));  // no argument: the parameter's default
    // 0 is the default of int. It is neither the 4 set above nor the 7 from the class.
    EXPECT_EQ(holder->m_count, 0);

    struct Bad {
        const char* operation;
        nlohmann::json argument;
        const char* error;
    };
    // Values are not bent to fit: 2.5 is not cut to 2 for SetCount, and 1 is no boolean. For Aim
    // and Mark the string has the right type, so the error comes from looking up the path.
    const Bad bad[] = {
        {"SetCount", "four", "TrHolder.SetCount takes an integer, got \"four\""},
        {"SetCount", 2.5, "TrHolder.SetCount takes an integer"},
        {"SetSpeed", 1e300, "TrHolder.SetSpeed takes a number"},
        {"SetLabel", 3, "TrHolder.SetLabel takes a string, got 3"},
        {"SetFlag", 1, "TrHolder.SetFlag takes a boolean"},
        {"Ping", 3, "TrHolder.Ping takes no argument"},
        {"Aim", "Nowhere", "no object \"Nowhere\""},
        {"Mark", "Level", "no TrMarker on \"Level\""},
        {"Fly", nullptr, "TrHolder has no operation"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.operation);
        log.clear();
        EXPECT_FALSE(TypeRegistry::Call(*holder, b.operation, b.argument));
        ASSERT_EQ(ErrorCount(), 1);
        EXPECT_NE(log.back().text.find(b.error), std::string::npos) << log.back().text;
    }
    // Still 0 from the call without an argument, so the refused SetCount calls never reached the
    // method.
    EXPECT_EQ(holder->m_count, 0);
    EXPECT_EQ(other->pings, 0);
}

TEST_F(TypeRegistryTest, SendMessageReachesEveryComponentWithTheOperation) {
    // Goal now has two receivers of Ping from unrelated classes, and a TrMarker that has no
    // operations and is passed over without an error.
    TrOther* other = goal->AddComponent<TrOther>();
    EXPECT_TRUE(SendMessage(*goal, "Ping"));
    EXPECT_EQ(holder->pings, 1);
    EXPECT_EQ(other->pings, 1);
    // Only TrHolder has SetCount. One receiver is enough for success.
    EXPECT_TRUE(SendMessage(*goal, "SetCount", 12));
    EXPECT_EQ(holder->m_count, 12);
    EXPECT_EQ(ErrorCount(), 0);

    EXPECT_FALSE(SendMessage(*goal, "Explode"));
    ASSERT_EQ(ErrorCount(), 1);
    EXPECT_NE(log.back().text.find("\"Explode\" on \"Level/Goal\" has no receiver"), std::string::npos);
    // Here a receiver exists but refuses the argument, which also makes the result false. The log
    // is not cleared in between, so only the latest message is examined.
    EXPECT_FALSE(SendMessage(*goal, "SetCount", "x"));
    EXPECT_NE(log.back().text.find("TrHolder.SetCount takes an integer"), std::string::npos);
}

}  // namespace
}  // namespace quill
