// The one instance of the engine's reports.
#include "engine/engine_reports.h"

EngineReports engineReports;

void ResetEngineReports() { engineReports = EngineReports{}; }
