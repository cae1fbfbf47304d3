// PNG files through libpng's simplified interface.
#include "platform/image_out.h"

#include <png.h>

#include <cstring>

static bool WritePixels(const std::string& path, const uint8_t* pixels, int width, int height, bool alpha)
{
    if (!pixels || width <= 0 || height <= 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    int stride = (alpha ? 4 : 3) * width;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, stride, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height)
{
    return WritePixels(path, rgb, width, height, false);
}

bool WritePngRgba(const std::string& path, const uint8_t* rgba, int width, int height)
{
    return WritePixels(path, rgba, width, height, true);
}

bool ReadPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb->assign(PNG_IMAGE_SIZE(image), 0);
    png_color black = {0, 0, 0};
    if (!png_image_finish_read(&image, &black, rgb->data(), 0, nullptr)) {
        png_image_free(&image);
        rgb->clear();
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}
