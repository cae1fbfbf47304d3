// generate_stories FOLDER COUNT [SEED]: writes the restore property test's generated stories,
// one folder each (FOLDER/story-SEED: story.tvs, story.txt, story.lst, p0.bmp..), with
// screen.txt holding the screen that test picks for it ("240x320 24"), for the tests that
// play the same stories elsewhere.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/story_generator.h"

static bool Write(const std::filesystem::path& path, const std::string& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return (out && std::fclose(out) == 0) && ok;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: generate_stories FOLDER COUNT [SEED]\n");
        return 2;
    }
    // The screens the property test chooses among, in its order.
    static const char* screens[] = {"240x320 24", "240x320 2", "320x240 24", "320x240 2"};
    int count = std::atoi(argv[2]);
    uint32_t first = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)) : 1;
    for (uint32_t seed = first; seed < first + static_cast<uint32_t>(count); ++seed) {
        std::filesystem::path folder = std::filesystem::path(argv[1]) / ("story-" + std::to_string(seed));
        std::filesystem::create_directories(folder);
        Generator make(seed);
        bool ok = Write(folder / "story.tvs", "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n");
        ok = Write(folder / "story.txt", make.Script()) && ok;
        ok = Write(folder / "story.lst", make.GraphicList()) && ok;
        for (int i = 0; i < PictureCount; ++i) {
            std::vector<uint8_t> bmp = make.Picture();
            ok = Write(folder / ("p" + std::to_string(i) + ".bmp"), std::string(bmp.begin(), bmp.end())) && ok;
        }
        ok = Write(folder / "screen.txt", std::string(screens[make.Pick(4)]) + "\n") && ok;
        if (!ok) {
            std::fprintf(stderr, "generate_stories: cannot write %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
