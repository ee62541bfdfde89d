// A headless runtime with helpers that build small physics scenes in C++ and record contact callbacks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/HeadlessFixture.h"

namespace quill::test {

// Writes "<receiver object>:<event>:<other object>" for every callback it gets; can run a hook on enter.
class ContactJournal : public Component, public ContactReceiver {
public:
    // Borrowed, not owned: the vector has to outlive this component. Null turns the notes off,
    // while collisions are still kept.
    std::vector<std::string>* journal = nullptr;
    std::function<void(Collider&)> onTriggerEnter;
    // Holds copies from enter and stay callbacks in the order they came; exits are written to the
    // journal only.
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override {
        // Noted before the hook runs, so entries caused by the hook come after the one that set it
        // off.
        Note("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionStay(const Collision& c) override {
        collisions.push_back(c);
        Note("CollisionStay", *c.collider);
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

private:
    // For a receiver "Zone" touched by "Crate" the entry reads "Zone:TriggerEnter:Crate".
    void Note(const char* what, Collider& other) {
        if (journal) journal->push_back(GetGameObject().Name() + ":" + what + ":" + other.GetGameObject().Name());
    }
};

class PhysicsFixture : public HeadlessFixture {
protected:
    // Seconds per step. Expected values in the tests, such as force / mass * 0.02, depend on it.
    static constexpr double kStep = 0.02;

    PhysicsWorld& World() { return *PhysicsWorld::Of(*runtime); }

    // The position is written after parenting, so a parent is already in place when it applies.
    GameObject* Object(const std::string& name, Vec3 pos, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetPosition(pos);
        return o;
    }
    // The fields are set after the component is added, so they have to take effect by the next
    // step.
    BoxCollider* Box(GameObject* o, Vec3 size = Vec3(1.0f), bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->m_size = size;
        b->m_isTrigger = trigger;
        return b;
    }
    SphereCollider* Sphere(GameObject* o, float radius = 0.5f, bool trigger = false) {
        auto* s = o->AddComponent<SphereCollider>();
        s->m_radius = radius;
        s->m_isTrigger = trigger;
        return s;
    }
    Rigidbody* Body(GameObject* o, bool kinematic = false, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->m_isKinematic = kinematic;
        rb->m_useGravity = gravity;
        return rb;
    }
    // All journals made here share one vector, which keeps the order of events across different
    // receivers.
    ContactJournal* Journal(GameObject* o) {
        auto* j = o->AddComponent<ContactJournal>();
        j->journal = &journal;
        return j;
    }
    void StepPhysics(int steps = 1) { Step(steps, kStep); }
    // Compares whole entries, so receiver, event and other object must all match.
    int Count(const std::string& entry) const { return static_cast<int>(std::count(journal.begin(), journal.end(), entry)); }

    std::vector<std::string> journal;
};

}  // namespace quill::test
