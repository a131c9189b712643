#pragma once
// What the QUEST, SKILL, KQ, WTITLE, TITLE, EVENT, GT, ACADEMY and RENAME handlers of the in-game
// state hand to parts built elsewhere: the quest database's update and state records, the revival
// menu, the kingdom-quest entry record and time state, the mini-house repair
// holder, the weapon-title list, the guild-war notice window, the guild side map and the
// tournament and academy storage windows. The owning libraries install them at start-up; an
// operation nobody installed is passed over and reported once ("<name>: not built; skipped").
// Records are the message bodies, valid only during the call. Main thread only.
#include <cstdint>
#include <functional>
#include <span>

class GameFrameWork;
class NiNode;
class PgWin;

struct KqMsgSeams
{
    // ---- Quests and revival --------------------------------------------------------------------
    std::function<void(std::span<const uint8_t> kRecord)> kApplyQuestUpdate;
    std::function<void(std::span<const uint8_t> kRecord)> kApplyQuestState;
    std::function<void(PgWin* pkQuestFinishWin)> kRefreshQuestFinishList;
    std::function<void(PgWin* pkReviveMenuWin)> kCloseReviveMenu;
    std::function<void(PgWin* pkReviveMenuWin, int32_t iPage, int32_t iFlag)> kShowReviveChoice;

    // ---- Kingdom quests -------------------------------------------------------------------------
    std::function<void(PgWin* pkKingdomQuestWin, std::span<const uint8_t> kRecord)> kKingdomQuestEntry;
    std::function<void(PgWin* pkTimeWin, uint8_t ucState)> kKingdomQuestTimeState;
    std::function<void(std::span<const uint8_t> kRecord)> kMiniHouseRepairKqList;

    // ---- Titles ------------------------------------------------------------------------------------
    std::function<void(std::span<const uint8_t> kRecord)> kSetWeaponTitleList;

    // ---- Events, guild and name ----------------------------------------------------------------------
    std::function<void(PgWin* pkGuildWarInformWin, const char* pcText, float fSeconds)> kGuildWarNotice;
    std::function<void(uint16_t usHandle, int32_t iSide)> kSetGuildSide;
    // An item's function value in its ItemInfo row (4: a renaming item, 5: renaming and a second
    // change); 0 for an item without one.
    std::function<int32_t(uint16_t usItemId)> kItemFunctionValue;
};

KqMsgSeams& GetKqMsgSeams();
