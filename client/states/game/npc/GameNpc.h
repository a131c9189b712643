#pragma once
// GameNpc: the in-game state's owner of the NPC services: the NPC dialog, the merchant and trainer
// windows and their opening and closing. Made with the state (GameFrameWork) and destroyed with it;
// it reaches the state's core and the other concerns' owners through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/npc/dialog/NpcDialogOwner.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <string>

class GameFrameWork;
class PgWin;
struct ScriptCommandRecord;
struct UiSendRequest;

class GameNpc final : public PgOwnerPart, public NpcDialogOwner, public NpcShopOwner
{
public:
    explicit GameNpc(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameNpc(const GameNpc&) = delete;
    GameNpc& operator=(const GameNpc&) = delete;

    // ---- NpcDialogOwner (GameNpcDialog.cpp) ---------------------------------------------------------
    void SendRequest(const WindowRequest& kRequest) override;
    std::string GetDialogOwnName() const override;
    uint8_t GetDialogOwnLevel() const override;
    bool GetDialogOwnPosition(float& rfX, float& rfY, float& rfZ) const override;
    std::string GetDialogMapName() const override;
    int32_t GetDialogWeddingState() const override;
    void PlayDialogEmotion(int32_t iEmotion) override;
    void ApplyDialogScenario(int32_t iScenario, uint16_t usQuestId, uint8_t ucTag) override;
    void ResetDialogScenario(int32_t iScenario) override;

    // ---- NPC service windows (GameToggles.cpp) ---------------------------------------------------------
    // The process-wide pairing of an NPC service with the inventory (0 none, 1 shop/skill/soul,
    // 2 storage, 3 private store, 4 tournament storage, 5 academy storage).
    static int32_t& ServicePairing();
    void OpenItemShopWin();
    void OpenNpcSkillWin();
    void OpenNpcSoulWin();
    void OpenStorageWin();
    void CloseItemShopWin(bool bSend) override;
    void CloseNpcSkillWin() override;
    void CloseNpcSoulWin();
    void CloseNpcItemWin() override;
    // (8, 11) without body: the end of the NPC dialog.
    void SendDept8Cmd11();

    // ---- The frame's NPC service step (GameWindowSeams.cpp) -----------------------------------------
    // The frame's NPC service step: the first shown service window is bound with the main
    // character's position; the bound one closes (its own way) once the character is farther than
    // 170 units.
    void UpdateNpcServiceBinding();
    // Closes one NPC service window through its own close operation.
    void CloseNpcServiceWin(PgWin* pkWin);
    PgWin* GetNpcBoundWin() const { return m_pkNpcBoundWin; }
    // The window set went with a leave: no service window stays bound (the next entry's frames
    // must not measure against, or close, a window that no longer exists).
    void ForgetNpcBoundWin() { m_pkNpcBoundWin = nullptr; }

    // ---- Owner of the NPC merchant and trainer windows (GameNpcShopWindows.cpp) -------------------------
    void PrintSystemMessage(const char* pcText) override;
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override;
    void SetCalculatorValue(uint32_t uiValue) override;
    bool IsShiftHeld() const override;
    bool GetTournamentPoints(uint32_t& ruiPoints) const override;
    void ShowSkillPriceTooltip(PgWin* pkSlot, uint16_t usSkillId, uint32_t uiPrice, bool bPassive) override;
    // The single-list merchant opened for the NPC item service of the NPC with the handle: for an
    // NPC of view kind 14 the guild-tournament storage window opens beside it; for any other the
    // inventory opens when hidden and is paired with the service (mode 1). The window opens at
    // page 0.
    void OpenNpcItemWin(uint16_t usNpcHandle = 0xFFFF);

    // ---- NPC-script lines and requests (GameScriptCommands.cpp) ------------------------------------
    // One NPC-script line: its keyword's command with the argument (unknown keywords ignored).
    void OnScriptCommand(const ScriptCommandRecord& kRecord);
    // The record's request on the zone session (refused with a text on any map but an ordinary
    // one) or on the world session; false when nothing was sent.
    // A department above 63 or a command above 1023 fits no opcode and is not sent.
    bool SendScriptRequest(const UiSendRequest& kRecord);
    bool SendScriptRequestToWorld(const UiSendRequest& kRecord);

private:
    GameFrameWork& m_rkGame;
    PgWin* m_pkNpcBoundWin = nullptr;
    NiPoint3 m_kNpcBoundPos;
};

// The receivers of the NPC merchant and trainer windows: the shop, skill-book and item lists of
// the menu messages (15/9, 15/10, 15/11) and their windows' refreshes, the trainer after a learned
// skill.
void InstallGameNpcShopWindows();
// The NPC dialog's receivers: the NPC menu (8/28), the server's dialog text (27/12), the quest
// pages and closings of the quest script (17/1), "linkto" and the graduation page.
void InstallGameNpcDialog();
// The state whose NPC dialog those receivers open (its window set was just made; forgotten when
// the set is cleared).
void SetNpcDialogState(GameFrameWork* pkState);
