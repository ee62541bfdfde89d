// The system share sheet. Desktop keeps the last request and, when asked, opens its file with the desktop's
// opener (run directly with an argument vector, never through a shell); headless writes the request to the trace.
#pragma once

#include <optional>
#include <string>

namespace quill {

struct ShareRequest {
    std::string text;
    std::string filePath;
    std::string mimeType;   // e.g. "image/png"
    std::string subject;
    std::string address;
    std::string chooserTitle;
};

class ShareSheet {
public:
    // Headless: a {"event":"share",...} trace line. Otherwise the request is kept for OpenLast.
    static void Share(const ShareRequest& request);
    static std::optional<ShareRequest> Last();
    static void ClearLast();
    // Opens the last request's file with the opener (default "xdg-open"). False, with a logged error, when there
    // is no request, no such file, or the opener could not be started. Does not wait for the opener.
    static bool OpenLast();
    // Tests: the program started by OpenLast (found on PATH); an empty name restores "xdg-open".
    static void SetOpener(std::string program);
};

}  // namespace quill
