/*
 * Registers a callback target that places a copy of a template at a marker, and a content check
 * for it. The check reports an unset template ahead of play, while Activate tests both references
 * again at run time and logs an error naming the object instead of spawning.
 */
#include "game/level/EventSpawnObject.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {

// This rule covers the template alone; an unresolved marker is found out when Activate runs.
const bool kChecked = level_setup::CheckContent<EventSpawnObject>([](const EventSpawnObject& spawn) {
    return spawn.m_spawnObject.Empty() ? std::optional<level_setup::Problem>(level_setup::Problem{
                                             "EventSpawnObject.m_spawnObject",
                                             "an EventSpawnObject needs the template it makes a copy of"})
                                       : std::nullopt;
});

const bool kRegistered = quill::TypeRegistry::Register<EventSpawnObject>("EventSpawnObject", [](auto& t) {
    t.Field("m_spawnObject", &EventSpawnObject::m_spawnObject);
    t.Field("m_spawnPos", &EventSpawnObject::m_spawnPos);
    t.Field("m_spawnOffset", &EventSpawnObject::m_spawnOffset);
    t.Operation("Activate", &EventSpawnObject::Activate);
});

}  // namespace

void EventSpawnObject::Activate() {
    const quill::GameObject* marker = m_spawnPos.Get();
    if (m_spawnObject.Empty()) {
        quill::Log::Error("Couldn't find the template of EventSpawnObject on \"" + GetGameObject().Path() + "\"");
        return;
    }
    if (!marker) {
        quill::Log::Error("Couldn't find the spawn position of EventSpawnObject on \"" + GetGameObject().Path() + "\"");
        return;
    }
    // The offset is added along world axes, whatever the marker's rotation: a marker at (2, 0, 5)
    // with offset (0, 1, 0) gives (2, 1, 5).
    quill::Resources::Instantiate(m_spawnObject, marker->GetTransform().Position() + m_spawnOffset,
                                  quill::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace game
