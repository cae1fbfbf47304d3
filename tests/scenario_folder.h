// Scenario folders that the scenario tests make in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "state/engine_state.h"
#include "platform/codepage.h"

struct ScenarioFolder {
    std::string path; // ends with "/"

    // root: the folder to make it in, ending with "/".
    explicit ScenarioFolder(const std::string& root = ::testing::TempDir())
    {
        std::string pattern = root + "tavolin_scenario_XXXXXX";
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path = pattern + "/";
    }
    ~ScenarioFolder() { std::filesystem::remove_all(path); }

    // Writes bytes as they stand (device code page text, CR LF lines).
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::path file = std::filesystem::u8path(path + name);
        std::filesystem::create_directories(file.parent_path());
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    void MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(std::filesystem::u8path(path + name));
    }
    // Makes this folder, or a sub-folder ("name/") of it, programDir.
    void UseAsProgramDir(const std::string& sub = "") const
    {
        std::u16string dir = Utf8ToUtf16(path + sub);
        dir.copy(es.programDir, dir.size());
        es.programDir[dir.size()] = 0;
    }
    std::string Utf8Path(const std::string& name) const { return path + name; }
};

inline std::string Utf8(const char16_t* text) { return Utf16ToUtf8(text); }
