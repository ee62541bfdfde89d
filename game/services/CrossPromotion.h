// The cross-promotion settings: the two level-count thresholds the ad rules read (how many level starts between
// skippable-ad chances and between cross-promotion squares), and the switches that a promotion feed would set.
// The module runs offline: on its first frame it sets the thresholds to the designer's offline values, and the
// square and the interstitial stay disabled. One per app run, kept alive across scene loads from "Init".
#pragma once

#include "game/core/SingletonBehaviour.h"

namespace game {

class CrossPromotion : public SingletonBehaviour<CrossPromotion> {
public:
    // Designer: this game's own id in the promotion feed, the offline thresholds and the feed time-out.
    std::string ID;
    int m_adIntervalDefault = 5;
    int m_squareIntervalDefault = 4;
    float m_timeOutTime = 10.0f;

    // Thresholds read by the ad rules; they hold the offline defaults until a component starts.
    static inline int AdInterval = 5;
    static inline int SquareInterval = 4;
    // Enabled only by a loaded feed; the game runs offline, so they stay false.
    static inline bool InterstitialEnabled = false;
    static inline bool SquareEnabled = false;
    // Gates the module's debug log lines.
    static inline bool m_debugEnabled = false;

    // Whether a promotion feed has been loaded (never, offline).
    static bool IsInitialized() { return m_dataLoaded; }

    // Back to the values before any component started (tests, a fresh start).
    static void ResetSettings();

protected:
    void OnFirstFrame() override;

private:
    static inline bool m_dataLoaded = false;
};

}  // namespace game
