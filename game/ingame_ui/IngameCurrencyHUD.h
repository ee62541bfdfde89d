// The level's sugar-cube counter: it pops up when a cube is collected, flies a small cube icon into the
// counter, counts up and slides away a few seconds later; at the level end it stays and offers the currency
// store. It shows the wallet whenever it appears and follows every change of the balance (a change that a cube
// still in flight brings is counted when the cube lands). Expects the counter object with its animations, its text and icon,
// the flying cube's original and the store button and tap area.
#pragma once

#include <memory>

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
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;
    void OnDisable() override;

private:
    quill::Routine Flight();
    quill::Routine ShowSequence();
    void SetBalanceText();
    // The balance changed: shown at the end of the frame unless a cube set off in it (or still in flight) will
    // count it when it lands.
    void OnBalanceChanged() { m_balanceChanged = true; }

    // Cubes in flight; shared with each flight so that a stopped flight still counts itself off.
    std::shared_ptr<int> m_flying = std::make_shared<int>(0);
    quill::Connection m_balanceConnection;
    bool m_balanceChanged = false;

    quill::RoutineSlot m_showRoutine{};
    quill::Connection m_amountConnection;
    bool m_gameOver = false;
};

}  // namespace game
