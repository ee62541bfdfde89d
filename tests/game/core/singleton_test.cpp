// Scene singletons: registration at creation, persistence, self-destroying duplicates, absent instances.
#include <gtest/gtest.h>

#include "game/core/SingletonBehaviour.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Exercises the singleton base through a small subclass that counts its callbacks. The fixture
// registers scenes that create one Keeper apiece; a test loads one scene, requests another and
// steps frames, then reads which object the static Instance refers to.
class Keeper : public SingletonBehaviour<Keeper> {
public:
    int registrations = 0;
    int frames = 0;

protected:
    void OnRegistered() override { ++registrations; }
    void OnUpdate() override { ++frames; }
};

class SingletonTest : public test::GameFixture {
protected:
    void AddKeeperScene(const std::string& scene, const std::string& object, bool persist) {
        // The name and flag are captured by value because the builder runs when the scene loads,
        // after this call has returned.
        scenes.Add(scene, [object, persist] {
            auto* k = quill::GameObject::Create(object)->AddComponent<Keeper>();
            k->m_dontDestroyOnLoad = persist;  // as the content sets it, before creation runs
        });
    }
};

TEST_F(SingletonTest, SecondPersistingCopyDestroysItselfAndTheFirstStaysRegistered) {
    AddKeeperScene("A", "first", true);
    AddKeeperScene("B", "second", true);
    runtime->LoadSceneNow("A");
    Keeper* first = Keeper::Instance.Get();
    ASSERT_NE(first, nullptr);
    runtime->LoadScene("B");
    Step(2);
    EXPECT_EQ(Keeper::Instance.Get(), first);
    // The second copy must not cause another registration on the first one, so the count stays at
    // 1 after both scenes have loaded.
    EXPECT_EQ(first->registrations, 1);
    EXPECT_EQ(runtime->FindAll<Keeper>().size(), 1u);
    EXPECT_EQ(runtime->FindObject("second"), nullptr);
}

TEST_F(SingletonTest, NonPersistingInstanceDiesWithItsSceneAndTheNextSceneRegistersItsOwn) {
    AddKeeperScene("A", "first", false);
    AddKeeperScene("B", "second", false);
    runtime->LoadSceneNow("A");
    runtime->LoadScene("B");
    Step();
    // Fatal on failure, because the next line dereferences Instance.
    ASSERT_TRUE(Keeper::Instance);
    EXPECT_EQ(Keeper::Instance->GetGameObject().Name(), "second");
}

TEST_F(SingletonTest, GetLogsWhenThereIsNoInstance) {
    EXPECT_EQ(Keeper::Get(), nullptr);
    EXPECT_TRUE(Logged("Couldn't find Keeper instance!"));
}

}  // namespace
}  // namespace game
