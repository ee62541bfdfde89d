// The runner's window side and its screenshots: opening the desktop window for a run that isn't headless, and
// writing --screenshot pictures at their times (the frames' start times: simulated, or in real-time play the
// time played).
#pragma once

#include <memory>
#include <vector>

#include "apps/quillbrook/CommandLine.h"

namespace quill {
class DesktopSession;
class Runtime;
}  // namespace quill

namespace quillbrook {

// Whether a display is there for a window (DISPLAY or WAYLAND_DISPLAY set).
bool HasDisplay();

// The window of a run without --headless; nullptr when there is no display or no window can be had (said on
// stderr): the run then goes on without one, in real time.
std::unique_ptr<quill::DesktopSession> OpenWindowFor(const RunOptions& options);

// Takes each screenshot once, in the first frame whose start time is at least its time, right after that frame
// is drawn, through the renderer's read-back. A picture that can't be written is logged; the run goes on.
class ScreenshotSchedule {
public:
    explicit ScreenshotSchedule(std::vector<Screenshot> shots);
    void Install(quill::Runtime& runtime);
    // Whether a screenshot is due in the frame that starts at `frameStart` (seconds since the run's start).
    bool DueAt(double frameStart) const;
    // Screenshots taken so far.
    int Taken() const { return m_taken; }
    // Screenshots whose picture or file failed, and those whose time the run never reached.
    int Failed() const { return m_failed; }
    int Pending() const { return static_cast<int>(m_shots.size() - m_next); }
    // The first one not reached, for the run's last message; nullptr when every one's time came.
    const Screenshot* FirstPending() const { return m_next < m_shots.size() ? &m_shots[m_next] : nullptr; }

private:
    void TakeDue(quill::Runtime& runtime);
    std::vector<Screenshot> m_shots;  // by time
    size_t m_next = 0;
    int m_taken = 0;
    int m_failed = 0;
};

}  // namespace quillbrook
