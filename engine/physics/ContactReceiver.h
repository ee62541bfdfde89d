// Interface for components that want trigger and collision callbacks: inherit it next to quill::Component.
// The physics world finds receivers on the collider's object and on its body's object after each step.
#pragma once

#include "engine/physics/PhysicsTypes.h"

namespace quill {

// Callbacks arrive after the world step, per step, in this order: exits/ends, then enters/starts, then stays,
// each group ordered by the two colliders' creation order. Receivers whose object is inactive or whose object
// or component is being destroyed are skipped (the component's own enable flag is not consulted).
class ContactReceiver {
public:
    virtual ~ContactReceiver() = default;

    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

}  // namespace quill
