// Pictures in the browser: the core writes no PNG file there (the page saves its canvas
// itself), so every writer says it could not, and its caller reports that as it would any
// file that cannot be written.
#include "platform/image_out.h"

bool WritePng(const std::string&, const uint8_t*, int, int) { return false; }
bool EncodePng(const uint8_t*, int, int, std::vector<uint8_t>* png)
{
    png->clear();
    return false;
}
bool WritePngFast(const std::string&, const uint8_t*, int, int) { return false; }
bool EncodePngFast(const uint8_t*, int, int, std::vector<uint8_t>* png)
{
    png->clear();
    return false;
}
bool WritePngRgba(const std::string&, const uint8_t*, int, int) { return false; }
bool ReadPng(const std::string&, std::vector<uint8_t>*, int*, int*, int) { return false; }
