// Decodes an Ogg Vorbis file held in memory a piece at a time, for music that is streamed rather than decoded
// whole: 16-bit interleaved samples, seekable by frame, wrapping to the start for loops. Expects mono or stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quill {

class OggStream {
public:
    // The stream's layout, read from its headers.
    struct Info {
        int channels = 0;
        int sampleRate = 0;
        uint64_t frames = 0;
    };
    // Opens `bytes` (kept alive by the stream); nullptr with `error` when they are not a usable Ogg Vorbis file.
    static std::unique_ptr<OggStream> Open(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    const Info& Layout() const { return m_info; }
    // Decodes up to out.size() / channels frames into `out`; with `loop` it goes on from the start at the end.
    // Returns the frames written: fewer only at the end without `loop`, or on a damaged stretch (with `error`).
    size_t Read(std::span<int16_t> out, bool loop, std::string* error = nullptr);
    // Moves to `frame` (clamped to the stream); false when the stream can't seek there.
    bool Seek(uint64_t frame);
    // The frame the next Read starts at.
    uint64_t Position() const { return m_position; }

    // Decodes the whole stream once, to check it: false with `error` on a damaged stretch or a length that
    // differs from the headers'.
    bool Verify(std::string& error);

private:
    struct Impl;
    OggStream();
    std::unique_ptr<Impl> m_impl;
    Info m_info;
    uint64_t m_position = 0;
};

}  // namespace quill
