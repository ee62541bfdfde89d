/*
 * Records simple debug shapes and later turns them into coloured triangles for a given eye
 * position. The drawing calls only store a Shape, and only while recording is on; AppendTriangles
 * does the geometry, skips unusable shapes and leaves the record as it is. Lines turn to face the
 * eye, while rings, discs and crosses lie flat in the horizontal plane.
 */
#include "engine/render/DebugShapes.h"

#include <cmath>
#include <numbers>

namespace quill {
namespace {

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

void Triangle(std::vector<DebugShapes::Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Color color) {
    out.push_back({a, color});
    out.push_back({b, color});
    out.push_back({c, color});
}

// The corners must go round the outline in order, because the quad is split along the diagonal
// from a to c.
void Quad(std::vector<DebugShapes::Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    Triangle(out, a, b, c, color);
    Triangle(out, a, c, d, color);
}

// A band `stroke` wide from `from` to `to`, turned about its own length to face `eye`.
void Band(std::vector<DebugShapes::Vertex>& out, Vec3 from, Vec3 to, float stroke, Vec3 eye, Color color) {
    const Vec3 along = to - from;
    if (glm::length(along) < 1e-6f) return;
    // The cross product is at right angles to both the line and the direction to the eye, which
    // turns the band's flat side to the viewer.
    Vec3 side = glm::cross(along, eye - 0.5f * (from + to));
    // With the eye on the line itself that product vanishes, so a fixed axis takes over: up, or x
    // when the line is nearly vertical and up would be almost parallel to it.
    if (glm::length(side) < 1e-6f) side = glm::cross(along, std::abs(along.y) < 0.9f * glm::length(along) ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    side = glm::normalize(side) * (0.5f * stroke);
    Quad(out, from - side, to - side, to + side, from + side, color);
}

// A bar lying flat (in the horizontal plane through `from` and `to`'s height), `stroke` wide.
void FlatBar(std::vector<DebugShapes::Vertex>& out, Vec3 from, Vec3 to, float stroke, Color color) {
    const Vec3 along = to - from;
    // This is `along` turned by 90 degrees in the plane. The bar needs some horizontal length, or
    // there is nothing to normalize.
    const Vec3 side = glm::normalize(Vec3(-along.z, 0.0f, along.x)) * (0.5f * stroke);
    Quad(out, from - side, to - side, to + side, from + side, color);
}

Vec3 OnCircle(Vec3 centre, float radius, int i) {
    // Index kSegments comes round to the starting angle, so the last segment closes the circle.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(DebugShapes::kSegments);
    return centre + Vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
}

}  // namespace

void DebugShapes::SetRecording(bool on) {
    m_recording = on;
    if (!on) {
        // Nothing is drawn any more: the room goes too.
        m_shapes.clear();
        // clear() alone would keep the capacity.
        m_shapes.shrink_to_fit();
    }
}

void DebugShapes::Add(const Shape& shape) {
    if (m_recording) m_shapes.push_back(shape);
}

void DebugShapes::Line(Vec3 from, Vec3 to, Color color, float stroke) { Add({Kind::Line, from, to, 0.0f, stroke, color}); }

void DebugShapes::Ring(Vec3 centre, float radius, Color color, float stroke) {
    Add({Kind::Ring, centre, centre, radius, stroke, color});
}

// The radius also fills the stroke, which a disc doesn't draw with, so that it passes the stroke
// check in AppendTriangles.
void DebugShapes::Disc(Vec3 centre, float radius, Color color) { Add({Kind::Disc, centre, centre, radius, radius, color}); }

void DebugShapes::Cross(Vec3 centre, float halfLength, Color color, float stroke) {
    Add({Kind::Cross, centre, centre, halfLength, stroke, color});
}

void DebugShapes::AppendTriangles(Vec3 eye, std::vector<Vertex>& out) const {
    for (const Shape& s : m_shapes) {
        if (!Finite(s.a) || !Finite(s.b) || !std::isfinite(s.stroke) || !(s.stroke > 0.0f)) continue;
        // Lines are exempt because they store a size of 0.
        if (s.kind != Kind::Line && (!std::isfinite(s.size) || !(s.size > 0.0f))) continue;
        switch (s.kind) {
        case Kind::Line:
            Band(out, s.a, s.b, s.stroke, eye, s.color);
            break;
        case Kind::Ring: {
            // A band between two circles, centred on the radius.
            const float inner = std::max(0.0f, s.size - 0.5f * s.stroke), outer = s.size + 0.5f * s.stroke;
            for (int i = 0; i < kSegments; ++i)
                Quad(out, OnCircle(s.a, inner, i), OnCircle(s.a, inner, i + 1), OnCircle(s.a, outer, i + 1),
                     OnCircle(s.a, outer, i), s.color);
            break;
        }
        case Kind::Disc:
            for (int i = 0; i < kSegments; ++i) Triangle(out, s.a, OnCircle(s.a, s.size, i), OnCircle(s.a, s.size, i + 1), s.color);
            break;
        case Kind::Cross: {
            // The bars run along the diagonals, so each offset is the half length divided by the
            // square root of 2: 1 gives about 0.707 in x and z, which puts the ends 1 from the
            // centre.
            const float d = s.size * std::numbers::sqrt2_v<float> * 0.5f;
            FlatBar(out, s.a + Vec3(-d, 0, -d), s.a + Vec3(d, 0, d), s.stroke, s.color);
            FlatBar(out, s.a + Vec3(-d, 0, d), s.a + Vec3(d, 0, -d), s.stroke, s.color);
            break;
        }
        }
    }
}

}  // namespace quill
