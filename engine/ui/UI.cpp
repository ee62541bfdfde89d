/*
 * Forwards UI questions to the current PointerRouter, which is looked up on each call. Without a
 * router the answers are false, nullptr or the default threshold.
 */
#include "engine/ui/UI.h"

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/PointerRouter.h"

namespace quill {

bool UI::IsPointerOverUI() {
    PointerRouter* r = PointerRouter::Current();
    return r && r->IsPointerOverUI();
}

bool UI::IsPointerOverUI(int pointerId) {
    PointerRouter* r = PointerRouter::Current();
    return r && r->IsPointerOverUI(pointerId);
}

int UI::DragThreshold() {
    PointerRouter* r = PointerRouter::Current();
    return r ? r->DragThreshold() : PointerRouter::kDefaultDragThreshold;
}

void UI::SetDragThreshold(int pixels) {
    // Without a router the value is dropped, and DragThreshold goes on giving the default.
    if (PointerRouter* r = PointerRouter::Current()) r->SetDragThreshold(pixels);
}

bool UI::BackKeyWentDown() {
    static const KeyCode kBack = KeyCode::Of("Escape");
    return Input::KeyWentDown(kBack);
}

GameObject* UI::Raycast(Vec2 screenPoint) {
    PointerRouter* r = PointerRouter::Current();
    return r ? r->Raycast(screenPoint) : nullptr;
}

void UI::HandleTaps(InputScript& script) {
    script.SetTapHandler([](const std::string& path) {
        // The router is looked up per tap, not captured, so the handler follows a change of
        // router.
        if (PointerRouter* r = PointerRouter::Current()) r->Tap(path);
    });
}

}  // namespace quill
