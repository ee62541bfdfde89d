/*
 * Exposes Write to content as a named operation, so a binding can leave a log line that names the
 * object it ran on.
 */
#include "engine/ui/LogOnCall.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<LogOnCall>("LogOnCall", [](auto& t) { t.Operation("Write", &LogOnCall::Write); });
}  // namespace

void LogOnCall::Write(const std::string& text) { Log::Info("LogOnCall " + GetGameObject().Path() + ": " + text); }

}  // namespace quill
