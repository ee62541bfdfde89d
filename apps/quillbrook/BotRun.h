// --bot: the autoplay bot plays the run's level. The session starts the bot on the runner's runtime, tells the
// frame loop when the play is over, then writes the input script of the play (--bot-out, its first line a replay
// header) and prints the outcome as one line on stdout.
#pragma once

#include <cstdint>
#include <memory>

#include "apps/quillbrook/CommandLine.h"

namespace quill {
class Runtime;
}
namespace game {
class BotPlayer;
}

namespace quillbrook {

class BotSession {
public:
    explicit BotSession(const RunOptions& options);
    ~BotSession();

    void Start(quill::Runtime& runtime);
    bool Finished() const;
    // Writes the script and prints the outcome: 0 when the level was completed as the route asks, 1 when the
    // bot gave up (or the run ended before it was done), 2 when the script couldn't be written.
    int End();

private:
    const RunOptions& m_options;
    quill::Runtime* m_runtime = nullptr;
    uint64_t m_firstFrame = 0;  // the runtime's frame count when the bot started
    std::unique_ptr<game::BotPlayer> m_player;
};

}  // namespace quillbrook
