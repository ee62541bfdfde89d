// Multicast events: scoped connections, changes during a raise, weak targets; and the seeded random service.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Subscribes lambdas and component methods to events, raises them and checks through counters and
// call lists who was reached. A handler lasts while the Connection returned by Subscribe lives
// and, if it was given a component, while that component lives. Tests therefore keep each
// Connection in a variable. The last test draws from the shared random generator and seeds it
// first.
class Listener : public Component {
public:
    int received = 0;
    void Handle(int v) { received += v; }
};

class EventTest : public test::HeadlessFixture {};

TEST_F(EventTest, ConnectionsAreScopedAndHasSubscribersFollowsThem) {
    Event<int> e;
    int sum = 0;
    EXPECT_FALSE(e.HasSubscribers());
    e.Raise(1);  // nobody listens: nothing happens
    {
        // Needs a name: a discarded Connection would end the subscription at once.
        Connection c = e.Subscribe([&](int v) { sum += v; });
        EXPECT_TRUE(e.HasSubscribers());
        e.Raise(2);
    }
    EXPECT_FALSE(e.HasSubscribers());
    e.Raise(3);
    EXPECT_EQ(sum, 2);
}

TEST_F(EventTest, ChangesDuringARaiseAreSafe) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures both by reference and changes them while
    // the event is being raised.
    Connection second;
    Connection late;
    Connection first = e.Subscribe([&] {
        calls.push_back("first");
        second.Disconnect();  // removed ones are skipped at once
        // Joins from the next raise on, so "late" must not appear in the current one.
        late = e.Subscribe([&] { calls.push_back("late"); });
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    late.Disconnect();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(EventTest, HandlerOfADestroyedComponentIsSkipped) {
    Event<int> e;
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    Connection c = e.Subscribe(l, &Listener::Handle);
    int lambdaCalls = 0;
    Connection owned = e.Subscribe(l, [&lambdaCalls, l](int v) { ++lambdaCalls, l->received += v; });
    e.Raise(5);
    // The method and the lambda each add 5.
    EXPECT_EQ(l->received, 10);
    EXPECT_EQ(lambdaCalls, 1);
    runtime->Destroy(l->GetGameObject());
    // Destruction waits for the end of the frame, so the handlers count as gone only after this.
    Step();
    EXPECT_FALSE(e.HasSubscribers());
    e.Raise(5);  // must not touch freed memory (the sanitizer build checks it)
    EXPECT_EQ(lambdaCalls, 1);
}

TEST_F(EventTest, ReplaceAllLeavesOneHandler) {
    Event<> e;
    int a = 0, b = 0;
    Connection ca = e.Subscribe([&] { ++a; });
    Connection cb = e.ReplaceAll([&] { ++b; });
    e.Raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(RandomTest, SeededDrawsRepeatAndStayInRange) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 7));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 7), first[i]);
    std::set<int> seen(first.begin(), first.end());
    // The upper bound is excluded for integers, leaving 0 to 6. The fixed seed makes the outcome
    // repeatable.
    EXPECT_EQ(seen.size(), 7u) << "every value of [0, 7) comes up";
    EXPECT_EQ(*seen.rbegin(), 6);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its start";
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        // The float range tolerates its upper bound.
        EXPECT_LE(f, 3.0f);
    }
}

}  // namespace
}  // namespace quill
