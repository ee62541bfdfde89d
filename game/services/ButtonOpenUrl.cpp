/*
 * Exposes two address fields and routes clicks to Open, whose body is empty.
 */
#include "game/services/ButtonOpenUrl.h"

#include "engine/content/TypeRegistry.h"
#include "game/services/ButtonBinding.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ButtonOpenUrl>("ButtonOpenUrl", [](auto& t) {
    t.Field("m_urlIOS", &ButtonOpenUrl::m_urlIOS);
    t.Field("m_urlAndroid", &ButtonOpenUrl::m_urlAndroid);
    t.Operation("Open", &ButtonOpenUrl::Open);
});
}  // namespace

// The raw this capture relies on BindToButton dropping the handler once the component is freed.
void ButtonOpenUrl::OnFirstFrame() { BindToButton(*this, [this] { Open(); }); }

void ButtonOpenUrl::Open() {}

}  // namespace game
