#pragma once
// One message of a game state's own queue: the framework id it was posted for, another id
// (0 when none), and three argument words; by the states' convention the first argument word
// is the message number. The same record carries the three entry arguments of the start,
// switch and push commands (only the argument words are read then).
//
// Ids and argument words are pointer-sized: a framework id is the address of a type record,
// and argument words may carry addresses.
#include <cstdint>

// A game state's id: the address of its class's type record; 0 means none.
using FrameWorkId = uintptr_t;

struct FrameWorkMessage
{
    FrameWorkId uiFrameWorkId = 0;
    FrameWorkId uiOtherId = 0;
    uintptr_t auiArgs[3] = {};
};
