// What game code asks of an animation component that plays named clips: play one (optionally stopping the
// others) and tell whether anything still plays. The clip player implements it.
#pragma once

#include <string>

namespace quill {

class ClipPlayback {
public:
    virtual ~ClipPlayback() = default;
    // Plays the clip registered under `name`; false (and an error logged) when there is none.
    virtual bool PlayClip(const std::string& name, bool stopOthers) = 0;
    virtual bool IsPlaying() const = 0;
};

}  // namespace quill
