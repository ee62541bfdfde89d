// A callback-list target that makes a copy of a template at a marker's position plus an offset, unrotated.
// Expects the template to be set (the content check refuses one without) and the marker to exist.
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class EventSpawnObject : public quill::Component {
public:
    quill::TemplateRef m_spawnObject;
    quill::Ref<quill::GameObject> m_spawnPos;
    quill::Vec3 m_spawnOffset{0.0f};

    void Activate();
};

}  // namespace game
