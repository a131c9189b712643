#pragma once
// What the storage windows (the NPC storage and the guild academy storage) need of the in-game
// state: their requests, refusal texts, the item sound, the count dialog, the Shift key, the
// inventory window, the service mode of the inventory, the guild standing and their own closing.
#include "client/windows/items/money/MoneyWin.h"

#include <cstdint>

class PgWin;

class StorageWinOwner : public MoneyWinOwner
{
public:
    // Opens the count dialog for the window: the answer comes back to it as {command, count}.
    virtual void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                   uint32_t uiFlag) = 0;
    // The count dialog's last confirmed value; 0 without the dialog.
    virtual uint32_t GetCalculatorValue() const = 0;
    virtual bool IsShiftHeld() const = 0;
    virtual void PlayItemSound(uint16_t usItemId) = 0;
    // The NPC storage's close: the end of the NPC service (8/11), the window closed, mode 0.
    virtual void CloseStorageWin() = 0;
    // The academy storage's close: the window closed, mode 0.
    virtual void CloseAcademyStorageWin() = 0;
    virtual bool IsInventoryWinShown() const = 0;
    virtual void ToggleInventoryWin() = 0;
    // The service the inventory's clicks serve (0 none, 2 NPC storage, 5 academy storage, ...).
    virtual void SetInventoryMode(int32_t iMode) = 0;
    // The guild standing the academy storage asks for: the player is the guild master (of the
    // guild information), the own character is the academy's master (its name is the one the
    // academy keeps), the player's guild is on (the in-guild flag of the guild information).
    virtual bool IsGuildMaster() const = 0;
    virtual bool IsOwnAcademyMaster() const = 0;
    virtual bool IsGuildTournamentRunning() const = 0;
};
