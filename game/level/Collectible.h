// A pickup the character walks into (a sugar cube or a snail): its pickup effect and sound, the pickup's own
// effect (one sugar cube into the wallet, or a snail's slowdown), and one unit of progress for its Collect
// mission the first time. Expects a trigger collider on its object and its pickup particle system on a child
// that does not play on awake.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Hook.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipDataList.h"
#include "game/level/MissionStar.h"
#include "game/progress/MissionType.h"

namespace game {

class Collectible : public quill::Component, public quill::ContactReceiver, public MissionStarHolder {
public:
    enum class Type : int { SugarCube = 0, Snail = 1 };

    // The in-level UI's answer to a sugar cube picked up (its currency display shows the cube coming in). The
    // level's UI manager binds it while it exists; unbound, a pickup only fills the wallet.
    static inline quill::Hook<void()> CollectSCHook;

    Type m_type = Type::SugarCube;
    quill::Ref<quill::ParticleSystem> m_collectParticle;
    AudioClipDataList m_collectAudioClips;  // one random entry, flat
    MissionSubType m_missionObjectType = MissionSubType::None;
    bool m_activated = false;  // runtime: progress reported

    // Places the star when the level's Collect mission of this subtype is open.
    void Initialize();
    // The pickup: effect, sound, deactivation, the type's own effect, then one report the first time.
    void Collect();
    void ReportMissionProgress();

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
