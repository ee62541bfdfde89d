/*
 * Builds small WAV files in memory and checks what AudioClip makes of them. The helpers stack up:
 * little-endian numbers and tags form a format or data chunk, and Riff joins chunks into a file.
 * Tables of such files then check the layouts that must decode, with their channels, rate and
 * frame count, and the broken or unsupported ones that must be refused with a given reason. The
 * last two tests go to disk, for a path that does not exist and for the shipped .wav files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace quill {
namespace {

using Bytes = std::vector<uint8_t>;

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12. Bits above the
// lowest 16 are dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Low half first, so 22050 (0x5622) becomes 22 56 00 00.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters without the terminator, so a shorter tag needs its spaces, as in
// "fmt ".
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// The defaults describe valid 16-bit mono PCM, so a case names just the fields it changes.
// Designated initialisers must keep the order of declaration here.
struct Fmt {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    int blockAlign = -1;  // -1: consistent
};

Bytes FmtChunk(const Fmt& f) {
    Bytes b;
    PutTag(b, "fmt ");
    // The length counts what follows it: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(b, 16);
    Put16(b, f.format);
    Put16(b, f.channels);
    Put32(b, f.rate);
    // Bytes in one frame, for example 2 channels * 16 bits / 8 = 4. A value set by the case
    // replaces it and also goes into the byte rate below.
    uint16_t align = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    Put32(b, f.rate * align);
    Put16(b, align);
    Put16(b, f.bits);
    return b;
}

// declared writes a length other than the payload's, which is how a cut-off file is made: 8 bytes
// of payload under a declared 1000.
Bytes DataChunk(const Bytes& payload, int declared = -1) {
    Bytes b;
    PutTag(b, "data");
    Put32(b, declared >= 0 ? declared : static_cast<uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    // RIFF chunks start on even offsets. The padding byte is not counted in the length, so 3 bytes
    // of sound are written as length 3 and four bytes.
    if (payload.size() % 2) b.push_back(0);
    return b;
}

// The size field covers the "WAVE" tag and the chunks but not itself or the "RIFF" tag. With no
// chunks it is 4.
Bytes Riff(std::vector<Bytes> chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Zero bytes are silence in 16-bit sound but the lowest level in 8-bit sound, where 128 is the
// middle. That makes no difference to the cases using it, which look at sizes and errors and not
// at sample values.
Bytes Silence(size_t bytes) { return Bytes(bytes, 0); }

TEST(WavDecode, ReadsPcmLayouts) {
    struct Case {
        const char* what;
        Bytes file;
        int channels, rate, bits;
        size_t frames;
    };
    Bytes odd;  // an unknown chunk of odd size (padded) before the format
    PutTag(odd, "LIST");
    Put32(odd, 3);
    // The fourth byte is the padding. A reader that skips just the declared 3 bytes would look for
    // the next chunk one byte too early.
    odd.insert(odd.end(), {'a', 'b', 'c', 0});
    // The longer format chunk, where 0xFFFE says that the real encoding stands in the sub-format.
    // Its 40 bytes are the usual 16, then 2 for the extension's size and the 22 of the extension
    // itself.
    Bytes extensible;
    PutTag(extensible, "fmt ");
    Put32(extensible, 40);
    Put16(extensible, 0xFFFE);
    Put16(extensible, 2);
    Put32(extensible, 22050);
    Put32(extensible, 22050 * 4);
    Put16(extensible, 4);
    Put16(extensible, 16);
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 3);
    Put16(extensible, 1);  // sub-format: PCM
    extensible.insert(extensible.end(), 14, 0);
    Bytes wrongRiffSize = Riff({FmtChunk({}), DataChunk(Silence(200))});
    // Changes the lowest byte of the size from 236 (4 + 24 + 208) to 255, more than the file
    // holds. The file must still decode to its 100 frames.
    wrongRiffSize[4] = 0xFF;  // writers that stream leave a bogus size

    // The expected frames are the data bytes divided by the frame size: 4 * 441 bytes of 16-bit
    // stereo are 441 frames, and 6 bytes of 8-bit stereo are 3.
    std::vector<Case> cases = {
        {"16-bit mono", Riff({FmtChunk({}), DataChunk(Silence(16000))}), 1, 8000, 16, 8000},
        {"8-bit mono", Riff({FmtChunk({.bits = 8}), DataChunk(Silence(4000))}), 1, 8000, 8, 4000},
        {"16-bit stereo at 44.1 kHz", Riff({FmtChunk({.channels = 2, .rate = 44100}), DataChunk(Silence(4 * 441))}), 2,
         44100, 16, 441},
        {"8-bit stereo", Riff({FmtChunk({.channels = 2, .bits = 8}), DataChunk(Silence(6))}), 2, 8000, 8, 3},
        {"odd data size, padded", Riff({FmtChunk({.bits = 8}), DataChunk(Silence(3))}), 1, 8000, 8, 3},
        {"unknown chunk before the format", Riff({odd, FmtChunk({}), DataChunk(Silence(8))}), 1, 8000, 16, 4},
        {"extensible PCM", Riff({extensible, DataChunk(Silence(40))}), 2, 22050, 16, 10},
        {"wrong RIFF size", wrongRiffSize, 1, 8000, 16, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AudioClip::Decode(c.file, "Test", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->SourceBits(), c.bits);
        EXPECT_EQ(clip->FrameCount(), c.frames);
        EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.frames) / c.rate);
    }
}

TEST(WavDecode, ConvertsSamplesTo16Bit) {
    std::string error;
    auto eight = AudioClip::Decode(Riff({FmtChunk({.bits = 8}), DataChunk({0, 128, 255, 64})}), "Eight", error);
    ASSERT_TRUE(eight) << error;
    // 8-bit samples are unsigned around 128 and scale by 256: 255 gives 127 * 256 = 32512, and 64
    // gives -64 * 256 = -16384.
    EXPECT_EQ(eight->Samples(), (std::vector<int16_t>{-32768, 0, 32512, -16384}));
    auto sixteen = AudioClip::Decode(
        Riff({FmtChunk({.channels = 2}), DataChunk({0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F})}), "Sixteen",
        error);
    ASSERT_TRUE(sixteen) << error;
    EXPECT_EQ(sixteen->Samples(), (std::vector<int16_t>{1, -1, -32768, 32767}));
    // Each frame becomes the average of its two channels. The second is (-32768 + 32767) / 2,
    // which rounds toward zero to 0, where a shift would give -1.
    EXPECT_EQ(sixteen->MonoSamples(), (std::vector<int16_t>{0, 0}));
}

TEST(WavDecode, RejectsWhatItCannotRead) {
    struct Case {
        const char* what;
        Bytes file;
        const char* error;
    };
    Bytes cutFormat = Riff({FmtChunk({})});
    // The whole file is 36 bytes, so 10 of the format's 16 remain while its length still says 16.
    cutFormat.resize(cutFormat.size() - 6);
    // Each text on the right is searched for within the error. For the RIFF of another kind, the
    // form tag at offset 8, behind the "RIFF" tag and the size, is overwritten.
    std::vector<Case> cases = {
        {"empty file", {}, "not a RIFF/WAVE file"},
        {"another format", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
        {"RIFF of another kind", [] { Bytes b = Riff({}); std::memcpy(b.data() + 8, "AVI ", 4); return b; }(),
         "not a RIFF/WAVE file"},
        {"no chunks", Riff({}), "no format chunk"},
        {"format without data", Riff({FmtChunk({})}), "no data chunk"},
        {"format cut off", cutFormat, "format chunk is cut off"},
        {"data before format", Riff({DataChunk(Silence(8)), FmtChunk({})}), "data chunk comes before the format chunk"},
        {"IEEE float", Riff({FmtChunk({.format = 3, .bits = 32}), DataChunk(Silence(8))}), "unsupported encoding 3"},
        {"compressed", Riff({FmtChunk({.format = 2, .bits = 4}), DataChunk(Silence(8))}), "unsupported encoding 2"},
        {"24-bit", Riff({FmtChunk({.bits = 24}), DataChunk(Silence(6))}), "unsupported sample size of 24 bits"},
        {"three channels", Riff({FmtChunk({.channels = 3}), DataChunk(Silence(6))}), "unsupported channel count 3"},
        {"zero rate", Riff({FmtChunk({.rate = 0}), DataChunk(Silence(8))}), "unsupported sample rate 0"},
        {"block size mismatch", Riff({FmtChunk({.channels = 2, .blockAlign = 2}), DataChunk(Silence(8))}),
         "block size 2 does not match 2 channels of 16 bits"},
        {"data cut off", Riff({FmtChunk({}), DataChunk(Silence(8), 1000)}), "data chunk is cut off"},
        {"no samples", Riff({FmtChunk({}), DataChunk({})}), "no sound data"},
        {"partial frame", Riff({FmtChunk({.channels = 2}), DataChunk(Silence(6))}),
         "data size 6 is not a whole number of 4-byte frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by the one before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(AudioClip::Decode(c.file, "Bad", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(WavDecode, FileErrorsNameTheFile) {
    std::string error;
    EXPECT_FALSE(AudioClip::DecodeFile("/nonexistent/sounds/Gone.wav", "Gone", error));
    // Compared as a whole, which fixes the form: the path, a colon, then the reason.
    EXPECT_EQ(error, "/nonexistent/sounds/Gone.wav: the file does not exist");
}

// The sounds the content ships were written by tools/make_sounds.py; each must decode.
TEST(WavDecode, ContentSoundsDecode) {
    std::filesystem::path folder = std::filesystem::path(QUILL_SOURCE_CONTENT_DIR) / "sounds";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The same folder holds the .ogg music, which has tests of its own.
        if (entry.path().extension() != ".wav") continue;
        ++count;
        std::string error;
        auto clip = AudioClip::DecodeFile(entry.path(), entry.path().stem().string(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->Length(), 0.0);
    }
    // Without this the test would pass on a folder with no .wav files in it.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace quill
