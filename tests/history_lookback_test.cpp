// Page history and LookBack: recording pages, stepping through them, and leaving again
// with the screen and the history exactly as play left them.
#include <algorithm>
#include <filesystem>

#include "history_fixture.h"
#include "render/page_cursor.h"

using namespace history_test;

namespace {

const std::vector<std::string> fourPages = {
    "Page one", "%n",                         // page 1
    "Page two", "%w", "more two", "%n",       // page 2, with a wait inside
    "Page three", "%n",                       // page 3
    "Page four", "%w", "four b", "%n", "%z",  // page 4
};

TEST(PageHistory, EveryPageStartIsRecordedOnce)
{
    MakePlayer();
    LoadStory(fourPages);
    PlaySteps(5); // stands at the wait of page 4
    std::vector<int> expected = {0, At(fourPages, "Page two"), At(fourPages, "Page three"),
                                 At(fourPages, "Page four")};
    EXPECT_EQ(History(), expected);
    EXPECT_EQ(es.lookBackIndex, 4);
    EXPECT_EQ(es.recordPending, 0);
    EXPECT_EQ(es.scriptPos, At(fourPages, "four b"));
}

TEST(LookBack, StepsBackAndForthWithinTheRecordedPages)
{
    MakePlayer();
    LoadStory(fourPages);
    PlaySteps(5);
    int stood = es.scriptPos;
    EnterLookBack();
    EXPECT_EQ(es.replaying, 1);
    EXPECT_EQ(es.savedPos, stood);

    // kind, page shown, where its replay ends, rows of text on it
    struct Case { int kind, page, endPos, textY; } steps[] = {
        {-1, 3, At(fourPages, "Page four"), 12}, // the entering step back
        {LookBackBack, 2, At(fourPages, "Page three"), 24}, // its wait does not end the replay
        {LookBackBack, 1, At(fourPages, "Page two"), 12},
        {LookBackBack, 1, At(fourPages, "Page two"), 12}, // back from page 1 shows page 1
        {LookBackForward, 2, At(fourPages, "Page three"), 24},
        {LookBackForward, 3, At(fourPages, "Page four"), 12},
        {LookBackForward, 4, stood, 12}, // the newest page ends where play stood
        {LookBackForward, 4, stood, 12},
    };
    for (const Case& c : steps) {
        if (c.kind >= 0) LookBackStep(c.kind);
        SCOPED_TRACE(c.page);
        EXPECT_EQ(es.lookBackIndex, c.page);
        EXPECT_EQ(es.scriptPos, c.endPos);
        EXPECT_EQ(es.textY, c.textY);
        EXPECT_EQ(es.cursorType, 3);
        EXPECT_EQ(es.historyLength, 4);
    }
}

TEST(LookBack, OneRecordedPageIsShownUpToWherePlayStood)
{
    const std::vector<std::string> story = {"Only page", "%w", "next", "%n"};
    MakePlayer();
    LoadStory(story);
    Play();
    EnterLookBack();
    EXPECT_EQ(es.lookBackIndex, 1);
    EXPECT_EQ(es.scriptPos, At(story, "next"));
    EXPECT_EQ(es.cursorType, 3);
    EXPECT_TRUE(MaskHasInk());
}

// A looked-back page is laid out in the window it was first shown in (its %d is followed),
// but drawn in the LookBack colours of today: its %fc and %bc stay skipped.
TEST(LookBack, ReplayUsesThePagesOwnTextWindowAndTodaysLookBackColours)
{
    const std::vector<std::string> story = {
        "%d000,000,096,128", "%fc 000, FFF, 0, 3", "%bc FFF, 000, 3, 0", "First", "%n",
        "%d010,040,060,080", "%fc 000, FFF, 0, 2", "%bc FFF, 000, 3, 1", "Second", "%w",
    };
    MakePlayer();
    LoadStory(story);
    PlaySteps(2);
    EnterLookBack(); // page 1, whose own %fc and %bc are skipped
    EXPECT_EQ(es.lookBackIndex, 1);
    int first, last, column;
    InkRows(&first, &last, &column);
    ASSERT_GE(first, 0);
    EXPECT_LT(first, 12);
    EXPECT_LT(column, 6);
    EXPECT_EQ(ScreenLevel(column, first), 2); // greyLookBackText of the later %fc
    EXPECT_EQ(ScreenLevel(SurfaceW - 1, SurfaceH - 1), 1); // greyLookBackBackground of the later %bc
    EXPECT_EQ(es.textWindowX, 0);
    LeaveLookBack();
    EXPECT_EQ(es.textWindowX, 10);
    EXPECT_EQ(es.textWindowY, 40);
}

TEST(LookBack, FontHeightsComeFromTheHistoryAndThePagesOwnLines)
{
    const std::vector<std::string> story = {
        "%f16", "One", "%n",             // page 1 starts at 12 and switches to 16
        "Two", "%f10", "Two b", "%n",    // page 2 starts at 16
        "Three", "%w",                   // page 3 starts at 10
    };
    MakePlayer();
    LoadStory(story);
    PlaySteps(3);
    EXPECT_EQ(es.historyFont[1], 12);
    EXPECT_EQ(es.historyFont[2], 16);
    EXPECT_EQ(es.historyFont[3], 10);
    es.fontHeight = 30; // whatever play holds now must not leak into the replay
    EnterLookBack();
    EXPECT_EQ(es.lookBackIndex, 2);
    EXPECT_EQ(es.textY, 16 + 10);
    EXPECT_EQ(es.fontHeight, 10);
    LookBackStep(LookBackBack);
    EXPECT_EQ(es.textY, 16);
    EXPECT_EQ(es.fontHeight, 16);
    LeaveLookBack();
    EXPECT_EQ(es.textY, 10);
    EXPECT_EQ(es.fontHeight, 10);
}

TEST(LookBack, JumpThroughAVariableFollowsItsCurrentLabel)
{
    const std::vector<std::string> story = {
        "%v0 AAA", "Start", "%n",
        "%jv0", "%tAAA", "From A", "%n",
        "%tBBB", "From B", "%n",
        "%v0 BBB", "After", "%w",
    };
    MakePlayer();
    LoadStory(story);
    PlaySteps(4);
    ASSERT_EQ(es.historyLength, 4);
    EXPECT_EQ(es.historyPos[2], At(story, "%jv0"));
    EnterLookBack(); // page 3
    LookBackStep(LookBackBack); // page 2 now jumps to BBB
    EXPECT_EQ(es.lookBackIndex, 2);
    EXPECT_EQ(es.scriptPos, At(story, "%v0 BBB"));
}

TEST(LookBack, LeavingRedrawsTheGraphicSetPlayShowedLast)
{
    std::string dir = MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    TestBmp picture;
    picture.width = picture.height = 8;
    picture.bits = 24;
    picture.pixels.assign(64, 0x0AC81E); // 10, 200, 30
    ASSERT_TRUE(WriteTestFile(dir + "pic.bmp", EncodeTestBmp(picture)));

    const std::vector<std::string> story = {"%mg1", "%g01", "Hello", "%n", "Page two", "%w"};
    MakePlayer(24);
    std::u16string folder = std::filesystem::path(dir).u16string();
    std::copy(folder.begin(), folder.end(), es.programDir);
    std::u16string name = u"pic.bmp";
    std::copy(name.begin(), name.end(), es.pictureName[0]);
    es.pictureX[0] = 80;
    es.pictureY[0] = 100;
    es.graphicSet[1][0] = 0;
    LoadStory(story);
    PlaySteps(2);
    ASSERT_EQ(es.currentGraphicSet, 1);
    int r = -1, g = -1, b = -1;
    ReadColour(es.baseBits, SurfaceW, SurfaceH, 84, 104, &r, &g, &b);
    ASSERT_EQ(std::vector<int>({r, g, b}), std::vector<int>({10, 200, 30}));
    std::vector<uint8_t> before = BaseFrame();

    EnterLookBack();
    ReadColour(es.baseBits, SurfaceW, SurfaceH, 84, 104, &r, &g, &b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({0, 0, 0})); // the LookBack background
    std::memset(es.picBuf, 0, SurfaceBytes(SurfaceW, SurfaceH, 24)); // the set must be drawn anew
    LeaveLookBack();
    EXPECT_EQ(BaseFrame(), before);
    RemoveFolder(dir);
}

// Play through a story with pages, waits and a choice; at every stop go into LookBack,
// wander, and leave, three times: screen, history and play state must be as they were.
TEST(LookBack, LeavingRestoresScreenAndHistoryAtEveryStop)
{
    const std::vector<std::string> story = {
        "Opening line", "%w", "Second line", "%n",
        "Page two text", "%s0 Left,LLL", "%s1 Right,RRR", "%js1",
        "%tLLL", "Went left", "%n", "%jtEND",
        "%tRRR", "Went right", "%w", "Right again", "%n",
        "%tEND", "The end", "%w", "%z",
    };
    MakePlayer();
    LoadStory(story);
    int lookBackVisits = 0;
    for (int step = 0; step < 10; step++) {
        int code = Play();
        if (code == StopChoices) code = Choose(1);
        if (code == StopRestarted) break;
        std::vector<uint8_t> frame = BaseFrame();
        std::vector<int> history = History();
        int pos = es.scriptPos, record = es.recordPending, clear = es.clearPending;
        int cursor = es.cursorType, textY = es.textY, font = es.fontHeight;
        for (int visit = 0; visit < 3; visit++) {
            SCOPED_TRACE("step " + std::to_string(step) + " visit " + std::to_string(visit));
            EnterLookBack();
            for (int kind : {LookBackForward, LookBackBack, LookBackBack, LookBackForward, LookBackForward,
                             LookBackForward})
                LookBackStep(kind);
            LeaveLookBack();
            lookBackVisits++;
            EXPECT_EQ(es.replaying, 0);
            EXPECT_EQ(BaseFrame(), frame);
            EXPECT_EQ(History(), history);
            EXPECT_EQ(es.lookBackIndex, es.historyLength);
            EXPECT_EQ(es.scriptPos, pos);
            EXPECT_EQ(es.recordPending, record);
            EXPECT_EQ(es.clearPending, clear);
            EXPECT_EQ(es.cursorType, cursor);
            EXPECT_EQ(es.textY, textY);
            EXPECT_EQ(es.fontHeight, font);
        }
    }
    EXPECT_EQ(lookBackVisits, 3 * 5);
    std::vector<int> expected = {0, At(story, "Page two text"), After(story, "%tRRR"), At(story, "%tEND")};
    EXPECT_EQ(es.historyLength, 0); // the final %z empties it
    EXPECT_EQ(std::vector<int>(es.historyPos + 1, es.historyPos + 5), expected);
}

// A save file loaded at a page end: the loader fills the history and savedPos, then
// LoadProgress and the window procedure each leave LookBack once.
TEST(LookBack, LoadAtAPageEndRebuildsThePageWithoutRecordingItAgain)
{
    MakePlayer();
    LoadStory(fourPages);
    PlaySteps(4); // at the end of page 3
    std::vector<int> history = History();
    std::vector<uint8_t> frame = BaseFrame();
    int stood = es.scriptPos;
    ASSERT_EQ(es.recordPending, 1);

    MakePlayer();
    LoadStory(fourPages);
    for (int k = 1; k <= 3; k++) {
        es.historyPos[k] = history[k - 1];
        es.historyFont[k] = 12;
    }
    es.historyLength = 3;
    es.savedPos = stood;
    es.recordPending = 1;
    LookBackStep(LookBackLeave);
    LookBackStep(LookBackLeave);
    EXPECT_EQ(History(), history);
    EXPECT_EQ(es.scriptPos, stood);
    EXPECT_EQ(es.recordPending, 1);
    EXPECT_EQ(BaseFrame(), frame);

    Play(); // the next page is recorded once
    history.push_back(At(fourPages, "Page four"));
    EXPECT_EQ(History(), history);
    EnterLookBack();
    EXPECT_EQ(es.lookBackIndex, 3);
    EXPECT_EQ(es.scriptPos, At(fourPages, "Page four"));
}

TEST(LookBack, LeavingReplayEndsWhereverSavedPosPoints)
{
    struct Case {
        const char* what;
        std::vector<std::string> story;
        int expectedPos; // -1: any line start
        int maxTextY;    // the loop is seen at its second lap, not drawn 10,000 times; -1: any
    } cases[] = {
        {"a wait loop that never reaches savedPos", {"%tLLL", "x", "%w", "%jtLLL"}, -1, 3 * 12},
        {"a reset on the way", {"Text", "%w", "%z", "never"}, 0, -1},
        {"the script runs out", {"Text", "%w", "Tail"}, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePlayer();
        LoadStory(c.story);
        Play();
        es.savedPos = 3; // inside the first line: no run ever stops there
        LeaveLookBack();
        EXPECT_EQ(es.replaying, 0);
        if (c.expectedPos >= 0) {
            EXPECT_EQ(es.scriptPos, c.expectedPos);
        }
        if (c.expectedPos == -2) {
            EXPECT_GE(es.scriptPos, es.scriptLength);
        }
        if (c.maxTextY >= 0) {
            EXPECT_LE(es.textY, c.maxTextY);
        }
    }
}

// After a %z stop nothing is recorded; LookBack steps must neither hang nor show stale
// entries: they show an empty page, and leaving gives back what play showed.
TEST(LookBack, NothingRecordedLeavesEveryStepHarmless)
{
    const std::vector<std::string> story = {"Text", "%n", "Old page", "%z"};
    MakePlayer();
    LoadStory(story);
    PlaySteps(2);
    ASSERT_EQ(es.historyLength, 0);
    ASSERT_EQ(es.historyPos[2], At(story, "Old page")); // stale, no longer a page
    std::vector<uint8_t> frame = BaseFrame();
    es.lookBackMode = 1;
    LookBackStep(LookBackEnter);
    LookBackStep(LookBackBack);
    LookBackStep(LookBackForward);
    std::vector<uint8_t> empty = BaseFrame();
    EXPECT_NE(empty, frame);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), empty[0]), static_cast<long>(empty.size()));
    EXPECT_EQ(es.scriptPos, 0);
    EXPECT_EQ(es.lookBackIndex, 0);
    LeaveLookBack();
    EXPECT_EQ(BaseFrame(), frame);
    EXPECT_EQ(es.replaying, 0);
    EXPECT_EQ(es.scriptPos, 0);
    EXPECT_EQ(es.historyLength, 0);
    Play();
    EXPECT_EQ(History(), std::vector<int>({0}));
}

TEST(PageHistory, AFullTableDropsItsOldestPage)
{
    InitEngineState();
    for (int k = 1; k < HistoryCapacity; k++) {
        es.historyPos[k] = 10 * k;
        es.historyFont[k] = static_cast<uint8_t>(k);
    }
    es.historyLength = es.lookBackIndex = HistoryCapacity - 1;
    es.scriptPos = 77777;
    es.fontHeight = 14;
    es.recordPending = 1;
    RecordPageStart();
    EXPECT_EQ(es.historyLength, 1999);
    EXPECT_EQ(es.lookBackIndex, 1999);
    EXPECT_EQ(es.recordPending, 0);
    EXPECT_EQ(es.historyPos[0], 0);
    EXPECT_EQ(es.historyPos[1], 20);
    EXPECT_EQ(es.historyFont[1], 2);
    EXPECT_EQ(es.historyPos[1998], 19990);
    EXPECT_EQ(es.historyFont[1998], static_cast<uint8_t>(1999));
    EXPECT_EQ(es.historyPos[1999], 77777);
    EXPECT_EQ(es.historyFont[1999], 14);
}

TEST(PageHistory, ALengthFromOutsideIsKeptInsideTheTable)
{
    const std::vector<std::string> story = {"Page", "%w"};
    for (int length : {-5, 5000}) {
        MakePlayer();
        LoadStory(story);
        es.historyLength = length;
        es.savedPos = At(story, "%w");
        LeaveLookBack();
        EXPECT_GE(es.historyLength, 0);
        EXPECT_LE(es.historyLength, HistoryCapacity - 1);
        EXPECT_EQ(es.lookBackIndex, es.historyLength);
    }
}

TEST(PageHistory, ALongStoryKeepsItsRecentPages)
{
    const std::vector<std::string> story = {"%tLLL", "Page", "%n", "%jtLLL"};
    MakePlayer(2, 16, 16);
    LoadStory(story);
    PlaySteps(2100);
    EXPECT_EQ(es.historyLength, 1999);
    EXPECT_EQ(es.historyPos[1999], At(story, "%jtLLL"));
    EnterLookBack();
    EXPECT_EQ(es.lookBackIndex, 1998);
    LeaveLookBack();
    EXPECT_EQ(es.historyLength, 1999);
    EXPECT_EQ(es.lookBackIndex, 1999);
}

} // namespace
