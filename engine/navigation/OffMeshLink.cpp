/*
 * Keeps the navigation world informed about a link: enabling and disabling add and remove it
 * there, and the state queries ask that world, answering false when the runtime has none.
 */
#include "engine/navigation/OffMeshLink.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavigationWorld.h"

namespace quill {

namespace {
const bool kRegistered = TypeRegistry::Register<OffMeshLink>("OffMeshLink", [](auto& t) {
    t.Field("startTransform", &OffMeshLink::startTransform);
    t.Field("endTransform", &OffMeshLink::endTransform);
    t.Field("bidirectional", &OffMeshLink::bidirectional);
    t.Field("activated", &OffMeshLink::activated);
    t.Field("cost", &OffMeshLink::cost);
    t.Operation("SetActivated", &OffMeshLink::SetActivated);
});
}  // namespace

NavigationWorld* OffMeshLink::World() const { return NavigationWorld::Of(GetRuntime()); }

void OffMeshLink::OnEnable() {
    if (NavigationWorld* w = World()) w->AddLink(*this);
}

void OffMeshLink::OnDisable() {
    if (NavigationWorld* w = World()) w->RemoveLink(*this);
}

void OffMeshLink::SetActivated(bool on) {
    activated = on;
    // A disabled link only stores the flag, because OnDisable has already taken it out of the
    // world.
    if (NavigationWorld* w = World(); w && IsActiveAndEnabled()) w->LinkActivationChanged(*this);
}

bool OffMeshLink::Occupied() const {
    NavigationWorld* w = World();
    return w && w->LinkOccupied(*this);
}

bool OffMeshLink::IsConnected() const {
    NavigationWorld* w = World();
    if (!w || !IsActiveAndEnabled()) return false;
    // Link changes are otherwise applied once per frame, so a link enabled or moved since then
    // would be judged by outdated connections.
    w->RefreshLinks();
    return w->LinkConnected(*this);
}

}  // namespace quill
