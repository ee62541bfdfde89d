#include "apps/quillbrook/ReplayOptions.h"

#include <cstdio>

#include "engine/content/ContentHash.h"

namespace quillbrook {

quill::ReplayHeader HeaderOf(const RunOptions& o) {
    quill::ReplayHeader h;
    h.level = o.level;
    h.scene = o.scene;
    // As the run's set-up picks it: a real-time window run without --seed draws a random one nobody can repeat.
    if (o.seed)
        h.seed = *o.seed;
    else if (o.FixedStep())
        h.seed = 0;
    // A real-time window without --screen takes the size the display gives it.
    if (o.FixedStep() || o.screenGiven) h.screen = quill::ReplayHeader::ScreenSize{o.screenWidth, o.screenHeight, o.dpi};
    h.platform = o.platform;
    h.dt = o.dt;
    return h;
}

std::string ContentHashOf(const RunOptions& o, const std::string& option) {
    std::string error;
    const std::optional<uint64_t> hash = quill::HashContentFolder(o.contentDir, error);
    if (!hash) {
        std::fprintf(stderr, "quillbrook: %s: the content's hash can't be computed, so it is left out: %s\n",
                     option.c_str(), error.c_str());
        return {};
    }
    return quill::FormatContentHash(*hash);
}

int ApplyReplayHeader(RunOptions& o) {
    std::string error;
    const std::optional<quill::ReplayHeader> header = quill::ReplayHeader::ReadFile(o.inputPath, error);
    if (!error.empty()) {
        std::fprintf(stderr, "quillbrook: --input: %s:1: %s\n", o.inputPath.c_str(), error.c_str());
        return 2;
    }
    if (!header) return 0;

    if (o.level.empty() && o.scene.empty()) {
        o.level = header->level;
        o.scene = header->scene;
    }
    if (!o.seed && header->seed) o.seed = header->seed;
    if (header->screen) {
        if (!o.screenGiven) {
            o.screenWidth = header->screen->width;
            o.screenHeight = header->screen->height;
        }
        if (!o.dpiGiven) o.dpi = header->screen->dpi;
    }
    if (!o.platformGiven && header->platform) o.platform = *header->platform;
    if (!o.dtGiven && header->dt) o.dt = *header->dt;
    if (o.FixedStep() && !o.frames && !o.seconds && header->frames) o.frames = header->frames;

    quill::ReplayHeader playing = HeaderOf(o);
    // Read only when there is a recorded hash to hold it against: it reads the whole content folder.
    if (!header->content.empty()) playing.content = ContentHashOf(o, "--input");
    const std::vector<std::string> mismatches = header->MismatchesWith(playing);
    if (!mismatches.empty()) {
        std::string text;
        for (const std::string& m : mismatches) text += (text.empty() ? "" : "; ") + m;
        std::fprintf(stderr, "quillbrook: --input: \"%s\": replay %s\n", o.inputPath.c_str(), text.c_str());
    }
    return 0;
}

}  // namespace quillbrook
