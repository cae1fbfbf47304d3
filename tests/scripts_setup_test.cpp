// The set-up scripts: playing installs only what building and playing need, and its
// build asks CMake for nothing the tests or benchmarks bring.
#include "tests/player_run.h"

#include <set>

namespace {

std::set<std::string> Packages(const TempFolder& folder, const std::string& options)
{
    std::string list = folder / "list.txt";
    std::string command = "'" TAVOLIN_SOURCE_DIR "/scripts/setup' --list " + options + " > '" + list + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream lines(ReadAll(list));
    std::set<std::string> names;
    for (std::string name; std::getline(lines, name);) names.insert(name);
    return names;
}

// The build makes the web player's core too (tavolin publish carries it): its toolchain is the build's.
const char* const BuildAndPlay[] = {"cmake", "ninja-build", "libsdl2-dev", "libfreetype-dev", "libpng-dev",
                                    "libunibreak-dev", "fonts-ipafont-gothic", "clang", "lld", "wasi-libc",
                                    "libc++-14-dev-wasm32", "libc++abi-14-dev-wasm32", "libclang-rt-14-dev-wasm32"};
const char* const TestOnly[] = {"libgtest-dev", "libbenchmark-dev", "libstb-dev", "nodejs", "chromium", "xvfb",
                                "openbox", "imagemagick", "xdotool", "lintian"};

TEST(ScriptsSetup, PlayingInstallsNoTestPackagesAndTestingAddsThem)
{
    TempFolder folder;
    std::set<std::string> play = Packages(folder, ""), test = Packages(folder, "--test");
    for (const char* name : BuildAndPlay) {
        EXPECT_TRUE(play.count(name)) << name << " is needed to build and play";
        EXPECT_TRUE(test.count(name)) << name;
    }
    for (const char* name : TestOnly) {
        EXPECT_FALSE(play.count(name)) << name << " is for the tests only";
        EXPECT_TRUE(test.count(name)) << name << " is missing for the tests";
    }
    EXPECT_TRUE(Packages(folder, "--package").count("dpkg-dev"));
}

// The play script's first configure, as it runs it, looks for no test or benchmark library.
TEST(ScriptsSetup, ThePlayBuildNeedsNoTestLibrary)
{
    std::string play = ReadAll(TAVOLIN_SOURCE_DIR "/scripts/play");
    std::string options = "-DTAVOLIN_TESTS=OFF -DTAVOLIN_BENCH=OFF";
    ASSERT_NE(play.find("cmake -S . -B build -G Ninja " + options + "\n"), std::string::npos) << play;
    EXPECT_NE(play.find("-j\"$(nproc)\""), std::string::npos) << "the play build uses every core";
    TempFolder folder;
    std::string command = "cmake -S '" TAVOLIN_SOURCE_DIR "' -B '" + (folder / "build") + "' -G Ninja " + options +
                          " > '" + (folder / "log.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(folder / "log.txt");
    std::string cache = ReadAll(folder / "build/CMakeCache.txt");
    for (const char* name : {"GTest", "benchmark_DIR", "STB_"})
        EXPECT_EQ(cache.find(name), std::string::npos) << name << " was looked for";
}

} // namespace
