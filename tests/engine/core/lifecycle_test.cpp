// Lifecycle order, scene loads, persistence, deferred destruction and activation of the runtime.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Drives a headless runtime frame by frame and checks the order and number of the callbacks that
// components receive. Recorder components append entries to this journal, and tests compare
// positions, counts or whole frames of it. The journal and Single::Instance are global, so the
// fixture's constructor resets both, and some tests clear the journal again to look at one frame.
// Scene tests register a builder function under a name and then load it. The service test makes a
// Runtime of its own, because it has to watch that runtime being destroyed.
std::vector<std::string> g_journal;

// Writes every callback it gets into the journal as "<object>.<callback>".
class Recorder : public Component {
public:
    // Entries carry the object's name, so several recorders on one object, or objects with equal
    // names, add to the same count.
    std::string Who() const { return GetGameObject().Name(); }
    void Note(const std::string& what) { g_journal.push_back(Who() + "." + what); }
    // Only takes effect if set before the creation callback. That works inside a scene builder,
    // where creation waits; elsewhere AddComponent on an active object has already run it on
    // return.
    std::function<void(Recorder&)> onCreate;

protected:
    void OnCreate() override {
        Note("create");
        if (onCreate) onCreate(*this);
    }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFixedStep() override { Note("fixed"); }
    void OnUpdate() override { Note("update"); }
    void OnAfterFrame() override { Note("after"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroyed() override { Note("destroyed"); }
};

// A scene singleton that destroys its own object when another live instance exists.
class Single : public Recorder {
public:
    // A handle rather than a raw pointer, so it reads as empty once the instance is freed.
    static inline Ref<Single> Instance;

protected:
    void OnCreate() override {
        // Keeps the "create" entry in the journal, for a duplicate as well.
        Recorder::OnCreate();
        // Runs before the duplicate check, so a duplicate is marked as persisting too. The Destroy
        // below still removes it.
        GetRuntime().DontDestroyOnLoad(GetGameObject());
        if (Instance) {
            GetRuntime().Destroy(GetGameObject());
            // Leaves Instance pointing at the first one.
            return;
        }
        Instance = this;
    }
};

class LifecycleTest : public test::HeadlessFixture {
protected:
    LifecycleTest() {
        g_journal.clear();
        Single::Instance.Reset();
    }
    static size_t IndexOf(const std::string& entry) {
        auto it = std::find(g_journal.begin(), g_journal.end(), entry);
        // A missing entry sorts after all others, so an EXPECT_LT with it on the left fails.
        return it == g_journal.end() ? SIZE_MAX : static_cast<size_t>(it - g_journal.begin());
    }
    static int Count(const std::string& entry) {
        return static_cast<int>(std::count(g_journal.begin(), g_journal.end(), entry));
    }
};

TEST_F(LifecycleTest, SceneCreatesEveryComponentBeforeAnyEnableOrFirstFrame) {
    // -1 would show that the callback never ran.
    int seenInCreate = -1;
    scenes.Add("A", [&] {
        auto* a = GameObject::Create("a");
        auto* ra = a->AddComponent<Recorder>();
        // b is added only after this line, yet the callback counts 2, because creation callbacks
        // wait until the builder has finished.
        ra->onCreate = [&](Recorder& r) { seenInCreate = static_cast<int>(r.GetRuntime().FindAll<Recorder>().size()); };
        GameObject::Create("b")->AddComponent<Recorder>();
    });
    ASSERT_TRUE(runtime->LoadSceneNow("A"));
    EXPECT_EQ(seenInCreate, 2) << "find-by-type in a creation callback sees the whole scene";
    // Creation is a full pass over the scene before enabling starts, so even the last create
    // precedes the first enable.
    EXPECT_LT(IndexOf("b.create"), IndexOf("a.enable"));
    Step();
    EXPECT_LT(IndexOf("b.enable"), IndexOf("a.first"));
    // Cuts off the create and enable entries, leaving only what the frame itself produced.
    std::vector<std::string> frame(g_journal.begin() + IndexOf("a.first"), g_journal.end());
    // One frame of 1/60 s runs no fixed step yet (0.0167 < 0.02).
    EXPECT_EQ(frame, (std::vector<std::string>{"a.first", "b.first", "a.update", "b.update", "a.after", "b.after"}));
}

TEST_F(LifecycleTest, OldSceneIsDestroyedBeforeTheNewOneIsCreated) {
    scenes.Add("A", [] { GameObject::Create("old")->AddComponent<Recorder>(); });
    scenes.Add("B", [] { GameObject::Create("new")->AddComponent<Recorder>(); });
    runtime->LoadSceneNow("A");
    Step();
    runtime->LoadScene("B");
    EXPECT_EQ(runtime->ActiveScene().Name(), "A") << "a load takes effect at the next frame";
    Step();
    EXPECT_EQ(runtime->ActiveScene().Name(), "B");
    EXPECT_LT(IndexOf("old.disable"), IndexOf("old.destroyed"));
    EXPECT_LT(IndexOf("old.destroyed"), IndexOf("new.create"));
    EXPECT_EQ(runtime->FindObject("old"), nullptr);
}

TEST_F(LifecycleTest, UnknownSceneKeepsTheCurrentOne) {
    scenes.Add("A", [] { GameObject::Create("a")->AddComponent<Recorder>(); });
    runtime->LoadSceneNow("A");
    // The request itself changes nothing. The failure shows in the next frame, when the name is
    // looked up.
    runtime->LoadScene("Nowhere");
    Step();
    EXPECT_EQ(runtime->ActiveScene().Name(), "A");
    EXPECT_NE(runtime->FindObject("a"), nullptr);
    EXPECT_TRUE(LoggedContaining("Nowhere"));
}

TEST_F(LifecycleTest, PersistingSingletonSurvivesAndItsDuplicateGetsNoFurtherCallbacks) {
    scenes.Add("A", [] { GameObject::Create("first")->AddComponent<Single>(); });
    scenes.Add("B", [] {
        auto* dup = GameObject::Create("dup");
        dup->AddComponent<Single>();
        // A second recorder beside the Single. Both write under "dup", which is why the counts
        // below are 2 for each callback received and 0 for the frame callbacks.
        dup->AddComponent<Recorder>();
    });
    runtime->LoadSceneNow("A");
    Step();
    Single* first = Single::Instance.Get();
    runtime->LoadScene("B");
    Step(3);
    EXPECT_EQ(Single::Instance.Get(), first) << "the first stays registered";
    EXPECT_NE(runtime->FindObject("first"), nullptr) << "persisting objects survive the load";
    EXPECT_EQ(runtime->FindObject("dup"), nullptr) << "the duplicate's object is gone at the end of its frame";
    // "enable" is among them: an object destroyed during its creation callback still goes through
    // enable, disable and destroyed in pairs with its neighbour.
    for (const char* cb : {"create", "enable", "disable", "destroyed"}) EXPECT_EQ(Count(std::string("dup.") + cb), 2) << cb;
    for (const char* cb : {"first", "update", "after", "fixed"}) EXPECT_EQ(Count(std::string("dup.") + cb), 0) << cb;
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->GetTransform());
    Ref<Recorder> rec = child->AddComponent<Recorder>();
    // Handles, so they can be tested after the objects are freed, when raw pointers would dangle.
    Ref<GameObject> childRef = child;
    runtime->Destroy(*parent);
    EXPECT_TRUE(childRef) << "still alive until the clean-up";
    EXPECT_EQ(runtime->FindObject("child"), child) << "still found by searches";
    EXPECT_EQ(runtime->FindFirst<Recorder>(), rec.Get());
    EXPECT_TRUE(child->IsDestroyPending()) << "children die with their parent";
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rec);
    // The pending destruction already keeps the child out of this frame's updates.
    EXPECT_EQ(Count("child.update"), 0);
    EXPECT_EQ(Count("child.destroyed"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsInScaledTime) {
    Ref<GameObject> o = GameObject::Create("o");
    runtime->Destroy(*o, 0.5);
    // 29 frames of 1/60 s.
    Step(29);  // 0.483 s
    EXPECT_TRUE(o);
    Time::SetTimeScale(0.0);
    Step(100);
    EXPECT_TRUE(o) << "frozen while time stands still";
    Time::SetTimeScale(1.0);
    // The 100 frozen frames added nothing, so this makes 31 / 60 = 0.517 s, just past the delay.
    Step(2);
    EXPECT_FALSE(o);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationStartsWhatNeverStarted) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->GetTransform());
    child->AddComponent<Recorder>();
    root->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The component was enabled when it was added, so switching off the root gives one disable.
    EXPECT_EQ(Count("child.disable"), 1);
    // A component added to an inactive object is created on its first activation.
    auto* late = GameObject::Create("late", &root->GetTransform());
    late->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(Count("late.create"), 0);
    // The child was created and enabled, but deactivated before a frame ran, so its first-frame
    // callback is still owed.
    EXPECT_EQ(Count("child.first"), 0);
    root->SetActive(true);
    EXPECT_EQ(Count("late.create"), 1);
    // Once when added and once on reactivation.
    EXPECT_EQ(Count("child.enable"), 2);
    Step();
    EXPECT_EQ(Count("child.first"), 1);
    EXPECT_EQ(Count("late.first"), 1);
}

TEST_F(LifecycleTest, AddedComponentIsCreatedInsideTheCallAndStartsNextFrame) {
    auto* o = GameObject::Create("o");
    o->AddComponent<Recorder>();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"o.create", "o.enable"}));
    Step();
    EXPECT_EQ(Count("o.first"), 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallbacksButItsObjectStaysActive) {
    auto* o = GameObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    Step();
    r->SetEnabled(false);
    EXPECT_EQ(Count("o.disable"), 1);
    Step(3);
    // The single update comes from the Step before disabling.
    EXPECT_EQ(Count("o.update"), 1);
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(Count("o.update"), 2);
    // Enabling again does not repeat the first-frame callback.
    EXPECT_EQ(Count("o.first"), 1);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    auto* o = GameObject::Create("o");
    o->AddComponent<Recorder>();
    // Gets the first frame out of the way, so that each case below starts from a running
    // component.
    Step(1, 0.02);
    struct Case {
        double scale;
        int frames;
        int expected;
    };
    // Each frame lasts one fixed step of 0.02 s before scaling. At scale 10 a single frame covers
    // 0.2 s and so runs 10 steps; at 0.5, ten frames cover 0.1 s and run 5.
    for (Case c : {Case{1.0, 10, 10}, Case{0.0, 10, 0}, Case{10.0, 1, 10}, Case{0.5, 10, 5}}) {
        g_journal.clear();
        Time::SetTimeScale(c.scale);
        Step(c.frames, 0.02);
        EXPECT_EQ(Count("o.fixed"), c.expected) << "time scale " << c.scale;
    }
}

// Only a per-frame callback; counts its calls.
class UpdateOnly : public Component {
public:
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
};
// Adds an after-frame callback to a type that has none of its own.
class UpdateAndAfter : public UpdateOnly {
protected:
    void OnAfterFrame() override { g_journal.push_back(GetGameObject().Name() + ".after"); }
};

TEST_F(LifecycleTest, FrameCallbacksKeepCreationOrderAmongTypesThatLackSomeOfThem) {
    GameObject::Create("a")->AddComponent<Recorder>();
    std::vector<UpdateOnly*> quiet;
    for (int i = 0; i < 100; ++i) quiet.push_back(GameObject::Create("u")->AddComponent<UpdateOnly>());
    GameObject::Create("b")->AddComponent<Recorder>();
    Step(2, 0.02);  // enough quiet components lack the fixed and after-frame callbacks for their lists to close up
    // Its base type is already known to lack the after-frame callback. That finding must not be
    // carried over to this derived type.
    GameObject::Create("c")->AddComponent<UpdateAndAfter>();
    GameObject::Create("d")->AddComponent<Recorder>();
    quiet.push_back(GameObject::Create("u")->AddComponent<UpdateOnly>());
    Step(1, 0.02);  // c's and d's first frame
    g_journal.clear();
    Step(1, 0.02);
    // c appears only under "after", because its inherited update counts without writing to the
    // journal. The hundred quiet components leave no entries either.
    const std::vector<std::string> frame{"a.fixed", "b.fixed", "d.fixed", "a.update", "b.update", "d.update",
                                         "a.after", "b.after", "c.after", "d.after"};
    EXPECT_EQ(g_journal, frame) << "a derived type keeps the callback its base lacks, in creation order";
    // Two frames, then one, then one. The last quiet component missed the first two.
    EXPECT_EQ(quiet.front()->updates, 4);
    EXPECT_EQ(quiet.back()->updates, 2);
}

// Runs `act` once, in its first per-frame callback after it is set.
class Actor : public Recorder {
public:
    std::function<void()> act;

protected:
    void OnUpdate() override {
        Recorder::OnUpdate();
        // The exchange empties act before calling it, so it runs once, and the function being run
        // stays alive as a temporary.
        if (act) std::exchange(act, nullptr)();
    }
};

TEST_F(LifecycleTest, ChangesMadeInAFrameCallbackReachLaterComponentsInTheSamePass) {
    struct Case {
        const char* change;
        std::function<void(Recorder& later)> apply;
        // Either 0 or 2: one update plus one after-frame call.
        int laterCalls;  // its per-frame and after-frame callbacks in that frame
    };
    const std::vector<Case> cases{
        {"disabled", [](Recorder& r) { r.SetEnabled(false); }, 0},
        {"disabled and enabled again", [](Recorder& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         }, 2},
        {"destroyed", [](Recorder& r) { r.Destroy(); }, 0},
        {"object deactivated", [](Recorder& r) { r.GetGameObject().SetActive(false); }, 0},
        {"object destroyed", [this](Recorder& r) { runtime->Destroy(r.GetGameObject()); }, 0},
        {"parent destroyed", [this](Recorder& r) { runtime->Destroy(r.GetTransform().Parent()->GetGameObject()); }, 0},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create("parent");
        // Created before the other recorder, so its update comes first in the pass and the change
        // hits a component still waiting for its turn.
        Actor* first = GameObject::Create("first")->AddComponent<Actor>();
        Recorder* later = runtime->CreateObject("later", &parent->GetTransform())->AddComponent<Recorder>();
        Step();
        g_journal.clear();
        // Held by reference: a case may destroy the parent, which is gone after its frame.
        const std::vector<Ref<GameObject>> made{parent, &first->GetGameObject()};
        // Captures this iteration's variables by reference, which is fine because the Step below
        // runs and empties it.
        first->act = [&] { c.apply(*later); };
        Step();
        EXPECT_EQ(Count("first.update"), 1) << c.change;
        EXPECT_EQ(Count("later.update") + Count("later.after"), c.laterCalls) << c.change;
        // Each case reuses the same names, so leftovers would add to the next case's counts.
        // Objects that are gone or already on their way out are skipped.
        for (const Ref<GameObject>& o : made)
            if (GameObject* live = o.Get(); live && !live->IsDestroyPending()) runtime->Destroy(*live);
        Step();
    }
}

// Component is its second base, so the component's address is not the object's.
struct Payload {
    virtual ~Payload() = default;
    int value = 7;
};
// A callback made with an unadjusted address would read value from the wrong place, so the sum
// below would come out wrong.
class BehindAnotherBase : public Payload, public Component {
public:
    int seen = 0;

protected:
    void OnUpdate() override { seen += value; }
};

TEST_F(LifecycleTest, AComponentBehindAnotherBaseGetsItsCallbacksOnItself) {
    auto* c = GameObject::Create("m")->AddComponent<BehindAnotherBase>();
    Step(3);
    // 3 frames of 7 each.
    EXPECT_EQ(c->seen, 21);
}

TEST_F(LifecycleTest, RootListKeepsItsOrderThroughManyDetachesAndDestructions) {
    std::vector<GameObject*> roots;
    // Names appended to "r" (GCC 12 warns, -Wrestrict, on the inlined insert of "r" + to_string(i)).
    auto name = [](int i) { return std::string("r").append(std::to_string(i)); };
    for (int i = 0; i < 199; ++i) roots.push_back(GameObject::Create(name(i)));
    std::vector<std::string> expected;
    // In each group of three, the first is destroyed, the second moves under the third, and the
    // third stays a root. The last index with remainder 1 is 196, so roots[i + 1] stays in range.
    for (int i = 0; i < 199; ++i) {
        if (i % 3 == 0) runtime->Destroy(*roots[i]);
        else if (i % 3 == 1) roots[i]->GetTransform().SetParent(&roots[i + 1]->GetTransform(), false);
        else expected.push_back(name(i));
    }
    GameObject::Create("last");
    expected.push_back("last");
    // Destroyed objects leave the root list only at the end of the frame.
    Step();
    std::vector<std::string> names;
    for (GameObject* o : runtime->ActiveScene().Roots()) names.push_back(o->Name());
    EXPECT_EQ(names, expected);
    // r2 and r5 are the first two roots left.
    EXPECT_EQ(roots[5]->RootIndex(), 1);
    // For a child the index equals the number of roots, here 66 survivors plus "last", which is
    // one past the final valid index.
    EXPECT_EQ(roots[4]->RootIndex(), static_cast<int>(expected.size())) << "a child is no root";
    EXPECT_EQ(runtime->FindByPath("r2"), roots[2]);
    EXPECT_EQ(runtime->FindByPath("r3"), nullptr);
    roots[4]->GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(runtime->ActiveScene().Roots().back(), roots[4]) << "a detached child becomes the last root";
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPose) {
    auto* a = GameObject::Create("a");
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetEulerAngles({0, 90, 0});
    auto* b = GameObject::Create("b");
    b->GetTransform().SetPosition({10, 0, 5});
    b->GetTransform().SetParent(&a->GetTransform());
    // The world offset from a to b is (0, 0, 5). Undoing a's turn of 90 degrees about y makes it
    // (-5, 0, 0) in a's space.
    Vec3 local = b->GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, -5.0f, 1e-4);
    EXPECT_NEAR(local.z, 0.0f, 1e-4);
    Vec3 world = b->GetTransform().Position();
    EXPECT_NEAR(world.z, 5.0f, 1e-4);
    EXPECT_EQ(a->GetTransform().Find("b"), &b->GetTransform());
    EXPECT_EQ(runtime->FindByPath("a/b"), b);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

struct World {
    // Points to a flag outside the object, so the flag can be read after the service is gone.
    bool* alive;
    explicit World(bool* a) : alive(a) { *alive = true; }
    ~World() { *alive = false; }
};

// Reads its runtime's service in its destruction callback, as a physics body leaving its world does.
class UsesWorld : public Component {
public:
    // Has to be set before the object is destroyed, as the callback writes through it without a
    // check.
    bool* sawWorldAlive = nullptr;

protected:
    void OnDestroyed() override {
        World* w = GetRuntime().Service<World>();
        *sawWorldAlive = w && *w->alive;
    }
};

TEST(RuntimeServiceTest, ServicesOutliveEveryObjectOfTheirRuntime) {
    bool worldAlive = false, sawAlive = false;
    {
        Runtime runtime;
        runtime.AddService(std::make_unique<World>(&worldAlive));
        EXPECT_NE(runtime.Service<World>(), nullptr);
        EXPECT_EQ(runtime.Service<int>(), nullptr);
        // The flag is set after AddComponent, which is early enough since only the destruction
        // callback uses it.
        GameObject::Create("o")->AddComponent<UsesWorld>()->sawWorldAlive = &sawAlive;
    }
    // Leaving the block destroyed the runtime: objects got their callbacks first, and the services
    // went afterwards.
    EXPECT_TRUE(sawAlive);
    EXPECT_FALSE(worldAlive);
}

TEST_F(LifecycleTest, SetActiveThroughHandlesSkipsEmptyAndFreedOnes) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* gone = GameObject::Create("gone");
    // b comes after the empty and the freed handle, so it is reached only if the loop carries on
    // past both.
    const std::vector<Ref<GameObject>> list{a, Ref<GameObject>(), gone, b};
    runtime->Destroy(*gone);
    Step();  // the object is freed at the end of the frame
    // Confirms that the list really holds a freed handle. The raw pointer gone must not be used
    // from here on.
    ASSERT_FALSE(list[2].IsAlive());
    SetActive(list, false);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    SetActive(Ref<GameObject>(a), true);
    // The overload for a single handle accepts an empty one as well.
    SetActive(Ref<GameObject>(), true);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
}

}  // namespace
}  // namespace quill
