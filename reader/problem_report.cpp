/*
 * Turns Problems into what the reader sees: a message box for each problem that has a caption, and
 * a details line on standard error built from its file, line, reason and hint.
 */
#include "reader/problem_report.h"

#include <cstdio>

#include "engine/story_problems.h"
#include "platform/window.h"

std::string ProblemDetailLine(const Problem& problem)
{
    if (problem.reason.empty() && problem.hint.empty()) return "";
    std::string line = "tavolin: ";
    if (!problem.file.empty()) line += problem.file;
    else if (problem.line > 0) line += "script";
    if (problem.line > 0) line += ":" + std::to_string(problem.line);
    if (!problem.file.empty() || problem.line > 0) line += ": ";
    line += problem.reason;
    // A hint alone stands in for the reason; beside a reason it goes in parentheses.
    if (!problem.hint.empty()) line += problem.reason.empty() ? problem.hint : " (" + problem.hint + ")";
    return line;
}

void ShowProblems(const Problems& problems)
{
    for (const Problem& problem : problems) {
        if (!problem.caption.empty()) ShowMessageBox(problem.text.c_str(), problem.caption.c_str());
        // A run that keeps its boxes quiet (a soak, a fuzzer) keeps their details quiet too.
        std::string details = ProblemDetailLine(problem);
        if (!details.empty() && MessagePrinting()) std::fprintf(stderr, "%s\n", details.c_str());
    }
}

void ShowStoryProblems() { ShowProblems(TakeStoryProblems()); }
