/*
 * Plays the part of a native ad layer and carries its replies back to the game. A command is
 * recorded, then answered by one of three routes: a frame-counted schedule, a presenter, or a
 * worker thread that waits for a due time. All three end in PostFromNative, whose locked queue
 * DeliverPending drains once a frame. The queue and the worker's job list have separate mutexes,
 * so posting a reply does not hold up new commands.
 */
#include "engine/platform/NativeAdHost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/Json.h"
#include "engine/platform/PlatformSettings.h"

namespace quill {

namespace {

constexpr size_t kMaxCommandBytes = 64 * 1024;

void Install(Runtime& runtime) {
    NativeAdHost& host = runtime.AddService(std::make_unique<NativeAdHost>());
    runtime.AddStageHook(FrameStage::Messages, [&host] { host.DeliverPending(); });
}

// The initializer runs the registration during static initialization; the value itself is not read
// here.
const bool kInstalled = RuntimeModule::Register("native_ads", 50, Install);

}  // namespace

NativeAdHost::NativeAdHost() {
    // The layer comes first because the default reply depends on it. A setting that is unknown or
    // out of range leaves the default in place. The worker thread is not started here but by the
    // first command that needs it.
    m_layer = Application::Headless() ? Layer::Scripted : Layer::Thread;
    m_reply = m_layer == Layer::Scripted ? AdReply::None : AdReply::Complete;
    if (std::optional<std::string> word = PlatformSettings::Get("ads")) {
        if (std::optional<AdReply> r = ParseAdReply(*word)) m_reply = *r;
        else Log::Error("setting \"ads\": expected complete, skip or none, got \"" + *word + "\"");
    }
    if (std::optional<double> f = PlatformSettings::GetNumber("ads_delay_frames"); f && *f >= 0 && *f <= 1e6)
        m_delayFrames = static_cast<int>(*f);
    // Seconds become whole milliseconds: 0.25 gives 250. A NaN fails both comparisons and keeps
    // the default.
    if (std::optional<double> s = PlatformSettings::GetNumber("ads_delay"); s && *s >= 0 && *s <= 3600)
        m_delay = std::chrono::milliseconds(std::lround(*s * 1000.0));
}

NativeAdHost::~NativeAdHost() { StopThread(); }

NativeAdHost* NativeAdHost::Of(Runtime& runtime) { return runtime.Service<NativeAdHost>(); }

NativeAdHost* NativeAdHost::Current() {
    Runtime* r = Runtime::Current();
    return r ? Of(*r) : nullptr;
}

std::optional<AdReply> NativeAdHost::ParseAdReply(const std::string& word) {
    if (word == "complete") return AdReply::Complete;
    if (word == "skip") return AdReply::Skip;
    if (word == "none") return AdReply::None;
    return std::nullopt;
}

std::optional<std::string> NativeAdHost::StandInReply(const std::string& command, AdReply reply) {
    if (reply == AdReply::None) return std::nullopt;
    JsonParseResult parsed = Json::ParseObject(command, kMaxCommandBytes);
    if (!parsed) return std::nullopt;
    auto cmd = parsed.value->find("cmd");
    // The command number must be text: {"cmd":"6"} is answered, {"cmd":6} is not.
    if (cmd == parsed.value->end() || !cmd->is_string()) return std::nullopt;
    const std::string flag = reply == AdReply::Complete ? "1" : "0";
    const std::string& c = cmd->get_ref<const std::string&>();
    if (c == "6") return Json::WriteTextObject({{"cmd", "8"}, {"flag", flag}});
    if (c == "7") return Json::WriteTextObject({{"cmd", "9"}, {"flag", flag}});
    return std::nullopt;  // init, banner and privacy page: nothing comes back
}

void NativeAdHost::setListener(std::shared_ptr<NativeAdListener> listener) { m_listener = std::move(listener); }

void NativeAdHost::receiveMerrowMessage(const std::string& message) {
    Trace::Emit("native_out", {{"message", message}});
    m_sent.push_back(message);
    // The answer is fixed at sending time, so a later SetAutoReply does not change it. With
    // m_frame at 10 and a delay of 30 it falls due at frame 40. A delay of 0 counts as 1.
    if (m_layer == Layer::Scripted) {
        if (std::optional<std::string> answer = StandInReply(message, m_reply))
            m_scheduled.emplace_back(m_frame + static_cast<uint64_t>(std::max(1, m_delayFrames)), std::move(*answer));
        return;
    }
    // Complete is passed only to ask whether this command has a reply at all; with m_reply the
    // test would fail whenever that is None.
    if (m_presenter && StandInReply(message, AdReply::Complete)) {
        // The reply goes through the same hand-over queue as the stand-in's, so it arrives in a later frame.
        m_presenter->Present(message, [this, message](AdReply reply) {
            if (std::optional<std::string> answer = StandInReply(message, reply)) PostFromNative(std::move(*answer));
        });
        return;
    }
    StartThread();
    {
        // SetReplyDelay writes m_delay under this same mutex, and the worker reads the job list
        // under it.
        std::lock_guard lock(m_workMutex);
        m_work.push_back({std::chrono::steady_clock::now() + m_delay, message, m_reply});
    }
    m_workChanged.notify_all();
}

void NativeAdHost::PostFromNative(std::string message) {
    std::lock_guard lock(m_queueMutex);
    // A full queue refuses the newest message and keeps the older ones. The count is reported by
    // the next DeliverPending, one log line for the whole batch.
    if (m_queue.size() >= kMaxQueued) {
        ++m_dropped;
        return;
    }
    m_queue.push_back(std::move(message));
}

void NativeAdHost::DeliverPending() {
    ++m_frame;
    // Scheduled answers join the same queue, in the order they were scheduled.
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (it->first <= m_frame) {
            PostFromNative(std::move(it->second));
            it = m_scheduled.erase(it);
        } else {
            ++it;
        }
    }
    std::deque<std::string> batch;
    size_t dropped = 0;
    {
        // Swapping the queue out frees the mutex before the listener runs, so a listener may cause
        // new posts without deadlock. Those land in the fresh queue and wait for the next frame.
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
        std::swap(dropped, m_dropped);
    }
    if (dropped > 0)
        Log::Error("native ad layer: " + std::to_string(dropped) + " message(s) dropped: more than " +
                   std::to_string(kMaxQueued) + " waiting");
    for (std::string& message : batch) {
        Trace::Emit("native_in", {{"message", message}});
        // Held for the call: the listener may unbind itself while it handles the message.
        std::shared_ptr<NativeAdListener> listener = m_listener;
        if (listener) listener->sendToMerrow(message);
        else Log::Info("native ad layer: a message arrived with no listener bound; dropped");
    }
}

void NativeAdHost::SetLayer(Layer layer) {
    if (layer == m_layer) return;
    // Leaving the thread layer discards its unanswered jobs. Answers already scheduled by frame
    // stay and are still delivered after a switch.
    if (m_layer == Layer::Thread) StopThread();
    m_layer = layer;
}

void NativeAdHost::SetReplyDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_workMutex);
    m_delay = std::max(std::chrono::milliseconds(0), delay);
}

void NativeAdHost::WaitUntilIdle() {
    std::unique_lock lock(m_workMutex);
    // An empty job list is not enough: the last job may be out of the list while its reply is
    // still being built, which m_busy shows.
    m_workChanged.wait(lock, [this] { return (m_work.empty() && !m_busy) || !m_thread.joinable(); });
}

void NativeAdHost::StartThread() {
    if (m_thread.joinable()) return;
    {
        std::lock_guard lock(m_workMutex);
        m_stop = false;
    }
    m_thread = std::thread([this] { ThreadMain(); });
}

void NativeAdHost::StopThread() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_workMutex);
        // The flag is set under the mutex so the worker cannot miss it between its test and its
        // wait. A job already taken is still answered before the join returns.
        m_stop = true;
        m_work.clear();
    }
    m_workChanged.notify_all();
    m_thread.join();
    m_workChanged.notify_all();
}

void NativeAdHost::ThreadMain() {
    std::unique_lock lock(m_workMutex);
    while (!m_stop) {
        if (m_work.empty()) {
            m_workChanged.wait(lock);
            continue;
        }
        // Only the front job is timed, so a later job with a shorter delay still waits its turn.
        auto due = m_work.front().due;
        if (std::chrono::steady_clock::now() < due) {
            m_workChanged.wait_until(lock, due);
            continue;
        }
        Work work = std::move(m_work.front());
        m_work.pop_front();
        // Set before unlocking, so a waiter never sees an empty list while this job's reply is
        // unposted.
        m_busy = true;
        lock.unlock();
        // Answered here, on the layer's own thread, as the native layer would.
        if (std::optional<std::string> answer = StandInReply(work.command, work.reply)) PostFromNative(std::move(*answer));
        lock.lock();
        m_busy = false;
        m_workChanged.notify_all();
    }
}

}  // namespace quill
