// The root of a UI hierarchy drawn over the screen: a virtual screen whose units scale with the real one, and a
// sort order between canvases. Expects to sit on the topmost UI object; nested canvases only override sorting.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

class Canvas : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,    // one canvas unit is `scaleFactor` screen pixels
        ScaleWithScreenSize,  // the reference resolution is fitted to the screen, see ScaleFactor()
    };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    // The screen size the layout was made for (canvas units).
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height, in between blends the two (logarithmically).
    float matchWidthOrHeight = 0.0f;
    // ConstantPixelSize only.
    float scaleFactor = 1.0f;
    // Higher draws on top and is hit first.
    int sortOrder = 0;
    // A nested canvas with this set sorts its subtree with its own sortOrder; otherwise it is a plain rectangle.
    bool overrideSorting = false;
    // The camera that draws this canvas (a UI camera), if any: while that camera is switched off or inactive the
    // canvas is neither drawn nor hit. Empty: drawn over everything.
    Ref<Component> camera;

    // Whether the canvas is drawn and receives pointers now.
    bool IsShown() const;

    // Screen pixels per canvas unit (always positive; bad designer values fall back to 1).
    float ScaleFactor() const;
    // The canvas's size in canvas units: the screen divided by ScaleFactor().
    Vec2 Size() const;
    // No canvas above it.
    bool IsRootCanvas() const;
    // The root canvas above `object` (or on it); nullptr when it is not on a canvas.
    static Canvas* RootOf(const GameObject& object);
};

}  // namespace quill
