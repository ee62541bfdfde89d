// The level's sugar-cube counter: it pops up when a cube is collected, flies a small cube icon into the
// counter, counts up and slides away a few seconds later; at the level end it stays, follows every change of
// the balance and offers the currency store. Expects the counter object with its animations, its text and icon,
// the flying cube's original and the store button and tap area.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class IngameCurrencyHUD : public quill::Component {
public:
    quill::Ref<quill::Text> m_scAmountText;
    quill::Ref<quill::GameObject> m_scContent;
    quill::Ref<quill::Animation> m_scParentAnimator;
    quill::ClipRef m_scClipAppear;
    quill::ClipRef m_scClipDisappear;
    quill::Ref<quill::Animation> m_scHighlightAnimator;
    quill::ClipRef m_highlightClip;
    // The small cube icon that flies into the counter: copied for each flight (keep the original hidden).
    quill::Ref<quill::GameObject> m_flyingSCPrefab;
    quill::Ref<quill::RectTransform> m_scIcon;     // the counter's icon, where flights end
    quill::Ref<quill::RectTransform> m_parentRect; // where flights start (this object's rectangle when unset)
    quill::Ref<quill::GameObject> m_moreButton;
    quill::Ref<quill::GameObject> m_storeTapArea;
    float m_animSpeed = 2.0f;  // flights per second
    bool m_visible = false;
    float m_delay = 0.0f;      // seconds the counter stays up

    static constexpr float kShowSeconds = 3.0f;   // one cube keeps the counter up this long
    static constexpr float kExtendSeconds = 1.0f; // each further cube while it is up

    void Show();
    void Hide();
    void CollectSC();
    // The level has ended: the counter follows every change of the balance from now on and stays up.
    void OnGameOver();
    void ShowCurrencyButton();
    void UpdateCurrencyText();

protected:
    void OnFirstFrame() override;
    void OnDisable() override;

private:
    quill::Routine Flight();
    quill::Routine ShowSequence();
    void SetBalanceText();

    quill::RoutineSlot m_showRoutine{};
    quill::Connection m_amountConnection;
    bool m_gameOver = false;
};

}  // namespace game
