#pragma once
// What the TRADE, SOULSTONE and FRIEND handlers of the in-game state hand to windows built
// elsewhere: the player-trade window (names, opening, closing, the partner's money, unlocking),
// one inventory cell dimmed or restored, and the status window's soul-stone counts. The owning
// window libraries install them at start-up; an operation nobody installed is passed over and
// reported once ("<name>: not built; skipped"). Main thread only.
#include <cstdint>
#include <functional>

class PgWin;

struct TradeMsgSeams
{
    // The trade window takes the own and the partner's names (terminated texts) and opens.
    std::function<void(PgWin* pkTradeWin, const char* pcOwnName, const char* pcOtherName)> kOpenTradeWin;
    std::function<void(PgWin* pkTradeWin)> kCloseTradeWin;
    // The partner's offered money (64-bit).
    std::function<void(PgWin* pkTradeWin, uint64_t uiMoney)> kShowOtherMoney;
    std::function<void(PgWin* pkTradeWin)> kUnlockTradeWin;
    // The trade window shows the offers again after the trade record changed.
    std::function<void(PgWin* pkTradeWin)> kRefreshTradeWin;
    // A bag cell (below 96) of the inventory window dimmed (true) or restored.
    std::function<void(PgWin* pkInventoryWin, uint32_t uiBagSlot, bool bDimmed)> kDimInventoryCell;
    // The status window's HP (true) or SP soul-stone count shown again.
    std::function<void(PgWin* pkStatusWin, bool bHpStone)> kRefreshStoneCount;
};

TradeMsgSeams& GetTradeMsgSeams();
