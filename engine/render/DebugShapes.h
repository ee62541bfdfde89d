// One frame's world-space markers for whoever watches the world (lines, flat rings and discs, flat crosses, each
// with a colour), drawn after the opaque meshes by a backend that draws them and forgotten at the next frame's start.
// Expects its owner to switch recording on only for such a backend: otherwise every add is ignored and nothing kept.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace quill {

class DebugShapes {
public:
    // How wide a line, a ring's band or a cross's bars are drawn, in metres, unless said otherwise.
    static constexpr float kStroke = 0.05f;
    // Segments of a ring or a disc.
    static constexpr int kSegments = 24;

    enum class Kind { Line, Ring, Disc, Cross };
    // Line: from `a` to `b`. Ring and disc: lying flat (horizontal) about `a`, `size` the radius. Cross: two flat
    // diagonal bars through `a`, `size` half their length.
    struct Shape {
        Kind kind = Kind::Line;
        Vec3 a{0.0f};
        Vec3 b{0.0f};
        float size = 0.0f;
        float stroke = kStroke;
        Color color = Color::White;
    };
    // A corner of the triangles the shapes make.
    struct Vertex {
        Vec3 position{0.0f};
        Color color = Color::White;
    };

    void Line(Vec3 from, Vec3 to, Color color, float stroke = kStroke);
    void Ring(Vec3 centre, float radius, Color color, float stroke = kStroke);
    void Disc(Vec3 centre, float radius, Color color);
    void Cross(Vec3 centre, float halfLength, Color color, float stroke = kStroke);

    // Whether adds are kept (a backend draws them). Switching it off forgets what was kept.
    bool Recording() const { return m_recording; }
    void SetRecording(bool on);
    // Forgets the shapes (keeping the room they took, so a frame allocates nothing once warm).
    void Clear() { m_shapes.clear(); }
    const std::vector<Shape>& Shapes() const { return m_shapes; }
    bool Empty() const { return m_shapes.empty(); }

    // The shapes as triangles (three vertices each) appended to `out`; lines face `eye` so they never thin to
    // nothing. Shapes with a non-finite point or a size or stroke that is not positive are skipped.
    void AppendTriangles(Vec3 eye, std::vector<Vertex>& out) const;

private:
    void Add(const Shape& shape);

    bool m_recording = false;
    std::vector<Shape> m_shapes;
};

}  // namespace quill
