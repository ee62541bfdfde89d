// Outside HTTP requests on the game thread: the client runs every transfer without blocking and is polled once a
// frame (Messages stage); a routine waits with `co_await request` (or `co_await request.Wait()`).
// Expects https addresses (plain http only to loopback: 127.0.0.0/8, ::1, localhost) and no redirects.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace quill {

class Runtime;

struct HttpResult {
    bool ok = false;          // a complete answer with a 2xx status
    long status = 0;          // the HTTP status, 0 when none came
    std::string body;         // the answer (text or bytes)
    std::string error;        // why it failed, empty when ok
};

struct HttpOptions {
    double timeoutSeconds = 10.0;          // the whole transfer, connection included
    size_t maxBytes = 64 * 1024;           // a larger answer fails

    // The bounds a setting must keep to; a value outside them (infinity, 1e300, 0) is refused with a warning.
    static constexpr double kMaxTimeoutSeconds = 600.0;
    static constexpr double kMinTimeoutSeconds = 0.001;
    static constexpr double kMaxBytesLimit = 64.0 * 1024 * 1024;
    // The defaults with the platform settings "http_timeout" (seconds) and "http_max_bytes" applied.
    static HttpOptions FromSettings();
};

namespace detail {
struct HttpTransfer;
}

// One request in flight. Move-only; destroying it (or the routine that holds it) cancels the transfer.
class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<detail::HttpTransfer> transfer) : m_transfer(std::move(transfer)) {}
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    bool Valid() const { return static_cast<bool>(m_transfer); }
    // Finished, failed or cancelled (an empty request is done).
    bool Done() const;
    // The outcome; meaningful once Done().
    const HttpResult& Result() const;
    // Stops the transfer; the result reads as failed with "cancelled".
    void Cancel();
    // A wait that ends once the request is done: `co_await request.Wait();`.
    While Wait() const;
    operator While() const { return Wait(); }

private:
    std::shared_ptr<detail::HttpTransfer> m_transfer;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of a runtime (installed with every runtime), or of the current runtime.
    static HttpClient* Of(Runtime& runtime);
    static HttpClient* Current();

    // Options for requests made without their own. Defaults: the settings "http_timeout" (seconds) and
    // "http_max_bytes" when set, else HttpOptions{}.
    void SetDefaultOptions(HttpOptions options) { m_defaults = options; }
    const HttpOptions& DefaultOptions() const { return m_defaults; }

    // A form post of url-encoded fields, in the given order.
    HttpRequest PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields);
    HttpRequest PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                         const HttpOptions& options);
    // A download (text or binary: the body holds the bytes as they came).
    HttpRequest Get(const std::string& url);
    HttpRequest Get(const std::string& url, const HttpOptions& options);

    // Advances every transfer without blocking and completes the finished ones. Called once a frame.
    void Poll();
    // Blocks up to `milliseconds` until a transfer has something to do (tests and tools; never the frame loop).
    void WaitForActivity(int milliseconds);
    size_t ActiveCount() const;

    // Whether `url` may be requested: https, or http to a loopback address. On refusal `error` says why.
    static bool AddressAllowed(const std::string& url, std::string& error);
    // "a=1&b=x%20y": the fields url-encoded.
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

    struct Impl;

private:
    HttpRequest Start(const std::string& url, const std::string* form, const HttpOptions& options);
    std::shared_ptr<Impl> m_impl;
    HttpOptions m_defaults;
};

}  // namespace quill
