/*
 * Collects the receivers first, then gives each one its own conversion of the same JSON argument,
 * because parameter types can differ between component types. A failed conversion is logged and
 * makes the result false, but the remaining receivers are still called, so false doesn't mean that
 * nothing ran.
 */
#include "engine/content/SendMessage.h"

#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace quill {

std::vector<MessageReceiver> FindMessageReceivers(const GameObject& object, std::string_view operation) {
    std::vector<MessageReceiver> receivers;
    for (const auto& c : object.Components()) {
        const TypeInfo* type = TypeRegistry::Of(*c);
        if (!type) continue;
        if (const OperationInfo* op = type->FindOperation(operation)) receivers.push_back({c.get(), op});
    }
    return receivers;
}

bool SendMessage(GameObject& object, std::string_view operation, const nlohmann::json& argument) {
    std::vector<MessageReceiver> receivers = FindMessageReceivers(object, operation);
    if (receivers.empty()) {
        Log::Error("SendMessage \"" + std::string(operation) + "\" on \"" + object.Path() +
                   "\" has no receiver: no component of it has that operation");
        return false;
    }
    bool ok = true;
    for (const MessageReceiver& r : receivers) {
        LiveContentReader reader;
        OperationArgument converted;
        if (!r.operation->Convert(argument, reader, converted)) {
            Log::Error("SendMessage couldn't call " + r.operation->FullName() + " on \"" + object.Path() +
                       "\": " + reader.ErrorText());
            ok = false;
            continue;
        }
        // An operation called earlier in this loop may have destroyed this component, so the Ref
        // is resolved only now. An empty one is skipped without making the result false.
        if (Component* c = r.component.Get()) r.operation->Invoke(*c, converted);
    }
    return ok;
}

}  // namespace quill
