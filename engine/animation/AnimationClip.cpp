/*
 * Reads animation clips from JSON, caches them by path and checks a content folder's clips. Load
 * finds the file and calls FromFile, which parses the text and hands the tree to FromJson; there a
 * ClipReader turns each entry into a curve bound to a registered channel or into an event.
 * Problems are collected as ContentError values and reading goes on, so one pass reports many of
 * them and a clip with a bad curve still loads without it. Channels must be registered before a
 * clip is read, because the curves keep pointers to them.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace quill {

namespace fs = std::filesystem;

// These names are also the spellings accepted in clip files, since ParseWrap compares against
// them; changing one changes the file format.
const char* WrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Once: return "once";
        case WrapMode::Loop: return "loop";
        case WrapMode::PingPong: return "pingpong";
        case WrapMode::Clamp: return "clamp";
    }
    return "once";
}

namespace {

// Leaves `out` untouched when it returns false, so a clip with a bad "wrap" keeps its default
// mode.
bool ParseWrap(const nlohmann::json& v, WrapMode& out) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    // "hold" is a second spelling of "clamp"; WrapModeName never returns it.
    if (s == "hold") {
        out = WrapMode::Clamp;
        return true;
    }
    for (WrapMode m : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::Clamp})
        if (s == WrapModeName(m)) {
            out = m;
            return true;
        }
    return false;
}

std::string Short(const nlohmann::json& v) { return detail::ShortJson(v); }

// The channel a curve names, or an explanation of why there is none.
const AnimatableProperty* ResolveChannel(std::string_view type, std::string_view property, std::string& why) {
    std::string_view owner = type;
    // A curve without a component addresses the object itself: "active" belongs to GameObject, and
    // any other property, such as "position.x", is looked up on Transform.
    if (owner.empty()) owner = property == "active" ? "GameObject" : "Transform";
    if (const AnimatableProperty* p = AnimatableProperty::Find(owner, property)) return p;
    // The explanation goes from general to specific: no component given, a component type nobody
    // registered, then a known type without that property, for which the available ones are
    // listed. Transform and GameObject skip the type lookup, so they get the list too.
    if (type.empty()) {
        why = "unknown property \"" + std::string(property) +
              "\" of an object (position.x/y/z, rotation.x/y/z, scale.x/y/z, active; a component's property needs "
              "\"component\")";
    } else if (owner != "Transform" && owner != "GameObject" && !TypeRegistry::Find(owner)) {
        why = "unknown component type \"" + std::string(owner) + "\"";
    } else {
        std::string known = AnimatableProperty::PropertiesOf(owner);
        why = std::string(owner) + " has no animatable property \"" + std::string(property) + "\"" +
              (known.empty() ? " (it has none)" : " (it has: " + known + ")");
    }
    return nullptr;
}

// Splits vector keys [t, [x, y, z]] / {"value": [x, y, z], ...} into the keys of one axis.
bool AxisKeys(const nlohmann::json& keys, size_t axis, nlohmann::json& out, std::string& why) {
    if (!keys.is_array()) {
        why = "expected an array of keys [time, [x, y, z]], got " + Short(keys);
        return false;
    }
    out = nlohmann::json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        // Takes this axis out of a vector, and refuses anything but an array of exactly three.
        // What the element itself holds is left to AnimationCurve::FromJson.
        auto component = [&](const nlohmann::json& v, nlohmann::json& dst) {
            if (!v.is_array() || v.size() != 3) return false;
            dst = v[axis];
            return true;
        };
        if (k.is_array() && k.size() == 2) {
            nlohmann::json value;
            if (!component(k[1], value)) {
                why = "keys[" + std::to_string(i) + "]: expected [time, [x, y, z]], got " + Short(k);
                return false;
            }
            // For axis 1, the key [0.5, [1, 2, 3]] becomes [0.5, 2].
            out.push_back({k[0], value});
        } else if (k.is_object()) {
            // Works on a copy so that the fields which aren't vectors carry over unchanged to each
            // axis. For axis 2, "value": [1, 2, 3] becomes "value": 3, and an absent "in" or "out"
            // stays absent.
            nlohmann::json copy = k;
            for (const char* name : {"value", "in", "out"}) {
                auto it = k.find(name);
                if (it == k.end()) continue;
                if (!component(*it, copy[name])) {
                    why = "keys[" + std::to_string(i) + "]." + name + ": expected [x, y, z], got " + Short(*it);
                    return false;
                }
            }
            out.push_back(std::move(copy));
        } else {
            why = "keys[" + std::to_string(i) + "]: expected [time, [x, y, z]], got " + Short(k);
            return false;
        }
    }
    return true;
}

// Reads the entries of one clip file and writes its findings to the caller's error list. It keeps
// references to the clip and to that list, so both must outlive it.
class ClipReader {
public:
    ClipReader(AnimationClip& clip, std::string file, std::vector<ContentError>& errors)
        : m_clip(clip), m_file(std::move(file)), m_errors(errors) {}

    void Error(const std::string& field, const std::string& message) {
        m_errors.push_back({m_file, "", field, message});
    }

    // Appends one curve, three for a vector property, or none when something needed is missing or
    // malformed.
    void Curve(const nlohmann::json& c, const std::string& where, std::vector<ClipCurve>& out) {
        if (!c.is_object()) return Error(where, "expected a curve {\"path\", \"property\", \"keys\"}, got " + Short(c));
        std::string path, type, property;
        KeyMode mode = KeyMode::Smooth;
        bool ok = true;
        // Goes through all keys before giving up, so several mistakes in one curve are reported
        // together; `ok` remembers that the curve must be dropped.
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            std::string field = where + "." + key;
            if (key == "path" || key == "component" || key == "property") {
                if (!it->is_string()) {
                    Error(field, "expected a string, got " + Short(*it));
                    ok = false;
                    continue;
                }
                (key == "path" ? path : key == "component" ? type : property) = it->get<std::string>();
            } else if (key == "mode") {
                bool good = it->is_string();
                if (good) {
                    const auto& s = it->get_ref<const std::string&>();
                    if (s == "linear")
                        mode = KeyMode::Linear;
                    else if (s == "constant")
                        mode = KeyMode::Constant;
                    else if (s != "smooth")
                        good = false;
                }
                if (!good) {
                    Error(field, "expected one of smooth, linear, constant, got " + Short(*it));
                    ok = false;
                }
            } else if (key != "keys") {
                // Reported without clearing `ok`: a misspelt extra key doesn't cost the curve.
                Error(field, "unknown key of a curve");
            }
        }
        if (property.empty()) return Error(where, "a curve needs its \"property\"");
        auto keys = c.find("keys");
        if (keys == c.end()) return Error(where, "a curve needs its \"keys\"");
        // Comes after the tests for "property" and "keys", so a missing one is reported even when
        // another field was already wrong.
        if (!ok) return;
        if (!path.empty() && (path.front() == '/' || path.back() == '/'))
            return Error(where + ".path", "a path is relative, \"A/B\" (\"\" is the animated object), got \"" + path + "\"");

        // "position", "rotation", "scale": three curves from vector keys.
        if ((type.empty() || type == "Transform") &&
            (property == "position" || property == "rotation" || property == "scale")) {
            static const char* kAxis[] = {".x", ".y", ".z"};
            for (size_t axis = 0; axis < 3; ++axis) {
                nlohmann::json axisKeys;
                std::string why;
                // The shape test doesn't depend on the axis, so a malformed vector stops at axis
                // 0, before a curve was added. A bad number inside a vector is found later, in
                // Add, and loses only the curve of its own axis.
                if (!AxisKeys(*keys, axis, axisKeys, why)) return Error(where, why);
                Add(path, type, property + kAxis[axis], axisKeys, mode, where, out);
            }
            return;
        }
        Add(path, type, property, *keys, mode, where, out);
    }

    // Both the plain and the split vector curves end here: the channel is resolved, the keys are
    // read, and the curve is appended only if all of that succeeded.
    void Add(const std::string& path, const std::string& type, const std::string& property, const nlohmann::json& keys,
             KeyMode mode, const std::string& where, std::vector<ClipCurve>& out) {
        std::string why;
        const AnimatableProperty* channel = ResolveChannel(type, property, why);
        if (!channel) return Error(where, why);
        if (channel->GetKind() == AnimatableProperty::Kind::Stepped) mode = KeyMode::Constant;
        ClipCurve curve;
        curve.path = path;
        curve.channel = channel;
        // Label for later messages, such as curves[2] ("Arm" Transform.position.x).
        curve.where = where + " (" + (path.empty() ? std::string("the object itself") : "\"" + path + "\"") + " " +
                      channel->TypeName() + "." + property + ")";
        bool read = AnimationCurve::FromJson(
            keys, curve.curve,
            [&](const std::string& field, const std::string& message) {
                // Joins the curve's place and the reader's own field: "[1].value" gives
                // curves[2].keys[1].value without a dot before the bracket, while a plain name
                // gets one.
                Error(where + ".keys" + (field.empty() || field.front() == '[' ? "" : ".") + field, message);
            },
            mode);
        // The callback has already recorded why, so nothing is added here.
        if (!read) return;
        if (channel->GetKind() == AnimatableProperty::Kind::Stepped) {
            // Forces each key to Constant, whatever mode it was read with. Were "active" to run
            // linearly from 0 at 0 s to 1 at 2 s, it would pass 0.5 and switch on at 1 s, a second
            // before its key.
            std::vector<Keyframe> stepped = curve.curve.Keys();
            for (auto& k : stepped) k.mode = KeyMode::Constant;
            curve.curve = AnimationCurve(std::move(stepped));
        }
        if (curve.curve.Empty()) return Error(where + ".keys", "a curve needs at least one key");
        out.push_back(std::move(curve));
    }

    // Appends one event, or none if its time or operation is unusable. The order of events and the
    // limits of the clip are dealt with in FromJson, once the length is known.
    void Event(const nlohmann::json& e, const std::string& where, std::vector<ClipEvent>& out) {
        if (!e.is_object())
            return Error(where, "expected an event {\"time\", \"operation\", \"argument\"}, got " + Short(e));
        ClipEvent event;
        bool ok = true;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& key = it.key();
            if (key == "time") {
                if (!it->is_number() || !std::isfinite(it->get<double>())) {
                    Error(where + ".time", "expected a number, got " + Short(*it));
                    ok = false;
                } else {
                    event.time = it->get<float>();
                }
            } else if (key == "operation") {
                if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
                    Error(where + ".operation", "expected an operation name, got " + Short(*it));
                    ok = false;
                } else {
                    event.operation = it->get<std::string>();
                }
            } else if (key == "argument") {
                // Any JSON value is accepted and kept as it is.
                event.argument = *it;
            } else {
                Error(where + "." + key, "unknown key of an event");
            }
        }
        // Tests for presence, not validity, so a "time" of the wrong type gets one message rather
        // than two.
        if (!e.contains("time") || !e.contains("operation"))
            return Error(where, "an event needs \"time\" and \"operation\"");
        if (ok) out.push_back(std::move(event));
    }

private:
    AnimationClip& m_clip;
    std::string m_file;
    std::vector<ContentError>& m_errors;
};

// Shortens a path directly under a clips folder, so "content/clips/Run.json" reads
// "clips/Run.json". Other paths are returned whole, and CheckClips renames those from subfolders.
std::string DisplayFile(const fs::path& path) {
    if (path.parent_path().filename() == "clips") return "clips/" + path.filename().string();
    return path.string();
}

}  // namespace

// Adds a curve from code, following the same naming rules as a clip file. An unknown channel is
// logged and leaves the clip unchanged; the clip's length isn't altered either way.
bool AnimationClip::AddCurve(std::string path, std::string_view type, std::string_view property, AnimationCurve curve) {
    std::string why;
    const AnimatableProperty* channel = ResolveChannel(type, property, why);
    if (!channel) {
        Log::Error("Clip \"" + m_name + "\": " + why);
        return false;
    }
    ClipCurve c;
    // Built before path is moved from. The number is the index the curve is about to get, so the
    // first one is "curve 0".
    c.where = "curve " + std::to_string(m_curves.size()) + " (\"" + path + "\" " + channel->TypeName() + "." +
              std::string(property) + ")";
    c.path = std::move(path);
    c.channel = channel;
    c.curve = std::move(curve);
    m_curves.push_back(std::move(c));
    // Gives a clip built in code a label for messages; one read from a file keeps its file name.
    if (m_file.empty()) m_file = "clip \"" + m_name + "\"";
    return true;
}

void AnimationClip::AddEvent(float time, std::string operation, nlohmann::json argument) {
    ClipEvent e{time, std::move(operation), std::move(argument)};
    // upper_bound puts the event after those of equal time, so they keep the order they were added
    // in: with events at 0, 1, 1 and 2, a new one at 1 goes to index 3. It relies on m_events
    // being sorted already.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), time,
                               [](float t, const ClipEvent& x) { return t < x.time; });
    m_events.insert(at, std::move(e));
    if (m_file.empty()) m_file = "clip \"" + m_name + "\"";
}

// Returns nullptr only when the root isn't an object. Otherwise the caller gets a clip with
// whatever could be read, so it must look at `errors` to learn whether that was everything.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& value, std::string name, std::string file,
                                                       std::vector<ContentError>& errors) {
    if (!value.is_object()) {
        errors.push_back({file, "", "", "a clip file is a JSON object {\"length\", \"wrap\", \"curves\", \"events\"}"});
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    clip->m_file = file;
    ClipReader reader(*clip, file, errors);
    bool hasLength = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (key == "length") {
            if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
                reader.Error("length", "expected a length in seconds (a number, 0 or more), got " + Short(*it));
            } else {
                clip->m_length = it->get<float>();
                // Stays false after a bad "length", so the length is then taken from the contents
                // as if none were given.
                hasLength = true;
            }
        } else if (key == "wrap") {
            if (!ParseWrap(*it, clip->m_wrap))
                reader.Error("wrap", "expected one of once, loop, pingpong, clamp, got " + Short(*it));
        } else if (key == "curves" || key == "events") {
            if (!it->is_array()) {
                reader.Error(key, "expected an array, got " + Short(*it));
                continue;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                std::string where = key + "[" + std::to_string(i) + "]";
                if (key == "curves")
                    reader.Curve((*it)[i], where, clip->m_curves);
                else
                    reader.Event((*it)[i], where, clip->m_events);
            }
        } else if (key != "name" && key != "comment") {
            reader.Error(key, "unknown key of a clip (length, wrap, curves, events)");
        }
    }
    // Has to wait until all keys are read, as curves, events and length may come in any order.
    // With a last key at 1.5 s and an event at 2 s the length is 2; a given length wins even when
    // curves run past it.
    float end = 0.0f;
    for (const auto& c : clip->m_curves) end = std::max(end, c.curve.EndTime());
    for (const auto& e : clip->m_events) end = std::max(end, e.time);
    if (!hasLength) clip->m_length = end;
    for (size_t i = 0; i < clip->m_events.size(); ++i) {
        ClipEvent& e = clip->m_events[i];
        // The upper limit matters only with a given length, because a derived one covers the
        // latest event. With length 1, an event at 1.5 moves to 1, and one at -0.5 moves to 0.
        if (e.time < 0.0f || e.time > clip->m_length) {
            reader.Error("events", "the event \"" + e.operation + "\" at " + std::to_string(e.time) +
                                       " s lies outside the clip's length " + std::to_string(clip->m_length) +
                                       " s; it fires at the nearest end");
            e.time = Clamp(e.time, 0.0f, clip->m_length);
        }
    }
    // Sorted after clamping, which can change the order. A stable sort keeps events of equal time
    // in file order, and AddEvent depends on the sorted list.
    std::stable_sort(clip->m_events.begin(), clip->m_events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromFile(const fs::path& path, std::string name, std::string file,
                                                       std::vector<ContentError>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({file, "", "", "the clip file couldn't be read"});
        return nullptr;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked on the raw text, so an overly nested file is turned away before a tree is built from
    // it.
    if (!JsonDepthWithin(text, kContentJsonDepth)) {
        errors.push_back({file, "", "", "nested deeper than " + std::to_string(kContentJsonDepth) + " levels"});
        return nullptr;
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // The library's messages start with a bracketed identifier, as in
        // "[json.exception.parse_error.101] parse error at ..."; only the part after "] " is kept,
        // or the whole text if there is no bracket.
        size_t close = what.find("] ");
        errors.push_back({file, "", "", "not valid JSON: " + (close == std::string::npos ? what : what.substr(close + 2))});
        return nullptr;
    }
    return FromJson(root, std::move(name), std::move(file), errors);
}

namespace {
// Shared by Load and ClearCache without a lock, so those calls must not overlap on different
// threads.
std::map<std::string, std::shared_ptr<const AnimationClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    return cache;
}
}  // namespace

// Returns the shared, read-only clip of a name, or nullptr after logging why. Players that load
// the same name hold the same object.
std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view name) {
    ContentLibrary* library = ContentLibrary::Current();
    if (!library) {
        Log::Error("The clip \"" + std::string(name) + "\" can't be loaded: there is no content library");
        return nullptr;
    }
    // Tested before the name is joined to the folder, so that a name can't lead out of
    // content/clips.
    if (!AssetRef::IsSafeName(name)) {
        Log::Error("The clip name \"" + std::string(name) + "\" is not a relative name inside content/clips");
        return nullptr;
    }
    fs::path path = library->Folder() / "clips" / (std::string(name) + ".json");
    // The key is the whole normalised path rather than the name, so clips of the same name in two
    // content folders get separate entries.
    std::string key = path.lexically_normal().string();
    auto& cache = Cache();
    // A hit doesn't touch the disk, so an edited file is seen only after ClearCache.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string file = "clips/" + std::string(name) + ".json";
    std::error_code ec;
    // The overload with an error code doesn't throw; a path that can't be examined counts as
    // missing.
    if (!fs::is_regular_file(path, ec)) {
        Log::Error(file + ": the clip \"" + std::string(name) + "\" does not exist");
        return nullptr;
    }
    std::vector<ContentError> errors;
    std::shared_ptr<const AnimationClip> clip = FromFile(path, std::string(name), file, errors);
    for (const auto& e : errors) Log::Error(e.ToString());
    // Failures aren't stored, so a missing or invalid file is tried and logged again at the next
    // call. A clip with errors is stored, and its messages appear just once.
    if (clip) cache[key] = clip;
    return clip;
}

// Players keep their clips through their own shared pointers; only the next Load reads the files
// again.
void AnimationClip::ClearCache() { Cache().clear(); }

// Reads the file directly, not through the cache, and returns the problems instead of logging
// them. Beyond what FromFile finds, it checks the operations that events call.
std::vector<ContentError> CheckClip(const fs::path& path) {
    std::vector<ContentError> errors;
    std::string file = DisplayFile(path);
    auto clip = AnimationClip::FromFile(path, path.stem().string(), file, errors);
    if (!clip) return errors;
    const auto types = TypeRegistry::All();
    for (size_t i = 0; i < clip->Events().size(); ++i) {
        const ClipEvent& e = clip->Events()[i];
        // An operation passes if any registered component type has it, because the object the clip
        // will animate isn't known here.
        bool known = std::any_of(types.begin(), types.end(),
                                 [&](const TypeInfo* t) { return t->FindOperation(e.operation) != nullptr; });
        if (!known)
            errors.push_back({file, "", "events",
                              "the event at " + std::to_string(e.time) + " s calls \"" + e.operation +
                                  "\", which no component type has as an operation"});
    }
    return errors;
}

namespace {
// Runs at static initialisation and adds the clip check to the content library's folder checks.
const bool kChecked = ContentLibrary::AddFolderCheck([](const fs::path& folder) { return CheckClips(folder); });
}  // namespace

std::vector<ContentError> CheckClips(const fs::path& contentFolder) {
    std::vector<ContentError> errors;
    fs::path dir = contentFolder / "clips";
    std::error_code ec;
    // A content folder without clips is valid and gives no errors.
    if (!fs::is_directory(dir, ec)) return errors;
    std::vector<fs::path> files;
    // With an error code the iteration doesn't throw: it ends at the first failure, and the files
    // gathered so far are still checked. The extension must be lower-case ".json".
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified, so sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto found = CheckClip(f);
        if (f.parent_path() != dir) {  // in a subfolder: name it from the clips folder
            // For a file in a subfolder such as UI this gives "clips/UI/Open.json"; generic_string
            // keeps forward slashes on Windows too.
            std::string rel = "clips/" + fs::relative(f, dir, ec).generic_string();
            for (auto& e : found) e.file = rel;
        }
        errors.insert(errors.end(), found.begin(), found.end());
    }
    return errors;
}

}  // namespace quill
