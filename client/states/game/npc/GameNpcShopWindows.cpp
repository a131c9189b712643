// The in-game state as the owner of the NPC merchant windows (the shop, the single-list merchant)
// and the skill trainer, and the receivers that feed them: the shop lists of 15/9, the skill-book
// lists of 15/10 and the item list of 15/11 (ShopItemLists), the windows' refreshes after a list
// changed (their slots point into the lists) and the trainer's greying after a learned skill.
#include "client/states/game/npc/GameNpcShopWindows.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/characters/manager/CharMgr.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/npc/GameNpcShopWindows.h"
#include "client/ui/controls/CalculatorWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NPCItemWin.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/npc/trainer/NPCSkillWin.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr int32_t kNpcShopServiceMode = 1;
// The view kind of the guild-tournament NPC, whose item service comes with the tournament storage.
constexpr uint32_t kTournamentNpcViewKind = 14;

// The windows of the set by class (null when the set has none of the class).
template <class T>
T* NpcShopWindow(PgWin* pkWin)
{
    return dynamic_cast<T*>(pkWin);
}

// Every window of the class redraws its slots (the lists they point into were rebuilt).
template <class T>
void RefreshNpcShopWindows()
{
    for (PgWin* pkOpen : UiWindowManager::Get().GetOpenList())
        if (auto* pkWin = dynamic_cast<T*>(pkOpen))
            pkWin->Refresh();
}
}  // namespace

void ResetItemShopOnOpen(PgWin* pkWin)
{
    if (auto* pkShop = NpcShopWindow<ItemShopWin>(pkWin))
        pkShop->ResetTabAndPage();
}

void SelectTrainerTabOnOpen(PgWin* pkWin)
{
    auto* pkTrainer = NpcShopWindow<NPCSkillWin>(pkWin);
    if (pkTrainer == nullptr)
        return;
    // The own class's tab; a class outside the four lines keeps the tab shown before.
    pkTrainer->SelectOwnClassTab(PlayerCharData::Get().GetClass());
    pkTrainer->Refresh();
}

void GameNpc::PrintSystemMessage(const char* pcText)
{
    m_rkGame.PrintSystemMessage(pcText);
}

void GameNpc::OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                                uint32_t uiFlag)
{
    m_rkGame.Items().OpenCalculatorWin(pkAnswerTo, uiCommand, uiMaximum, uiCaptionKey, uiFlag);
}

void GameNpc::SetCalculatorValue(uint32_t uiValue)
{
    if (auto* pkCalc = dynamic_cast<CalculatorWin*>(m_rkGame.GetWindows().m_pkCalculatorWin))
        pkCalc->WriteAmount(uiValue);
}

bool GameNpc::IsShiftHeld() const
{
    return m_rkGame.Items().IsShiftHeld();
}

void GameNpc::OpenNpcItemWin(uint16_t usNpcHandle)
{
    auto* pkWin = NpcShopWindow<NPCItemWin>(m_rkGame.GetWindows().m_pkNPCItemWin);
    if (pkWin == nullptr)
        return;
    const Char* pkNpc = CharMgr::Get().FindByHandle(usNpcHandle);
    const CharMobRow* pkRow = pkNpc != nullptr ? pkNpc->GetMobRow() : nullptr;
    if (pkRow != nullptr && pkRow->uiViewKind == kTournamentNpcViewKind)
    {
        GuildTournamentMode* pkMode = GetGuildTournamentMode();
        if (PgWin* pkStorage = pkMode != nullptr ? pkMode->GetWindow(GuildModeWindow::kTournamentStorage) : nullptr)
            UiWindowManager::Get().OpenWindow(pkStorage);
    }
    else
    {
        if (!m_rkGame.Items().IsInventoryWinShown() && m_rkGame.GetWindows().m_pkInventoryWin != nullptr)
            m_rkGame.Interface().ToggleInventoryWin();
        m_rkGame.Items().SetInventoryMode(kNpcShopServiceMode);
    }
    const bool bWasOpen = UiWindowManager::Get().IsOpen(pkWin);
    if (!bWasOpen)
        UiWindowManager::Get().OpenWindow(pkWin);
    pkWin->Reset();
    // The first NPC list a player opens explains buying and selling.
    if (!bWasOpen)
        m_rkGame.Hud().RaiseBeginnerTip(6);
}

// The point balance of the NPC item list: the 32-bit count the guild tournament information keeps
// (the tournament storage count of the storage answer and of the controller's count messages).
// Without the information the point-priced goods count as the stack size.
bool GameNpc::GetTournamentPoints(uint32_t& ruiPoints) const
{
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ruiPoints = pkInfo != nullptr ? pkInfo->GetStorageCount() : 0u;
    return pkInfo != nullptr;
}

// The trainer's hovered book: the game's skill tooltip with the skill (passive or active) and the
// book's price, shown next to the slot. Nothing without the tooltip (a set that could not make it).
void GameNpc::ShowSkillPriceTooltip(PgWin* pkSlot, uint16_t usSkillId, uint32_t uiPrice, bool bPassive)
{
    SkillToolTipWin* pkTooltip = GetSkillToolTipWin();
    if (pkSlot == nullptr || pkTooltip == nullptr)
        return;
    if (bPassive)
        pkTooltip->SetPassiveSkillWithPrice(usSkillId, uiPrice);
    else
        pkTooltip->SetSkillWithPrice(usSkillId, uiPrice);
    pkSlot->SetTooltipWindow(pkTooltip);
    pkSlot->PgWin::ShowTooltip();
}

bool ReadNpcShopList(GameNpcListKind eKind, std::span<const uint8_t> kBody)
{
    ShopItemLists& rkLists = ShopItemLists::Get();
    const ByteReader kReader(kBody.data(), kBody.size());
    switch (eKind)
    {
    case GameNpcListKind::kItems:
        rkLists.ReadItemShop(kReader);
        break;
    case GameNpcListKind::kSkills:
        rkLists.ReadSkillBookShop(kReader);
        break;
    case GameNpcListKind::kTitles:
        rkLists.ReadTitleItemShop(kReader);
        break;
    default:
        return false;
    }
    // Every list message rebuilds all the lists: no slot may keep an entry of the old ones.
    RefreshNpcShopWindows<ItemShopWin>();
    RefreshNpcShopWindows<NPCItemWin>();
    RefreshNpcShopWindows<NPCSkillWin>();
    return true;
}

void InstallGameNpcShopWindows()
{
    GameMessageWindowSeams& rkSeams = GetGameMessageWindowSeams();
    auto kNextEvent = rkSeams.kEvent;
    rkSeams.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        // A learned skill greys its book at the trainer; the skill window hears of it as well.
        if (eEvent == GameWindowEvent::kRefreshSkillWin)
            RefreshNpcShopWindows<NPCSkillWin>();
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else if (eEvent != GameWindowEvent::kRefreshSkillWin)
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}
