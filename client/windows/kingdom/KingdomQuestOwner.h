#pragma once
// KingdomQuestOwner: what the kingdom quest windows need of the in-game state, which owns them:
// system messages, interface sounds, and the remaining seconds of the running kingdom quest
// (program-wide, kept across zone changes by the loading and link states). The in-game state
// implements it and hands itself to the windows' create functions; tests give a recording one.
// Not owned by the windows. Main thread only.
#include <cstdint>

class KingdomQuestOwner
{
public:
    virtual ~KingdomQuestOwner() = default;

    // Prints a line as a system message.
    virtual void PrintSystemMessage(const char* pcText) = 0;
    // Plays interface sound number iIndex.
    virtual void PlayUiSound(int32_t iIndex) = 0;
};

// The remaining seconds of the kingdom quest countdown (program-wide; 0 when none runs).
uint32_t& KingdomQuestTimeLeft();
