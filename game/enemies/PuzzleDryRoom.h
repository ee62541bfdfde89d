// A drop zone that counts designated objects (paper rolls) falling into it and reports its custom mission once
// enough have arrived (and at each further arrival; a completed mission ignores it). Expects a trigger collider on
// its object and TriggerableObjects with its identifier on the objects that count.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class PuzzleDryRoom : public quill::Component, public quill::ContactReceiver {
public:
    int m_triggerID = 55;
    int m_paperRollsNeeded = 3;
    int m_paperRollsDropped = 0;  // runtime

    void ReportMissionProgress();
    void OnTriggerEnter(quill::Collider& other) override;
};

}  // namespace game
