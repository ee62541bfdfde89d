/*
 * Turns designer fields, or values filled in by code, into one follow placement and passes it to
 * the manager. The first frame and Apply share a read that happens once, while m_update forces a
 * fresh one.
 */
#include "game/camera/CameraSetup_NewDefault.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/camera/CameraManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraSetup_NewDefault>("CameraSetup_NewDefault", [](auto& t) {
    CameraSetup_NewDefault::RegisterFields(t);
});
}  // namespace

void CameraSetup_NewDefault::EnsureValues() {
    // Moving the node after the first read therefore changes nothing until m_update asks for a new
    // read.
    if (m_preInitialized || m_valuesRead) return;
    ReadValues();
}

void CameraSetup_NewDefault::ReadValues() {
    // Set before the node is checked, so a missing node is warned about once and not again by each
    // Apply.
    m_valuesRead = true;
    CameraLocalRotX = m_xRotation;
    Distance = m_distance;
    if (const quill::GameObject* node = m_takeRotAndPosFrom.Get()) {
        ParentRotation = node->GetTransform().Rotation();
        // Only the node's height counts; its x and z are ignored because Distance and
        // ParentRotation place the camera around the character.
        PosY = node->GetTransform().Position().y;
    } else {
        quill::Log::Warning("Camera setup " + GetGameObject().Path() +
                            " has no m_takeRotAndPosFrom: keeping rotation and height it had");
    }
}

void CameraSetup_NewDefault::OnFirstFrame() { EnsureValues(); }

CameraType CameraSetup_NewDefault::Apply(CameraManager& manager) {
    // A setup can be applied before its own first frame, when the placement would still hold
    // zeros.
    EnsureValues();
    manager.InitializeNewDefault(*this);
    return CameraType::Default;
}

void CameraSetup_NewDefault::OnUpdate() {
    if (!m_update) return;
    // Bypasses the once-only guard, so fields changed since the last read take effect.
    if (!m_preInitialized) ReadValues();
    if (CameraManager* manager = CameraManager::Get()) manager->EndCutscene(this);
    // Cleared with or without a manager, so one request is tried once and not repeated every
    // frame.
    m_update = false;
}

}  // namespace game
