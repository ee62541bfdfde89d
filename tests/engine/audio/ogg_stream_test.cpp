// Music as Ogg Vorbis: the shipped tracks' layout and their loop seams (on the decoded samples), reading by
// pieces and across the loop, the content check on damaged files, and a streamed voice through OpenAL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggStream.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Points at the content folder of the source tree, so the tests judge the very files that ship.
const fs::path kSounds = fs::path(QUILL_SOURCE_CONTENT_DIR) / "sounds";
// Each entry is both the stem of an .ogg file in kSounds and the clip name passed to DecodeFile.
const char* const kTracks[] = {"MenuTrack", "LevelTrack", "BossTrack", "RacingTrack"};

// A file that cannot be opened gives an empty vector rather than an error, so callers that index
// into the result rely on the file being there.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Read counts frames while the buffer counts samples: a stereo clip of 1000 frames needs 2000
// values, left and right interleaved. The count is checked with EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::vector<int16_t> DecodeAll(const AudioClip& clip) {
    std::unique_ptr<OggStream> stream = clip.OpenStream();
    std::vector<int16_t> all(clip.FrameCount() * static_cast<size_t>(clip.Channels()));
    EXPECT_EQ(stream->Read(all, false), clip.FrameCount());
    return all;
}

// Root mean square over interleaved samples, so from and count are in samples, not frames, and
// both channels are weighed together. count must be above zero, and from + count must stay within
// s.
double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(OggMusic, EveryTrackIsAStreamedStereoLoopOfHalfAMinuteToAMinuteAndAHalf) {
    for (const char* name : kTracks) {
        SCOPED_TRACE(name);
        const fs::path file = kSounds / (std::string(name) + ".ogg");
        // The limit is 1 MiB, 1048576 bytes, for each track on its own.
        EXPECT_LT(fs::file_size(file), 1u << 20) << "a modest quality keeps the repository small";
        std::string error;
        auto clip = AudioClip::DecodeFile(file, name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_TRUE(clip->Streamed());
        EXPECT_TRUE(clip->Samples().empty()) << "music is not decoded whole";
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_GE(clip->Length(), 30.0);
        EXPECT_LE(clip->Length(), 90.0);
    }
}

// Played in a loop, the last frame is followed by the first: that step must be no larger than the music's own
// steps from sample to sample (no click), and the sound must go on across it (no gap of silence).
TEST(OggMusic, TheLoopSeamHasNoClickAndNoGap) {
    for (const char* name : kTracks) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = AudioClip::DecodeFile(kSounds / (std::string(name) + ".ogg"), name, error);
        ASSERT_TRUE(clip) << error;
        const std::vector<int16_t> s = DecodeAll(*clip);
        const size_t frames = clip->FrameCount();
        for (size_t ch = 0; ch < 2; ++ch) {
            std::vector<int> steps;
            steps.reserve(frames);
            // Left and right alternate, so frame i of channel ch sits at 2 * i + ch. The
            // subtraction is done in int, where even the widest step, 65535, cannot overflow.
            for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(s[2 * i + ch] - s[2 * (i - 1) + ch]));
            // The yardstick is the 99.9th percentile of the steps, not the largest, so that one
            // sharp drum hit cannot excuse a click at the seam. A 30 s track has 1323000 frames
            // and 1322999 steps, and the one at sorted index 1321676 is taken. nth_element puts
            // just that one in place without sorting the rest.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
            const int usual = steps[steps.size() * 999 / 1000];
            // The step from the last frame back to the first is not among the steps gathered
            // above, which begin with frame 1 minus frame 0.
            const int seam = std::abs(s[ch] - s[2 * (frames - 1) + ch]);
            EXPECT_LE(seam, usual) << "channel " << ch << ": the seam steps by " << seam;
        }
        const size_t window = 2 * 4410;  // 0.1 s of both channels
        // Both ends are compared with a tenth of the track's own level, so a quiet track is not
        // failed for being quiet.
        const double whole = Rms(s, 0, s.size());
        EXPECT_GT(Rms(s, 0, window), whole * 0.1) << "the track starts at once";
        EXPECT_GT(Rms(s, s.size() - window, window), whole * 0.1) << "the track plays to its last frame";
    }
}

// One stream decodes the whole track as the reference, and a second stream of the same clip is
// moved about and compared with it sample by sample.
TEST(OggMusic, ReadingInPiecesAndAcrossTheLoopGivesTheSameSamples) {
    std::string error;
    auto clip = AudioClip::DecodeFile(kSounds / "BossTrack.ogg", "BossTrack", error);
    ASSERT_TRUE(clip) << error;
    const std::vector<int16_t> whole = DecodeAll(*clip);
    std::unique_ptr<OggStream> stream = clip->OpenStream();
    const size_t frames = clip->FrameCount();
    ASSERT_TRUE(stream->Seek(frames - 1000));
    // Room for 3000 stereo frames. Read takes its frame count from the size of this buffer.
    std::vector<int16_t> piece(2 * 3000);
    ASSERT_EQ(stream->Read(piece, true), 3000u);
    // 1000 frames are left before the end, so the first 2000 samples must equal the track's last
    // 2000. The other 2000 frames come from the start, which is also why the position afterwards
    // is 2000.
    EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 2000, whole.end() - 2000));
    EXPECT_TRUE(std::equal(piece.begin() + 2000, piece.end(), whole.begin())) << "the loop goes on from the start";
    EXPECT_EQ(stream->Position(), 2000u);
    ASSERT_TRUE(stream->Seek(frames - 10));
    // Only the ten frames before the end come back, although the buffer has room for 3000.
    EXPECT_EQ(stream->Read(piece, false), 10u) << "without a loop the stream ends";
}

// Damaged files are refused by name, with the reason, and the content check decodes music to its end.
TEST(OggMusic, DamagedFilesAreErrorsNamingTheFile) {
    // The cases below slice this file, so it must hold at least 6000 bytes.
    const std::vector<uint8_t> good = ReadBytes(kSounds / "MenuTrack.ogg");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> garbage(4096, 0x5A);
    // Long enough to be recognised as Ogg Vorbis, as the expected reason is "cut off" and not "not
    // an Ogg Vorbis file".
    std::vector<uint8_t> headersOnly(good.begin(), good.begin() + 6000);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // The last column is a part of the expected message, not the whole of it.
    const std::vector<Case> cases = {
        {"empty", {}, "the file is empty"},
        {"garbage", garbage, "not an Ogg Vorbis file"},
        {"headers only", headersOnly, "cut off"},
        {"cut in half", cut, "cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id keeps test runs side by side out of each other's folder. The cases share
        // one path, so it is emptied before each.
        const fs::path folder = fs::temp_directory_path() / ("quill_ogg_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sounds");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the library reads it.
        std::ofstream(folder / "sounds" / "Music.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        ContentLibrary content(folder);
        // The errors are expected here, so echoing is turned off around the check and then put
        // back to what it was, not simply to on.
        const bool echo = Log::Echo();
        Log::SetEcho(false);
        const std::vector<ContentError> errors = content.CheckAll();
        Log::SetEcho(echo);
        const auto hit = std::find_if(errors.begin(), errors.end(),
                                      [](const ContentError& e) { return e.file == "sounds/Music.ogg"; });
        // Must be an ASSERT, since hit is dereferenced next and would be the end iterator if
        // nothing was reported.
        ASSERT_NE(hit, errors.end()) << "the damaged file is reported";
        EXPECT_NE(hit->message.find(c.error), std::string::npos) << hit->message;
        fs::remove_all(folder);
    }
}

// Callers give a sound's name without extension, and the library's folder decides whether it is an
// .ogg or a .wav. Two files with one stem would make the name ambiguous, so the content check has
// to report them.
TEST(OggMusic, AnOggSoundResolvesByNameAndAWavOfTheSameNameIsAnError) {
    ContentLibrary shipped(QUILL_SOURCE_CONTENT_DIR);
    EXPECT_EQ(AudioClip::SoundFile(shipped, "BossTrack"), kSounds / "BossTrack.ogg");
    EXPECT_EQ(AudioClip::SoundFile(shipped, "Click"), kSounds / "Click.wav");
    auto boss = AudioClip::Load("BossTrack", &shipped);
    ASSERT_TRUE(boss);
    EXPECT_TRUE(boss->Streamed());

    const fs::path folder = fs::temp_directory_path() / ("quill_ogg_twice_" + std::to_string(getpid()));
    fs::create_directories(folder / "sounds");
    // overwrite_existing keeps the copy from throwing when an earlier run left a folder under the
    // same process id.
    fs::copy_file(kSounds / "MenuTrack.ogg", folder / "sounds" / "Theme.ogg", fs::copy_options::overwrite_existing);
    fs::copy_file(kSounds / "Click.wav", folder / "sounds" / "Theme.wav", fs::copy_options::overwrite_existing);
    ContentLibrary twice(folder);
    const bool echo = Log::Echo();
    Log::SetEcho(false);
    const std::vector<ContentError> errors = twice.CheckAll();
    Log::SetEcho(echo);
    // The clash is looked for under the .ogg file's name, not the .wav's.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const ContentError& e) {
        return e.file == "sounds/Theme.ogg" && e.message.find("same name") != std::string::npos;
    }));
    fs::remove_all(folder);
    // Leaves no cached clips behind for later tests in the same process.
    AudioClip::ClearCache();
}

// Through OpenAL's own null output (no sound card needed): a streamed voice queues its buffers, starts where it
// is asked to, moves when its time is set, and keeps going across frames.
TEST(OggMusic, AStreamedVoicePlaysThroughOpenAL) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    auto al = OpenALAudioBackend::Open();
    if (!al) GTEST_SKIP() << "no OpenAL device opens here";
    std::string error;
    auto clip = AudioClip::DecodeFile(kSounds / "LevelTrack.ogg", "LevelTrack", error);
    ASSERT_TRUE(clip) << error;
    VoiceParams music;
    music.loop = true;
    // Starts 12 s into the track, so the stream has to seek before it fills its first buffers.
    VoiceId voice = al->Start(clip, music, 12.0, 0);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(al->IsPlaying(voice));
    // The device mixes in real time, so playback may move on between Start and this query. The
    // half second of tolerance allows for that.
    EXPECT_NEAR(al->Time(voice), 12.0, 0.5);
    // OpenAL's own looping would repeat the buffers in the queue, which hold just a part of the
    // track.
    EXPECT_FALSE(al->Inspect(voice)->looping) << "the stream loops by decoding, not by OpenAL";
    // Needs a LevelTrack longer than 40 s, while the length test above accepts 30 s.
    al->SetTime(voice, 40.0);
    EXPECT_NEAR(al->Time(voice), 40.0, 0.5);
    // Nine updates of 1/60 s, frames 1 to 9, follow the start on frame 0.
    for (uint64_t frame = 1; frame < 10; ++frame) al->Advance(1.0 / 60.0, frame);
    EXPECT_TRUE(al->IsAlive(voice));
    al->SetPaused(voice, true);
    EXPECT_FALSE(al->IsPlaying(voice));
    al->Stop(voice);
    EXPECT_FALSE(al->IsAlive(voice));
}

}  // namespace
}  // namespace quill
