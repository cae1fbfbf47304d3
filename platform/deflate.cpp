// Packed bytes through zlib's one-call interface.
#include "platform/deflate.h"

#include <zlib.h>

bool DeflateBytes(const uint8_t* bytes, size_t count, std::vector<uint8_t>* packed)
{
    // compressBound is the most zlib can output for count bytes, so the buffer always fits;
    // compress2 then sets size to the real packed length.
    uLongf size = compressBound(static_cast<uLong>(count));
    packed->resize(size);
    if (compress2(packed->data(), &size, bytes, static_cast<uLong>(count), Z_BEST_SPEED) != Z_OK) {
        packed->clear();
        return false;
    }
    packed->resize(size);
    packed->shrink_to_fit();
    return true;
}

bool InflateBytes(const std::vector<uint8_t>& packed, uint8_t* bytes, size_t count)
{
    uLongf size = static_cast<uLongf>(count);
    // A zlib error and a result shorter than count both fail.
    return uncompress(bytes, &size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK && size == count;
}
