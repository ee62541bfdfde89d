/*
 * Turns sound files into clips and caches them by name. Load checks the name, lets SoundFile pick
 * the .wav or .ogg path and hands it to DecodeFile, which reads the bytes and passes them to
 * Decode or DecodeOgg by extension. A WAV becomes 16-bit samples through FromSamples; an Ogg file
 * keeps its encoded bytes, and OpenStream opens decoders over them. Static initialisers register
 * the sound resolver and a folder check with ContentLibrary, and that check runs the same
 * DecodeFile on the files directly in sounds.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/OggStream.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"

namespace quill {
namespace {

// Larger files are not sound effects; refusing them keeps a bad file from exhausting memory.
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr uint32_t kMaxSampleRate = 384000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Bytes are combined one at a time, lowest first, so neither alignment nor the host's byte order
// matters: 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) { return std::equal(p, p + 4, reinterpret_cast<const uint8_t*>(tag)); }

// Content sounds are WAV files (effects) or Ogg Vorbis files (music): a name is a sound when sounds/<Name>.wav or
// sounds/<Name>.ogg exists (another extension would pass the folder check and then fail to decode).
const bool kResolver = [] {
    ContentLibrary::SetAssetResolver(AssetKind::Sound, [](const ContentLibrary& library, std::string_view name) {
        std::error_code ec;
        return std::filesystem::is_regular_file(AudioClip::SoundFile(library, name), ec);
    });
    return true;
}();

// The content check decodes every sound of the folder, so that a damaged, truncated or absurd WAV is an error
// naming its file before any run rather than a silence found at load.
std::vector<ContentError> CheckSounds(const std::filesystem::path& folder) {
    std::vector<ContentError> errors;
    std::error_code ec;
    const std::filesystem::path sounds = folder / "sounds";
    if (!std::filesystem::is_directory(sounds, ec)) return errors;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(sounds, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".wav" || it->path().extension() == ".ogg") files.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the order of the errors repeatable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string shown = "sounds/" + file.filename().string();
        if (!std::filesystem::is_regular_file(file, ec)) {
            errors.push_back({shown, "", "", "not a regular file"});
            continue;
        }
        if (file.extension() == ".ogg" && std::filesystem::exists(std::filesystem::path(file).replace_extension(".wav"), ec)) {
            errors.push_back({shown, "", "", "sounds/" + file.stem().string() +
                                                 ".wav has the same name; the game would play only that one"});
            continue;
        }
        std::string error;
        std::shared_ptr<const AudioClip> clip = AudioClip::DecodeFile(file, file.stem().string(), error);
        // A streamed clip is decoded to its end once, so damage past its headers shows here too.
        if (clip && clip->Streamed()) {
            if (std::unique_ptr<OggStream> stream = clip->OpenStream(); stream && stream->Verify(error)) continue;
            errors.push_back({shown, "", "", error});
            continue;
        }
        if (clip) continue;
        // DecodeFile starts its errors with the full path; the entry already carries the short
        // path, so the prefix is cut off when present.
        const std::string prefix = file.string() + ": ";
        errors.push_back({shown, "", "", error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error});
    }
    return errors;
}
const bool kSoundCheck = ContentLibrary::AddFolderCheck(&CheckSounds);

struct CacheKey {
    // The folder is part of the key along with the address, so a library pointing at another
    // folder gets its own entries.
    const ContentLibrary* library;
    std::string folder;
    auto operator<=>(const CacheKey&) const = default;
};
// A null clip records a failure, so that its error is logged once.
std::map<CacheKey, std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>>& Cache() {
    // Built on first use, so it doesn't depend on the order of static initialisation. The inner
    // map's std::less<> allows lookup by string_view without building a string.
    static std::map<CacheKey, std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, int sampleRate,
                                                        std::vector<int16_t> samples) {
    // Samples must fill whole frames: 5 samples in stereo are refused, 6 make 3 frames. An empty
    // list passes and gives a clip of no frames.
    if (channels < 1 || channels > 2 || sampleRate <= 0 || samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_channels = channels;
    clip->m_sampleRate = sampleRate;
    clip->m_frames = samples.size() / static_cast<size_t>(channels);
    clip->m_samples = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::DecodeOgg(std::vector<uint8_t> bytes, std::string name,
                                                      std::string& error) {
    auto encoded = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // The clip below still needs the encoded bytes, so the pointer isn't moved here. This stream
    // serves only to check the headers and read the layout, and goes away on return.
    std::unique_ptr<OggStream> stream = OggStream::Open(encoded, error);
    if (!stream) return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_channels = stream->Layout().channels;
    clip->m_sampleRate = stream->Layout().sampleRate;
    clip->m_frames = static_cast<size_t>(stream->Layout().frames);
    clip->m_encoded = std::move(encoded);
    return clip;
}

std::unique_ptr<OggStream> AudioClip::OpenStream() const {
    if (!m_encoded) return nullptr;
    std::string error;
    // Each call opens a separate decoder over the same bytes; the reason for a failure is dropped
    // and the caller sees only nullptr.
    return OggStream::Open(m_encoded, error);
}

std::shared_ptr<const AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name,
                                                   std::string& error) {
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    if (size < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Chunks: a four-letter id, a 32-bit size, the payload and a pad byte when the size is odd. The RIFF size is
    // often wrong in the wild, so the file's real length bounds the walk.
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = U32(chunk + 4);
        size_t body = pos + 8;
        // The loop condition guarantees the 8-byte chunk header, so this subtraction can't wrap.
        size_t available = size - body;
        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || chunkSize > available) {
                error = "format chunk is " + std::string(chunkSize > available ? "cut off" : "too short");
                return nullptr;
            }
            const uint8_t* f = data + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible) {
                // The sub-format GUID starts with the plain format code.
                if (chunkSize < 40) {
                    error = "extensible format chunk is too short";
                    return nullptr;
                }
                // Replaces the extensible code, so the PCM test below treats both header forms
                // alike.
                format = U16(f + 24);
            }
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            // The first data chunk ends the walk with a clip or an error. It is read using the
            // format values, which is why they have to come first.
            if (!haveFormat) {
                error = "data chunk comes before the format chunk";
                return nullptr;
            }
            if (format != kFormatPcm) {
                error = "unsupported encoding " + std::to_string(format) + " (only PCM is read)";
                return nullptr;
            }
            if (bits != 8 && bits != 16) {
                error = "unsupported sample size of " + std::to_string(bits) + " bits (8 or 16 are read)";
                return nullptr;
            }
            if (channels != 1 && channels != 2) {
                error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo are read)";
                return nullptr;
            }
            if (rate == 0 || rate > kMaxSampleRate) {
                error = "unsupported sample rate " + std::to_string(rate);
                return nullptr;
            }
            // 16-bit stereo gives 2 * 16 / 8 = 4 bytes. The checks above leave 1, 2 or 4, so the
            // modulo below never divides by zero.
            uint32_t frameBytes = channels * bits / 8u;
            if (blockAlign != frameBytes) {
                error = "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                        " channels of " + std::to_string(bits) + " bits";
                return nullptr;
            }
            // The copy loops read chunkSize bytes, so the declared size has to fit in what is left
            // of the file.
            if (chunkSize > available) {
                error = "data chunk is cut off (" + std::to_string(chunkSize) + " bytes declared, " +
                        std::to_string(available) + " present)";
                return nullptr;
            }
            if (chunkSize == 0) {
                error = "no sound data";
                return nullptr;
            }
            if (chunkSize % frameBytes != 0) {
                error = "data size " + std::to_string(chunkSize) + " is not a whole number of " +
                        std::to_string(frameBytes) + "-byte frames";
                return nullptr;
            }
            std::vector<int16_t> samples(chunkSize / (bits / 8u));
            const uint8_t* s = data + body;
            // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512. 16-bit ones are signed already, so 0xFFFF becomes -1.
            if (bits == 8)
                for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((s[i] - 128) * 256);
            else
                for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(s + 2 * i));
            // Can't be null: channels, rate and whole frames were checked above, and the rate
            // limit keeps the cast to int in range.
            auto clip = FromSamples(std::move(name), channels, static_cast<int>(rate), std::move(samples));
            // The clip was created non-const in FromSamples, so casting const away to set this one
            // field is valid.
            std::const_pointer_cast<AudioClip>(clip)->m_sourceBits = bits;
            return clip;
        }
        if (chunkSize > available) break;
        // A 5-byte chunk at 12 has its body at 20, and with the pad byte the next chunk starts at
        // 26.
        pos = body + chunkSize + (chunkSize & 1u);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::DecodeFile(const std::filesystem::path& file, std::string name,
                                                       std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // The result of file_size is tested first, because is_regular_file overwrites ec.
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": the file does not exist";
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error = file.string() + ": the file is too large (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A file that has become shorter than its measured size fails here. An empty .wav passes and
    // is refused by Decode.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = file.string() + ": the file could not be read";
        return nullptr;
    }
    std::string reason;
    // DecodeOgg takes the buffer over because the clip keeps it; Decode only reads it and makes
    // its own samples.
    auto clip = file.extension() == ".ogg" ? DecodeOgg(std::move(bytes), std::move(name), reason)
                                           : Decode(bytes, std::move(name), reason);
    if (!clip) error = file.string() + ": " + reason;
    return clip;
}

std::filesystem::path AudioClip::SoundFile(const ContentLibrary& library, std::string_view name) {
    const std::filesystem::path wav = library.Folder() / "sounds" / (std::string(name) + ".wav");
    const std::filesystem::path ogg = library.Folder() / "sounds" / (std::string(name) + ".ogg");
    std::error_code ec;
    // With neither file there, the .wav path is returned, so the caller's error names that one.
    return !std::filesystem::exists(wav, ec) && std::filesystem::exists(ogg, ec) ? ogg : wav;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const SoundRef& ref, const ContentLibrary* library) {
    if (ref.Empty()) return nullptr;
    return Load(ref.Name(), library);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name, const ContentLibrary* library) {
    if (name.empty()) return nullptr;
    if (!library) library = ContentLibrary::Current();
    if (!library) {
        Log::Error("Sound \"" + std::string(name) + "\" couldn't be loaded: no content library is set");
        return nullptr;
    }
    auto& entries = Cache()[CacheKey{library, library->Folder().string()}];
    // A stored null also counts as a hit, so a file added after a failed load is seen only once
    // ClearCache has run.
    if (auto it = entries.find(name); it != entries.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    // The name becomes part of a path, so it is checked before SoundFile sees it.
    if (!AssetRef::IsSafeName(name)) {
        Log::Error("Sound \"" + std::string(name) + "\" couldn't be loaded: not a valid sound name");
    } else {
        std::string error;
        clip = DecodeFile(SoundFile(*library, name), std::string(name), error);
        if (!clip) Log::Error("Sound \"" + std::string(name) + "\" couldn't be loaded: " + error);
    }
    entries.emplace(std::string(name), clip);
    return clip;
}

// Clips still held elsewhere live on through their shared_ptr; a later Load decodes a new one.
void AudioClip::ClearCache() { Cache().clear(); }

std::vector<int16_t> AudioClip::MonoSamples() const {
    // A streamed clip holds no samples, so the result is empty for it, mono or stereo.
    if (m_channels == 1) return m_samples;
    std::vector<int16_t> mono(m_samples.size() / 2);
    // The sum is made in int because two samples can exceed 16 bits: 30000 and 20000 add to 50000,
    // and the mean 25000 fits again.
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<int16_t>((static_cast<int>(m_samples[2 * i]) + m_samples[2 * i + 1]) / 2);
    return mono;
}

}  // namespace quill
