// The popups of one scene: a flag set while any popup animates (new requests are dropped meanwhile) and a stack
// of the popups opened through the generic open and close buttons, so that closing the top one brings back the
// one beneath. One per scene that has popups, found by type; popups opened by their owners skip the stack.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class Popup;

class PopupManager : public quill::Component {
public:
    // The scene's manager (the first active one), or nullptr.
    static PopupManager* Find(const quill::Runtime& runtime);

    // Opens `popup` on the stack; the shown top closes first and the new one opens once that has played.
    // With `popSelf` the shown one leaves the stack, so closing the new one brings nothing back.
    void OpenPopup(Popup* popup, bool popSelf);
    void PushPopup(Popup* popup);
    // Closes and pops the top popup, then reopens the one beneath once the closing has played.
    void CloseTopPopup();
    void OpenPrevious();
    void ClearPopupStack();
    // Closes the top popup but keeps it on the stack.
    void ClosePrevious();
    void ClosePreviousAndOpenNewPopup(Popup* newPopup);
    void SetPopupActing(bool state) { m_popupActing = state; }
    bool PopupActing() const { return m_popupActing; }

    // The stack, bottom first (popups destroyed since are left out).
    std::vector<Popup*> Stack() const;
    Popup* Top() const;

protected:
    void OnFirstFrame() override;

private:
    quill::Routine OpenWhenIdle(quill::Ref<Popup> popup, bool push);
    void Prune();

    std::vector<quill::Ref<Popup>> m_popups;
    bool m_popupActing = false;
};

}  // namespace game
