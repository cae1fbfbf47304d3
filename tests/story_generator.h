// Stories made from a seed, with every command anywhere in a page: pictures of every
// depth, all display modes, moving windows, fonts, colours, variables, jumps, choices,
// picture views and restarts. The restore property test plays them, and
// tests/generate_stories writes them out for the published page's browser test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"

constexpr int PictureCount = 6;
constexpr int SetCount = 5;
constexpr int Detours = 3; // labels V00.. that the variables hold, each followed by a stop


class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }

    std::string Number(int value, int digits)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", digits, value);
        return text;
    }
    std::string Hex() { return std::string(1, "0123456789ABCDEF"[Pick(16)]); }
    std::string Colour() { return Hex() + Hex() + Hex(); }
    std::string Grey() { return std::to_string(Pick(4)); }
    std::string Page(int pages) { return "P" + Number(Pick(pages), 2); }
    std::string Detour() { return "V" + Number(Pick(Detours), 2); }

    std::string Text()
    {
        static const char* words[] = {"the", "sea", "was", "grey", "and", "long", "a", "bird",
                                      "crossed", "over", "hills", "towards", "evening", "light", "quietly"};
        std::string line;
        for (int n = 1 + Pick(Chance(20) ? 40 : 8); n > 0; --n) {
            if (!line.empty()) line += ' ';
            line += words[Pick(static_cast<int>(std::size(words)))];
        }
        return line;
    }

    std::string Window()
    {
        int x = Pick(200), y = Pick(280);
        int w = 16 + Pick(240 - x - 15), h = 16 + Pick(320 - y - 15);
        return "%d" + Number(x, 3) + "," + Number(y, 3) + "," + Number(w, 3) + "," + Number(h, 3);
    }

    // One line of a page body; any command anywhere.
    std::string BodyLine(int pages)
    {
        switch (Pick(16)) {
        case 0:
        case 1:
        case 2: return Text();
        case 3: return "";
        case 4: return "%mg" + std::to_string(Pick(3));
        case 5: return "%bc " + Colour() + ", " + Colour() + ", " + Grey() + ", " + Grey();
        case 6: return "%fc " + Colour() + ", " + Colour() + ", " + Grey() + ", " + Grey();
        case 7: return "%gc " + Colour() + ", " + Colour() + ", " + Grey() + Grey() + Grey() + Grey();
        case 8: return Window();
        case 9: return "%f" + Number(8 + Pick(21), 2);
        case 10:
        case 11: return "%g" + Number(Pick(SetCount + 1), 2);
        case 12: return "%w";
        case 13: return "%v" + std::to_string(Pick(10)) + " " + Detour();
        case 14: return "%jv" + std::to_string(Pick(10));
        default: return "%s" + std::to_string(Pick(10)) + " " + Text() + "," + Page(pages);
        }
    }

    std::string Script()
    {
        int pages = 3 + Pick(8);
        std::vector<std::vector<std::string>> body(pages);
        body[0] = {"%at Generated", "%aa Tests", "%av 1"};
        for (int i = 0; i < 10; ++i) body[0].push_back("%v" + std::to_string(i) + " " + Detour());
        for (int p = 0; p < pages; ++p)
            for (int n = 1 + Pick(8); n > 0; --n) body[p].push_back(BodyLine(pages));
        // Pages that begin with a picture shown alone, the first page (whose first run is the
        // set-up's) included.
        for (int p = 0; p < pages; ++p)
            if (Chance(p == 0 ? 40 : 20)) body[p].insert(body[p].begin(), {"%mg0", "%g" + Number(1 + Pick(SetCount), 2)});
        // Every detour label is somewhere, and a stop follows it before any other jump.
        for (int v = 0; v < Detours; ++v) {
            auto& lines = body[Pick(pages)];
            int at = static_cast<int>(lines.size()) == 0 ? 0 : Pick(static_cast<int>(lines.size()) + 1);
            lines.insert(lines.begin() + at, {"%tV" + Number(v, 2), Text(), "%w"});
        }
        std::string script;
        for (int p = 0; p < pages; ++p) {
            script += "%tP" + Number(p, 2) + "\r\n";
            for (const std::string& line : body[p]) script += line + "\r\n";
            if (Chance(30)) {
                int last = Pick(4);
                for (int i = 0; i <= last; ++i) script += "%s" + std::to_string(i) + " " + Text() + "," + Page(pages) + "\r\n";
                script += "%js" + std::to_string(last) + "\r\n";
            } else {
                script += "%n\r\n";
            }
        }
        if (Chance(50)) script += "%z\r\n";
        return script;
    }

    // Pictures of every depth the writer makes, the refused ones (16 and 32 bits) included.
    std::vector<uint8_t> Picture()
    {
        static const int depths[] = {1, 2, 4, 8, 24, 24, 8, 4, 16, 32};
        TestBmp bmp;
        bmp.bits = depths[Pick(static_cast<int>(std::size(depths)))];
        bmp.width = 1 + Pick(80);
        bmp.height = 1 + Pick(80);
        bool indexed = bmp.bits <= 8;
        int colours = indexed ? 1 << bmp.bits : 0;
        for (int i = 0; i < colours; ++i) bmp.palette.push_back(random_() & 0xFFFFFF);
        for (int i = 0; i < bmp.width * bmp.height; ++i)
            bmp.pixels.push_back(indexed ? static_cast<uint32_t>(Pick(colours)) : random_() & 0xFFFFFF);
        return EncodeTestBmp(bmp);
    }

    std::string GraphicList()
    {
        std::string list;
        for (int i = 0; i < PictureCount; ++i) {
            list += "#" + Number(i, 2) + " p" + std::to_string(i) + ".bmp," + std::to_string(Pick(220)) + "," +
                    std::to_string(Pick(300));
            if (Chance(40)) list += "," + std::to_string(Pick(4));
            list += "\r\n";
        }
        for (int s = 1; s <= SetCount; ++s) {
            list += "%" + Number(s, 2);
            for (int n = 1 + Pick(4); n > 0; --n) list += " " + std::to_string(Pick(PictureCount));
            list += "\r\n";
        }
        return list + "*\r\n";
    }

private:
    std::mt19937 random_;
};
