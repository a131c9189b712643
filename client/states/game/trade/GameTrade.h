#pragma once
// GameTrade: the in-game state's owner of trading: the player trade's messages and requests, the
// soul stones' messages and the private stores' messages (the store state is GameStoreState), and
// the owner the private store window asks for (its question, opening, browsing and closing).
// Each handler reads its body with the bounded reader and answers the payload's length. Made with
// the state (GameFrameWork) and destroyed with it. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/ui/window/PgWin.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <vector>

class ByteReader;
class Char;
class GameFrameWork;

class GameTrade final : public PgOwnerPart, public PrivateStoreWinOwner
{
public:
    explicit GameTrade(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameTrade(const GameTrade&) = delete;
    GameTrade& operator=(const GameTrade&) = delete;

    // ---- TRADE and SOULSTONE messages (GameTradeMsg.cpp) --------------------------------------------
    int On_NC_TRADE_PROPOSE_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_PROPOSECANCEL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_PROPOSEREFUSE_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_START_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_CANCEL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_FAIL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_FULL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_PUTITEM_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_OTHERITEM_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_OWNITEMOFF_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_OTHERITEMOFF_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_OTHERMONEY_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_UNLOCK_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT18_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT22_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT26_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT32_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_DONE_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_ABORT_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_HPCOUNT_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SPCOUNT_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_BUYFAIL_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_USEFAIL_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_HPUSE_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SPUSE_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SOMEONEHPUSE_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SOMEONESPUSE_CMD(ByteReader& rkPayload);
    // Closes the trade window and clears the trade record (the trade is no longer open).
    void EndTrade();
    // The trade question box of another player's request (destroyed when still registered).
    void ReleasePendingTradeQuestion();
    // Whether a trade question is asked and its 15 seconds have run out.
    bool IsTradeQuestionDue() const;

    // ---- STORE messages (GameStoreHandlers.cpp) ------------------------------------------------------
    int On_NC_STORE_OPEN_ACK(ByteReader& rkPayload);
    int On_NC_STORE_OPEN_CMD(ByteReader& rkPayload);
    int On_NC_STORE_CLOSE_ACK(ByteReader& rkPayload);
    int On_NC_STORE_CLOSE_CMD(ByteReader& rkPayload);
    // (26, 8) / (26, 9): a selling / buying store's contents; (26, 11) / (26, 12) their refreshes.
    int On_NC_STORE_SELLLIST_ACK(ByteReader& rkPayload);
    int On_NC_STORE_BUYLIST_ACK(ByteReader& rkPayload);
    int On_NC_STORE_SELLREFRESH_CMD(ByteReader& rkPayload);
    int On_NC_STORE_BUYREFRESH_CMD(ByteReader& rkPayload);
    int On_NC_STORE_SLOTCOUNT_CMD(ByteReader& rkPayload);
    int On_NC_STORE_RESULT_ACK(ByteReader& rkPayload);
    int On_NC_STORE_SIGN_CMD(ByteReader& rkPayload);

    // ---- Trade requests ------------------------------------------------------------------------------
    // The popup panel closed and a trade asked of the character ((19, 1)).
    void RequestTrade(Char* pkChar);
    // (19, 1) with the other character's handle: refused with its text while trades are refused,
    // nothing while a trade question is shown; the text after sending printed.
    void SendTradeRequest(uint16_t usHandle);

    // ---- Answers to a trade request (GameTradeMsg.cpp) ------------------------------------------------
    // A trade request accepted ((19, 6)) or declined ((19, 3)); the own request cancelled ((19, 3)).
    void AnswerTradeRequest(bool bYes);
    void CancelTradeRequest();

    // ---- Owner of the private store window (GameTradeWindows.cpp) --------------------------------------
    void OpenStoreCountDialog(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey) override;
    void OpenStoreMoneyDialog(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand, uint32_t uiMessageKey,
                              uint32_t uiCaptionKey) override;
    bool GetBrowsedStoreSlot(uint32_t uiSlot, PrivateStoreSlotView& rkView) const override;
    const char* GetBrowsedStoreTitle() const override;
    uint16_t GetBrowsedStoreOwner() const override;
    bool IsStoreBrowseReady() const override;
    void SendStoreRefresh() override;
    void SendStoreBuy(uint8_t ucSlot, uint16_t usCount) override;
    void OpenOwnPrivateStore(uint8_t ucKind, const uint8_t (&aucName)[30], const std::vector<PrivateStoreOffer>& kOffers) override;
    void SetPrivateStoreMode(uint8_t ucMode) override;
    void SetPrivateStoreWindowOpen(bool bOpen) override;
    // The store question box (framework message 152) and its answers: mode 3 (153) or 1 (154).
    void AskOpenPrivateStore();
    bool IsStoreQuestionOpen() const;
    // A click on the target that keeps a store (act mode 5) within 150 units asks for its goods
    // (26/7), unless the own character keeps or rests at one itself.
    void VisitTargetStore();
    void OpenPrivateStoreWin(uint8_t ucMode);
    PrivateStoreWin* GetPrivateStoreWin() const;
    // The own store closed (26/17, a move to another map or server): the store flag cleared and
    // the store window told.
    void ClosePrivateStore();

private:
    // The store lists and refreshes (26/8, 26/9, 26/11, 26/12) into the store state.
    void BrowseStore(ByteReader& rkPayload, bool bBuying, bool bRefresh);
    // The use of an own soul stone (count, sound, effect, stone slots); another character's use.
    void ShowStoneUsed(bool bHpStone);
    void ShowOtherStoneUsed(ByteReader& rkPayload, bool bHpStone);

    GameFrameWork& m_rkGame;
    // The question box of a trade another player asked for (null while none is asked).
    NiRefPtr<PgWin> m_spPendingObject;
    float m_fTradeQuestionDeadline = 0.0f;
};
