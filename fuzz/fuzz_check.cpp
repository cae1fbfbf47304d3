// The story checker's readers over hostile files: the first two bytes give the length of
// a graphic list, the rest is the script; the whole input is also read as a BMP header.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <string>

#include "render/bmp_header.h"
#include "scenario/graphic_list_check.h"
#include "scenario/script_check.h"
#include "scenario/story_text.h"

static int64_t ReadInput(void* context, int64_t pos, void* buffer, int64_t count)
{
    auto* input = static_cast<const std::string*>(context);
    if (pos < 0 || pos >= static_cast<int64_t>(input->size())) return 0;
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(input->size()) - pos);
    input->copy(static_cast<char*>(buffer), static_cast<size_t>(n), static_cast<size_t>(pos));
    return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t listBytes = std::min<size_t>(data[0] | data[1] << 8, size - 2);
    std::string list = input.substr(2, listBytes), script = input.substr(2 + listBytes);
    Problems problems;
    bool setDefined[100];
    int lineOf[100];
    CheckStoryText("s.lst", list, &problems);
    CheckGraphicList("s.lst", list, setDefined, lineOf, &problems);
    CheckStoryText("s.txt", script, &problems);
    CheckScript("s.txt", script, setDefined, &problems);
    ReadBmpFacts(ByteReader{&input, static_cast<int64_t>(input.size()), ReadInput});
    return 0;
}
