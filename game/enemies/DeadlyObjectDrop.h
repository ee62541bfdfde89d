// A dropper above an area: once activated it follows the character from above while the character is inside the
// area's bounds and drops a deadly object every 4 s, for the rest of the level. Expects the template of the dropped
// object (a Projectile with its deadly volume) and the area collider.
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"

namespace game {

class DeadlyObjectDrop : public quill::Component {
public:
    static constexpr float kDropInterval = 4.0f;
    static constexpr float kTiltDegrees = 20.0f;  // bound of the random turn of each dropped object, per axis

    quill::TemplateRef m_droppableObject;
    bool canDrop = false;
    quill::Ref<quill::Collider> m_collider;

    // Starts dropping (a second call keeps the running rhythm).
    void Activate();

protected:
    void OnUpdate() override;

private:
    quill::Routine DropCycle();
    quill::RoutineSlot m_dropCycle;
};

}  // namespace game
