/*
 * Builds the world list and its exit window from scene files, fills eight row buttons and their
 * lamps from LoginServerInfo, and hands the player's choice to the owning AccountFrameWork. Build
 * creates the rows and lamps hidden; PlayOpenSound then lays out the rows and selects the
 * remembered one. Clicks arrive in OnEvent5 and keys in Update, and both set m_iSavedRow before
 * SelectRow turns it into m_iSelectedWorld. Confirm tells the owner and saves the row and page.
 * The double-click state is shared: OnEvent5 starts it, Update lets it run out and Confirm clears
 * it.
 */
#include "client/states/WorldSelectWin.h"

#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/states/AccountFrameWork.h"
#include "client/states/FrontEndHelpers.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/input/NiInputKeyboard.h"

#include <algorithm>
#include <string>
#include "platform/os/File.h"

#include <cstring>

namespace world_select_detail
{
constexpr uint32_t kPartsTexture = 16;
constexpr uint32_t kAtlasTexture = 17;
constexpr char kListScene[] = "Account\\LoginServerList.nif";
constexpr char kExitScene[] = "Account\\Exit.nif";
constexpr char kSavedChoiceFile[] = "WCInfo.hsb";
// One image is 98 by 37 pixels, smaller than the steps of 100 and 50 in AtlasCorner, so
// neighbouring images do not touch.
constexpr uint32_t kAtlasCellW = 98;
constexpr uint32_t kAtlasCellH = 37;
// Indexed by Lamp, so the order must follow that enum. Build adds the two-digit row number, which
// makes the good lamp of the first row "ServerConGood_01".
const char* const kLampPrefixes[WorldSelectWin::kLampKinds] = {"ServerConGood_", "ServerConBusy_", "ServerConNormal_",
                                                               "ServerConCheck_", "ServerConClosed_"};

// Makes one button from three scene nodes. When the normal node yields no image the result is
// null, and the Build that called fails with it. The command given here comes back as uiA in
// OnEvent5.
PgWinBut* WorldButtonFromNodes(NiNode* pkScene, const char* pcNormal, const char* pcClick, const char* pcOver,
                          NiTexture* pkTexture, PgWin* pkFrame, const UiNodeImage& kFrame, uintptr_t uiCommand,
                          NiRefPtr<WinStateImage>* pspImage = nullptr)
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, pcNormal, pkTexture, kImage))
        return nullptr;
    // LayOutRows writes the states by index, 0 to 2, so the normal image comes first and these two
    // must keep their order.
    AddUiNodeState(kImage.m_spImage.get(), pkScene, pcClick);
    AddUiNodeState(kImage.m_spImage.get(), pkScene, pcOver);
    // A second reference for the caller, so that LayOutRows can change the texture coordinates
    // after the button is made.
    if (pspImage != nullptr)
        *pspImage = kImage.m_spImage;
    // Node positions are in scene space, while the button sits inside the frame: a node at x 300
    // in a frame at x 250 gives a button at x 50.
    return CreateButtonControl(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY, kImage.m_spImage.get(), pkFrame,
                               uiCommand, pcNormal, 0);
}

std::string SavedChoicePath()
{
    return std::string(GetResSystemPath()) + kSavedChoiceFile;
}
} // namespace world_select_detail

using namespace world_select_detail;

// ---- The exit window ----------------------------------------------------------------------------------

WorldSelectExitWin::~WorldSelectExitWin() = default;

bool WorldSelectExitWin::Build(AccountFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiTexture* pkTexture = FindUiTexture(kPartsTexture);
    NiRefPtr<NiNode> spScene = LoadUiScene(kExitScene);
    if (pkTexture == nullptr || !spScene)
        return false;
    UiNodeImage kFrame;
    // The frame must exist before the button, which is made as its child.
    if (!BuildUiNodeImage(spScene.get(), "Frame", pkTexture, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "WorldSelectExitWin", 0))
        return false;
    if (WorldButtonFromNodes(spScene.get(), "ExitNor", "ExitClick", "ExitOver", pkTexture, this, kFrame, 0) == nullptr)
        return false;
    UiWindowManager& kUi = UiWindowManager::Get();
    // Created at 0, 0 and moved only now: the place is a fraction of the screen size and so
    // follows the resolution.
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.95f, 0.06f);
    return true;
}

void WorldSelectExitWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0 && m_pkOwner != nullptr)
        m_pkOwner->LeaveWorldList();
}

// ---- The world list -----------------------------------------------------------------------------------

WorldSelectWin::~WorldSelectWin() = default;

// The order of the tests matters: 1 must be caught before the last test, which takes what is left
// of 0 to 4 as closed. Status 7 passes the first two tests and is good; 11 passes them all and
// gets no lamp.
WorldSelectWin::Lamp WorldSelectWin::LampOfStatus(uint8_t ucStatus)
{
    if (ucStatus == 1)
        return LAMP_CHECK;
    if (ucStatus == 5 || ucStatus == 10)
        return LAMP_BUSY;
    if (ucStatus >= 6 && ucStatus <= 8)
        return LAMP_GOOD;
    if (ucStatus == 9)
        return LAMP_NORMAL;
    if (ucStatus <= 4)
        return LAMP_CLOSED;
    return LAMP_NONE;
}

// The atlas holds four worlds to a line, 100 pixels apart, with the states of a world 50 apart
// below each other. A line of worlds is 150 high and its first image starts 12 down. World 5 in
// state 2 gives x = 100 * 1 = 100 and y = 150 * 1 + 12 + 100 = 262.
void WorldSelectWin::AtlasCorner(uint32_t uiWorld, uint32_t uiState, uint32_t& ruiX, uint32_t& ruiY)
{
    ruiX = 100 * (uiWorld % 4);
    ruiY = 150 * (uiWorld / 4) + 12 + 50 * uiState;
}

// The outputs are written only on success, so the caller's defaults survive a failure.
bool WorldSelectWin::ReadSavedChoice(int32_t& riRow, int32_t& riPage)
{
    const auto kBytes = os::ReadWholeFile(SavedChoicePath().c_str(), 64);
    if (!kBytes || kBytes->size() < 8)
        return false;
    const uint8_t* pucBytes = kBytes->data();
    // Put together byte by byte, so the result does not depend on the machine's byte order. The
    // fourth byte is made unsigned before its shift, as a set top bit would not fit an int. Bytes
    // 03 00 00 00 give row 3, and FF FF FF FF give -1, no row.
    const int32_t iRow = static_cast<int32_t>(pucBytes[0] | (pucBytes[1] << 8) | (pucBytes[2] << 16) |
                                              (static_cast<uint32_t>(pucBytes[3]) << 24));
    const int32_t iPage = static_cast<int32_t>(pucBytes[4] | (pucBytes[5] << 8) | (pucBytes[6] << 16) |
                                               (static_cast<uint32_t>(pucBytes[7]) << 24));
    // The file may have been edited: a row that is no row of the page is not taken.
    if (iRow < -1 || iRow >= kRows)
        return false;
    riRow = iRow;
    riPage = iPage;
    return true;
}

// A missing texture, scene, frame, button or lamp ends the build with false; the panel and the
// exit window may be absent. The frame comes first because the other controls are made as its
// children.
bool WorldSelectWin::Build(AccountFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiTexture* pkParts = FindUiTexture(kPartsTexture);
    NiTexture* pkAtlas = FindUiTexture(kAtlasTexture);
    NiRefPtr<NiNode> spScene = LoadUiScene(kListScene);
    if (pkParts == nullptr || pkAtlas == nullptr || !spScene)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Frame", pkParts, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "WorldSelectWin", 0))
        return false;
    if (PgWinImage* pkPanel = CreateImageFromNode(spScene.get(), "Panel01", pkParts, this))
        pkPanel->SetEnabled(false);
    if (WorldButtonFromNodes(spScene.get(), "SelectNor", "SelectClick", "SelectOver", pkParts, this, kFrame, 0) == nullptr)
        return false;
    // LayOutRows divides atlas pixels by these sizes; the minimum of 1 keeps it from dividing by
    // zero.
    if (NiSourceTexture* pkSource = dynamic_cast<NiSourceTexture*>(pkAtlas))
    {
        m_uiAtlasW = std::max<uint32_t>(1, pkSource->GetWidth());
        m_uiAtlasH = std::max<uint32_t>(1, pkSource->GetHeight());
    }
    for (int32_t r = 0; r < kRows; ++r)
    {
        // The command is the row plus 2, because 0 is the select button and 1 leaves the list: row
        // 0 sends 2 and row 7 sends 9. Node names count from 01, so row 0 uses "ServerNameNor_01".
        m_apkButtons[r] = WorldButtonFromNodes(spScene.get(), FormatText("ServerNameNor_%.2d", r + 1),
                                          FormatText("ServerNameClick_%.2d", r + 1),
                                          FormatText("ServerNameOver_%.2d", r + 1), pkAtlas, this, kFrame,
                                          static_cast<uintptr_t>(r + 2), &m_aspButtonImages[r]);
        if (m_apkButtons[r] == nullptr)
            return false;
        // Hidden until LayOutRows finds a world for the row.
        m_apkButtons[r]->SetVisible(false);
        // Each row gets one image per lamp kind up front; RefreshLamps shows at most one of them,
        // so a changed status needs no new image.
        for (int32_t k = 0; k < kLampKinds; ++k)
        {
            m_apkLamps[r][k] = CreateImageFromNode(spScene.get(), FormatText("%s%.2d", kLampPrefixes[k], r + 1),
                                                   pkParts, this);
            if (m_apkLamps[r][k] == nullptr)
                return false;
            m_apkLamps[r][k]->SetEnabled(false);
            m_apkLamps[r][k]->SetVisible(false);
        }
    }
    UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.51f, 0.6f);
    int32_t iPage = 0;
    // On failure m_iSavedRow keeps its -1 and PlayOpenSound clears the choice. The page stays in
    // this local, since opening starts on page 0.
    m_bSavedRowLoaded = ReadSavedChoice(m_iSavedRow, iPage);
    // A missing exit window does not fail the list: opening, closing and destroying each test
    // m_pkExit for null.
    m_pkExit = CreateWindowOf<WorldSelectExitWin>([&](WorldSelectExitWin& kWin) { return kWin.Build(pkOwner); });
    return true;
}

// Null for a row or kind out of range, which also covers LAMP_NONE (-1).
PgWinImage* WorldSelectWin::GetLamp(int32_t iRow, int32_t iKind) const
{
    return (iRow >= 0 && iRow < kRows && iKind >= 0 && iKind < kLampKinds) ? m_apkLamps[iRow][iKind] : nullptr;
}

// Forgets the remembered row and any click in progress. The selected world and the button toggles
// are not touched.
void WorldSelectWin::ClearChoice()
{
    m_iSavedRow = -1;
    m_iPendingButton = -1;
    m_iFirstEmptyRow = -1;
    m_bClickPending = false;
    m_bDoubleClick = false;
}

// The page must be set before LayOutRows, which reads it, and LayOutRows must run before
// SelectRow, because it pulls a saved row beyond the list back to the last world. With saved row 6
// and three worlds, row 2 is selected.
void WorldSelectWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    if (m_pkExit != nullptr)
        UiWindowManager::Get().OpenWindow(m_pkExit);
    m_iPage = 0;
    m_iSelectedWorld = -1;
    if (!m_bSavedRowLoaded)
        ClearChoice();
    LayOutRows();
    if (m_bSavedRowLoaded)
        SelectRow(m_iSavedRow);
}

void WorldSelectWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    if (m_pkExit != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkExit);
}

void WorldSelectWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // The window manager may have destroyed the exit window first, so it is asked before the
    // pointer is handed back to it.
    if (m_pkExit != nullptr && kUi.IsAlive(m_pkExit))
        kUi.DestroyWindow(m_pkExit);
    m_pkExit = nullptr;
    PgWinFrame::OnDestroy();
}

// Shows a button for each world of the page and points its images at that world's part of the
// atlas. It also finds m_iFirstEmptyRow, where the Down key stops.
void WorldSelectWin::LayOutRows()
{
    const LoginServerInfo& kInfo = LoginServerInfo::Instance();
    bool bEmptySeen = false;
    for (int32_t r = 0; r < kRows; ++r)
    {
        PgWinBut* pkButton = m_apkButtons[r];
        if (pkButton == nullptr)
            continue;
        pkButton->SetToggle(false);
        const int32_t iEntry = m_iPage * kRows + r;
        if (iEntry < kInfo.GetWorldCount())
        {
            pkButton->SetVisible(true);
            m_iFirstEmptyRow = -1;
            const LoginServerInfo::WorldEntry* pkWorld = kInfo.GetWorld(iEntry);
            WinStateImage* pkImage = m_aspButtonImages[r].get();
            for (uint32_t s = 0; pkWorld != nullptr && pkImage != nullptr && s < 3 && s < pkImage->GetStateCount(); ++s)
            {
                uint32_t uiX = 0, uiY = 0;
                AtlasCorner(pkWorld->ucFirstByte, s, uiX, uiY);
                const float fL = static_cast<float>(uiX) / m_uiAtlasW;
                const float fT = static_cast<float>(uiY) / m_uiAtlasH;
                const float fR = static_cast<float>(uiX + kAtlasCellW) / m_uiAtlasW;
                const float fB = static_cast<float>(uiY + kAtlasCellH) / m_uiAtlasH;
                // Marked changed: a button drawn before (an earlier list) would keep its old cell.
                if (NiScreenElementsData* pkQuad = pkImage->GetQuad(s))
                {
                    // The corners run top left, bottom left, bottom right, top right. For world 5
                    // in state 2 on a 512 by 512 atlas they span 100/512 to 198/512 across and
                    // 262/512 to 299/512 down.
                    pkQuad->SetTexCoords(0, 0, NiFloatPair(fL, fT), NiFloatPair(fL, fB), NiFloatPair(fR, fB),
                                         NiFloatPair(fR, fT));
                    pkQuad->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
                }
            }
        }
        else
        {
            pkButton->SetVisible(false);
            // Only the first empty row counts. With no worlds at all r is 0 here, so a saved row
            // becomes -1, which SelectRow takes as none.
            if (!bEmptySeen)
            {
                bEmptySeen = true;
                m_iFirstEmptyRow = r;
                if (m_iSavedRow >= r)
                    m_iSavedRow = r - 1;
            }
        }
    }
    RefreshLamps();
}

// Can run alone when only the statuses have changed. A row's lamps all go dark before one is lit,
// so an old status leaves nothing behind.
void WorldSelectWin::RefreshLamps()
{
    const LoginServerInfo& kInfo = LoginServerInfo::Instance();
    for (int32_t r = 0; r < kRows; ++r)
    {
        for (int32_t k = 0; k < kLampKinds; ++k)
            if (m_apkLamps[r][k] != nullptr)
                m_apkLamps[r][k]->SetVisible(false);
        const LoginServerInfo::WorldEntry* pkWorld = kInfo.GetWorld(m_iPage * kRows + r);
        if (pkWorld == nullptr || m_iPage * kRows + r >= kInfo.GetWorldCount())
            continue;
        const Lamp eLamp = LampOfStatus(pkWorld->ucLastByte);
        // LAMP_NONE is -1 and must not reach the array index.
        if (eLamp != LAMP_NONE && m_apkLamps[r][eLamp] != nullptr)
            m_apkLamps[r][eLamp]->SetVisible(true);
    }
}

// Marks one row and takes its world number. A row outside 0..7 only clears the marks and leaves
// m_iSelectedWorld as it was; a row without a world entry sets it to -1.
void WorldSelectWin::SelectRow(int32_t iRow)
{
    for (PgWinBut* pkButton : m_apkButtons)
        if (pkButton != nullptr)
            pkButton->SetToggle(false);
    if (iRow < 0 || iRow >= kRows)
        return;
    const LoginServerInfo::WorldEntry* pkWorld = LoginServerInfo::Instance().GetWorld(m_iPage * kRows + iRow);
    m_iSelectedWorld = pkWorld != nullptr ? pkWorld->ucFirstByte : -1;
    if (m_apkButtons[iRow] != nullptr)
        m_apkButtons[iRow]->SetToggle(true);
    // Comes last because ChooseWorld gets no argument: m_iSelectedWorld must already hold the new
    // world when the owner is told.
    if (m_bDoubleClick)
        Confirm();
}

void WorldSelectWin::Confirm()
{
    // Members are still used after this call, so ChooseWorld must not destroy this window before
    // it returns.
    if (m_pkOwner != nullptr)
        m_pkOwner->ChooseWorld();
    uint8_t aucFile[8];
    const uint32_t uiRow = static_cast<uint32_t>(m_iSavedRow);
    const uint32_t uiPage = static_cast<uint32_t>(m_iPage);
    for (int i = 0; i < 4; ++i)
    {
        // Lowest byte first, the form ReadSavedChoice expects: row 3 becomes 03 00 00 00.
        aucFile[i] = static_cast<uint8_t>(uiRow >> (8 * i));
        aucFile[4 + i] = static_cast<uint8_t>(uiPage >> (8 * i));
    }
    os::WriteWholeFile(SavedChoicePath().c_str(), aucFile, sizeof(aucFile));
    m_iPendingButton = -1;
    m_bClickPending = false;
    m_bDoubleClick = false;
}

void WorldSelectWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
    {
        Confirm();
        return;
    }
    if (uiA == 1)
    {
        if (m_pkOwner != nullptr)
            m_pkOwner->LeaveWorldList();
        return;
    }
    if (uiA < 2 || uiA > 9)
        return;
    const int32_t iButton = static_cast<int32_t>(uiA);
    const int32_t iRow = iButton - 2;
    m_iSavedRow = iRow;
    // A further click while the first is pending. On the same button it sets m_bDoubleClick, and
    // SelectRow then confirms; on another it only moves the selection, while the pending button
    // and its time stay.
    if (m_bClickPending)
    {
        if (iButton == m_iPendingButton)
            m_bDoubleClick = true;
        SelectRow(iRow);
        return;
    }
    // The event brings no time that is used here, so the click gets the time of the latest Update.
    m_fClickTime = m_fNow;
    m_bClickPending = true;
    m_iPendingButton = iButton;
    SelectRow(iRow);
}

void WorldSelectWin::Update(float fTime)
{
    m_fNow = fTime;
    // After a click at 10.0, a second one counts until an Update at 10.5 or later ends the wait.
    if (IsVisible() && m_bClickPending && fTime - m_fClickTime >= kDoubleClickSeconds)
    {
        m_bClickPending = false;
        m_iPendingButton = -1;
    }
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    // While a box is shown over the list (a refusal, a lost connection) its keys are the box's:
    // Escape and Enter answer the box, and their release after it closed is not taken again
    // here (no second world request, no leaving the list behind the box's back).
    const PgWin* pkModal = UiWindowManager::Get().GetCurrentModal();
    if (pkModal != nullptr && pkModal != this)
    {
        for (uint32_t i = 0; i < kHeldKeyCount; ++i)
            if (pkKeyboard != nullptr && pkKeyboard->IsKeyDown(kHeldKeys[i]))
                m_abKeyTakenByBox[i] = true;
        return;
    }
    bool abReleased[kHeldKeyCount] = {};
    for (uint32_t i = 0; i < kHeldKeyCount; ++i)
    {
        abReleased[i] = KeyWasReleased(pkKeyboard, kHeldKeys[i]);
        // A key still held when the box closed gives one release here. It is swallowed and its
        // mark removed, so the next press counts again.
        if (abReleased[i] && m_abKeyTakenByBox[i])
        {
            abReleased[i] = false;
            m_abKeyTakenByBox[i] = false;
        }
    }
    if (KeyWasReleased(pkKeyboard, kKeyUp) || KeyWasReleased(pkKeyboard, kKeyPad8))
    {
        // Up goes from no row to row 0, and stays on row 0 once there.
        m_iSavedRow = m_iSavedRow < 0 ? 0 : std::max(0, m_iSavedRow - 1);
        SelectRow(m_iSavedRow);
    }
    else if (KeyWasReleased(pkKeyboard, kKeyDown) || KeyWasReleased(pkKeyboard, kKeyPad2))
    {
        // Down stops at the last world: with three worlds m_iFirstEmptyRow is 3, so row 2 stays.
        // On a full page it is -1 and the limit of kRows holds the choice at row 7.
        if (m_iSavedRow < 0)
            m_iSavedRow = 0;
        else if (m_iSavedRow + 1 < kRows && m_iSavedRow + 1 != m_iFirstEmptyRow)
            ++m_iSavedRow;
        SelectRow(m_iSavedRow);
    }
    if (abReleased[0])
    {
        // Cleared before the owner is told, so nothing of this window is touched after
        // LeaveWorldList.
        ClearChoice();
        if (m_pkOwner != nullptr)
            m_pkOwner->LeaveWorldList();
    }
    else if (abReleased[1] || abReleased[2])
        Confirm();
}

WorldSelectWin* CreateWorldSelectWin(AccountFrameWork* pkOwner)
{
    return CreateWindowOf<WorldSelectWin>([&](WorldSelectWin& kWin) { return kWin.Build(pkOwner); });
}

