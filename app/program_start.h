// The program's entry: settings, single instance, the window and the message loop.
#pragma once

int ProgramMain(int argc, char** argv);
