// A headless runtime with input sampling, UI routing and a screen of a chosen size, plus builders for canvases,
// rectangles and buttons made in C++. Restores the screen and the input state afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessFixture.h"

namespace quill::test {

class UiFixture : public HeadlessFixture {
protected:
    UiFixture() {
        state.SetTraced(false);
        scenes.Add("Empty", [] {});
        runtime->LoadSceneNow("Empty");
    }

    // A root canvas at 1080x1920 reference resolution, matching the width.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* o = GameObject::Create(name);
        Canvas* c = o->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    // A rectangle of `size` centred at `position` (canvas units from the parent's centre).
    RectTransform* MakeRect(const std::string& name, Transform& parent, Vec2 position, Vec2 size) {
        GameObject* o = GameObject::Create(name, &parent);
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    // An image with a button whose clicks append `name` to `clicks`.
    Button* MakeButton(const std::string& name, Transform& parent, Vec2 position, Vec2 size, std::vector<std::string>& clicks) {
        RectTransform* rt = MakeRect(name, parent, position, size);
        rt->GetGameObject().AddComponent<Image>();
        Button* b = rt->GetGameObject().AddComponent<Button>();
        b->AddListener(rt->GetGameObject(), [&clicks, name] { clicks.push_back(name); });
        return b;
    }

    // A tap of pointer 0 at a screen point: press in one frame, release in the next.
    void Tap(Vec2 p) {
        state.Queue(InputEvent::PointerDown(p.x, p.y));
        state.Queue(InputEvent::PointerUp(p.x, p.y));
        Step(2);
    }
    void Down(Vec2 p, int id = 0) { state.Queue(InputEvent::PointerDown(p.x, p.y, id)); }
    void MoveTo(Vec2 p, int id = 0) { state.Queue(InputEvent::PointerMove(p.x, p.y, id)); }
    void Up(Vec2 p, int id = 0) { state.Queue(InputEvent::PointerUp(p.x, p.y, id)); }

    PointerRouter& Router() { return *runtime->Service<PointerRouter>(); }

    // The runtime's own input (its screen is the default 1080x1920 at 440 dpi).
    InputState& state = InputState::Current();
};

}  // namespace quill::test
