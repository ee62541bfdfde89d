// Layout rectangles on the virtual screen: anchors, pivots, stretching and the canvas scale at several screen
// sizes; pivot positions in screen pixels (also with a mirrored parent); overlap tests.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace quill {
namespace {

// Builds small canvases through the fixture and compares the screen rectangles the layout yields
// with numbers worked out by hand. Each test places rectangles, changes anchors, scale or screen
// size, and reads the result straight away, with no frame stepped in between, so the layout has to
// follow the current values on every read. The expected numbers rest on a 1080x1920 reference
// canvas with y pointing up, where one unit is one pixel at that screen size.
class RectTransformTest : public test::UiFixture {};

// Compares edge by edge with a small tolerance, because scaled layouts go through float
// arithmetic. The label tells which table row or step failed.
void ExpectRect(const Rect& r, Rect expected, const std::string& what) {
    EXPECT_NEAR(r.min.x, expected.min.x, 1e-3) << what;
    EXPECT_NEAR(r.min.y, expected.min.y, 1e-3) << what;
    EXPECT_NEAR(r.max.x, expected.max.x, 1e-3) << what;
    EXPECT_NEAR(r.max.y, expected.max.y, 1e-3) << what;
}

TEST_F(RectTransformTest, AnchorsAndPivotsGiveTheirRectanglesAtEachScreenSize) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        // 0 scales the canvas by screen width alone, 1 by height alone. At 540x960 with 0, the
        // scale is 540 / 1080 = 0.5, so a 200x100 box covers 100x50 pixels.
        float match;  // the canvas's width/height match
        int screenW, screenH;
        Rect expected;
    };
    // Where the anchors are apart, size is added to the span between them instead of being the
    // whole size: with anchors 0 to 1 and a size of -40, the width is 1080 - 40 = 1040, centred as
    // 20 to 1060.
    const std::vector<Case> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 0, 1080, 1920, {{440, 910}, {640, 1010}}},
        {"centred, half-size screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 0, 540, 960, {{220, 455}, {320, 505}}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 0, 1080, 1920, {{970, 1850}, {1070, 1900}}},
        {"top right, half-size screen", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 0, 540, 960, {{485, 925}, {535, 950}}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, 0, 1080, 1920, {{20, 20}, {1060, 1900}}},
        {"stretched, half-size screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, 0, 540, 960, {{10, 10}, {530, 950}}},
        {"bottom left, taller screen matching width", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {100, 100}, 0, 1080, 2400, {{30, 40}, {130, 140}}},
        {"top edge, taller screen matching width", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 100}, 0, 1080, 2400, {{440, 2300}, {640, 2400}}},
        // Matching the height: 1920 units over 2400 pixels, 1.25 pixels per unit.
        {"top edge, taller screen matching height", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 100}, 1, 1080, 2400, {{415, 2275}, {665, 2400}}},
        {"horizontal band with pivot at its left", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {0, 0}, {-100, 80}, 0, 1080, 1920, {{0, 920}, {980, 1000}}},
    };
    for (const Case& c : cases) {
        Canvas* canvas = MakeCanvas();
        canvas->matchWidthOrHeight = c.match;
        RectTransform* rt = MakeRect("R", canvas->GetTransform(), c.position, c.size);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        // The screen changes after the canvas and rectangle exist, so the row also proves that a
        // resize reaches objects already made. Every row sets its own size, since the last one
        // stays in force.
        ASSERT_TRUE(Screen::Set(c.screenW, c.screenH, 440.0f));
        ExpectRect(rt->WorldRect(), c.expected, c.name);
        // The pivot is a fraction of the rectangle: for the top right corner on the half-size
        // screen, 485 + 1 * 50 = 535 and 925 + 1 * 25 = 950.
        Vec2 pivotAt = c.expected.min + c.pivot * c.expected.Size();
        EXPECT_NEAR(rt->Position().x, pivotAt.x, 1e-3) << c.name;
        EXPECT_NEAR(rt->Position().y, pivotAt.y, 1e-3) << c.name;
        runtime->Destroy(canvas->GetGameObject());
        Step();
    }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentsAndAMirroredParentFlipsPositions) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->GetTransform(), {0, 0}, {400, 400});
    // A child in the panel's lower left corner, 10 units in.
    RectTransform* child = MakeRect("Child", panel->GetTransform(), {10, 10}, {50, 50});
    // With anchors and pivot all at the lower left, the anchored position is the distance from the
    // panel's corner at (340, 760), which puts the child's corner at (350, 770).
    child->anchorMin = child->anchorMax = child->pivot = {0, 0};
    ExpectRect(child->WorldRect(), {{350, 770}, {400, 820}}, "inside the panel");

    panel->SetLocalScale({-1.0f, 1.0f});  // mirrored: the child moves to the panel's right side
    // The panel mirrors about its pivot at x = 540, so 350 becomes 730 and 400 becomes 680. The
    // child's own left edge, where its pivot sits, is now the right one on screen, hence the
    // position of 730 below.
    ExpectRect(child->WorldRect(), {{680, 770}, {730, 820}}, "mirrored");
    EXPECT_NEAR(child->Position().x, 730.0f, 1e-3);
    EXPECT_FALSE(panel->WorldRect().Empty()) << "a negative scale still gives a proper rectangle";

    panel->SetLocalScale({2.0f, 2.0f});
    ExpectRect(panel->WorldRect(), {{140, 560}, {940, 1360}}, "scaled about its pivot");

    // Setting the pivot's screen position moves the anchored position, the scale included.
    panel->SetLocalScale({1.0f, 1.0f});
    child->SetPosition({600, 1000});
    EXPECT_NEAR(child->Position().x, 600.0f, 1e-3);
    EXPECT_NEAR(child->Position().y, 1000.0f, 1e-3);
    // The panel's lower left corner is at (340, 760) again, so 600 - 340 = 260 and 1000 - 760 =
    // 240.
    EXPECT_NEAR(child->anchoredPosition.x, 260.0f, 1e-3);
    EXPECT_NEAR(child->anchoredPosition.y, 240.0f, 1e-3);
}

TEST_F(RectTransformTest, ContainsAndOverlapsUseScreenRectangles) {
    Canvas* canvas = MakeCanvas();
    RectTransform* a = MakeRect("A", canvas->GetTransform(), {0, 0}, {200, 200});
    RectTransform* b = MakeRect("B", canvas->GetTransform(), {150, 0}, {200, 200});
    // A spans x 440 to 640 and C 640 to 840, so they share only the line x = 640. B starts at 590
    // and overlaps A by 50.
    RectTransform* c = MakeRect("C", canvas->GetTransform(), {200, 0}, {200, 200});  // touches A's right edge
    EXPECT_TRUE(a->Overlaps(*b));
    EXPECT_FALSE(a->Overlaps(*c)) << "touching edges do not overlap";
    EXPECT_TRUE(a->Contains({540, 960}));
    EXPECT_FALSE(a->Contains({641, 960}));

    GameObject* loose = GameObject::Create("Loose");
    RectTransform* off = loose->AddComponent<RectTransform>();
    EXPECT_FALSE(off->OnCanvas());
    EXPECT_TRUE(off->WorldRect().Empty());
    EXPECT_FALSE(off->Overlaps(*a)) << "a rectangle off any canvas overlaps nothing";

    // An object without a RectTransform fills its parent.
    GameObject* fill = GameObject::Create("Fill", &a->GetTransform());
    ExpectRect(RectTransform::WorldRectOf(*fill), a->WorldRect(), "fills its parent");
}

}  // namespace
}  // namespace quill
