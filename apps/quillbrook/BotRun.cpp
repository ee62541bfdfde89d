#include "apps/quillbrook/BotRun.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Runtime.h"
#include "game/bot/BotPlayer.h"

namespace quillbrook {

BotSession::BotSession(const RunOptions& options) : m_options(options) {}

BotSession::~BotSession() = default;

void BotSession::Start(quill::Runtime& runtime) { m_player = std::make_unique<game::BotPlayer>(runtime); }

bool BotSession::Finished() const { return m_player && m_player->Finished(); }

int BotSession::End() {
    if (!m_player) return 1;
    const std::string scene = m_options.level.empty() ? m_options.scene : m_options.level;
    const game::BotPlayer::Outcome& outcome = m_player->GetOutcome();
    int status = outcome.completed ? 0 : 1;
    if (!m_options.botOut.empty()) {
        std::ofstream out(m_options.botOut, std::ios::out | std::ios::trunc);
        out << m_player->Script();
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
