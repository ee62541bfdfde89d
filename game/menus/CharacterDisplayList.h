// The carousel's content: one page (a copy of the display template) per library character under
// `m_contentParent`, and the paging view on this object, set up once the pages exist. Expects the template and
// the parent set and a ScrollSnapPager on its own object.
#pragma once

#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollSnapPager.h"
#include "game/progress/CharacterLibraryItem.h"

namespace game {

class CharacterDisplay;

class CharacterDisplayList : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_contentParent;
    quill::TemplateRef m_displayTemplate;  // one carousel page, with a CharacterDisplay on its root
    quill::Ref<quill::ScrollSnapPager> m_scrollView;
    quill::Ref<quill::Camera> m_modelCamera;  // the camera that sees the models (the page's own)
    std::vector<quill::Ref<CharacterDisplay>> m_displays;

    // Builds the pages in library order and sets the view up. False (logged, nothing half-built kept) when the
    // parent, the template, the view or a character is missing.
    bool Initialize(const std::vector<CharacterLibraryItem>& characters);
    void PlayIdles();
    int GetCurrentPageIndex() const;
    // False without a view.
    bool IsDragging() const;
};

}  // namespace game
