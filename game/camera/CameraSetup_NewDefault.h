// A new follow placement: the camera swings to a node's rotation around the character at a given distance,
// at the node's height and with a given pitch. Setting m_update (e.g. from an animation or callback) applies it
// at once, without a cutscene. Expects the node unless the values were filled in by code (m_preInitialized).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_NewDefault : public CameraSetup {
public:
    CameraSetup_NewDefault() : CameraSetup(CameraType::NewDefault) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::GameObject> m_takeRotAndPosFrom;
    float m_distance = 0.0f;
    float m_xRotation = 0.0f;
    bool m_update = false;

    // The placement the camera manager applies, read from the fields above (or filled in by code).
    float CameraLocalRotX = 0.0f;
    quill::Quat ParentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float PosY = 0.0f;
    float Distance = 0.0f;
    // Set by code that fills in the placement itself: the fields above are then never read.
    bool m_preInitialized = false;

    // Reads the placement from the designer fields once (when it first runs, or when first applied if that
    // comes earlier); pre-initialised setups keep theirs.
    void EnsureValues();

    // The designer fields, shared by the kinds built on this one.
    template <class T>
    static void RegisterFields(quill::TypeBuilder<T>& t) {
        t.Field("m_takeRotAndPosFrom", &CameraSetup_NewDefault::m_takeRotAndPosFrom);
        t.Field("m_distance", &CameraSetup_NewDefault::m_distance);
        t.Field("m_xRotation", &CameraSetup_NewDefault::m_xRotation);
        t.Field("m_update", &CameraSetup_NewDefault::m_update);
    }

protected:
    explicit CameraSetup_NewDefault(CameraType type) : CameraSetup(type) {}
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void ReadValues();
    bool m_valuesRead = false;
};

}  // namespace game
