#pragma once
// GameTrade: the in-game state's owner of trading: the player trade's messages and requests, the
// soul stones' messages and the private stores' messages (the store state is GameStoreState).
// Each handler reads its body with the bounded reader and answers the payload's length. Made with
// the state (GameFrameWork) and destroyed with it. Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class ByteReader;
class Char;
class GameFrameWork;

class GameTrade final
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
