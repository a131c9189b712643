#pragma once
// The window members of the in-game state: one pointer per game window, null until the window
// set is made on entering (GameInterface::CreateGameWindows) and again after it is destroyed on
// leaving (GameInterface::ClearGameWindows). The windows are owned by the window manager; these
// are plain pointers into its live list. Every user tests a member for null: a window whose class
// is not registered or whose build failed stays null. Main thread only.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

class PgWin;
class StackPanelWin;

// The party-member windows in their two forms (full and small), four of each.
struct GamePartyWindows
{
    static constexpr uint32_t kSlotCount = 4;
    // 0: the full windows are the form in use; 1: the small ones.
    uint8_t ucForm = 0;
    std::array<PgWin*, kSlotCount> apkFull{};
    std::array<PgWin*, kSlotCount> apkSmall{};
    bool HasWindows() const;
    const std::array<PgWin*, kSlotCount>& Current() const { return ucForm == 0 ? apkFull : apkSmall; }
};

// The four tooltip windows every window reaches without the state (process-wide).
struct GameTooltips
{
    PgWin* pkText = nullptr;
    PgWin* pkItem = nullptr;
    PgWin* pkSkill = nullptr;
    PgWin* pkInfo = nullptr;
    static GameTooltips& Get();
};

struct GameWindows
{
    static constexpr uint32_t kSubBarCount = 4;

    PgWin* m_pkMainCharGaugeWin = nullptr;
    PgWin* m_pkTargetGaugeWin = nullptr;
    PgWin* m_pkPkRealTiemRankWin = nullptr;
    PgWin* m_pkStatusWin = nullptr;
    PgWin* m_pkItemUpgradeWin = nullptr;
    PgWin* m_pkTargetWin = nullptr;
    PgWin* m_pkMiniMapWin = nullptr;
    PgWin* m_pkShortCutWin = nullptr;
    PgWin* m_pkShortCutWinV = nullptr;
    std::array<PgWin*, kSubBarCount> m_apkShortCutSubWin{};
    std::array<PgWin*, kSubBarCount> m_apkShortCutSubWinV{};
    std::array<uint8_t, kSubBarCount> m_abShortCutSubWinShown{};
    PgWin* m_pkMainMenuWin = nullptr;
    PgWin* m_pkChatDisplayWin = nullptr;
    PgWin* m_pkSysMsgDisplayWin = nullptr;
    PgWin* m_pkCharInfoWin = nullptr;
    PgWin* m_pkInventoryWin = nullptr;
    PgWin* m_pkStatusbuffWin = nullptr;
    PgWin* m_pkStatusbuffWin2 = nullptr;
    PgWin* m_pkMiniHouseInventoryWin = nullptr;
    PgWin* m_pkSkillWin = nullptr;
    PgWin* m_pkSystemWin = nullptr;
    PgWin* m_pkMiniHouseMenuWin = nullptr;
    PgWin* m_pkPrivateStoreWin = nullptr;
    PgWin* m_pkNumberInputWin = nullptr;
    PgWin* m_pkCountInputWin = nullptr;
    PgWin* m_pkMoneyWin = nullptr;
    PgWin* m_pkMoveModeWin2 = nullptr;
    PgWin* m_pkMHDiceRewardMoneyWin = nullptr;
    PgWin* m_pkMHDiceExpectMoneyWin = nullptr;
    PgWin* m_pkDiceGameWin = nullptr;
    PgWin* m_pkDiceGameMainMinWin = nullptr;
    PgWin* m_pkDiceHelpWin = nullptr;
    PgWin* m_pkDiceRankWin = nullptr;
    PgWin* m_pkDiceRateSheetWin = nullptr;
    PgWin* m_pkNPCDialogWin2 = nullptr;
    PgWin* m_pkSpeechBubbleWin = nullptr;
    PgWin* m_pkKQuestTimeWin = nullptr;
    PgWin* m_pkActionWin = nullptr;
    PgWin* m_pkKingdomQuestWin = nullptr;
    PgWin* m_pkQuestWin = nullptr;
    PgWin* m_pkFriendWin = nullptr;
    PgWin* m_pkGuildWin = nullptr;
    PgWin* m_pkPartyMatchingWin = nullptr;
    PgWin* m_pkWeddingInfoWin = nullptr;
    PgWin* m_pkHolyPromisWin = nullptr;
    PgWin* m_pkHolyPromiseAddWin = nullptr;
    PgWin* m_pkGuildAcademyWin = nullptr;
    PgWin* m_pkBlockListWin = nullptr;
    PgWin* m_pkFriendAddWin = nullptr;
    PgWin* m_pkOptionBaseWin = nullptr;
    PgWin* m_pkOptionGraphicWin = nullptr;
    PgWin* m_pkOptionSystemWin = nullptr;
    PgWin* m_pkOptionSoundWin = nullptr;
    PgWin* m_pkCalculatorWin = nullptr;
    PgWin* m_pkItemShopWin = nullptr;
    PgWin* m_pkUserTradeWin = nullptr;
    PgWin* m_pkNPCSkillWin = nullptr;
    PgWin* m_pkNPCSoulWin = nullptr;
    PgWin* m_pkWeaponTitleWin = nullptr;
    PgWin* m_pkWeaponTitleDeleteWin = nullptr;
    PgWin* m_pkFriendCallWin = nullptr;
    PgWin* m_pkChargedItemWin = nullptr;
    PgWin* m_pkNPCItemWin = nullptr;
    PgWin* m_pkMessageBoxWin = nullptr;
    PgWin* m_pkReviveMenuWin = nullptr;
    PgWin* m_pkNPCDialogWin = nullptr;
    PgWin* m_pkStorageWin = nullptr;
    PgWin* m_pkRewardWin = nullptr;
    PgWin* m_pkRidePetWin = nullptr;
    PgWin* m_pkGuildWarStateWin = nullptr;
    PgWin* m_pkItemMallMenuWin = nullptr;
    StackPanelWin* m_pkPopupMenuPanel = nullptr;
    PgWin* m_pkDropTargetWin = nullptr;
    PgWin* m_pkCastingBarWin = nullptr;
    PgWin* m_pkAnnounceWin = nullptr;
    PgWin* m_pkGuildWarInformWin = nullptr;
    PgWin* m_pkWeaponTitleMsgHost = nullptr;
    PgWin* m_pkHelpWin = nullptr;
    PgWin* m_pkPkKqRankingWin = nullptr;
    PgWin* m_pkShopWin = nullptr;
    PgWin* m_pkKeyRemappingWin = nullptr;
    PgWin* m_pkQuestNewsWin = nullptr;
    PgWin* m_pkQuestFinishWin = nullptr;
    PgWin* m_pkRoarWin = nullptr;
    PgWin* m_pkWingStoneWin = nullptr;
    PgWin* m_pkWingStoneMapWin = nullptr;
    PgWin* m_pkMysteryVaultWin = nullptr;
    PgWin* m_pkMHAnnounceWin = nullptr;
    PgWin* m_pkMHInputPassWordWin = nullptr;
    PgWin* m_pkMHItemInventoryWin = nullptr;
    PgWin* m_pkMHEmotionWin = nullptr;
    PgWin* m_pkMHMinimizeWin = nullptr;
    PgWin* m_pkMHInfoWin = nullptr;
    PgWin* m_pkMHPortalListWin = nullptr;
    PgWin* m_pkMHGuestBookWin = nullptr;
    PgWin* m_pkMHEditRoomWin = nullptr;
    PgWin* m_pkMHSettingWin = nullptr;
    PgWin* m_pkMHJoinWin = nullptr;
    PgWin* m_pkMHMouseControlWin = nullptr;
    PgWin* m_pkMHShownInfoWin = nullptr;
    PgWin* m_pkMakeKarisWin = nullptr;
    PgWin* m_pkNewbieToolTipWin = nullptr;
    PgWin* m_pkItemRepairWin = nullptr;
    PgWin* m_pkMoveModeWin = nullptr;
    PgWin* m_pkPrisonTimeWin = nullptr;
    PgWin* m_pkReportWin = nullptr;
    PgWin* m_pkGMCommandWin = nullptr;
    PgWin* m_pkGMArrestWin = nullptr;
    PgWin* m_pkTargetOfTheTargetWin = nullptr;
    PgWin* m_pkGTInformWin = nullptr;

    // The social tab window shown last (null for none).
    PgWin* m_pkShownSocialWin = nullptr;
    GamePartyWindows m_kPartyWindows;
    // The windows an NPC's services open (closed together by the frame).
    std::vector<PgWin*> m_kNpcServiceWins;
    // The windows the Escape key may close, ordered by address; may hold null.
    std::set<PgWin*> m_kCloseOnEscapeWins;
};

