// The character selection page: every library character as a live model on a paged carousel, its name typed
// out letter by letter, and one button to use, watch a video for or buy the selected one. It draws with its own
// camera while open (the opener switches its cameras off) and says when it closes. One per scene; expects its
// content, carousel, display list, action button and camera set (a page missing one stays closed, logged).
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollSnapPager.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioClipData.h"
#include "game/core/LevelHooks.h"
#include "game/core/SingletonBehaviour.h"
#include "game/progress/CharacterLibraryItem.h"

namespace quill {
class AudioSource;
}

namespace game {

class CharacterDisplayList;
class CharacterSelectionActionButton;

class CharacterSelectionPage : public SingletonBehaviour<CharacterSelectionPage> {
public:
    CharacterSelectionPage() { m_dontDestroyOnLoad = false; }

    // Seconds between two typed characters of a name.
    static constexpr double kTypeInterval = 0.05;
    // A release this soon after the page became ready changes nothing; a page change follows a release by this.
    static constexpr float kReleaseGuard = 0.2f;
    static constexpr double kChangeDelay = 0.2;

    // Raised when the page closes.
    static inline quill::Event<>& OnPageClosed = MenuHooks::OnCharacterSelectionPageClosed;

    quill::Ref<quill::GameObject> m_content;
    quill::Ref<CharacterSelectionActionButton> m_actionButton;
    quill::Ref<CharacterDisplayList> m_displayList;
    std::vector<quill::Ref<quill::Text>> m_nameText;
    quill::Ref<quill::ScrollSnapPager> m_snapRect;
    quill::Ref<quill::GameObject> m_arrowLeft;
    quill::Ref<quill::GameObject> m_arrowRight;
    AudioClipData m_typeWriterAudio;
    AudioClipData m_onReleaseAudio;
    quill::Ref<quill::Camera> m_camera;

    void Open();
    void Close();
    // Builds the carousel on the first call and selects the saved character (its name at once); later calls
    // restart the idles. False (logged) when the library or the carousel cannot be built.
    bool Initialize();
    void NextPage();
    void PreviousScreen();
    void ChangePage();
    void UpdateArrows();
    void UpdateButtonParameters();
    // Unlocks the selected entry / the entry at `index`; the button changes only while that entry is selected.
    void UnlockCharacter();
    void UnlockCharacterAt(int index);
    void UseCharacter();
    void WriteName();
    void SetName(const std::string& name);

    bool IsActive() const { return m_active; }
    bool IsInitialized() const { return m_initialized; }
    int SelectedIndex() const { return m_currentSelectedIndex; }
    const CharacterLibraryItem* SelectedCharacter() const;
    const std::vector<CharacterLibraryItem>& Characters() const { return m_characters; }
    bool IsTyping() const { return m_nameWriteSequence.IsRunning(); }
    bool ChangePending() const { return m_changePageRoutine.IsRunning(); }

protected:
    void OnRegistered() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    quill::Routine OpenRoutine();
    quill::Routine ChangePageAfterDelay();
    quill::Routine TypeName(std::string name);
    void SetCameraEnabled(bool enabled);
    void StopTypeWriterAudio();

    std::vector<CharacterLibraryItem> m_characters;
    int m_currentSelectedIndex = 0;
    bool m_initialized = false;
    bool m_active = false;
    bool m_canPlayAudio = false;
    float m_openTimer = 0.0f;
    quill::RoutineSlot m_openRoutine{};
    quill::RoutineSlot m_changePageRoutine{};
    quill::RoutineSlot m_nameWriteSequence{};
    quill::Ref<quill::AudioSource> m_typeWriterSource;
    quill::Connection m_activeHook;
    quill::Connection m_openHook;
};

}  // namespace game
