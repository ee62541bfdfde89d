/*
 * Forwards enable changes, routines and destruction to the runtime, which is reached through the
 * owning object. The destructor, SetEnabled and IsDestroyPending cope with a missing owner; the
 * other methods that go through m_owner require one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {

Component::~Component() {
    // The derived parts are already destroyed here, so unregistering can't rely on the component's
    // dynamic type.
    if (m_owner) m_owner->GetRuntime().UnregisterComponent(*this);
}

Transform& Component::GetTransform() const { return m_owner->GetTransform(); }
Runtime& Component::GetRuntime() const { return m_owner->GetRuntime(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_owner) m_owner->GetRuntime().RefreshEnabled(*this);
}

bool Component::IsDestroyPending() const { return m_destroyPending || (m_owner && m_owner->IsDestroyPending()); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // An invalid routine gives an empty handle without logging an error.
    if (!routine.Valid()) return {};
    if (!m_owner->ActiveInHierarchy()) {
        Log::Error("Couldn't start a routine: the object \"" + m_owner->Path() + "\" is inactive");
        return {};
    }
    return GetRuntime().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { GetRuntime().Routines().StopAllOf(*this); }

void Component::Destroy() { GetRuntime().Destroy(*this); }

}  // namespace quill
