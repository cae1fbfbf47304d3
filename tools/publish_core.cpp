// The core carried inside the program, and the text data made for the page's characters
// with the desktop's font, code page and line breaking.
#include "tools/publish_core.h"

#include "platform/text_data.h"
#include "platform/web_player_blob.h"

bool MakeWebCore(const std::vector<char32_t>& characters, const std::vector<int>& heights,
                 const std::string& codePage, std::string* wasm, std::string* textData, std::string* error)
{
    size_t size = 0;
    const uint8_t* core = WebPlayerWasm(&size);
    if (!core) {
        *error = "this tavolin was built without its web player (the wasm32-wasi toolchain), so it cannot publish";
        return false;
    }
    std::vector<uint8_t> blob;
    if (!PrepareTextData(std::u32string(characters.begin(), characters.end()), heights, codePage, &blob, error))
        return false;
    wasm->assign(reinterpret_cast<const char*>(core), size);
    textData->assign(blob.begin(), blob.end());
    return true;
}
