// Developer keyboard shortcuts for testing levels: wipe the store, reload, finish, fill the missions, fail,
// fast-forward and unlock levels. Letter keys act only on the developer's platform kind (PlatformKind::Editor);
// on a player's desktop window and on phones they do nothing. Expects the level's GameManager, MissionManager
// and LevelData for the keys that use them (a missing one is logged and the key does nothing).
#pragma once

#include "engine/core/Component.h"

namespace game {

class CommonShortcutKeys : public quill::Component {
public:
    static constexpr double kFastTimeScale = 10.0;

    // One unit of FinishLevel progress, then the level's completion.
    void FinishLevel();
    // One unit of progress on every current mission (the level is not completed by this).
    void FinishLevelWithThreeStars();
    // The character's death by NotOnGround, only while a level can still be failed.
    void FailLevel();
    // Every episode and level unlocked, then the scene again without the loading screen.
    void UnlockAllLevels();
    // The first five levels of the catalogue unlocked (no reload).
    void UnlockFirst5Levels();

    // Whether the letter keys act on this platform kind.
    static bool KeysActive();

protected:
    void OnUpdate() override;
};

}  // namespace game
