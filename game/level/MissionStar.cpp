/*
 * Creates, aims and retires mission stars, and passes progress to the mission manager. A holder
 * asks the manager for a star if the mission qualifies, keeps a reference to it, and later uses
 * that reference to decide whether its object counts. The star turns itself to the camera after
 * each frame.
 */
#include "game/level/MissionStar.h"

#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MissionStar>("MissionStar", [](auto& t) {
    t.Field("MissionType", &MissionStar::MissionType);
    t.Field("MissionSubType", &MissionStar::MissionSubType);
    t.Operation("Hide", &MissionStar::Hide);
});
}  // namespace

// The enum types are written with ::game:: because the members of the same names hide them inside
// this class.
void MissionStar::SetMission(::game::MissionType type, ::game::MissionSubType subType) {
    MissionType = type;
    MissionSubType = subType;
}

void MissionStar::Hide() { GetGameObject().SetActive(false); }

void MissionStar::OnAfterFrame() {
    const CameraManager* manager = CameraManager::Instance.Get();
    const quill::Camera* camera = manager ? manager->Camera.Get() : nullptr;
    if (!camera) return;
    quill::Transform& self = GetTransform();
    // The length is compared squared, so the 1e-12 limit below stands for a distance of 0.000001.
    const quill::Vec3 toCamera = camera->GetTransform().Position() - self.Position();
    // A camera exactly on the star gives no direction to face: keep the current turn.
    if (glm::dot(toCamera, toCamera) <= 1e-12f) return;
    self.SetRotation(quill::LookRotation(toCamera));
}

void ReportMissionObjectProgress(MissionType type, MissionSubType subType) {
    if (MissionManager* manager = MissionManager::Get())
        manager->ReportProgress(MissionDefinition(type, subType, 0, 1.0f), 1);
}

void MissionStarHolder::InitializeStar(MissionType type, MissionSubType subType, const quill::Transform& object) {
    const MissionManager* manager = MissionManager::Instance.Get();
    if (manager && manager->IsValidForMissionStar(type, subType)) CreateMissionStar(type, subType, object);
}

void MissionStarHolder::CreateMissionStar(MissionType type, MissionSubType subType, const quill::Transform& object) {
    MissionManager* manager = MissionManager::Get();
    quill::GameObject* star = manager ? manager->CreateMissionStar(type, subType) : nullptr;
    // Stored even when null, so that a failed creation reads as "no star" in ReportOnceIfStarred.
    m_missionStar = star;
    if (!star) return;
    quill::Transform& t = star->GetTransform();
    // The offset is along the world's up axis, so a tilted object still has its star straight
    // above: height 2 with offset 3 gives 5. It is placed before parenting, which keeps the world
    // pose.
    t.SetPosition(object.Position() + quill::Vec3(0.0f, m_missionStarOffset, 0.0f));
    if (quill::GameObject* parent = m_missionStarParent.Get()) t.SetParent(&parent->GetTransform(), true);
}

void MissionStarHolder::ReportOnceIfStarred(bool& activated, MissionType type, MissionSubType subType) {
    if (activated) return;
    // Set before the star is looked up, so a star that appears after the first call can't make the
    // object count.
    activated = true;
    quill::GameObject* star = m_missionStar.Get();
    if (!star) return;
    // A star object without the MissionStar component is switched off directly, and progress is
    // reported either way.
    if (MissionStar* marker = star->GetComponent<MissionStar>()) marker->Hide();
    else star->SetActive(false);
    ReportMissionObjectProgress(type, subType);
}

}  // namespace game
