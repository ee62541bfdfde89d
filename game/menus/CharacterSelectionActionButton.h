// The one button under the character carousel: it uses the selected character, or unlocks it by a rewarded
// video, or buys it for sugar cubes, showing the matching content; it hides while the carousel is dragged.
// Expects the three contents, the price text and the page among its parents (found on its first frame).
#pragma once

#include <functional>
#include <optional>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"

namespace game {

class CharacterSelectionPage;

class CharacterSelectionActionButton : public quill::Component {
public:
    // The price of a character sold for sugar cubes.
    static constexpr int kPrice = 200;

    // What the next press does; unset does nothing.
    std::function<void()> PressAction;

    quill::Ref<quill::GameObject> m_useContent;
    quill::Ref<quill::GameObject> m_buyAdContent;
    quill::Ref<quill::GameObject> m_buySCContent;
    quill::Ref<quill::Text> m_SCPriceText;
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_appearAnim;
    quill::ClipRef m_disappearAnim;
    AudioClipData m_purchaseAudio;
    bool m_hidden = false;
    quill::Ref<CharacterSelectionPage> m_characterSelection;

    void Show();
    void Hide();
    void SetContentState(quill::GameObject* content);
    // The button's click: the set action, then the positive click sound.
    void OnPress();
    void InitUse();
    void InitAd();
    void InitSC();
    // With fewer than 200 sugar cubes opens the store and buys nothing; else unlocks the character, then takes
    // the price (so an interrupted purchase never charges for a locked character).
    void PurchaseSC();
    // Requests a video for the selected library entry; its completion unlocks that entry, wherever the carousel
    // has moved meanwhile.
    void PurchaseAd();
    void Use();
    void OnAdCompleted();
    void OnAdFailed();

protected:
    void OnFirstFrame() override;

private:
    CharacterSelectionPage* Page();
    void PlayClip(const quill::ClipRef& clip);

    std::optional<int> m_adEntry;  // the library entry a requested video is for
};

}  // namespace game
