/*
 * Joins the house panel's windows to the rest of the client. One owner object answers the windows
 * from the inventory, characters, furniture and house state, and hands their requests and messages
 * to the in-game state. InstallGameMiniHousePanel sets that owner and puts handlers in front of
 * the hooks already present; what a handler does not take goes on to the earlier one. The settings
 * form and the repair choice are copied from their windows into GameMiniHouseState before the
 * message that needs them is passed on. A repair's answer returns through the event hook, which
 * dates the item and clears the choice. A furniture handle of 0xFFFF means that none is chosen.
 */
#include "client/states/game/minihouse/GameMiniHousePanel.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/FrameWorkMessage.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
// A furniture item's expiry date (its durability) in its item record.
constexpr uint32_t kFurnitureDateAt = 25;
constexpr const char* kHouseRepairEffect = "InMyHome_Repair01";

// A repair that succeeded: the item takes its new date and the piece shows the repair effect at
// its place, scaled to the piece.
// The furniture item of a placed piece: the item of the house inventories (types 3, 13, 14, 16)
// whose furniture value (item record bytes 3-4) is the piece's handle; else the item at the
// handle read as an inventory location (type above bit 10).
ItemObject* FindFurnitureItemOfPiece(uint16_t usPiece)
{
    // The types are searched in this order and the first match wins, so the order decides if two
    // items carry the same value.
    constexpr uint32_t kHouseTypes[4] = {3, 13, 14, 16};
    constexpr uint32_t kHouseSlots = 98;
    Inventory& rkInventory = Inventory::Get();
    for (uint32_t uiType : kHouseTypes)
        for (uint32_t uiSlot = 0; uiSlot < kHouseSlots; ++uiSlot)
        {
            ItemObject* pkItem = rkInventory.GetItem(uiType, uiSlot);
            if (pkItem == nullptr)
                continue;
            const ItemRecord& kRecord = pkItem->GetRecord();
            // The value is stored low byte first: bytes 0x34 and 0x12 give 0x1234. The size test
            // comes first because a shorter record has no byte 4 to read.
            if (kRecord.size() > 4 && (kRecord[3] | (kRecord[4] << 8)) == usPiece)
                return pkItem;
        }
    // The handle splits into a type and a ten-bit slot: 13317 is 13 * 1024 + 5, so it reads as
    // type 13, slot 5. This is tried only after the whole search has failed, since a matching
    // furniture value takes precedence.
    return rkInventory.GetItem(usPiece >> 10, usPiece & 0x3FF);
}

// The two halves do not depend on each other: a piece without a found item still shows the effect,
// and an item whose piece is not placed still gets its date.
void ApplyHouseRepair(uint16_t usPiece, uint32_t uiDate)
{
    if (ItemObject* pkItem = FindFurnitureItemOfPiece(usPiece))
    {
        ItemRecord& rkRecord = pkItem->GetRecordForChange();
        // The date goes in low byte first, at bytes 25 to 28: 0x12345678 is written as 78, 56, 34,
        // 12.
        for (uint32_t i = 0; i < 4; ++i)
            rkRecord[kFurnitureDateAt + i] = static_cast<uint8_t>(uiDate >> (8 * i));
    }
    const FurnitureObject* pkPiece = WorldMap::Get().GetMiniHouse().GetFurniture().Find(usPiece);
    NiAVObject* pkRoot = pkPiece != nullptr ? pkPiece->GetRootNode() : nullptr;
    // Covers both a piece that is not in the house and one without a scene node; the item's date
    // has already been written by then.
    if (pkRoot == nullptr)
        return;
    // The size ratio is worked out from the same effect name and the piece's own node, so the two
    // uses of the name must stay the same.
    EffectManager& rkEffects = EffectManager::Get();
    rkEffects.PlayEffectAt(kHouseRepairEffect, pkRoot->GetWorldTranslate(), NiPoint3(0.0f, 1.0f, 0.0f), rkEffects.Now(),
                           rkEffects.GetSizeBoundRatio(kHouseRepairEffect, pkRoot));
}
}  // namespace

namespace house_panel_state
{
constexpr uint32_t kBagType = 9;
// Byte positions in a ChargedEffect row: the name fills bytes 2 to 35 and the hours start at 40,
// so the reader has to seek past the gap between them.
constexpr size_t kKitNameAt = 2;
constexpr size_t kKitNameBytes = 34;
constexpr size_t kKitHoursAt = 40;
constexpr uint16_t kRefusePieceHandle = 60000;

// The state is looked up on each call and not kept, so no stale pointer can remain here. The
// result is null when no such state is found or it is of another class, and callers must test for
// that.
GameFrameWork* PanelGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

MiniHouseWorld& PanelHouse()
{
    return WorldMap::Get().GetMiniHouse();
}

// The caller names the window by its GameWindows member and its class by T. Null comes back
// without the in-game state, with an empty member, or when the window is of another class.
template <class T>
T* PanelWindow(PgWin* GameWindows::*pkMember)
{
    GameFrameWork* pkState = PanelGame();
    return pkState != nullptr ? dynamic_cast<T*>(pkState->GetWindows().*pkMember) : nullptr;
}

// The hours a repair kit adds: the 16-bit column at byte 40 of the ChargedEffect row that bears the
// kit's name; false without the row.
bool FindKitHours(const char* pcKitName, int32_t& riHours)
{
    const ChargedEffectTable* pkTable = ChargedEffectTable::GetInstance();
    if (pkTable == nullptr || pcKitName == nullptr)
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        // Each row gets its own reader, so a failed read in one row does not spoil the next.
        ByteReader kRow = pkTable->GetRowReader(i);
        kRow.Seek(kKitNameAt);
        // One byte longer than the column, which leaves room for the closing zero when a name
        // fills all 34 bytes.
        char acName[kKitNameBytes + 1] = {};
        kRow.FieldText(acName, sizeof(acName), kKitNameBytes);
        // An unreadable row is passed over like one with another name, and the search goes on.
        if (!kRow.Ok() || std::strcmp(acName, pcKitName) != 0)
            continue;
        kRow.Seek(kKitHoursAt);
        const uint16_t usHours = kRow.U16();
        // Once the name has matched, a row too short for the hours ends the search; later rows are
        // not tried. The caller's riHours is written only on success.
        if (!kRow.Ok())
            return false;
        riHours = usHours;
        return true;
    }
    return false;
}

// Holds no data of its own: its methods look up the state, inventory or house when called. Those
// that hand something to the in-game state drop it while there is none.
class GameHousePanelOwner final : public HousePanelOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override
    {
        if (GameFrameWork* pkState = PanelGame())
            pkState->SendRequest(kRequest);
    }
    void PostHouseMessage(uintptr_t uiMessage, uintptr_t uiArg) override
    {
        if (GameFrameWork* pkState = PanelGame())
            pkState->PostFrameWorkMessage(uiMessage, uiArg, 0);
    }
    void ShowHouseTab(uint32_t uiTab) override;
    void AskThenPost(const char* pcText, uintptr_t uiMessage) override
    {
        GameFrameWork* pkState = PanelGame();
        // The text is passed as an argument to "%s", so a percent sign in it is shown as it is and
        // not read as a format.
        MessageWin* pkBox = ShowMessageWin(2, "%s", pcText != nullptr ? pcText : "");
        // The question is already open at this point; without the in-game state it stays a plain
        // box whose buttons post nothing.
        if (pkBox == nullptr || pkState == nullptr)
            return;
        FrameWorkMessage kConfirm;
        // The message to post travels as the first argument of the first button's command. The
        // other button is given no command, so declining posts nothing.
        kConfirm.auiArgs[0] = uiMessage;
        pkBox->SetButtonCommands(pkState, &kConfirm, nullptr);
    }
    void PrintSystemMessage(const char* pcText) override
    {
        if (GameFrameWork* pkState = PanelGame())
            pkState->PrintSystemMessage(pcText);
    }
    bool IsHouseOwner() const override { return IsMiniHouseOwner(); }
    std::vector<HousePanelChar> ListHouseCharacters() const override
    {
        // Mobs and NPCs are listed too. They are told apart only by bCounted, which is true for a
        // character that is none of the three kinds tested below.
        std::vector<HousePanelChar> kList;
        for (const Char* pkChar : CharMgr::Get().GetChars())
        {
            if (pkChar == nullptr)
                continue;
            HousePanelChar kEntry;
            kEntry.usHandle = pkChar->GetHandle();
            // A string must not be built from a null pointer, so a character without a name gets
            // an empty one.
            kEntry.kName = pkChar->GetName() != nullptr ? pkChar->GetName() : "";
            kEntry.bCounted = !pkChar->IsMob() && !pkChar->IsNpc() && !pkChar->IsNpcOfViewKind5();
            kEntry.ucValue = PanelHouse().GetHouseCharFlag(kEntry.usHandle);
            kList.push_back(std::move(kEntry));
        }
        return kList;
    }
    // An unknown or null name returns false, leaves the earlier selection as it was and posts
    // nothing.
    bool SelectHouseCharacter(const char* pcName) override
    {
        Char* pkChar = pcName != nullptr ? CharMgr::Get().FindByName(pcName) : nullptr;
        if (pkChar == nullptr)
            return false;
        GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
        // Clearing the whole field and copying at most one byte less than its size keeps the name
        // terminated; strncpy alone adds no zero when the name is too long.
        std::memset(rkHouse.acSelectedVisitor, 0, sizeof(rkHouse.acSelectedVisitor));
        std::strncpy(rkHouse.acSelectedVisitor, pcName, sizeof(rkHouse.acSelectedVisitor) - 1);
        // Posted after the name is stored, so that whoever handles the message finds the new
        // selection in the house state.
        PostHouseMessage(188, 0);
        return true;
    }
    std::string FindItemName(uint16_t usItemId) const override
    {
        FurnitureItemRow kRow;
        return minihouse_rows::FindItem(usItemId, kRow) ? std::string(kRow.acName) : std::string();
    }
    bool HasRefusePiece() const override { return PanelHouse().GetFurniture().Find(kRefusePieceHandle) != nullptr; }
    // Goes from the placed piece to its item row by id, and from there to the furniture row by the
    // item's name. Both lookups come before the first write, so rkInfo is untouched when the
    // answer is false.
    bool DescribeFurniture(uint16_t usHandle, FurnitureMenuInfo& rkInfo) const override
    {
        const FurnitureObject* pkPiece = PanelHouse().GetFurniture().Find(usHandle);
        if (pkPiece == nullptr)
            return false;
        FurnitureItemRow kItem;
        MiniHouseFurnitureRow kRow;
        if (!minihouse_rows::FindItem(pkPiece->GetItemId(), kItem) || !minihouse_rows::FindFurnitureByName(kItem.acName, kRow))
            return false;
        rkInfo.kName = kItem.ShownName();
        rkInfo.bDiceTable = kRow.uiKind == 1;
        // The caller may pass a structure it has used before; without this the actions of the last
        // piece would stay in the list.
        rkInfo.kActions.clear();
        // The emotion group of the furniture row picks the actions, and the limit passed is the
        // menu window's own maximum.
        for (const MHEmotionRow& kEmotion : minihouse_rows::FindEmotions(kRow.ucEmotionGroup, mhEmotionWin::kMaxActions))
        {
            FurnitureAction kAction;
            kAction.ucAction = kEmotion.ucAction;
            kAction.kTooltip = kEmotion.acTooltip;
            kAction.ucIconCell = kEmotion.ucIconCell;
            kAction.kIconTexture = kEmotion.acIconTexture;
            rkInfo.kActions.push_back(std::move(kAction));
        }
        return true;
    }
    // The action menu's piece becomes the world's selection (not a click of the player's: it never
    // counts as a second click). The seam of the same name grabs a piece to move it and is the
    // menu's "move" only.
    void SelectFurniture(uint16_t usHandle) override
    {
        MiniHouseWorld& rkHouse = PanelHouse();
        // A handle without a piece leaves the current selection alone.
        if (FurnitureObject* pkPiece = rkHouse.GetFurniture().Find(usHandle))
            rkHouse.SelectFurniture(pkPiece, 0);
    }
    // Collects what the repair window shows. The figures are written only after each lookup has
    // succeeded, so a false answer leaves rkFigures as it was.
    bool ResolveRepair(uint8_t ucKitSlot, uint16_t usFurniture, std::time_t tServerTime, RepairFigures& rkFigures) const override
    {
        const Inventory& kInventory = Inventory::Get();
        // Slots 0 to 95 are accepted; a higher number counts as no kit and is never looked up.
        const ItemObject* pkKit = ucKitSlot < 96 ? kInventory.GetItem(kBagType, ucKitSlot) : nullptr;
        const ItemObject* pkFurniture = FindFurnitureItemOfPiece(usFurniture);
        if (pkKit == nullptr || pkFurniture == nullptr)
            return false;
        FurnitureItemRow kKitRow;
        FurnitureItemRow kFurnitureItem;
        MiniHouseFurnitureRow kFurnitureRow;
        uint16_t usMaximum = 0;
        int32_t iKitHours = 0;
        // The order matters, as each lookup feeds a later one: the kit's item row gives the name
        // that finds its hours, while the furniture's item row gives the name of its furniture
        // row, whose endure key gives the maximum hours.
        if (!minihouse_rows::FindItem(pkKit->GetItemId(), kKitRow) || !FindKitHours(kKitRow.acName, iKitHours) ||
            !minihouse_rows::FindItem(pkFurniture->GetItemId(), kFurnitureItem) ||
            !minihouse_rows::FindFurnitureByName(kFurnitureItem.acName, kFurnitureRow) ||
            !minihouse_rows::FindEndureHours(kFurnitureRow.usEndureKey, usMaximum))
            return false;
        // Without the server's clock the local one stands in.
        const std::time_t tNow = tServerTime != 0 ? tServerTime : std::time(nullptr);
        const ItemRecord& kRecord = pkFurniture->GetRecord();
        rkFigures.iKitHours = iKitHours;
        rkFigures.kFurnitureName = kFurnitureItem.ShownName();
        // Remaining hours are derived from the item's own record at tNow, so a new date written by
        // ApplyHouseRepair shows up the next time the figures are resolved.
        rkFigures.iRemainingHours = GetItemRemainingHours(std::span<const uint8_t>(kRecord.data(), kRecord.size()), tNow);
        rkFigures.iMaximumHours = usMaximum;
        return true;
    }
    void LeaveRepairMode() override
    {
        if (GameFrameWork* pkState = PanelGame())
            pkState->MiniHouse().SetHouseEditUi(false, false);
    }
    // Reads the choice without using it up: the house state keeps it after the call. With none
    // chosen both outputs are left unwritten.
    bool TakeRepairSelection(uint8_t& rucKitSlot, uint16_t& rusFurniture) const override
    {
        const GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
        if (rkHouse.usRepairKitTarget == 0xFFFF)
            return false;
        rucKitSlot = rkHouse.ucRepairKitSlot;
        rusFurniture = rkHouse.usRepairKitTarget;
        return true;
    }
    void GetScreenSize(uint32_t& ruiWidth, uint32_t& ruiHeight) const override
    {
        ruiWidth = UiWindowManager::Get().GetScreenWidth();
        ruiHeight = UiWindowManager::Get().GetScreenHeight();
    }
    void GetMousePosition(int32_t& riX, int32_t& riY) const override
    {
        riX = UiWindowManager::Get().GetPointerX();
        riY = UiWindowManager::Get().GetPointerY();
    }
};

// Created on first use and kept until the program ends, so the pointer placed in the owner slot
// stays valid.
GameHousePanelOwner& PanelOwner()
{
    static GameHousePanelOwner s_kOwner;
    return s_kOwner;
}

// The information window's fields: the owner (its reference name), the house name, the greeting
// and the maximum.
void FillInfoWin(GameFrameWork& rkState)
{
    auto* pkInfo = dynamic_cast<mhInfoWin*>(rkState.GetWindows().m_pkMHInfoWin);
    if (pkInfo == nullptr)
        return;
    const HouseInfo& kInfo = GameMiniHouseState::Get().kInfo;
    // The owner's name fills both of the first two fields, as there is no separate reference name
    // in the house information.
    pkInfo->SetFields(kInfo.acOwner, kInfo.acOwner, kInfo.acName, kInfo.acGreeting);
    pkInfo->SetMaxPlayers(kInfo.ucMaxVisitors);
    // The texts are set even on a hidden window, but the character list and the count are renewed
    // only while it can be seen.
    if (pkInfo->IsVisible())
    {
        pkInfo->RefreshCharacterList();
        pkInfo->UpdatePlayerCount();
    }
}

// Tabs 0 and 3 get their content before the tab is shown, the settings of tab 4 after it. Any
// other tab is simply shown.
void ShowPanelTab(GameFrameWork& rkState, uint32_t uiTab)
{
    GameWindows& w = rkState.GetWindows();
    if (uiTab == 0)
        FillInfoWin(rkState);
    if (uiTab == 3)
        SyncHousePortalWindow(w.m_pkMHPortalListWin);
    rkState.MiniHouse().ShowMiniHouseTab(static_cast<int32_t>(uiTab));
    if (uiTab != 4)
        return;
    // The settings show the house's information (the password only to the owner).
    if (auto* pkSettings = dynamic_cast<MiniHomeSetting*>(w.m_pkMHSettingWin))
    {
        // Read from the settings form and not from kInfo; it is the same form that
        // TakeSettingsForm later writes the window's values into.
        const HouseInfo& kForm = GameMiniHouseState::Get().kSettingsForm;
        HouseSettingsValues kValues;
        kValues.kName = kForm.acName;
        kValues.kPassword = kForm.acPassword;
        kValues.iMaxVisitors = kForm.ucMaxVisitors;
        kValues.ucSecondSwitch = kForm.ucOpenFlag;
        kValues.kGreeting = kForm.acGreeting;
        pkSettings->SetValues(kValues);
    }
}

void GameHousePanelOwner::ShowHouseTab(uint32_t uiTab)
{
    if (GameFrameWork* pkState = PanelGame())
        ShowPanelTab(*pkState, uiTab);
}

// Needs a field of at least one byte, since uiBytes - 1 would wrap around at zero. Longer text is
// cut: 20 characters going into a 16-byte field leave 15 and a closing zero.
void CopyPanelField(char* pcDest, size_t uiBytes, const std::string& kText)
{
    // Clears the rest of the field too, so no end of a longer earlier text stays behind the new
    // one.
    std::memset(pcDest, 0, uiBytes);
    std::memcpy(pcDest, kText.data(), std::min(kText.size(), uiBytes - 1));
}

// What the settings window holds becomes the form that the save compares and sends.
void TakeSettingsForm(GameFrameWork& rkState)
{
    auto* pkSettings = dynamic_cast<MiniHomeSetting*>(rkState.GetWindows().m_pkMHSettingWin);
    // With miniHouseMode at 0 the form keeps what it had, even if the settings window exists.
    if (pkSettings == nullptr || WorldMap::Get().miniHouseMode == 0)
        return;
    // The window's visitor number is wider than the form's byte: 255 is kept, while 300 is stored
    // as 0 and not wrapped to 44.
    const HouseSettingsValues kValues = pkSettings->ReadValues();
    HouseInfo& rkForm = GameMiniHouseState::Get().kSettingsForm;
    CopyPanelField(rkForm.acName, sizeof(rkForm.acName), kValues.kName);
    CopyPanelField(rkForm.acPassword, sizeof(rkForm.acPassword), kValues.kPassword);
    CopyPanelField(rkForm.acGreeting, sizeof(rkForm.acGreeting), kValues.kGreeting);
    // A number the one byte cannot hold stays out of range (the save refuses it).
    rkForm.ucMaxVisitors = static_cast<uint8_t>(kValues.iMaxVisitors < 0 || kValues.iMaxVisitors > 255 ? 0 : kValues.iMaxVisitors);
    rkForm.ucOpenFlag = kValues.ucSecondSwitch;
}

// The repair window's choice becomes the house's before the repair is sent.
void TakeRepairChoice(GameFrameWork& rkState)
{
    auto* pkRepair = dynamic_cast<mhRepairObjWin*>(rkState.GetWindows().m_pkMHItemInventoryWin);
    // A window with no piece chosen must not overwrite the house's choice, which may have been set
    // without it.
    if (pkRepair == nullptr || pkRepair->GetFurnitureHandle() == 0xFFFF)
        return;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    rkHouse.ucRepairKitSlot = pkRepair->GetKitSlot();
    rkHouse.usRepairKitTarget = pkRepair->GetFurnitureHandle();
}

// True means the operation was dealt with. False, also given when the window is missing or of
// another class, lets the caller try the next handler. What uiA and uiB hold depends on the
// operation: a window pointer, a data pointer or nothing used.
bool RunPanelWindowOp(MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    switch (eOp)
    {
    case MiniHouseWinOp::kResetRepairKit:
        // The number is turned back into a PgWin pointer first, and only then checked for its
        // class; casting it straight to the derived class would skip that check.
        if (auto* pkRepair = dynamic_cast<mhRepairObjWin*>(reinterpret_cast<PgWin*>(uiA)))
        {
            pkRepair->ResetBusy();
            pkRepair->SetFurnitureHandle(0xFFFF);
            return true;
        }
        return false;
    case MiniHouseWinOp::kCopyGreeting:
        // Message 211: the stored password back into the settings (the owner's only; with none
        // stored the switch stays checked over an empty field for a new one).
        if (auto* pkSettings = dynamic_cast<MiniHomeSetting*>(reinterpret_cast<PgWin*>(uiB)))
        {
            const char* pcStored = GameMiniHouseState::Get().kInfo.acPassword;
            // For a visitor, or with no password stored, the field is left alone, yet the
            // operation still counts as done.
            if (IsMiniHouseOwner() && pcStored[0] != '\0')
                pkSettings->SetPassword(pcStored);
            return true;
        }
        return false;
    case MiniHouseWinOp::kShowFurnitureInfo:
        if (auto* pkMenu = dynamic_cast<mhEmotionWin*>(reinterpret_cast<PgWin*>(uiA)))
        {
            const auto* pkInfo = reinterpret_cast<const MiniHouseFurnitureInfo*>(uiB);
            // Without information the menu keeps its present piece, and the operation is still
            // reported as handled.
            if (pkInfo != nullptr)
                pkMenu->SetFurniture(pkInfo->usFurnitureId, pkInfo->ucFlag != 0, true);
            return true;
        }
        return false;
    case MiniHouseWinOp::kShowGuildName:
        if (auto* pkInfo = dynamic_cast<mhInfoWin*>(reinterpret_cast<PgWin*>(uiA)))
        {
            const char* pcName = reinterpret_cast<const char*>(uiB);
            // Only the name comes from the caller, and it fills both owner fields. The house name
            // and greeting are given again from the house state because SetFields takes all four
            // together.
            pkInfo->SetFields(pcName, pcName, GameMiniHouseState::Get().kInfo.acName, GameMiniHouseState::Get().kInfo.acGreeting);
            return true;
        }
        return false;
    default: return false;
    }
}
}  // namespace house_panel_state

using namespace house_panel_state;

void SyncHousePortalWindow(PgWin* pkPortalListWin)
{
    auto* pkWin = dynamic_cast<mhPortalListWin*>(pkPortalListWin);
    if (pkWin == nullptr)
        return;
    // The list is rebuilt from the start, so calling this again does not add the same portals
    // twice.
    pkWin->ClearEntries();
    for (const HousePortal& kPortal : GameMiniHouseState::Get().GetPortals())
        pkWin->AddEntry(kPortal.usId, kPortal.uiValue);
}

void RefreshHouseInfoWindow(GameFrameWork& rkState)
{
    FillInfoWin(rkState);
}

void ShowHouseSettingField(GameFrameWork& rkState, HouseSettingField eField, const char* pcText, int32_t iValue)
{
    auto* pkSettings = dynamic_cast<MiniHomeSetting*>(rkState.GetWindows().m_pkMHSettingWin);
    if (pkSettings == nullptr)
        return;
    // SetValues takes the full set, so the window's present values are read first and one is
    // replaced. Edits the player has not saved in the other fields survive.
    HouseSettingsValues kValues = pkSettings->ReadValues();
    switch (eField)
    {
    case HouseSettingField::kName: kValues.kName = pcText != nullptr ? pcText : ""; break;
    case HouseSettingField::kGreeting: kValues.kGreeting = pcText != nullptr ? pcText : ""; break;
    case HouseSettingField::kMaxVisitors: kValues.iMaxVisitors = iValue; break;
    // Any value other than zero is stored as 1.
    case HouseSettingField::kOpenFlag: kValues.ucSecondSwitch = iValue != 0 ? 1 : 0; break;
    }
    pkSettings->SetValues(kValues);
}

// Unlike FillInfoWin, this renews the list and the count even while the window is hidden, and
// leaves its texts alone.
void RefreshHousePanelCharacters(GameFrameWork& rkState)
{
    auto* pkInfo = dynamic_cast<mhInfoWin*>(rkState.GetWindows().m_pkMHInfoWin);
    if (pkInfo == nullptr)
        return;
    pkInfo->RefreshCharacterList();
    pkInfo->UpdatePlayerCount();
}

void ShowHousePanelTab(GameFrameWork& rkState, uint32_t uiTab)
{
    ShowPanelTab(rkState, uiTab);
}

// Each hook is copied before it is replaced, and the copy lives inside the new handler. Handlers
// set earlier therefore keep working behind this one, so they must be installed first. A second
// call would stack the same handlers once more.
void InstallGameMiniHousePanel()
{
    HousePanelOwnerSlot() = &PanelOwner();
    GameMiniHouseWindowHooks& rkWinHooks = GetGameMiniHouseWindowHooks();
    auto kNextWinOp = rkWinHooks.kWindowOp;
    // What RunPanelWindowOp does not take goes to the earlier handler; with none there, the
    // operation is reported by name and refused.
    rkWinHooks.kWindowOp = [kNextWinOp](GameFrameWork* pkState, MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (RunPanelWindowOp(eOp, uiA, uiB))
            return true;
        if (kNextWinOp)
            return kNextWinOp(pkState, eOp, uiA, uiB);
        ReportSeam(GetMiniHouseWinOpName(eOp));
        return false;
    };
    GameEventWindowHooks& rkEventHooks = GetGameEventWindowHooks();
    auto kNextEventOp = rkEventHooks.kWindowOp;
    rkEventHooks.kWindowOp = [kNextEventOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        // Both operations handled here need the in-game state; without it they go on to the
        // earlier handler like any other.
        if (pkState != nullptr && eOp == GameEventWindowOp::kMiniHouseTab)
        {
            ShowPanelTab(*pkState, static_cast<uint32_t>(uiA));
            return;
        }
        if (pkState != nullptr && eOp == GameEventWindowOp::kMiniHouseInfoClear)
        {
            if (auto* pkInfo = dynamic_cast<mhInfoWin*>(pkState->GetWindows().m_pkMHInfoWin))
                pkInfo->SetFields("", "", "", "");
            // The portal list window is left empty (the house keeps its portals; the list is
            // filled from them again when the portal tab is shown).
            if (auto* pkPortals = dynamic_cast<mhPortalListWin*>(pkState->GetWindows().m_pkMHPortalListWin))
                pkPortals->ClearEntries();
            return;
        }
        if (kNextEventOp)
            kNextEventOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
    GameSeams& rkSeams = GetGameSeams();
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        // There is no return here on purpose of order: the window's values are only copied into
        // the house state, and the message then goes on to the next handler, which finds them
        // there. Message 189 takes the settings, 223 the repair choice.
        if (pkState != nullptr && eOperation == GameOperation::kMiniHouseMessage)
        {
            if (uiA == 189)
                TakeSettingsForm(*pkState);
            else if (uiA == 223)
                TakeRepairChoice(*pkState);
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
    // The repair window's clock runs for the whole in-game state.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // This step ends here even when the state or the window is absent, so an earlier handler
        // never sees it.
        if (eStep == GameStep::kMiniHouseRepairTimer)
        {
            if (pkState != nullptr)
                if (auto* pkRepair = dynamic_cast<mhRepairObjWin*>(pkState->GetWindows().m_pkMHItemInventoryWin))
                    pkRepair->AdvanceClock(os::GetTickCount());
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    // The repair's answer: a success gives the repaired item its new date and plays the repair
    // sparkle on the piece; the window forgets its choice either way.
    GameMessageWindowSeams& rkMessages = GetGameMessageWindowSeams();
    auto kNextEvent = rkMessages.kEvent;
    rkMessages.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kHouseRepair)
        {
            auto* pkRepair = PanelWindow<mhRepairObjWin>(&GameWindows::m_pkMHItemInventoryWin);
            // For this event uiA is the result, with 1 for success, and uiB is the item's new
            // date.
            if (uiA == 1)
            {
                uint16_t usPiece = pkRepair != nullptr ? pkRepair->GetFurnitureHandle() : uint16_t(0xFFFF);
                // The window's own choice comes first. When the window is gone or has none, the
                // target kept in the house state is used, so the answer still reaches the right
                // item.
                if (usPiece == 0xFFFF)
                    usPiece = GameMiniHouseState::Get().usRepairKitTarget;
                if (usPiece != 0xFFFF)
                    ApplyHouseRepair(usPiece, uiB);
            }
            if (pkRepair != nullptr)
            {
                pkRepair->ResetBusy();
                pkRepair->SetFurnitureHandle(0xFFFF);
            }
            // Cleared after the date is applied, because the lookup above may still need it. From
            // here TakeRepairSelection answers false until a new piece is chosen.
            GameMiniHouseState::Get().usRepairKitTarget = 0xFFFF;
            WorldMap::Get().GetMiniHouse().SetFurnitureHover(0xFFFF);
            return;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}

// A negative slot only ends the window's busy state; the slot stored earlier stays in the house
// state.
void SetHouseRepairKitSlot(GameFrameWork* pkState, int32_t iSlot)
{
    auto* pkRepair = pkState != nullptr ? dynamic_cast<mhRepairObjWin*>(pkState->GetWindows().m_pkMHItemInventoryWin) : nullptr;
    if (iSlot < 0)
    {
        if (pkRepair != nullptr)
            pkRepair->ResetBusy();
        return;
    }
    // Stored even without a repair window, so the choice is not lost. The slot is kept as one
    // byte, so callers must stay within 0 to 255.
    GameMiniHouseState::Get().ucRepairKitSlot = static_cast<uint8_t>(iSlot);
    if (pkRepair != nullptr)
        pkRepair->SetKitSlot(static_cast<uint8_t>(iSlot));
}
