// The horizontal paging view: snapping to the nearest page after a drag, the swipe rule, drag notifications,
// a drag taking the pointer from a button on a page, Next/Previous/GoToPage, set-up after adding pages, and
// the normalised position.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ScrollSnapPager.h"

namespace quill {
namespace {

// Drives a three-page pager with simulated presses, moves and releases, then checks where its
// content comes to rest. The constructor builds the view, its pages and the pager, subscribes the
// two drag counters and steps one frame so that the pager sets itself up before a test body runs.
// Tests move it either with Drag or through its page calls, and run Settle before checking the end
// of an animated snap. Content x is 0 on the first page and falls by 1080 for each further page.
class ScrollSnapPagerTest : public test::UiFixture {
protected:
    ScrollSnapPagerTest() {
        Canvas* canvas = MakeCanvas();
        RectTransform* view = MakeRect("Pager", canvas->GetTransform(), {0, 0}, {0, 0});
        view->StretchToParent();
        view->GetGameObject().AddComponent<Image>();
        RectTransform* content = MakeRect("Content", view->GetTransform(), {0, 0}, {0, 0});
        // The pages all start at the same place with zero size; laying them out is left to the
        // pager's set-up.
        for (int i = 0; i < 3; ++i) AddPage(*content, i);
        pager = view->GetGameObject().AddComponent<ScrollSnapPager>();
        pager->content = content;
        dragStarts = pager->OnDragStarted.Subscribe([this] { ++started; });
        dragEnds = pager->OnDragFinished.Subscribe([this] { ++finished; });
        Step();  // first frame: set-up
    }
    // Only adds the object under the content. After the first frame the pager doesn't count a new
    // page until Setup is called again.
    void AddPage(RectTransform& content, int i) {
        RectTransform* page = MakeRect("Page" + std::to_string(i), content.GetTransform(), {0, 0}, {0, 0});
        page->GetGameObject().AddComponent<Image>();
    }
    // Presses at x, moves by `dx` in `frames` equal steps, holds still for `holdFrames`, releases.
    void Drag(float x, float dx, int frames, int holdFrames) {
        Vec2 p{x, 960};
        Down(p);
        Step();
        for (int i = 0; i < frames; ++i) {
            p.x += dx / static_cast<float>(frames);
            MoveTo(p);
            Step();
        }
        // Holding still lets the swipe speed die away, so the release is judged by distance alone.
        // With 0 hold frames the release comes right after the last move and counts as a swipe.
        Step(holdFrames);
        Up(p);
        Step();
    }
    // Long enough for a snap to finish; the drag test confirms this with IsSnapping.
    void Settle() { Step(120); }
    float ContentX() const { return pager->content->anchoredPosition.x; }

    ScrollSnapPager* pager = nullptr;
    int started = 0, finished = 0;
    Connection dragStarts, dragEnds;
};

TEST_F(ScrollSnapPagerTest, SetupLaysThePagesSideBySide) {
    EXPECT_EQ(pager->PageCount(), 3);
    EXPECT_EQ(pager->CurrentPage(), 0);
    Transform& content = pager->content->GetTransform();
    Rect second = RectTransform::WorldRectOf(content.GetChild(1)->GetGameObject());
    EXPECT_FLOAT_EQ(second.min.x, 1080.0f);
    EXPECT_FLOAT_EQ(second.Width(), 1080.0f);
    EXPECT_FLOAT_EQ(second.Height(), 1920.0f);
}

TEST_F(ScrollSnapPagerTest, AfterADragItSnapsToTheNearestPage) {
    struct Case {
        const char* name;
        float dx;
        int frames, hold;
        int expectedPage;
    };
    // Pages are 1080 wide. A drag that comes to rest before the release has no swipe speed.
    const std::vector<Case> cases = {
        {"past half a page to the left: next page", -700, 35, 12, 1},
        {"less than half a page: back to where it was", -300, 15, 12, 1},
        {"quick short swipe to the left: one page on", -200, 4, 0, 2},
        {"quick swipe beyond the last page: stays on it", -200, 4, 0, 2},
        {"slow drag to the right past half a page: previous page", 800, 40, 12, 1},
        {"quick swipe to the right: one page back", 150, 3, 0, 0},
    };
    for (const Case& c : cases) {
        // Left drags start near the right edge and right drags near the left, which keeps the
        // pointer on the 1080-wide screen throughout: 900 - 700 = 200 and 100 + 800 = 900.
        Drag(c.dx < 0 ? 900.0f : 100.0f, c.dx, c.frames, c.hold);
        EXPECT_FALSE(pager->IsDragging()) << c.name;
        // The target page is known on the release frame, before the content has moved there.
        EXPECT_EQ(pager->CurrentPage(), c.expectedPage) << c.name;
        Settle();
        EXPECT_FALSE(pager->IsSnapping()) << c.name;
        EXPECT_FLOAT_EQ(ContentX(), -1080.0f * static_cast<float>(c.expectedPage)) << c.name;
    }
    EXPECT_EQ(started, static_cast<int>(cases.size()));
    EXPECT_EQ(finished, static_cast<int>(cases.size()));
}

TEST_F(ScrollSnapPagerTest, ItIsDraggingOnlyBetweenTheThresholdAndTheRelease) {
    Vec2 p{900, 960};
    Down(p);
    Step();
    MoveTo(p + Vec2(-5, 0));  // within the 10-pixel threshold
    Step();
    EXPECT_FALSE(pager->IsDragging());
    EXPECT_EQ(started, 0);
    MoveTo(p + Vec2(-300, 0));
    Step();
    EXPECT_TRUE(pager->IsDragging());
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(ContentX(), -300.0f) << "the movement before the threshold counts too";
    EXPECT_EQ(finished, 0);
    Up(p + Vec2(-300, 0));
    Step();
    EXPECT_FALSE(pager->IsDragging());
    EXPECT_EQ(finished, 1);
}

TEST_F(ScrollSnapPagerTest, ADragOverAButtonOnAPageTakesThePointerFromIt) {
    std::vector<std::string> clicks;
    Button* b = MakeButton("Go", *pager->content->GetTransform().GetChild(0), {0, 0}, {600, 600}, clicks);
    // The button covers x 240 to 840 on the first page, so the press at 700 lands on it before the
    // drag begins.
    Drag(700, -700, 35, 12);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(pager->CurrentPage(), 1);
    // Brings the button back under the screen centre at once, with no snap still running when the
    // tap comes.
    pager->GoToPage(0, false);
    Tap({540, 960});
    EXPECT_EQ(clicks, std::vector<std::string>{"Go"}) << "a tap without a drag still clicks";
}

TEST_F(ScrollSnapPagerTest, NextPreviousAndGoToPage) {
    std::vector<int> changes;
    Connection c = pager->OnPageChanged.Subscribe([&](int page) { changes.push_back(page); });
    pager->NextPage();
    EXPECT_EQ(pager->CurrentPage(), 1) << "the target page at once";
    EXPECT_TRUE(pager->IsSnapping());
    Settle();
    // The position is the page index over the last index: page 1 of 0 to 2 gives 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(pager->HorizontalNormalizedPosition(), 0.5f);
    pager->NextPage();
    pager->NextPage();  // already at the last page
    EXPECT_EQ(pager->CurrentPage(), 2);
    pager->GoToPage(0, false);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f) << "not animated: there at once";
    pager->PreviousPage();
    EXPECT_EQ(pager->CurrentPage(), 0);
    // An index past the end is logged and brought down to the last page, not ignored.
    pager->GoToPage(7, false);
    EXPECT_EQ(pager->CurrentPage(), 2);
    EXPECT_TRUE(LoggedContaining("page 7 is not one of its 3 pages"));
    EXPECT_FLOAT_EQ(pager->HorizontalNormalizedPosition(), 1.0f);
    // Calls that leave the page as it was, NextPage on the last page and PreviousPage on the
    // first, send no notification.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 0, 2}));
}

TEST_F(ScrollSnapPagerTest, SetupAfterPagesWereAddedAndTheEnabledFlag) {
    AddPage(*pager->content, 3);
    EXPECT_EQ(pager->PageCount(), 3) << "until set up again";
    pager->Setup();
    EXPECT_EQ(pager->PageCount(), 4);
    pager->GoToPage(3, false);
    // With four pages the last index is 3, so page 3 gives 3 / 3 = 1.
    EXPECT_FLOAT_EQ(pager->HorizontalNormalizedPosition(), 1.0f);
    pager->SetHorizontalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);

    pager->SetEnabled(false);
    Drag(900, -700, 35, 12);
    EXPECT_EQ(started, 0) << "a disabled pager takes no drag";
    EXPECT_EQ(pager->CurrentPage(), 0);
}

}  // namespace
}  // namespace quill
