// The service records beside EngineState: each reset gives back what a new process holds,
// and every test starts from fresh records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/engine_reports.h"
#include "engine/script_reader.h"
#include "engine/story_problems.h"
#include "engine/text_window.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/platform_settings.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "platform/text.h"
#include "platform/text_font.h"
#include "render/byte_shuffles.h"
#include "scenario/discovery.h"
#include "tests/test_support.h"

namespace {

// CollectTextBlocks keeps this buffer's address, and fresh() sees it as a non-null textSink, so
// the buffer lives at namespace scope and outlasts the lambda that passes it.
std::u16string sink;
// Kept here for the same reason as sink: MarkLinesRead holds the pointer until ResetEngineReports
// clears lineMarks.
std::vector<uint8_t> marks;

// A record: how a run changes it through the calls its callers use, whether it holds what
// a new process holds, and its one reset.
struct RecordCase {
    const char* name;
    // Must leave the record unlike a new process's, since both tests expect fresh() to be false
    // after it.
    std::function<void()> change;
    // True only when every field it reads holds the value a new process starts with.
    std::function<bool()> fresh;
    std::function<void()> reset;
};

// Both tests walk this table, so a record added here is checked on its own and through
// ResetServices, which must then reset it too.
const RecordCase recordCases[] = {
    {"platform settings",
     [] {
         // Each call moves a field that fresh() reads away from its starting value, so any one of
         // them left unreset fails the check.
         SetDeviceScreen(320, 240, 2);
         SetWindowScale(3);
         SetRememberedWindowScale(2);
         SetWindowFullScreen(true);
         ASSERT_TRUE(SetDeviceCodePage("UTF-8"));
     },
     [] {
         return DeviceScreenWidth() == 240 && DeviceScreenHeight() == 320 && DeviceScreenDepth() == 24 &&
                WindowScale() == 0 && RememberedWindowScale() == 0 && !WindowFullScreen() &&
                std::string(DeviceCodePage()) == "CP932";
     },
     ResetPlatformSettings},
    {"text service",
     [] {
         // A font path that cannot exist makes the lookup fail and report on standard error,
         // leaving resolveTried and failureReported for the reset to clear. Capturing stderr
         // checks the report and keeps it out of the test log.
         SetTextFontFile("/nonexistent/font.ttf");
         int baseline = 0;
         testing::internal::CaptureStderr();
         EXPECT_FALSE(TextFontReady(12, &baseline));
         EXPECT_NE(testing::internal::GetCapturedStderr().find("tavolin: text font:"), std::string::npos);
         UseFixedMetricsText(true);
     },
     [] {
         const TextService& t = textService;
         return t.fontFile.empty() && !t.fixedMetrics && t.resolvedFile.empty() && !t.resolveTried &&
                !t.failureReported && !t.library && t.faces.empty() && t.failedHeights.empty();
     },
     ResetTextService},
    {"file service",
     [] { EXPECT_EQ(FileOpenRead("/nonexistent/story.tvs"), nullptr); },
     [] { return LastOpenError().empty(); },
     ResetFileService},
    {"render settings",
     [] { AllowByteShuffles(false); },
     [] { return renderSettings.byteShufflesAllowed; },
     ResetRenderSettings},
    {"scenario settings",
     [] { SetScenarioArgument("/stories/story.tvs"); },
     [] { return scenarioSettings.argument.empty(); },
     ResetScenarioSettings},
    {"engine reports",
     [] {
         ReportStoryProblems({{u"Graphic Error", u"Erro", "pic01.bmp", 0, "", ""}});
         CollectTextBlocks(&sink);
         MarkLinesRead(&marks);
     },
     [] {
         const EngineReports& r = engineReports;
         return r.problems.empty() && !r.textSink && !r.lineMarks;
     },
     ResetEngineReports},
};

TEST(ServiceRecords, EachResetGivesBackWhatANewProcessHolds)
{
    for (const RecordCase& c : recordCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.fresh()) << "a test starts from a fresh record";
        c.change();
        EXPECT_FALSE(c.fresh());
        c.reset();
        EXPECT_TRUE(c.fresh());
    }
}

TEST(ServiceRecords, ResetServicesResetsEveryRecord)
{
    // Every record is changed before the single ResetServices call, so any record it leaves out
    // stays changed and fails below.
    for (const RecordCase& c : recordCases) c.change();
    ResetServices();
    for (const RecordCase& c : recordCases) EXPECT_TRUE(c.fresh()) << c.name;
}

// After the reset the text service looks its font up again, and says once more when there
// is none: a new process would.
TEST(ServiceRecords, TextServiceLoadsItsFontAgainAfterTheReset)
{
    int baseline = 0;
    // The result of the default font lookup on this machine is kept, so the test holds whether or
    // not a font is installed.
    bool installed = TextFontReady(12, &baseline);
    SetTextFontFile("/nonexistent/font.ttf");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TextFontReady(12, &baseline));
    EXPECT_FALSE(TextFontReady(14, &baseline));
    std::string once = testing::internal::GetCapturedStderr();
    // find and rfind agree only when the message is written at most once, though two heights were
    // asked for.
    EXPECT_EQ(once.find("tavolin: text font:"), once.rfind("tavolin: text font:")) << once;
    ResetTextService();
    // The reset clears the font file and the remembered failure, so the lookup runs again and
    // gives the first call's result.
    EXPECT_EQ(TextFontReady(12, &baseline), installed);
}

TEST(ServiceRecords, InstanceListenerResetStopsListening)
{
    std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    std::string oldRuntime = old ? old : "";
    // The instance socket goes under XDG_RUNTIME_DIR, as the stat of InstanceSocketPath shows, so
    // the test's socket stays inside the temporary folder.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // A handler is set so the reset can be seen clearing raiseHandler.
    SetRaiseRequestHandler([] {});
    ListenForOtherInstances();
    struct stat info;
    EXPECT_EQ(stat(InstanceSocketPath().c_str(), &info), 0);
    ResetInstanceListener();
    EXPECT_EQ(instanceListener.listenFd, -1);
    EXPECT_EQ(instanceListener.raiseHandler.load(), nullptr);
    EXPECT_NE(stat(InstanceSocketPath().c_str(), &info), 0) << "the socket is removed";
    EXPECT_FALSE(SignalRunningInstance());
    // The earlier value, or its absence, is put back before the folder is removed.
    if (old) setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    RemoveFolder(folder);
}

} // namespace
