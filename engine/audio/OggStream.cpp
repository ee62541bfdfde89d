/*
 * Decodes an Ogg Vorbis file held in memory into interleaved 16-bit samples through vorbisfile.
 * Open connects the bytes through callbacks and refuses layouts Read isn't built for; Read then
 * fills a caller's buffer and can wrap at the end. m_position counts frames, one sample per
 * channel, and has to match the decoder's own position, so Read and Seek move both together.
 * Verify decodes the whole stream and goes back to its start, so it loses the place of a stream in
 * use.
 */
#include "engine/audio/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace quill {
namespace {

// Larger than any track's header pages and packets; a file that exceeds it is refused as damaged.
constexpr uint64_t kMaxFrames = 44100ull * 60 * 60;

struct Memory {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    size_t position = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    Memory& m = *static_cast<Memory*>(source);
    if (size == 0) return 0;
    const size_t left = m.bytes->size() - m.position;
    // Whole items only, as with fread: 10 bytes left and items of 4 give 2 items and advance 8
    // bytes.
    const size_t items = std::min(count, left / size);
    std::memcpy(out, m.bytes->data() + m.position, items * size);
    m.position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    Memory& m = *static_cast<Memory*>(source);
    const ogg_int64_t size = static_cast<ogg_int64_t>(m.bytes->size());
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m.position) : size;
    const ogg_int64_t target = base + offset;
    // The very end is a valid target; vorbisfile seeks there to learn the length.
    if (target < 0 || target > size) return -1;
    m.position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->position); }

// Whether the file ends with the stream's last page, whole (an Ogg page: "OggS", version, flags with 0x04 on
// the last page, ..., the segment count at 26, the lacing values, then the body). A cut file would otherwise
// play as a shorter track.
bool EndsWithLastPage(const std::vector<uint8_t>& b) {
    if (b.size() < 27) return false;
    // Starts at the last offset where a 27-byte page header fits and walks back; the first match
    // decides.
    for (size_t at = b.size() - 27 + 1; at-- > 0;) {
        if (b[at] != 'O' || b[at + 1] != 'g' || b[at + 2] != 'g' || b[at + 3] != 'S') continue;
        const size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        // The lacing values add up to the body size: 2 segments of 255 and 10 make 265, so the
        // page must end 27 + 2 + 265 = 294 bytes after its start.
        return (b[at + 5] & 0x04) != 0 && at + 27 + segments + body == b.size();
    }
    return false;
}

// An unlisted code yields text too. Verify depends on that: it takes an empty reason to mean no
// error.
const char* Reason(long code) {
    switch (code) {
        case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
        case OV_EBADHEADER: return "a damaged Vorbis header";
        case OV_EVERSION: return "an unsupported Vorbis version";
        case OV_EREAD: return "the data could not be read";
        case OV_EFAULT: return "an internal decoder fault";
        case OV_HOLE: return "a damaged or missing stretch of data";
        case OV_EBADLINK: return "a damaged link in the stream";
        default: return "the stream does not decode";
    }
}

}  // namespace

// vorbisfile keeps a pointer to memory, so it lives on the heap with the decoder and both stay
// put. open is set only after a successful open, the case in which ov_clear is due.
struct OggStream::Impl {
    Memory memory;
    OggVorbis_File file{};
    bool open = false;
    ~Impl() {
        if (open) ov_clear(&file);
    }
};

OggStream::OggStream() : m_impl(std::make_unique<Impl>()) {}
OggStream::~OggStream() = default;

std::unique_ptr<OggStream> OggStream::Open(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "the file is empty";
        return nullptr;
    }
    std::unique_ptr<OggStream> s(new OggStream());
    Impl& m = *s->m_impl;
    m.memory.bytes = std::move(bytes);
    const ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    if (long code = ov_open_callbacks(&m.memory, &m.file, nullptr, 0, callbacks); code != 0) {
        error = Reason(code);
        return nullptr;
    }
    m.open = true;
    if (!EndsWithLastPage(*m.memory.bytes)) {
        error = "the file is cut off (it does not end with the stream's last page)";
        return nullptr;
    }
    // Read works with one channel count throughout, and a chained stream could change its layout
    // midway.
    if (ov_streams(&m.file) != 1) {
        error = "a chained stream (one stream of one layout is read)";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&m.file, -1);
    const ogg_int64_t frames = ov_pcm_total(&m.file, -1);
    if (!info || (info->channels != 1 && info->channels != 2)) {
        error = "unsupported channel count " + std::to_string(info ? info->channels : 0) + " (mono or stereo are read)";
        return nullptr;
    }
    if (info->rate <= 0 || info->rate > 384000) {
        error = "unsupported sample rate " + std::to_string(info ? info->rate : 0);
        return nullptr;
    }
    if (frames <= 0 || static_cast<uint64_t>(frames) > kMaxFrames) {
        error = frames <= 0 ? "no sound data" : "the stream is longer than an hour";
        return nullptr;
    }
    s->m_info = {info->channels, static_cast<int>(info->rate), static_cast<uint64_t>(frames)};
    return s;
}

size_t OggStream::Read(std::span<int16_t> out, bool loop, std::string* error) {
    const size_t channels = static_cast<size_t>(m_info.channels);
    // Whole frames only: room for 7 samples of stereo makes 3 frames, and the last sample is left
    // untouched.
    const size_t wanted = out.size() / channels;
    size_t done = 0;
    bool wrappedEmpty = false;
    int holes = 0;
    while (done < wanted) {
        if (m_position >= m_info.frames) {
            if (!loop || wrappedEmpty || !Seek(0)) break;
            wrappedEmpty = true;  // a wrap that decodes nothing ends the read instead of spinning
        }
        int section = 0;
        char* target = reinterpret_cast<char*>(out.data() + done * channels);
        const uint64_t left = std::min<uint64_t>(wanted - done, m_info.frames - m_position);
        // ov_read takes an int and may return less than asked, so the loop carries on. The cap of
        // 65536 bytes is a multiple of both frame sizes, 2 and 4 bytes.
        const int bytes = static_cast<int>(std::min<uint64_t>(left * channels * 2, 1u << 16));
        const long got = ov_read(&m_impl->file, target, bytes, 0, 2, 1, &section);
        // A gap in the data: the decoder carries on after it (a stream of nothing but gaps is damaged).
        if (got == OV_HOLE && ++holes < 64) continue;
        // The 64th gap within one call ends up here too. Frames decoded before the failure still
        // count in the result.
        if (got < 0) {
            if (error) *error = Reason(got);
            break;
        }
        if (got == 0) {
            // The headers promised more than the data holds: the stream ends here.
            m_info.frames = m_position;
            // The shortened length sends the next turn into the end branch above, which wraps or
            // stops.
            continue;
        }
        const size_t frames = static_cast<size_t>(got) / (2 * channels);
        done += frames;
        m_position += frames;
        if (frames > 0) wrappedEmpty = false;
    }
    return done;
}

bool OggStream::Seek(uint64_t frame) {
    // A frame past the end lands on the end, where a read without loop returns 0. m_position
    // changes only after the decoder has moved, so a failed seek leaves it alone.
    frame = std::min(frame, m_info.frames);
    if (ov_pcm_seek(&m_impl->file, static_cast<ogg_int64_t>(frame)) != 0) return false;
    m_position = frame;
    return true;
}

bool OggStream::Verify(std::string& error) {
    // Saved first because Read lowers m_info.frames when the data runs out early.
    const uint64_t declared = m_info.frames;
    if (!Seek(0)) {
        error = "the stream can't be read from its start";
        return false;
    }
    std::vector<int16_t> buffer(8192 * static_cast<size_t>(m_info.channels));
    uint64_t total = 0;
    std::string reason;
    while (true) {
        const size_t got = Read(buffer, false, &reason);
        total += got;
        if (!reason.empty()) {
            error = reason + " after " + std::to_string(total) + " frames";
            return false;
        }
        // A short read without an error means the end. 20000 frames come as 8192, 8192 and 3616;
        // 16384 take a third read that returns 0.
        if (got < 8192) break;
    }
    if (total != declared) {
        error = "the stream holds " + std::to_string(total) + " frames, its headers say " + std::to_string(declared);
        return false;
    }
    return Seek(0);
}

}  // namespace quill
