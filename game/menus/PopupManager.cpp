/*
 * Keeps the stack of popups and makes sure one has finished closing before the next opens.
 * Requests close the current top, then start OpenWhenIdle, which waits for the acting flag that
 * the popups raise and lower themselves. Stack entries are references that can outlive their
 * popup, so dead ones are pruned or skipped before use.
 */
#include "game/menus/PopupManager.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "game/menus/Popup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PopupManager>("PopupManager", [](auto& t) {
    t.Operation("CloseTopPopup", &PopupManager::CloseTopPopup);
    t.Operation("OpenPrevious", &PopupManager::OpenPrevious);
    t.Operation("ClearPopupStack", &PopupManager::ClearPopupStack);
    t.Operation("ClosePrevious", &PopupManager::ClosePrevious);
    t.Operation("PushPopup", &PopupManager::PushPopup);
    t.Operation("ClosePreviousAndOpenNewPopup", &PopupManager::ClosePreviousAndOpenNewPopup);
});
}  // namespace

PopupManager* PopupManager::Find(const quill::Runtime& runtime) { return runtime.FindFirst<PopupManager>(); }

void PopupManager::OnFirstFrame() { m_popups.clear(); }

void PopupManager::Prune() {
    std::erase_if(m_popups, [](const quill::Ref<Popup>& p) { return !p.Get(); });
}

std::vector<Popup*> PopupManager::Stack() const {
    std::vector<Popup*> out;
    for (const quill::Ref<Popup>& p : m_popups)
        if (Popup* popup = p.Get()) out.push_back(popup);
    return out;
}

Popup* PopupManager::Top() const {
    // Searching from the end skips destroyed popups: with A below a destroyed entry, the result is
    // A.
    for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it)
        if (Popup* popup = it->Get()) return popup;
    return nullptr;
}

void PopupManager::OpenPopup(Popup* popup, bool popSelf) {
    if (!popup || m_popupActing || !popup->ReadyToOpen()) return;
    Prune();
    if (m_popups.empty()) {
        PushPopup(popup);
        return;
    }
    if (Top() == popup) return;
    if (Popup* top = Top()) top->Close();
    // The shown popup leaves the stack before the new one is pushed, so closing the new one brings nothing back.
    if (popSelf) m_popups.pop_back();
    StartRoutine(OpenWhenIdle(popup, true));
}

void PopupManager::PushPopup(Popup* popup) {
    if (!popup) return;
    m_popups.emplace_back(popup);
    popup->Open();
}

void PopupManager::CloseTopPopup() {
    Prune();
    if (m_popupActing || m_popups.empty()) return;
    // Prune has just removed dead references, so the last entry can be used without a null check.
    m_popups.back().Get()->Close();
    m_popups.pop_back();
    // With A, B on the stack, B closes and is popped, then A reopens once B's clip has played.
    if (!m_popups.empty()) OpenPrevious();
}

void PopupManager::OpenPrevious() {
    Prune();
    if (Popup* top = Top()) StartRoutine(OpenWhenIdle(top, false));
}

void PopupManager::ClearPopupStack() {
    // The top must be closed before the clear, since it is found through the stack.
    ClosePrevious();
    m_popups.clear();
}

void PopupManager::ClosePrevious() {
    if (Popup* top = Top()) top->Close();
}

void PopupManager::ClosePreviousAndOpenNewPopup(Popup* newPopup) {
    ClosePrevious();
    // The old top stays on the stack, so closing the new popup brings it back.
    if (newPopup) StartRoutine(OpenWhenIdle(newPopup, true));
}

// Waits until no popup animates (the closing has played), then opens the popup, pushing it first when asked.
quill::Routine PopupManager::OpenWhenIdle(quill::Ref<Popup> popup, bool push) {
    while (m_popupActing) co_await quill::NextFrame{};
    // The popup may have been destroyed during the wait, so the reference is resolved only now.
    Popup* p = popup.Get();
    if (!p) co_return;
    // A popup being brought back is already on the stack, and pushing it again would list it
    // twice.
    if (push) PushPopup(p);
    else p->Open();
}

}  // namespace game
