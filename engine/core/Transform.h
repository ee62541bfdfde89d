// The pose of one object in its hierarchy: parent, ordered children, local and world position, rotation, scale.
// World values are derived from the parent chain on each read; writes keep the hierarchy consistent.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace quill {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return m_owner; }

    // Hierarchy. New children are appended last. `worldPositionStays` keeps the world pose.
    Transform* Parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    size_t ChildCount() const { return m_children.size(); }
    Transform* GetChild(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // Child by relative path "A/B/C"; nullptr when absent.
    Transform* Find(std::string_view path) const;

    // Local pose.
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { m_localPosition = p; }
    Quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quat q);
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { m_localScale = s; }
    Vec3 LocalEulerAngles() const { return ToEuler(m_localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
    void SetLocalPose(Vec3 position, Quat rotation, Vec3 scale = Vec3(1.0f));

    // World pose.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 LossyScale() const;

    Vec3 Forward() const { return quill::Forward(Rotation()); }
    Vec3 Right() const { return quill::Right(Rotation()); }
    Vec3 Up() const { return quill::Up(Rotation()); }

    // Operations.
    void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    void RotateAround(Vec3 worldPoint, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3(0, 1, 0));

    // Conversions between this transform's local space and world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
    Vec3 TransformVector(Vec3 local) const;  // with scale
    Mat4 LocalToWorldMatrix() const;

private:
    friend class GameObject;
    friend class Runtime;
    void RemoveChild(Transform* child);

    GameObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_localScale{1.0f};
};

}  // namespace quill
