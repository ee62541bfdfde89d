// A cutscene: an ordered list of posed preview cameras, each held for its duration, played through the camera
// manager (input off, state InCutscene, bars if m_letterbox) and handed over to an end setup, after which the
// character's pose is stored as a revive point. Expects a CameraManager in the level and at least one event;
// every sequence in content names an end setup (without one the level stays in the cutscene).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/camera/PositionRotationPair.h"

namespace game {

class CameraEvent;
class CameraSetup;

class CameraEventSequence : public quill::Component {
public:
    bool m_skippable = true;
    bool m_letterbox = true;
    std::vector<quill::Ref<CameraEvent>> m_sequence;
    quill::Ref<CameraSetup> m_endCameraSetup;

    // False until the sequence has run to its end once.
    bool HasCompleted = false;

    // Starts the sequence on this object. Activating it again while it runs starts a second run alongside.
    void Activate();
    // The world pose of event `index`'s preview camera. Past the end (an error logged) it is the in-game
    // camera's current pose, so a caller never reads beyond the list.
    PositionRotationPair GetCameraWorldDataByIndex(int index) const;

    // The timed routine that plays the events.
    quill::Routine CameraSequence();
};

}  // namespace game
