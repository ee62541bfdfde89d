// The remote switch request against a loopback server: the form it posts, the switches a good answer sets, and
// the answers and failures that must leave the switches alone.
#include <gtest/gtest.h>

#include "support/LoopbackPort.h"
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/platform/PlatformSettings.h"
#include "game/services/AdsManagerInfo.h"
#include "game/services/Const.h"
#include "game/services/RequestServer.h"
#include "support/GameFixture.h"

namespace game {
namespace {

struct Switches {
    bool table_screen, forceToExit, adShow, permanent_banner, autoVedio;
    int rate;
    static Switches Now() {
        return {Const::table_screen, Const::forceToExit, Const::adShow, Const::permanent_banner, Const::autoVedio,
                Const::table_screen_rate};
    }
    bool operator==(const Switches&) const = default;
};

class RequestServerTest : public test::GameFixture {
protected:
    RequestServerTest() {
        server.Post("/s/SwitchingState.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            form = req.body;
            contentType = req.get_header_value("Content-Type");
            if (slow) changed.wait(lock, [this] { return released; });
            res.set_content(answer, "application/json");
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Stopping a server whose loop has not started yet would leave the loop running: wait until it runs.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server.is_running() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        client = quill::HttpClient::Of(*runtime);
        SetHost(port);
        quill::NativeAdHost::Of(*runtime)->SetAutoReply(quill::AdReply::None);
        quill::GameObject::Create("AdsManagerInfo")->AddComponent<AdsManagerInfo>();
        bridge = AdsManagerInfo::Instance.Get();
        bridge->m_switchTimeoutSeconds = 0.2;
    }
    ~RequestServerTest() override {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        server.stop();
        thread.join();
        quill::PlatformSettings::SetOverride(Const::SERVER_HOST_SETTING, std::nullopt);
    }
    static void SetHost(int p) {
        quill::PlatformSettings::SetOverride(Const::SERVER_HOST_SETTING, "http://127.0.0.1:" + std::to_string(p));
    }
    // Starts the request and runs frames until its routine has finished (bounded; the client waits on its sockets).
    void Request() {
        bridge->RequestServer();
        for (int i = 0; i < 1000 && (client->ActiveCount() > 0 || i < 2); ++i) {
            client->WaitForActivity(10);
            Step();
        }
        Step();
    }
    static int ClosedPort() { return quill::test::ClosedLoopbackPort(); }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    quill::HttpClient* client = nullptr;
    AdsManagerInfo* bridge = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool slow = false;
    std::string answer;
    std::string form, contentType;
};

TEST_F(RequestServerTest, AGoodAnswerSetsTheSwitches) {
    answer = R"({"gameid":"1111","status":"1","data":{
        "1002":{"status":"1"},"1011":{"status":1},"1014":{"status":"1","rate":"30"},
        "1006":{"status":"1","rate":70}}})";
    Request();
    EXPECT_EQ(form, "gameid=1111&platid=104&versionnumber=1100");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    Switches expected{true, true, true, true, true, 70};  // the rate under 1006 wins
    EXPECT_EQ(Switches::Now(), expected);
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(LoggedContaining("==================={\"gameid\""));
}

// Answers read straight through the parser: what counts as status 1, and entries that are skipped.
TEST_F(RequestServerTest, IllTypedEntriesAreSkipped) {
    struct Case {
        const char* answer;
        Switches expected;
    };
    const Switches d = Switches::Now();
    const Case cases[] = {
        {R"({"status":"0","data":{"1006":{"status":"1"}}})", d},
        {R"({"status":true,"data":{"1006":{"status":"1"}}})", d},
        {R"({"status":1.5})", d},
        {R"({"status":1})", {false, false, true, false, false, 50}},
        {R"({"status":"1","data":[1,2]})", {false, false, true, false, false, 50}},
        {R"({"status":"1","data":{"1006":"1","1011":{"rate":"1"}}})", {false, false, true, false, false, 50}},
        {R"({"status":"1","data":{"1006":{"status":"1","rate":"101"}}})", {true, false, true, false, false, 50}},
        {R"({"status":"1","data":{"1006":{"status":"1","rate":-1}}})", {true, false, true, false, false, 50}},
        {R"({"status":"1","data":{"1006":{"status":"1","rate":"7.5"}}})", {true, false, true, false, false, 50}},
        {R"({"status":"1","data":{"1006":{"status":2,"rate":"0"}}})", {false, false, true, false, false, 0}},
        {R"({"status":"1","data":{"1014":{"status":"0","rate":100}}})", {false, false, true, false, false, 100}},
    };
    for (const Case& c : cases) {
        Const::ResetSwitches();
        EXPECT_TRUE(RequestServer::ApplyAnswer(c.answer)) << c.answer;
        EXPECT_EQ(Switches::Now(), c.expected) << c.answer;
    }
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(RequestServerTest, FailedRequestsLeaveTheSwitchesWithOneErrorLine) {
    Const::table_screen = true;
    Const::table_screen_rate = 20;
    const Switches before = Switches::Now();
    struct Case {
        const char* what;
        std::string answer;
        bool slow = false;
        bool refused = false;
    };
    const Case cases[] = {
        {"not JSON", "<html>switch</html>"},
        {"an array", R"([{"status":"1"}])"},
        {"huge", R"({"status":"1","pad":")" + std::string(100 * 1024, 'x') + R"("})"},
        {"slow", R"({"status":"1","data":{"1006":{"status":"0"}}})", true},
        {"refused", "", false, true},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lock(mutex);
            answer = c.answer;
            slow = c.slow;
        }
        if (c.refused) SetHost(ClosedPort());
        int errors = ErrorCount();
        Request();
        EXPECT_EQ(ErrorCount(), errors + 1) << c.what;
        EXPECT_EQ(Switches::Now(), before) << c.what;
    }
    EXPECT_TRUE(LoggedContaining("Switch request failed"));
    EXPECT_TRUE(LoggedContaining("Switch answer refused"));
}

TEST_F(RequestServerTest, NoHostSetIsOneErrorLine) {
    quill::PlatformSettings::SetOverride(Const::SERVER_HOST_SETTING, std::nullopt);
    if (quill::PlatformSettings::Get(Const::SERVER_HOST_SETTING)) GTEST_SKIP() << "a host is set in the environment";
    int errors = ErrorCount();
    Request();
    EXPECT_EQ(ErrorCount(), errors + 1);
    EXPECT_EQ(form, "");
}

}  // namespace
}  // namespace game
