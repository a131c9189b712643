/*
 * Carries the use of one bag item from the chosen slot to its end. UseBagItem puts the slot and
 * the game state on a single shared node, and OnStart reads the item's table row to decide whether
 * to refuse, ask, hand the slot to another window, start a cast or send the request. A box answer
 * comes back through OnEvent to OnAnswer, Update runs the cast clock, and OnPacket takes the
 * server's replies. m_iMode ties these together, since it tells the later steps what the node is
 * waiting for. Finish ends the use; a path that returns without it is still waiting for an answer,
 * a cast or a packet.
 */
#include "client/states/game/items/ItemUseController.h"
#include "client/windows/items/inventory/InventoryWin.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/guild/GameGuildWarWindows.h"
#include "client/states/game/guild/GameGuildWindows.h"
#include "client/states/game/minihouse/GameMiniHousePanel.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/CastingBarWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
// The item-use bar is the production bar (kind 1, its own scene and place).
constexpr uint32_t kItemCastingBarKind = 1;
// Keys of the text tables. Those named kText2 go through GetText2ByHash and the others through
// GetTextByHash, so the prefix has to match the lookup used with it.
constexpr uint32_t kTextTradeOpen = 0x8BAAC2D9;
constexpr uint32_t kTextAskUse = 0xDCEED50E;
constexpr uint32_t kText2VaultLevel = 0x3B54509B;
constexpr uint32_t kTextSkillNotReady = 0x85F7D6D1;
constexpr uint32_t kText2RideRefused = 0x20548D7F;
constexpr uint32_t kTextTransformed = 0x226625A6;
constexpr uint32_t kTextRoarLevel = 0x7FFED6DE;
constexpr uint32_t kTextAskReplaceEquipped = 0x093F290E;
constexpr uint32_t kTextAskPropose = 0x90CCBBDF;
constexpr uint32_t kTextFeedRefused = 0x71A9AB9A;
constexpr uint32_t kTextWrongFeed = 0xBBEEADED;
constexpr uint32_t kText2RepairOutsideHouse = 0x746155E1;
constexpr uint32_t kText2TargetPending = 0x075F1A1C;
constexpr uint32_t kText2TargetModeActive = 0xB2F6D62F;

constexpr uint32_t kTwoButtonBox = 2;
constexpr int32_t kItemTargetMode = 6;
constexpr uint32_t kRideStateIndex = 75;

// Set by Get and cleared by the destructor, so it is null whenever no use has a node.
ItemUseController* s_pkController = nullptr;
// The item casting bar: made on the first item with a casting time, registered with the window
// manager (which owns it); checked alive before each use since leaving the game destroys windows.
CastingBarWin* s_pkCastingBar = nullptr;

CastingBarWin* LiveCastingBar()
{
    // Clearing the stale pointer here is what makes ApplySkill build a new bar after the old
    // window was destroyed. Code in this file should reach the bar through this function and not
    // through the variable.
    if (s_pkCastingBar != nullptr && !UiWindowManager::Get().IsAlive(s_pkCastingBar))
        s_pkCastingBar = nullptr;
    return s_pkCastingBar;
}

// The "ItemInfo.qzt" columns the use decision reads.
struct ItemUseColumns
{
    char acInternalName[33] = {};  // byte 2
    char acDisplayName[65] = {};   // byte 34
    uint32_t uiUseKind = 0;        // byte 98
    uint32_t uiItemClass = 0;      // byte 102
    uint32_t uiMaxStack = 0;       // byte 106
    uint32_t uiRequiredLevel = 0;  // byte 119
    uint32_t uiUseType = 0;        // byte 307
    char acSkillName[33] = {};     // byte 311
    uint32_t uiMapUseKind = 0;     // byte 375
};

// Reads the row in ascending order with absolute seeks over the columns not needed. On false the
// columns may be only partly filled, so a caller must not use them. Each text array is one byte
// longer than its field, which leaves room for the terminator.
bool ReadItemUseColumns(uint16_t usItemId, ItemUseColumns& rkRow)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kNoItemId)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (kRow.Size() == 0)
        return false;
    kRow.Seek(2);
    kRow.FieldText(rkRow.acInternalName, sizeof(rkRow.acInternalName), 32);
    kRow.FieldText(rkRow.acDisplayName, sizeof(rkRow.acDisplayName), 64);
    kRow.Seek(98);
    rkRow.uiUseKind = kRow.U32();
    rkRow.uiItemClass = kRow.U32();
    rkRow.uiMaxStack = kRow.U32();
    kRow.Seek(119);
    rkRow.uiRequiredLevel = kRow.U32();
    kRow.Seek(307);
    rkRow.uiUseType = kRow.U32();
    kRow.FieldText(rkRow.acSkillName, sizeof(rkRow.acSkillName), 32);
    kRow.Seek(375);
    rkRow.uiMapUseKind = kRow.U32();
    return kRow.Ok();
}

// The item's ItemViewInfo internal name (after the row's 16-bit id); empty without a row.
std::string ViewNameOf(const ItemObject* pkItem)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    if (pkItem == nullptr || pkTable == nullptr || pkItem->GetItemId() == kNoItemId)
        return std::string();
    ByteReader kRow = pkTable->GetReaderById(pkItem->GetItemId());
    if (kRow.Size() == 0 || !kRow.Seek(2))
        return std::string();
    std::string kName = kRow.FieldText(32);
    return kRow.Ok() ? kName : std::string();
}

// A display name up to its first "(".
std::string CutAtParenthesis(const char* pcName)
{
    // Without a "(" find gives npos and substr keeps the whole name. A blank before the
    // parenthesis stays: "Cape (7 Days)" becomes "Cape ".
    const std::string_view kName(pcName);
    return std::string(kName.substr(0, kName.find('(')));
}

ItemObject* BagItem(uint32_t uiSlot)
{
    // The range check comes first so that an out-of-range slot reads as an empty one; callers need
    // to test only for null.
    return uiSlot < kBagSlots ? Inventory::Get().GetItem(kInvBag, uiSlot) : nullptr;
}

bool ItemHasExpiryMark(const ItemObject& kItem)
{
    // A negative offset stands for an item without an expiry field. It is ruled out before the
    // cast, and the upper bound keeps the index inside the item record.
    const int32_t iOffset = kItem.GetExpiryOffset();
    return iOffset >= 0 && static_cast<uint32_t>(iOffset) < kItemRecordSize && kItem.GetRecord()[iOffset] != 0;
}

// Runs a hand-over hook, or reports it once when nobody installed it.
template <class Hook, class... Args>
void CallHook(const Hook& kHook, const char* pcName, Args... aArgs)
{
    if (kHook)
        kHook(aArgs...);
    else
        ReportSeam(pcName);
}

GameRequest SlotByteRequest(uint8_t ucDepartment, uint16_t usCommand, uint32_t uiSlot)
{
    const uint8_t ucSlot = static_cast<uint8_t>(uiSlot);
    return BuildRawRequest(ucDepartment, usCommand, RequestRoute::Zone, &ucSlot, 1);
}

// An installed hook replaces the game state as the way out; the two are not both called. With
// neither, the request is dropped silently.
void SendThrough(GameFrameWork* pkState, const GameRequest& kRequest)
{
    const ItemUseHooks& rkHooks = GetItemUseHooks();
    if (rkHooks.kSend)
        rkHooks.kSend(kRequest);
    else if (pkState != nullptr)
        pkState->SendRequest(kRequest);
}

// Same choice as SendThrough: the hook first, else the state's system message, else nothing.
void ShowThrough(GameFrameWork* pkState, const std::string& kText)
{
    const ItemUseHooks& rkHooks = GetItemUseHooks();
    if (rkHooks.kShowText)
        rkHooks.kShowText(kText);
    else if (pkState != nullptr)
        pkState->PrintSystemMessage(kText.c_str());
}

// The mini-house is the map of type 2.
bool IsMiniHouseMap(const GameFrameWork* pkState)
{
    return pkState != nullptr && pkState->GetMapType() == 2;
}

// An accepted repair kit in the house: the house's repair edit mode (2), the kit's sound at the
// main character.
void EnterRepairEdit()
{
    WorldMap::Get().GetMiniHouse().SetHouseEditMode(MiniHouseWorld::EDIT_REPAIR);
    if (g_PKMAINCHAR != nullptr)
        SoundManager::GetInstance().Play3DSound("SFX_EndureKit", g_PKMAINCHAR->GetPosition());
}

void DimInventoryCells(GameFrameWork* pkState, bool bDimmed)
{
    RunGameOperation(pkState, GameOperation::kInventoryCellsDimmed, bDimmed ? 1 : 0);
}

// The Riding row of a mount: its 16-bit no-feed field (byte 130) and the index name of the feed
// it accepts (byte 132); false without table or row.
bool ReadMountFeed(uint16_t usRidingId, uint16_t& rusNoFeed, std::string& rkFeedName)
{
    const RidingTable* pkTable = RidingTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    // The feed name follows the 16-bit field directly (130 + 2 = 132), so no second seek is
    // needed. The outputs count only when this returns true.
    ByteReader kRow = pkTable->GetReaderById(usRidingId);
    if (kRow.Size() == 0 || !kRow.Seek(130))
        return false;
    rusNoFeed = kRow.U16();
    rkFeedName = kRow.FieldText(32);
    return kRow.Ok();
}
}  // namespace

ItemUseHooks& GetItemUseHooks()
{
    static ItemUseHooks s_kHooks;
    return s_kHooks;
}

bool& ItemTargetSelectionPending()
{
    static bool s_bPending = false;
    return s_bPending;
}

int32_t& InventoryTargetMode()
{
    // The inventory window's service mode: 6 while a repair kit chooses its item.
    return InventoryMode;
}

// ---- The node --------------------------------------------------------------------------------------------

ItemUseController* ItemUseController::Get()
{
    // Creates the node on demand, which makes a call here the start of a new use. Code that only
    // wants to know whether one is under way must use Peek.
    if (s_pkController == nullptr)
        s_pkController = new ItemUseController();  // the tree's root holds it from here
    return s_pkController;
}

ItemUseController* ItemUseController::Peek() { return s_pkController; }

ItemUseController::ItemUseController() = default;

ItemUseController::~ItemUseController()
{
    // The comparison keeps the destruction of another instance from clearing the pointer to the
    // current one.
    if (s_pkController == this)
        s_pkController = nullptr;
    // A box still open must not answer a controller that is gone.
    if (m_spBox)
        m_spBox->SetOwner(nullptr);
}

// The state serves twice: as the target of requests and messages, and as the owner that hears this
// node's events. Both have to be set before OnStart runs, because it posts and sends.
void ItemUseController::SetGameState(GameFrameWork* pkState)
{
    m_pkGameState = pkState;
    SetOwner(pkState);
}

void ItemUseController::Post(int iKind, uintptr_t uiData)
{
    // The owner hears it first, then this node's own handling.
    SendEvent(iKind, uiData, this);
}

void ItemUseController::PostSlot(int iKind)
{
    // The events of a bag slot carry a pointer to it, as the state's handler reads them.
    Post(iKind, reinterpret_cast<uintptr_t>(&m_uiSlot));
}

void ItemUseController::PostText(const std::string& kText)
{
    // The event carries a bare pointer into kText, and callers pass temporaries. A listener that
    // keeps the text beyond the call has to copy it.
    Post(kEventShowText, reinterpret_cast<uintptr_t>(kText.c_str()));
}

void ItemUseController::Send(const GameRequest& kRequest)
{
    SendThrough(m_pkGameState, kRequest);
}

// Opens the question and makes this node the box's owner, so that the answer arrives as
// kEventBoxAnswer. On false no answer will ever come, and the caller must call Finish or the use
// would stay open and block the next one. The text goes through "%s" so that a percent sign in an
// item name is not read as a format.
bool ItemUseController::Ask(const std::string& kText, bool bModal, const char* pcName)
{
    MessageWin* pkBox = bModal ? ShowMessageWin(kTwoButtonBox, "%s", kText.c_str())
                               : ShowMessageWinModeless(kTwoButtonBox, "%s", kText.c_str());
    if (pkBox == nullptr)
        return false;
    if (pcName != nullptr)
        pkBox->SetName(pcName);
    pkBox->SetOwner(this);
    m_spBox = pkBox;
    return true;
}

// Checks run from the general to the special, and the first one that settles the use returns. The
// steps for a repair kit in the house and for the vault item do not return: they do their part and
// let the later checks run.
void ItemUseController::OnStart()
{
    ItemObject* pkItem = BagItem(m_uiSlot);
    ItemUseColumns kRow;
    if (pkItem == nullptr || !ReadItemUseColumns(pkItem->GetItemId(), kRow))
    {
        Finish();
        return;
    }
    if (TradeState::Get().IsOpen())
    {
        PostText(GetTextByHash(kTextTradeOpen));
        Finish();
        return;
    }
    // The kit's slot is marked and the cells are dimmed before any question is asked. OnAnswer
    // takes both back when the player declines.
    if (kRow.uiMapUseKind == 2 && IsMiniHouseMap(m_pkGameState))
    {
        SetHouseRepairKitSlot(m_pkGameState, static_cast<int32_t>(m_uiSlot));
        DimInventoryCells(m_pkGameState, true);
    }
    if (kRow.uiMapUseKind == 1)
    {
        // A partly used stack goes straight to choosing a target, while a full one asks first.
        // With a maximum of 5, a count of 3 starts the selection at once and a count of 5 opens
        // the box.
        if (pkItem->GetCount() != pkItem->GetMaxStack())
        {
            StartItemTargetSelection(m_pkGameState, pkItem, m_uiSlot);
            Finish();
            return;
        }
        m_iMode = kModeConfirm;
        if (!Ask(FormatTableText(GetTextByHash(kTextAskUse), {kRow.acDisplayName}), true))
            Finish();
        return;
    }
    const int32_t iVault = Inventory::Get().FindVaultItem();
    // The sign is tested before the cast, since -1 would turn into 65535 and be taken for a
    // location. Only the slot part is compared, as m_uiSlot is a plain bag index.
    if (iVault >= 0 && LocationSlot(static_cast<uint16_t>(iVault)) == m_uiSlot)
    {
        if (PlayerCharData::Get().GetLevel() < kRow.uiRequiredLevel)
        {
            PostText(FormatTableText(GetText2ByHash(kText2VaultLevel), {std::to_string(kRow.uiRequiredLevel)}));
            Finish();
            return;
        }
        if (m_pkGameState != nullptr)
            m_pkGameState->Interface().CloseMysteryVaultWin();
        Send(*BuildDept16Cmd37(0));
    }
    // On false ApplySkill has already told the player and finished the node, so nothing more may
    // be done here.
    if (!ApplySkill(kRow.acSkillName))
        return;

    const std::string kView = ViewNameOf(pkItem);
    if (kRow.uiUseType == 4 && kRow.uiItemClass != 24 && !ItemHasExpiryMark(*pkItem))
    {
        // Replaces the mode ApplySkill chose. Update's cast clock therefore stays idle while the
        // box waits for its answer.
        m_iMode = kModeConfirm;
        // The hand-overs and refusals end this use: the windows they open work with the slot.
        if (kView == "Roar")
        {
            if (PlayerCharData::Get().GetLevel() < kRow.uiRequiredLevel)
                PostText(GetTextByHash(kTextRoarLevel));
            else
                PostSlot(kEventShoutInput);
            Finish();
            return;
        }
        if (kView == "ProdReload01")
        {
            PostSlot(kEventProductionReload);
            Finish();
            return;
        }
        bool bAsked = false;
        if (kRow.uiUseKind == 0)
        {
            // Names are compared without their parenthesised part, so "Cape (7 Days)" in the bag
            // matches a worn "Cape (30 Days)" and the question becomes the one about replacing.
            // The loop stops at the first match.
            const std::string kName = CutAtParenthesis(kRow.acDisplayName);
            bool bWorn = false;
            for (uint32_t i = 0; i < kEquipSlots && !bWorn; ++i)
            {
                ItemUseColumns kWorn;
                const ItemObject* pkWorn = Inventory::Get().GetItem(kInvEquipment, i);
                bWorn = pkWorn != nullptr && ReadItemUseColumns(pkWorn->GetItemId(), kWorn) &&
                        CutAtParenthesis(kWorn.acDisplayName) == kName;
            }
            bAsked = Ask(FormatTableText(GetTextByHash(bWorn ? kTextAskReplaceEquipped : kTextAskUse), {kName}), true);
        }
        else
        {
            // Modal for map use kind 2 alone; for the other kinds the game stays usable behind the
            // box.
            bAsked = Ask(FormatTableText(GetTextByHash(kTextAskUse), {kRow.acDisplayName}), kRow.uiMapUseKind == 2,
                         "MsgBoxAskUseItemWin");
        }
        if (!bAsked)
            Finish();
        return;
    }
    if (kRow.uiUseType == 0)
    {
        if (kRow.uiItemClass == 13)
        {
            m_iMode = kModeOther;
            PostSlot(kEventWingItem);
            Finish();
            return;
        }
        if (!pkItem->HasViewRow())
        {
            Finish();
            return;
        }
        if (kView == "ProposeRing")
        {
            m_iMode = kModeOther;
            const MainChar* pkMain = g_PKMAINCHAR;
            const Char* pkTarget = pkMain != nullptr ? pkMain->GetTarget() : nullptr;
            // The order matters: Ask stands last, so the box opens only for a target that is
            // neither an NPC nor a mob. A missing target, a wrong one or a box that failed to open
            // all end the use here.
            if (pkTarget == nullptr || pkTarget->IsNpc() || pkTarget->IsMob() ||
                !Ask(FormatTableText(GetTextByHash(kTextAskPropose), {pkTarget->GetName()}), true))
                Finish();
            return;
        }
    }
    // Class 22 items are checked against the mount only while the character is riding and the
    // mount's row can be read. Otherwise the item goes to the server without this check.
    const MainChar* pkMain = g_PKMAINCHAR;
    uint16_t usNoFeed = 0;
    std::string kFeed;
    if (kRow.uiItemClass == 22 && pkMain != nullptr && pkMain->IsRiding() &&
        ReadMountFeed(pkMain->GetRide().usRidingId, usNoFeed, kFeed))
    {
        if (usNoFeed != 0 || kFeed == "-")
        {
            PostText(GetTextByHash(kTextFeedRefused));
            Finish();
            return;
        }
        // The accepted feed is an index name, so it is compared with the item's internal name and
        // not with the displayed one.
        if (kFeed != kRow.acInternalName)
        {
            PostText(GetTextByHash(kTextWrongFeed));
            Finish();
            return;
        }
    }
    // Unfinished until the server answers.
    Send(SlotByteRequest(12, 21, m_uiSlot));
}

// Sets the mode, skill id and cast time from the skill named in the item's row. True means that
// OnStart may go on, which includes items without a usable skill: the name "-", an unknown name
// and a skill row too short to hold the cast time all leave kModeOther and no skill id. False
// means a refusal that was already shown and finished.
bool ItemUseController::ApplySkill(const char* pcSkillName)
{
    const ActiveSkillTable* pkSkills = ActiveSkillTable::GetInstance();
    const std::string kSkillName = pcSkillName;
    const uint8_t* pucSkill = kSkillName != "-" && pkSkills != nullptr ? pkSkills->FindByName(kSkillName) : nullptr;
    if (pucSkill == nullptr)
    {
        m_usSkillId = kNoItemId;
        m_iMode = kModeOther;
        return true;
    }
    // The row is read again by its id, within its own bytes.
    const uint16_t usSkillId = static_cast<uint16_t>(pucSkill[0] | pucSkill[1] << 8);
    ByteReader kSkill = pkSkills->GetReaderById(usSkillId);
    kSkill.Seek(191);
    const uint32_t uiCastMs = kSkill.U32();
    if (!kSkill.Ok())
    {
        m_usSkillId = kNoItemId;
        m_iMode = kModeOther;
        return true;
    }
    // The two travel skills skip the readiness check, so a running cooldown does not refuse them
    // here.
    const bool bTravel = kSkillName == "UseSilverWings" || kSkillName == "UseRide";
    if (!bTravel && !IsSkillReady(usSkillId))
    {
        PostText(GetTextByHash(kTextSkillNotReady));
        Finish();
        return false;
    }
    MainChar* pkMain = g_PKMAINCHAR;
    // The transformation check applies only while the glow is off. With the glow on, the one
    // refusal is for "UseRide" when the first abnormal state is of the ride kind.
    if (pkMain != nullptr)
    {
        // The glow state of the model, not whether its shaders are on the geometry now: a state that
        // arrives before the body is built glows only once the body is shaded, yet it is on.
        if (pkMain->IsSpectralGlowOn())
        {
            if (kSkillName == "UseRide" && pkMain->FirstAbStateIsOfKind(kRideStateIndex))
            {
                PostText(GetText2ByHash(kText2RideRefused));
                Finish();
                return false;
            }
        }
        else if (pkMain->IsMetamorphosed())
        {
            PostText(GetTextByHash(kTextTransformed));
            Finish();
            return false;
        }
    }
    m_usSkillId = usSkillId;
    m_uiCastMs = uiCastMs;
    // Without a cast time there is no bar and no clock, but the skill id is kept: OnPacket needs
    // it to start the cooldown when the server confirms.
    if (uiCastMs == 0)
    {
        m_iMode = kModeNoCastTime;
        return true;
    }
    m_iMode = kModeCasting;
    // A negative end means the clock has not been started. Update sets the real end on its first
    // pass in this mode.
    m_fCastEnd = -1.0f;
    // One bar is reused for later casts; a new one is made only when none is alive.
    if (LiveCastingBar() == nullptr)
        s_pkCastingBar = CreateCastingBarWin(m_pkGameState, kItemCastingBarKind);
    CallHook(GetItemUseHooks().kStartCastAction, "Item casting action", uiCastMs);
    if (CastingBarWin* pkBar = LiveCastingBar())
    {
        UiWindowManager::Get().OpenWindow(pkBar);
        pkBar->Start(static_cast<int32_t>(uiCastMs), false);
    }
    return true;
}

CastingBarWin* ItemUseController::GetCastingBar()
{
    return LiveCastingBar();
}

void ItemUseController::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    const ItemUseHooks& rkHooks = GetItemUseHooks();
    switch (iKind)
    {
    case kEventShowText:
        // The owner (the in-game state) shows the text it heard first; without one it is shown here.
        if (uiData != 0 && (rkHooks.kShowText || GetOwner() == nullptr))
            ShowThrough(m_pkGameState, reinterpret_cast<const char*>(uiData));
        return;
    // Events 50 (the shout input of a "Roar" item), 51 (class-13 and "GoddessWing" items) and 65
    // (the production reload) are the owner's: the in-game state heard them first and opened the
    // window for the slot; the controller itself has nothing left to do with them.
    case kEventBoxAnswer:
        // The reference goes first, because the box has done its work and the destructor must not
        // reach for it later. An event without data counts as answer 1, a refusal.
        m_spBox = nullptr;
        OnAnswer(uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : 1u);
        return;
    case kEventCastEnd:
        // The request that ends a cast goes out only if a cast was running; in any other mode the
        // event merely finishes the node.
        if (m_iMode == kModeCasting)
            EndCast();
        Finish();
        return;
    default:
        return;
    }
}

// Answer 0 accepts and 1 declines; any other value just ends the use. The item is looked up again
// because the slot may have changed while the box was open, and if it is now empty or has no row,
// nothing is sent.
void ItemUseController::OnAnswer(uint32_t uiAnswer)
{
    ItemObject* pkItem = BagItem(m_uiSlot);
    ItemUseColumns kRow;
    const bool bRow = pkItem != nullptr && ReadItemUseColumns(pkItem->GetItemId(), kRow);
    if (uiAnswer == 1)
    {
        // Undoes the slot mark and the dimming from OnStart. The map is not checked again, so this
        // also runs for a kit declined outside the house.
        if (bRow && kRow.uiMapUseKind == 2)
        {
            SetHouseRepairKitSlot(m_pkGameState, -1);
            DimInventoryCells(m_pkGameState, false);
        }
    }
    else if (uiAnswer == 0 && bRow)
    {
        // The two guild items are matched by view name before the use kind is looked at, so they
        // open their own dialogs whatever that kind is.
        const std::string kView = ViewNameOf(pkItem);
        if (kView == "GuildName")
        {
            AskGuildName(m_uiSlot);
        }
        else if (kView == "GuildTendency")
        {
            AskGuildTendency(m_uiSlot);
        }
        else if (kRow.uiUseKind != 0)
        {
            // The order decides for items that fit several tests: map use kinds 4 and 5 win over
            // the view names, and the view names win over kinds 1 and 2. Each branch but the last
            // falls through to Finish.
            if (kRow.uiMapUseKind == 4 || kRow.uiMapUseKind == 5)
                SendItemUseByte(m_pkGameState, m_uiSlot);
            else if (kView == "Roar")
                PostSlot(kEventShoutInput);
            else if (kView == "GoddessWing")
                PostSlot(kEventWingItem);
            else if (kRow.uiMapUseKind == 1)
                StartItemTargetSelection(m_pkGameState, pkItem, m_uiSlot);
            else if (kRow.uiMapUseKind == 2)
            {
                // The map is tested again on acceptance, since this question is also asked outside
                // the house. There the player gets a message and the use ends.
                if (IsMiniHouseMap(m_pkGameState))
                {
                    EnterRepairEdit();
                    SetHouseRepairKitSlot(m_pkGameState, static_cast<int32_t>(m_uiSlot));
                    DimInventoryCells(m_pkGameState, true);
                }
                else
                {
                    ShowThrough(m_pkGameState, GetText2ByHash(kText2RepairOutsideHouse));
                }
            }
            else
            {
                // The use goes to the server; the node waits for its answer.
                Send(SlotByteRequest(12, 21, m_uiSlot));
                // Idle keeps a later command 26 from starting a cooldown, and the return skips
                // Finish so that command 22 can end the use.
                m_iMode = kModeIdle;
                return;
            }
        }
        else
        {
            // Use kind 0 has its own request. Unlike the one above, it is not waited for: control
            // runs on to Finish.
            Send(*BuildUseItem(static_cast<uint8_t>(m_uiSlot)));
            m_iMode = kModeIdle;
        }
    }
    Finish();
}

void ItemUseController::EndCast()
{
    // The bar may be gone if its window was destroyed during the cast; the request is sent all the
    // same.
    if (CastingBarWin* pkBar = LiveCastingBar())
        pkBar->Finish();
    Send(BuildEmptyRequest(12, 25, RequestRoute::Zone));
}

void ItemUseController::Update(float fTime)
{
    // Stored before the early return because OnPacket uses it as the start time of the cooldown,
    // also for skills without a cast time.
    m_fTime = fTime;
    if (m_iMode != kModeCasting || GetState() == kFinished)
        return;
    const MainChar* pkMain = g_PKMAINCHAR;
    // Moving breaks the cast. The bar is cancelled instead of finished, but the server gets the
    // same request as at a normal end. This test comes before the clock, so a step taken in the
    // very frame the cast would end still cancels it.
    if (pkMain != nullptr && pkMain->IsMoving())
    {
        if (CastingBarWin* pkBar = LiveCastingBar())
            pkBar->Cancel();
        Send(BuildEmptyRequest(12, 25, RequestRoute::Zone));
        Finish();
        return;
    }
    // The first pass only sets the end, and later ones compare with it. A cast of 1500 ms first
    // seen at 20.0 ends at 21.5: a pass at 21.4 does nothing and one at 21.5 raises the event.
    // Once the server has answered, the clock no longer ends the use and command 22 does.
    if (m_fCastEnd < 0.0f)
        m_fCastEnd = fTime + static_cast<float>(m_uiCastMs) * 0.001f;
    else if (fTime >= m_fCastEnd && m_uiAnswered == 0)
        OnEvent(kEventCastEnd, 0, this);
}

// Command 22 ends the use and command 26 confirms the skill. True marks the packet as handled,
// even when a 26 changes nothing because of the mode or an earlier answer.
bool ItemUseController::OnPacket(int iDepartment, int iCommand, const ByteReader&)
{
    if (iDepartment != 12)
        return false;
    if (iCommand == 22)
    {
        Finish();
        return true;
    }
    if (iCommand != 26)
        return false;
    // In these two modes ApplySkill has stored a real skill id. The answered flag makes a repeated
    // 26 harmless: the cooldown starts once for each use.
    if (m_uiAnswered == 0 && (m_iMode == kModeNoCastTime || m_iMode == kModeCasting))
    {
        StartSkillCooldown(m_usSkillId, m_fTime, 0.0f, 0.0f);
        if (m_iMode == kModeCasting)
        {
            if (CastingBarWin* pkBar = LiveCastingBar())
                pkBar->Finish();
        }
        m_uiAnswered = 1;
    }
    return true;
}

// ---- Helpers -----------------------------------------------------------------------------------------------

void OpenItemCastingBar()
{
    // Does nothing when no bar is alive, since making one is left to ApplySkill.
    if (CastingBarWin* pkBar = LiveCastingBar())
        UiWindowManager::Get().OpenWindow(pkBar);
}

void SendItemUseByte(GameFrameWork* pkState, uint32_t uiSlot)
{
    SendThrough(pkState, SlotByteRequest(45, 16, uiSlot));
}

bool ItemHasViewName(const ItemObject* pkItem, const char* pcName)
{
    // Null arguments and items without a view row give false before the table is read.
    if (pkItem == nullptr || pcName == nullptr || !pkItem->HasViewRow())
        return false;
    return ViewNameOf(pkItem) == pcName;
}

// Starts choosing the item that a repair kit works on. A selection already pending or another
// inventory mode is refused with a message, while a missing window or a refused start ends
// silently.
void StartItemTargetSelection(GameFrameWork* pkState, const ItemObject* pkItem, uint32_t uiSlot)
{
    if (pkItem == nullptr || pkState == nullptr)
        return;
    if (ItemTargetSelectionPending())
    {
        ShowThrough(pkState, GetText2ByHash(kText2TargetPending));
        return;
    }
    if (!HasItemTargetInventoryWin())
        return;
    if (InventoryTargetMode() != 0)
    {
        ShowThrough(pkState, GetText2ByHash(kText2TargetModeActive));
        return;
    }
    if (!BeginItemTargetRepair(uiSlot))
        return;
    // Both marks are set only after the window accepted the start, so an early return leaves no
    // half-open selection that would block the next one.
    InventoryTargetMode() = kItemTargetMode;
    ItemTargetSelectionPending() = true;
}

// True means that the node took the slot, not that the item was used: the checks on the item
// itself come in OnStart. A node that exists but has not started may still be given another slot.
bool UseBagItem(GameFrameWork* pkState, uint32_t uiSlot)
{
    if (uiSlot >= kBagSlots)
        return false;
    // A use under way keeps its own slot: a second use would change what its open question or
    // its awaited answer refers to.
    if (ItemUseController* pkCurrent = ItemUseController::Peek(); pkCurrent != nullptr && pkCurrent->GetState() != PgEventNode::kCreated)
        return false;
    ItemUseController* pkController = ItemUseController::Get();
    pkController->SetSlot(uiSlot);
    pkController->SetGameState(pkState);
    return true;
}
