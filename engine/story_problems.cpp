/*
 * Appends each problem to the engine's shared list in the order met and hands back the whole list,
 * leaving it empty.
 */
#include "engine/story_problems.h"

#include <utility>

#include "engine/engine_reports.h"

void ReportStoryProblems(Problems problems)
{
    for (Problem& problem : problems) engineReports.problems.push_back(std::move(problem));
}

Problems TakeStoryProblems()
{
    Problems taken;
    taken.swap(engineReports.problems);
    return taken;
}
