/*
 * Ties the breaking of a DestroyableObject to a set of scene reactions. Enabling looks up the
 * breakable and subscribes Trigger to its OnDestroy event; disabling drops that connection, and
 * enabling again repeats the lookup. Content can also call Trigger, or just the callback list, as
 * registered operations without anything breaking.
 */
#include "game/level/ActionProxy.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/level/DestroyableObject.h"
#include "game/level/SceneLists.h"

namespace game {
namespace {
// One initialiser does both registrations, so the enum's names are in place before the type whose
// m_type field uses them.
const bool kRegistered = [] {
    quill::RegisterEnum<ActionProxy::ActionType>({{"DestroyableObject", ActionProxy::ActionType::DestroyableObject}});
    return quill::TypeRegistry::Register<ActionProxy>("ActionProxy", [](auto& t) {
        t.Field("m_type", &ActionProxy::m_type);
        t.Field("m_showObjects", &ActionProxy::m_showObjects);
        t.Field("m_hideObjects", &ActionProxy::m_hideObjects);
        t.Field("m_playAnimations", &ActionProxy::m_playAnimations);
        t.Field("m_customEvents", &ActionProxy::m_customEvents);
        t.Operation("Trigger", &ActionProxy::Trigger);
        t.Operation("StartCustomEvents", &ActionProxy::StartCustomEvents);
    });
}();
}  // namespace

void ActionProxy::OnEnable() {
    if (m_type != ActionType::DestroyableObject) return;
    dObj = GetGameObject().GetComponent<DestroyableObject>();
    if (DestroyableObject* breakable = dObj.Get())
        m_connection = breakable->OnDestroy.Subscribe(this, &ActionProxy::Trigger);
    else
        quill::Log::Error("Couldn't find the DestroyableObject of ActionProxy on \"" + GetGameObject().Path() + "\"");
}

// Keeps a disabled proxy from reacting, and keeps a later OnEnable from adding a second
// subscription beside this one.
void ActionProxy::OnDisable() { m_connection.Disconnect(); }

// Hiding follows showing, so an object in both lists ends hidden. Clips start after the showing,
// when the objects they animate may just have become active.
void ActionProxy::Trigger() {
    quill::SetActive(m_showObjects, true);
    quill::SetActive(m_hideObjects, false);
    for (const AnimationData& clip : m_playAnimations) clip.Play();
    StartCustomEvents();
}

void ActionProxy::StartCustomEvents() { m_customEvents.Invoke(); }

}  // namespace game
