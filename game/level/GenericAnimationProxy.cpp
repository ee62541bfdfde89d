/*
 * Forwards animation keyframes by name to two kinds of listeners. The OnAction operations raise
 * events that code subscribes to, while the OnCustomEvent operations invoke callback lists filled
 * in through the registered fields. The two sets are independent: OnAction001 does not touch
 * CustomEvent01.
 */
#include "game/level/GenericAnimationProxy.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<GenericAnimationProxy>("GenericAnimationProxy", [](auto& t) {
    t.Field("CustomEvent01", &GenericAnimationProxy::CustomEvent01);
    t.Field("CustomEvent02", &GenericAnimationProxy::CustomEvent02);
    t.Field("CustomEvent03", &GenericAnimationProxy::CustomEvent03);
    // Keyframes reach these operations by the registered strings, so renaming one breaks the
    // content that uses it.
    t.Operation("OnAction001", &GenericAnimationProxy::OnAction001);
    t.Operation("OnAction002", &GenericAnimationProxy::OnAction002);
    t.Operation("OnAction003", &GenericAnimationProxy::OnAction003);
    t.Operation("OnCustomEvent001", &GenericAnimationProxy::OnCustomEvent001);
    t.Operation("OnCustomEvent002", &GenericAnimationProxy::OnCustomEvent002);
    t.Operation("OnCustomEvent003", &GenericAnimationProxy::OnCustomEvent003);
});

// A keyframe that no code listens to passes quietly, because the event is raised just when it has
// subscribers.
void RaiseIfHeard(quill::Event<>& event) {
    if (event.HasSubscribers()) event.Raise();
}
}  // namespace

void GenericAnimationProxy::OnAction001() { RaiseIfHeard(OnAction01); }
void GenericAnimationProxy::OnAction002() { RaiseIfHeard(OnAction02); }
void GenericAnimationProxy::OnAction003() { RaiseIfHeard(OnAction03); }

}  // namespace game
