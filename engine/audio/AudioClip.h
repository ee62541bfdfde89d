// A sound: interleaved 16-bit samples, channel count and rate, read from a PCM WAV file (8 or 16 bit, mono or
// stereo, any rate), or a streamed clip: an Ogg Vorbis file (music) held encoded and decoded as it plays.
// Content clips load by name from the content folder's sounds/<Name>.wav or sounds/<Name>.ogg.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetRef.h"

namespace quill {

class ContentLibrary;
class OggStream;

class AudioClip {
public:
    // A clip from samples made in code (interleaved when stereo). Empty when the layout is unusable.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int sampleRate,
                                                        std::vector<int16_t> samples);
    // Decodes WAV bytes. On failure returns nullptr and sets `error` to the reason ("not a RIFF/WAVE file", ...).
    static std::shared_ptr<const AudioClip> Decode(std::span<const uint8_t> bytes, std::string name, std::string& error);
    // Reads the headers of Ogg Vorbis bytes: a streamed clip (no samples held). nullptr with `error` on failure.
    static std::shared_ptr<const AudioClip> DecodeOgg(std::vector<uint8_t> bytes, std::string name, std::string& error);
    // Reads and decodes a file (.ogg: streamed, anything else: WAV); the error starts with the file's path.
    static std::shared_ptr<const AudioClip> DecodeFile(const std::filesystem::path& file, std::string name,
                                                       std::string& error);

    // The clip of a sound reference from the current content library (or `library`), decoded once and cached
    // per library. An unknown or undecodable sound logs one error naming the sound and its file (once per name)
    // and returns nullptr; an empty reference returns nullptr quietly.
    static std::shared_ptr<const AudioClip> Load(const SoundRef& ref, const ContentLibrary* library = nullptr);
    static std::shared_ptr<const AudioClip> Load(std::string_view name, const ContentLibrary* library = nullptr);
    // The file a sound name is read from: <content>/sounds/<Name>.wav, or <Name>.ogg when only that exists.
    static std::filesystem::path SoundFile(const ContentLibrary& library, std::string_view name);
    // Forgets every cached clip and failure (tools, tests).
    static void ClearCache();

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    // The sample size in the file (8 or 16); samples are held as 16-bit either way.
    int SourceBits() const { return m_sourceBits; }
    size_t FrameCount() const { return m_frames; }
    // Length in seconds at pitch 1.
    double Length() const { return static_cast<double>(FrameCount()) / m_sampleRate; }
    // The samples of a clip held whole; empty for a streamed clip.
    const std::vector<int16_t>& Samples() const { return m_samples; }
    // Mono samples (the channels' mean); the clip's own samples when it is mono.
    std::vector<int16_t> MonoSamples() const;
    // Decoded while it plays, through OpenStream(), instead of held whole.
    bool Streamed() const { return m_encoded != nullptr; }
    // A decoder of a streamed clip at its start; nullptr for a clip held whole.
    std::unique_ptr<OggStream> OpenStream() const;

private:
    AudioClip() = default;

    std::string m_name;
    int m_channels = 1;
    int m_sampleRate = 44100;
    int m_sourceBits = 16;
    size_t m_frames = 0;
    std::vector<int16_t> m_samples;
    std::shared_ptr<const std::vector<uint8_t>> m_encoded;
};

}  // namespace quill
