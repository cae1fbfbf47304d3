#include "engine/story_problems.h"

#include <utility>

static Problems pending;

void ReportStoryProblems(Problems problems)
{
    for (Problem& problem : problems) pending.push_back(std::move(problem));
}

Problems TakeStoryProblems()
{
    Problems taken;
    taken.swap(pending);
    return taken;
}
