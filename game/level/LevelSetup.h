// Setup rules of the level's volumes, obstacles and carriables, shared by the content check (run over objects as
// built) and by the components when they start, where a broken setup is logged and the component stays idle.
// Looks only at the object's own components and its parents' bodies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// At run time: true when there is no problem; otherwise logs it as an error naming the object, and false.
bool Accept(const std::optional<Problem>& problem, const quill::GameObject& object);

}  // namespace game::level_setup
