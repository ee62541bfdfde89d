// The native ad protocol's command numbers and flag words, and the switches that the remote switch answer fills.
// Expects game-thread use only; the switches start at their defaults and change only through the switch answer.
#pragma once

#include <string>

namespace game {

struct Const {
    // Command numbers (to native unless noted).
    static constexpr int NATIVE_CMD_INIT = 1;
    static constexpr int NATIVE_CMD_INIT_AD = 2;
    static constexpr int NATIVE_CMD_HIDE_COVER = 3;
    static constexpr int NATIVE_CMD_VIBRATE = 4;
    static constexpr int NATIVE_CMD_SHOW_MORE = 5;
    static constexpr int CMD_SHOW_VIEDO = 6;
    static constexpr int CMD_SHOW_VIEDO_FAIL = -6;
    static constexpr int CMD_SHOW_INTERSTITIAL = 7;
    static constexpr int CMD_CLOSE_VIEDO = 8;         // from native
    static constexpr int CMD_CLOSE_INTERSTITIAL = 9;  // from native
    static constexpr int CMD_SHOW_BANNER = 10;
    static constexpr int CMD_HIDE_BANNER = 11;
    static constexpr int CMD_CLICK_YINSI = 30;

    static inline const std::string FLAG = "flag";
    static inline const std::string FLAG_TRUE = "1";
    static inline const std::string FLAG_FALSE = "0";

    // The switch request's identity and address. The host is the setting "switch_host"; only the path is fixed.
    static constexpr int GAME_ID = 1111;
    static constexpr int PLAT_ID = 104;
    static constexpr int VERSION_CODE = 1100;
    static inline const std::string SERVER_HOST_SETTING = "switch_host";
    static inline const std::string SERVER_PATH = "/s/SwitchingState.aspx";

    // Switches read by the game.
    static inline bool table_screen = false;     // game-triggered interstitials allowed
    static inline int table_screen_rate = 50;    // percentage chance of a game-triggered interstitial
    static inline bool forceToExit = false;      // forwarded with the init command
    // Switches the answer sets that nothing reads.
    static inline bool adShow = false;
    static inline bool permanent_banner = false;
    static inline bool autoVedio = false;

    // Back to the defaults (tests, a fresh start).
    static void ResetSwitches();
};

}  // namespace game
