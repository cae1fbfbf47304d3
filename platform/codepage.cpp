// Code-page conversions through iconv.
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/platform_settings.h"
#include "platform/text_data.h"

// While text data is in use the name goes to its own code page and iconv is not asked; otherwise a
// converter is opened only to test the name, so an unknown name leaves the setting as it was.
bool SetDeviceCodePage(const char* name)
{
    if (TextDataInUse()) return SetDataCodePage(name);
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    platformSettings.deviceCodePage = name;
    return true;
}

const char* DeviceCodePage() { return platformSettings.deviceCodePage.c_str(); }

// Converters are opened once per pair of code pages and kept: the script reader converts
// every line it reads, and opening a converter costs far more than using it.
static iconv_t OpenConverter(const char* to, const char* from)
{
    struct Cached {
        std::string to, from;
        iconv_t cd;
    };
    // Never destroyed: the converters live as long as the process.
    static std::vector<Cached>& cache = *new std::vector<Cached>;
    for (const Cached& c : cache)
        if (c.to == to && c.from == from) {
            // Resets any shift state that a previous conversion left in the shared converter.
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
            return c.cd;
        }
    iconv_t cd = iconv_open(to, from);
    // A failed open is not cached, so the same bad pair is tried again on the next call.
    if (cd != reinterpret_cast<iconv_t>(-1)) cache.push_back({to, from, cd});
    return cd;
}

// Runs iconv over the whole input; an unconvertible sequence is replaced by
// `replacement` (already in the target encoding) and its first byte skipped.
static std::string Convert(const char* to, const char* from, const char* input, size_t length,
                           const std::string& replacement, size_t inputUnit)
{
    std::string output;
    iconv_t cd = OpenConverter(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return output;
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    // Four output bytes per input byte plus slack; if it still fills, iconv stops with E2BIG, the
    // written part is kept and the loop converts the rest.
    std::vector<char> buffer(4 * length + 16);
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        // Any other error is a bad or incomplete sequence: the replacement goes in, inputUnit
        // bytes (fewer at the end) are skipped and the state is reset. Example: UTF-8 bytes 61 FF
        // 62 with unit 1 give a, U+FFFD, b.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            output += replacement;
            size_t skip = inLeft < inputUnit ? inLeft : inputUnit;
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return output;
}

int DeviceToUtf16(const char* bytes, int length, char16_t* out, int capacity)
{
    if (TextDataInUse()) return TextDataToUtf16(bytes, length, out, capacity);
    if (capacity <= 0) return 0;
    size_t n = 0;
    while (static_cast<int>(n) < length && bytes[n] != 0) ++n;
    std::string units = Convert("UTF-16LE", DeviceCodePage(), bytes, n, std::string("\xFD\xFF", 2), 1);
    int count = static_cast<int>(units.size() / 2);
    // Cut to leave room for the terminator: capacity 4 with 5 converted units writes 3 units and
    // returns 4.
    if (count > capacity - 1) count = capacity - 1;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                       (static_cast<unsigned char>(units[2 * i + 1]) << 8));
    out[count] = 0;
    return count + 1;
}

int FirstInvalidDeviceByte(const char* bytes, int length)
{
    if (TextDataInUse()) return TextDataFirstInvalidByte(bytes, length);
    iconv_t cd = OpenConverter("UTF-16LE", DeviceCodePage());
    // Also -1 when nothing can be checked: no converter, or a length of zero or less.
    if (cd == reinterpret_cast<iconv_t>(-1) || length <= 0) return -1;
    char* in = const_cast<char*>(bytes);
    size_t inLeft = static_cast<size_t>(length);
    std::vector<char> buffer(4 * inLeft + 16);
    char* out = buffer.data();
    size_t outLeft = buffer.size();
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) return -1;
    // iconv leaves in at the start of the sequence it stopped on, so its distance from bytes is
    // the offset.
    return static_cast<int>(in - bytes);
}

bool LooksLikeUtf8(const char* bytes, int length)
{
    iconv_t cd = OpenConverter("UTF-16LE", "UTF-8");
    bool wide = false;
    // Plain ASCII is valid UTF-8 but gives false: "abc" is false, C3 A9 is true, and a lone C3 is
    // false.
    for (int i = 0; i < length; ++i) wide = wide || (bytes[i] & 0x80);
    if (cd == reinterpret_cast<iconv_t>(-1) || !wide) return false;
    char* in = const_cast<char*>(bytes);
    size_t inLeft = static_cast<size_t>(length);
    std::vector<char> buffer(4 * inLeft + 16);
    char* out = buffer.data();
    size_t outLeft = buffer.size();
    return iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
}

static std::string Utf16Bytes(const char16_t* text)
{
    std::string bytes;
    for (const char16_t* p = text; *p; ++p) {
        // Low byte first, as UTF-16LE; a surrogate pair passes through as its two units.
        bytes.push_back(static_cast<char>(*p & 0xFF));
        bytes.push_back(static_cast<char>(*p >> 8));
    }
    return bytes;
}

std::string Utf16ToUtf8(const char16_t* text)
{
    std::string bytes = Utf16Bytes(text);
    // Unit 2 skips one UTF-16 unit per error, so a lone surrogate becomes EF BF BD.
    return Convert("UTF-8", "UTF-16LE", bytes.data(), bytes.size(), "\xEF\xBF\xBD", 2);
}

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::string units = Convert("UTF-16LE", "UTF-8", text.data(), text.size(), std::string("\xFD\xFF", 2), 1);
    std::u16string result;
    // Reads pairs of bytes, low byte first; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < units.size(); i += 2)
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                               (static_cast<unsigned char>(units[i + 1]) << 8)));
    return result;
}

std::string Utf16ToDevice(const char16_t* text)
{
    if (TextDataInUse()) return TextDataFromUtf16(text);
    std::string bytes = Utf16Bytes(text);
    return Convert(DeviceCodePage(), "UTF-16LE", bytes.data(), bytes.size(), "?", 2);
}
