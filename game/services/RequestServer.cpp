/*
 * Posts a short form to the switch server and turns the JSON that comes back into assignments to
 * the static switches of Const. Start joins the address from Url with the pairs from Fields and
 * gives both to the HTTP client; it does not call Finish, so whoever holds the request passes the
 * finished result there. Finish sends a good body on to ApplyAnswer, the one method here that
 * writes Const. The class keeps no state of its own, and a switch keeps its value until an answer
 * names it.
 */
#include "game/services/RequestServer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/PlatformSettings.h"
#include "game/services/Const.h"

namespace game {
namespace {

using nlohmann::json;

// "status" counts as 1 only as the number 1 or the text "1".
bool IsOne(const json& v) {
    // The number 1.0 is floating point to the JSON library and so does not count, nor do true or
    // the text "01".
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>() == 1;
    if (v.is_string()) return v.get<std::string>() == "1";
    return false;
}

std::string Show(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// A whole number 0..100, as a JSON integer or its decimal text.
std::optional<int> Rate(const json& entry) {
    auto it = entry.find("rate");
    if (it == entry.end()) return std::nullopt;
    std::optional<long long> n;
    if (it->is_number_integer() || it->is_number_unsigned()) n = it->get<long long>();
    else if (it->is_string()) n = quill::Json::ParseWholeNumber(it->get<std::string>());
    // An integer 37 or the text "37" passes; -1, 101 and 12.5 end here, and the caller keeps the
    // rate it had. A missing "rate" has already returned without a warning.
    if (!n || *n < 0 || *n > 100) {
        quill::Log::Warning("Switch answer: \"rate\" " + it->dump() + " is not a whole number from 0 to 100; skipped");
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// The entry `code` of "data" when it is an object with a "status"; otherwise skipped.
const json* Entry(const json& data, const char* code) {
    auto it = data.find(code);
    if (it == data.end()) return nullptr;
    // ApplyAnswer later indexes "status" on a const object, which nlohmann::json allows only for a
    // key that exists; this test guarantees it.
    if (!it->is_object() || !it->contains("status")) {
        quill::Log::Warning(std::string("Switch answer: entry \"") + code + "\" is not an object with a status; skipped");
        return nullptr;
    }
    // Points into the parsed document, so it may be used only while that document lives.
    return &*it;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> RequestServer::Fields() {
    return {{"gameid", std::to_string(Const::GAME_ID)},
            {"platid", std::to_string(Const::PLAT_ID)},
            {"versionnumber", std::to_string(Const::VERSION_CODE)}};
}

std::optional<std::string> RequestServer::Url() {
    std::optional<std::string> host = quill::PlatformSettings::HostAddress(Const::SERVER_HOST_SETTING);
    if (!host) {
        quill::Log::Error("Switch request: no host set (setting \"" + Const::SERVER_HOST_SETTING + "\")");
        return std::nullopt;
    }
    // The two parts are joined with nothing between them, so any separating slash must come from
    // one of them.
    return *host + Const::SERVER_PATH;
}

bool RequestServer::ApplyAnswer(std::string_view text) {
    quill::JsonParseResult parsed = quill::Json::ParseObject(text, kMaxAnswerBytes);
    if (!parsed) {
        quill::Log::Error("Switch answer refused: " + parsed.error);
        return false;
    }
    const json& answer = *parsed.value;
    auto status = answer.find("status");
    // True means the answer was readable, not that a switch changed. A status other than 1 leaves
    // adShow as it was rather than clearing it.
    if (status == answer.end() || !IsOne(*status)) return true;
    Const::adShow = true;

    auto data = answer.find("data");
    if (data == answer.end()) return true;
    if (!data->is_object()) {
        quill::Log::Warning("Switch answer: \"data\" is not an object; skipped");
        return true;
    }
    // Entries are independent: an absent or malformed one leaves its switch alone, while a present
    // one with any status but 1 turns it off.
    if (const json* e = Entry(*data, "1002")) Const::permanent_banner = IsOne((*e)["status"]);
    if (const json* e = Entry(*data, "1011")) Const::forceToExit = IsOne((*e)["status"]);
    if (const json* e = Entry(*data, "1014")) {
        const json& s = (*e)["status"];
        quill::Log::Info("statusStr ========" + Show(s));
        if (std::optional<int> rate = Rate(*e)) {
            Const::table_screen_rate = *rate;
            quill::Log::Info("table_screen_rate ============" + std::to_string(*rate));
        }
        Const::autoVedio = IsOne(s);
        if (Const::autoVedio) quill::Log::Info("statusStr ========" + Show(s));
    }
    // Handled after "1014" because both can write table_screen_rate: with 30 there and 60 here,
    // the rate ends at 60.
    if (const json* e = Entry(*data, "1006")) {
        const json& s = (*e)["status"];
        quill::Log::Info("statusStr2222222 ============" + Show(s));
        Const::table_screen = IsOne(s);
        if (Const::table_screen) quill::Log::Info("statusStr222222222 ============" + Show(s));
        if (std::optional<int> rate = Rate(*e)) {
            Const::table_screen_rate = *rate;
            quill::Log::Info("table_screen_rate ============" + std::to_string(*rate));
        }
    }
    return true;
}

quill::HttpRequest RequestServer::Start(quill::HttpClient& client) {
    quill::HttpOptions options;
    options.timeoutSeconds = kTimeoutSeconds;
    options.maxBytes = kMaxAnswerBytes;
    return Start(client, options);
}

quill::HttpRequest RequestServer::Start(quill::HttpClient& client, const quill::HttpOptions& options) {
    std::optional<std::string> url = Url();
    // Url has already logged the reason, and the empty request tells the caller that nothing was
    // posted.
    if (!url) return {};
    quill::HttpOptions capped = options;
    // Callers can tighten the limits but not loosen them: a timeout of 3 stays 3, while 25, 0 or a
    // negative one becomes 10.
    if (capped.maxBytes > kMaxAnswerBytes) capped.maxBytes = kMaxAnswerBytes;
    if (capped.timeoutSeconds > kTimeoutSeconds || capped.timeoutSeconds <= 0) capped.timeoutSeconds = kTimeoutSeconds;
    return client.PostForm(*url, Fields(), capped);
}

void RequestServer::Finish(const quill::HttpResult& result) {
    if (!result.ok) {
        quill::Log::Error("Switch request failed: " + result.error);
        return;
    }
    quill::Log::Info("===================" + result.body);
    // The return value is not needed, since a refusal has been logged by then.
    ApplyAnswer(result.body);
}

}  // namespace game
