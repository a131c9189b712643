#pragma once
// What the QUEST, SKILL, KQ, WTITLE, TITLE, EVENT, GT, ACADEMY and RENAME handlers of the in-game
// state hand to parts built elsewhere: the kingdom-quest entry record and time state, the mini-house
// repair holder and the item function values of the renaming items. The
// owning libraries install them at start-up; an operation nobody installed is passed over and
// reported once ("<name>: not built; skipped"). Records are the message bodies, valid only during
// the call. Main thread only.
#include <cstdint>
#include <functional>
#include <span>

class GameFrameWork;
class NiNode;
class PgWin;

struct KqMsgSeams
{
    // ---- Kingdom quests -------------------------------------------------------------------------
    std::function<void(PgWin* pkKingdomQuestWin, std::span<const uint8_t> kRecord)> kKingdomQuestEntry;
    std::function<void(PgWin* pkTimeWin, uint8_t ucState)> kKingdomQuestTimeState;
    std::function<void(std::span<const uint8_t> kRecord)> kMiniHouseRepairKqList;

    // ---- Name ------------------------------------------------------------------------------------------
    // An item's function value in its ItemInfo row (4: a renaming item, 5: renaming and a second
    // change); 0 for an item without one.
    std::function<int32_t(uint16_t usItemId)> kItemFunctionValue;
};

KqMsgSeams& GetKqMsgSeams();
