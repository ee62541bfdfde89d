// The remote switch request: the form it posts, where it goes, and how an answer changes the switches of Const.
// Expects answers from outside: anything that is not a small JSON object, and any ill-typed entry, is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace game {

class RequestServer {
public:
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr double kTimeoutSeconds = 10.0;

    // "gameid", "platid", "versionnumber", in that order.
    static std::vector<std::pair<std::string, std::string>> Fields();
    // The switch host setting plus the fixed path; nullopt (logged) when no host is set.
    static std::optional<std::string> Url();
    // Reads one answer and applies it to the switches. False (with one error line) when the answer is refused;
    // an answer whose status is not 1 is read and changes nothing.
    static bool ApplyAnswer(std::string_view text);
    // Posts the form and applies the answer once it is in; every failure is one error line and leaves the switches.
    // `options` defaults to 10 s and 64 KiB.
    static quill::HttpRequest Start(quill::HttpClient& client);
    static quill::HttpRequest Start(quill::HttpClient& client, const quill::HttpOptions& options);
    static void Finish(const quill::HttpResult& result);
};

}  // namespace game
