// publish_with_core CORE.wasm PUBLISH-ARGUMENTS...: `tavolin publish` with the given file as
// the page's core and no text data, for testing the page with a stand-in core.
#include <fstream>
#include <sstream>
#include <string>

#include "tools/publish.h"

static std::string core;

static bool StandInCore(const std::vector<char32_t>&, const std::vector<int>&, const std::string&, std::string* wasm,
                        std::string* textData, std::string*)
{
    *wasm = core;
    textData->clear();
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    core = bytes.str();
    argv[1] = const_cast<char*>("publish");
    return PublishToolWith(argc - 1, argv + 1, StandInCore);
}
