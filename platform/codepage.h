// Conversions between the device code page (the stories' ANSI text), UTF-16 and UTF-8.
#pragma once

#include <string>

// The device code page, an iconv name; CP932 unless a setting names another.
// Returns false (and keeps the old one) when iconv does not know the name.
bool SetDeviceCodePage(const char* name);
const char* DeviceCodePage();

// Converts `length` bytes of device text to UTF-16 into out (capacity units,
// terminator included), stopping at a zero byte. Bytes that do not convert become
// U+FFFD. Returns the units written, terminator included.
int DeviceToUtf16(const char* bytes, int length, char16_t* out, int capacity);

// The offset of the first byte of `bytes` that the device code page cannot convert
// (a byte that is no character, or a lead byte whose trail is missing), or -1.
int FirstInvalidDeviceByte(const char* bytes, int length);
// True when the bytes hold at least one multi-byte UTF-8 character and are valid UTF-8.
bool LooksLikeUtf8(const char* bytes, int length);

std::string Utf16ToUtf8(const char16_t* text);
std::u16string Utf8ToUtf16(const std::string& text);
// UTF-16 to the device code page (for file names written back); unconvertible units become '?'.
std::string Utf16ToDevice(const char16_t* text);
