# Writes OUT, a C++ source that holds each of FILES (under SOURCE) as bytes, found by name
# through WebFile() (tools/web_files.h), so that the published page needs no file beside
# the binary. Run by the build whenever one of them changes.
set(body "// Made by web/embed.cmake from the files of web/; do not edit.\n#include \"tools/web_files.h\"\n\n")
set(table "")
set(index 0)
foreach(name IN LISTS FILES)
  file(READ "${SOURCE}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char web${index}[] = {${bytes} 0};\n")
  string(APPEND table "        {\"${name}\", web${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\nstd::string_view WebFile(const char* name)\n{\n"
  "    static const struct { const char* name; const unsigned char* bytes; unsigned long size; } files[] = {\n"
  "${table}    };\n"
  "    for (const auto& f : files)\n"
  "        if (std::string_view(f.name) == name) return {reinterpret_cast<const char*>(f.bytes), f.size};\n"
  "    return {};\n}\n")
file(WRITE "${OUT}.new" "${body}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
