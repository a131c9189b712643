// The in-game state's STORE (department 26) handlers: the own store opened and closed, other
// characters' stores appearing and closing with their signs, the contents of a browsed selling or
// buying store and their refreshes, slot counts and the store results. The store state
// (GameStoreState) keeps the browsed store and its twenty slots; the store window shows it. Every
// body is read through the bounded reader: a short message is dropped, a list takes only the
// entries the message holds whole, and a store slot of 20 or more is skipped.
#include "client/characters/character/MainChar.h"
#include "client/states/game/action/GameAction.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/items/GameStoreState.h"
#include "client/states/game/view/GameView.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"
#include "platform/os/ByteReader.h"

#include <cstring>

namespace
{
constexpr uint16_t kResultStoreOk = 2625;
constexpr uint16_t kResultStoreClosed = 2651;
constexpr uint16_t kFirstTabledResult = 2626;
constexpr uint16_t kLastTabledResult = 2650;
constexpr float kNoticeIntervalSeconds = 1.0f;
constexpr size_t kEquipmentRecordBytes = 43;
constexpr uint32_t kTextOwnStoreOpened = 0xC603DBDF;
constexpr uint32_t kTextStoreResultOk = 0x82A9E4E5;
constexpr uint32_t kTextStoreResultOther = 0x4DB07B7F;
constexpr uint32_t kTextOpenResultOther = 0xA7A775C3;
constexpr uint32_t kTextUnknownOwner = 0xEDFC2259;
constexpr uint32_t kText2StoreClosed = 0x3D836EA9;

// The texts of results 2626 to 2650: the result answer (26/14), then the open answer (26/2);
// 0 shows nothing.
constexpr uint32_t kResultTexts[][2] = {
    {0xAEEDCEE2, 0xE7FFCA3D}, {0xC4F4D3EA, 0xAC9F8491}, {0xB6EED3DE, 0xE301E152}, {0xB9FBC141, 0x7582F2C0},
    {0x29411C70, 0x35506A8E}, {0x6FB68C98, 0xA7A775C3}, {0xBBFFDB5A, 0xA7A775C3}, {0xC9FA2637, 0xA7A775C3},
    {0x164513AE, 0x29B99087}, {0xA9F5DCE7, 0x87EBC3DC}, {0xFE452425, 0x93B988C0}, {0x61A3577F, 0xDADBE91B},
    {0x607463EB, 0xC0F3EE2D}, {0xC7231A41, 0x826DAF57}, {0xC8DEEF0F, 0x55253429}, {0x6D8787B5, 0xEECFBBB4},
    {0x5C8EAAD0, 0xDF213021}, {0x70E5D3F0, 0xEC3B022A}, {0xB4003831, 0xA7A775C3}, {0xA6F2284E, 0},
    {0x4DB07B7F, 0xA7A775C3}, {0x4DB07B7F, 0xA7A775C3}, {0x4DB07B7F, 0xA7A775C3}, {0x5B9272AE, 0x33532594},
    {0x6DE6B7FC, 0xA7A775C3},
};
static_assert(std::size(kResultTexts) == kLastTabledResult - kFirstTabledResult + 1);

// The texts of a refused store list (26/8, 26/9) by result.
uint32_t ListRefusalText(uint16_t usResult)
{
    switch (usResult)
    {
    case 2631: return 0x2A573A46;
    case 2632: return 0x76A08908;
    case 2633: return 0x849BD4E5;
    case 2640: return 0x67996CAD;
    case 2644: return 0x6FA1E6DF;
    case 2645: return 0x6193D6FC;
    default: return 0xB70BD2CA;
    }
}

// The store sign as a message carries it: seven 32-bit words, the last byte and the flag.
struct StoreSignRecord
{
    uint32_t auiValues[7] = {};
    uint8_t ucLast = 0;
    uint8_t ucFlag = 0;
};

bool ReadStoreSign(ByteReader& rkReader, StoreSignRecord& rkSign)
{
    for (uint32_t& ruiValue : rkSign.auiValues)
        ruiValue = rkReader.U32();
    rkSign.ucLast = rkReader.U8();
    rkSign.ucFlag = rkReader.U8();
    return rkReader.Ok();
}

// The 30 bytes of a character's store sign as it keeps them (seven words, the last byte, 0).
void CharSignBytes(const Char& kChar, uint8_t (&aucSign)[GameStoreState::kSignBytes])
{
    std::memset(aucSign, 0, sizeof(aucSign));
    for (uint32_t i = 0; i < 7; ++i)
        for (uint32_t b = 0; b < 4; ++b)
            aucSign[i * 4 + b] = static_cast<uint8_t>(kChar.GetHouseValue(i) >> (8 * b));
    aucSign[28] = kChar.GetHouseLastValue();
}

void PrintStoreText(GameFrameWork& rkState, uint32_t uiKey)
{
    if (uiKey != 0)
        rkState.PrintSystemMessage(GetTextByHash(uiKey));
}

void RemoveBalloonOf(uint16_t usHandle)
{
    OverheadText& rkOverhead = OverheadText::Get();
    if (SpeechBalloon* pkBalloon = rkOverhead.FindSpeechBalloon(usHandle))
        rkOverhead.RemoveSpeechBalloon(pkBalloon);
}

// A store sign already shown for the owner is filled again from its new record (a changed kind
// word or title shows at once); an owner without a sign gets one from the next selection.
void RefillStoreSignOf(uint16_t usHandle)
{
    if (OverheadText::Get().FindStoreSign(usHandle) != nullptr)
        OverheadText::Get().ShowStoreSign(usHandle);
}

bool IsStoreWinShown(const PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

void OpenStoreWin(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

void CloseStoreWin(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().CloseWindow(pkWin);
}

int StoreLength(const ByteReader& rkPayload)
{
    return game_handlers::HandledLength(rkPayload);
}

// The entries of a store list into the store slots, in order. A buying store's refresh clears
// every slot whose entry counts 0.
void ShowStoreEntries(ByteReader& rkEntries, size_t uiCount, bool bBuying, bool bRefresh)
{
    GameStoreState& rkStore = GameStoreState::Get();
    for (size_t i = 0; i < uiCount; ++i)
    {
        ItemObjectPtr spItem;
        size_t uiSlot = 0;
        uint64_t ullPrice = 0;
        uint32_t uiCountShown = 0;
        uint16_t usEntryCount = 0;
        if (bBuying)
        {
            StoreBuyEntry kEntry;
            if (!ReadStoreBuyEntry(rkEntries, kEntry))
                return;
            spItem = CreateItemById(kEntry.usItemId);
            uiSlot = kEntry.ucSlot;
            ullPrice = kEntry.ullPrice;
            usEntryCount = kEntry.usCount;
            uiCountShown = kEntry.usCount;
        }
        else
        {
            StoreSellEntry kEntry;
            if (!ReadStoreSellEntry(rkEntries, kEntry))
                return;
            uint32_t uiLength = 0;
            spItem = CreateItem(kEntry.kItemRecord, uiLength);
            uiSlot = kEntry.ucSlot;
            ullPrice = kEntry.ullPrice;
            if (spItem != nullptr)
                uiCountShown = spItem->GetCount();
        }
        // The first item that cannot be made ends the list.
        if (spItem == nullptr)
            return;
        // A slot the store does not have is skipped; the others are still shown.
        if (uiSlot >= GameStoreState::kSlotCount)
            continue;
        const bool bStack = spItem->GetMaxStack() > 1;
        rkStore.SetSlot(uiSlot, spItem, ullPrice);
        if (bBuying)
            rkStore.SetSlotCount(uiSlot, usEntryCount);
        if (uiCountShown == 0 && (bStack || (bBuying && bRefresh)))
            rkStore.ClearSlot(uiSlot);
    }
}
}  // namespace

int GameTrade::On_NC_STORE_OPEN_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return StoreLength(rkPayload);
    GameStoreState& rkStore = GameStoreState::Get();
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetActivityKind(Inventory::Get().GetActivityKind());
    if (usResult != kResultStoreOk)
    {
        uint32_t uiText = kTextOpenResultOther;
        if (usResult >= kFirstTabledResult && usResult <= kLastTabledResult)
            uiText = kResultTexts[usResult - kFirstTabledResult][1];
        PrintStoreText(m_rkGame, uiText);
        return StoreLength(rkPayload);
    }
    rkStore.bOwnStoreOpen = true;
    if (PrivateStoreWin* pkWin = GetPrivateStoreWin())
        pkWin->SetStoreOpen(true);
    if (g_PKMAINCHAR != nullptr)
    {
        RemoveBalloonOf(g_PKMAINCHAR->GetHandle());
        // Act mode 5 through the state's act-mode switch, which also plays the act sound.
        m_rkGame.Action().SetMainCharActMode(true, 5);
        // The own sign: the title the store window took, with the store's sign flag.
        ByteReader kTitle(rkStore.GetOwnSign(), GameStoreState::kSignBytes);
        StoreSignRecord kSign;
        ReadStoreSign(kTitle, kSign);
        g_PKMAINCHAR->SetPackedRecordValues(kSign.auiValues, kSign.ucLast, rkStore.bOwnSignFlag);
        RefillStoreSignOf(g_PKMAINCHAR->GetHandle());
    }
    PrintStoreText(m_rkGame, kTextOwnStoreOpened);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_OPEN_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    const uint8_t ucKind = kBody.U8();
    kBody.Seek(15);
    StoreSignRecord kSign;
    if (!ReadStoreSign(kBody, kSign) || game_handlers::IsMainCharHandle(usHandle))
        return StoreLength(rkPayload);
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 26, 3);
    if (pkChar == nullptr)
        return StoreLength(rkPayload);
    RemoveBalloonOf(usHandle);
    pkChar->SetActivityKind(ucKind);
    pkChar->SetLifeState(true, 5);
    pkChar->SetPackedRecordValues(kSign.auiValues, kSign.ucLast, kSign.ucFlag != 0);
    RefillStoreSignOf(usHandle);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_CLOSE_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok() || usResult != kResultStoreOk)
        return StoreLength(rkPayload);
    GameStoreState::Get().bOwnStoreOpen = false;
    if (PrivateStoreWin* pkWin = GetPrivateStoreWin())
        pkWin->SetStoreOpen(false);
    if (g_PKMAINCHAR != nullptr)
    {
        g_PKMAINCHAR->SetLifeState(false, 4);
        OverheadText::Get().RemoveStoreSignOf(g_PKMAINCHAR->GetHandle());
    }
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_CLOSE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    uint8_t aucShape[4] = {};
    kBody.Bytes(aucShape, sizeof(aucShape));
    const std::span<const uint8_t> kEquipment = kBody.Rest();
    if (!kBody.Ok())
        return StoreLength(rkPayload);
    if (!game_handlers::IsMainCharHandle(usHandle))
    {
        Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 26, 6);
        if (pkChar == nullptr)
            return StoreLength(rkPayload);
        // The equipment record is taken only when the message holds it whole.
        pkChar->SetAppearance(aucShape, kEquipment.size() >= kEquipmentRecordBytes ? kEquipment.data() : nullptr);
        pkChar->SetLifeState(false, 4);
        OverheadText::Get().RemoveStoreSignOf(usHandle);
    }
    GameStoreState& rkStore = GameStoreState::Get();
    PgWin* pkStoreWin = m_rkGame.GetWindows().m_pkPrivateStoreWin;
    if (pkStoreWin != nullptr && (rkStore.ucMode == GameStoreState::kModeSelling || rkStore.ucMode == GameStoreState::kModeBuying) &&
        rkStore.usBrowsedHandle == usHandle && IsStoreWinShown(pkStoreWin))
        CloseStoreWin(pkStoreWin);
    return StoreLength(rkPayload);
}

void GameTrade::BrowseStore(ByteReader& rkPayload, bool bBuying, bool bRefresh)
{
    m_rkGame.GetRequestTimers().bStoreReplied = true;
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    const uint16_t usOwner = kBody.U16();
    const uint8_t ucCount = kBody.U8();
    if (!kBody.Ok())
        return;
    GameStoreState& rkStore = GameStoreState::Get();
    PgWin* pkStoreWin = m_rkGame.GetWindows().m_pkPrivateStoreWin;
    if (bRefresh)
    {
        if (!IsStoreWinShown(pkStoreWin))
        {
            if (usResult == kResultStoreClosed && rkStore.TakeNoticeThrottle(bBuying ? 1 : 0, m_rkGame.GetFrameTimeNow(), kNoticeIntervalSeconds))
                ShowMessageWin(0, "%s", GetText2ByHash(kText2StoreClosed));
            return;
        }
        if (usResult != kResultStoreOk)
            return;
    }
    else if (usResult != kResultStoreOk)
    {
        PrintStoreText(m_rkGame, ListRefusalText(usResult));
        return;
    }
    Char* pkOwner = m_rkGame.View().FindCharOrRequest(usOwner, 26, bRefresh ? (bBuying ? 12 : 11) : (bBuying ? 9 : 8));
    if (pkOwner == nullptr)
    {
        PrintStoreText(m_rkGame, kTextUnknownOwner);
        return;
    }
    rkStore.usBrowsedHandle = usOwner;
    if (!bRefresh)
    {
        if (!IsStoreWinShown(m_rkGame.GetWindows().m_pkInventoryWin))
            m_rkGame.Interface().ToggleInventoryWin();
        OpenStoreWin(pkStoreWin);
        // The owner's sign shown again with its flag turned, as the store is now being looked at.
        if (pkOwner->GetHouseFlag() == bBuying)
        {
            RemoveBalloonOf(usOwner);
            uint32_t auiValues[7];
            for (uint32_t i = 0; i < 7; ++i)
                auiValues[i] = pkOwner->GetHouseValue(i);
            pkOwner->SetPackedRecordValues(auiValues, pkOwner->GetHouseLastValue(), !pkOwner->GetHouseFlag());
            RefillStoreSignOf(usOwner);
            uint8_t aucShown[GameStoreState::kSignBytes];
            CharSignBytes(*pkOwner, aucShown);
            char acText[GameStoreState::kSignBytes + 1] = {};
            std::memcpy(acText, aucShown, GameStoreState::kSignBytes);
            OverheadText::Get().ShowSpeechBalloon(usOwner, acText);
        }
    }
    rkStore.ucMode = bBuying ? GameStoreState::kModeBuying : GameStoreState::kModeSelling;
    rkStore.ucNpcWindowKind = bBuying ? 3 : 0;
    uint8_t aucSign[GameStoreState::kSignBytes];
    CharSignBytes(*pkOwner, aucSign);
    rkStore.SetTitle(aucSign, sizeof(aucSign));
    rkStore.ClearSlots();
    // The count is clamped to the smallest entry the message could hold.
    const size_t uiCount = kBody.ClampCount(ucCount, bBuying ? GameStoreState::kBuyEntryBytes : 1, ucCount);
    ShowStoreEntries(kBody, uiCount, bBuying, bRefresh);
    // The window shows the browsed store in its mode (the first answer empties it first).
    if (PrivateStoreWin* pkWin = GetPrivateStoreWin())
    {
        if (!bRefresh || pkWin->GetMode() != rkStore.ucMode)
        {
            pkWin->ClearSlots();
            pkWin->SetMode(rkStore.ucMode);
        }
        pkWin->ShowBrowsedStore();
    }
    // A list that sent entries ends the own act mode 2, whether or not its items could be made.
    if (uiCount > 0 && g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetActMode() == 2)
    {
        g_PKMAINCHAR->SetActMode(1);
        m_rkGame.SendRequest(BuildDept8Cmd8(1));
    }
}

int GameTrade::On_NC_STORE_SELLLIST_ACK(ByteReader& rkPayload)
{
    BrowseStore(rkPayload, false, false);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_BUYLIST_ACK(ByteReader& rkPayload)
{
    BrowseStore(rkPayload, true, false);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_SELLREFRESH_CMD(ByteReader& rkPayload)
{
    BrowseStore(rkPayload, false, true);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_BUYREFRESH_CMD(ByteReader& rkPayload)
{
    BrowseStore(rkPayload, true, true);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_SLOTCOUNT_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucSlot = kBody.U8();
    const uint16_t usCount = kBody.U16();
    if (!kBody.Ok())
        return StoreLength(rkPayload);
    // A slot of 20 or more names no store slot and is ignored.
    if (ucSlot >= GameStoreState::kSlotCount)
        return StoreLength(rkPayload);
    GameStoreState& rkStore = GameStoreState::Get();
    if (usCount != 0)
        rkStore.SetSlotCount(ucSlot, usCount);
    else
        rkStore.ClearSlot(ucSlot);
    if (PrivateStoreWin* pkWin = GetPrivateStoreWin())
        pkWin->ApplySlotCountMessage(ucSlot, usCount);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_RESULT_ACK(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usResult = kBody.U16();
    if (!kBody.Ok())
        return StoreLength(rkPayload);
    if (usResult == kResultStoreOk)
    {
        PrintStoreText(m_rkGame, kTextStoreResultOk);
        if (m_rkGame.GetWindows().m_pkPrivateStoreWin != nullptr)
            m_rkGame.SendRequest(BuildDept26Cmd10(GameStoreState::Get().usBrowsedHandle, m_rkGame.Action().NowMs(), m_rkGame.GetRequestTimers()));
        return StoreLength(rkPayload);
    }
    uint32_t uiText = kTextStoreResultOther;
    if (usResult >= kFirstTabledResult && usResult <= kLastTabledResult)
        uiText = kResultTexts[usResult - kFirstTabledResult][0];
    PrintStoreText(m_rkGame, uiText);
    return StoreLength(rkPayload);
}

int GameTrade::On_NC_STORE_SIGN_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    StoreSignRecord kSign;
    if (!ReadStoreSign(kBody, kSign))
        return StoreLength(rkPayload);
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 26, 18);
    if (pkChar == nullptr)
        return StoreLength(rkPayload);
    RemoveBalloonOf(usHandle);
    pkChar->SetPackedRecordValues(kSign.auiValues, kSign.ucLast, kSign.ucFlag != 0);
    RefillStoreSignOf(usHandle);
    GameStoreState& rkStore = GameStoreState::Get();
    PgWin* pkStoreWin = m_rkGame.GetWindows().m_pkPrivateStoreWin;
    if (!game_handlers::IsMainCharHandle(usHandle) && rkStore.usBrowsedHandle == usHandle &&
        (rkStore.ucMode == GameStoreState::kModeSelling || rkStore.ucMode == GameStoreState::kModeBuying) &&
        IsStoreWinShown(pkStoreWin))
    {
        CloseStoreWin(pkStoreWin);
        ShowMessageWin(0, "%s", GetText2ByHash(kText2StoreClosed));
    }
    return StoreLength(rkPayload);
}
