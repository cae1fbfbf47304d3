// Where a picture's BMP bytes come from: the compiled scenario file, or the picture's
// own file beside a text scenario, opened afresh for every draw.
#include "scenario/picture_source.h"

#include "engine/engine_state.h"
#include "platform/story_paths.h"
#include "platform/window.h"
#include "scenario/compiled_file.h"

static bool OpenLoosePicture(int index, PictureSource* source)
{
    source->messagePath = std::u16string(es.programDir) + es.pictureName[index];
    source->file = OpenStoryFile(es.programDir, es.pictureName[index]);
    if (!source->file) {
        ShowMessageBox(source->messagePath.c_str(), u"File not Open");
        return false;
    }
    source->size = FileSize(source->file);
    source->x = es.pictureX[index];
    source->y = es.pictureY[index];
    source->ownsFile = true;
    return true;
}

bool OpenPictureSource(int index, PictureSource* source)
{
    if (index < 0 || index >= PictureSlots) return false;
    if (es.isCompiled) return OpenCompiledPicture(index, source);
    return OpenLoosePicture(index, source);
}

void ClosePictureSource(PictureSource* source)
{
    if (source->ownsFile && source->file) FileClose(source->file);
    source->file = nullptr;
    source->ownsFile = false;
}
