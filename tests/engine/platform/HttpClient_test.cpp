// The HTTP client against a loopback server run by the test: answers, time-out, size cap, refusals, cancelling.
#include <gtest/gtest.h>

#include "support/LoopbackPort.h"
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PlatformSettings.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Awaits a request inside a routine and leaves the result where the test can read it. finished is
// set last, so once it is true the result is filled in.
class Waiter : public Component {
public:
    Routine Fetch(HttpRequest request) {
        // The request lives in the coroutine's frame, so it ends with the routine. The stop test
        // below relies on that to see the request cancelled.
        HttpRequest r = std::move(request);
        co_await r;
        result = r.Result();
        finished = true;
    }
    HttpResult result;
    bool finished = false;
};

// Runs the server on a thread of its own while the test thread drives the client frame by frame.
// The mutex guards released and slowArrived, which the server's handlers share with the test.
class HttpClientTest : public test::HeadlessFixture {
protected:
    HttpClientTest() {
        // Echoes the decoded fields in a fixed order followed by the content type, so one string
        // comparison covers both.
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            std::string fields;
            for (const char* key : {"gameid", "platid", "name"}) fields += std::string(key) + "=" + req.get_param_value(key) + ";";
            res.set_content(fields + req.get_header_value("Content-Type"), "text/plain");
        });
        server.Get("/bin", [](const httplib::Request&, httplib::Response& res) {
            // The length of 7 is given because the data holds a zero byte; without it the string
            // would end after 4 characters.
            res.set_content(std::string("\x89PNG\0\1\2", 7), "application/octet-stream");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 204800 bytes, well over the default cap of 65536.
            res.set_content(std::string(200 * 1024, 'x'), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until the test ends: the client must give up on its own.
            std::unique_lock lock(mutex);
            // Counted before the handler blocks, so a test can wait until its request has really
            // reached the server.
            ++slowArrived;
            changed.notify_all();
            // The notify_all above also wakes other handlers waiting here; the condition sends
            // them back to sleep until the test ends.
            changed.wait(lock, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        server.set_keep_alive_max_count(1);  // one request a connection: stopping needs no idle time-out
        // The port is bound before the thread starts, so it is known by the time a test builds an
        // address.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        client = HttpClient::Of(*runtime);
    }
    // The order matters: handlers blocked in /slow are let go first, then the server is stopped,
    // then its thread is joined. With released still false, the server would wait for a blocked
    // handler and join would hang.
    ~HttpClientTest() override {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // Runs frames until the request is done, letting curl wait for its sockets between them (bounded).
    void Await(const HttpRequest& r) {
        // Running out of rounds is no failure here, so the caller's checks on the result have to
        // catch a request that never finished.
        for (int i = 0; i < 2000 && !r.Done(); ++i) {
            client->WaitForActivity(10);
            Step();
        }
    }
    // Runs frames until the slow handler has seen `n` requests (bounded).
    bool AwaitSlowArrivals(int n) {
        for (int i = 0; i < 2000; ++i) {
            {
                // The lock covers just the comparison. It must be free during the wait and the
                // frame, because the handler takes the same mutex to count itself.
                std::lock_guard lock(mutex);
                if (slowArrived >= n) return true;
            }
            client->WaitForActivity(10);
            Step();
        }
        return false;
    }
    static int ClosedPort() { return quill::test::ClosedLoopbackPort(); }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    HttpClient* client = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int slowArrived = 0;
};

TEST_F(HttpClientTest, FormPostAndBinaryDownloadComeBackWhole) {
    ASSERT_NE(client, nullptr);
    // The name holds a space, '&' and '=', which would split the form in the wrong places if they
    // were sent bare.
    HttpRequest post = client->PostForm(Url("/form"), {{"gameid", "1111"}, {"platid", "104"}, {"name", "a b&c=d"}});
    HttpRequest bin = client->Get(Url("/bin"));
    // Both requests are under way together, so the frames run for the first also move the second
    // along.
    Await(post);
    Await(bin);
    ASSERT_TRUE(post.Result().ok) << post.Result().error;
    EXPECT_EQ(post.Result().status, 200);
    EXPECT_EQ(post.Result().body, "gameid=1111;platid=104;name=a b&c=d;application/x-www-form-urlencoded");
    ASSERT_TRUE(bin.Result().ok) << bin.Result().error;
    EXPECT_EQ(bin.Result().body, std::string("\x89PNG\0\1\2", 7));
    EXPECT_EQ(client->ActiveCount(), 0u);
    // A space is written as %20, not as '+'.
    EXPECT_EQ(HttpClient::EncodeForm({{"a", "1 2"}, {"b", "&="}}), "a=1%202&b=%26%3D");
}

TEST_F(HttpClientTest, FailuresCarryAClearError) {
    HttpOptions shortWait;
    shortWait.timeoutSeconds = 0.2;
    HttpRequest slow = client->Get(Url("/slow"), shortWait);
    HttpRequest huge = client->Get(Url("/huge"));  // default cap: 64 KiB
    HttpRequest missing = client->Get(Url("/missing"));

    // A port nobody listens on: bind one, then close it.
    int closedPort = ClosedPort();
    ASSERT_GT(closedPort, 0);
    HttpRequest refused = client->Get("http://127.0.0.1:" + std::to_string(closedPort) + "/", shortWait);

    // The four were started together and are awaited one after another; a request that is already
    // done returns at once.
    for (HttpRequest* r : {&slow, &huge, &missing, &refused}) Await(*r);
    EXPECT_NE(slow.Result().error.find("no complete answer within 0.2 s"), std::string::npos) << slow.Result().error;
    EXPECT_NE(huge.Result().error.find("larger than 65536 bytes"), std::string::npos) << huge.Result().error;
    EXPECT_TRUE(huge.Result().body.empty());
    // A 404 counts as a failure, yet the status stays readable next to the error.
    EXPECT_EQ(missing.Result().status, 404);
    EXPECT_NE(missing.Result().error.find("status 404"), std::string::npos);
    EXPECT_FALSE(refused.Result().error.empty());
    // A refused connection has to report its own cause and not pass as a time-out, although it has
    // the same 0.2 s limit as the slow request.
    EXPECT_EQ(refused.Result().error.find("no complete answer"), std::string::npos) << refused.Result().error;
    for (HttpRequest* r : {&slow, &huge, &missing, &refused}) EXPECT_FALSE(r->Result().ok);
}

// Settings read as numbers are taken only within their bounds; anything else keeps the default with a warning.
TEST(HttpSettings, NumbersOutsideTheirBoundsKeepTheDefaults) {
    struct Case {
        const char* timeout;
        const char* maxBytes;
        double expectedTimeout;
        size_t expectedMaxBytes;
    };
    // Compared with default-built options rather than fixed numbers, so the test follows when a
    // default changes.
    const HttpOptions defaults;
    // Each row tries one text for each setting. The last row shows values that are still taken:
    // 67108864 bytes passes, while 67108865 in the row before falls back to the default.
    const Case cases[] = {
        {"2.5", "1000", 2.5, 1000},
        {"inf", "1e300", defaults.timeoutSeconds, defaults.maxBytes},
        {"1e300", "-5", defaults.timeoutSeconds, defaults.maxBytes},
        {"0", "0.5", defaults.timeoutSeconds, defaults.maxBytes},
        {"nan", "67108865", defaults.timeoutSeconds, defaults.maxBytes},
        {"600", "67108864", 600.0, 67108864},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timeout) + " / " + c.maxBytes);
        PlatformSettings::SetOverride("http_timeout", c.timeout);
        PlatformSettings::SetOverride("http_max_bytes", c.maxBytes);
        const HttpOptions o = HttpOptions::FromSettings();
        EXPECT_EQ(o.timeoutSeconds, c.expectedTimeout);
        EXPECT_EQ(o.maxBytes, c.expectedMaxBytes);
    }
    // Overrides are shared by the whole process, so the last row's 600 and 67108864 must not stay
    // behind for later tests.
    PlatformSettings::SetOverride("http_timeout", std::nullopt);
    PlatformSettings::SetOverride("http_max_bytes", std::nullopt);
}

TEST(HttpAddress, OnlyHttpsOrLoopbackIsAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Plain http is for loopback hosts only, and the host is judged as a whole: anything in the
    // 127 block counts, letter case and port don't matter, and a longer name that merely begins
    // like a loopback host is refused. Other schemes are refused even for loopback.
    const Case cases[] = {
        {"https://switch.example.org/s/SwitchingState.aspx", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.45.6.7/x", true},
        {"http://localhost:1/x", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:8080/x", true},
        {"http://switch.example.org/x", false},
        {"http://128.0.0.1/x", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://localhost.example.org/x", false},
        {"http://[::2]/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(HttpClient::AddressAllowed(c.url, error), c.allowed) << c.url << ": " << error;
        if (!c.allowed) {
            EXPECT_FALSE(error.empty()) << c.url;
        }
    }
    // No frame is run for this client, so Done() can be true only if Get itself settled the
    // request.
    HttpClient client;
    HttpRequest r = client.Get("http://switch.example.org/s");
    EXPECT_TRUE(r.Done());  // refused before anything goes out
    EXPECT_NE(r.Result().error.find("use https"), std::string::npos) << r.Result().error;
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, ARoutineAwaitsTheRequestAndStoppingItCancels) {
    auto* waiter = GameObject::Create("w")->AddComponent<Waiter>();
    // The request is handed to the routine, which is then its owner; the test watches nothing but
    // the Waiter's fields.
    waiter->StartRoutine(waiter->Fetch(client->Get(Url("/bin"))));
    for (int i = 0; i < 2000 && !waiter->finished; ++i) {
        client->WaitForActivity(10);
        Step();
    }
    ASSERT_TRUE(waiter->finished);
    EXPECT_TRUE(waiter->result.ok) << waiter->result.error;

    // A routine stopped while it waits takes its request with it.
    waiter->finished = false;
    RoutineHandle h = waiter->StartRoutine(waiter->Fetch(client->Get(Url("/slow"))));
    // Makes sure the stop meets a request the server is already holding, not one that hasn't left
    // yet.
    ASSERT_TRUE(AwaitSlowArrivals(1));
    EXPECT_EQ(client->ActiveCount(), 1u);
    h.Stop();
    // Checked before the next frame: Stop itself ends the request. The frame after it shows that
    // the routine isn't resumed either.
    EXPECT_EQ(client->ActiveCount(), 0u);
    Step();
    EXPECT_FALSE(waiter->finished);

    // So does dropping the request object, and an explicit Cancel.
    {
        HttpRequest dropped = client->Get(Url("/slow"));
        // The request counts as active as soon as Get returns, without a frame in between.
        EXPECT_EQ(client->ActiveCount(), 1u);
    }
    EXPECT_EQ(client->ActiveCount(), 0u);
    HttpRequest cancelled = client->Get(Url("/slow"));
    // Unlike a dropped request, a cancelled one can still be asked: it is done at once and carries
    // "cancelled" as its error.
    cancelled.Cancel();
    EXPECT_TRUE(cancelled.Done());
    EXPECT_EQ(cancelled.Result().error, "cancelled");
    EXPECT_EQ(client->ActiveCount(), 0u);
}

}  // namespace
}  // namespace quill
