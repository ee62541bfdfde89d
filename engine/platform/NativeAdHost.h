// The host side of the native ad layer: the game binds a listener (setListener) and sends JSON commands
// (receiveMerrowMessage); the ad layer answers through PostFromNative from any thread, and every answer reaches
// the listener on the game thread, in the frame's Messages stage. Expects game-thread calls except PostFromNative.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quill {

class Runtime;

// How the stand-in ad layer answers a rewarded video or an interstitial: shown to the end, closed early, or not at all.
enum class AdReply { None, Complete, Skip };

// What the game hands the host: the ad layer's messages arrive here, on the game thread.
class NativeAdListener {
public:
    virtual ~NativeAdListener() = default;
    virtual void sendToMerrow(const std::string& message) = 0;
};

// Shows the stand-in layer's videos to a person (the desktop window's overlay). `answer` is called once, on the game
// thread, with how the video ended; the host turns that into the layer's reply message.
class NativeAdPresenter {
public:
    virtual ~NativeAdPresenter() = default;
    // `command` is a rewarded video ("6") or an interstitial ("7") command as the game sent it.
    virtual void Present(const std::string& command, std::function<void(AdReply)> answer) = 0;
};

class NativeAdHost {
public:
    // Scripted: headless; answers are scheduled a fixed number of frames later (or come from the input script).
    // Thread: a stand-in ad layer on its own thread answers after a delay in real time.
    enum class Layer { Scripted, Thread };
    static constexpr size_t kMaxQueued = 256;  // messages beyond this wait in no queue: they are dropped

    // Layer: Scripted when the app is headless, else Thread. Reply: the setting "ads" (complete|skip|none), else
    // none headless and complete with the thread. Delays: settings "ads_delay_frames" (30) and "ads_delay" (1 s).
    NativeAdHost();
    ~NativeAdHost();
    NativeAdHost(const NativeAdHost&) = delete;
    NativeAdHost& operator=(const NativeAdHost&) = delete;

    static NativeAdHost* Of(Runtime& runtime);
    static NativeAdHost* Current();

    // The game's side. A null listener unbinds; answers that arrive unbound are dropped.
    void setListener(std::shared_ptr<NativeAdListener> listener);
    bool HasListener() const { return static_cast<bool>(m_listener); }
    // One command of the game (a JSON object as text); traced as native_out and answered by the stand-in layer.
    void receiveMerrowMessage(const std::string& message);

    // The ad layer's side, from any thread: queues a message for the listener.
    void PostFromNative(std::string message);
    // Game thread, once a frame (Messages stage): queues the scheduled answers now due, then hands every queued
    // message to the listener in arrival order (traced as native_in).
    void DeliverPending();

    void SetLayer(Layer layer);
    // With the thread layer, videos go to `presenter` (a person answers) instead of the timed stand-in; other
    // commands are answered as before. nullptr goes back to the timed stand-in.
    void SetPresenter(std::shared_ptr<NativeAdPresenter> presenter) { m_presenter = std::move(presenter); }
    Layer GetLayer() const { return m_layer; }
    void SetAutoReply(AdReply reply) { m_reply = reply; }
    AdReply GetAutoReply() const { return m_reply; }
    void SetReplyDelayFrames(int frames) { m_delayFrames = frames < 0 ? 0 : frames; }
    void SetReplyDelay(std::chrono::milliseconds delay);
    // Thread layer (tests, tools): blocks until the stand-in has posted every answer it owes.
    void WaitUntilIdle();

    // The stand-in's answer to one command: rewarded video ("6") -> {"cmd":"8","flag":..}, interstitial ("7") ->
    // {"cmd":"9","flag":..}, flag "1" for Complete and "0" for Skip; nothing for None or any other command.
    static std::optional<std::string> StandInReply(const std::string& command, AdReply reply);
    // The words of the setting and the runner's --ads.
    static std::optional<AdReply> ParseAdReply(const std::string& word);

    // Every command the game sent, oldest first (the desktop overlay, tests).
    const std::vector<std::string>& SentCommands() const { return m_sent; }

private:
    void StartThread();
    void StopThread();
    void ThreadMain();

    std::shared_ptr<NativeAdListener> m_listener;
    std::shared_ptr<NativeAdPresenter> m_presenter;
    Layer m_layer = Layer::Scripted;
    AdReply m_reply = AdReply::None;
    int m_delayFrames = 30;
    uint64_t m_frame = 0;
    std::vector<std::pair<uint64_t, std::string>> m_scheduled;  // (frame due, answer)
    std::vector<std::string> m_sent;

    // The hand-over queue: written from any thread, drained by the game thread.
    std::mutex m_queueMutex;
    std::deque<std::string> m_queue;
    size_t m_dropped = 0;

    // The stand-in layer's thread and its work.
    struct Work {
        std::chrono::steady_clock::time_point due;
        std::string command;
        AdReply reply;
    };
    std::thread m_thread;
    std::mutex m_workMutex;
    std::condition_variable m_workChanged;
    std::deque<Work> m_work;
    bool m_busy = false;
    bool m_stop = false;
    std::chrono::milliseconds m_delay{1000};
};

}  // namespace quill
