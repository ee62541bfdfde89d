#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/platform/NativeAdHost.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Entry i of threads belongs to entry i of messages. Nothing is locked, which is enough only while
// the host calls from the game thread, the very rule the tests check.
struct RecordingListener : NativeAdListener {
    void sendToMerrow(const std::string& message) override {
        messages.push_back(message);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> messages;
    std::vector<std::thread::id> threads;
};

class NativeAdHostTest : public test::HeadlessFixture {
protected:
    NativeAdHostTest() {
        host = NativeAdHost::Of(*runtime);
        listener = std::make_shared<RecordingListener>();
        // The fixture keeps its own pointer, so the recorded messages stay readable after a test
        // takes the listener away from the host.
        host->setListener(listener);
    }
    // The sink is shared by the whole process and may refer to a vector local to one test, so it
    // must not outlive that test.
    ~NativeAdHostTest() override { Trace::SetSink({}); }
    NativeAdHost* host = nullptr;
    std::shared_ptr<RecordingListener> listener;
};

TEST_F(NativeAdHostTest, MessagesFromAnotherThreadAreHandledOnTheGameThread) {
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetLayer(), NativeAdHost::Layer::Scripted);  // headless
    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        host->PostFromNative(R"({"cmd":"8","flag":"1"})");
        host->PostFromNative(R"({"cmd":"9","flag":"0"})");
    });
    // Joining first means that both posts are done and poster is set; otherwise the empty list
    // below would prove nothing.
    t.join();
    EXPECT_TRUE(listener->messages.empty());  // nothing runs on the posting thread
    Step();
    ASSERT_EQ(listener->messages.size(), 2u);
    EXPECT_EQ(listener->messages[0], R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(listener->messages[1], R"({"cmd":"9","flag":"0"})");
    for (auto id : listener->threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
        EXPECT_NE(id, poster);
    }
    Step();
    EXPECT_EQ(listener->messages.size(), 2u);  // handed over once
}

TEST_F(NativeAdHostTest, HeadlessAutoReplyComesAFixedNumberOfFramesLaterAndIsTraced) {
    std::vector<nlohmann::json> trace;
    Trace::SetSink([&](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    struct Case {
        AdReply reply;
        std::string command;
        std::string answer;  // empty: none
    };
    // Command 6 is answered with 8 and command 7 with 9, flag 1 for Complete and 0 for Skip.
    // Commands 2 and 30, text that isn't JSON and the reply None get no answer.
    const Case cases[] = {
        {AdReply::Complete, R"({"cmd":"6"})", R"({"cmd":"8","flag":"1"})"},
        {AdReply::Skip, R"({"cmd":"6"})", R"({"cmd":"8","flag":"0"})"},
        {AdReply::Complete, R"({"cmd":"7","name":"1"})", R"({"cmd":"9","flag":"1"})"},
        {AdReply::Skip, R"({"cmd":"7","name":"game"})", R"({"cmd":"9","flag":"0"})"},
        {AdReply::None, R"({"cmd":"6"})", ""},
        {AdReply::Complete, R"({"cmd":"2","exit":"0"})", ""},
        {AdReply::Complete, R"({"cmd":"30"})", ""},
        {AdReply::Complete, "not json", ""},
    };
    host->SetReplyDelayFrames(3);
    for (const Case& c : cases) {
        listener->messages.clear();
        trace.clear();
        host->SetAutoReply(c.reply);
        host->receiveMerrowMessage(c.command);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0]["event"], "native_out");
        EXPECT_EQ(trace[0]["message"], c.command);
        // With a delay of 3, two frames must bring nothing and the third brings the answer.
        Step(2);
        EXPECT_TRUE(listener->messages.empty()) << c.command;
        Step(1);
        if (c.answer.empty()) {
            EXPECT_TRUE(listener->messages.empty()) << c.command;
        } else {
            ASSERT_EQ(listener->messages.size(), 1u) << c.command;
            EXPECT_EQ(listener->messages[0], c.answer);
            bool traced = false;
            // Other lines may be traced as well, so the answer is searched for instead of expected
            // at a fixed place.
            for (const auto& j : trace) traced |= j["event"] == "native_in" && j["message"] == c.answer;
            EXPECT_TRUE(traced) << c.command;
        }
        // Leaves time for a second answer to turn up, which would be wrong.
        Step(5);
        EXPECT_LE(listener->messages.size(), 1u);
    }
    // The list isn't cleared between cases, and commands without an answer count too, even the one
    // that isn't JSON.
    EXPECT_EQ(host->SentCommands().size(), std::size(cases));
}

TEST_F(NativeAdHostTest, ScriptNativeLinesGoThroughTheHandOverQueue) {
    // The native value is JSON inside a JSON string, hence the escaped inner quotes.
    std::istringstream text(R"({"t":0.05,"native":"{\"cmd\":\"8\",\"flag\":\"1\"}"})");
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, "script", error);
    ASSERT_TRUE(script) << error;
    script->Install(*runtime);
    // The script's line takes the same way in as a real message, so it is delivered through the
    // queue as well.
    script->SetNativeHandler([this](const std::string& message) { host->PostFromNative(message); });
    Step(3, 0.02);  // frames at 0, 0.02, 0.04
    EXPECT_TRUE(listener->messages.empty());
    Step(1, 0.02);  // the frame at 0.06
    ASSERT_EQ(listener->messages.size(), 1u);
    EXPECT_EQ(listener->messages[0], R"({"cmd":"8","flag":"1"})");
}

TEST_F(NativeAdHostTest, StandInThreadAnswersFromItsOwnThread) {
    host->SetLayer(NativeAdHost::Layer::Thread);
    host->SetAutoReply(AdReply::Complete);
    host->SetReplyDelay(std::chrono::milliseconds(0));
    host->receiveMerrowMessage(R"({"cmd":"6"})");
    host->receiveMerrowMessage(R"({"cmd":"2","exit":"0"})");
    // Without this wait the empty list could just mean that the thread hasn't answered yet. After
    // it, the answer is known to be waiting in the queue.
    host->WaitUntilIdle();
    EXPECT_TRUE(listener->messages.empty());
    Step();
    // Two commands were sent, but command 2 has no answer.
    ASSERT_EQ(listener->messages.size(), 1u);
    EXPECT_EQ(listener->messages[0], R"({"cmd":"8","flag":"1"})");
    EXPECT_EQ(listener->threads[0], std::this_thread::get_id());
}

TEST_F(NativeAdHostTest, AFloodIsCappedAndReportedAndUnboundMessagesAreDropped) {
    // No frame runs in between, so nothing leaves the queue and exactly 10 messages are too many.
    for (size_t i = 0; i < NativeAdHost::kMaxQueued + 10; ++i) host->PostFromNative(R"({"cmd":"8"})");
    Step();
    EXPECT_EQ(listener->messages.size(), NativeAdHost::kMaxQueued);
    EXPECT_TRUE(LoggedContaining("10 message(s) dropped"));
    host->setListener(nullptr);
    // Posted with no listener set: the message is dropped, and the count stays where the flood
    // left it.
    host->PostFromNative(R"({"cmd":"8"})");
    Step();
    EXPECT_EQ(listener->messages.size(), NativeAdHost::kMaxQueued);
}

}  // namespace
}  // namespace quill
