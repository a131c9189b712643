#pragma once
// What the quest windows ask of their owner, the in-game state: sending the journal's give-up
// request, closing and opening the journal, filling the journal's reward window, showing a
// quest's target on the full map and scrolling a list by the mouse wheel.
#include "client/windows/pattern/WindowRequest.h"

#include <cstdint>

class SlideBarWin;
class SlideListWin;

class QuestWindowOwner
{
public:
    virtual ~QuestWindowOwner() = default;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void CloseQuestJournal() = 0;
    // Selects the quest in the journal and opens it.
    virtual void OpenQuestWinAt(uint16_t usQuestId) = 0;
    // The journal's embedded reward window shows the quest's rewards.
    virtual void ShowQuestRewards(uint16_t usQuestId) = 0;
    // The full map of the mini map window shows where the quest leads.
    virtual void ShowQuestTargetOnMap(uint16_t usQuestId) = 0;
    virtual void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) = 0;
};
