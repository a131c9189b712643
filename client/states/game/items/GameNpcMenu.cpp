// The in-game state's MENU (department 15) and CHARGED (department 36) handlers: the server's
// message box, the NPC service windows opened with their lists, the menu's end, and the charged
// (item-mall) effects, flags, level bars and private store slots. Bodies are read with the
// bounded reader: a message shorter than its fields is dropped and a list's count is clamped to
// the records the message holds.
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/ShopItemLists.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/npc/GameNpcShopWindows.h"
#include "client/states/game/windows/GameStorageWindows.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/UiWindowManager.h"
#include "platform/os/ByteReader.h"

#include <vector>

namespace
{
using game_handlers::HandledLength;

constexpr size_t kNpcMenuBoxBytes = 128;
constexpr size_t kNpcMenuTitleBytes = 3;
constexpr uint8_t kNpcMenuMaxStoreSlots = 20;
constexpr uint32_t kNpcMenuTextClosed = 0x2E6F7494;

// Whether the NPC list was accepted (the bank storage answers true when its window should open).
bool NpcMenuFillList(GameNpcListKind eKind, std::span<const uint8_t> kBody)
{
    switch (eKind)
    {
    case GameNpcListKind::kSoul:
        // The soul-stone NPC's list holds the two stone offers; the window opens with it.
        ShopItemLists::Get().ReadStoneShop(ByteReader(kBody));
        return true;
    case GameNpcListKind::kStorage:
        return ReadBankStorageList(kBody);
    default:
        return ReadNpcShopList(eKind, kBody);
    }
}
}  // namespace

int GameItems::On_NC_MENU_MESSAGEBOX_CMD(ByteReader& rkPayload)
{
    // The whole question goes to the box, which bounds every field by the message; the byte after
    // the 128-byte body is the box's dialog level.
    ByteReader kBody = rkPayload;
    const std::span<const uint8_t> kRecord = kBody.Span(kBody.Remaining());
    if (kBody.Ok() && kRecord.size() > kNpcMenuBoxBytes)
        PostGameWindowEvent(GameWindowEvent::kMessageBox, kRecord[kNpcMenuBoxBytes], 0, kRecord);
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_SHOPOPEN_CMD(ByteReader& rkPayload)
{
    m_rkGame.Npc().OpenItemShopWin();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_SKILLSHOPOPEN_CMD(ByteReader& rkPayload)
{
    m_rkGame.Npc().OpenNpcSkillWin();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_SOULSHOP_CMD(ByteReader& rkPayload)
{
    NpcMenuFillList(GameNpcListKind::kSoul, rkPayload.Rest());
    m_rkGame.Npc().OpenNpcSoulWin();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_CLOSED_CMD(ByteReader& rkPayload)
{
    m_rkGame.PrintSystemMessage(GetTextByHash(kNpcMenuTextClosed));
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_STORAGE_CMD(ByteReader& rkPayload)
{
    if (NpcMenuFillList(GameNpcListKind::kStorage, rkPayload.Rest()))
        m_rkGame.Npc().OpenStorageWin();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_SHOPLIST_CMD(ByteReader& rkPayload)
{
    NpcMenuFillList(GameNpcListKind::kItems, rkPayload.Rest());
    m_rkGame.Npc().OpenItemShopWin();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_SKILLLIST_CMD(ByteReader& rkPayload)
{
    NpcMenuFillList(GameNpcListKind::kSkills, rkPayload.Rest());
    m_rkGame.Npc().OpenNpcSkillWin();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_MENU_TITLELIST_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint16_t usCount = kBody.U16();
    const uint16_t usNpcHandle = kBody.U16();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    // The count and handle as received, then only the whole records the message holds.
    const size_t uiCount = kBody.ClampCount(usCount, kNpcMenuTitleBytes, usCount);
    const std::span<const uint8_t> kList = rkPayload.Rest().first(4 + uiCount * kNpcMenuTitleBytes);
    std::vector<uint8_t> kClamped(kList.begin(), kList.end());
    kClamped[0] = static_cast<uint8_t>(uiCount);
    kClamped[1] = static_cast<uint8_t>(uiCount >> 8);
    NpcMenuFillList(GameNpcListKind::kTitles, kClamped);
    m_rkGame.Npc().OpenNpcItemWin(usNpcHandle);
    return HandledLength(rkPayload);
}

// ---- Charged effects ----------------------------------------------------------------------------------

int GameItems::On_NC_CHARGED_EFFECTADD_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    ChargedEffectRecord kRecord;
    if (!ChargedEffectRecord::Read(kBody, kRecord))
        return HandledLength(rkPayload);
    AddChargedEffect(kRecord);
    PostGameWindowEvent(GameWindowEvent::kRefreshChargedItems);
    PostGameWindowEvent(GameWindowEvent::kOpenChargedItems);
    return HandledLength(rkPayload);
}

int GameItems::On_NC_CHARGED_EFFECTREMOVE_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint32_t uiKey = kBody.U32();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    RemoveChargedEffect(uiKey);
    PostGameWindowEvent(GameWindowEvent::kRefreshChargedItems);
    return HandledLength(rkPayload);
}

int GameItems::On_NC_CHARGED_TITLEDELETE_CMD(ByteReader& rkPayload)
{
    PostGameWindowEvent(GameWindowEvent::kWeaponTitleDelete, 0, 0, rkPayload.Rest());
    return HandledLength(rkPayload);
}

int GameItems::On_NC_CHARGED_FLAGS_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucLevel = kBody.U8();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    PlayerCharData::Get().ClearChargedFlags();
    ChargedLevel() = ucLevel;
    return HandledLength(rkPayload);
}

int GameItems::On_NC_CHARGED_LEVELBARS_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucLevel = kBody.U8();
    if (!kBody.Ok())
        return HandledLength(rkPayload);
    LevelBarLevel() = ucLevel;
    RefreshAllLevelBars();
    return HandledLength(rkPayload);
}

int GameItems::On_NC_CHARGED_STORESLOTS_CMD(ByteReader& rkPayload)
{
    ByteReader kBody = rkPayload;
    const uint8_t ucSlots = kBody.U8();
    if (kBody.Ok() && ucSlots <= kNpcMenuMaxStoreSlots)
        PostGameWindowEvent(GameWindowEvent::kPrivateStoreSlots, ucSlots);
    return HandledLength(rkPayload);
}
