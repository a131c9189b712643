#pragma once
// GameCrafting: the in-game state's owner of the soul stone, item upgrade and karis making windows
// (the owner those windows ask for): named sounds, the information tooltip and the ends of the
// three NPC services; requests, system messages and interface sounds are the state's, the
// modifier keys and the count dialog the items owner's. Made with the state (GameFrameWork) and
// destroyed with it. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"

#include <cstdint>

class GameFrameWork;
class PgWin;
struct WindowRequest;

class GameCrafting final : public PgOwnerPart, public CraftingWinOwner
{
public:
    explicit GameCrafting(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameCrafting(const GameCrafting&) = delete;
    GameCrafting& operator=(const GameCrafting&) = delete;

    // ---- The soul stone, item upgrade and karis making windows' owner (GameCraftingWindows.cpp) ----
    void PlayNamedSound(const char* pcName) override;
    PgWin* GetInfoTooltipWin() override;
    void CloseSoulStoneService() override;
    void CloseUpgradeService(bool bSend) override;
    void ShowKarisService(bool bOpen) override;
    void SendServiceEnd() override;

    // ---- What the windows share with the state's other owners (forwarded to the state and Items()) -----
    void SendRequest(const WindowRequest& kRequest) override;
    void PrintSystemMessage(const char* pcText) override;
    void PlayUiSound(int32_t iIndex) override;
    bool IsShiftHeld() const override;
    bool IsCtrlHeld() const override;
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override;

private:
    GameFrameWork& m_rkGame;
};
