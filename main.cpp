// The program's entry: everything happens in app/.
#include "app/program_start.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
