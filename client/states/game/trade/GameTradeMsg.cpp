// The in-game state's TRADE (department 19) handlers: a trade asked of the player (a question box
// answered by the player, refused at once while trades are refused or in the dice game, refused by
// itself after 15 seconds), the trade opened with the partner's name, offers put in and taken
// out on both sides, the partner's money, the unlock, and the result texts; and the SOULSTONE
// (department 20) handlers: the stone counts, the use of the own stones (count, sound, effect,
// the stone slots shown again) and another character's use. Bodies are read through a bounded
// reader: a message shorter than its fields is dropped, and trade slots of 12 or more and bag
// slots of 96 or more are ignored.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/DelayedCall.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/view/GameView.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/windows/status/StatusWin.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <string>

namespace trade_msg
{
constexpr uint32_t kTradeQuestionText = 0x6B9BE5DE;
constexpr uint32_t kTradeQuestionBoxKind = 1;
constexpr float kTradeQuestionSeconds = 15.0f;
constexpr int32_t kStoneUsedSound = 26;
constexpr int32_t kStoneCountSound = 16;

// A trade slot from the server: only the 12 offer indexes name an offer.
bool IsTradeSlot(uint32_t uiSlot)
{
    return uiSlot < TradeState::kOfferCount;
}

// A bag cell (below 96) of the inventory window dimmed while its item is offered, or restored.
void DimBagCell(PgWin* pkInventoryWin, uint32_t uiBagSlot, bool bDimmed)
{
    auto* pkInventory = dynamic_cast<InventoryWin*>(pkInventoryWin);
    if (pkInventory == nullptr)
        return;
    if (InvWin* pkCell = pkInventory->GetBagCell(uiBagSlot))
        pkCell->SetDimmed(bDimmed);
}
}  // namespace trade_msg

// ---- The pending trade question and its answers -----------------------------------------------------

void GameTrade::ReleasePendingTradeQuestion()
{
    if (m_spPendingObject == nullptr)
        return;
    UiWindowManager& rkUi = UiWindowManager::Get();
    if (rkUi.IsAlive(m_spPendingObject.get()))
        rkUi.DestroyWindow(m_spPendingObject.get());
    m_spPendingObject = nullptr;
}

bool GameTrade::IsTradeQuestionDue() const
{
    // An earlier question's time-out that fires while a later question is asked leaves it.
    return m_spPendingObject != nullptr && DelayedCallList::Get().GetTime() >= m_fTradeQuestionDeadline;
}

void GameTrade::AnswerTradeRequest(bool bYes)
{
    m_rkGame.SendRequest(BuildEmptyRequest(19, bYes ? 6 : 3, RequestRoute::Zone));
    ReleasePendingTradeQuestion();
}

void GameTrade::CancelTradeRequest()
{
    // The time-out of a question that is still asked: a question answered, withdrawn or replaced
    // in the meantime sends no second refusal.
    if (!IsTradeQuestionDue())
        return;
    ReleasePendingTradeQuestion();
    m_rkGame.SendRequest(BuildEmptyRequest(19, 3, RequestRoute::Zone));
}

void GameTrade::EndTrade()
{
    if (PgWin* pkTradeWin = m_rkGame.GetWindows().m_pkUserTradeWin)
    {
        // The bag cells of the own offers come back before the record is emptied.
        InventoryWin* pkInventory = InventoryWin::GetCurrent();
        for (uint32_t i = 0; i < TradeState::kOfferCount; ++i)
        {
            const int32_t iBagSlot = TradeState::Get().GetOwnBagSlot(i);
            if (TradeState::Get().GetOwnItem(i) != nullptr && iBagSlot >= 0)
                trade_msg::DimBagCell(pkInventory, static_cast<uint32_t>(iBagSlot), false);
        }
        UiWindowManager& rkUi = UiWindowManager::Get();
        if (rkUi.IsOpen(pkTradeWin))
            rkUi.CloseWindow(pkTradeWin);
        if (pkInventory != nullptr && rkUi.IsOpen(pkInventory))
            rkUi.CloseWindow(pkInventory);
    }
    TradeState& rkTrade = TradeState::Get();
    rkTrade.Clear();
    rkTrade.SetOpen(false);
}

int GameTrade::On_NC_TRADE_PROPOSE_CMD(ByteReader& rkPayload)
{
    if (GetSystemOptions().ucTrdRej != 0 || RunGameOperation(&m_rkGame, GameOperation::kDiceGameJoined))
    {
        m_rkGame.PostFrameWorkMessage(114, 0, 0);
        return game_handlers::HandledLength(rkPayload);
    }
    // A second request while one is asked replaces the question (the server keeps one).
    ReleasePendingTradeQuestion();
    MessageWin* pkBox = ShowMessageWinModeless(trade_msg::kTradeQuestionBoxKind, "%s", GetTextByHash(trade_msg::kTradeQuestionText));
    if (pkBox == nullptr)
        return game_handlers::HandledLength(rkPayload);
    m_spPendingObject = pkBox;
    FrameWorkMessage kAccept;
    kAccept.auiArgs[0] = 113;
    FrameWorkMessage kRefuse;
    kRefuse.auiArgs[0] = 114;
    pkBox->SetButtonCommands(&m_rkGame, &kAccept, &kRefuse, &kRefuse);
    m_fTradeQuestionDeadline = DelayedCallList::Get().GetTime() + trade_msg::kTradeQuestionSeconds;
    new DelayedFrameWorkMessage(trade_msg::kTradeQuestionSeconds, 127, &m_rkGame);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_PROPOSECANCEL_CMD(ByteReader& rkPayload)
{
    ReleasePendingTradeQuestion();
    m_rkGame.PrintSystemMessage(GetTextByHash(0x89E1C8CB));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_PROPOSEREFUSE_CMD(ByteReader& rkPayload)
{
    ReleasePendingTradeQuestion();
    m_rkGame.PrintSystemMessage(GetTextByHash(0xE8320D1D));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_START_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    ReleasePendingTradeQuestion();
    EndTrade();
    const Char* pkOther = m_rkGame.View().FindCharOrRequest(usHandle, 19, 9);
    const std::string kOther = pkOther != nullptr ? std::string(pkOther->GetName()) : std::string("unknown");
    if (auto* pkTrade = dynamic_cast<UserTradeWin*>(m_rkGame.GetWindows().m_pkUserTradeWin))
    {
        pkTrade->SetMyName(m_rkGame.GetOwnCharacterName());
        pkTrade->SetOtherName(kOther.c_str());
        UiWindowManager::Get().OpenWindow(pkTrade);
    }
    TradeState::Get().SetOpen(true);
    // The inventory opens with the trade; one already open stays open.
    if (!m_rkGame.Items().IsInventoryWinShown())
        m_rkGame.Interface().ToggleInventoryWin();
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_CANCEL_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x2B272E7A));
    EndTrade();
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_FAIL_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x7CDFCCBF));
    EndTrade();
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_FULL_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x4AB3818E));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_PUTITEM_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucBagSlot = kBody.U8();
    const uint8_t ucTradeSlot = kBody.U8();
    if (!kBody.Ok() || ucBagSlot >= kBagSlots || !trade_msg::IsTradeSlot(ucTradeSlot))
        return game_handlers::HandledLength(rkPayload);
    ItemObject* pkItem = Inventory::Get().GetItem(kInvBag, ucBagSlot);
    if (pkItem == nullptr)
        return game_handlers::HandledLength(rkPayload);
    TradeState::Get().SetOwnItem(pkItem, ucTradeSlot, ucBagSlot);
    // The trade window's slots read the trade record every frame.
    trade_msg::DimBagCell(m_rkGame.GetWindows().m_pkInventoryWin, ucBagSlot, true);
    m_rkGame.QuickSlots().RefreshShortCutBars();
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_OTHERITEM_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucTradeSlot = kBody.U8();
    if (!kBody.Ok() || !trade_msg::IsTradeSlot(ucTradeSlot))
        return game_handlers::HandledLength(rkPayload);
    uint32_t uiLength = 0;
    const ItemObjectPtr spItem = CreateItem(kBody, uiLength);
    if (spItem == nullptr || !kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    TradeState::Get().SetPartnerItem(spItem.get(), ucTradeSlot);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_OWNITEMOFF_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucTradeSlot = kBody.U8();
    if (!kBody.Ok() || !trade_msg::IsTradeSlot(ucTradeSlot))
        return game_handlers::HandledLength(rkPayload);
    const int32_t iBagSlot = TradeState::Get().RemoveOwnItem(ucTradeSlot);
    if (iBagSlot >= 0 && uint32_t(iBagSlot) < kBagSlots)
        trade_msg::DimBagCell(m_rkGame.GetWindows().m_pkInventoryWin, uint32_t(iBagSlot), false);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_OTHERITEMOFF_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucTradeSlot = kBody.U8();
    if (!kBody.Ok() || !trade_msg::IsTradeSlot(ucTradeSlot))
        return game_handlers::HandledLength(rkPayload);
    TradeState::Get().RemovePartnerItem(ucTradeSlot);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_OTHERMONEY_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint32_t uiLow = kBody.U32();
    const uint32_t uiHigh = kBody.U32();
    auto* pkTrade = dynamic_cast<UserTradeWin*>(m_rkGame.GetWindows().m_pkUserTradeWin);
    if (kBody.Ok() && pkTrade != nullptr)
        pkTrade->SetOtherMoney(uint64_t(uiHigh) << 32 | uiLow);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_UNLOCK_CMD(ByteReader& rkPayload)
{
    TradeState::Get().SetFlagA(0);
    if (auto* pkTrade = dynamic_cast<UserTradeWin*>(m_rkGame.GetWindows().m_pkUserTradeWin))
        pkTrade->UnlockMySide();
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_RESULT18_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x94B284D5));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_RESULT22_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x990FD9DC));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_RESULT26_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x949676D1));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_RESULT32_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x88E8C7C1));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_DONE_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x3E4E223B));
    EndTrade();
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_TRADE_ABORT_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0x32353C81));
    EndTrade();
    return game_handlers::HandledLength(rkPayload);
}

// ---- Soul stones --------------------------------------------------------------------------------------

void GameTrade::ShowStoneUsed(bool bHpStone)
{
    PlayerCharData& rkPlayer = PlayerCharData::Get();
    // The count never wraps below 0.
    if (bHpStone && rkPlayer.GetHPStoneCount() > 0)
        rkPlayer.SetHPStoneCount(uint16_t(rkPlayer.GetHPStoneCount() - 1));
    if (!bHpStone && rkPlayer.GetSPStoneCount() > 0)
        rkPlayer.SetSPStoneCount(uint16_t(rkPlayer.GetSPStoneCount() - 1));
    m_rkGame.PlayUiSound(trade_msg::kStoneUsedSound);
    // The stone's cool-time wipe starts on the status window and on every bar's slot of the stone's
    // action (the counts follow the data).
    if (auto* pkStatus = dynamic_cast<StatusWin*>(m_rkGame.GetWindows().m_pkStatusWin))
    {
        if (bHpStone)
            pkStatus->StartHpStoneCoolTime();
        else
            pkStatus->StartSpStoneCoolTime();
    }
    for (ShortCutWin* pkBar : ShortCutWin::GetLiveBars())
    {
        if (bHpStone)
            pkBar->StartHpStoneCoolTime();
        else
            pkBar->StartSpStoneCoolTime();
    }
    if (g_PKMAINCHAR != nullptr)
        AttachCharEffectNow(static_cast<Char*>(g_PKMAINCHAR), bHpStone ? "HPSoulStone" : "SPSoulStone");
    // The stone slots of the bars show the new count (the action window reads it every frame).
    m_rkGame.QuickSlots().RefreshShortCutBars();
}

int GameTrade::On_NC_SOULSTONE_HPCOUNT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    PlayerCharData::Get().SetHPStoneCount(usCount);
    m_rkGame.PlayUiSound(trade_msg::kStoneCountSound);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_SOULSTONE_SPCOUNT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok())
        return game_handlers::HandledLength(rkPayload);
    PlayerCharData::Get().SetSPStoneCount(usCount);
    m_rkGame.PlayUiSound(trade_msg::kStoneCountSound);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_SOULSTONE_BUYFAIL_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0xD2FCD5E1));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_SOULSTONE_USEFAIL_ACK(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(0xE5FCC1DF));
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_SOULSTONE_HPUSE_ACK(ByteReader& rkPayload)
{
    ShowStoneUsed(true);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_SOULSTONE_SPUSE_ACK(ByteReader& rkPayload)
{
    ShowStoneUsed(false);
    return game_handlers::HandledLength(rkPayload);
}

void GameTrade::ShowOtherStoneUsed(ByteReader& rkPayload, bool bHpStone)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    if (!kBody.Ok())
        return;
    if (Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 20, bHpStone ? 11 : 12))
        AttachCharEffectNow(pkChar, bHpStone ? "HPSoulStone" : "SPSoulStone");
}

int GameTrade::On_NC_SOULSTONE_SOMEONEHPUSE_CMD(ByteReader& rkPayload)
{
    ShowOtherStoneUsed(rkPayload, true);
    return game_handlers::HandledLength(rkPayload);
}

int GameTrade::On_NC_SOULSTONE_SOMEONESPUSE_CMD(ByteReader& rkPayload)
{
    ShowOtherStoneUsed(rkPayload, false);
    return game_handlers::HandledLength(rkPayload);
}
