/*
 * Plays a level with the bot inside a runtime that the caller steps, then turns the outcome into
 * an exit status. Start comes first and creates the player, Finished is polled between frames, and
 * End reads the result while the runtime still exists.
 */
#include "apps/quillbrook/BotRun.h"

#include <cstdio>
#include <fstream>

#include "apps/quillbrook/ReplayOptions.h"
#include "engine/core/Runtime.h"
#include "game/bot/BotPlayer.h"

namespace quillbrook {

BotSession::BotSession(const RunOptions& options) : m_options(options) {}

// Defaulted here because the header only declares BotPlayer, and unique_ptr needs the full type to
// delete it.
BotSession::~BotSession() = default;

void BotSession::Start(quill::Runtime& runtime) {
    m_runtime = &runtime;
    m_firstFrame = runtime.GetTime().frameCount;
    m_player = std::make_unique<game::BotPlayer>(runtime);
}

bool BotSession::Finished() const { return m_player && m_player->Finished(); }

int BotSession::End() {
    if (!m_player) return 1;
    const std::string scene = m_options.level.empty() ? m_options.scene : m_options.level;
    const game::BotPlayer::Outcome& outcome = m_player->GetOutcome();
    int status = outcome.completed ? 0 : 1;
    if (!m_options.botOut.empty()) {
        // The header lets the script be played back with no options of its own, and says how it was made.
        quill::ReplayHeader header = HeaderOf(m_options);
        // Frames counted before Start are left out: a start at 3 and an end at 603 record 600.
        header.frames = static_cast<long long>(m_runtime->GetTime().frameCount - m_firstFrame);
        header.content = ContentHashOf(m_options, "--bot-out");
        std::ofstream out(m_options.botOut, std::ios::out | std::ios::trunc);
        out << header.ToLine() << '\n' << m_player->Script();
        // Flushed first, so a failed write shows in the test below.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "quillbrook: --bot-out: cannot write to \"%s\"\n", m_options.botOut.c_str());
            status = 2;
        }
    }
    const std::string report = outcome.finished ? outcome.report : "gave up: the run ended before the level did";
    std::printf("bot: %s: %s\n", scene.c_str(), report.c_str());
    std::fflush(stdout);
    return status;
}

}  // namespace quillbrook
