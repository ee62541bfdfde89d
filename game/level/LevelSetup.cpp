/*
 * Finds what an object or template lacks and reports it as field and message pairs. Rules return
 * problems without logging, so one rule can feed a content check and also a component's own start,
 * where Accept or AcceptAll turns the result into a log entry and a yes or no. Requirements
 * gathers several problems before they are taken together.
 */
#include "game/level/LevelSetup.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game::level_setup {

// One trigger among several colliders is enough. Failing that, the report names the first
// collider's registered type, as in "BoxCollider.isTrigger" for a type registered as BoxCollider,
// or plain "Collider" if it has no type info.
std::optional<Problem> NeedTriggerCollider(const quill::GameObject& object, std::string_view type) {
    const std::vector<quill::Collider*> colliders = object.GetComponents<quill::Collider>();
    for (const quill::Collider* c : colliders)
        if (c->IsTrigger()) return std::nullopt;
    const std::string needs = std::string(type) + " needs a trigger collider on its object";
    if (colliders.empty()) return Problem{"components", needs + ", and it has no collider"};
    const quill::TypeInfo* info = quill::TypeRegistry::Of(*colliders.front());
    return Problem{(info ? info->Name() : std::string("Collider")) + ".isTrigger", needs + ", and its collider is solid"};
}

std::optional<Problem> NeedBody(const quill::GameObject& object, std::string_view type, bool dynamic) {
    // The body this lookup returns is the one judged; if it is kinematic and a dynamic one is
    // wanted, no further parent is tried.
    const quill::Rigidbody* body = object.GetComponentInParent<quill::Rigidbody>(true);
    if (!body)
        return Problem{"components", std::string(type) + " needs a Rigidbody on its object or a parent, and there is none"};
    if (dynamic && body->IsKinematic())
        return Problem{"Rigidbody.isKinematic", std::string(type) +
                                                      " needs a non-kinematic Rigidbody (a kinematic one never meets "
                                                      "the kinematic walker)"};
    return std::nullopt;
}

bool Accept(const std::optional<Problem>& problem, const quill::GameObject& object) {
    if (!problem) return true;
    quill::Log::Error(object.Path() + ": " + problem->field + ": " + problem->message);
    return false;
}

void Requirements::Need(bool present, std::string_view field, std::string_view what) {
    if (!present)
        m_problems.push_back({m_type + "." + std::string(field), m_type + " needs " + std::string(what)});
}

// The field gets the type prefix as in Need, so "m_speed" for type "Belt" becomes "Belt.m_speed",
// but the message is kept as given.
void Requirements::Add(std::string_view field, std::string message) {
    m_problems.push_back({m_type + "." + std::string(field), std::move(message)});
}

quill::ContentLibrary::ObjectReport Requirements::Collector() {
    // The reporter captures this object by pointer, so it must not be used after the Requirements
    // is gone.
    return [this](std::string field, std::string message) {
        m_problems.push_back({std::move(field), std::move(message)});
    };
}

bool AcceptAll(const std::vector<Problem>& problems, const quill::GameObject& object, std::string_view lead) {
    if (problems.empty()) return true;
    std::string text = object.Path() + ": " + std::string(lead) + ":";
    for (const Problem& p : problems) text += " " + p.field + " (" + p.message + ");";
    quill::Log::Error(text);
    return false;
}

bool TemplateRootHas(std::string_view templateName, std::string_view type) {
    const quill::ContentLibrary* library = quill::ContentLibrary::Current();
    if (!library || templateName.empty() || !library->HasTemplate(templateName)) return false;
    std::ifstream in(library->Folder() / "templates" / (std::string(templateName) + ".json"));
    // With exceptions off, a missing or malformed file yields a discarded value, which is not an
    // object and so fails the next test. Components on child objects are not looked at.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return false;
    for (const nlohmann::json& c : root["components"])
        if (c.is_object() && c.value("type", "") == type) return true;
    return false;
}

}  // namespace game::level_setup
