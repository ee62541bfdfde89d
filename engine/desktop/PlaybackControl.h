// The controls of a deterministic run watched in the window: pause and resume, one step while paused, the speed
// in steps from 0.25x to 8x, and the end of the run; says how many fixed simulation steps each drawn frame runs
// for the real time that passed, and draws the small overlay with the time, the frame and the speed.
// Expects one Advance per drawn frame with the real seconds since the previous one; keys by the engine's names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

class UiPainter;

class PlaybackControl {
public:
    static constexpr std::array<double, 6> kSpeeds{0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
    static constexpr size_t kNormalSpeed = 2;
    // A drawn frame never makes up for more real time than this: after a hitch (a slow frame, a dragged window)
    // the simulation goes on from where it was rather than running a burst of steps.
    static constexpr double kMaxRealFrame = 0.25;

    // `stepSeconds`: the simulation's fixed frame time.
    explicit PlaybackControl(double stepSeconds);

    // A key went down in the window. True when it is one of the controls (it is then taken from the game):
    // Space pauses or resumes, Right asks for one step while paused, + (=, Keypad +) and - (Keypad -) change the
    // speed, Escape ends the run.
    bool Press(std::string_view key);
    // Whether `key` is one of the controls (its release is taken too).
    static bool IsControlKey(std::string_view key);

    // The simulation steps to run in the drawn frame that follows `realSeconds` of real time: as many whole
    // steps as the speed makes of the time (the rest carries over), none while paused but for requested ones.
    int Advance(double realSeconds);

    bool Paused() const { return m_paused; }
    void SetPaused(bool paused);
    double Speed() const { return kSpeeds[m_speed]; }
    // Sets the nearest speed step to `speed`.
    void SetSpeed(double speed);
    bool EndRequested() const { return m_end; }
    // True once after anything the overlay shows but the time changed (a pause, a speed), and before the first
    // frame: a paused frame is drawn again to show it.
    bool TakeChange();

    // The overlay at the bottom right of the screen: simulated time, frame number, speed, "paused".
    void Draw(UiPainter& painter, double simulatedSeconds, uint64_t frame) const;
    // The overlay's text for those values ("12.35 s  frame 741  2x  paused").
    std::string Describe(double simulatedSeconds, uint64_t frame) const;

private:
    double m_step;
    size_t m_speed = kNormalSpeed;
    bool m_paused = false;
    bool m_end = false;
    bool m_changed = true;  // nothing has been shown yet
    int m_requestedSteps = 0;
    double m_owed = 0.0;  // simulated seconds the real time has paid for and no step has run yet
};

}  // namespace quill
