// An animation clip: its length, wrap mode, float curves on paths relative to the animated object and keyframe
// events, read from content/clips/<Name>.json (format: docs/clip-format.md) or built in code. Clips are immutable
// once loaded and shared by every player. In short:
//
//   {
//     "length": 1.0,                        seconds (default: the last key or event time)
//     "wrap": "once" | "loop" | "pingpong" | "clamp",   default "once"; "clamp" (alias "hold") keeps the last
//                                           pose and keeps playing; "once" stops at the end
//     "curves": [
//       {"path": "Model/Hop", "property": "position.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
//       {"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]},   x, y and z at once
//       {"path": "Panel", "component": "Image", "property": "color.a", "mode": "linear", "keys": [...]},
//       {"path": "Sparkle", "property": "active", "keys": [[0, 0], [0.4, 1]]}
//     ],
//     "events": [{"time": 0.5, "operation": "PlayFireworks01", "argument": null}]
//   }
//
// Without "component", "position.*", "rotation.*" (Euler degrees) and "scale.*" are the local pose of the object
// at "path" ("" is the animated object itself) and "active" its active flag. Keys: see AnimationCurve.h.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatableProperty.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/content/ContentError.h"

namespace quill {

enum class WrapMode {
    Once,      // plays to the end, takes the last pose and stops
    Loop,      // starts over at the end
    PingPong,  // plays forwards, then backwards, and so on
    Clamp,     // plays to the end and holds the last pose, still playing
};
const char* WrapModeName(WrapMode mode);

struct ClipCurve {
    std::string path;                              // relative to the animated object; "" is itself
    const AnimatableProperty* channel = nullptr;   // what the curve writes
    AnimationCurve curve;
    std::string where;                             // "curves[2]" (and the property), for messages
};

struct ClipEvent {
    float time = 0.0f;
    std::string operation;
    nlohmann::json argument;  // null: none
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name, float length = 0.0f, WrapMode wrap = WrapMode::Once)
        : m_name(std::move(name)), m_length(length), m_wrap(wrap) {}

    const std::string& Name() const { return m_name; }
    // "clips/Name.json" for loaded clips, else "clip \"Name\"": what messages name.
    const std::string& File() const { return m_file; }
    float Length() const { return m_length; }
    WrapMode Wrap() const { return m_wrap; }
    const std::vector<ClipCurve>& Curves() const { return m_curves; }
    const std::vector<ClipEvent>& Events() const { return m_events; }  // sorted by time

    // Building in code. `type` "" means the object's own channels (Transform or GameObject.active). False (and
    // an error logged) for an unknown channel.
    bool AddCurve(std::string path, std::string_view type, std::string_view property, AnimationCurve curve);
    void AddEvent(float time, std::string operation, nlohmann::json argument = nullptr);
    void SetLength(float length) { m_length = length; }
    void SetWrap(WrapMode wrap) { m_wrap = wrap; }

    // Reads a clip from its JSON content. Every problem goes to `errors` (file `file`); the curves and events
    // that are fine are kept, so a clip with a bad curve still animates the rest. nullptr when the value is not
    // a clip at all (not an object).
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& value, std::string name, std::string file,
                                                   std::vector<ContentError>& errors);
    // Reads a clip file (errors as above, plus unreadable files and invalid JSON).
    static std::shared_ptr<AnimationClip> FromFile(const std::filesystem::path& path, std::string name,
                                                   std::string file, std::vector<ContentError>& errors);

    // The clip content/clips/<name>.json of the current content library, loaded once and shared. Its errors
    // are logged the first time; nullptr (logged) when there is no library or no such clip, or it can't be read.
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
    // Forgets loaded clips (tools and tests that rewrite files).
    static void ClearCache();

private:
    std::string m_name;
    std::string m_file;
    float m_length = 0.0f;
    WrapMode m_wrap = WrapMode::Once;
    std::vector<ClipCurve> m_curves;
    std::vector<ClipEvent> m_events;
};

// Checks one clip file: its JSON, keys, wrap mode, channels (registered component types and properties) and
// that every event's operation is registered on some component type. Paths are only known against an animated
// object, so they are checked when a clip is played. Errors name the file ("clips/<Name>.json" when the file is
// in a clips folder) and the curve or event.
std::vector<ContentError> CheckClip(const std::filesystem::path& file);
// Every clip file under <contentFolder>/clips.
std::vector<ContentError> CheckClips(const std::filesystem::path& contentFolder);

}  // namespace quill
