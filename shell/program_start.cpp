// PLACEHOLDER until this file is built.
#include "shell/program_start.h"
int ProgramMain(int argc, char** argv) { return 0; }
