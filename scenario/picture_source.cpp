// Where a picture's BMP bytes come from: the compiled scenario file, or the picture's
// own file beside a text scenario, opened afresh for every draw.
#include "scenario/picture_source.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/story_paths.h"
#include "scenario/compiled_file.h"
#include "state/engine_state.h"

static bool OpenLoosePicture(int index, PictureSource* source, Problems* problems)
{
    // messagePath joins the folder and the name so that a failed open can be reported with the
    // full path.
    source->messagePath = std::u16string(es.programDir) + es.pictureName[index];
    source->file = OpenStoryFile(es.programDir, es.pictureName[index]);
    if (!source->file) {
        AddProblem(problems, {source->messagePath, u"File not Open", Utf16ToUtf8(source->messagePath.c_str()), 0,
                              LastOpenError(), ""});
        return false;
    }
    // The loose file is the BMP itself, so reads start at offset 0, and filePos matches the
    // position of a freshly opened file.
    source->start = 0;
    source->filePos = 0;
    source->size = FileSize(source->file);
    source->x = es.pictureX[index];
    source->y = es.pictureY[index];
    // Ownership makes ClosePictureSource close this file.
    source->ownsFile = true;
    return true;
}

bool OpenPictureSource(int index, PictureSource* source, Problems* problems)
{
    // An index out of range fails without adding a problem.
    if (index < 0 || index >= PictureSlots) return false;
    if (es.isCompiled) return OpenCompiledPicture(index, source, problems);
    return OpenLoosePicture(index, source, problems);
}

void ClosePictureSource(PictureSource* source)
{
    if (source->ownsFile && source->file) FileClose(source->file);
    source->file = nullptr;
    source->ownsFile = false;
}

static int64_t ReadPictureAt(void* context, int64_t pos, void* buffer, int64_t count)
{
    auto* source = static_cast<PictureSource*>(context);
    // The count is clamped to what is left: with size 100, pos 90 and count 20, n is 10.
    int64_t n = std::min(count, source->size - pos);
    if (n <= 0 || pos < 0) return 0;
    // A seek is made only when pos differs from where the previous read ended.
    if (pos != source->filePos && !FileSeek(source->file, source->start + pos)) return 0;
    int64_t got = static_cast<int64_t>(FileRead(source->file, buffer, static_cast<size_t>(n)));
    source->filePos = pos + got;
    return got;
}

ByteReader PictureBytes(PictureSource* source)
{
    // Without an open file the reader's size is 0, so nothing can be read.
    return ByteReader{source, source->file ? std::max<int64_t>(0, source->size) : 0, ReadPictureAt};
}
