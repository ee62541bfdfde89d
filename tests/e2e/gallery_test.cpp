// The level gallery's tools: the picture plan (tools/gallery_plan.py) gives every catalogue level both pictures
// from its own scene and replay and refuses bad content by name; tools/gallery.sh draws one level and its sheet.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RunQuillbrook.h"
#include "engine/platform/PixelBuffer.h"
#include "game/progress/LevelDefinitions.h"

namespace quill::e2e {
namespace {

const fs::path kSource = fs::path(QUILL_SOURCE_CONTENT_DIR).parent_path();
const fs::path kReplays = kSource / "tests" / "e2e" / "levels";

std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

struct PlanRow {
    double intro = 0;
    std::string replay;
    std::optional<double> play;
};

RunResult Plan(const fs::path& content, const fs::path& replays, std::vector<std::string> scenes = {}) {
    std::vector<std::string> command{Python(), (kSource / "tools" / "gallery_plan.py").string(), "--content",
                                     content.string(), "--replays", replays.string()};
    command.insert(command.end(), scenes.begin(), scenes.end());
    return RunProgram(command);
}

std::map<std::string, PlanRow> ParsePlan(const std::string& text) {
    std::map<std::string, PlanRow> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        cells.resize(4);
        PlanRow row{cells[1].empty() ? -1.0 : std::stod(cells[1]), cells[2], std::nullopt};
        if (!cells[3].empty()) row.play = std::stod(cells[3]);
        rows[cells[0]] = row;
    }
    return rows;
}

// The first and last times of a replay's input lines.
std::pair<double, double> ReplaySpan(const fs::path& replay) {
    double first = -1, last = -1;
    for (const nlohmann::json& line : TraceLines(ReadFile(replay))) {
        if (!line.contains("t")) continue;
        const double t = line["t"].get<double>();
        if (first < 0) first = t;
        last = std::max(last, t);
    }
    return {first, last};
}

// The plan names exactly the catalogue's levels, each with both pictures: the first after the introduction is
// over (the bot's first touch in the replay comes on the frame the start prompt takes over), the second during
// the replay's play.
TEST(GalleryPlan, EveryCatalogueLevelGetsAPictureAfterItsIntroductionAndOneMidRoute) {
    const RunResult r = Plan(QUILL_SOURCE_CONTENT_DIR, kReplays);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::map<std::string, PlanRow> rows = ParsePlan(r.out);
    std::set<std::string> catalogue;
    for (const game::LevelDefinition* level : game::LevelDefinitions::LevelDefinitionsDict()) {
        catalogue.insert(level->Scene);
        SCOPED_TRACE(level->Scene);
        auto row = rows.find(level->Scene);
        ASSERT_NE(row, rows.end()) << "no picture planned";
        ASSERT_EQ(row->second.replay, (kReplays / (level->Scene + ".jsonl")).string());
        ASSERT_TRUE(row->second.play) << "no mid-route picture";
        const auto [firstTouch, end] = ReplaySpan(row->second.replay);
        EXPECT_GE(row->second.intro, firstTouch) << "the first picture is taken before the introduction ends";
        EXPECT_GT(*row->second.play, row->second.intro);
        EXPECT_LT(*row->second.play, end);
    }
    for (const auto& [scene, row] : rows) EXPECT_TRUE(catalogue.count(scene)) << scene << " is not a catalogue level";
}

// Content the plan can't use is refused naming the file and what is wrong; a replay's header line (no "t") is
// passed over.
TEST(GalleryPlan, BadContentIsRefusedByNameAndAReplayHeaderIsPassedOver) {
    const char* level = R"([{"name": "Systems", "components": [{"type": "LevelData", "StartCameraEventSequence": "Intro"}]},
      {"name": "Intro", "components": [{"type": "CameraEventSequence", "m_sequence": ["Intro/A", "Intro/B"]}],
       "children": [{"name": "A", "components": [{"type": "CameraEvent", "m_duration": %A%}]},
                    {"name": "B", "components": [{"type": "CameraEventInitial", "m_duration": 1.0}]}]}])";
    auto scene = [&](const std::string& duration) {
        std::string text = level;
        text.replace(text.find("%A%"), 3, duration);
        return text;
    };
    struct Case {
        const char* name;
        std::string objects;  // the scene Lvl's objects, or its raw text when it starts with '!'
        std::string replay;   // tests Lvl.jsonl
        std::string error;    // empty: planned, the mid-route picture at `play`
        double play = 0;
    };
    const Case cases[] = {
        {"a header line before the input", scene("2.5"), "{\"replay\":1,\"scene\":\"Lvl\"}\n{\"t\":9.0}\n{\"t\":12.0}\n", "", 6.0},
        {"broken JSON", "!{\"objects\": [", "{\"t\":1}\n", "Lvl.json: can't be read as JSON"},
        {"a missing sequence", R"([{"name": "S", "components": [{"type": "LevelData", "StartCameraEventSequence": "Nope"}]}])",
         "{\"t\":1}\n", "names \"Nope\", which is not in the scene"},
        {"a duration that is text", scene("\"long\""), "{\"t\":1}\n", "\"Intro/A\" m_duration: expected a number"},
        {"a bad replay line", scene("1"), "{\"t\":1}\n{\"t\":\n", "Lvl.jsonl:2: not a JSON object"},
        {"a replay without times", scene("1"), "{\"replay\":1}\n", "Lvl.jsonl: no input line with a \"t\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path content = dir.Path() / "content";
        if (c.objects[0] == '!')
            WriteFile(content / "scenes" / "Lvl.json", c.objects.substr(1));
        else
            WriteScene(content, "Lvl", c.objects);
        WriteFile(dir.Path() / "replays" / "Lvl.jsonl", c.replay);
        const RunResult r = Plan(content, dir.Path() / "replays");
        if (c.error.empty()) {
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const auto rows = ParsePlan(r.out);
            ASSERT_EQ(rows.count("Lvl"), 1u) << r.out;
            ASSERT_TRUE(rows.at("Lvl").play);
            EXPECT_DOUBLE_EQ(*rows.at("Lvl").play, c.play);
        } else {
            EXPECT_EQ(r.exitCode, 2) << r.out;
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << "no plan on bad content";
        }
    }
}

// A level named that is not one (no start camera sequence) is refused; a level without a replay yet gets its
// introduction's picture only, with a note.
TEST(GalleryPlan, ANamedSceneMustBeALevelAndALevelWithoutAReplayGetsOnlyItsIntroduction) {
    TempDir dir;
    const fs::path content = dir.Path() / "content";
    WriteScene(content, "Menu", R"([{"name": "Canvas"}])");
    WriteScene(content, "Lvl", R"([{"name": "S", "components": [{"type": "LevelData", "StartCameraEventSequence": "I"}]},
      {"name": "I", "components": [{"type": "CameraEventSequence", "m_sequence": []}]}])");
    const RunResult menu = Plan(content, dir.Path(), {"Menu"});
    EXPECT_EQ(menu.exitCode, 2);
    EXPECT_NE(menu.err.find("Menu: not a level"), std::string::npos) << menu.err;

    const RunResult all = Plan(content, dir.Path());
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const auto rows = ParsePlan(all.out);
    ASSERT_EQ(rows.size(), 1u) << "only the level: " << all.out;
    EXPECT_FALSE(rows.at("Lvl").play);
    EXPECT_NE(all.err.find("Lvl has no replay"), std::string::npos) << all.err;
}

std::optional<PixelBuffer> ReadPng(const fs::path& path) {
    const std::string text = ReadFile(path);
    if (text.empty()) return std::nullopt;
    return PixelBuffer::DecodePng(std::vector<uint8_t>(text.begin(), text.end()));
}

size_t DistinctColours(const PixelBuffer& p) {
    std::set<int> seen;
    const auto& rgba = p.Rgba();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) seen.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
    return seen.size();
}

// The whole gallery for one level: its two pictures drawn (at the replay's screen, not one colour, not the same)
// and the contact sheet holding them. Without an off-screen OpenGL context the gallery exits 2 and this skips.
TEST(Gallery, OneLevelsPicturesAndItsContactSheetAreDrawn) {
    TempDir dir;
    const fs::path build = fs::path(QUILL_EXECUTABLE).parent_path().parent_path().parent_path();
    const RunResult r = RunProgram({"bash", (kSource / "tools" / "gallery.sh").string(), "--build", build.string(),
                                    "--out", dir / "gallery", "--jobs", "2", "Ep001Level001"});
    if (r.exitCode == 2 && r.err.find("no off-screen OpenGL") != std::string::npos)
        GTEST_SKIP() << "no off-screen OpenGL context here: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<PixelBuffer> pictures;
    for (const char* name : {"Ep001Level001_intro.png", "Ep001Level001_play.png"}) {
        std::optional<PixelBuffer> p = ReadPng(dir.Path() / "gallery" / name);
        ASSERT_TRUE(p) << name << " was not written\n" << r.err;
        EXPECT_EQ(p->Width(), 1080) << name;
        EXPECT_EQ(p->Height(), 1920) << name;
        EXPECT_GE(DistinctColours(*p), 8u) << name << ": a drawn level, not one colour";
        pictures.push_back(*p);
    }
    EXPECT_NE(pictures[0].Rgba(), pictures[1].Rgba()) << "the mid-route picture shows another moment";
    std::optional<PixelBuffer> sheet = ReadPng(dir.Path() / "gallery" / "contact_sheet.png");
    ASSERT_TRUE(sheet) << "no contact sheet\n" << r.err;
    EXPECT_GE(sheet->Width(), 240) << "two thumbnails side by side";
    EXPECT_LT(sheet->Width(), 1080) << "thumbnails, not the pictures";
    EXPECT_GE(sheet->Height(), 200);
    EXPECT_GE(DistinctColours(*sheet), 8u);
}

}  // namespace
}  // namespace quill::e2e
