/*
 * Runs the character carousel from opening to choice, around the shared m_active, m_initialized
 * and m_currentSelectedIndex. Open shows the content and starts OpenRoutine, which a frame later
 * builds the carousel if needed and then switches the camera on. While the page is active,
 * OnUpdate turns a pointer release into a delayed ChangePage, which takes the page from the
 * display list and refreshes button, arrows and name. The action button calls back to unlock or
 * use a character, which writes SaveData; using one also closes the page.
 */
#include "game/menus/CharacterSelectionPage.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "game/audio/AudioManager.h"
#include "game/menus/CharacterDisplayList.h"
#include "game/menus/CharacterSelectionActionButton.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CharacterSelectionPage>("CharacterSelectionPage", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &CharacterSelectionPage::m_dontDestroyOnLoad);
    t.Field("m_content", &CharacterSelectionPage::m_content);
    t.Field("m_actionButton", &CharacterSelectionPage::m_actionButton);
    t.Field("m_displayList", &CharacterSelectionPage::m_displayList);
    t.Field("m_nameText", &CharacterSelectionPage::m_nameText);
    t.Field("m_snapRect", &CharacterSelectionPage::m_snapRect);
    t.Field("m_arrowLeft", &CharacterSelectionPage::m_arrowLeft);
    t.Field("m_arrowRight", &CharacterSelectionPage::m_arrowRight);
    t.Field("m_typeWriterAudio", &CharacterSelectionPage::m_typeWriterAudio);
    t.Field("m_onReleaseAudio", &CharacterSelectionPage::m_onReleaseAudio);
    t.Field("m_camera", &CharacterSelectionPage::m_camera);
    t.Operation("Open", &CharacterSelectionPage::Open);
    t.Operation("Close", &CharacterSelectionPage::Close);
    t.Operation("NextPage", &CharacterSelectionPage::NextPage);
    t.Operation("PreviousScreen", &CharacterSelectionPage::PreviousScreen);
});

// The name texts and the sounds are not reported, because the code tests each of them before use
// and the page works without them.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<CharacterSelectionPage>(
    [](const CharacterSelectionPage& page, const quill::ContentLibrary::ObjectReport& report) {
        if (!page.m_content) report("CharacterSelectionPage.m_content", "the page needs its content");
        if (!page.m_displayList) report("CharacterSelectionPage.m_displayList", "the page needs its carousel's CharacterDisplayList");
        if (!page.m_snapRect) report("CharacterSelectionPage.m_snapRect", "the page needs its carousel (a ScrollSnapPager)");
        if (!page.m_actionButton) report("CharacterSelectionPage.m_actionButton", "the page needs its action button");
        if (!page.m_camera) report("CharacterSelectionPage.m_camera", "the page needs its own camera for the models");
    });

void TraceCharacter(const char* what, int index) {
    quill::Trace::Emit("character", {{"action", what}, {"index", index}});
}
}  // namespace

// The camera stays off until OpenRoutine has a built carousel to show. The texts are emptied so
// that no placeholder from the scene appears before the first name.
void CharacterSelectionPage::OnRegistered() {
    SetCameraEnabled(false);
    for (const quill::Ref<quill::Text>& text : m_nameText)
        if (quill::Text* t = text.Get()) t->SetText("");
}

// Both hooks are bound only while the component is enabled. The first reads m_active at the moment
// it is asked, so it needs no update on Open or Close.
void CharacterSelectionPage::OnEnable() {
    m_activeHook = MenuHooks::IsCharacterSelectionPageActive.Bind(this, [this] { return m_active; });
    m_openHook = MenuHooks::OpenCharacterSelectionPage.Bind(this, &CharacterSelectionPage::Open);
}

void CharacterSelectionPage::OnDisable() {
    m_activeHook.Disconnect();
    m_openHook.Disconnect();
    // TypeName stops its sound only after the last letter, so a page disabled in the middle of a
    // name has to stop it here.
    StopTypeWriterAudio();
}

void CharacterSelectionPage::SetCameraEnabled(bool enabled) {
    if (quill::Camera* camera = m_camera.Get()) camera->SetEnabled(enabled);
}

// Null when the index is outside the list, which includes the time before Initialize has filled
// it. The pointer leads into m_characters and is not to be kept across a change of that vector.
const CharacterLibraryItem* CharacterSelectionPage::SelectedCharacter() const {
    if (m_currentSelectedIndex < 0 || static_cast<size_t>(m_currentSelectedIndex) >= m_characters.size()) return nullptr;
    return &m_characters[static_cast<size_t>(m_currentSelectedIndex)];
}

// Does nothing on a duplicate or when already open. m_active is set before the routine starts, so
// a second call during its one-frame wait cannot start another opening.
void CharacterSelectionPage::Open() {
    if (IsDuplicate() || m_active) return;
    m_active = true;
    m_canPlayAudio = false;
    m_openTimer = 0.0f;
    if (quill::GameObject* content = m_content.Get()) {
        content->SetActive(true);
        content->GetTransform().SetLocalScale(quill::Vec3(1.0f));
    }
    quill::Trace::Emit("page", {{"name", "CharacterSelectionPage"}, {"open", true}});
    m_openRoutine.Restart(*this, OpenRoutine());
}

quill::Routine CharacterSelectionPage::OpenRoutine() {
    // Gives the content, activated just before, one frame before pages are built in it and the
    // pager is moved.
    co_await quill::NextFrame{};
    if (!Initialize()) {
        // The opener switched its cameras off for the page: closing gives them back.
        quill::Log::Error("CharacterSelectionPage on \"" + GetGameObject().Path() + "\" cannot open; it stays closed");
        Close();
        co_return;
    }
    UpdateArrows();
    SetCameraEnabled(true);
    // OnUpdate has been adding to the timer since Open. Starting again from zero makes the 0.2
    // second guard count from the moment the page is ready, so the release of the press that
    // opened it is not taken for a page change.
    m_openTimer = 0.0f;
}

// m_initialized is set only after the list is built, so a failed attempt is tried again on the
// next Open, while a success is not repeated.
bool CharacterSelectionPage::Initialize() {
    if (m_initialized) {
        if (CharacterDisplayList* list = m_displayList.Get()) list->PlayIdles();
        return true;
    }
    const std::string where = "CharacterSelectionPage on \"" + GetGameObject().Path() + "\": ";
    const CharacterLibrary* library = CharacterLibrary::Instance.Get();
    CharacterDisplayList* list = m_displayList.Get();
    quill::ScrollSnapPager* pager = m_snapRect.Get();
    // The first problem found is the one logged. The order matters: the library is tested for null
    // before its Characters are read.
    const char* missing = !library                        ? "no CharacterLibrary"
                          : library->Characters.empty()   ? "the CharacterLibrary has no entries"
                          : !list                         ? "no m_displayList"
                          : !pager                        ? "no m_snapRect"
                          : !m_actionButton               ? "no m_actionButton"
                          : !m_camera                     ? "no m_camera"
                                                          : nullptr;
    if (missing) {
        quill::Log::Error(where + missing);
        return false;
    }
    if (!list->Initialize(library->Characters)) return false;
    // The pages are built in library order, so one index serves the carousel, this copy and the
    // saved value alike.
    m_characters = library->Characters;
    // A saved index outside the list reads as entry 0; the key itself stays until the player uses a character.
    const int saved = SaveData::GetCurrentCharacterIndex();
    // With 5 characters a saved 4 is kept, while 5 or -1 gives 0.
    m_currentSelectedIndex = saved >= 0 && static_cast<size_t>(saved) < m_characters.size() ? saved : 0;
    // Set before UpdateButtonParameters, whose WriteName then finds the name already in the first
    // text and does not type it out.
    SetName(m_characters[static_cast<size_t>(m_currentSelectedIndex)].Name);
    pager->GoToPage(m_currentSelectedIndex, false);
    m_initialized = true;
    // The button matches the saved character from the first press on (its name is already shown).
    UpdateButtonParameters();
    return true;
}

void CharacterSelectionPage::OnUpdate() {
    if (!m_active) return;
    // Any release counts, not only one that ends a drag, so clicks on the arrows are followed as
    // well. Another release within the delay starts the wait again.
    if (quill::Input::PointerWentUp() && m_openTimer > kReleaseGuard) {
        // Only a drag sets this flag, so a plain tap is silent; clearing it gives one sound for
        // each drag.
        if (m_canPlayAudio) {
            m_canPlayAudio = false;
            if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_onReleaseAudio.IsValid())
                audio->PlaySFX(m_onReleaseAudio);
        }
        m_changePageRoutine.Restart(*this, ChangePageAfterDelay());
    }
    // The button stays hidden after the drag until ChangePage shows it again.
    if (const CharacterDisplayList* list = m_displayList.Get(); list && list->IsDragging()) {
        m_canPlayAudio = true;
        if (CharacterSelectionActionButton* button = m_actionButton.Get()) button->Hide();
    }
    m_openTimer += static_cast<float>(quill::Time::DeltaTime());
}

quill::Routine CharacterSelectionPage::ChangePageAfterDelay() {
    // The page is read 0.2 seconds after the release, which gives the pager time to move before it
    // is asked where it stands.
    co_await quill::Seconds{kChangeDelay};
    ChangePage();
}

// Moves only the pager. The selection, name and button follow when the release of the same click
// leads to ChangePage.
void CharacterSelectionPage::NextPage() {
    if (quill::ScrollSnapPager* pager = m_snapRect.Get()) pager->NextPage();
}

void CharacterSelectionPage::PreviousScreen() {
    if (quill::ScrollSnapPager* pager = m_snapRect.Get()) pager->PreviousPage();
}

// Makes the carousel's page the selected entry; an index outside the list keeps the old selection.
// It does not stop early when the page is unchanged, because a drag that snaps back has hidden the
// button and Show must still run.
void CharacterSelectionPage::ChangePage() {
    const CharacterDisplayList* list = m_displayList.Get();
    if (!m_initialized || !list) return;
    const int page = list->GetCurrentPageIndex();
    if (page < 0 || static_cast<size_t>(page) >= m_characters.size()) return;
    m_currentSelectedIndex = page;
    TraceCharacter("selected", page);
    UpdateButtonParameters();
    UpdateArrows();
    if (CharacterSelectionActionButton* button = m_actionButton.Get()) button->Show();
}

// With 5 pages, page 0 shows only the right arrow, page 4 only the left, and pages 1 to 3 both. A
// single page shows neither.
void CharacterSelectionPage::UpdateArrows() {
    const quill::ScrollSnapPager* pager = m_snapRect.Get();
    if (!pager) return;
    const int page = pager->CurrentPage();
    quill::SetActive(m_arrowLeft, page > 0);
    quill::SetActive(m_arrowRight, page < pager->PageCount() - 1);
}

void CharacterSelectionPage::UpdateButtonParameters() {
    const CharacterLibraryItem* item = SelectedCharacter();
    CharacterSelectionActionButton* button = m_actionButton.Get();
    if (!item || !button) return;
    // Ownership is tested before the unlock type, so a character already unlocked by video or
    // sugar cubes gets the use button. A type that is neither Free nor Ad is sold for sugar cubes.
    if (item->Unlock == CharacterLibraryItem::UnlockType::Free || SaveData::IsCharacterUnlocked(*item))
        button->InitUse();
    else if (item->Unlock == CharacterLibraryItem::UnlockType::Ad)
        button->InitAd();
    else
        button->InitSC();
    WriteName();
}

void CharacterSelectionPage::UnlockCharacter() { UnlockCharacterAt(m_currentSelectedIndex); }

void CharacterSelectionPage::UnlockCharacterAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_characters.size()) return;
    // Saved before the refresh, because UpdateButtonParameters reads the unlock back from SaveData
    // and would otherwise offer the character for sale again.
    SaveData::UnlockCharacter(m_characters[static_cast<size_t>(index)]);
    TraceCharacter("unlocked", index);
    if (index == m_currentSelectedIndex) UpdateButtonParameters();
}

// The current character must be set before Close: closing raises the event on which
// CharacterSelectionButton rebuilds its model from CurrentCharacter.
void CharacterSelectionPage::UseCharacter() {
    const CharacterLibraryItem* item = SelectedCharacter();
    if (!item) return;
    CharacterLibrary::SetCurrentCharacter(item->Character);
    SaveData::SetCurrentCharacterIndex(m_currentSelectedIndex);
    TraceCharacter("used", m_currentSelectedIndex);
    Close();
}

// Also called by OpenRoutine when the build fails. The event is raised on every call, even on a
// page that was not open, while the trace is written only for a real close. m_active is cleared
// first, so a listener that asks through the hook hears that the page is closed.
void CharacterSelectionPage::Close() {
    const bool wasActive = m_active;
    m_active = false;
    // Closing during the one-frame wait would otherwise let the routine go on and switch the
    // camera on for a closed page.
    m_openRoutine.Stop();
    quill::SetActive(m_content, false);
    if (wasActive) quill::Trace::Emit("page", {{"name", "CharacterSelectionPage"}, {"open", false}});
    OnPageClosed.Raise();
    SetCameraEnabled(false);
}

void CharacterSelectionPage::SetName(const std::string& name) {
    for (const quill::Ref<quill::Text>& text : m_nameText)
        if (quill::Text* t = text.Get()) t->SetText(name);
}

// Does nothing when the first text already shows the whole name, so an unlock or a drag that snaps
// back does not type it again.
void CharacterSelectionPage::WriteName() {
    const CharacterLibraryItem* item = SelectedCharacter();
    if (!item) return;
    const quill::Text* first = m_nameText.empty() ? nullptr : m_nameText.front().Get();
    if (first && first->GetText() == item->Name) return;
    // Stopped before the restart, because TypeName stores a new source in the same member and the
    // old one could then no longer be reached.
    StopTypeWriterAudio();
    m_nameWriteSequence.Restart(*this, TypeName(item->Name));
}

// The name is taken by value so that the routine owns it across its waits. Letters are counted and
// cut by Text, not by bytes, so a letter of several bytes is not split. A name of 3 letters is
// complete after 0.15 seconds and its sound stops at 0.20.
quill::Routine CharacterSelectionPage::TypeName(std::string name) {
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_typeWriterAudio.IsValid())
        m_typeWriterSource = audio->PlaySFX(m_typeWriterAudio, true);
    SetName("");
    const size_t count = quill::Text::CharacterCount(name);
    for (size_t shown = 1; shown <= count; ++shown) {
        co_await quill::Seconds{kTypeInterval};
        SetName(quill::Text::Prefix(name, shown));
    }
    co_await quill::Seconds{kTypeInterval};
    StopTypeWriterAudio();
}

void CharacterSelectionPage::StopTypeWriterAudio() {
    if (quill::AudioSource* source = m_typeWriterSource.Get()) source->Stop();
    // With the reference dropped, a second call has nothing left to stop.
    m_typeWriterSource = nullptr;
}

}  // namespace game
