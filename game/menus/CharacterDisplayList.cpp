/*
 * Builds one page per character and then sets up the object's ScrollSnapPager, which the page
 * index and drag queries consult. Initialize is all or nothing for the pages: they gather in a
 * local list that becomes m_displays only once each of them has its model. Without a pager the
 * queries answer 0 and false.
 */
#include "game/menus/CharacterDisplayList.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "game/level/LevelSetup.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/menus/CharacterDisplay.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CharacterDisplayList>("CharacterDisplayList", [](auto& t) {
    t.Field("m_contentParent", &CharacterDisplayList::m_contentParent);
    t.Field("m_displayTemplate", &CharacterDisplayList::m_displayTemplate);
    t.Field("m_modelCamera", &CharacterDisplayList::m_modelCamera);
});

const bool kChecked = quill::ContentLibrary::AddComponentCheck<CharacterDisplayList>(
    [](const CharacterDisplayList& list, const quill::ContentLibrary::ObjectReport& report) {
        if (!list.m_contentParent) report("CharacterDisplayList.m_contentParent", "the carousel needs the pages' parent");
        if (!list.GetGameObject().GetComponent<quill::ScrollSnapPager>())
            report("CharacterDisplayList", "the carousel needs a ScrollSnapPager on its own object");
        // The root test runs only when a template is named, so a blank field gives one report, not
        // two.
        if (list.m_displayTemplate.Empty())
            report("CharacterDisplayList.m_displayTemplate", "the carousel needs its page template");
        else if (!level_setup::TemplateRootHas(list.m_displayTemplate.Name(), "CharacterDisplay"))
            report("CharacterDisplayList.m_displayTemplate",
                   "the template \"" + list.m_displayTemplate.Name() + "\" has no CharacterDisplay on its root");
    });
}  // namespace

bool CharacterDisplayList::Initialize(const std::vector<CharacterLibraryItem>& characters) {
    const std::string where = "CharacterDisplayList on \"" + GetGameObject().Path() + "\": ";
    quill::GameObject* parent = m_contentParent.Get();
    m_scrollView = GetGameObject().GetComponent<quill::ScrollSnapPager>();
    if (!parent || m_displayTemplate.Empty() || !m_scrollView) {
        quill::Log::Error(where + (!parent ? "no m_contentParent" : m_displayTemplate.Empty() ? "no m_displayTemplate"
                                                                                               : "no ScrollSnapPager"));
        return false;
    }
    std::vector<quill::Ref<CharacterDisplay>> displays;
    bool built = true;
    // Stops at the first failure. With four characters and a third whose model cannot be placed,
    // the fourth page is never created and the clean-up below destroys the other three. An empty
    // list builds no pages and still succeeds.
    for (size_t i = 0; i < characters.size() && built; ++i) {
        quill::GameObject* page = quill::Resources::InstantiateUnder(m_displayTemplate, parent->GetTransform());
        CharacterDisplay* display = page ? page->GetComponent<CharacterDisplay>() : nullptr;
        if (page) page->GetTransform().SetLocalScale(quill::Vec3(1.0f));
        built = display && display->Initialize(characters[i].Character, static_cast<int>(i));
        if (page && !display) quill::Log::Error(where + "the template \"" + m_displayTemplate.Name() + "\" holds no CharacterDisplay");
        // A page without a CharacterDisplay adds an empty reference here and is destroyed directly
        // below, which is why the clean-up tests each entry.
        if (page) displays.emplace_back(display);
        if (page && !display) GetRuntime().Destroy(*page);
    }
    if (!built) {
        for (const quill::Ref<CharacterDisplay>& d : displays)
            if (d) GetRuntime().Destroy(d->GetGameObject());
        return false;
    }
    m_displays = std::move(displays);
    PlayIdles();
    // Runs once all the pages are under the parent. Anchoring follows because it places each node
    // by its page's rectangle, which the set-up may move; the entries need no null test there,
    // since built stays true only if each page had its display.
    m_scrollView->Setup();
    for (const quill::Ref<CharacterDisplay>& d : m_displays) d->AnchorTo(m_modelCamera.Get());
    return true;
}

void CharacterDisplayList::PlayIdles() {
    for (const quill::Ref<CharacterDisplay>& d : m_displays)
        if (CharacterDisplay* display = d.Get()) display->PlayIdle();
}

int CharacterDisplayList::GetCurrentPageIndex() const {
    const quill::ScrollSnapPager* view = m_scrollView.Get();
    return view ? view->CurrentPage() : 0;
}

bool CharacterDisplayList::IsDragging() const {
    const quill::ScrollSnapPager* view = m_scrollView.Get();
    return view && view->IsDragging();
}

}  // namespace game
