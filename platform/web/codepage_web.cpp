// Code-page conversions in the browser: the device code page from the text data's table,
// UTF-8 by hand (platform/utf8.h), each with the results the desktop's iconv gives.
#include "platform/codepage.h"

#include "platform/platform_settings.h"
#include "platform/text_data.h"
#include "platform/utf8.h"

bool SetDeviceCodePage(const char* name) { return TextDataInUse() && SetDataCodePage(name); }

const char* DeviceCodePage() { return platformSettings.deviceCodePage.c_str(); }

int DeviceToUtf16(const char* bytes, int length, char16_t* out, int capacity)
{
    if (TextDataInUse()) return TextDataToUtf16(bytes, length, out, capacity);
    if (capacity > 0) out[0] = 0;
    return capacity > 0 ? 1 : 0;
}

int FirstInvalidDeviceByte(const char* bytes, int length)
{
    return TextDataInUse() ? TextDataFirstInvalidByte(bytes, length) : -1;
}

std::string Utf16ToDevice(const char16_t* text) { return TextDataInUse() ? TextDataFromUtf16(text) : std::string(); }

bool LooksLikeUtf8(const char* bytes, int length) { return LooksLikeUtf8Plain(bytes, length); }
std::string Utf16ToUtf8(const char16_t* text) { return Utf16ToUtf8Plain(text); }
std::u16string Utf8ToUtf16(const std::string& text) { return Utf8ToUtf16Plain(text); }
