// Base of every behaviour attached to an object: lifecycle callbacks in the frame loop's order, the enable
// flag, and timed routines owned by the component. Components are created by the engine and owned by their object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace quill {

class GameObject;
class Transform;
class Runtime;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_owner; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;

    // The designer's enable flag, independent of the object's activation.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy (its enable callback has run).
    bool IsActiveAndEnabled() const { return m_enableNotified; }
    bool IsDestroyPending() const;

    // The registered type name ("Transform"-free; set by whoever creates it, else empty).
    const std::string& TypeName() const { return m_typeName; }
    void SetTypeName(std::string name) { m_typeName = std::move(name); }

    // Timed routines. Starting runs the routine to its first wait inside the call; a routine cannot start on an
    // inactive object (an error is logged and the handle is empty). Routines end when the object is deactivated
    // or destroyed, not when only this component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Destroys this component at the end of the frame.
    void Destroy();

protected:
    Component() = default;

    // Lifecycle callbacks, in the order the frame loop calls them.
    virtual void OnCreate() {}      // once, when the object first exists active
    virtual void OnEnable() {}      // each time it becomes enabled on an active object
    virtual void OnFirstFrame() {}  // once, before its first physics-step or per-frame callback
    // The runtime calls a frame callback only for the components whose type has one of its own.
    virtual void OnFixedStep() {}   // once per fixed physics step
    virtual void OnUpdate() {}      // once per frame
    virtual void OnAfterFrame() {}  // after per-frame callbacks, routines and animation
    virtual void OnDisable() {}     // when it becomes disabled or inactive, and before destruction
    virtual void OnDestroyed() {}   // after the last disable callback, when it is freed
    virtual void OnAppSuspend() {}  // the app goes to the background
    virtual void OnAppResume() {}   // the app comes back (also once shortly after launch)

private:
    friend class GameObject;
    friend class Runtime;
    friend class RoutineScheduler;
    friend class ComponentRegistry;

    GameObject* m_owner = nullptr;
    std::string m_typeName;
    bool m_enabled = true;
    bool m_created = false;
    bool m_enableNotified = false;
    bool m_started = false;
    bool m_destroyPending = false;
    bool m_destroyedCalled = false;
    bool m_startQueued = false;
    size_t m_index = 0;  // position in the runtime's creation-order list
    // The routines of this component the scheduler still lists, in the order started (stopping them all walks
    // only these).
    std::vector<detail::RoutineState*> m_listedRoutines;
    // The position in the runtime's list of the components that have each frame callback (kNoSlot when not in
    // it), and the lists of searched types this component is in (one bit per type's slot).
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    bool m_ownerDestroyPending = false;  // mirrors the owner's flag, so the skip state needs no look at the owner
    std::uint32_t m_callSlot[3] = {kNoSlot, kNoSlot, kNoSlot};
    std::uint64_t m_searchLists = 0;
};

}  // namespace quill
