// Single-target hooks: binding, rebinding, stale connections, owners that go, and calls with nothing bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Hook.h"

namespace quill {
namespace {

// Binds methods and lambdas of a Page, or free-standing lambdas, to hooks that hold one target at
// a time. Call returns a bool for a void hook and an optional for the others, so an unbound hook
// can be told from a real result. A binding ends with its Connection, its owner or the next Bind,
// whichever comes first.
class Page : public Object {
public:
    explicit Page(int base = 0) : base(base) {}
    int base;
    int shown = 0;
    void Show() { ++shown; }
    int Add(int v) { return base + v; }
    std::string Name() const { return "page" + std::to_string(base); }
};

TEST(HookTest, UnboundCallsGiveNothingAndBoundOnesGiveTheResult) {
    Hook<void()> show;
    Hook<int(int)> add;
    EXPECT_FALSE(show.IsBound());
    EXPECT_FALSE(show.Call()) << "a void hook reports that nothing ran";
    EXPECT_EQ(add.Call(1), std::nullopt);

    Page page(10);
    Connection s = show.Bind(&page, &Page::Show);
    Connection a = add.Bind(&page, &Page::Add);
    EXPECT_TRUE(show.IsBound());
    EXPECT_TRUE(show.Call());
    EXPECT_EQ(page.shown, 1);
    EXPECT_EQ(add.Call(5), 15);

    Hook<std::string()> name;
    Connection n = name.Bind(&page, &Page::Name);
    EXPECT_EQ(name.Call(), "page10") << "const methods bind too";

    // The cast supplies the owner's type, which a bare nullptr would not.
    Connection nothing = show.Bind(static_cast<Page*>(nullptr), &Page::Show);
    EXPECT_FALSE(show.IsBound()) << "a null owner replaces the binding by nothing";
    EXPECT_FALSE(show.Call());
}

TEST(HookTest, TheConnectionUnbindsOnlyWhileItsBindingIsTheCurrentOne) {
    Hook<int(int)> add;
    Page first(100), second(200);
    {
        Connection a = add.Bind(&first, &Page::Add);
        {
            Connection b = add.Bind(&second, &Page::Add);
            // 200 + 1, from the second page.
            EXPECT_EQ(add.Call(1), 201) << "rebinding replaces the first binding";
            EXPECT_TRUE(add.IsBound());
        }
        EXPECT_FALSE(add.IsBound()) << "the current binding's connection ended it";
        EXPECT_EQ(add.Call(1), std::nullopt) << "the replaced binding does not come back";

        Connection c = add.Bind(&second, &Page::Add);
        // The binding behind this connection was replaced long ago, so ending it must not touch
        // the one made just above.
        a.Disconnect();
        EXPECT_EQ(add.Call(2), 202) << "a stale connection leaves the newer binding alone";
        Connection moved = std::move(c);
        EXPECT_EQ(add.Call(3), 203) << "moving the connection keeps the binding";
        moved = Connection();
        EXPECT_FALSE(add.IsBound()) << "assigning over the connection ends it";
    }
}

TEST(HookTest, AFreedOwnerReadsAsUnbound) {
    Hook<void()> show;
    Hook<int(int)> add;
    // Declared outside the block so that both connections outlive the page, leaving the owner's
    // death as the only thing that can unbind the hooks.
    Connection s, a;
    int lambdaCalls = 0;
    {
        auto page = std::make_unique<Page>(1);
        s = show.Bind(page.get(), &Page::Show);
        // A lambda guarded by the owner: it captures the page but never runs once the page is gone.
        a = add.Bind(page.get(), [&lambdaCalls, p = page.get()](int v) {
            ++lambdaCalls;
            return p->Add(v);
        });
        EXPECT_EQ(add.Call(1), 2);
    }
    EXPECT_FALSE(show.IsBound());
    EXPECT_FALSE(show.Call());
    EXPECT_EQ(add.Call(1), std::nullopt);
    EXPECT_EQ(lambdaCalls, 1);
    s.Disconnect();  // ending a binding whose owner is gone is harmless
}

TEST(HookTest, OwnerlessBindingsLastAsLongAsTheirConnection) {
    Hook<void(int)> report;
    int sum = 0;
    {
        // Without an owner, the connection alone decides how long the lambda may use sum.
        Connection c = report.Bind([&sum](int v) { sum += v; });
        EXPECT_TRUE(report.Call(4));
    }
    EXPECT_FALSE(report.Call(8));
    EXPECT_EQ(sum, 4);
}

TEST(HookTest, ABindingMayRebindOrUnbindTheHookWhileItRuns) {
    Hook<int()> next;
    Connection current;
    Page page(7);
    int runs = 0;
    // Bind installs the replacement before the assignment ends the old connection. That connection
    // is stale by then, so it leaves the new binding in place. The first call still returns 1, the
    // second gives the page's base, 7.
    current = next.Bind([&] {
        ++runs;
        // Replaces itself: the running binding stays alive until it returns.
        current = next.Bind(&page, [](Page* p) { return p->base; });
        return 1;
    });
    EXPECT_EQ(next.Call(), 1);
    EXPECT_EQ(next.Call(), 7);
    EXPECT_EQ(runs, 1);

    // Ends its own binding in mid-call and must still deliver its 2.
    current = next.Bind([&] {
        current.Disconnect();
        return 2;
    });
    EXPECT_EQ(next.Call(), 2);
    EXPECT_FALSE(next.IsBound());
}

}  // namespace
}  // namespace quill
