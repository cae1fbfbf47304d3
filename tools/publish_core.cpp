// Built without the WebAssembly toolchain, tavolin cannot make a page, and says so.
#include "tools/publish_core.h"

bool MakeWebCore(const std::vector<char32_t>&, const std::vector<int>&, const std::string&, std::string*,
                 std::string*, std::string* error)
{
    *error = "this tavolin was built without its web player, so it cannot publish";
    return false;
}
