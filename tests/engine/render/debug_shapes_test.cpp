// World-space debug shapes: kept only while the backend draws them, handed to it with the frame and forgotten at
// the next frame's start, and turned into triangles that lie where the shapes say (bad ones skipped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/DebugShapes.h"
#include "engine/render/RenderSystem.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// A backend that draws debug shapes and remembers how many each frame brought.
class ShapeCountingBackend : public RenderBackend {
public:
    explicit ShapeCountingBackend(std::vector<int>* counts) : m_counts(counts) {}
    const char* Name() const override { return "shapes"; }
    void BeginFrame(const FrameInfo& frame) override {
        m_counts->push_back(frame.debugShapes ? static_cast<int>(frame.debugShapes->Shapes().size()) : -1);
    }
    void DrawCamera(const Camera&, const std::vector<Renderer*>&, const RenderSettings&) override {}
    bool DrawsUi() const override { return false; }
    void DrawUi(const std::vector<Canvas*>&) override {}
    bool DrawsDebugShapes() const override { return true; }
    void EndFrame() override {}
    PixelImage ReadPixels(int, int, int, int) override { return {}; }

private:
    std::vector<int>* m_counts;
};

class DebugShapesTest : public test::HeadlessFixture {
protected:
    RenderSystem& Render() { return *RenderSystem::Of(*runtime); }
};

TEST_F(DebugShapesTest, KeptOnlyForABackendThatDrawsThemAndForgottenAtTheNextFramesStart) {
    // Headless: the null backend draws none, so none are kept.
    Render().Shapes().Ring(Vec3(0), 1.0f, Color::Red);
    EXPECT_TRUE(Render().Shapes().Empty());

    std::vector<int> counts;
    Render().SetBackend(std::make_unique<ShapeCountingBackend>(&counts));
    // Two shapes in the first frame, none in the second: each frame shows only its own.
    int frame = 0;
    runtime->AddStageHook(FrameStage::Animation, [&] {
        if (frame++ == 0) {
            Render().Shapes().Line(Vec3(0), Vec3(1), Color::Green);
            Render().Shapes().Cross(Vec3(0), 0.2f, Color::Blue);
        }
    });
    Step(2);
    EXPECT_EQ(counts, (std::vector<int>{2, 0}));

    Render().Shapes().Disc(Vec3(0), 1.0f, Color::Red);
    Render().SetBackend(nullptr);  // back to drawing nothing: what was kept goes
    EXPECT_TRUE(Render().Shapes().Empty());
    EXPECT_FALSE(Render().Shapes().Recording());
}

TEST(DebugShapeTriangles, LieWhereTheShapesSayAndBadShapesAreSkipped) {
    DebugShapes shapes;
    shapes.SetRecording(true);
    const Vec3 eye(0, 5, -5);
    shapes.Line(Vec3(-1, 0, 0), Vec3(1, 0, 0), Color::Red);
    std::vector<DebugShapes::Vertex> line;
    shapes.AppendTriangles(eye, line);
    ASSERT_EQ(line.size(), 6u);
    // The band faces the eye: its plane holds the line and is square to the way towards the eye.
    const Vec3 normal = glm::normalize(glm::cross(line[1].position - line[0].position, line[2].position - line[0].position));
    EXPECT_NEAR(std::abs(glm::dot(normal, glm::normalize(eye))), 1.0f, 1e-4f);
    for (const auto& v : line) {
        EXPECT_NEAR(glm::distance(v.position, Vec3(std::clamp(v.position.x, -1.0f, 1.0f), 0, 0)), DebugShapes::kStroke / 2, 1e-4f);
        EXPECT_EQ(v.color, Color::Red);
    }

    struct Case {
        const char* name;
        DebugShapes::Kind kind;
        float size;
        float nearest, farthest;  // corners from the centre, flat
    };
    const Vec3 c(2, 1, 3);
    const float half = DebugShapes::kStroke / 2;
    for (const Case& k : {Case{"ring", DebugShapes::Kind::Ring, 0.5f, 0.5f - half, 0.5f + half},
                          Case{"disc", DebugShapes::Kind::Disc, 0.5f, 0.0f, 0.5f},
                          Case{"cross", DebugShapes::Kind::Cross, 0.5f, std::hypot(0.5f, half), std::hypot(0.5f, half)}}) {
        DebugShapes one;
        one.SetRecording(true);
        if (k.kind == DebugShapes::Kind::Ring) one.Ring(c, k.size, Color::Blue);
        if (k.kind == DebugShapes::Kind::Disc) one.Disc(c, k.size, Color::Blue);
        if (k.kind == DebugShapes::Kind::Cross) one.Cross(c, k.size, Color::Blue);
        std::vector<DebugShapes::Vertex> out;
        one.AppendTriangles(eye, out);
        ASSERT_FALSE(out.empty()) << k.name;
        EXPECT_EQ(out.size() % 3, 0u) << k.name;
        float nearest = 1e9f, farthest = 0.0f;
        for (const auto& v : out) {
            EXPECT_FLOAT_EQ(v.position.y, c.y) << k.name << " lies flat";
            const float d = std::hypot(v.position.x - c.x, v.position.z - c.z);
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        EXPECT_NEAR(nearest, k.nearest, 1e-4f) << k.name;
        EXPECT_NEAR(farthest, k.farthest, 1e-4f) << k.name;
    }

    // Nothing to draw for a point that isn't one, a radius that isn't positive, or a line without length.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DebugShapes bad;
    bad.SetRecording(true);
    bad.Ring(Vec3(nan, 0, 0), 1.0f, Color::Red);
    bad.Disc(Vec3(0), 0.0f, Color::Red);
    bad.Cross(Vec3(0), -1.0f, Color::Red);
    bad.Line(Vec3(0), Vec3(0, std::numeric_limits<float>::infinity(), 0), Color::Red);
    bad.Line(Vec3(1), Vec3(1), Color::Red);
    bad.Ring(Vec3(0), 1.0f, Color::Red, 0.0f);
    std::vector<DebugShapes::Vertex> none;
    bad.AppendTriangles(eye, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace quill
