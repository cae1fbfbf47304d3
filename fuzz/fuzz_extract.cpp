// tavolin extract on any compiled file, into a folder of its own. Whenever it reports no
// problem, compiling what it wrote must give the input again, byte for byte.
#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/files.h"
#include "platform/window.h"
#include "app/program_start.h"
#include "tools/tool_extract.h"

static std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    PlatformFile* file = FileOpenRead(path);
    int64_t size = file ? FileSize(file) : -1;
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        bytes.resize(FileRead(file, bytes.data(), bytes.size()));
    }
    if (file) FileClose(file);
    return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetMessagePrinting(false);
    WriteFuzzFile("k.tvc", data, size);
    std::string folder = FuzzFolder() + "x";
    std::vector<std::string> errors;
    if (ExtractCompiled(FuzzFolder() + "k.tvc", folder, true, &errors) != 0) return 0;

    InitEngineState();
    std::string config = folder + "/k.tvs";
    char* argv[] = {const_cast<char*>("tavolin"), const_cast<char*>("--compile"), config.data(), nullptr};
    if (ProgramMain(3, argv) != 0) std::abort(); // a clean extract must compile
    std::string compiled = ReadWhole(folder + "/k.tvc");
    if (compiled.size() != size || (size > 0 && compiled.compare(0, size, reinterpret_cast<const char*>(data), size) != 0))
        std::abort(); // and compile back to the very same bytes
    FileRemove(folder + "/k.tvc");
    return 0;
}
