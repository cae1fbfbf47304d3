/*
 * Holds the one ReaderRecord and its resets; ResetPlayerServices returns each service beneath the
 * reader to its start values, then resets the reader itself last.
 */
#include "reader/reader_state.h"

#include "engine/engine_reports.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/platform_settings.h"
#include "platform/text.h"
#include "platform/window.h"
#include "render/byte_shuffles.h"
#include "scenario/discovery.h"

ReaderRecord reader;

void ResetReader() { reader = ReaderRecord{}; }

void ResetPlayerServices()
{
    ResetPlatformSettings();
    ResetTextService();
    ResetFileService();
    ResetRenderSettings();
    ResetScenarioSettings();
    ResetEngineReports();
    ResetWindowServices();
    ResetHeadlessDriver();
    ResetReader();
}
