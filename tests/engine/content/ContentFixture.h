// A headless runtime reading scenes from a temporary content folder that the test writes file by file.
// The library is made on first use (after the files it reads at construction, such as layers.json).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "support/HeadlessFixture.h"

namespace quill::test {

class ContentFixture : public HeadlessFixture {
protected:
    ContentFixture() {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("quill_content_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        for (const char* sub : {"scenes", "templates", "clips", "sounds", "sprites"})
            std::filesystem::create_directories(folder / sub);
    }
    ~ContentFixture() override {
        runtime.reset();
        library.reset();
        Layers::Reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Write(const std::string& relativePath, const std::string& text) {
        std::filesystem::path p = folder / relativePath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    ContentLibrary& Library() {
        if (!library) {
            library = std::make_unique<ContentLibrary>(folder);
            runtime->SetSceneSource(library.get());
        }
        return *library;
    }

    // Error lines of the captured log.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    std::filesystem::path folder;
    std::unique_ptr<ContentLibrary> library;
};

}  // namespace quill::test
