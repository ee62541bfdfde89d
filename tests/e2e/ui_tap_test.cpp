// A "tap" line of the input script, through the executable: it presses and releases the UI object at that path,
// whose button runs its content-wired click handler in the frame after the press.
#include <gtest/gtest.h>

#include "RunQuillbrook.h"

namespace quill::e2e {
namespace {

using nlohmann::json;

TEST(UiTapTest, ATapByPathReachesTheButtonsClickHandler) {
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
    WriteScene(content, "Tap", R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Logger", "components": [{"type": "LogOnCall"}]},
        {"name": "Button", "components": [
            {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 200]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Canvas/Logger", "component": "LogOnCall",
                                             "operation": "Write", "argument": "pressed"}]}]},
        {"name": "Cover", "components": [
            {"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [400, 200]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Canvas/Logger", "component": "LogOnCall",
                                             "operation": "Write", "argument": "wrong button"}]}]}]}])");
    WriteFile(tmp.Path() / "taps.jsonl", "{\"t\":0.5,\"tap\":\"Canvas/Button\"}\n");
    RunResult r = RunQuillbrook({"--headless", "--content", content.string(), "--prefs", tmp / "prefs.db", "--scene",
                                 "Tap", "--frames", "60", "--dt", "0.1", "--trace", "-", "--input", tmp / "taps.jsonl"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<json> clicks, logged;
    for (const json& j : r.Trace()) {
        if (j.value("event", "") == "click") clicks.push_back(j);
        if (j.value("event", "") == "log" && j.value("text", "").rfind("LogOnCall", 0) == 0) logged.push_back(j);
    }
    ASSERT_EQ(clicks.size(), 1u) << r.out;
    EXPECT_EQ(clicks[0]["object"], "Canvas/Button");
    // Frames of 0.1 s: the tap applies at the frame starting at 0.5 (the press), the release comes a frame later.
    EXPECT_NEAR(clicks[0]["t"].get<double>(), 0.6, 1e-9);
    ASSERT_EQ(logged.size(), 1u) << r.out;
    EXPECT_EQ(logged[0]["text"], "LogOnCall Canvas/Logger: pressed");
    EXPECT_EQ(logged[0]["frame"], clicks[0]["frame"]);
}

}  // namespace
}  // namespace quill::e2e
