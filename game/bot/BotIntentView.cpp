/*
 * Draws the bot's intent as debug shapes from a hook in the animation stage. The hook gathers the
 * character's position and the frame's start time and hands them to the static Draw, which depends
 * only on its arguments. Refusal times are frame start times too, so the ages Draw computes are on
 * one clock.
 */
#include "game/bot/BotIntentView.h"


#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DebugShapes.h"
#include "engine/render/RenderSystem.h"
#include "game/character/PlayerCharacter.h"

namespace game {

BotIntentView::BotIntentView(quill::Runtime& runtime, const BotIntent& intent) : m_runtime(runtime), m_intent(intent) {
    m_hook = runtime.AddStageHook(quill::FrameStage::Animation, [this] {
        quill::RenderSystem* render = quill::RenderSystem::Of(m_runtime);
        // Leaves early when no shapes are being recorded, which spares the work in a run that
        // draws nothing.
        if (!render || !render->Shapes().Recording()) return;
        std::optional<quill::Vec3> character;
        if (const PlayerCharacter* pc = PlayerCharacter::Instance.Get()) character = pc->GetGameObject().GetTransform().Position();
        Draw(m_intent, character, quill::Time::FrameStartTime(), render->Shapes());
    });
}

// The hook's lambda captures this, so it must be gone before the view is.
BotIntentView::~BotIntentView() { m_runtime.RemoveStageHook(m_hook); }

quill::Color BotIntentView::ColorOf(BotIntent::Refusal reason) {
    switch (reason) {
    case BotIntent::Refusal::Hazard: return kHazard;
    case BotIntent::Refusal::Wall: return kWall;
    case BotIntent::Refusal::NoGround: return kNoGround;
    }
    return kNoGround;
}

void BotIntentView::Draw(const BotIntent& intent, std::optional<quill::Vec3> character, double now,
                         quill::DebugShapes& shapes) {
    const quill::Vec3 lift(0.0f, kLift, 0.0f);
    for (const BotIntent::Refused& r : intent.refused) {
        const double age = now - r.time;
        // Skips marks that are expired but not yet removed by Forget, and marks dated after now,
        // whose negative age would push the alpha above its full value.
        if (age < 0.0 || age > BotIntent::kKeepSeconds) continue;
        quill::Color c = ColorOf(r.reason);
        // Fresh refusals stand out; older ones fade to a third.
        c.a *= 1.0f - static_cast<float>(age / BotIntent::kKeepSeconds) * (2.0f / 3.0f);
        shapes.Cross(r.position + lift, kCrossHalfLength, c);
    }
    if (intent.landing) shapes.Disc(*intent.landing + lift, kLandingRadius, kLanding);
    if (intent.waypoint) {
        shapes.Ring(*intent.waypoint + lift, kWaypointRadius, kWaypoint);
        // The line needs both ends; without a character the ring is still drawn.
        if (character) shapes.Line(*character + lift, *intent.waypoint + lift, kWaypoint);
    }
}

}  // namespace game
