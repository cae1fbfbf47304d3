// The program's entry: everything happens in shell/.
#include "shell/program_start.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
