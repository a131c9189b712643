#pragma once
// What the NPC merchant windows (ItemShopWin, NPCItemWin) and the skill trainer (NPCSkillWin)
// need of the in-game state: their requests and refusal texts, the count dialog, the Shift key,
// their own closing (which ends the NPC service with 8/11), the tournament points of the guild's
// tournament information and the skill tooltip with a price. The own money, the learned skills
// and the shop lists are read from their stores directly.
#include "client/windows/pattern/WindowRequest.h"

#include <cstdint>

class PgWin;

// The purchase request 12/3 {item id, count} (the in-game state's item-slot-count sender).
WindowRequest ShopBuyRequest(uint16_t usItemId, uint32_t uiCount);

class NpcShopOwner
{
public:
    virtual ~NpcShopOwner() = default;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    // Opens the count dialog for the window: the answer comes back to it as {command, count}.
    virtual void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                   uint32_t uiFlag) = 0;
    // Puts the value into the open count dialog (the amount Enter answers with).
    virtual void SetCalculatorValue(uint32_t uiValue) = 0;
    virtual bool IsShiftHeld() const = 0;
    // The shop's close: 8/11 when bSend, the window closed, the inventory's service mode 0.
    virtual void CloseItemShopWin(bool bSend) = 0;
    // The item list's and the trainer's close: 8/11, the window closed, mode 0.
    virtual void CloseNpcItemWin() = 0;
    virtual void CloseNpcSkillWin() = 0;
    // The point balance of the guild's tournament information; false when there is none.
    virtual bool GetTournamentPoints(uint32_t& ruiPoints) const = 0;
    // The shared skill tooltip next to the trainer's slot with the skill and the book's price.
    virtual void ShowSkillPriceTooltip(PgWin* pkSlot, uint16_t usSkillId, uint32_t uiPrice, bool bPassive) = 0;
};
