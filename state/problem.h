// A problem found while loading or playing a story: what the player tells the reader,
// and what a person needs to mend it. The layer that finds a problem returns it; the
// shell decides how to show it (a message box and a line on standard error, or a tool's
// report).
#pragma once

#include <string>
#include <vector>

struct Problem {
    std::u16string text;    // the message box's text, exactly as the player shows it
    std::u16string caption; // its caption; empty: a detail for standard error, no box
    std::string file;       // the file it concerns (UTF-8), or empty
    int line = 0;           // 1-based line in that file; 0 when there is none
    std::string reason;     // what is wrong, e.g. the system's "Permission denied"
    std::string hint;       // how to mend it, or empty
    int column = 0;         // 1-based column (byte) in that line; 0 when there is none
    bool warning = false;   // looks wrong but plays; otherwise an error
};

typedef std::vector<Problem> Problems;

// Adds a problem to a list that may be absent (callers that only want success or failure).
inline void AddProblem(Problems* problems, Problem problem)
{
    if (problems) problems->push_back(std::move(problem));
}
