// tavolin extract: a compiled scenario back into a folder that compiles to the same bytes.
#pragma once

#include <string>
#include <vector>

// The subcommand: argv[0] is "extract". Returns the exit code: 0 written, 1 problems
// found or nothing written, 2 usage.
int ExtractTool(int argc, char** argv);

// The folder used when none is given: beside the file, its name without ".tvc" followed by
// "-extracted" (story.tvc -> story-extracted; dir/.tvc -> dir/story-extracted).
std::string DefaultExtractFolder(const std::string& file);

// Extracts `file` into `folder` (made if missing; its parent must exist). Nothing outside
// the folder is written, no existing entry is replaced unless `force`, and when anything
// is in the way nothing is written at all. Each line for standard error goes to *errors. Returns 0 when everything was written and compiles back
// byte for byte, 1 otherwise.
int ExtractCompiled(const std::string& file, const std::string& folder, bool force,
                    std::vector<std::string>* errors);
