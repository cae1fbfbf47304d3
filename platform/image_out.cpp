// PNG files through libpng's simplified interface.
#include "platform/image_out.h"

#include <png.h>

#include <cstring>

#include "platform/files.h"

static bool EncodePixels(const uint8_t* pixels, int width, int height, bool alpha, bool fast,
                         std::vector<uint8_t>* png)
{
    png->clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    png_image image;
    // The simplified interface needs a zeroed structure with only its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    // Room for the largest PNG of this size, so one pass of the compressor always fits.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    png->resize(size);
    // The stride is the bytes in one row: 640 RGB pixels give 1920. On return, size holds the
    // encoded length.
    bool ok = png_image_write_to_memory(&image, png->data(), &size, 0, pixels, (alpha ? 4 : 3) * width, nullptr) != 0;
    // The buffer is cut down to the real PNG, or emptied on failure, so *png is never left partly
    // written.
    png->resize(ok ? size : 0);
    png_image_free(&image);
    return ok;
}

bool EncodePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* png)
{
    return EncodePixels(rgb, width, height, false, false, png);
}

// Through a new temporary file, so a link at `path` is replaced rather than written through.
static bool WritePixels(const std::string& path, const uint8_t* pixels, int width, int height, bool alpha,
                        bool fast = false)
{
    std::vector<uint8_t> png;
    if (!EncodePixels(pixels, width, height, alpha, fast, &png)) return false;
    PlatformFile* file = BeginFileReplace(path);
    // FinishFileReplace is passed the write's result, so a failed FileWrite still reaches it. A
    // null file means the replacement could not be begun.
    return file && FinishFileReplace(file, path, FileWrite(file, png.data(), png.size()));
}

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height)
{
    return WritePixels(path, rgb, width, height, false);
}

bool WritePngFast(const std::string& path, const uint8_t* rgb, int width, int height)
{
    return WritePixels(path, rgb, width, height, false, true);
}

bool EncodePngFast(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* png)
{
    return EncodePixels(rgb, width, height, false, true, png);
}

bool WritePngRgba(const std::string& path, const uint8_t* rgba, int width, int height)
{
    return WritePixels(path, rgba, width, height, true);
}

bool ReadPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height, int maxSide)
{
    rgb->clear();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Only the header is read here, so width and height are known before any pixel memory is
    // spent.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // With the default 4096, a 5000 x 100 image is refused here, before PNG_IMAGE_SIZE allocates
    // for it.
    if (image.width > static_cast<png_uint_32>(maxSide) || image.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&image);
        return false;
    }
    // Asking for RGB makes libpng convert any colour type. Alpha is composed over the black
    // background passed to png_image_finish_read.
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE for RGB is width times height times 3: 100 x 50 gives 15000 bytes.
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
