/*
 * Turns control points into a world-space polyline with a table of running lengths, and answers
 * the distance, point, tangent and nearest-point queries from it. Those queries call Refresh
 * first, which rebuilds the table only when its inputs have changed. Looking up by distance
 * instead of curve parameter is what gives a follower even speed however the points are spaced.
 */
#include "engine/navigation/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace quill {

namespace {
// Straight pieces per curve segment: an open path of 3 points has 2 segments and so 97 samples.
// Lengths are measured along these pieces.
constexpr int kSamplesPerSegment = 48;

const bool kRegistered = TypeRegistry::Register<SplinePath>("SplinePath", [](auto& t) {
    t.Field("points", &SplinePath::points);
    t.Field("closed", &SplinePath::closed);
});

// Centripetal Catmull-Rom (Barry and Goldman's pyramid): no overshoot loops or cusps where points are unevenly
// spaced, which keeps designer paths free of kinks.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    // The square root makes the spacing centripetal: points 4 units apart get knots 2 apart. The
    // lower bound keeps knots distinct, so coincident points cause no division by zero below.
    auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    const float t0 = 0.0f, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    const float u = t1 + (t2 - t1) * t;
    Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}
}  // namespace

Vec3 SplinePath::LocalCurve(int segment, float t) const {
    const int n = static_cast<int>(points.size());
    auto at = [&](int i) {
        // The remainder of a negative index is negative in C++, hence the second step: with 4
        // points, -1 becomes 3.
        if (closed) return points[((i % n) + n) % n];
        return points[std::clamp(i, 0, n - 1)];
    };
    // Open ends extrapolate a phantom point so that the curve leaves the first and last points straight.
    Vec3 p1 = at(segment), p2 = at(segment + 1);
    Vec3 p0 = (!closed && segment == 0) ? 2.0f * p1 - p2 : at(segment - 1);
    Vec3 p3 = (!closed && segment + 1 == n - 1) ? 2.0f * p2 - p1 : at(segment + 2);
    return CatmullRom(p0, p1, p2, p3, t);
}

void SplinePath::Refresh() const {
    Mat4 matrix = GetTransform().LocalToWorldMatrix();
    // The inputs are compared by value, so direct edits to the points or a moved object are
    // noticed without any notification.
    if (!m_dirty && matrix == m_matrix && m_cachedPoints == points && m_cachedClosed == closed) return;
    m_dirty = false;
    m_matrix = matrix;
    m_cachedPoints = points;
    m_cachedClosed = closed;
    m_samples.clear();
    m_lengths.clear();
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    // Points are transformed before they are measured, so the object's scale counts in the length.
    auto world = [&](Vec3 local) { return Vec3(matrix * Vec4(local, 1.0f)); };
    if (n == 1) {
        m_samples.push_back(world(points[0]));
        m_lengths.push_back(0.0f);
        return;
    }
    // A closed path has one more segment, leading from the last point back to the first.
    const int segments = closed ? n : n - 1;
    m_samples.reserve(segments * kSamplesPerSegment + 1);
    m_samples.push_back(world(points[0]));
    m_lengths.push_back(0.0f);
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            Vec3 p = world(LocalCurve(s, static_cast<float>(k) / kSamplesPerSegment));
            m_lengths.push_back(m_lengths.back() + glm::length(p - m_samples.back()));
            m_samples.push_back(p);
        }
}

float SplinePath::Length() const {
    Refresh();
    return m_lengths.empty() ? 0.0f : m_lengths.back();
}

Vec3 SplinePath::SampleAtDistance(float d) const {
    // Works on the table as it stands, so callers must run Refresh first.
    if (m_samples.empty()) return GetTransform().Position();
    if (m_samples.size() == 1) return m_samples[0];
    const float len = m_lengths.back();
    if (closed && len > 0.0f) {
        // A closed path wraps: at length 10, -0.5 becomes 9.5 and 10 becomes 0, the same place.
        d = std::fmod(d, len);
        if (d < 0.0f) d += len;
    }
    d = std::clamp(std::isfinite(d) ? d : 0.0f, 0.0f, len);
    // Finds the first sample beyond d, then blends from the one before. With lengths 0, 2, 5 and d
    // = 3, i is 2 and u is 1/3. At the full length nothing lies beyond, so the last sample is
    // used.
    auto it = std::upper_bound(m_lengths.begin(), m_lengths.end(), d);
    size_t i = it == m_lengths.end() ? m_lengths.size() - 1 : static_cast<size_t>(it - m_lengths.begin());
    if (i == 0) return m_samples[0];
    float a = m_lengths[i - 1], b = m_lengths[i];
    float u = b > a ? (d - a) / (b - a) : 0.0f;
    return m_samples[i - 1] + (m_samples[i] - m_samples[i - 1]) * u;
}

Vec3 SplinePath::PointAtDistance(float distance) const {
    Refresh();
    return SampleAtDistance(distance);
}

Vec3 SplinePath::PointAtFraction(float fraction) const {
    Refresh();
    float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    return SampleAtDistance(f * (m_lengths.empty() ? 0.0f : m_lengths.back()));
}

Vec3 SplinePath::TangentAtFraction(float fraction) const {
    Refresh();
    const float len = m_lengths.empty() ? 0.0f : m_lengths.back();
    if (len <= 0.0f) return GetTransform().Forward();
    float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    float d = f * len;
    // A thousandth of the length, capped at 0.01, which applies from length 10 upwards.
    float h = std::min(0.01f, len * 0.001f);
    Vec3 a, b;
    // On a closed path the two probes may straddle the seam; on an open one they stop at the ends,
    // leaving a one-sided difference there.
    if (closed) {
        a = SampleAtDistance(d - h);
        b = SampleAtDistance(d + h);
    } else {
        a = SampleAtDistance(std::max(0.0f, d - h));
        b = SampleAtDistance(std::min(len, d + h));
    }
    Vec3 t = b - a;
    float l = glm::length(t);
    return l > 0.0f ? t / l : GetTransform().Forward();
}

float SplinePath::NearestFraction(Vec3 world) const {
    Refresh();
    if (m_samples.size() < 2 || m_lengths.back() <= 0.0f) return 0.0f;
    float best = std::numeric_limits<float>::max();
    float bestDistance = 0.0f;
    for (size_t i = 1; i < m_samples.size(); ++i) {
        Vec3 a = m_samples[i - 1], ab = m_samples[i] - a;
        float l2 = glm::dot(ab, ab);
        // Projects the point onto the piece and clamps to its ends; a piece of zero length uses
        // its start.
        float u = l2 > 0.0f ? std::clamp(glm::dot(world - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        Vec3 p = a + ab * u;
        float d2 = glm::dot(world - p, world - p);
        // On a tie the piece earlier on the path wins.
        if (d2 < best) {
            best = d2;
            bestDistance = m_lengths[i - 1] + (m_lengths[i] - m_lengths[i - 1]) * u;
        }
    }
    float f = bestDistance / m_lengths.back();
    return std::clamp(f, 0.0f, 1.0f);
}

}  // namespace quill
