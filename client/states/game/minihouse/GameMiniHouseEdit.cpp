// The mini-house's panel, menus, furniture and edit-mouse operations of the in-game state: the
// panel minimized and restored, the password and menu windows, the edit interface with the
// repair-kit window, the visitor menu, the guild-house visit question, the furniture clicks,
// menus, placement, pick-up and use, and the edit mouse that moves and turns the furniture being
// placed. The house's windows are asked through GameMiniHouseWindowHooks; the world's house tools
// and the seats are called directly (GameMiniHouseWorld.h, GameMiniHouseSeats.h, the world map's
// house); nothing here waits on the main thread.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/ui/window/PgCursor.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/characters/character/MainChar.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTable.h"
#include "client/data/text/TextLookup.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/minihouse/GameMiniHouseWorld.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "client/world/minihouse/MiniHouseRequests.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Answers the operations and numbered messages of the in-game state for the player's house.
// InstallGameMiniHouseEdit puts its handler in front of the operation hook,
// RunMiniHouseEditMessage maps a message number to a method, and the methods change windows, the
// world's house and the shared GameMiniHouseState, or send a request. Starting a placement or
// picking up a piece grabs it and sets bPlacing; UpdateHouseEditMouse then moves or turns it until
// EndFurniturePlacement lets it go. OnHouseDragStart and OnHouseDragEnd together make a click out
// of a press and a release on the same piece. In the handles, row ids and repair-kit target kept
// there, 0xFFFF means none.
constexpr uint32_t kHouseEditText2OutsideHouse = 0x99C1A5FE;
constexpr uint32_t kHouseEditText2GuildVisit = 0x7E97E3DF;
constexpr uint32_t kHouseEditText2Refuse = 0x3E3F4992;
constexpr uint32_t kHouseEditText2MiniGame = 0x8E78C7CD;
constexpr uint32_t kHouseEditTextTypeOne = 0x30807D88;
constexpr uint32_t kHouseEditTextMenuOutside = 0xFAF63B39;
constexpr uint32_t kHouseEditText2MenuInside = 0xFA4A423F;
constexpr uintptr_t kHouseEditMsgMinimize = 212;
constexpr uintptr_t kHouseEditMsgRefuse = 215;
constexpr uintptr_t kHouseEditMsgMiniGame = 218;
constexpr uintptr_t kHouseEditMsgTypeOne = 219;
constexpr uintptr_t kHouseEditMsgGuildVisit = 230;
constexpr uintptr_t kHouseEditMsgGuildVisitNo = 231;
constexpr uint32_t kHouseEditBoxKind = 2;
constexpr uint16_t kHouseEditHighlightKey = 30000;
// The two grab modes in which a piece may be moved at all; any other mode is refused by
// IsHouseFurnitureMoveAllowed. Mode 3 tests three surfaces with their flags, mode 5 tests the
// first surface without a flag.
constexpr int32_t kHouseEditGrabMove = 3;
constexpr int32_t kHouseEditGrabCharacter = 5;
// An exclusive limit: a grab with house value 5 is refused, one with 6 may move.
constexpr int32_t kHouseEditMinHouseValue = 5;
// A new piece is requested with this value for x, y and z, before the pointer has given it a real
// place. The first move that passes the surface test replaces it.
constexpr float kHouseEditPlacementStart = -100.0f;
// The furniture row: its id (u16 at 0), the name (text at 2), the kind name (text at 66), the
// type (u32 at 98) and the flag byte at 145.
constexpr size_t kFurnitureRowKindAt = 66;
// The kind text fills bytes 66 to 97, so it ends right where the type begins: 66 + 32 = 98.
// Changing one of these offsets means checking its neighbours.
constexpr size_t kFurnitureRowKindBytes = 32;
constexpr size_t kFurnitureRowTypeAt = 98;
constexpr size_t kFurnitureRowFlagAt = 145;
constexpr size_t kItemRowNameAt = 2;
constexpr size_t kItemRowNameBytes = 32;

// Indexed by the numeric value of MiniHouseWinOp, so the order here must follow the order of the
// enum.
const char* const kHouseWinOpNames[] = {
    "Mini-house panel shown",      "Mini-house panel hidden",     "Mini-house guest book page",
    "Mini-house edit room close",  "Mini-house repair-kit reset", "Mini-house password text",
    "Mini-house menu caption",     "Mini-house furniture info",   "Mini-house mouse-control marker",
    "Mini-house guild name",       "Mini-house greeting copy",
};
// Stops the build when an operation is added without a name. It compares only the counts; two
// names in the wrong order would still compile.
static_assert(std::size(kHouseWinOpNames) == static_cast<size_t>(MiniHouseWinOp::kCount));

void HouseEditClose(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().CloseWindow(pkWin);
}

void HouseEditOpen(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

bool HouseEditIsShown(const PgWin* pkWin)
{
    // A window counts as shown when the manager has it open and it is also visible. One that is
    // open but hidden counts as not shown, so HouseEditToggle opens it instead of closing it.
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

void HouseEditToggle(PgWin* pkWin)
{
    if (pkWin == nullptr)
        return;
    if (HouseEditIsShown(pkWin))
        HouseEditClose(pkWin);
    else
        HouseEditOpen(pkWin);
}

// The MiniHouseFurniture row of an item (by the item row's name), read within its row.
struct HouseFurnitureRow
{
    // Set last, after every field was read. On false the other fields can hold defaults or part of
    // a row, so callers test this first.
    bool bFound = false;
    uint16_t usId = 0;
    std::string kKind;
    uint32_t uiType = 0;
    uint8_t ucFlag = 0;
};

// Goes from an item to its furniture in two steps: the item id gives the item row, and the name
// text in that row is the key of the furniture row. The two tables share no number here, so an
// item whose name has no match in the furniture table counts as no furniture.
HouseFurnitureRow FindHouseFurnitureOfItem(uint32_t uiItemId)
{
    HouseFurnitureRow kOut;
    // Only the low 16 bits choose the item row: 0x00020015 looks up item 0x0015. Callers can
    // therefore pass the wider selected-item value without masking it.
    const uint8_t* pucItem = FindItemInfoById(static_cast<uint16_t>(uiItemId));
    if (pucItem == nullptr)
        return kOut;
    ByteReader kItem(pucItem, DataTable::GetServedRowLength(pucItem));
    if (!kItem.Seek(kItemRowNameAt))
        return kOut;
    const std::string kName = kItem.FieldText(kItemRowNameBytes);
    // A name that could not be read within the row must not be used as a key, so the search ends
    // here with bFound still false.
    if (!kItem.Ok())
        return kOut;
    const uint8_t* pucRow = FindMiniHouseFurnitureByName(kName.c_str());
    if (pucRow == nullptr)
        return kOut;
    ByteReader kRow(pucRow, DataTable::GetServedRowLength(pucRow));
    // The id is read at offset 0, then each seek goes to a fixed offset of the row. The seeks are
    // not tested one by one; the single Ok() after the last read decides whether the row was long
    // enough.
    kOut.usId = kRow.U16();
    kRow.Seek(kFurnitureRowKindAt);
    kOut.kKind = kRow.FieldText(kFurnitureRowKindBytes);
    kRow.Seek(kFurnitureRowTypeAt);
    kOut.uiType = kRow.U32();
    kRow.Seek(kFurnitureRowFlagAt);
    kOut.ucFlag = kRow.U8();
    kOut.bFound = kRow.Ok();
    return kOut;
}

// The id of the furniture's object animation row with the highlight key (0xFFFF: none).
uint16_t FindHouseHighlightAni(uint16_t usFurnitureRowId)
{
    const uint8_t* pucRow = FindMiniHouseObjAniRow(usFurnitureRowId, kHouseEditHighlightKey, 0);
    if (pucRow == nullptr)
        return 0xFFFF;
    ByteReader kRow(pucRow, DataTable::GetServedRowLength(pucRow));
    const uint16_t usId = kRow.U16();
    // A row too short for its id gives the same 0xFFFF as a missing row, so callers have one value
    // to test.
    return kRow.Ok() ? usId : 0xFFFF;
}

// A popup entry that posts its framework message to the state when chosen.
void AddHouseMenuEntry(StackPanelWin* pkPanel, const char* pcText, uintptr_t uiMessage)
{
    // A text the table does not have leaves the entry out; the rest of the menu is still built.
    if (pcText == nullptr)
        return;
    if (PopupMenuItem* pkItem = CreatePopupMenuItem(pcText, uiMessage, 0, nullptr, "PopupEntry", 0, false))
        pkPanel->AddItem(pkItem);
}

void AddHouseMenuItem(StackPanelWin* pkPanel, PopupMenuItem* pkItem)
{
    if (pkItem != nullptr)
        pkPanel->AddItem(pkItem);
}

void OpenHouseMenuAtMouse(StackPanelWin* pkPanel)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // An empty panel is not opened, so a menu whose entries all failed to be created shows
    // nothing. Otherwise the layout is done before the panel is placed at the pointer and handed
    // over as the popup.
    if (pkPanel->GetEntryCount() == 0)
        return;
    pkPanel->Layout(0);
    pkPanel->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    kUi.OpenPopup(nullptr, pkPanel);
}
}  // namespace

const char* GetMiniHouseWinOpName(MiniHouseWinOp eOp)
{
    const auto uiIndex = static_cast<size_t>(eOp);
    // A value outside the table gives an empty string, so the result can be passed on as text
    // without a null test.
    return uiIndex < std::size(kHouseWinOpNames) ? kHouseWinOpNames[uiIndex] : "";
}

GameMiniHouseWindowHooks& GetGameMiniHouseWindowHooks()
{
    // Created on the first call and shared from then on. The reference can be written through,
    // which is how a window handler gets installed.
    static GameMiniHouseWindowHooks s_kHooks;
    return s_kHooks;
}

bool RunMiniHouseWinOp(GameFrameWork* pkState, MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    const GameMiniHouseWindowHooks& kHooks = GetGameMiniHouseWindowHooks();
    // With no handler installed the operation is reported by name and false comes back. The
    // methods here ignore that result, so they still open, close and place their windows when the
    // contents cannot be updated.
    if (kHooks.kWindowOp)
        return kHooks.kWindowOp(pkState, eOp, uiA, uiB);
    ReportSeam(GetMiniHouseWinOpName(eOp));
    return false;
}

// Decides on a move without making it. It needs a new position, a grab mode of 3 or 5, a house
// value above 5 and a surface whose name the grab lists. HouseFurnitureMoveCheck applies the
// position after a true result.
bool IsHouseFurnitureMoveAllowed(const HouseGrab& kGrab, const float (&afPoint)[3], const char* pcSurface)
{
    // The comparison is exact on all three coordinates, so a pointer at rest on the same point
    // causes no repeated move.
    if (afPoint[0] == kGrab.afPosition[0] && afPoint[1] == kGrab.afPosition[1] && afPoint[2] == kGrab.afPosition[2])
        return false;
    if (kGrab.iMode != kHouseEditGrabMove && kGrab.iMode != kHouseEditGrabCharacter)
        return false;
    if (kGrab.iHouseValue <= kHouseEditMinHouseValue || pcSurface == nullptr)
        return false;
    // Furniture is tested against three names, each with its own flag. With names A, B, C and
    // flags 1, 0, 1, a hit on A or C allows the move and a hit on B does not. A match with the
    // wrong flag does not end the loop, so the same name in a later slot can still allow it.
    const size_t uiNames = kGrab.iMode == kHouseEditGrabMove ? 3 : 1;
    for (size_t i = 0; i < uiNames; ++i)
    {
        const char* pcName = kGrab.apcSurfaces[i];
        if (pcName == nullptr || std::strcmp(pcName, pcSurface) != 0)
            continue;
        // Furniture stands only on the surfaces its own flags allow; a character only on the first.
        if (kGrab.iMode == kHouseEditGrabCharacter || kGrab.aucPlacementFlags[i] == 1)
            return true;
    }
    return false;
}

// ---- The panel and its windows ------------------------------------------------------------------------

void GameMiniHouse::SetMiniHouseMinimized(uint32_t uiState)
{
    // Hides the panel and opens the small window that stands for it. State 0 goes on even when
    // there is no panel, state 1 returns unless the panel is really on show, and any other value
    // does nothing. CloseMiniHouseInfoWin is the way back.
    GameWindows& w = m_rkGame.GetWindows();
    PgWin* pkPanel = w.m_pkMHShownInfoWin;
    if (uiState == 0)
    {
        if (pkPanel != nullptr)
            pkPanel->SetVisible(false);
    }
    else if (uiState == 1)
    {
        // Picking up furniture minimises only a panel on show. One the player had already
        // minimised (flag 0) or never shown stays as it is, so the end of the move (213 with 1)
        // does not bring back what the player put away.
        if (pkPanel == nullptr || !pkPanel->IsShownWithParents())
            return;
        pkPanel->SetVisible(false);
    }
    else
        return;
    if (w.m_pkMHMinimizeWin == nullptr)
        return;
    HouseEditOpen(w.m_pkMHMinimizeWin);
    // Remembers which of the two cases hid the panel. CloseMiniHouseInfoWin called with 1 acts
    // only if this is 1, so the end of a furniture move leaves a panel minimized with 0 alone.
    GameMiniHouseState::Get().ucMinimizeFlag = static_cast<uint8_t>(uiState);
}

void GameMiniHouse::CloseMiniHouseInfoWin(uint32_t uiState)
{
    GameWindows& w = m_rkGame.GetWindows();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // With 1 the call undoes only a minimizing that was also done with 1. Any other value restores
    // the panel whatever the flag says.
    if (uiState == 1 && rkHouse.ucMinimizeFlag != 1)
        return;
    PgWin* pkShown = w.m_pkMHShownInfoWin;
    // The guest book and the edit room get their own operation first, while the panel is still
    // hidden; other panels are simply made visible again. The test compares window pointers, so it
    // depends on which window is currently the shown panel.
    if (pkShown != nullptr && pkShown == w.m_pkMHGuestBookWin)
        RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kSaveGuestBookPage, reinterpret_cast<uintptr_t>(pkShown));
    else if (pkShown != nullptr && pkShown == w.m_pkMHEditRoomWin)
        RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kCloseEditRoom, reinterpret_cast<uintptr_t>(pkShown));
    // The panel the button stood for is shown again (minimising only hid it).
    if (pkShown != nullptr)
        pkShown->SetVisible(true);
    HouseEditClose(w.m_pkMHMinimizeWin);
    if (uiState == 1)
        rkHouse.ucMinimizeFlag = 0;
}

void GameMiniHouse::CloseMiniHousePasswordWin()
{
    HouseEditClose(m_rkGame.GetWindows().m_pkMHInputPassWordWin);
}

void GameMiniHouse::ToggleMiniHousePasswordWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkMHInputPassWordWin;
    if (pkWin == nullptr)
        return;
    // The stored password and the text in the window are both cleared before the toggle, whichever
    // way it goes. Clearing one alone would let the field and the stored value disagree at the
    // next opening.
    std::memset(GameMiniHouseState::Get().acEntryPassword, 0, sizeof(GameMiniHouseState::Get().acEntryPassword));
    RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kClearPasswordText, reinterpret_cast<uintptr_t>(pkWin));
    HouseEditToggle(pkWin);
}

void GameMiniHouse::ToggleMiniHouseMenuWin()
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkMiniHouseMenuWin;
    if (pkWin == nullptr)
        return;
    // The same window serves inside and outside the house, so its caption is chosen again at each
    // toggle. House mode 0 takes the outside text, from a different text table than the inside
    // one.
    const char* pcCaption = WorldMap::Get().miniHouseMode == 0 ? GetTextByHash(kHouseEditTextMenuOutside)
                                                                 : GetText2ByHash(kHouseEditText2MenuInside);
    RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kSetMenuCaption, reinterpret_cast<uintptr_t>(pkWin),
                      reinterpret_cast<uintptr_t>(pcCaption));
    HouseEditToggle(pkWin);
}

// The house menu's "Change" (and its key) shows the house's own inventory: the repair-kit window
// opens only with a kit and a chosen piece, never from the menu.
void GameMiniHouse::ToggleMiniHouseInventory()
{
    HouseEditToggle(m_rkGame.GetWindows().m_pkMiniHouseInventoryWin);
}

// Switching on dims and locks the inventory and opens the kit window. Switching off closes and
// resets the kit window, forgets its target and unlocks the inventory. With bKeepMode the edit
// mode, hover and selection survive the switch-off.
void GameMiniHouse::SetHouseEditUi(bool bOn, bool bKeepMode)
{
    GameWindows& w = m_rkGame.GetWindows();
    PgWin* pkKit = w.m_pkMHItemInventoryWin;
    // Both windows are needed; if either is absent the call changes nothing, neither the lock nor
    // the edit mode.
    if (w.m_pkInventoryWin == nullptr || pkKit == nullptr)
        return;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (bOn)
    {
        RunGameOperation(&m_rkGame, GameOperation::kInventoryCellsDimmed, 1);
        rkHouse.bInventoryLocked = true;
        HouseEditOpen(pkKit);
        return;
    }
    HouseEditClose(pkKit);
    RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kResetRepairKit, reinterpret_cast<uintptr_t>(pkKit));
    rkHouse.usRepairKitTarget = 0xFFFF;
    if (!bKeepMode && rkHouse.ucEditMode == GameMiniHouseState::kEditModeEdit)
    {
        // The mode is held both in the shared state and in the world's house, so the two are
        // written together. Hover and selection belong to the mode that ends here and are cleared
        // with it.
        rkHouse.ucEditMode = GameMiniHouseState::kEditModeNormal;
        WorldMap::Get().GetMiniHouse().SetHouseEditMode(GameMiniHouseState::kEditModeNormal);
        WorldMap::Get().GetMiniHouse().SetFurnitureHover(0xFFFF);
        rkHouse.usSelectedObject = 0xFFFF;
    }
    RunGameOperation(&m_rkGame, GameOperation::kInventoryCellsDimmed, 0);
    rkHouse.bInventoryLocked = false;
}

void GameMiniHouse::SendRepairKitUse(uint8_t ucKitSlot, uint16_t usFurnitureId)
{
    // Three bytes: the kit's slot, then the furniture id with its low byte first. Slot 4 and id
    // 0x1234 are sent as 04 34 12.
    const uint8_t aucBody[3] = {ucKitSlot, static_cast<uint8_t>(usFurnitureId), static_cast<uint8_t>(usFurnitureId >> 8)};
    m_rkGame.SendRequest(BuildRawRequest(12, 51, RequestRoute::Current, aucBody, sizeof(aucBody)));
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // The edit mode is left as soon as the request is sent, without waiting for an answer. The kit
    // target and the inventory lock are then cleared even when there is no kit window, so the
    // inventory cannot stay locked for that reason.
    rkHouse.ucEditMode = GameMiniHouseState::kEditModeNormal;
    WorldMap::Get().GetMiniHouse().SetHouseEditMode(GameMiniHouseState::kEditModeNormal);
    if (PgWin* pkKit = m_rkGame.GetWindows().m_pkMHItemInventoryWin)
    {
        HouseEditClose(pkKit);
        RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kResetRepairKit, reinterpret_cast<uintptr_t>(pkKit));
    }
    rkHouse.usRepairKitTarget = 0xFFFF;
    RunGameOperation(&m_rkGame, GameOperation::kInventoryCellsDimmed, 0);
    rkHouse.bInventoryLocked = false;
}

// ---- Visitors and the guild's house -------------------------------------------------------------------

void GameMiniHouse::ShowHouseVisitorMenu()
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    const GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (pkPanel == nullptr || g_PKMAINCHAR == nullptr || rkHouse.acSelectedVisitor[0] == '\0')
        return;
    // The player's own name opens no menu. The comparison covers at most 16 characters, so names
    // that differ only after the sixteenth count as equal.
    if (std::strncmp(rkHouse.acSelectedVisitor, g_PKMAINCHAR->GetName(), 16) == 0)
        return;
    if (!IsMiniHouseOwner())
        return;
    // The popup panel is shared with the furniture menu, so the entries of the last menu have to
    // go before new ones are added.
    pkPanel->Clear();
    AddHouseMenuItem(pkPanel, GetPopupEntry183());
    AddHouseMenuItem(pkPanel, GetCommonPopupMenu());
    OpenHouseMenuAtMouse(pkPanel);
}

// A guild house is offered by the guild's cached name (its first 16 bytes, terminated); false
// while the name is not known.
static bool FindGuildHouseName(uint32_t uiGuildId, char (&racName)[17])
{
    const char* pcName = GetGuildNameById(static_cast<int32_t>(uiGuildId));
    if (pcName == nullptr)
        return false;
    std::snprintf(racName, sizeof(racName), "%s", pcName);
    return true;
}

bool GameMiniHouse::AskGuildHouseVisit(uint32_t uiGuildId)
{
    // No question is asked while another modal window is open, so repeated clicks on an entrance
    // cannot stack boxes. The result is false, as it is when the guild's name is not known yet.
    if (UiWindowManager::Get().GetModalDepth() != 0)
        return false;
    char acName[17] = {};
    if (!FindGuildHouseName(uiGuildId, acName))
        return false;
    // The table's text takes the guild's name; never used as a format.
    const std::string kText = FormatTableText(GetText2ByHash(kHouseEditText2GuildVisit), {acName});
    MessageWin* pkBox = ShowMessageWin(kHouseEditBoxKind, "%s", kText.c_str());
    if (pkBox == nullptr)
        return false;
    // The Yes button carries message 230 with the guild id as its argument, which
    // RunMiniHouseEditMessage hands to VisitGuildHouse. The No button carries 231, which has no
    // case there and is passed on to the next handler.
    FrameWorkMessage kYes;
    kYes.auiArgs[0] = kHouseEditMsgGuildVisit;
    kYes.auiArgs[1] = uiGuildId;
    FrameWorkMessage kNo;
    kNo.auiArgs[0] = kHouseEditMsgGuildVisitNo;
    pkBox->SetButtonCommands(&m_rkGame, &kYes, &kNo);
    return true;
}

void GameMiniHouse::VisitGuildHouse(uint32_t uiGuildId)
{
    // A house portal node of the town: its house name is shown and its handle is the house entered
    // (and the one a password is sent for).
    if (const HousePortalNode* pkNode = HousePortalNodeMap::Get().FindNode(static_cast<uint16_t>(uiGuildId)))
    {
        CopyGuildHouseName(pkNode->acName);
        SendGuildHouseVisit(static_cast<uint16_t>(uiGuildId));
        return;
    }
    char acName[17] = {};
    if (FindGuildHouseName(uiGuildId, acName))
        CopyGuildHouseName(acName);
    // The visit is requested even when no name was found; only the name display is skipped. The id
    // is cut to 16 bits, the same width used for the portal node search above.
    SendGuildHouseVisit(static_cast<uint16_t>(uiGuildId));
}

void GameMiniHouse::CopyGuildHouseName(const char* pcName)
{
    // The name is passed as a bare pointer and may be a buffer on the caller's stack, as in
    // VisitGuildHouse. A handler that keeps the text has to copy it before it returns.
    if (m_rkGame.GetWindows().m_pkMHInfoWin != nullptr)
        RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kShowGuildName, reinterpret_cast<uintptr_t>(m_rkGame.GetWindows().m_pkMHInfoWin),
                          reinterpret_cast<uintptr_t>(pcName));
}

// ---- Furniture ---------------------------------------------------------------------------------------

void GameMiniHouse::OnFurnitureClicked(uint16_t usHandle)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // In edit mode a click opens no information window.
    if (rkHouse.ucEditMode == GameMiniHouseState::kEditModeEdit)
        return;
    const FurniturePlacement* pkPiece = rkHouse.FindFurniture(usHandle);
    if (pkPiece == nullptr)
        return;
    const HouseFurnitureRow kRow = FindHouseFurnitureOfItem(pkPiece->usItemId);
    if (!kRow.bFound)
        return;
    const bool bHighlighted = rkHouse.usHighlight == usHandle;
    // For the highlighted piece the action row is looked up again. When none is found the earlier
    // value is kept, unlike in OnHouseDragStart, which sets 0xFFFF.
    if (bHighlighted)
    {
        const uint16_t usAni = FindHouseHighlightAni(kRow.usId);
        if (usAni != 0xFFFF)
            rkHouse.usHighlightAni = usAni;
    }
    PgWin* pkWin = m_rkGame.GetWindows().m_pkMHEmotionWin;
    if (pkWin == nullptr)
        return;
    rkHouse.usEmotionFurniture = usHandle;
    UiWindowManager& kUi = UiWindowManager::Get();
    // The description lives on the stack and is passed by address, so it is valid only during the
    // window operation. The window is filled and placed at the pointer before it is opened.
    MiniHouseFurnitureInfo kInfo{usHandle, kRow.ucFlag, bHighlighted, kUi.GetPointerX(), kUi.GetPointerY()};
    pkWin->SetPosition(kInfo.iX, kInfo.iY);
    RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kShowFurnitureInfo, reinterpret_cast<uintptr_t>(pkWin),
                      reinterpret_cast<uintptr_t>(&kInfo));
    HouseEditOpen(pkWin);
}

// Builds one of three menus for the selected item, not for a piece standing in the house. Nothing
// is shown when the item has no furniture row.
void GameMiniHouse::ShowFurnitureMenu(uint8_t ucFlag, uint32_t uiValue)
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (pkPanel == nullptr)
        return;
    const HouseFurnitureRow kRow = FindHouseFurnitureOfItem(rkHouse.uiSelectedEditItem);
    if (!kRow.bFound)
        return;
    pkPanel->Clear();
    const auto AddUseEntries = [&] {
        // Flag 1: the use entry (185); else the use entry (216), the placing and the store entries.
        AddHouseMenuItem(pkPanel, GetPopupEntryTag1000(ucFlag));
        if (ucFlag != 1)
        {
            AddHouseMenuItem(pkPanel, GetPopupEntry186());
            AddHouseMenuItem(pkPanel, GetPopupEntry187());
        }
    };
    // A type 0 piece of kind MINIGAME gets its game entry and no use entries. Type 1 gets its own
    // entry and the use entries. All else, including type 0 of another kind, gets the use entries
    // and the two value lines. The common entry closes each menu.
    if (kRow.uiType == 0 && kRow.kKind == "MINIGAME")
        AddHouseMenuEntry(pkPanel, GetText2ByHash(kHouseEditText2MiniGame), kHouseEditMsgMiniGame);
    else if (kRow.uiType == 1)
    {
        AddHouseMenuEntry(pkPanel, GetTextByHash(kHouseEditTextTypeOne), kHouseEditMsgTypeOne);
        AddUseEntries();
    }
    else
    {
        AddUseEntries();
        // The durability lines: the special values stand for a full 100 in the second line.
        AddHouseMenuItem(pkPanel, GetCountMenuItem(uiValue));
        // For 200000 the line above gets 200000 and this one gets 100; for 42 both get 42.
        AddHouseMenuItem(pkPanel, GetCountMenuItem2((uiValue == 100000 || uiValue == 200000) ? 100 : uiValue));
    }
    AddHouseMenuItem(pkPanel, GetCommonPopupMenu());
    rkHouse.uiFurnitureMenuValue = uiValue;
    OpenHouseMenuAtMouse(pkPanel);
}

// Puts a new piece of the selected item into the hand. It returns true only when the piece was
// made, and from then on UpdateHouseEditMouse moves it. Outside the house the player gets a
// message and nothing else changes.
bool GameMiniHouse::StartFurniturePlacement()
{
    if (WorldMap::Get().miniHouseMode == 0)
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kHouseEditText2OutsideHouse));
        return false;
    }
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // A piece still in the hand is let go first, because the grab holds one piece at a time and
    // the new one is about to take its place.
    ReleaseHouseGrabbedFurniture();
    HouseEditOpen(m_rkGame.GetWindows().m_pkMHMouseControlWin);
    // Message 212 with 1 arrives at SetMiniHouseMinimized through the message switch and hides the
    // house panel, so that it does not cover the room.
    m_rkGame.PostFrameWorkMessage(kHouseEditMsgMinimize, 1, 0);
    const int32_t iMade = AddHouseFurnitureAt(rkHouse.uiSelectedEditItem, kHouseEditPlacementStart,
                                              kHouseEditPlacementStart, kHouseEditPlacementStart);
    // Any result but 1 counts as failure. The hand is emptied again, the mouse window closed and
    // bPlacing cleared, so the edit mouse has nothing to move.
    if (iMade != 1)
    {
        ReleaseHouseGrabbedFurniture();
        HouseEditClose(m_rkGame.GetWindows().m_pkMHMouseControlWin);
        rkHouse.bPlacing = false;
        return false;
    }
    // PickUpHighlightedFurniture passes the handle of a standing piece here; a new piece is
    // grabbed with 0xFFFF in place of a handle.
    GrabHouseFurniture(0xFFFF, kHouseEditGrabMove);
    rkHouse.bPlacing = true;
    return true;
}

void GameMiniHouse::PickUpHighlightedFurniture()
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    const uint16_t usHandle = rkHouse.usHighlight;
    // The highlight is only a remembered handle, so the piece is looked up again; it may have left
    // the house since it was highlighted.
    if (usHandle == 0xFFFF || rkHouse.FindFurniture(usHandle) == nullptr)
        return;
    // The placement state of the world cancelled: a piece in the hand is let go where it was.
    WorldMap::Get().GetMiniHouse().ReleaseGrabbedFurniture();
    HouseEditOpen(m_rkGame.GetWindows().m_pkMHMouseControlWin);
    // The piece is grabbed for moving: it follows the pointer until it is put down.
    if (GrabHouseFurniture(usHandle, kHouseEditGrabMove))
        rkHouse.bPlacing = true;
    // The selection is set even if the grab failed. SendSelectedFurnitureRow later uses it to name
    // the piece.
    rkHouse.usSelectedObject = usHandle;
    m_rkGame.PostFrameWorkMessage(kHouseEditMsgMinimize, 1, 0);
}

void GameMiniHouse::EndFurniturePlacement()
{
    WorldMap::Get().GetMiniHouse().ReleaseGrabbedFurniture();
    GameMiniHouseState::Get().bPlacing = false;
}

bool GameMiniHouse::RequestFurnitureUse(bool bSelected)
{
    if (WorldMap::Get().miniHouseMode == 0)
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kHouseEditText2OutsideHouse));
        return false;
    }
    // Menu message 185 comes here with true and 216 with false. The selected item is cut to its
    // low 24 bits, so 0x05001234 is sent on as 0x001234; without a selection the item is 0.
    const uint32_t uiItem = bSelected ? (GameMiniHouseState::Get().uiSelectedEditItem & 0xFFFFFF) : 0;
    return TakeBackHouseFurniture(bSelected, uiItem);
}

void GameMiniHouse::UseHighlightedFurniture()
{
    const GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // Both the piece and its action row are needed. OnHouseDragStart sets the two together, and a
    // piece without an action row leaves the second at 0xFFFF, so such a piece does nothing here.
    if (rkHouse.usHighlight == 0xFFFF || rkHouse.usHighlightAni == 0xFFFF)
        return;
    // The action request (35/61) of the piece's action row, at most one per piece every 1500 ms.
    if (MiniHouseRequests* pkRequests = WorldMap::Get().GetMiniHouse().GetRequests())
        pkRequests->SendObjectAction(rkHouse.usHighlightAni, rkHouse.usHighlight);
}

void GameMiniHouse::UseHighlightedFurnitureAtCursor()
{
    const uint16_t usHandle = GameMiniHouseState::Get().usHighlight;
    if (usHandle == 0xFFFF)
        return;
    NiPoint3 kGround;
    // Without a ground point under the cursor there is no place to use the piece from, so nothing
    // is asked.
    if (!m_rkGame.Action().PickGroundUnderCursor(kGround))
        return;
    const float afPoint[3] = {kGround.x, kGround.y, kGround.z};
    UseHouseFurnitureNear(usHandle, afPoint);
}

void GameMiniHouse::SendSelectedFurnitureRow()
{
    const GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (WorldMap::Get().miniHouseMode == 0 || rkHouse.usSelectedObject == 0xFFFF)
        return;
    const FurniturePlacement* pkPiece = GameMiniHouseState::Get().FindFurniture(rkHouse.usSelectedObject);
    if (pkPiece == nullptr)
        return;
    const HouseFurnitureRow kRow = FindHouseFurnitureOfItem(pkPiece->usItemId);
    if (!kRow.bFound)
        return;
    // The handle and then the furniture row id, each low byte first. Handle 0x0102 with row 0x0304
    // gives 02 01 04 03. The second value is the id from the furniture table, not the piece's item
    // id.
    const uint8_t aucBody[4] = {static_cast<uint8_t>(pkPiece->usHandle), static_cast<uint8_t>(pkPiece->usHandle >> 8),
                                static_cast<uint8_t>(kRow.usId), static_cast<uint8_t>(kRow.usId >> 8)};
    m_rkGame.SendRequest(BuildRawRequest(35, 64, RequestRoute::Current, aucBody, sizeof(aucBody)));
}

// ---- The edit mouse -----------------------------------------------------------------------------------

bool GameMiniHouse::HouseFurnitureMoveCheck(const float (&afPoint)[3], const char* pcSurface)
{
    HouseGrab kGrab;
    // The order matters: the grab is filled by the first call and only then judged by the second.
    // With nothing grabbed the position is left alone.
    if (!GetHouseGrab(kGrab) || !IsHouseFurnitureMoveAllowed(kGrab, afPoint, pcSurface))
        return false;
    SetHouseGrabbedPosition(afPoint);
    return true;
}

// Handles the pointer for one update: first the left button, then turning or moving the piece in
// the hand. It returns true only for a left press on pick result 7; a turn or a move returns
// false.
bool GameMiniHouse::UpdateHouseEditMouse()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (PgWin* pkControl = m_rkGame.GetWindows().m_pkMHMouseControlWin)
        pkControl->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    const int32_t iPick = PickHouseUnderPointer();

    UiButtonEvent& rkLeft = kUi.Pressed(UI_BUTTON_LEFT);
    if (rkLeft.IsSet())
    {
        if ((iPick == 6 || iPick == 7) && m_rkGame.GetWindows().m_pkMHMouseControlWin != nullptr)
            RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kHideMouseControlMarker,
                              reinterpret_cast<uintptr_t>(m_rkGame.GetWindows().m_pkMHMouseControlWin));
        // The depth test keeps a second box from opening over the first while the press is still
        // reported. The box's button brings message 215 back to RunMiniHouseEditMessage.
        if (iPick == 9 && kUi.GetModalDepth() == 0)
            if (MessageWin* pkBox = ShowMessageWin(kHouseEditBoxKind, "%s", GetText2ByHash(kHouseEditText2Refuse)))
            {
                FrameWorkMessage kRefuse;
                kRefuse.auiArgs[0] = kHouseEditMsgRefuse;
                pkBox->SetButtonCommands(&m_rkGame, &kRefuse, nullptr);
            }
        // Ends the update before the piece is moved, so this press does not also shift the
        // furniture in the hand.
        if (iPick == 7)
            return true;
    }

    if (!rkHouse.bPlacing || iPick == 5)
        return false;
    const NiInputKeyboard* pkKeyboard = kUi.GetKeyboard();
    const bool bControl = pkKeyboard != nullptr && pkKeyboard->IsKeyDown(dinput::DIK_LCONTROL);
    // Only the left keys count: left Ctrl turns, left Alt with it moves instead.
    const bool bAlt = pkKeyboard != nullptr && pkKeyboard->IsKeyDown(dinput::DIK_LMENU);
    uint32_t uiModifiers = 0;
    if (bControl && !bAlt)
    {
        // The pointer position is saved only on the first update of a turn. Saving it again on
        // later updates would make the cursor return to where the turn ended.
        if (!rkHouse.bTurning)
        {
            rkHouse.bTurning = true;
            rkHouse.iTurnStartX = kUi.GetPointerX();
            rkHouse.iTurnStartY = kUi.GetPointerY();
        }
        WorldMap::Get().GetMiniHouse().TurnBy(kUi.GetAxis(0), kUi.GetAxis(1));
        return false;
    }
    // The update in which left Ctrl is released moves nothing. After a turn the pointer has just
    // been put back, so the piece is tested against a surface again only from the next update.
    if (pkKeyboard != nullptr && pkKeyboard->IsKeyJustReleased(dinput::DIK_LCONTROL, uiModifiers))
    {
        // The cursor returns to where the turn began.
        if (rkHouse.bTurning)
        {
            // The window manager's pointer and the drawn cursor are separate, so both are set;
            // otherwise the picture and the position used for picking would differ.
            kUi.SetPointer(rkHouse.iTurnStartX, rkHouse.iTurnStartY);
            MoveSoftwareCursor(rkHouse.iTurnStartX, rkHouse.iTurnStartY);
        }
        rkHouse.bTurning = false;
        return false;
    }
    // Also ends a turn broken off by pressing left Alt while Ctrl is held. The cursor then stays
    // where it is, and letting Alt go starts a new turn with a new start point.
    rkHouse.bTurning = false;
    float afPoint[3] = {0.0f, 0.0f, 0.0f};
    const char* pcSurface = nullptr;
    // With no surface under the pointer, or one the piece may not stand on, the piece keeps its
    // last allowed position.
    if (FindHouseSurfaceUnderPointer(afPoint, pcSurface))
        HouseFurnitureMoveCheck(afPoint, pcSurface);
    return false;
}

void GameMiniHouse::OnHouseDragStart()
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    if (rkHouse.ucEditMode >= GameMiniHouseState::kEditModeEdit)
        return;
    const uint16_t usHandle = FindHouseFurnitureUnderPointer();
    const FurniturePlacement* pkPiece = usHandle != 0xFFFF ? rkHouse.FindFurniture(usHandle) : nullptr;
    // Pressing on no known piece clears the highlight and its action row together, so a later use
    // message cannot reach the former piece.
    if (pkPiece == nullptr)
    {
        rkHouse.usHighlight = 0xFFFF;
        rkHouse.usHighlightAni = 0xFFFF;
        return;
    }
    const HouseFurnitureRow kRow = FindHouseFurnitureOfItem(pkPiece->usItemId);
    rkHouse.usHighlight = usHandle;
    rkHouse.usHighlightAni = kRow.bFound ? FindHouseHighlightAni(kRow.usId) : 0xFFFF;
    // The first piece of a drag is kept until OnHouseDragEnd. If the press was on piece 12 and a
    // further call finds 15, the highlight becomes 15 while 12 stays remembered, so a release over
    // 15 is no click.
    if (rkHouse.usDragHighlight == 0xFFFF)
        rkHouse.usDragHighlight = usHandle;
}

void GameMiniHouse::OnHouseDragEnd()
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    const uint16_t usRemembered = rkHouse.usDragHighlight;
    // Forgotten before any early return, so a drag that ends in edit mode leaves nothing behind
    // that could turn a later release into a click.
    rkHouse.usDragHighlight = 0xFFFF;
    if (rkHouse.ucEditMode >= GameMiniHouseState::kEditModeEdit || usRemembered == 0xFFFF)
        return;
    if (FindHouseFurnitureUnderPointer() == usRemembered)
        OnFurnitureClicked(usRemembered);
}

// ---- Framework messages ---------------------------------------------------------------------------------

bool GameMiniHouse::RunMiniHouseEditMessage(uintptr_t uiMessage, uintptr_t uiA)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    switch (uiMessage)
    {
    case 180:
    case 202: OpenMiniHouseJoinWin(); return true;
    case 184:
        // Inside the house in edit mode: the edit mode ends.
        if (WorldMap::Get().miniHouseMode != 0 && rkHouse.ucEditMode != 0 && rkHouse.ucEditMode != 1)
        {
            const uint8_t ucZero = 0;
            m_rkGame.SendRequest(BuildRawRequest(35, 26, RequestRoute::Current, &ucZero, 1));
        }
        return true;
    case 185: RequestFurnitureUse(true); return true;
    case 186: StartFurniturePlacement(); return true;
    case 188: ShowHouseVisitorMenu(); return true;
    case 203: CloseMiniHouseJoinWin(); return true;
    case 204: ToggleMiniHousePasswordWin(); return true;
    case 205: CloseMiniHousePasswordWin(); return true;
    case 207: ShowMiniHouseTab(2); return true;
    case 208: UseHighlightedFurniture(); return true;
    case 209: UseHighlightedFurnitureAtCursor(); return true;
    case 210: PickUpHighlightedFurniture(); return true;
    case 211:
        // The copy takes the size of the form's buffer, so the greeting in kInfo must be at least
        // that large.
        std::memcpy(rkHouse.kSettingsForm.acGreeting, rkHouse.kInfo.acGreeting, sizeof(rkHouse.kSettingsForm.acGreeting));
        if (m_rkGame.GetWindows().m_pkMHSettingWin != nullptr)
            RunMiniHouseWinOp(&m_rkGame, MiniHouseWinOp::kCopyGreeting, reinterpret_cast<uintptr_t>(m_rkGame.GetWindows().m_pkMHInfoWin),
                              reinterpret_cast<uintptr_t>(m_rkGame.GetWindows().m_pkMHSettingWin));
        return true;
    case 212: SetMiniHouseMinimized(static_cast<uint32_t>(uiA)); return true;
    case 213: CloseMiniHouseInfoWin(static_cast<uint32_t>(uiA)); return true;
    case 214: EndFurniturePlacement(); return true;
    case 215: SendMiniHouseRefuse(); return true;
    case 216: RequestFurnitureUse(false); return true;
    case 220: SendSelectedFurnitureRow(); return true;
    case 223:
        // Without a chosen piece nothing is sent, but the message still counts as handled.
        if (rkHouse.usRepairKitTarget != 0xFFFF)
            SendRepairKitUse(rkHouse.ucRepairKitSlot, rkHouse.usRepairKitTarget);
        return true;
    case 230: VisitGuildHouse(static_cast<uint32_t>(uiA)); return true;
    default: return false;
    }
}

// Escape, layer 4: the furniture being placed or the highlight let go.
bool GameMiniHouse::EscapeHouseFurniture()
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    // False means there was nothing to let go, so the same key press can go to another layer. A
    // true result takes the press for this one.
    if (!rkHouse.bPlacing && rkHouse.usHighlight == 0xFFFF)
        return false;
    if (rkHouse.bPlacing)
        EndFurniturePlacement();
    rkHouse.usHighlight = 0xFFFF;
    rkHouse.usHighlightAni = 0xFFFF;
    return true;
}

// Escape, layer 5: the edit interface left and the open message boxes closed.
bool GameMiniHouse::EscapeHouseEdit()
{
    if (GameMiniHouseState::Get().ucEditMode != GameMiniHouseState::kEditModeEdit || m_rkGame.GetWindows().m_pkMHEditRoomWin == nullptr)
        return false;
    // Both arguments are false, so the edit mode itself ends along with the kit window and the
    // inventory lock.
    SetHouseEditUi(false, false);
    UiWindowManager& kUi = UiWindowManager::Get();
    // The list is copied first: closing changes it.
    std::vector<NiRefPtr<PgWin>> kBoxes;
    for (PgWin* pkWin : kUi.GetOpenList())
    {
        const char* pcName = pkWin != nullptr ? pkWin->GetName() : nullptr;
        // Only the first six characters are compared, so a name such as MsgBox2 matches as well.
        if (pcName != nullptr && std::strncmp(pcName, "MsgBox", 6) == 0)
            kBoxes.emplace_back(pkWin);
    }
    for (const NiRefPtr<PgWin>& spWin : kBoxes)
        kUi.CloseWindow(spWin.get());
    return true;
}

void InstallGameMiniHouseEdit()
{
    GameSeams& rkSeams = GetGameSeams();
    // The handler installed so far is kept by value before it is replaced, and the new one calls
    // it for what it does not take. The handler installed last is thus asked first, and a second
    // call of this function would put the same handler in front again.
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr)
        {
            switch (eOperation)
            {
            case GameOperation::kMiniHouseMessage:
                // A number this class does not know leaves the switch and goes to the next
                // handler, so others can share the same operation.
                if (pkState->MiniHouse().RunMiniHouseEditMessage(uiA, uiB))
                    return true;
                break;
            case GameOperation::kToggleMiniHouseMenuWin: pkState->MiniHouse().ToggleMiniHouseMenuWin(); return true;
            // The result is returned directly, even when it is false, so the next handler does not
            // see the two escape operations.
            case GameOperation::kEscapeFurniture: return pkState->MiniHouse().EscapeHouseFurniture();
            case GameOperation::kEscapeHouseEdit: return pkState->MiniHouse().EscapeHouseEdit();
            case GameOperation::kWorldObjectClicked:
                // A guild-house entrance: the visit question for its guild.
                if (uiA == 4)
                    return pkState->MiniHouse().AskGuildHouseVisit(static_cast<uint32_t>(uiB));
                break;
            default: break;
            }
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
    // The character menu's name entry hands its name to the name dialog.
    GameEventWindowHooks& rkEventHooks = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEventHooks.kWindowOp;
    rkEventHooks.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kGuildNameDialog)
        {
            // Here uiA carries the address of the name text, not a number. The operation ends at
            // this point and is not passed on.
            GetGuildNameDialog(pkState)->SetName(reinterpret_cast<const char*>(uiA));
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
    // The name dialog lives for the run; each entry makes the state its owner again.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // Unlike the two handlers above, this one takes no step for itself: after its own work
        // each step still goes to the next handler, or is reported when there is none.
        if (eStep == GameStep::kListenerManagers)
            GetGuildNameDialog(pkState);
        // The dialog outlives the state, so its owner is cleared when the state lets its listeners
        // go; otherwise it would keep a pointer to a state that may be gone.
        if (eStep == GameStep::kReleaseListenerManagers)
            GetGuildNameDialog()->SetOwner(nullptr);
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
