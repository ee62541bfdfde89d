// The floating star over a level object that still counts for an open mission: it faces the camera after every
// frame and is hidden once its object is counted or its mission completes. Also the star handling that the
// starred mission objects (collectibles, physics props, breakables) share. Expects a CameraManager to face.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/progress/MissionStarMarker.h"
#include "game/progress/MissionType.h"

namespace game {

class MissionStar : public quill::Component, public MissionStarMarker {
public:
    ::game::MissionType MissionType = ::game::MissionType::FinishLevel;
    ::game::MissionSubType MissionSubType = ::game::MissionSubType::None;

    ::game::MissionType Type() const override { return MissionType; }
    ::game::MissionSubType SubType() const override { return MissionSubType; }
    void SetMission(::game::MissionType type, ::game::MissionSubType subType) override;
    // Deactivates the star's object.
    void Hide() override;

protected:
    void OnAfterFrame() override;
};

// One unit of progress for (type, subType), handed to the level's mission tracker.
void ReportMissionObjectProgress(MissionType type, MissionSubType subType);

// The star part of a mission object that is counted only while it carries a star: where the star goes and the
// star itself. Mixed into the component next to quill::Component.
class MissionStarHolder {
public:
    // Optional: the star becomes its child (world pose kept); otherwise it stays where it was placed.
    quill::Ref<quill::GameObject> m_missionStarParent;
    // Height of the star above the object.
    float m_missionStarOffset = 3.0f;
    // The created star (runtime; empty until created).
    quill::Ref<quill::GameObject> m_missionStar;

    // A star from the tracker for (type, subType), placed m_missionStarOffset above `object`.
    void CreateMissionStar(MissionType type, MissionSubType subType, const quill::Transform& object);

    template <class T>
    static void DescribeStarFields(quill::TypeBuilder<T>& t) {
        t.Field("m_missionStarParent", &MissionStarHolder::m_missionStarParent);
        t.Field("m_missionStarOffset", &MissionStarHolder::m_missionStarOffset);
        t.Field("m_missionStar", &MissionStarHolder::m_missionStar);
    }

protected:
    ~MissionStarHolder() = default;
    // Places the star when the level still has that mission open.
    void InitializeStar(MissionType type, MissionSubType subType, const quill::Transform& object);
    // Counts the object once: the first call hides the star and reports, when there is a star; every call marks
    // the object as counted, so an object without a star is never counted.
    void ReportOnceIfStarred(bool& activated, MissionType type, MissionSubType subType);
};

}  // namespace game
