/*
 * Switches its own object off on the first frame, yet keeps Share registered, so a call made by
 * that name still goes to ShareToServices.
 */
#include "game/services/ButtonShareToServices.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/services/ShareToServices.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ButtonShareToServices>("ButtonShareToServices", [](auto& t) {
    t.Operation("Share", &ButtonShareToServices::Share);
});
}  // namespace

void ButtonShareToServices::OnFirstFrame() { GetGameObject().SetActive(false); }

void ButtonShareToServices::Share() {
    // When Get gives null, the call does nothing.
    if (ShareToServices* share = ShareToServices::Get()) share->Share();
}

}  // namespace game
