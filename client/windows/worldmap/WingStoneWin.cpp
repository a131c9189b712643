/*
 * Runs the teleport window around one selection: a place index, its map id and the text shown for
 * it. RefreshTitle, SelectEntry and Update set that selection, and the button commands arriving in
 * OnEvent5 act on it through the WingStoneOwner. Flying sends its request and closes the window at
 * once. Saving takes two steps: SaveHere sends the request and the window stays open, then Update
 * rewrites the selection once OnPlaceSaved has run and the owner reports the save as confirmed.
 * SetItemSlot dims the wing's inventory cell, and flying, saving and closing undim it.
 */
#include "client/windows/worldmap/WingStoneWin.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/worldmap/WingPlaces.h"
#include "client/windows/worldmap/WingStoneMapWin.h"
#include "client/windows/worldmap/WingStoneOwner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kWingTitleKey = 0xF00AF4F0;
constexpr uint32_t kWingFlyKey = 0x9DBEF9F3;
constexpr uint32_t kWingSaveKey = 0xA9A2E0DE;
constexpr uint32_t kWingCancelKey = 0xF2073F2E;
// These ids are given to the buttons in LoadFromScene and come back as uiA in OnEvent5, so both
// places must use the same ones.
constexpr uintptr_t kWingCmdList = 1;
constexpr uintptr_t kWingCmdFly = 2;
constexpr uintptr_t kWingCmdSave = 3;
constexpr uintptr_t kWingCmdPreview = 4;
constexpr uintptr_t kWingCmdClose = 5;
// Byte 54 of a MapInfo row: 1 where no place may be saved.
constexpr size_t kWingNoSaveFlagOffset = 54;

// A null text and an empty one both give the fallback. The result is one of the two pointers
// passed in, not a copy.
const char* WingOrText(const char* pcText, const char* pcFallback)
{
    return pcText != nullptr && pcText[0] != '\0' ? pcText : pcFallback;
}

// Lays a text control of the same size over pkOn, shifted down by iDown: over a button at y 100
// with iDown 3 it starts at y 103. A null pkOn gives null, so the caller's member stays null.
PgWinText* WingTextBelow(PgWin* pkOn, PgWin* pkParent, int32_t iDown, int32_t iAlign)
{
    if (pkOn == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(pkOn->GetX(), pkOn->GetY() + iDown, static_cast<uint32_t>(pkOn->GetWidth()),
                                          static_cast<uint32_t>(pkOn->GetHeight()), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(iAlign);
        pkText->SetEnabled(false);
    }
    return pkText;
}
}  // namespace

std::string WingPlaceRowText(uint32_t uiRow, int32_t iMapId)
{
    if (iMapId == -1)
        return FormatGameText(GetTextByHash(WingStoneWin::kEmptyPlaceKey), {int64_t{uiRow}});
    char acHead[16];
    // The buffer holds the longest case: a ten-digit row gives 13 characters and the terminator.
    // Row 2 gives " 2. ".
    std::snprintf(acHead, sizeof(acHead), " %u. ", uiRow);
    return acHead + MapDisplayNameById(iMapId);
}

// Fails when the scene, the title or the explanation box is missing. The icon, the list button and
// the texts may be absent; their members then stay null, which is why later uses test them.
bool WingStoneWin::LoadFromScene(PgEventSink* pkOwner, WingStoneOwner* pkGame)
{
    m_pkGame = pkGame;
    m_usStoneItem = ItemIdOfName("WingStone01_1");
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GoddessWing.nif", "WingStoneWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", WingOrText(GetTextByHash(kWingTitleKey), "GoddessWingWin"), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetEnabled(false);
    kBuild.Button(kWingCmdClose, "Cls");
    if (PgWinImage* pkSlot = kBuild.Image("Slot00", kGameWinTexture))
    {
        pkSlot->SetEnabled(false);
        m_pkIcon = CreateIconSlotBut(pkSlot->GetX(), pkSlot->GetY(), this);
    }
    PgWinImage* pkExplainBox = kBuild.Image("Textbox_Exp", kGameWinTexture);
    if (pkExplainBox == nullptr)
        return false;
    pkExplainBox->SetEnabled(false);
    m_pkExplanation = WingTextBelow(pkExplainBox, this, 1, 5);
    if (m_pkExplanation != nullptr)
        m_pkExplanation->SetColorBytes(255, 255, 255, 255);
    if (PgWinBut* pkList = kBuild.Button(kWingCmdList, "List"))
        m_pkDestinationText = WingTextBelow(pkList, this, 3, 5);
    CreateButtonCaption(kBuild.ButtonFromNodes(kWingCmdFly, {"BtnNor02", "BtnClick02", "BtnOver02"}),
                        WingOrText(GetTextByHash(kWingFlyKey), "Fly"));
    CreateButtonCaption(kBuild.ButtonFromNodes(kWingCmdSave, {"BtnNor01", "BtnClick01", "BtnOver01"}),
                        WingOrText(GetTextByHash(kWingSaveKey), "Save Position"));
    CreateButtonCaption(kBuild.ButtonFromNodes(kWingCmdPreview, {"BtnNor03", "BtnClick03", "BtnOver03"}),
                        WingOrText(GetTextByHash(kWingCancelKey), "cancel"));
    (void)pkScene;
    ShowStoneState();
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void WingStoneWin::SetDestination(const std::string& kText)
{
    m_kDestination = kText;
    if (m_pkDestinationText != nullptr)
        m_pkDestinationText->SetText(m_kDestination.c_str());
}

void WingStoneWin::RefreshTitle()
{
    // A place picked from the list, or one flown to, is not replaced by the first entry.
    if (m_ucDestinationChosen != 0)
        return;
    WingPlaces kPlaces;
    if (!ReadOwnWingPlaces(kPlaces) || kPlaces.uiCount == 0)
        return;
    const int16_t sMap = kPlaces.akPlaces[0].sMapId;
    SetDestination(WingPlaceRowText(1, sMap));
    m_sSelectedMap = sMap == -1 ? int16_t{-1} : sMap;
    m_iSelectedIndex = 0;
}

void WingStoneWin::SetItemSlot(int32_t iCell)
{
    m_iItemCell = iCell;
    if (m_pkGame != nullptr)
        m_pkGame->SetInventoryCellDimmed(iCell, true);
}

void WingStoneWin::ReleaseItemSlot()
{
    // The cell starts at -1, so nothing is undimmed before SetItemSlot. The number is kept
    // afterwards, so a second call only repeats the same undim.
    if (m_pkGame != nullptr && m_iItemCell >= 0)
        m_pkGame->SetInventoryCellDimmed(m_iItemCell, false);
}

void WingStoneWin::SelectEntry(int32_t iRow, const char* pcRowText, int32_t iMapId)
{
    // Rows outside 0 to 4 are dropped before any field changes, because the index later goes into
    // the place array and, as one byte, into the requests.
    if (iRow < 0 || iRow >= static_cast<int32_t>(WingPlaces::kMaxPlaces))
        return;
    m_iSelectedIndex = iRow;
    // Must come before the empty test below, which compares the stored text.
    SetDestination(pcRowText != nullptr ? pcRowText : "");
    m_sSelectedMap = static_cast<int16_t>(iMapId);
    m_ucDestinationChosen = 1;
    // An empty place is known by its map id too: the row's text carries its number and so never
    // equals the bare empty-place text.
    m_ucEmptySelected = (m_kDestination == GetTextByHash(kEmptyRowKey) || iMapId == -1) ? 1 : 0;
}

void WingStoneWin::Teleport()
{
    if (m_ucEmptySelected != 0)
    {
        if (m_pkGame != nullptr)
            m_pkGame->PrintSystemMessage(WingOrText(GetTextByHash(kNoPlaceKey), "Unknown Text"));
        m_ucEmptySelected = 0;
        return;
    }
    if (m_pkGame == nullptr)
        return;
    m_pkGame->SendWingFly(static_cast<uint8_t>(m_iSelectedIndex));
    ReleaseItemSlot();
    // The preview is closed only if Preview opened it from here; the close button closes it
    // regardless.
    if (m_ucPreviewOpened != 0)
        m_pkGame->CloseWingStoneMap();
    UiWindowManager::Get().CloseWindow(this);
}

void WingStoneWin::OnPlaceSaved()
{
    // Only half of the condition: Update also waits for the owner's confirmed flag before it
    // changes the text.
    m_ucPositionSaved = 1;
}

void WingStoneWin::OnFlown()
{
    m_ucDestinationChosen = 1;
    m_iLastFlown = m_iSelectedIndex;
}

void WingStoneWin::SaveHere()
{
    if (m_pkGame == nullptr)
        return;
    char acMap[12] = {};
    // Without a map name or a MapInfo row there is no flag to read, and the request goes out.
    if (m_pkGame->GetCurrentMapName(acMap))
        if (const uint8_t* pucRow = MapInfoTable::FindByName(acMap))
        {
            // The reader is bounded by the row's length, so a row too short to hold byte 54 counts
            // as one without the ban.
            ByteReader kRow(pucRow, DataTable::GetServedRowLength(pucRow));
            if (kRow.Seek(kWingNoSaveFlagOffset) && kRow.U8() == 1 && kRow.Ok())
            {
                m_pkGame->PrintSystemMessage(WingOrText(GetTextByHash(kNoSaveHereKey), "Unknown Text"));
                return;
            }
        }
    m_pkGame->SendWingSave(static_cast<uint8_t>(m_iSelectedIndex));
    ReleaseItemSlot();
}

void WingStoneWin::Preview()
{
    if (m_pkGame == nullptr)
        return;
    if (m_sSelectedMap == -1)
    {
        m_pkGame->PrintSystemMessage(WingOrText(GetTextByHash(kNoPlaceKey), "Unknown Text"));
        return;
    }
    WingPlaces kPlaces;
    // The coordinates are taken over only when the place at the index still has the selected map;
    // otherwise the last ones stay, 0 and 0 at first.
    if (ReadOwnWingPlaces(kPlaces) && m_iSelectedIndex >= 0 && static_cast<uint32_t>(m_iSelectedIndex) < kPlaces.uiCount &&
        kPlaces.akPlaces[m_iSelectedIndex].sMapId == m_sSelectedMap)
    {
        m_fSavedX = static_cast<float>(kPlaces.akPlaces[m_iSelectedIndex].uiX);
        m_fSavedY = static_cast<float>(kPlaces.akPlaces[m_iSelectedIndex].uiY);
    }
    // The picture is set before the preview opens. ShowMap's result is not used, as a picture that
    // fails to load leaves a black one to show.
    if (WingStoneMapWin* pkMap = m_pkGame->GetWingStoneMapWin())
        pkMap->ShowMap(m_sSelectedMap, m_fSavedX, m_fSavedY);
    if (m_pkGame->OpenWingStoneMap())
        m_ucPreviewOpened = 1;
}

void WingStoneWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kWingCmdList:
        if (m_pkGame != nullptr)
            m_pkGame->ShowWingPlaceList();
        break;
    case kWingCmdFly: Teleport(); break;
    case kWingCmdSave: SaveHere(); break;
    case kWingCmdPreview: Preview(); break;
    case kWingCmdClose:
        ReleaseItemSlot();
        UiWindowManager::Get().CloseWindow(this);
        if (m_pkGame != nullptr)
            m_pkGame->CloseWingStoneMap();
        break;
    default: break;
    }
}

void WingStoneWin::ShowStoneState()
{
    const ItemObject* pkStone = m_usStoneItem != 0xFFFF ? Inventory::Get().FindItem(m_usStoneItem) : nullptr;
    if (m_pkIcon != nullptr)
    {
        if (pkStone != nullptr)
            m_pkIcon->ShowItem(m_usStoneItem, 0, 0, Inventory::Get().CountItem(m_usStoneItem));
        else
        {
            m_pkIcon->ShowItem(kNoStoneIconItem, 0, 0, 0);
            m_pkIcon->SetCountText("0\n");
        }
    }
    if (m_pkExplanation != nullptr)
        m_pkExplanation->SetText(WingOrText(GetTextByHash(pkStone != nullptr ? kHaveStoneKey : kNoStoneKey), "Unknown Text"));
}

void WingStoneWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // Runs on each Update ahead of the early return, so the icon and count follow the inventory
    // even when no save is pending.
    ShowStoneState();
    if (m_ucPositionSaved == 0 || m_pkGame == nullptr || !m_pkGame->IsWingSaveConfirmed())
        return;
    char acMap[12] = {};
    m_pkGame->GetCurrentMapName(acMap);
    char acHead[16];
    std::snprintf(acHead, sizeof(acHead), " %d. ", m_iSelectedIndex + 1);
    SetDestination(acHead + MapDisplayNameByName(acMap));
    WingPlaces kPlaces;
    // The new map id must replace the old one, since Preview compares it with the saved place and
    // refuses -1.
    if (ReadOwnWingPlaces(kPlaces) && m_iSelectedIndex >= 0 && static_cast<uint32_t>(m_iSelectedIndex) < kPlaces.uiCount)
        m_sSelectedMap = kPlaces.akPlaces[m_iSelectedIndex].sMapId;
    // Clearing both flags makes the rewrite happen once per save.
    m_ucPositionSaved = 0;
    m_pkGame->ClearWingSaveConfirmed();
}

WingStoneWin* CreateWingStoneWin(PgEventSink* pkOwner, WingStoneOwner* pkGame)
{
    return CreateGameWindow<WingStoneWin>(pkOwner, pkGame);
}
