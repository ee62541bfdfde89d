#include "game/bot/BotRoute.h"

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Action = BotWaypoint::Action;

const bool kRegistered = [] {
    quill::RegisterEnum<Action>({{"None", Action::None},
                                 {"Dash", Action::Dash},
                                 {"WaitActive", Action::WaitActive},
                                 {"WaitInactive", Action::WaitInactive},
                                 {"WaitTrigger", Action::WaitTrigger},
                                 {"StandStill", Action::StandStill},
                                 {"PickUp", Action::PickUp},
                                 {"Deliver", Action::Deliver}});
    quill::RegisterRecord<BotWaypoint>("BotWaypoint", [](auto& r) {
        r.Field("m_name", &BotWaypoint::m_name);
        r.Field("m_position", &BotWaypoint::m_position);
        r.Field("m_target", &BotWaypoint::m_target);
        r.Field("m_radius", &BotWaypoint::m_radius);
        r.Field("m_action", &BotWaypoint::m_action);
        r.Field("m_object", &BotWaypoint::m_object);
        r.Field("m_towards", &BotWaypoint::m_towards);
        r.Field("m_seconds", &BotWaypoint::m_seconds);
    });
    return quill::TypeRegistry::Register<BotRoute>("BotRoute", [](auto& t) {
        t.Field("m_waypoints", &BotRoute::m_waypoints);
        t.Field("m_targetMissions", &BotRoute::m_targetMissions);
        t.Field("m_allowedRevives", &BotRoute::m_allowedRevives);
        t.Field("m_timeLimit", &BotRoute::m_timeLimit);
        t.Field("m_stuckTime", &BotRoute::m_stuckTime);
    });
}();

const bool kChecked = quill::ContentLibrary::AddFolderCheck(&BotRoute::CheckScenes);

bool Positive(const json& component, const char* field) {
    return !component.contains(field) || (component[field].is_number() && component[field].get<double>() > 0.0);
}

// The rules of one BotRoute component written in a scene file.
void CheckRoute(const json& route, const std::string& file, const std::string& objectPath,
                std::vector<quill::ContentError>& errors) {
    auto error = [&](const std::string& field, const std::string& message) {
        errors.push_back({file, objectPath, "BotRoute." + field, message});
    };
    for (const char* field : {"m_timeLimit", "m_stuckTime"})
        if (!Positive(route, field)) error(field, "expected a number of seconds above 0");
    if (route.contains("m_allowedRevives")) {
        const json& n = route["m_allowedRevives"];
        if (!n.is_number_integer() || n.get<int>() < 0 || n.get<int>() > 3)
            error("m_allowedRevives", "expected 0 to 3 (a level allows three revives)");
    }
    const json waypoints = route.value("m_waypoints", json::array());
    if (!waypoints.is_array() || waypoints.empty()) {
        error("m_waypoints", "a route needs at least one waypoint");
        return;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const json& w = waypoints[i];
        if (!w.is_object()) continue;  // the field check reports the type
        const std::string at = "m_waypoints[" + std::to_string(i) + "]";
        const std::string name = w.value("m_name", std::string());
        if (name.empty())
            error(at + ".m_name", "every waypoint needs a name, so that reports can point at it");
        else if (!names.insert(name).second)
            error(at + ".m_name", "the name \"" + name + "\" is used by an earlier waypoint");
        if (!Positive(w, "m_radius")) error(at + ".m_radius", "expected a distance above 0");
        const std::string action = w.value("m_action", std::string("None"));
        const bool hasObject = w.contains("m_object") && !w["m_object"].is_null();
        if ((action == "WaitActive" || action == "WaitInactive" || action == "WaitTrigger" || action == "PickUp") &&
            !hasObject)
            error(at + ".m_object", "the action " + action + " needs the object it concerns (m_object)");
        if (action == "Dash" && !w.contains("m_towards"))
            error(at + ".m_towards", "a Dash needs the point to dash towards (m_towards)");
        if (action == "StandStill" && !(w.contains("m_seconds") && Positive(w, "m_seconds")))
            error(at + ".m_seconds", "StandStill needs a number of seconds above 0 (m_seconds)");
    }
}

void CheckObjects(const json& objects, const std::string& file, const std::string& parentPath,
                  std::vector<quill::ContentError>& errors) {
    if (!objects.is_array()) return;
    for (const json& o : objects) {
        if (!o.is_object()) continue;
        std::string name = o.value("name", std::string());
        if (name.empty() && o.contains("overrides") && o["overrides"].is_object())
            name = o["overrides"].value("name", std::string());
        if (name.empty()) name = o.value("template", std::string());
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (o.contains("components") && o["components"].is_array())
            for (const json& c : o["components"])
                if (c.is_object() && c.value("type", std::string()) == "BotRoute") CheckRoute(c, file, path, errors);
        if (o.contains("children")) CheckObjects(o["children"], file, path, errors);
    }
}

}  // namespace

quill::Vec3 BotWaypoint::Position() const {
    if (const quill::GameObject* target = m_target.Get()) return target->GetTransform().Position();
    return m_position;
}

std::string BotRoute::Describe(size_t index) const {
    std::string text = std::to_string(index);
    if (index < m_waypoints.size()) text += " \"" + m_waypoints[index].m_name + "\"";
    return text;
}

std::vector<quill::ContentError> BotRoute::CheckScenes(const fs::path& contentFolder) {
    std::vector<quill::ContentError> errors;
    const fs::path dir = contentFolder / "scenes";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return errors;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::ifstream in(path);
        const json scene = json::parse(in, nullptr, false);
        // Unreadable files are reported by the scene check itself.
        if (!scene.is_object() || !scene.contains("objects")) continue;
        CheckObjects(scene["objects"], "scenes/" + path.filename().string(), "", errors);
    }
    return errors;
}

}  // namespace game
