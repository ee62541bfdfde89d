/*
 * Runs a one-way sequence from hanging weight to launched basket. OnUpdate redraws the ropes each
 * frame and compares the weight's height with the reference point; the first time the weight is
 * low enough, it starts Arming. Arming swaps the collider sets and, after a pause, opens the event
 * collider, whose enter event starts LaunchBasket. The three flags weightHasFellDow, isArmed and
 * hasLaunched carry the state between these steps and are only ever set here, so each step happens
 * once.
 */
#include "game/enemies/PuzzleCatapult.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PuzzleCatapult>("PuzzleCatapult", [](auto& t) {
    t.Field("lineRendererLeft", &PuzzleCatapult::lineRendererLeft);
    t.Field("lineRendererRight", &PuzzleCatapult::lineRendererRight);
    t.Field("lineRendererAttachPointLeft", &PuzzleCatapult::lineRendererAttachPointLeft);
    t.Field("lineRendererAttachPointRight", &PuzzleCatapult::lineRendererAttachPointRight);
    t.Field("basketLineRenderer", &PuzzleCatapult::basketLineRenderer);
    t.Field("edge", &PuzzleCatapult::edge);
    t.Field("edge2", &PuzzleCatapult::edge2);
    t.Field("distanceCalculatorPos", &PuzzleCatapult::distanceCalculatorPos);
    t.Field("weight", &PuzzleCatapult::weight);
    t.Field("basketAnimation", &PuzzleCatapult::basketAnimation);
    t.Field("basketLaunchClip", &PuzzleCatapult::basketLaunchClip);
    t.Field("basketLoadClip", &PuzzleCatapult::basketLoadClip);
    t.Field("basketArm", &PuzzleCatapult::basketArm);
    t.Field("basketLaunch", &PuzzleCatapult::basketLaunch);
    t.Field("staticColliders1", &PuzzleCatapult::staticColliders1);
    t.Field("staticColliders2", &PuzzleCatapult::staticColliders2);
    t.Field("eventCollider", &PuzzleCatapult::eventCollider);
});

// `world` in the rope's own point space (its local space unless it keeps world points).
quill::Vec3 InRopeSpace(const quill::LineRenderer& rope, quill::Vec3 world) {
    return rope.useWorldSpace ? world : rope.GetTransform().InverseTransformPoint(world);
}
// Skips the write when the rope or target is missing or the rope has no such point, so callers
// need no checks of their own.
void SetRopePoint(const quill::Ref<quill::LineRenderer>& rope, int index, const quill::Ref<quill::GameObject>& to) {
    quill::LineRenderer* r = rope.Get();
    const quill::GameObject* o = to.Get();
    if (r && o && index < r->PositionCount()) r->SetPosition(index, InRopeSpace(*r, o->GetTransform().Position()));
}
void PlayFlat(const AudioClipData& clip) {
    if (!clip.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip);
}
void PlayClip(const quill::Ref<quill::Animation>& animation, const quill::ClipRef& clip) {
    if (quill::Animation* a = animation.Get(); a && !clip.Empty()) a->Play(clip.Name());
}
}  // namespace

void PuzzleCatapult::OnUpdate() {
    SetRopePoint(lineRendererLeft, 1, lineRendererAttachPointLeft);
    SetRopePoint(lineRendererRight, 1, lineRendererAttachPointRight);
    const quill::GameObject* reference = distanceCalculatorPos.Get();
    const quill::GameObject* w = weight.Get();
    if (!reference || !w) return;
    // While the weight hangs high, the basket rope is a plain line whose point 1 is the weight.
    int weightPoint = 1;
    // With the reference at height 2.0, a weight at 1.8 (0.2 below) still hangs, while one at 1.6
    // (0.4 below) has dropped.
    if (reference->GetTransform().Position().y - w->GetTransform().Position().y > kDropHeight) {
        if (!weightHasFellDow) {
            PlayClip(basketAnimation, basketLoadClip);
            // The rope must have four points before points 2 and 3 are written below; SetRopePoint
            // would otherwise skip them.
            if (quill::LineRenderer* rope = basketLineRenderer.Get()) rope->SetPositionCount(4);
            weightHasFellDow = true;
            StartRoutine(Arming());
        }
        // After the drop the rope bends over both edges before reaching the weight, which moves
        // from point 1 to point 3.
        SetRopePoint(basketLineRenderer, 1, edge);
        SetRopePoint(basketLineRenderer, 2, edge2);
        weightPoint = 3;
    }
    SetRopePoint(basketLineRenderer, weightPoint, weight);
}

quill::Routine PuzzleCatapult::Arming() {
    quill::SetActive(staticColliders1, false);
    quill::SetActive(staticColliders2, true);
    PlayFlat(basketArm);
    co_await quill::Seconds{1.0};
    // Set before the collider is enabled, so an enter event that follows from enabling it already
    // finds the catapult armed.
    isArmed = true;
    if (quill::Collider* c = eventCollider.Get()) c->SetEnabled(true);
}

// An entry before arming is ignored and not remembered. Setting hasLaunched before the routine
// starts keeps a second entry during its one-second wait from launching again.
void PuzzleCatapult::OnTriggerEnter(quill::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player") || !isArmed || hasLaunched) return;
    hasLaunched = true;
    StartRoutine(LaunchBasket());
}

quill::Routine PuzzleCatapult::LaunchBasket() {
    co_await quill::Seconds{1.0};
    PlayFlat(basketLaunch);
    PlayClip(basketAnimation, basketLaunchClip);
    if (quill::LineRenderer* rope = basketLineRenderer.Get()) rope->SetEnabled(false);
}

}  // namespace game
