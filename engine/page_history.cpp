// PLACEHOLDER until this file is built.
#include "engine/page_history.h"
void RecordPageStart() {}
void LookBackStep(Window window, int kind) {}
