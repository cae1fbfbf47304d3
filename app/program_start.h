// The program's entry: settings, single instance, the front end and its loop.
#pragma once

int ProgramMain(int argc, char** argv);
