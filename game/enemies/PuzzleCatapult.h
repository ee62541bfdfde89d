// A rope-and-basket catapult: when its counterweight has dropped (the reference point more than 0.3 above it) it
// loads its basket, swaps its collider sets and, 1 s later, is armed; the character then stepping into its event
// collider launches the basket once. Its ropes follow their moving ends every frame. Expects the ropes, their
// attach points, the weight, the reference point and the event collider; clips, sounds and collider sets are
// optional.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/render/LineRenderer.h"
#include "game/audio/AudioClipData.h"

namespace game {

class PuzzleCatapult : public quill::Component, public quill::ContactReceiver {
public:
    static constexpr float kDropHeight = 0.3f;

    quill::Ref<quill::LineRenderer> lineRendererLeft, lineRendererRight;
    quill::Ref<quill::GameObject> lineRendererAttachPointLeft, lineRendererAttachPointRight;
    quill::Ref<quill::LineRenderer> basketLineRenderer;
    quill::Ref<quill::GameObject> edge, edge2;
    quill::Ref<quill::GameObject> distanceCalculatorPos;
    quill::Ref<quill::GameObject> weight;
    quill::Ref<quill::Animation> basketAnimation;
    quill::ClipRef basketLaunchClip, basketLoadClip;
    AudioClipData basketArm, basketLaunch;
    std::vector<quill::Ref<quill::GameObject>> staticColliders1, staticColliders2;
    bool weightHasFellDow = false;
    bool isArmed = false;
    bool hasLaunched = false;
    quill::Ref<quill::Collider> eventCollider;

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnUpdate() override;

private:
    quill::Routine Arming();
    quill::Routine LaunchBasket();
};

}  // namespace game
