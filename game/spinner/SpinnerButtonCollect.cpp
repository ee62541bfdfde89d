/*
 * Carries a prize from the page to the player's balance. Initialize stores the amount when the
 * page offers it, and Collect later pays that stored amount and asks the page to close.
 */
#include "game/spinner/SpinnerButtonCollect.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Trace.h"
#include "game/progress/ResourceManager.h"
#include "game/spinner/SpinnerAudio.h"
#include "game/spinner/SpinnerPage.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerButtonCollect>("SpinnerButtonCollect", [](auto& t) {
    t.Field("m_prize", &SpinnerButtonCollect::m_prize);
    t.Field("m_collectParticle", &SpinnerButtonCollect::m_collectParticle);
    t.Field("m_collectAudio", &SpinnerButtonCollect::m_collectAudio);
    t.Operation("Collect", &SpinnerButtonCollect::Collect);
});
}  // namespace

void SpinnerButtonCollect::Initialize(int prize) {
    if (quill::Text* text = m_prize.Get()) text->SetText(std::to_string(prize));
    // Stored even when no text is set, since Collect pays this number and not what the label
    // shows.
    m_prizeAmount = prize;
}

void SpinnerButtonCollect::Collect() {
    ResourceManager::AddSC(m_prizeAmount);
    quill::Trace::Emit("spinner", {{"collect", m_prizeAmount}});
    if (quill::ParticleSystem* particle = m_collectParticle.Get()) particle->Play();
    SpinnerAudio::PlayFlat(m_collectAudio);
    // Close deactivates this button's object, so it comes after the payout and the effects.
    if (SpinnerPage* page = SpinnerPage::Get()) page->Close();
}

}  // namespace game
