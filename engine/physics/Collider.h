// Base of the collider components: trigger flag, centre offset, enable flag, the attached body, world bounds
// and world triangles. Colliders under a Rigidbody join its compound; colliders without one are static.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

class Rigidbody;
struct PhysicsMesh;
namespace detail {
struct ColliderRecord;
}

// A collider's geometry in its object's frame, with the object's world scale already applied.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 center{0.0f};          // offset in the object's rotated (unscaled) frame
    Vec3 halfExtents{0.5f};     // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2.0f;        // capsule, end to end (at least 2 * radius)
    int axis = 1;               // capsule: 0 x, 1 y, 2 z
    const PhysicsMesh* mesh = nullptr;
    Vec3 meshScale{1.0f};
    bool convex = false;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    // Designer fields.
    bool m_isTrigger = false;
    Vec3 m_center{0.0f};

    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger) { m_isTrigger = trigger; }
    Vec3 Center() const { return m_center; }
    void SetCenter(Vec3 center) { m_center = center; }

    // The body this collider belongs to: the nearest active Rigidbody on its object or a parent, or null.
    Rigidbody* AttachedRigidbody() const;
    // World-space axis-aligned bounds of the collider's geometry.
    Aabb Bounds() const;
    // Appends the collider's geometry as world-space triangles (outward side by (v1 - v0) x (v2 - v0));
    // `indices` index into `vertices` including what was there before.
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    // The geometry with the object's scale applied; bad values are reported (once) and replaced.
    virtual ColliderShape Shape() const = 0;
    // Creation order of colliders, used to order query results and contact callbacks.
    uint64_t Serial() const { return m_serial; }

    detail::ColliderRecord* Record() const { return m_record; }
    void SetRecord(detail::ColliderRecord* record) { m_record = record; }

protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    // Logs a content problem once per collider, naming the object.
    void ReportOnce(const std::string& problem) const;

private:
    uint64_t m_serial;
    detail::ColliderRecord* m_record = nullptr;
    mutable bool m_reported = false;
};

}  // namespace quill
