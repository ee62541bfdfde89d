#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggStream.h"

namespace quill {
namespace {

constexpr float kMaxPitch = 10.0f;
// OpenAL refuses a pitch of 0; the smallest rate it takes holds the voice all but still.
constexpr float kMinPitch = 1e-3f;
constexpr float kMinReference = 1e-4f;
constexpr int kBufferSweepFrames = 120;
// A streamed clip plays from a queue of this many buffers of this many frames each (about 1.5 s at 44.1 kHz), so a
// long frame (a scene load) doesn't run it dry; they are refilled once per frame.
constexpr int kStreamBuffers = 4;
constexpr size_t kStreamBufferFrames = 16384;

// The engine's frame has z forward (left-handed); OpenAL's looks down -z.
void ToAL(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

using PauseFn = void(ALC_APIENTRY*)(ALCdevice*);

// Opening the default device on a machine without a sound card makes OpenAL Soft log an error and ALSA print
// a screenful of configuration errors; the caller says in one line that the game runs silently instead. OpenAL
// Soft reads its log level once, at its first use in the process (a level the user set is kept), and ALSA's
// error handler is silenced only while the device is probed (OpenAL loads the same libasound handle).
class QuietProbe {
public:
    QuietProbe() {
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        m_alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (m_alsa) m_setHandler = reinterpret_cast<SetHandlerFn>(::dlsym(m_alsa, "snd_lib_error_set_handler"));
        if (m_setHandler) m_setHandler(&Silent);
    }
    ~QuietProbe() {
        if (m_setHandler) m_setHandler(nullptr);  // ALSA's own handler again
        if (m_alsa) ::dlclose(m_alsa);
    }
    QuietProbe(const QuietProbe&) = delete;
    QuietProbe& operator=(const QuietProbe&) = delete;

private:
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandlerFn = int (*)(ErrorHandler);
    static void Silent(const char*, int, const char*, int, const char*, ...) {}

    void* m_alsa = nullptr;
    SetHandlerFn m_setHandler = nullptr;
};

}  // namespace

namespace {

// A streamed voice: its decoder and the buffers it cycles through the source's queue. `queuedFrom` holds the
// clip frame each queued buffer starts at, oldest first, so the voice's time is read from the one playing.
struct OpenALStream {
    std::unique_ptr<OggStream> decoder;
    ALuint buffers[kStreamBuffers] = {};
    std::vector<uint64_t> queuedFrom;
    std::vector<int16_t> pcm;
    std::vector<int16_t> mono;
    bool downmix = false;  // a stereo clip placed in the world plays as mono
    bool loop = false;
    bool ended = false;    // the decoder has given its last frame (no loop)

    ~OpenALStream() {
        if (buffers[0]) alDeleteBuffers(kStreamBuffers, buffers);
    }
    // Decodes the next stretch into `buffer`; false when nothing is left.
    bool Fill(ALuint buffer, int rate) {
        if (ended) return false;
        const int channels = decoder->Layout().channels;
        pcm.resize(kStreamBufferFrames * static_cast<size_t>(channels));
        const uint64_t from = decoder->Position();
        const size_t frames = decoder->Read(pcm, loop);
        if (frames < kStreamBufferFrames) ended = !loop || frames == 0;
        if (frames == 0) return false;
        const int16_t* data = pcm.data();
        int outChannels = channels;
        if (downmix && channels == 2) {
            mono.resize(frames);
            for (size_t i = 0; i < frames; ++i) mono[i] = static_cast<int16_t>((pcm[2 * i] + pcm[2 * i + 1]) / 2);
            data = mono.data();
            outChannels = 1;
        }
        alBufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data,
                     static_cast<ALsizei>(frames * static_cast<size_t>(outChannels) * sizeof(int16_t)), rate);
        queuedFrom.push_back(from);
        return true;
    }
};

}  // namespace

struct OpenALAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    PauseFn pauseDevice = nullptr;
    PauseFn resumeDevice = nullptr;
    bool perSourceModel = false;
    bool sourceRadius = false;
    bool suspended = false;

    struct Slot {
        ALuint source = 0;
        VoiceId voice = 0;  // 0: free
        std::shared_ptr<const AudioClip> clip;
        int priority = 128;
        bool paused = false;          // paused by its source
        bool suspendPaused = false;   // paused by a suspension without device pause
        std::unique_ptr<OpenALStream> stream;  // a streamed clip's decoder and queued buffers
    };
    std::vector<Slot> slots;
    std::unordered_map<VoiceId, size_t> voices;
    VoiceId nextId = 1;

    struct Buffers {
        std::weak_ptr<const AudioClip> clip;
        ALuint native = 0;
        ALuint mono = 0;
    };
    std::unordered_map<const AudioClip*, Buffers> buffers;
    ListenerPose listener;
    int framesSinceSweep = 0;

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    Slot* Find(VoiceId voice) {
        auto it = voices.find(voice);
        return it == voices.end() ? nullptr : &slots[it->second];
    }
    const Slot* Find(VoiceId voice) const {
        auto it = voices.find(voice);
        return it == voices.end() ? nullptr : &slots[it->second];
    }

    ALint State(const Slot& s) const {
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        return state;
    }

    void Release(Slot& s) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.stream.reset();
        voices.erase(s.voice);
        s.voice = 0;
        s.clip.reset();
        s.paused = s.suspendPaused = false;
    }

    static ALuint Upload(const std::vector<int16_t>& samples, int channels, int rate) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    void DeleteBuffers(Buffers& b) {
        if (b.native) alDeleteBuffers(1, &b.native);
        if (b.mono) alDeleteBuffers(1, &b.mono);
        b.native = b.mono = 0;
    }

    // A stereo clip plays positionally only as mono (OpenAL doesn't place multi-channel buffers).
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip, bool positional) {
        Buffers& b = buffers[clip.get()];
        if (b.clip.expired() && (b.native || b.mono)) DeleteBuffers(b);  // an older clip at the same address
        b.clip = clip;
        bool mono = positional && clip->Channels() == 2;
        ALuint& buffer = mono ? b.mono : b.native;
        if (!buffer)
            buffer = mono ? Upload(clip->MonoSamples(), 1, clip->SampleRate())
                          : Upload(clip->Samples(), clip->Channels(), clip->SampleRate());
        return buffer;
    }

    void SweepBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                DeleteBuffers(it->second);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Queues the streamed voice's buffers from `frame` on; false when the clip gives no sound there.
    static bool StartStream(Slot& s, uint64_t frame) {
        OpenALStream& st = *s.stream;
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        st.queuedFrom.clear();
        st.ended = false;
        if (!st.decoder->Seek(frame)) return false;
        for (ALuint buffer : st.buffers) {
            if (!st.Fill(buffer, s.clip->SampleRate())) break;
            alSourceQueueBuffers(s.source, 1, &buffer);
        }
        return !st.queuedFrom.empty();
    }

    // Once per frame: played buffers are refilled and queued again; a voice that ran dry during a long frame
    // plays on. Returns false when a non-looping stream has played to its end.
    static bool ServiceStream(Slot& s) {
        OpenALStream& st = *s.stream;
        ALint processed = 0;
        alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(s.source, 1, &buffer);
            if (!st.queuedFrom.empty()) st.queuedFrom.erase(st.queuedFrom.begin());
            if (st.Fill(buffer, s.clip->SampleRate())) alSourceQueueBuffers(s.source, 1, &buffer);
        }
        if (st.queuedFrom.empty()) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED && !s.paused && !s.suspendPaused) alSourcePlay(s.source);
        return true;
    }

    // The clip time of a streamed voice: where the buffer playing now started, plus the offset into it.
    static double StreamTime(const Slot& s) {
        const OpenALStream& st = *s.stream;
        if (st.queuedFrom.empty()) return s.clip->Length();
        ALint offset = 0;
        alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
        const uint64_t frames = s.clip->FrameCount();
        const uint64_t at = (st.queuedFrom.front() + static_cast<uint64_t>(std::max(offset, 0))) % std::max<uint64_t>(frames, 1);
        return static_cast<double>(at) / s.clip->SampleRate();
    }

    void Apply(const Slot& s, const VoiceParams& p) {
        ALuint src = s.source;
        alSourcef(src, AL_GAIN, std::max(p.gain, 0.0f));
        alSourcef(src, AL_PITCH, std::clamp(p.pitch, kMinPitch, kMaxPitch));
        // A streamed voice loops by decoding from the start again, never by OpenAL repeating its queue.
        alSourcei(src, AL_LOOPING, p.loop && !s.stream ? AL_TRUE : AL_FALSE);
        if (s.stream) s.stream->loop = p.loop;
        float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
        if (blend <= 0.0f) {
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
            alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
            if (sourceRadius) alSourcef(src, AL_SOURCE_RADIUS, 0.0f);
            return;
        }
        ALfloat v[3];
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        ToAL(p.position, v);
        alSourcefv(src, AL_POSITION, v);
        ToAL(p.velocity, v);
        alSourcefv(src, AL_VELOCITY, v);
        if (perSourceModel)
            alSourcei(src, AL_DISTANCE_MODEL,
                      p.rolloff == AudioRolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
        float ref = std::max(p.minDistance, kMinReference);
        alSourcef(src, AL_REFERENCE_DISTANCE, ref);
        alSourcef(src, AL_MAX_DISTANCE, std::max(p.maxDistance, ref));
        // The blend scales the attenuation: exactly a mix of plain and attenuated gain for linear roll-off.
        alSourcef(src, AL_ROLLOFF_FACTOR, blend);
        if (sourceRadius) {
            // OpenAL spreads a source of radius r at distance d over 2·asin(r/d); r ≥ d surrounds the listener.
            float d = std::max(glm::length(p.position - listener.position), kMinReference);
            float spread = std::clamp(p.spread, 0.0f, 360.0f);
            float r = spread >= 360.0f ? 2.0f * d : d * std::sin(glm::radians(std::min(spread, 180.0f)) * 0.5f);
            alSourcef(src, AL_SOURCE_RADIUS, r);
        }
        (void)alGetError();
    }
};

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(int poolSize) {
    auto impl = std::make_unique<Impl>();
    {
        QuietProbe quiet;
        impl->device = alcOpenDevice(nullptr);
    }
    if (!impl->device) return nullptr;
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        alcCloseDevice(impl->device);
        return nullptr;
    }
    impl->MakeCurrent();
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_pause_device")) {
        impl->pauseDevice = reinterpret_cast<PauseFn>(alcGetProcAddress(impl->device, "alcDevicePauseSOFT"));
        impl->resumeDevice = reinterpret_cast<PauseFn>(alcGetProcAddress(impl->device, "alcDeviceResumeSOFT"));
    }
    impl->perSourceModel = alIsExtensionPresent("AL_EXT_source_distance_model");
    if (impl->perSourceModel) alEnable(AL_SOURCE_DISTANCE_MODEL);
    impl->sourceRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    (void)alGetError();
    for (int i = 0; i < poolSize; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the device allows fewer
        Impl::Slot slot;
        slot.source = source;
        impl->slots.push_back(std::move(slot));
    }
    if (impl->slots.empty()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        return nullptr;
    }
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

OpenALAudioBackend::~OpenALAudioBackend() {
    Impl& m = *m_impl;
    m.MakeCurrent();
    for (auto& s : m.slots) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.stream.reset();
        alDeleteSources(1, &s.source);
    }
    for (auto& [clip, b] : m.buffers) m.DeleteBuffers(b);
    if (m.suspended && m.resumeDevice) m.resumeDevice(m.device);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

const char* OpenALAudioBackend::DeviceName() const { return alcGetString(m_impl->device, ALC_DEVICE_SPECIFIER); }
int OpenALAudioBackend::PoolSize() const { return static_cast<int>(m_impl->slots.size()); }

VoiceId OpenALAudioBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double offset,
                                  uint64_t) {
    if (!clip) return 0;
    Impl& m = *m_impl;
    m.MakeCurrent();
    (void)alGetError();
    Impl::Slot* slot = nullptr;
    for (auto& s : m.slots)
        if (s.voice == 0 || (!s.stream && !s.paused && !s.suspendPaused && m.State(s) == AL_STOPPED)) {
            if (s.voice) m.Release(s);
            slot = &s;
            break;
        }
    if (!slot) {
        // The pool is full: the least important voice gives way, unless it is more important than the new one
        // (equal priority: the new voice wins).
        Impl::Slot* weakest = nullptr;
        for (auto& s : m.slots)
            if (!weakest || s.priority > weakest->priority) weakest = &s;
        if (!weakest || weakest->priority < params.priority) return 0;
        m.Release(*weakest);
        slot = weakest;
    }
    if (clip->Streamed()) {
        auto stream = std::make_unique<OpenALStream>();
        stream->decoder = clip->OpenStream();
        if (!stream->decoder) return 0;
        alGenBuffers(kStreamBuffers, stream->buffers);
        if (alGetError() != AL_NO_ERROR) {
            stream->buffers[0] = 0;
            return 0;
        }
        stream->downmix = params.spatialBlend > 0.0f;
        stream->loop = params.loop;
        slot->clip = clip;
        slot->stream = std::move(stream);
        const double start = std::clamp(offset, 0.0, clip->Length());
        if (!Impl::StartStream(*slot, static_cast<uint64_t>(start * clip->SampleRate()))) {
            m.Release(*slot);
            return 0;
        }
        m.Apply(*slot, params);
    } else {
        ALuint buffer = m.BufferFor(clip, params.spatialBlend > 0.0f);
        if (!buffer) return 0;
        alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
        m.Apply(*slot, params);
        alSourcef(slot->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offset, 0.0, clip->Length())));
    }
    alSourcePlay(slot->source);
    if (alGetError() != AL_NO_ERROR) {
        m.Release(*slot);
        return 0;
    }
    VoiceId id = m.nextId++;
    slot->voice = id;
    slot->clip = std::move(clip);
    slot->priority = params.priority;
    m.voices[id] = static_cast<size_t>(slot - m.slots.data());
    return id;
}

void OpenALAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    Impl::Slot* s = m_impl->Find(voice);
    if (!s) return;
    m_impl->MakeCurrent();
    s->priority = params.priority;
    m_impl->Apply(*s, params);
}

void OpenALAudioBackend::Stop(VoiceId voice) {
    if (Impl::Slot* s = m_impl->Find(voice)) {
        m_impl->MakeCurrent();
        m_impl->Release(*s);
    }
}

void OpenALAudioBackend::SetPaused(VoiceId voice, bool paused) {
    Impl::Slot* s = m_impl->Find(voice);
    if (!s || s->paused == paused) return;
    m_impl->MakeCurrent();
    if (!s->stream && m_impl->State(*s) == AL_STOPPED) return;
    s->paused = paused;
    if (s->suspendPaused) return;  // it stays held until the app comes back
    if (paused)
        alSourcePause(s->source);
    else
        alSourcePlay(s->source);
}

bool OpenALAudioBackend::IsPlaying(VoiceId voice) const {
    const Impl::Slot* s = m_impl->Find(voice);
    if (!s || s->paused) return false;
    if (s->stream) return true;  // let go once it has played to its end
    m_impl->MakeCurrent();
    ALint state = m_impl->State(*s);
    return state == AL_PLAYING || (state == AL_PAUSED && s->suspendPaused);
}

bool OpenALAudioBackend::IsAlive(VoiceId voice) const {
    const Impl::Slot* s = m_impl->Find(voice);
    if (!s) return false;
    if (s->stream) return true;
    m_impl->MakeCurrent();
    ALint state = m_impl->State(*s);
    return state == AL_PLAYING || state == AL_PAUSED;
}

double OpenALAudioBackend::Time(VoiceId voice) const {
    const Impl::Slot* s = m_impl->Find(voice);
    if (!s) return 0.0;
    m_impl->MakeCurrent();
    if (s->stream) return Impl::StreamTime(*s);
    ALfloat t = 0.0f;
    alGetSourcef(s->source, AL_SEC_OFFSET, &t);
    return t;
}

void OpenALAudioBackend::SetTime(VoiceId voice, double seconds) {
    Impl::Slot* s = m_impl->Find(voice);
    if (!s) return;
    m_impl->MakeCurrent();
    const double at = std::clamp(seconds, 0.0, s->clip->Length());
    if (s->stream) {
        if (Impl::StartStream(*s, static_cast<uint64_t>(at * s->clip->SampleRate())) && !s->paused && !s->suspendPaused)
            alSourcePlay(s->source);
        (void)alGetError();
        return;
    }
    alSourcef(s->source, AL_SEC_OFFSET, static_cast<ALfloat>(at));
    (void)alGetError();
}

void OpenALAudioBackend::SetListener(const ListenerPose& pose) {
    Impl& m = *m_impl;
    m.MakeCurrent();
    m.listener = pose;
    ALfloat p[3], orientation[6];
    ToAL(pose.position, p);
    alListenerfv(AL_POSITION, p);
    ToAL(pose.rotation * Vec3(0.0f, 0.0f, 1.0f), orientation);
    ToAL(pose.rotation * Vec3(0.0f, 1.0f, 0.0f), orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioBackend::Advance(double, uint64_t) {
    Impl& m = *m_impl;
    m.MakeCurrent();
    // Streamed voices are fed; voices that have played to their end give their source back.
    for (auto& s : m.slots) {
        if (s.voice && s.stream) {
            if (!Impl::ServiceStream(s)) m.Release(s);
            continue;
        }
        if (s.voice && !s.paused && !s.suspendPaused && m.State(s) == AL_STOPPED) m.Release(s);
    }
    if (++m.framesSinceSweep >= kBufferSweepFrames) {
        m.framesSinceSweep = 0;
        m.SweepBuffers();
    }
}

void OpenALAudioBackend::SetSuspended(bool suspended) {
    Impl& m = *m_impl;
    if (m.suspended == suspended) return;
    m.suspended = suspended;
    m.MakeCurrent();
    if (m.pauseDevice && m.resumeDevice) {
        (suspended ? m.pauseDevice : m.resumeDevice)(m.device);
        return;
    }
    for (auto& s : m.slots) {
        if (!s.voice) continue;
        if (suspended && !s.paused && m.State(s) == AL_PLAYING) {
            s.suspendPaused = true;
            alSourcePause(s.source);
        } else if (!suspended && s.suspendPaused) {
            s.suspendPaused = false;
            if (!s.paused) alSourcePlay(s.source);
        }
    }
}

std::optional<OpenALAudioBackend::SourceState> OpenALAudioBackend::Inspect(VoiceId voice) const {
    const Impl::Slot* s = m_impl->Find(voice);
    if (!s) return std::nullopt;
    m_impl->MakeCurrent();
    SourceState out;
    ALint i = 0;
    alGetSourcef(s->source, AL_GAIN, &out.gain);
    alGetSourcef(s->source, AL_PITCH, &out.pitch);
    alGetSourcef(s->source, AL_REFERENCE_DISTANCE, &out.referenceDistance);
    alGetSourcef(s->source, AL_MAX_DISTANCE, &out.maxDistance);
    alGetSourcef(s->source, AL_ROLLOFF_FACTOR, &out.rolloffFactor);
    alGetSourcei(s->source, AL_SOURCE_RELATIVE, &i);
    out.relative = i == AL_TRUE;
    alGetSourcei(s->source, AL_LOOPING, &i);
    out.looping = i == AL_TRUE;
    if (m_impl->perSourceModel) {
        alGetSourcei(s->source, AL_DISTANCE_MODEL, &i);
        out.linearModel = i == AL_LINEAR_DISTANCE_CLAMPED;
    }
    ALfloat p[3] = {0, 0, 0};
    alGetSourcefv(s->source, AL_POSITION, p);
    out.position = Vec3(p[0], p[1], p[2]);
    return out;
}

}  // namespace quill
