// Calling an operation by name on every component of an object that has it (keyframe events, content-driven
// messages). Expects the components' types to be registered with their operations.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace quill {

struct OperationInfo;

// A component of an object whose registered type has a given operation.
struct MessageReceiver {
    Ref<Component> component;
    const OperationInfo* operation;
};
// Every component of `object` (in component order) that has `operation`, collected before anything is called
// because an operation may add or remove components.
std::vector<MessageReceiver> FindMessageReceivers(const GameObject& object, std::string_view operation);

// Calls `operation` on each component of `object` (in component order) whose registered type has it, with the
// constant `argument` converted to each one's parameter type. Logs an error and returns false when no
// component has it or an argument doesn't fit.
bool SendMessage(GameObject& object, std::string_view operation, const nlohmann::json& argument = nullptr);

}  // namespace quill
