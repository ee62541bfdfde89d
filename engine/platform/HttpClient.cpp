/*
 * Runs HTTP transfers through one libcurl multi handle that the frame loop drives. Start checks
 * the address, sets up an easy handle and files the transfer in the active map; Poll advances the
 * transfers and writes each outcome into the HttpTransfer that the caller's HttpRequest reads. Map
 * and request share ownership of the transfer, while the transfer refers back to the client
 * weakly, so either side may go first. Nothing here locks, so a client and its requests belong on
 * one thread.
 */
#include "engine/platform/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/platform/PlatformSettings.h"

namespace quill {

namespace detail {

// Curl keeps raw pointers to this object, its form and its error buffer, so it must stay at one
// address and outlive its easy handle.
struct HttpTransfer {
    CURL* easy = nullptr;
    // Weak, so that a request held by a routine does not keep a closed client alive.
    std::weak_ptr<HttpClient::Impl> owner;
    std::string url;
    std::string form;
    size_t maxBytes = 0;
    double timeoutSeconds = 0.0;
    // Set by OnData so that Poll can tell an oversized body from other write errors.
    bool overflow = false;
    // Once true, the result is final: Cancel leaves it alone and waits end.
    bool done = false;
    HttpResult result;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace detail

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::map<CURL*, std::shared_ptr<detail::HttpTransfer>> active;

    Impl() { multi = curl_multi_init(); }
    ~Impl() {
        // Each handle has to leave the multi handle before that is cleaned up. Marking the
        // transfers done ends waits that would otherwise never finish, since no Poll will come.
        for (auto& [easy, transfer] : active) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            transfer->easy = nullptr;
            transfer->done = true;
            transfer->result.ok = false;
            transfer->result.error = "the HTTP client was closed";
        }
        active.clear();
        if (multi) curl_multi_cleanup(multi);
    }
    // Callers hold their own share of the transfer, because they still clear `easy` and set `done`
    // on it afterwards.
    void Remove(detail::HttpTransfer& t) {
        if (!t.easy) return;
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        active.erase(t.easy);  // may drop the last owner of `t`: nothing touches it after this
    }
};

namespace {

void GlobalInit() {
    // A function-local static runs its initializer once, however many clients are created.
    static const bool kInit = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)kInit;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<detail::HttpTransfer*>(user);
    size_t n = size * count;
    // With a limit of 65536 and 65000 bytes held, a chunk of 1000 is refused, while one of 536
    // still fits. This counts bytes that really arrive, so it also covers answers that announce no
    // length.
    if (t->result.body.size() + n > t->maxBytes) {
        t->overflow = true;
        return 0;  // stops the transfer with a write error
    }
    t->result.body.append(data, n);
    return n;
}

bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost") return true;
    // IPv6 hosts come in brackets in a URL, and inet_pton does not accept those.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string SecondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// Gives back a request that is already done, so callers handle a refusal like a failed transfer:
// status 0, `ok` false and an error text.
HttpRequest Refused(const std::string& error) {
    auto t = std::make_shared<detail::HttpTransfer>();
    t->done = true;
    t->result.error = error;
    return HttpRequest(std::move(t));
}


void Install(Runtime& runtime) {
    HttpClient& client = runtime.AddService(std::make_unique<HttpClient>());
    // The hook captures the client by reference, so the service must live as long as the hook can
    // run.
    runtime.AddStageHook(FrameStage::Messages, [&client] { client.Poll(); });
}

const bool kInstalled = RuntimeModule::Register("http", 40, Install);

// A numeric setting within [low, high], or nullopt with a warning naming it when it is set but out of range.
std::optional<double> BoundedSetting(const char* name, double low, double high) {
    const std::optional<double> value = PlatformSettings::GetNumber(name);
    if (!value) return std::nullopt;
    if (std::isfinite(*value) && *value >= low && *value <= high) return value;
    Log::Warning(std::string("HttpClient: the setting ") + name + " = " + std::to_string(*value) +
                 " is outside " + std::to_string(low) + " to " + std::to_string(high) + "; using the default");
    return std::nullopt;
}

}  // namespace

HttpOptions HttpOptions::FromSettings() {
    HttpOptions o;
    if (auto t = BoundedSetting("http_timeout", kMinTimeoutSeconds, kMaxTimeoutSeconds)) o.timeoutSeconds = *t;
    // The range check comes before the cast, so the value fits; a fraction is dropped, as 1500.7
    // becomes 1500.
    if (auto m = BoundedSetting("http_max_bytes", 1.0, kMaxBytesLimit)) o.maxBytes = static_cast<size_t>(*m);
    return o;
}

// --- HttpRequest -------------------------------------------------------------

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        // The old transfer is stopped first; otherwise the client's map would keep it running with
        // nobody to read it. The source ends up empty, so its destructor cancels nothing.
        Cancel();
        m_transfer = std::move(other.m_transfer);
    }
    return *this;
}

HttpRequest::~HttpRequest() { Cancel(); }

bool HttpRequest::Done() const { return !m_transfer || m_transfer->done; }

const HttpResult& HttpRequest::Result() const {
    static const HttpResult kEmpty{false, 0, {}, "no request"};
    // An empty request reads as a failure, so the returned reference is valid even without a
    // transfer.
    return m_transfer ? m_transfer->result : kEmpty;
}

void HttpRequest::Cancel() {
    // A finished request keeps its result, so cancelling late, or from the destructor, does not
    // overwrite it.
    if (!m_transfer || m_transfer->done) return;
    std::shared_ptr<detail::HttpTransfer> keep = m_transfer;
    // Remove frees the easy handle and drops the map's share; `keep` holds the transfer for the
    // writes below.
    if (auto owner = keep->owner.lock()) owner->Remove(*keep);
    keep->easy = nullptr;
    keep->done = true;
    keep->result.ok = false;
    keep->result.error = "cancelled";
}

While HttpRequest::Wait() const {
    // The wait owns a share of the transfer rather than pointing at this object, so the request
    // may be moved or destroyed meanwhile. Destroying it cancels, which sets `done` and ends the
    // wait.
    std::shared_ptr<detail::HttpTransfer> t = m_transfer;
    return While{[t] { return t && !t->done; }};
}

// --- HttpClient --------------------------------------------------------------

HttpClient::HttpClient() {
    // Has to come before Impl is built, since its constructor already calls into curl.
    GlobalInit();
    m_impl = std::make_shared<Impl>();
    // Read once here; later changes to the settings do not reach this client.
    m_defaults = HttpOptions::FromSettings();
}

HttpClient::~HttpClient() = default;

HttpClient* HttpClient::Of(Runtime& runtime) { return runtime.Service<HttpClient>(); }

HttpClient* HttpClient::Current() {
    Runtime* r = Runtime::Current();
    return r ? Of(*r) : nullptr;
}

bool HttpClient::AddressAllowed(const std::string& url, std::string& error) {
    CURLU* u = curl_url();
    if (!u) {
        error = "out of memory";
        return false;
    }
    bool allowed = false;
    // Curl's own parser splits the address, so the check does not depend on a second reading of
    // URL syntax. With no flags given, text without a scheme, such as "example.com/x", is rejected
    // here.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        error = "\"" + url + "\" is not a valid address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        std::string s = scheme ? scheme : "";
        std::string h = host ? host : "";
        if (s == "https" && !h.empty()) allowed = true;
        else if (s == "http" && IsLoopbackHost(h)) allowed = true;
        else if (s == "http")
            error = "\"" + url + "\" refused: plain http is only allowed to loopback addresses; use https";
        else
            error = "\"" + url + "\" refused: only https addresses are allowed";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return allowed;
}

std::string HttpClient::EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out += '&';
        // Escaping keeps the separators unambiguous: the value "R&D" becomes "R%26D". Passing the
        // length keeps zero bytes inside a value.
        char* k = curl_easy_escape(nullptr, key.c_str(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
        out += k ? k : "";
        out += '=';
        out += v ? v : "";
        curl_free(k);
        curl_free(v);
    }
    return out;
}

HttpRequest HttpClient::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    return PostForm(url, fields, m_defaults);
}

HttpRequest HttpClient::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                                 const HttpOptions& options) {
    // This string lives only until the return; Start copies it into the transfer.
    std::string form = EncodeForm(fields);
    return Start(url, &form, options);
}

HttpRequest HttpClient::Get(const std::string& url) { return Get(url, m_defaults); }

HttpRequest HttpClient::Get(const std::string& url, const HttpOptions& options) { return Start(url, nullptr, options); }

// A null `form` makes a GET, any other a POST, even when the form is empty. Each failure on the
// way yields a finished request, not an exception or an invalid one.
HttpRequest HttpClient::Start(const std::string& url, const std::string* form, const HttpOptions& options) {
    std::string error;
    if (!AddressAllowed(url, error)) return Refused(error);
    if (!m_impl->multi) return Refused("the HTTP client could not start");
    CURL* easy = curl_easy_init();
    if (!easy) return Refused("could not start a transfer to \"" + url + "\"");

    auto t = std::make_shared<detail::HttpTransfer>();
    t->easy = easy;
    t->owner = m_impl;
    t->url = url;
    t->maxBytes = options.maxBytes;
    t->timeoutSeconds = options.timeoutSeconds;
    // Options made in code are held to the same bounds as the settings: no overflow to a tiny time-out.
    const double seconds = std::isfinite(options.timeoutSeconds)
                               ? std::clamp(options.timeoutSeconds, HttpOptions::kMinTimeoutSeconds,
                                            HttpOptions::kMaxTimeoutSeconds)
                               : HttpOptions::kMaxTimeoutSeconds;
    // 0.001 s gives 1 ms and 10 s gives 10000. The floor of 1 matters because curl reads 0 as "no
    // limit". Infinity and NaN were turned into the longest allowed time above.
    long timeoutMs = std::max(1L, std::lround(seconds * 1000.0));

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect could leave https
    // Keeps curl from using signals for time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");  // loopback never goes through a proxy
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Lets curl give up early when the server announces too large a size; OnData enforces the
    // limit on the bytes received.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    // A raw pointer: the share stored in `active` keeps the transfer alive until Remove has freed
    // the handle.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (form) {
        // CURLOPT_POSTFIELDS stores the pointer and copies nothing, so the text has to live in the
        // transfer. The URL needs no such care, as curl copies it.
        t->form = *form;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->form.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->form.size()));
    }
    if (curl_multi_add_handle(m_impl->multi, easy) != CURLM_OK) {
        // The transfer is not in `active` yet, so Remove would never see this handle.
        curl_easy_cleanup(easy);
        return Refused("could not start a transfer to \"" + url + "\"");
    }
    // The map takes its share before the local pointer is moved into the request.
    m_impl->active[easy] = t;
    return HttpRequest(std::move(t));
}

void HttpClient::Poll() {
    if (!m_impl->multi || m_impl->active.empty()) return;
    int running = 0;
    // Does what can be done now and returns; completions are collected from the message queue
    // below, not from `running`.
    curl_multi_perform(m_impl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_impl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = m_impl->active.find(msg->easy_handle);
        if (it == m_impl->active.end()) continue;
        // Remove erases the map entry, so this share keeps the transfer usable to the end of the
        // loop body.
        std::shared_ptr<detail::HttpTransfer> t = it->second;
        // Copied now because the message does not survive removing its handle.
        CURLcode code = msg->data.result;
        HttpResult& r = t->result;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (code == CURLE_OK) {
            // CURLE_OK means only that an answer came in full. A 404 gets here too, and so does a
            // 302, since redirects are not followed; both become failures that keep their status.
            r.ok = r.status >= 200 && r.status < 300;
            if (!r.ok) r.error = t->url + ": the server answered with status " + std::to_string(r.status);
        } else if (t->overflow || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = t->url + ": the answer is larger than " + std::to_string(t->maxBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = t->url + ": no complete answer within " + SecondsText(t->timeoutSeconds) + " s";
        } else {
            // Curl may leave the buffer empty, in which case its general text for the code is
            // used.
            r.error = t->url + ": " + (t->errorBuffer[0] ? std::string(t->errorBuffer) : curl_easy_strerror(code));
        }
        // A partial body or an error page is dropped, so it cannot be taken for the requested
        // content.
        if (!r.ok) r.body.clear();
        m_impl->Remove(*t);
        t->easy = nullptr;
        // Set last, once the result is complete, because this is what waits and Done look at.
        t->done = true;
    }
}

void HttpClient::WaitForActivity(int milliseconds) {
    if (!m_impl->multi || m_impl->active.empty()) return;
    int fds = 0;
    // This only waits for activity; Poll has to follow to collect finished transfers.
    curl_multi_poll(m_impl->multi, nullptr, 0, milliseconds, &fds);
}

size_t HttpClient::ActiveCount() const { return m_impl->active.size(); }

}  // namespace quill
