// Setup rules of the level's volumes, obstacles and carriables, shared by the content check (run over objects as
// built) and by the components when they start, where a broken setup is logged and the component stays idle.
// Looks only at the object's own components and its parents' bodies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"

namespace game::level_setup {

// What an object lacks, as a content error's field and message.
struct Problem {
    std::string field;
    std::string message;
};

// `type` needs a trigger collider (enabled or not) on its own object.
std::optional<Problem> NeedTriggerCollider(const quill::GameObject& object, std::string_view type);
// `type` needs a Rigidbody on its object or a parent; with `dynamic`, one that is not kinematic.
std::optional<Problem> NeedBody(const quill::GameObject& object, std::string_view type, bool dynamic);

// Whether the root object of the current library's template `templateName` lists a component of `type`
// (false when the template or its file is missing or unreadable).
bool TemplateRootHas(std::string_view templateName, std::string_view type);

// Registers a content check reporting `rule` for every T of the content; use from a static initialiser.
template <class T>
bool CheckContent(std::function<std::optional<Problem>(const T&)> rule) {
    return quill::ContentLibrary::AddComponentCheck<T>(
        [rule = std::move(rule)](const T& component, const quill::ContentLibrary::ObjectReport& report) {
            if (std::optional<Problem> p = rule(component)) report(p->field, p->message);
        });
}

// What a component lacks, field by field: each problem is named "Type.field" and, for a missing field, worded
// "Type needs ...". Components with many required fields gather them here for both the content check and their
// own start.
class Requirements {
public:
    explicit Requirements(std::string_view type) : m_type(type) {}
    // A problem for `field` when `present` is false.
    void Need(bool present, std::string_view field, std::string_view what);
    // A problem worded by the caller, for rules other than a missing field.
    void Add(std::string_view field, std::string message);
    // A reporter, as content checks take, that adds what it is told (field names as given).
    quill::ContentLibrary::ObjectReport Collector();
    std::vector<Problem> Take() { return std::move(m_problems); }

private:
    std::string m_type;
    std::vector<Problem> m_problems;
};

// Registers a content check reporting every problem `rules` finds for every T of the content.
template <class T>
bool CheckContentAll(std::function<std::vector<Problem>(const T&)> rules) {
    return quill::ContentLibrary::AddComponentCheck<T>(
        [rules = std::move(rules)](const T& component, const quill::ContentLibrary::ObjectReport& report) {
            for (const Problem& p : rules(component)) report(p.field, p.message);
        });
}

// At run time: true when there are no problems; otherwise logs them all as one error naming the object after
// `lead` (what the component does without them), and false.
bool AcceptAll(const std::vector<Problem>& problems, const quill::GameObject& object, std::string_view lead);

// At run time: true when there is no problem; otherwise logs it as an error naming the object, and false.
bool Accept(const std::optional<Problem>& problem, const quill::GameObject& object);

}  // namespace game::level_setup
