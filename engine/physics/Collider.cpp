/*
 * Gives colliders their shared behaviour: joining and leaving the physics world, finding the
 * owning body, and producing world triangles and bounds from the virtual Shape(). LocalTriangles
 * tessellates a shape in the object's frame, and AppendWorldTriangles then applies rotation and
 * position. Bounds works out spheres and capsules directly and goes through the triangles for
 * other kinds.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsMeshes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace quill {
namespace {
uint64_t g_nextSerial = 1;

// Local-frame triangles of a shape (before the object's rotation and position).
void LocalTriangles(const ColliderShape& s, std::vector<Vec3>& v, std::vector<int>& idx) {
    // New indices are shifted by the vertices already present: with 8 there, a mesh's index 0
    // becomes 8.
    const int base = static_cast<int>(v.size());
    auto addMesh = [&](const PhysicsMesh& m, Vec3 scale, Vec3 offset) {
        for (Vec3 p : m.vertices) v.push_back(p * scale + offset);
        for (int i : m.indices) idx.push_back(base + i);
    };
    switch (s.kind) {
    case ColliderShape::Kind::None: return;
    case ColliderShape::Kind::Box:
        if (const PhysicsMesh* box = PhysicsMeshes::Find("Box")) addMesh(*box, s.halfExtents * 2.0f, s.center);
        return;
    case ColliderShape::Kind::Mesh:
        if (s.mesh) addMesh(*s.mesh, s.meshScale, s.center);
        return;
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule: {
        // A UV sphere split at the equator; the capsule stretches the halves apart along its axis.
        const int rings = 8, segments = 12;
        const float pi = 3.14159265358979f;
        // Distance from the centre to each end-sphere centre: height 2 and radius 0.5 give 0.5.
        // For a sphere it is 0, so the two equator rings coincide.
        float half = s.kind == ColliderShape::Kind::Capsule ? std::max(0.0f, s.height * 0.5f - s.radius) : 0.0f;
        auto axisPoint = [&](float along, float a, float b) {
            Vec3 p;
            int ax = s.kind == ColliderShape::Kind::Capsule ? s.axis : 1;
            p[ax] = along;
            p[(ax + 1) % 3] = a;
            p[(ax + 2) % 3] = b;
            return p;
        };
        for (int r = 0; r <= rings + 1; ++r) {
            // With 8 rings, r = 4 and r = 5 both give rr = 4, the equator, but shift it by +half
            // and -half; the band between them is the capsule's cylinder.
            int rr = r <= rings / 2 ? r : r - 1;  // the equator ring appears twice, one per half
            float phi = pi * rr / rings;
            float shift = r <= rings / 2 ? half : -half;
            for (int k = 0; k < segments; ++k) {
                float th = 2.0f * pi * k / segments;
                v.push_back(s.center + axisPoint(s.radius * std::cos(phi) + shift, s.radius * std::sin(phi) * std::cos(th),
                                                 s.radius * std::sin(phi) * std::sin(th)));
            }
        }
        const int total = rings + 2;
        for (int r = 0; r < total - 1; ++r)
            for (int k = 0; k < segments; ++k) {
                int a = base + r * segments + k, b = base + r * segments + (k + 1) % segments;
                int c = a + segments, d = b + segments;
                // A pole ring collapses to a single point, so the triangle that would use two of
                // its vertices has no area and is left out at either end.
                if (r > 0) idx.insert(idx.end(), {a, b, d});
                if (r < total - 2) idx.insert(idx.end(), {a, d, c});
            }
        // Face every triangle away from the shape's centre (the shape is convex).
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            // Triangles that earlier shapes put in the list index below base and keep their
            // winding.
            if (idx[t] < base) continue;
            Vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
            if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - s.center) < 0.0f) std::swap(idx[t + 1], idx[t + 2]);
        }
        return;
    }
    }
}
}  // namespace

Collider::Collider() : m_serial(g_nextSerial++) {}

Collider::~Collider() {
    // Without a record there is nothing to unregister, so the world is not looked up.
    if (m_record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetRuntime())) w->Unregister(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetRuntime())) w->Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetRuntime())) w->Unregister(*this);
}

void Collider::ReportOnce(const std::string& problem) const {
    if (m_reported) return;
    // One flag covers every kind of problem, so a second, different one on the same collider is
    // not logged.
    m_reported = true;
    Log::Error("Collider on \"" + GetGameObject().Path() + "\": " + problem);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The walk starts at the collider's own object and passes over disabled bodies, so a parent's
    // active body can take over from a disabled one nearer by.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (Rigidbody* rb : t->GetGameObject().GetComponents<Rigidbody>())
            if (rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const size_t first = vertices.size();
    // Shape() already contains the scale, so only rotation and position remain, and they are
    // applied just to the vertices added here.
    LocalTriangles(Shape(), vertices, indices);
    const Vec3 pos = GetTransform().Position();
    const Quat rot = GetTransform().Rotation();
    for (size_t i = first; i < vertices.size(); ++i) vertices[i] = pos + rot * vertices[i];
}

Aabb Collider::Bounds() const {
    const ColliderShape s = Shape();
    const Vec3 pos = GetTransform().Position();
    const Quat rot = GetTransform().Rotation();
    const Vec3 c = pos + rot * s.center;
    if (s.kind == ColliderShape::Kind::Sphere) return Aabb{c - Vec3(s.radius), c + Vec3(s.radius)};
    if (s.kind == ColliderShape::Kind::Capsule) {
        Vec3 axis(0.0f);
        axis[s.axis] = std::max(0.0f, s.height * 0.5f - s.radius);
        // The box around both end spheres encloses the whole capsule, whatever its rotation.
        Vec3 a = c + rot * axis, b = c - rot * axis;
        return Aabb{glm::min(a, b) - Vec3(s.radius), glm::max(a, b) + Vec3(s.radius)};
    }
    std::vector<Vec3> v;
    std::vector<int> idx;
    AppendWorldTriangles(v, idx);
    // A shape without triangles, such as a mesh collider with no mesh, gets a zero-size box at its
    // centre.
    if (v.empty()) return Aabb{c, c};
    Aabb box{v[0], v[0]};
    for (Vec3 p : v) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

}  // namespace quill

namespace quill {
namespace {
// Abstract: lets content name "Collider" in references and bindings.
const bool kColliderRegistered = TypeRegistry::Register<Collider>("Collider", [](auto& t) {
    t.Field("isTrigger", &Collider::m_isTrigger);
    t.Field("center", &Collider::m_center);
});
}  // namespace
}  // namespace quill
