// The demo story compiled and played back: the compiled form loads into the same state
// as its text form and hands out the same pictures.
#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "reader/reader_loop.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/window.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/compiled_file.h"
#include "scenario/picture_source.h"
#include "scenario/discovery.h"
#include "scenario/save_file.h"
#include "scenario/text_scenario.h"
#include "platform/screen.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "test_support.h"
#include "tests/shown_calls.h"
#include "tests/story_fixture.h"

namespace {

// The terminator is copied too, so the target must have room for from.size() + 1 units.
void CopyUnits(char16_t* to, const std::u16string& from)
{
    std::memcpy(to, from.c_str(), (from.size() + 1) * sizeof(char16_t));
}

// What a loaded scenario consists of, taken out of es for comparison.
struct Loaded {
    // Holds the first scriptLength bytes of es.script.
    std::string script;
    int width, height, level;
    // All graphic sets' entries are laid end to end, so every set is compared in one expectation.
    std::vector<int> sets;
    std::u16string savePath;
};

// Copies the script, sizes, level, sets and save path out of es. A later load can then replace es
// and still be compared against this copy.
Loaded TakeLoaded()
{
    Loaded l;
    l.script.assign(reinterpret_cast<const char*>(es.script), static_cast<size_t>(es.scriptLength));
    l.width = es.scenarioWidth;
    l.height = es.scenarioHeight;
    l.level = es.configLevel;
    // Each set adds GraphicSetEntries values in table order.
    for (auto& set : es.graphicSet) l.sets.insert(l.sets.end(), set, set + GraphicSetEntries);
    l.savePath = es.savePath;
    return l;
}

// A picture as its source hands it out: position, transparency and the BMP bytes.
struct Picture {
    // Transparency and key are taken from es after the open, since the source carries only
    // position, size and file.
    int x, y, transparent, key;
    std::string bytes;
};

// Opens the picture at index in whichever form is loaded and reads size bytes from the source's
// current position, then closes the source. It returns true only when every byte arrived. If the
// source does not open, it returns false before picture is touched.
bool TakePicture(int index, Picture* picture)
{
    PictureSource source;
    if (!OpenPictureSourceShown(index, &source)) return false;
    picture->x = source.x;
    picture->y = source.y;
    picture->transparent = es.pictureTransparent[index];
    picture->key = es.pictureKeyIndex[index];
    picture->bytes.assign(static_cast<size_t>(source.size), '\0');
    size_t read = FileRead(source.file, picture->bytes.data(), picture->bytes.size());
    // The source is closed before the result is checked, so a short read does not leave it open.
    ClosePictureSource(&source);
    return read == picture->bytes.size();
}

class CompiledDemo : public ::testing::Test {
protected:
    // Each test starts from a fresh copy of the demo story in its own temporary folder.
    void SetUp() override
    {
        char pattern[] = "/tmp/tavolin_demo_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        CopyDemoStory(dir);
        ClearShownMessages();
    }
    void TearDown() override
    {
        InitEngineState();
        std::filesystem::remove_all(dir);
    }
    // Loads name from start values. compiled is 0 for the text form and 1 for the compiled form.
    bool Load(const char16_t* name, int compiled)
    {
        InitEngineState();
        es.surfaceWidth = 240;
        es.surfaceHeight = 320;
        CopyUnits(es.programDir, Utf8ToUtf16(dir));
        CopyUnits(es.scenarioName, name);
        es.isCompiled = compiled;
        return LoadScenarioShown();
    }

    std::string dir;
};

TEST_F(CompiledDemo, LoadsLikeItsTextForm)
{
    ASSERT_TRUE(Load(u"demo.tvs", 0));
    Loaded text = TakeLoaded();
    // The text form's pictures are kept by slot, to compare with the compiled form later.
    std::vector<Picture> pictures(PictureSlots);
    std::vector<bool> named(PictureSlots);
    for (int i = 0; i < PictureSlots; ++i) {
        // A slot with an empty name has no picture in the text form and gets no record when
        // compiled.
        named[i] = es.pictureName[i][0] != 0;
        if (named[i]) {
            ASSERT_TRUE(TakePicture(i, &pictures[i])) << i;
        }
    }
    // Two compiles in a row must give the same bytes.
    ASSERT_TRUE(CompileScenarioShown());
    std::string compiled = ReadBytes(dir + "demo.tvc");
    ASSERT_TRUE(CompileScenarioShown());
    EXPECT_EQ(ReadBytes(dir + "demo.tvc"), compiled);

    ClearShownMessages();
    ASSERT_TRUE(Load(u"demo.tvc", 1));
    Loaded back = TakeLoaded();
    EXPECT_EQ(back.script, text.script);
    EXPECT_EQ(back.width, text.width);
    EXPECT_EQ(back.height, text.height);
    EXPECT_EQ(back.level, text.level);
    EXPECT_EQ(back.sets, text.sets);
    EXPECT_EQ(back.savePath, text.savePath); // both forms share one save file
    // The compiled load starts reading at the beginning of the script.
    EXPECT_EQ(es.scriptPos, 0);
    for (int i = 0; i < PictureSlots; ++i) {
        Picture p;
        if (!named[i]) {
            PictureSource none;
            EXPECT_FALSE(OpenPictureSourceShown(i, &none)) << i; // no record: "File Irregal"
            continue;
        }
        ASSERT_TRUE(TakePicture(i, &p)) << i;
        EXPECT_EQ(p.x, pictures[i].x) << i;
        EXPECT_EQ(p.y, pictures[i].y) << i;
        EXPECT_EQ(p.transparent, pictures[i].transparent) << i;
        EXPECT_EQ(p.key, pictures[i].key) << i;
        EXPECT_EQ(p.bytes, pictures[i].bytes) << i;
    }
}

// Every graphic set of the demo, drawn into picBuf on both paths.
std::vector<std::string> DrawEverySet(int depth)
{
    // SurfaceBytes is asked for 2 bits at depth 2 and for 24 at any other depth. The result is the
    // size of one frame copied out of picBuf.
    MakeTestSurfaces(240, 320, depth);
    int64_t bytes = SurfaceBytes(240, 320, depth == 2 ? 2 : 24);
    std::vector<std::string> frames;
    // Each frame is copied right after its set is drawn, before the next draw changes picBuf.
    for (int set = 0; set < 5; ++set) {
        DrawGraphicSet(set);
        frames.emplace_back(reinterpret_cast<const char*>(es.picBuf), static_cast<size_t>(bytes));
    }
    return frames;
}

TEST_F(CompiledDemo, DrawsTheSamePicturesAsItsTextForm)
{
    // Both depths are tested, each with a fresh load of both forms.
    for (int depth : {2, 24}) {
        ASSERT_TRUE(Load(u"demo.tvs", 0));
        std::vector<std::string> text = DrawEverySet(depth);
        ASSERT_TRUE(CompileScenarioShown());
        ClearShownMessages();
        ASSERT_TRUE(Load(u"demo.tvc", 1));
        std::vector<std::string> compiled = DrawEverySet(depth);
        // The compiled form draws without showing any message.
        EXPECT_TRUE(ShownMessages().empty());
        ASSERT_EQ(compiled.size(), text.size());
        for (size_t set = 0; set < text.size(); ++set)
            EXPECT_TRUE(compiled[set] == text[set]) << "set " << set << " at depth " << depth;
        // The sets differ from one another, so the comparison sees the pictures.
        EXPECT_NE(text[1], text[2]);
        EXPECT_NE(text[0], text[1]);
    }
}


// Starts the player on `path`, as the program does, on a 240 x 320 colour screen.
void StartPlayer(const std::string& path)
{
    InitEngineState();
    // The screen is set before StartReader, which loads the scenario given as the argument.
    SetDeviceScreen(240, 320, 24);
    SetScenarioArgument(path);
    StartReader();
}

void Press(int key)
{
    ReaderKeyStroke(key);
}

// One step of reading: Down, or Space to take the selected choice of a menu.
void Step() { Press(es.choiceMenuActive ? KeySpace : KeyDown); }

void Command(int command) { ReaderCommand(command); }

// What the reader sees and what play goes on from.
struct Page {
    std::string frame;
    int scriptPos, historyLength, currentGraphicSet, displayMode, textY, fontHeight;
    int cursorType, cursorX, cursorY, lastStopCode, recordPending, clearPending;
    std::vector<int> history;
    std::u16string variable9;
    // The defaulted comparison covers every field, frame included. Any difference in the page, or
    // in the state play continues from, makes two pages unequal.
    bool operator==(const Page&) const = default;
};

// The frame is the base surface at screen size and 24 bits. History takes entries 1 to
// historyLength, so entry 0 is not compared.
Page TakePage()
{
    Page p;
    p.frame.assign(reinterpret_cast<const char*>(es.baseBits),
                   static_cast<size_t>(SurfaceBytes(es.screenWidth, es.screenHeight, 24)));
    p.scriptPos = es.scriptPos;
    p.historyLength = es.historyLength;
    p.currentGraphicSet = es.currentGraphicSet;
    p.displayMode = es.displayMode;
    p.textY = es.textY;
    p.fontHeight = es.fontHeight;
    p.cursorType = es.cursorType;
    p.cursorX = es.cursorX;
    p.cursorY = es.cursorY;
    p.lastStopCode = es.lastStopCode;
    p.recordPending = es.recordPending;
    p.clearPending = es.clearPending;
    for (int k = 1; k <= es.historyLength; ++k) p.history.push_back(es.historyPos[k]);
    p.variable9 = es.variableLabel[9];
    return p;
}

// Saved after `steps` steps of the text form, then loaded after more steps, and loaded
// again in the compiled form: the same page, the same state.
TEST_F(CompiledDemo, SaveAndLoadComeBackOnTheSamePageInEitherForm)
{
    for (int steps : {2, 4, 6, 9}) {
        StartPlayer(dir + "demo.tvs");
        ASSERT_GT(es.scriptLength, 0);
        // The loop takes at least steps steps, then more while a picture view or choice menu is
        // open, up to 50 in all. This way the save is taken on a plain text page.
        for (int i = 0; i < 50 && (i < steps || es.pictureView || es.choiceMenuActive); ++i) Step();
        ASSERT_FALSE(es.pictureView || es.choiceMenuActive);
        Page saved = TakePage();
        Command(CmdSave);
        // Three steps after the save the page must differ, or the load that follows would prove
        // nothing.
        for (int i = 0; i < 3; ++i) Step();
        ASSERT_NE(TakePage(), saved) << "play moved on from step " << steps;
        Command(CmdLoad);
        EXPECT_TRUE(TakePage() == saved) << "text form, step " << steps;

        // The compile writes demo.tvc from the running text form, and the player then restarts on
        // that file.
        Command(CmdCompile);
        StartPlayer(dir + "demo.tvc");
        ASSERT_EQ(es.isCompiled, 1);
        ClearShownMessages();
        // The compiled form reads the save written by the text form, since both share demo.sav.
        Command(CmdLoad);
        EXPECT_TRUE(ShownMessages().empty());
        EXPECT_TRUE(TakePage() == saved) << "compiled form, step " << steps;
        std::filesystem::remove(dir + "demo.sav");
    }
}

// Runs the program with `arguments`; its standard error and exit code.
struct ProgramRun {
    std::string err;
    int code;
};

// Runs TAVOLIN_BINARY through the shell with standard error sent to errPath. The path is wrapped
// in single quotes, so it must not contain one. The code is the exit status, or -1 when the
// program did not exit normally.
ProgramRun RunProgram(const std::string& arguments, const std::string& errPath)
{
    int status = std::system((std::string(TAVOLIN_BINARY) + " " + arguments + " 2>'" + errPath + "'").c_str());
    return {ReadBytes(errPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_F(CompiledDemo, CompileFromTheCommandLine)
{
    // --compile writes demo.tvc without playing, and its messages go to standard error as
    // "message: caption: text".
    ProgramRun run = RunProgram("--compile '" + dir + "demo.tvs'", dir + "err.txt");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("message: Compile Done: Compiling Scneario has Done."), std::string::npos) << run.err;
    std::string fromCommandLine = ReadBytes(dir + "demo.tvc");
    ASSERT_TRUE(Load(u"demo.tvs", 0));
    ASSERT_TRUE(CompileScenarioShown());
    std::string inProcess = ReadBytes(dir + "demo.tvc");
    // A compile from the command line and one in the process give the same bytes.
    EXPECT_EQ(fromCommandLine, inProcess);

    // A missing picture fails the compile and keeps the good file.
    std::filesystem::remove(dir + "sun4.bmp");
    run = RunProgram("--compile '" + dir + "demo.tvs'", dir + "err.txt");
    // A failed compile exits with code 1 and leaves the earlier demo.tvc as it was.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("message: File not Open (graphic): sun4.bmp"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir + "demo.tvc"), inProcess);
}

} // namespace
