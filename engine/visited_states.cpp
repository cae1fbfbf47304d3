/*
 * Joins the raw bytes of the script position and the whole variable-label array into one key, and
 * records keys in a set.
 */
#include "engine/visited_states.h"

#include "state/engine_state.h"

std::u16string CurrentStateKey()
{
    std::u16string key(reinterpret_cast<const char16_t*>(&es.scriptPos), sizeof es.scriptPos / sizeof(char16_t));
    key.append(&es.variableLabel[0][0], sizeof es.variableLabel / sizeof(char16_t));
    return key;
}

bool VisitedBefore(VisitedStates* seen) { return !seen->insert(CurrentStateKey()).second; }
