// tavolin check: what would go wrong or look wrong when a story is played.
#pragma once

// argv[0] is "check"; returns the exit code (0 clean or warnings only, 1 errors, 2 usage).
int CheckTool(int argc, char** argv);
