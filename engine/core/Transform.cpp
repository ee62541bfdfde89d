/*
 * Converts between an object's local space and the world by walking the parent chain, and edits
 * that chain. Only local values are stored, so a world setter first converts through the parent,
 * and moving a parent carries its children along with nothing to update. The cost of a world read
 * therefore grows with depth.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace quill {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read while the old parent still applies; once the link changes, these calls would answer for
    // the new chain.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (m_parent) m_parent->RemoveChild(this);
    // The owner hears of the change while m_parent is still the old parent, though that parent's
    // child list has already dropped this transform.
    m_owner.OnParentChanging(parent ? &parent->m_owner : nullptr);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        SetPositionAndRotation(pos, rot);
        Vec3 parentScale = m_parent ? m_parent->LossyScale() : Vec3(1.0f);
        // Divides the new parent's scale out per axis: a world scale of 6 under a parent of 2 is
        // stored as 3. A parent axis of 0 can't be divided out, so the world value is stored
        // unchanged.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_localScale = Vec3(safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                            safeDiv(scale.z, parentScale.z));
    }
    m_owner.OnParentChanged();
}

int Transform::SiblingIndex() const {
    if (!m_parent) return m_owner.RootIndex();
    auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
    return static_cast<int>(it - m_parent->m_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // Clamped after the erase, so the index counts the siblings without this one: of three
    // children, index 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped: "A//B" and "A/B/" both find what "A/B" does, and an empty path
        // gives this transform itself.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children) {
            // The first child of that name is taken for good; a later namesake isn't tried if the
            // rest of the path fails.
            if (c->m_owner.Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetLocalRotation(Quat q) {
    float len = glm::length(q);
    // Kept at unit length, so repeated products don't drift into scaling; a zero quaternion
    // becomes the identity.
    m_localRotation = len > 0.0f ? q / len : Quat(1, 0, 0, 0);
}

void Transform::SetLocalPose(Vec3 position, Quat rotation, Vec3 scale) {
    m_localPosition = position;
    SetLocalRotation(rotation);
    m_localScale = scale;
}

Vec3 Transform::Position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vec3 p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
}

Quat Transform::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::LossyScale() const {
    // Multiplied axis by axis, ignoring rotations between the levels, so it is exact only where
    // those don't mix the axes.
    return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale;
}

void Transform::RotateAround(Vec3 worldPoint, Vec3 axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    SetPositionAndRotation(worldPoint + q * (Position() - worldPoint), q * Rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 dir = worldPoint - Position();
    // Nearer than a millionth of a unit there is no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, rotation, then offset; InverseTransformPoint undoes them in the opposite order,
    // starting from the outermost parent.
    Vec3 p = m_localPosition + m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = m_parent ? m_parent->InverseTransformPoint(world) : world;
    p = glm::inverse(m_localRotation) * (p - m_localPosition);
    // An axis scaled to 0 has lost its coordinate, so it reads back as 0.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return Vec3(safeDiv(p.x, m_localScale.x), safeDiv(p.y, m_localScale.y), safeDiv(p.z, m_localScale.z));
}

Vec3 Transform::TransformVector(Vec3 local) const {
    Vec3 v = m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->TransformVector(v) : v;
}

Mat4 Transform::LocalToWorldMatrix() const {
    Mat4 local = TRS(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->LocalToWorldMatrix() * local : local;
}

void Transform::RemoveChild(Transform* child) {
    std::erase(m_children, child);
}

}  // namespace quill
