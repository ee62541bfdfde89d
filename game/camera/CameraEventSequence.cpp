/*
 * Plays a cutscene as a timed routine. CameraSequence opens the cutscene on the camera manager,
 * activates each event and waits out its duration, then passes the end setup to the manager and
 * marks itself complete. The manager watches HasCompleted to learn when the level's introduction
 * is over.
 */
#include "game/camera/CameraEventSequence.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/camera/CameraEvent.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraSetup.h"
#include "game/camera/IngameCamera.h"
#include "game/character/PlayerCharacter.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CameraEventSequence>("CameraEventSequence", [](auto& t) {
    t.Field("m_skippable", &CameraEventSequence::m_skippable);
    t.Field("m_letterbox", &CameraEventSequence::m_letterbox);
    t.Field("m_sequence", &CameraEventSequence::m_sequence);
    t.Field("m_endCameraSetup", &CameraEventSequence::m_endCameraSetup);
    t.Operation("Activate", &CameraEventSequence::Activate);
});
}  // namespace

void CameraEventSequence::Activate() { StartRoutine(CameraSequence()); }

PositionRotationPair CameraEventSequence::GetCameraWorldDataByIndex(int index) const {
    // The index is compared as a signed int, so a negative one is refused before the cast to
    // size_t could turn it into a huge number. An entry whose event is gone falls through to the
    // same fallback as a bad index.
    if (index >= 0 && index < static_cast<int>(m_sequence.size())) {
        if (const CameraEvent* event = m_sequence[static_cast<size_t>(index)].Get()) return event->GetCameraWorldData();
    }
    quill::Log::Error("Trying to fetch non-existing camera data in " + GetGameObject().Name());
    const CameraManager* manager = CameraManager::Instance.Get();
    // The manager's own reference is preferred; the scene search covers calls made before the
    // manager has filled it in.
    const IngameCamera* ingame = manager && manager->IngameCamera ? manager->IngameCamera.Get()
                                                                  : GetRuntime().FindFirst<IngameCamera>(true);
    if (!ingame) return PositionRotationPair();
    return PositionRotationPair(ingame->GetTransform().Position(), ingame->GetTransform().Rotation());
}

quill::Routine CameraEventSequence::CameraSequence() {
    if (CameraManager* manager = CameraManager::Get()) manager->StartCutscene(m_skippable, m_letterbox);
    // The list is copied: content may not change it mid-run, and an event destroyed meanwhile is skipped.
    const std::vector<quill::Ref<CameraEvent>> events = m_sequence;
    for (const quill::Ref<CameraEvent>& ref : events) {
        // Resolved when its turn comes, not up front, since earlier waits leave time for the event
        // to be destroyed. A skipped event takes no time.
        CameraEvent* event = ref.Get();
        if (!event) {
            quill::Log::Warning("Camera sequence " + GetGameObject().Path() + " skips a missing camera event");
            continue;
        }
        const float duration = event->m_duration;
        event->Activate();
        co_await quill::Seconds{duration};
    }
    if (CameraSetup* setup = m_endCameraSetup.Get()) {
        if (CameraManager* manager = CameraManager::Get()) manager->EndCutscene(setup);
    } else {
        quill::Log::Warning("Camera sequence " + GetGameObject().Path() +
                            " has no m_endCameraSetup: the level stays in the cutscene");
    }
    // Set even when no end setup exists, so the manager stops treating the run as the
    // introduction. It comes after EndCutscene, so the new setup is in place before the manager
    // changes its way of moving.
    HasCompleted = true;
    // Whatever the character stands on after a cutscene, that pose is where a revive puts it back.
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->SaveRevivePoint(true);
}

}  // namespace game
