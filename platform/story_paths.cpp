// Story file names: Windows names from the story's own files, found on this file system.
#include "platform/story_paths.h"

#include <vector>

#include "platform/codepage.h"

// The case folding that the handheld's file system applies to the letters a story's
// names use: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width forms.
static char16_t FoldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

static std::u16string Folded(const std::u16string& text)
{
    std::u16string folded = text;
    for (char16_t& c : folded) c = FoldCase(c);
    return folded;
}

// The name of `folder` as written, or else the first entry (in byte order) that
// matches it without regard to case; as written when nothing matches.
static std::string FindEntry(const std::string& folder, const std::u16string& component)
{
    std::string written = Utf16ToUtf8(component.c_str());
    if (FileExists(folder + written)) return written;
    std::vector<std::string> names;
    if (!ListFolder(folder, &names)) return written;
    std::u16string wanted = Folded(component);
    for (const std::string& name : names)
        if (Folded(Utf8ToUtf16(name)) == wanted) return name;
    return written;
}

// Splits a Windows name at its separators ("\" and "/"), dropping empty and "."
// components and undoing ".." lexically; false for an absolute name, a drive or
// stream name (any ":"), or a ".." that would leave the program directory.
static bool SplitStoryName(const char16_t* name, std::vector<std::u16string>* components)
{
    if (name[0] == u'\\' || name[0] == u'/') return false;
    std::u16string part;
    for (const char16_t* p = name;; ++p) {
        if (*p == u':') return false;
        if (*p != 0 && *p != u'\\' && *p != u'/') {
            part.push_back(*p);
            continue;
        }
        if (part == u"..") {
            if (components->empty()) return false;
            components->pop_back();
        } else if (!part.empty() && part != u".") {
            components->push_back(part);
        }
        part.clear();
        if (*p == 0) return true;
    }
}

bool ResolveStoryPath(const char16_t* programDir, const char16_t* name, std::string* path)
{
    std::vector<std::u16string> components;
    if (!SplitStoryName(name, &components)) return false;
    std::string resolved = Utf16ToUtf8(programDir);
    for (size_t i = 0; i < components.size(); ++i) {
        resolved += FindEntry(resolved, components[i]);
        if (i + 1 < components.size()) resolved += '/';
    }
    *path = resolved;
    return true;
}

PlatformFile* OpenStoryFile(const char16_t* programDir, const char16_t* name)
{
    std::string path;
    if (!ResolveStoryPath(programDir, name, &path)) {
        SetLastOpenError("names a place outside the story's folder");
        return nullptr;
    }
    return FileOpenRead(path);
}
