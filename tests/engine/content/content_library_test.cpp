// Scenes and templates loaded from a content folder: nesting, overrides, references, creation order,
// instantiation, copies of live objects, layers, and content errors that leave the current scene untouched.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/ObjectCopy.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Layers.h"
#include "tests/engine/content/ContentFixture.h"

namespace quill {
namespace {

// A record used as a list element; an empty {} in content leaves volume at 1.
struct CtSound {
    float volume = 1.0f;
};

// Has no fields: it serves as a component that can be present or absent, and as the target type of
// a typed reference.
class CtMarker : public Component {};

// Notes what it sees when its creation callback runs.
class CtHolder : public Component {
public:
    // The defaults differ from the values the tests write, so a 7 or "default" seen later means
    // the content left the field alone.
    int m_count = 7;
    std::string m_label = "default";
    Ref<GameObject> m_target;
    Ref<CtHolder> m_peer;
    Ref<CtMarker> m_marker;
    TemplateRef m_spawn;
    std::vector<CtSound> m_sounds;
    CallbackList m_onHit;

    // Shared by all holders in the process and not tied to a runtime, so the fixture's constructor
    // has to empty it before each test.
    static inline std::vector<std::string> journal;
    static inline std::string probePath;  // an object the creation callback looks for
    // Not registered as a field below, so content can't set it; it counts the calls that reach
    // this very object.
    int hits = 0;
    void Hit() { ++hits; }

protected:
    // Tests compare these lines as whole strings, so the order of the parts and their spacing
    // matter: path, count, then the peer and the probe if there are any.
    void OnCreate() override {
        std::string seen = GetGameObject().Path() + " count=" + std::to_string(m_count);
        // Reading the peer's count here shows whether the peer's fields are already set, even when
        // its own callback hasn't run yet.
        if (m_peer) seen += " peer.count=" + std::to_string(m_peer->m_count);
        if (!probePath.empty()) seen += GetRuntime().FindByPath(probePath) ? " probe=found" : " probe=missing";
        journal.push_back(seen);
    }
    // A separate line for enabling lets tests see that it comes after the creation callbacks of
    // the whole load.
    void OnEnable() override { journal.push_back(GetGameObject().Path() + " enable"); }
};

// Has no registration below; the copy test adds one to a live object to see how a copy treats a
// type the registry doesn't know.
class CtUnregistered : public Component {};

// The constants exist for their initialisers, which register the types during static
// initialisation. Within one file these run from top to bottom, so the record CtSound is known
// before CtHolder names a list of it.
const bool kSound = RegisterRecord<CtSound>("CtSound", [](RecordBuilder<CtSound>& r) {
    r.Field("volume", &CtSound::volume);
});
const bool kMarker = TypeRegistry::Register<CtMarker>("CtMarker");
// The strings are the keys used in the JSON below and the names that appear in error messages,
// such as CtHolder.m_count. Renaming one means changing the content and the expected errors with
// it.
const bool kHolder = TypeRegistry::Register<CtHolder>("CtHolder", [](TypeBuilder<CtHolder>& t) {
    t.Field("m_count", &CtHolder::m_count);
    t.Field("m_label", &CtHolder::m_label);
    t.Field("m_target", &CtHolder::m_target);
    t.Field("m_peer", &CtHolder::m_peer);
    t.Field("m_marker", &CtHolder::m_marker);
    t.Field("m_spawn", &CtHolder::m_spawn);
    t.Field("m_sounds", &CtHolder::m_sounds);
    t.Field("m_onHit", &CtHolder::m_onHit);
    t.Operation("Hit", &CtHolder::Hit);
});

// The root has no name, so an instance is called CtCube unless overridden. Its holder sets the
// count to 1 and keeps the default label; the child's holder sets the label and keeps the count of
// 7. The path "Model" is looked up from the template's root, and "." is that root itself, so the
// two objects point at each other.
const char* kCube = R"({
  "position": [0, 1, 0],
  "components": [{"type": "CtHolder", "m_count": 1, "m_target": "Model"}],
  "children": [{"name": "Model", "components": [{"type": "CtHolder", "m_label": "model", "m_target": "."}]}]
})";

class ContentLibraryTest : public test::ContentFixture {
protected:
    // The journal and the probe path are static and would carry over from the test before. CtCube
    // is written for every test here, which is why CheckAll and the asset tests can count on it.
    ContentLibraryTest() {
        CtHolder::journal.clear();
        CtHolder::probePath.clear();
        Write("templates/CtCube.json", kCube);
    }
    // Gives null if either the object or the component is missing. Many checks dereference the
    // result directly, so they rely on the scene having loaded with that path in it.
    template <class T = CtHolder>
    T* Get(const std::string& path) {
        GameObject* o = runtime->FindByPath(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// One scene covers both ways to give a layer: "Ground" goes through layers.json to 8, while Goal's
// 3 is taken as a number although the file doesn't name it. Goal also refers to Spawn, a sibling
// declared after it, by its path from the scene's root.
TEST_F(ContentLibraryTest, LoadsNestedObjectsWithPoseFlagsAndReferences) {
    Write("layers.json", R"({"layers": {"0": "Default", "8": "Ground"}})");
    Write("scenes/Nested.json", R"({"objects": [
      {"name": "Level", "tag": "Finish", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "children": [
         {"name": "Goal", "active": false, "layer": 3,
          "components": [{"type": "CtHolder", "m_count": 3, "m_target": "Level/Spawn", "m_peer": "Level/Spawn",
                          "m_sounds": [{"volume": 0.5}, {}]}]},
         {"name": "Spawn", "position": [0, 0, 5],
          "components": [{"type": "CtMarker"}, {"type": "CtHolder", "enabled": false}]}
       ]},
      {"name": "Other"}
    ]})");
    Library();
    // The check for an empty list is needed, since front() on an empty vector is undefined and a
    // load could fail without a logged error.
    ASSERT_TRUE(runtime->LoadSceneNow("Nested")) << (Errors().empty() ? "" : Errors().front());
    EXPECT_EQ(ErrorCount(), 0);

    GameObject* level = runtime->FindByPath("Level");
    GameObject* spawn = runtime->FindByPath("Level/Spawn");
    ASSERT_TRUE(level && spawn);
    ASSERT_EQ(runtime->ActiveScene().Roots().size(), 2u);
    EXPECT_EQ(level->GetTransform().GetChild(0)->GetGameObject().Name(), "Goal");
    EXPECT_EQ(level->Tag(), "Finish");
    EXPECT_EQ(level->Layer(), 8);
    EXPECT_EQ(runtime->FindByPath("Level/Goal")->Layer(), 3);
    // (1,2,3) + yaw 90 of (0,0,5) scaled by 2 = (11, 2, 3).
    Vec3 p = spawn->GetTransform().Position();
    // The rotation goes through floating point, so the position is compared with a tolerance.
    EXPECT_NEAR(p.x, 11.0f, 1e-4);
    EXPECT_NEAR(p.y, 2.0f, 1e-4);
    EXPECT_NEAR(p.z, 3.0f, 1e-4);

    CtHolder* goal = Get("Level/Goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->GetGameObject().ActiveSelf());
    EXPECT_EQ(goal->m_count, 3);
    EXPECT_EQ(goal->m_label, "default");  // not in the content: the code default
    EXPECT_EQ(goal->m_target.Get(), spawn);
    EXPECT_EQ(goal->m_peer.Get(), spawn->GetComponent<CtHolder>());
    // The size must be right before the elements are read, so this one stops the test.
    ASSERT_EQ(goal->m_sounds.size(), 2u);
    EXPECT_FLOAT_EQ(goal->m_sounds[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(goal->m_sounds[1].volume, 1.0f);
    // A disabled component is still built and still found; just its flag is off.
    EXPECT_FALSE(Get("Level/Spawn")->Enabled());
    EXPECT_EQ(Get("Level/Spawn")->TypeName(), "CtHolder");
}

// Checks that a scene is built in full before any callback runs: objects, fields and references
// first, then creation, then enabling.
TEST_F(ContentLibraryTest, CreationCallbacksSeeTheWholeSceneWithFieldsSet) {
    // The first object refers to one declared after it; the probe is the scene's last object.
    Write("scenes/Order.json", R"({"objects": [
      {"name": "A", "components": [{"type": "CtHolder", "m_count": 1, "m_peer": "B"}]},
      {"name": "B", "components": [{"type": "CtHolder", "m_count": 9}],
       "children": [{"name": "Last"}]}
    ]})");
    Library();
    // Set after the fixture's constructor, which clears it, and before the load, whose callbacks
    // read it.
    CtHolder::probePath = "B/Last";
    ASSERT_TRUE(runtime->LoadSceneNow("Order"));
    // A reports 9 for its peer although B's creation callback comes later, and both find B/Last.
    // The two creation lines precede the two enable lines, so creating and enabling aren't
    // interleaved per object. Last has no holder and so adds no line.
    EXPECT_EQ(CtHolder::journal,
              (std::vector<std::string>{"A count=1 peer.count=9 probe=found", "B count=9 probe=found", "A enable",
                                        "B enable"}));
}

// In "overrides", a plain "CtHolder" means the component on the template's root, and
// "Model:CtHolder" the one on its child Model. Cube1 refers to Cube2, which comes later and gets
// its name from an override, so scene paths are resolved after the names are applied. The template
// is named both with and without "@template/".
TEST_F(ContentLibraryTest, TemplateInstancesTakeOverridesAndResolveTheirOwnPaths) {
    Write("scenes/Cubes.json", R"({"objects": [{"name": "Level", "children": [
      {"template": "CtCube",
       "overrides": {"name": "Cube1", "position": [5, 0, 0],
                     "components": {"CtHolder": {"m_count": 2},
                                    "Model:CtHolder": {"m_label": "red", "m_peer": "Level/Cube2"}}}},
      {"template": "@template/CtCube", "overrides": {"name": "Cube2", "active": false},
       "children": [{"name": "Extra"}], "components": [{"type": "CtMarker"}]}
    ]}]})");
    // The message after << is evaluated only if the check fails, when the list has at least one
    // error, so front() is valid there.
    ASSERT_TRUE(Library().CheckScene("Cubes").empty()) << Library().CheckScene("Cubes").front().ToString();
    ASSERT_TRUE(runtime->LoadSceneNow("Cubes"));

    GameObject* cube1 = runtime->FindByPath("Level/Cube1");
    GameObject* cube2 = runtime->FindByPath("Level/Cube2");
    ASSERT_TRUE(cube1 && cube2);
    Vec3 p = cube1->GetTransform().LocalPosition();
    EXPECT_EQ(p, Vec3(5, 0, 0));
    EXPECT_EQ(cube2->GetTransform().LocalPosition(), Vec3(0, 1, 0));  // the template's own pose
    EXPECT_EQ(Get("Level/Cube1")->m_count, 2);
    // Still the template's 1: the override for Cube1 changed that instance and not the shared
    // template.
    EXPECT_EQ(Get("Level/Cube2")->m_count, 1);
    EXPECT_EQ(Get("Level/Cube1/Model")->m_label, "red");
    EXPECT_EQ(Get("Level/Cube2/Model")->m_label, "model");
    // Paths written in the template resolve inside each instance; the override's path in the scene.
    EXPECT_EQ(Get("Level/Cube1")->m_target.Get(), runtime->FindByPath("Level/Cube1/Model"));
    EXPECT_EQ(Get("Level/Cube2")->m_target.Get(), runtime->FindByPath("Level/Cube2/Model"));
    EXPECT_EQ(Get("Level/Cube1/Model")->m_target.Get(), cube1);
    EXPECT_EQ(Get("Level/Cube1/Model")->m_peer.Get(), Get("Level/Cube2"));
    EXPECT_FALSE(cube2->ActiveSelf());
    // Model from the template comes first and the instance's own Extra second, which makes two
    // children.
    ASSERT_EQ(cube2->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(cube2->GetTransform().GetChild(1)->GetGameObject().Name(), "Extra");
    EXPECT_NE(cube2->GetComponent<CtMarker>(), nullptr);
}

// Covers three ways to place an instance: with the template's own pose, with a given world pose
// under a parent, and at the parent's origin.
TEST_F(ContentLibraryTest, InstantiatesTemplatesWithTheirCallbacksInsideTheCall) {
    ContentLibrary& lib = Library();
    GameObject* parent = runtime->CreateObject("Parent");
    // Offset, turned and scaled, so that mixing up world and local poses would show in the numbers
    // below.
    parent->GetTransform().SetLocalPose(Vec3(10, 0, 0), FromEuler(Vec3(0, 90, 0)), Vec3(2.0f));

    GameObject* own = lib.Instantiate("CtCube");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Name(), "CtCube");
    EXPECT_EQ(own->GetTransform().Parent(), nullptr);
    EXPECT_EQ(own->GetTransform().Position(), Vec3(0, 1, 0));
    // CtCube has two holders with two callbacks each, so 4 lines. This has to be checked before
    // the next instance adds more.
    EXPECT_EQ(CtHolder::journal.size(), 4u);  // two creation and two enable callbacks, already run
    EXPECT_TRUE(own->GetComponent<CtHolder>()->IsActiveAndEnabled());
    EXPECT_EQ(own->GetComponent<CtHolder>()->m_target.Get(), &own->GetTransform().Find("Model")->GetGameObject());

    // The pose is a world pose even though a parent is given. To stand at (1,2,3) under this
    // parent the local position must be (-1.5, 1, -4.5): doubled it is (-3,2,-9), turned by 90
    // degrees of yaw (-9,2,3), and moved by (10,0,0) it is (1,2,3).
    GameObject* placed = lib.Instantiate("CtCube", Vec3(1, 2, 3), FromEuler(Vec3(0, 45, 0)), &parent->GetTransform());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().Parent(), &parent->GetTransform());
    Vec3 p = placed->GetTransform().Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4);
    EXPECT_NEAR(p.y, 2.0f, 1e-4);
    EXPECT_NEAR(p.z, 3.0f, 1e-4);
    EXPECT_NEAR(placed->GetTransform().EulerAngles().y, 45.0f, 1e-3);

    // Starts from an identity local pose, so the template's own position (0,1,0) is dropped and
    // the parent's pose applies in full.
    GameObject* under = lib.InstantiateUnder("CtCube", parent->GetTransform());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->GetTransform().LocalPosition(), Vec3(0.0f));
    EXPECT_EQ(under->GetTransform().LocalScale(), Vec3(1.0f));
    EXPECT_NEAR(Angle(under->GetTransform().LocalRotation(), Quat(1, 0, 0, 0)), 0.0f, 1e-3);
    // Each copy refers to its own child.
    EXPECT_NE(under->GetComponent<CtHolder>()->m_target.Get(), own->GetComponent<CtHolder>()->m_target.Get());

    // Counted before the two calls below, which log errors.
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(lib.Instantiate("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(LoggedContaining("templates/NoSuchTemplate.json: there is no such template file"));
    // Refused because of its name, not looked up: the message differs from the one for a missing
    // file.
    EXPECT_EQ(lib.Instantiate("../scenes/Escape"), nullptr);
    EXPECT_TRUE(LoggedContaining("not a valid template name"));
}

TEST_F(ContentLibraryTest, ResourcesUseTheCurrentLibrary) {
    Library();
    // Building a library doesn't make it the current one, so this call has nothing to read from:
    // it gives null and logs why.
    EXPECT_EQ(Resources::Instantiate("CtCube"), nullptr);
    EXPECT_TRUE(LoggedContaining("no content library is in use"));
    // Passes a plain pointer; the fixture keeps the ownership, so the library has to outlive its
    // use as the current one.
    ContentLibrary::SetCurrent(library.get());
    GameObject* made = Resources::Instantiate("CtCube");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetComponent<CtHolder>()->m_count, 1);
    EXPECT_NE(Resources::Instantiate(TemplateRef("CtCube"), Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(Resources::Exists(AssetRef(AssetKind::Template, "CtCube")));
    EXPECT_FALSE(Resources::Exists(AssetRef(AssetKind::Template, "Nope")));
}

// The scene has a reference into the copied tree, one out of it, and one from the child back up,
// plus a callback binding of the first two kinds. The copy should point at its own objects where
// the target was copied too, and at the same outside object where it wasn't.
TEST_F(ContentLibraryTest, CopiesOfLiveObjectsRepointInternalReferencesOnly) {
    Write("scenes/Rig.json", R"({"objects": [
      {"name": "Rig", "components": [
         {"type": "CtHolder", "m_count": 4, "m_target": "Rig/Arm", "m_peer": "Other",
          "m_onHit": [{"target": "Rig/Arm", "component": "CtHolder", "operation": "Hit"},
                      {"target": "Other", "component": "CtHolder", "operation": "Hit"}]}],
       "children": [{"name": "Arm", "active": false,
                     "components": [{"type": "CtHolder", "enabled": false, "m_peer": "Rig", "m_label": "arm"}]}]},
      {"name": "Other", "components": [{"type": "CtHolder"}]}
    ]})");
    Library();
    ASSERT_TRUE(runtime->LoadSceneNow("Rig"));
    GameObject* rig = runtime->FindByPath("Rig");
    // Added to the live object because content can't name an unregistered type. The copy is still
    // made, without this component and with a log line.
    rig->AddComponent<CtUnregistered>();
    CtHolder* other = Get("Other");
    // Drops the lines from the scene load, so that the copy's callbacks are all that is compared
    // below.
    CtHolder::journal.clear();

    GameObject* copy = Resources::Instantiate(*rig, Vec3(0, 0, 4), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, rig);
    EXPECT_EQ(copy->Name(), "Rig");
    // The peer count of 7 is the untouched default on Other. Arm is inactive, so its holder runs
    // neither callback and adds no line.
    EXPECT_EQ(CtHolder::journal, (std::vector<std::string>{"Rig count=4 peer.count=7", "Rig enable"}));
    EXPECT_TRUE(LoggedContaining("lacks its component"));
    EXPECT_EQ(copy->GetComponent<CtUnregistered>(), nullptr);

    CtHolder* root = copy->GetComponent<CtHolder>();
    GameObject* arm = &copy->GetTransform().Find("Arm")->GetGameObject();
    CtHolder* armHolder = arm->GetComponent<CtHolder>();
    EXPECT_EQ(root->m_count, 4);
    EXPECT_EQ(root->m_target.Get(), arm);         // internal: re-pointed to the copy
    EXPECT_EQ(root->m_peer.Get(), other);         // external: kept
    EXPECT_EQ(armHolder->m_peer.Get(), root);     // internal, upwards
    EXPECT_EQ(armHolder->m_label, "arm");
    EXPECT_FALSE(arm->ActiveSelf());
    EXPECT_FALSE(armHolder->Enabled());
    EXPECT_EQ(copy->GetTransform().Position(), Vec3(0, 0, 4));

    // Bindings are re-pointed like references: one hit lands on the copy's Arm, none on the
    // original's, and one on Other, which both share.
    root->m_onHit.Invoke();
    EXPECT_EQ(armHolder->hits, 1);
    // There are now two roots named Rig; the path finds the original, whose holder hasn't been
    // hit.
    EXPECT_EQ(Get("Rig/Arm")->hits, 0);
    EXPECT_EQ(other->hits, 1);

    // A copy of a copy under a parent, at the local origin.
    GameObject* nested = InstantiateCopyUnder(*arm, copy->GetTransform());
    EXPECT_EQ(nested->GetTransform().Parent(), &copy->GetTransform());
    EXPECT_EQ(nested->GetComponent<CtHolder>()->m_peer.Get(), root);  // outside the copied tree: kept
}

// One broken scene and the error it must give. File, path and field are compared exactly, the
// message by a part of it.
struct BadCase {
    const char* name;
    // Empty if the test writes the scene itself; the writing loop then skips it.
    const char* scene;
    const char* file;   // "" for the scene's own file
    // Path of the object at fault, starting with the template's name for an error inside a
    // template; empty if no named object can be blamed.
    const char* path;
    // Where in the object the fault is, with list indexes such as m_sounds[1]; empty if the file
    // as a whole is wrong.
    const char* field;
    const char* message;
};

// Inputs far beyond what content needs give one short error each and nothing deeper: a field nested 60,000
// deep, a huge value in the wrong place (its message shows a bounded prefix), a template that is a folder.
TEST_F(ContentLibraryTest, OutsizedInputsAreShortErrors) {
    // 60,000 levels against a limit of 512, so reading must stop early and can't recurse through
    // the whole input.
    const std::string deep = std::string(60'000, '[') + std::string(60'000, ']');
    std::string wide = "[";
    // Gives [1,1,...,1] with 100,000 ones, about 200,000 characters, while the message has to stay
    // under 200.
    for (int i = 0; i < 100'000; ++i) wide += i ? ",1" : "1";
    wide += "]";
    struct Outsized {
        const char* name;
        std::string scene;
        const char* file;  // "" for the scene's own file
        const char* message;
    };
    // The long value is spliced in after "m_count", and the tail }]}]} closes the component, its
    // list, the object, the object list and the scene.
    const Outsized cases[] = {
        {"DeepField", R"({"objects": [{"name": "A", "components": [{"type": "CtHolder", "m_count": )" + deep + "}]}]}",
         "", "nested deeper than 512 levels"},
        {"DeepRoot", deep, "", "nested deeper than 512 levels"},
        {"WideValue", R"({"objects": [{"name": "A", "components": [{"type": "CtHolder", "m_count": )" + wide + "}]}]}",
         "", "expected an integer, got [1,1,1"},
        {"FolderTemplate", R"({"objects": [{"name": "A", "children": [{"template": "CtDir"}]}]})", "", "CtDir"},
    };
    // A folder with the exact name of a template file: testing whether the path exists would not
    // be enough to tell it apart.
    std::filesystem::create_directories(folder / "templates" / "CtDir.json");
    for (const auto& c : cases) Write(std::string("scenes/") + c.name + ".json", c.scene);
    ContentLibrary& lib = Library();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ContentError> errors = lib.CheckScene(c.name);
        // Exactly one, so that an outsized value doesn't set off further errors after the first.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front().file, *c.file ? c.file : std::string("scenes/") + c.name + ".json");
        EXPECT_NE(errors.front().message.find(c.message), std::string::npos) << errors.front().ToString();
        EXPECT_LT(errors.front().message.size(), 200u) << errors.front().ToString();
        // Loading goes the same way as checking: it fails and returns instead of crashing.
        EXPECT_FALSE(runtime->LoadSceneNow(c.name));
    }

    // Nine small templates of ten copies each would ask for a billion objects: the build stops at its cap,
    // with one error naming the chain of templates.
    for (int i = 0; i < 9; ++i) {
        std::string kids;
        for (int k = 0; i < 8 && k < 10; ++k)
            kids += std::string(k ? "," : "") + R"({"template": "CtFan)" + std::to_string(i + 1) + "\"}";
        Write("templates/CtFan" + std::to_string(i) + ".json", R"({"children": [)" + kids + "]}");
    }
    Write("scenes/FanOut.json", R"({"objects": [{"template": "CtFan0"}]})");
    // The check alone already reaches the cap of 100,000, so the limit applies before any scene is
    // loaded.
    const std::vector<ContentError> errors = lib.CheckScene("FanOut");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().message.find("builds more than 100000 objects (through the templates CtFan0 > CtFan1"),
              std::string::npos)
        << errors.front().ToString();
    EXPECT_FALSE(runtime->LoadSceneNow("FanOut"));
}

// A folder where layers.json should be is an error of the content, not the end of the run.
TEST_F(ContentLibraryTest, AFolderNamedLikeTheLayersFileIsAnError) {
    std::filesystem::create_directories(folder / "layers.json");
    Write("scenes/Good.json", R"({"objects": [{"name": "Good"}]})");
    ContentLibrary& lib = Library();
    ASSERT_EQ(lib.LayerErrors().size(), 1u);
    EXPECT_EQ(lib.LayerErrors().front().file, "layers.json");
    EXPECT_NE(lib.LayerErrors().front().message.find("not a regular file"), std::string::npos);
    // An error in the layers is kept in LayerErrors and doesn't stop a scene that names no layer
    // from loading.
    EXPECT_TRUE(runtime->LoadSceneNow("Good"));
}

// Each case goes through CheckScene, Prepare and LoadSceneNow, which must agree that the scene is
// bad.
TEST_F(ContentLibraryTest, BadContentIsReportedWithFileObjectAndFieldAndNothingIsBuilt) {
    // A JSON true is not taken as the integer 1; the ErrorInTemplate case depends on that.
    Write("templates/CtBadT.json", R"({"components": [{"type": "CtHolder", "m_count": true}]})");
    Write("scenes/Good.json", R"({"objects": [{"name": "Good"}]})");
    // An entry without a usable name is blamed on its parent: a nameless child of Bad gives path
    // Bad and field children[0], and one at the top gives an empty path and objects[0]. A wrong
    // override key is reported on the instance C, a wrong override value on the object it would
    // change, C/Model. An error inside a template names the template's file, not the scene that
    // uses it.
    const BadCase cases[] = {
        {"UnknownType", R"({"objects": [{"name": "Bad", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]}]})",
         "", "Bad/Kid", "components[0].type", "unknown component type \"Nope\""},
        {"UnknownField", R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_nope": 1}]}]})",
         "", "Bad", "CtHolder.m_nope", "CtHolder has no field \"m_nope\""},
        {"WrongType", R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_count": "three"}]}]})",
         "", "Bad", "CtHolder.m_count", "expected an integer, got \"three\""},
        {"NestedWrongType",
         R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_sounds": [{}, {"volume": "loud"}]}]}]})",
         "", "Bad", "CtHolder.m_sounds[1].volume", "expected a number"},
        {"BadReference", R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_target": "Bad/Gone"}]}]})",
         "", "Bad", "CtHolder.m_target", "no object \"Bad/Gone\" in the scene"},
        {"BadComponentReference",
         R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_marker": "Bad"}]}]})", "", "Bad",
         "CtHolder.m_marker", "no CtMarker on \"Bad\""},
        {"BadAsset", R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_spawn": "@template/Nope"}]}]})",
         "", "Bad", "CtHolder.m_spawn", "no template \"Nope\" in templates/"},
        {"BadBinding",
         R"({"objects": [{"name": "Bad", "components": [{"type": "CtHolder", "m_onHit": [{"target": "Bad", "component": "CtHolder", "operation": "Fly"}]}]}]})",
         "", "Bad", "CtHolder.m_onHit[0].operation", "CtHolder has no operation \"Fly\""},
        {"MalformedJson", R"({"objects": [{"name": "Bad",)", "", "", "", "not valid JSON"},
        {"NotAScene", R"([1, 2])", "", "", "", "a scene file is {\"objects\": [...]}"},
        {"MissingName", R"({"objects": [{"name": "Bad", "children": [{"tag": "x"}]}]})", "", "Bad", "children[0]",
         "an object needs a \"name\""},
        {"BadLayer", R"({"objects": [{"name": "Bad", "layer": "Nowhere"}]})", "", "Bad", "layer",
         "expected a layer name"},
        {"UnknownKey", R"({"objects": [{"name": "Bad", "colour": 1}]})", "", "Bad", "colour", "unknown key"},
        {"MissingTemplate", R"({"objects": [{"name": "Bad", "children": [{"template": "Nope"}]}]})", "", "Bad",
         "children[0].template", "no template \"Nope\""},
        {"PoseOutsideOverrides", R"({"objects": [{"template": "CtCube", "position": [0, 0, 0]}]})", "", "",
         "objects[0].position", "belongs in \"overrides\""},
        {"BadOverridePath",
         R"({"objects": [{"template": "CtCube", "overrides": {"name": "C", "components": {"Nope:CtHolder": {}}}}]})",
         "", "C", "overrides.components[Nope:CtHolder]", "no object \"Nope\" in the template"},
        {"BadOverrideValue",
         R"({"objects": [{"template": "CtCube", "overrides": {"name": "C", "components": {"Model:CtHolder": {"m_count": []}}}}]})",
         "", "C/Model", "CtHolder.m_count", "expected an integer"},
        {"ErrorInTemplate", R"({"objects": [{"name": "Bad", "children": [{"template": "CtBadT"}]}]})",
         "templates/CtBadT.json", "CtBadT", "CtHolder.m_count", "expected an integer, got true"},
        {"TemplateInItself", "", "templates/CtLoop.json", "CtLoop", "children[0].template", "contains itself"},
    };
    // The template lists itself as a child, so building it without a check for cycles would never
    // end.
    Write("templates/CtLoop.json", R"({"children": [{"template": "CtLoop"}]})");
    Write("scenes/TemplateInItself.json", R"({"objects": [{"template": "CtLoop"}]})");
    for (const auto& c : cases)
        if (*c.scene) Write(std::string("scenes/") + c.name + ".json", c.scene);
    ContentLibrary& lib = Library();
    // A good scene must be current first, so that the loop can see each failed load leave it in
    // place.
    ASSERT_TRUE(runtime->LoadSceneNow("Good"));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = *c.file ? c.file : std::string("scenes/") + c.name + ".json";
        std::vector<ContentError> errors = lib.CheckScene(c.name);
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // Other errors may stand beside the expected one, but all four parts have to match in the
        // same error.
        for (const auto& e : errors)
            found = found || (e.file == file && e.objectPath == c.path && e.field == c.field &&
                              e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << errors.front().ToString();

        // Loading it logs the same errors, builds nothing and keeps the current scene.
        log.clear();
        // The log was just emptied, so the matches below can't come from an earlier case. The
        // scene has already been checked once, and its errors must still be logged again here.
        EXPECT_FALSE(lib.Prepare(c.name));
        EXPECT_FALSE(runtime->LoadSceneNow(c.name));
        EXPECT_TRUE(LoggedContaining(file));
        EXPECT_TRUE(LoggedContaining("Couldn't load scene \"" + std::string(c.name) + "\""));
        // Name, number of roots and the root's name together show that nothing of the bad scene
        // was added to the current one.
        EXPECT_EQ(runtime->ActiveScene().Name(), "Good");
        ASSERT_EQ(runtime->ActiveScene().Roots().size(), 1u);
        EXPECT_EQ(runtime->ActiveScene().Roots()[0]->Name(), "Good");
    }
    EXPECT_FALSE(runtime->LoadSceneNow("NoSuchScene"));
    EXPECT_TRUE(LoggedContaining("scenes/NoSuchScene.json"));
    // scenes/../Good would lead out of the scenes folder; the name is refused before it is treated
    // as a path.
    EXPECT_FALSE(runtime->LoadSceneNow("../Good"));
    EXPECT_TRUE(LoggedContaining("not a valid scene name"));
}

// Follows one scene name through three versions of its file: the first is loaded twice, the second
// after clearing the cache, and the third is broken.
TEST_F(ContentLibraryTest, ARepeatLoadBuildsTheSceneAfreshAndAClearedCacheReadsTheFileAgain) {
    Write("scenes/Again.json", R"({"objects": [{"name": "Box", "children": [{"template": "CtCube",
      "overrides": {"name": "Cube", "components": {"Model:CtHolder": {"m_count": 5}}}}]}]})");
    Library();
    ASSERT_TRUE(runtime->LoadSceneNow("Again"));
    CtHolder* before = Get("Box/Cube/Model");
    ASSERT_NE(before, nullptr);
    Write("scenes/Again.json", R"({"objects": [{"name": "Changed"}]})");  // unseen until the cache is cleared
    CtHolder::journal.clear();
    ASSERT_TRUE(runtime->LoadSceneNow("Again"));
    // New creation lines show that objects were built again and not reused. The count of 5 shows
    // that the override is applied on the repeat load too, and the old paths show that the
    // rewritten file wasn't read.
    EXPECT_EQ(CtHolder::journal, (std::vector<std::string>{"Box/Cube count=1", "Box/Cube/Model count=5",
                                                           "Box/Cube enable", "Box/Cube/Model enable"}));
    ASSERT_NE(Get("Box/Cube"), nullptr);
    EXPECT_EQ(Get("Box/Cube")->m_target.Get(), runtime->FindByPath("Box/Cube/Model")) << "references resolved anew";

    // From here the second version is read, so Changed appears and Box is gone.
    Library().ClearCache();
    ASSERT_TRUE(runtime->LoadSceneNow("Again"));
    EXPECT_NE(runtime->FindByPath("Changed"), nullptr);
    EXPECT_EQ(runtime->FindByPath("Box"), nullptr);

    Write("scenes/Again.json", R"({"objects": [{"name": "Bad", "components": [{"type": "Nope"}]}]})");
    Library().ClearCache();
    // Had the compiled scene survived, this load would succeed with the old content. As it fails,
    // the object Changed stays.
    EXPECT_FALSE(runtime->LoadSceneNow("Again")) << "a cleared cache forgets the compiled scene too";
    EXPECT_NE(runtime->FindByPath("Changed"), nullptr);
    // Both come from the last load, so the three loads before it logged no error.
    EXPECT_EQ(ErrorCount(), 2);  // the content error and the failed load
}

// Two scenes use the broken template, which must be listed once and under its own file. The clips
// cover JSON of the wrong shape and JSON that can't be parsed, and the layers an index out of
// range and a name used twice.
TEST_F(ContentLibraryTest, CheckAllReportsEveryFileOnceAndChecksAssets) {
    Write("templates/CtBadT.json", R"({"components": [{"type": "CtHolder", "m_count": true}]})");
    Write("scenes/Good.json", R"({"objects": [{"name": "Cube", "components": [{"type": "CtHolder",
        "m_spawn": "@template/CtCube"}]}]})");
    Write("scenes/UsesBadA.json", R"({"objects": [{"template": "CtBadT"}]})");
    Write("scenes/UsesBadB.json", R"({"objects": [{"template": "CtBadT"}]})");
    Write("scenes/Sub/Deep.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    Write("clips/Good.json", R"({"curves": []})");
    Write("clips/Bad.json", R"([])");
    Write("clips/Broken.json", R"({)");
    Write("layers.json", R"({"layers": {"40": "Far", "8": "Ground", "9": "Ground"}})");
    std::vector<ContentError> all = Library().CheckAll();
    // Errors about registered types depend on what the whole test program registers, not on the
    // files written here, so they are left out of the comparison.
    std::erase_if(all, [](const ContentError& e) { return e.file == "(component registration)"; });
    std::vector<std::string> lines;
    for (const auto& e : all) lines.push_back(e.ToString());
    // Compared in full and in order: layers, scenes, templates, clips. Good files and the two
    // scenes using CtBadT add no line. The last entry contains the JSON parser's own wording, so
    // it changes if the parser's messages do.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "layers.json: layers.40: a layer index is 0-31",
                         "layers.json: layers.9: the layer name \"Ground\" is also layer 8",
                         "scenes/Sub/Deep.json: X: components[0].type: unknown component type \"Nope\"",
                         "templates/CtBadT.json: CtBadT: CtHolder.m_count: expected an integer, got true",
                         "clips/Bad.json: a clip file is a JSON object {\"length\", \"wrap\", \"curves\", \"events\"}",
                         "clips/Broken.json: not valid JSON: parse error at line 1, column 2: syntax error while "
                         "parsing object key - unexpected end of input; expected string literal",
                     }));
    // The doubled name stays with layer 8, and the later claim by layer 9 doesn't replace it.
    EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
}

TEST_F(ContentLibraryTest, AssetsAreCheckedAgainstTheirFolders) {
    // The bytes aren't a real sound or picture; these checks are about whether an asset exists,
    // not whether it can be decoded.
    Write("sounds/Step01.wav", "RIFF");
    Write("sprites/Mission_Icons_01/Star.png", "png");
    Write("clips/GoalSequence.json", "{}");
    ContentLibrary& lib = Library();
    EXPECT_TRUE(lib.AssetExists(AssetKind::Template, "CtCube"));
    EXPECT_TRUE(lib.AssetExists(AssetKind::Sound, "Step01"));
    EXPECT_TRUE(lib.AssetExists(AssetKind::Clip, "GoalSequence"));
    EXPECT_TRUE(lib.AssetExists(AssetKind::Sprite, "Mission_Icons_01/Star"));
    // For sprites the folder's name counts as an asset as well, not just the pictures in it.
    EXPECT_TRUE(lib.AssetExists(AssetKind::Sprite, "Mission_Icons_01"));
    EXPECT_FALSE(lib.AssetExists(AssetKind::Sprite, "Mission_Icons_01/Moon"));
    // The kind decides where to look: CtCube exists as a template, so asking for a sound of that
    // name finds nothing.
    EXPECT_FALSE(lib.AssetExists(AssetKind::Sound, "CtCube"));
    // The path leads to a real file, but a name with ".." in it is still refused.
    EXPECT_FALSE(lib.AssetExists(AssetKind::Template, "../templates/CtCube"));

    // The resolver is set on the class and not on this library, so it holds for the whole process.
    // It accepts a sprite that has no file of its own.
    ContentLibrary::SetAssetResolver(AssetKind::Sprite, [](const ContentLibrary&, std::string_view name) {
        return name == "Sheet/Anything";
    });
    EXPECT_TRUE(lib.AssetExists(AssetKind::Sprite, "Sheet/Anything"));
    // An empty function takes the resolver away again; left in place, it would change the answers
    // in later tests.
    ContentLibrary::SetAssetResolver(AssetKind::Sprite, {});
    EXPECT_FALSE(lib.AssetExists(AssetKind::Sprite, "Sheet/Anything"));
}

// Uses no fixture and no scratch folder: it reads the content in the source tree, through a path
// that the build passes in as a macro.
TEST(ContentLayers, TheGameLayersAreDefined) {
    // Constructing the library is enough to read the layers file and fill the shared layer table.
    ContentLibrary library(QUILL_SOURCE_CONTENT_DIR);
    EXPECT_TRUE(library.LayerErrors().empty());
    for (const char* name : {"Default", "UI", "Ground", "StaticObject", "Player"})
        EXPECT_GE(Layers::NameToLayer(name), 0) << name;
    // The layer table outlives the library, so it is reset to keep the game's names out of other
    // tests.
    Layers::Reset();
}

}  // namespace
}  // namespace quill
