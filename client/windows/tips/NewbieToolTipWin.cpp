/*
 * Runs a paged help window for new players from one state map, where 1 means a tip is still to
 * come and 0 that it has been shown; entry 0 is the switch, and there 1 turns tips off.
 * ReloadTipStates fills the map from the owner's bit mask, and OnTipEvent changes it and writes it
 * back. Page texts pass through ShowTip, RunPage and AddWrappedText into the list, whose top row
 * follows the slide bar. The states must be loaded before events or paging, because both stop
 * early when the entries they look up are missing.
 */
#include "client/windows/tips/NewbieToolTipWin.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/tips/TipOwner.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kTipTitleKey2 = 0x8B92789A;
constexpr uint32_t kTipCloseLabelKey2 = 0xDA2E403F;
constexpr uint32_t kTipSwitchTextKey2 = 0xCFE0BDF9;
// Command ids given to the bar, the check and the two page buttons. OnEvent5 switches on the same
// values, so a new control needs its own id and a case there.
constexpr uintptr_t kTipCmdScroll = 1;
constexpr uintptr_t kTipCmdSwitch = 2;
constexpr uintptr_t kTipCmdPrevious = 3;
constexpr uintptr_t kTipCmdNext = 4;
// Share of the column width that a row may fill, about 1/1.05. A cell 100 wide gives 95.238, cut
// to 95, so a row ends a little before the cell's edge.
constexpr float kTipRowWidthFactor = 0.952381f;

struct TipPageLine
{
    uint32_t uiKey;
    bool bEmptyRowAfter;
};

// The page of each tip: its texts (second text table) and whether an empty row follows each.
const std::vector<TipPageLine>& TipPageOf(int32_t iTip)
{
    // The index is the tip id, so the order of the entries matters, and a new tip needs a larger
    // kLastTip as well as an entry at the end. Entry 0 is empty because id 0 is the switch. In
    // entry 5 the fourth text has no empty row after it, so the fifth follows it directly.
    static const std::vector<TipPageLine> s_akPages[NewbieToolTipWin::kLastTip + 1] = {
        {},
        {{0xEFB9CD15, true}, {0x3E79796E, true}, {0x3E7A796E, true}, {0x3E7B796E, true}, {0x9DC0C7B3, false}},
        {{0xC5362AD8, true}, {0x718F7998, true}, {0x718F7999, true}, {0x718F799A, true}},
        {{0xF4BFDC02, true}, {0x437F885B, true}, {0x4380885B, true}, {0x4381885B, true}, {0xA2C6D6A0, false}},
        {{0xF4B5D507, true}, {0x43758160, true}, {0x43768160, true}, {0x43778160, true}, {0xA2BCCFA5, false}},
        {{0xD7F8A6C0, true}, {0x3047666C, true}, {0x3047676C, true}, {0x3047686C, false}, {0x61A6686C, true},
         {0x75A6ADBA, false}},
        {{0xD83330E1, true}, {0x848C7FA1, true}, {0x848C7FA2, true}, {0x848C7FA3, true}, {0xD2D1DEE8, false}},
        {{0xE22526E4, true}, {0x8E7E75A4, true}, {0x8E7E75A5, true}, {0x8E7E75A6, true}, {0x8E7E75A7, true},
         {0xDCC3D4EC, false}},
        {{0xE9BCD309, true}, {0x387C7F62, true}, {0x387D7F62, true}, {0x977D7F93, true}, {0x387E7F62, true},
         {0x977E7F93, true}, {0x97C3CDA7, false}},
        {{0xACED271A, true}, {0x6C998069, true}, {0x6D998069, true}, {0x6E998069, true}, {0xB3E7C5C8, false}},
        {{0xDC4C0AD3, true}, {0x88A55993, true}, {0x88A55994, true}, {0x88A55995, true}, {0x88A55996, true},
         {0xD6EAB8DB, false}},
        {{0x2817FA51, true}, {0x77D7A6AA, true}, {0x77D8A6AA, true}, {0x77D9A6AA, true}, {0xD61EF4EF, false}},
        {{0x3C0C0258, true}, {0x8BCCAEB1, true}, {0x8BCDAEB1, true}, {0xEACDAEE2, true}, {0x8BCEAEB1, true},
         {0xEA13FCF6, false}},
    };
    static const std::vector<TipPageLine> s_kNone;
    // Both results are statics, so the returned reference stays valid after the call. An id
    // outside 0 to 12 gets the empty page instead of reading past the array.
    return iTip >= 0 && iTip <= NewbieToolTipWin::kLastTip ? s_akPages[iTip] : s_kNone;
}

// Makes a disabled yellow label. Null means the node gave no text control, which LoadFromScene
// treats as a failed load for the title and for the switch text.
PgWinText* TipYellowText(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign)
{
    PgWinText* pkText = kBuild.TextAtNode(pcNode, pcText, iAlign);
    if (pkText != nullptr)
    {
        pkText->SetColorBytes(255, 255, 0, 255);
        pkText->SetEnabled(false);
    }
    return pkText;
}
}  // namespace

// Fails when the scene, the title or the switch text cannot be built. The buttons, list, bar,
// check and marker may be missing without failing the load, which is why the other methods test
// those pointers before use.
bool NewbieToolTipWin::LoadFromScene(PgEventSink* pkOwner, TipOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\BeginnerTip.nif", "NewbieToolTipWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    if (PgWinImage* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    if (TipYellowText(kBuild, "WinTitle", GetText2ByHash(kTipTitleKey2), 1) == nullptr)
        return false;
    for (const char* pcPanel : {"Panel01", "Panel02", "IconSlot"})
        if (PgWinImage* pkImage = kBuild.Image(pcPanel, kGameWinTexture))
            pkImage->SetEnabled(false);
    UiNodeImage kClose;
    if (BuildUiNodeImage(pkScene, "ClsNor", FindUiTexture(kGameWinTexture), kClose))
    {
        AddUiNodeState(kClose.m_spImage.get(), pkScene, "ClsClick");
        AddUiNodeState(kClose.m_spImage.get(), pkScene, "ClsOver");
        // Node positions and the build origin share one coordinate space; subtracting the origin
        // gives a position relative to this window. The other controls built by hand below do the
        // same.
        CreateSimpleButtonControl(kClose.m_iX - kBuild.GetOriginX(), kClose.m_iY - kBuild.GetOriginY(),
                                  kClose.m_spImage.get(), this);
    }
    kBuild.Button(kTipCmdPrevious, "PrePage");
    kBuild.Button(kTipCmdNext, "NextPage");
    UiNodeImage kDraw;
    if (BuildUiNodeImage(pkScene, "DrawNor", FindUiTexture(kGameWinTexture), kDraw))
    {
        AddUiNodeState(kDraw.m_spImage.get(), pkScene, "DrawClick");
        AddUiNodeState(kDraw.m_spImage.get(), pkScene, "DrawOver");
        PgWinBut* pkDraw = CreateSimpleButtonControl(kDraw.m_iX - kBuild.GetOriginX(), kDraw.m_iY - kBuild.GetOriginY(),
                                                     kDraw.m_spImage.get(), this);
        if (PgWinText* pkLabel = CreateButtonCaption(pkDraw, GetText2ByHash(kTipCloseLabelKey2)))
            pkLabel->SetColorBytes(255, 255, 0, 255);
    }
    // The tip text: one column per row.
    {
        SLWCreateInfo kInfo;
        auto spRow = kInfo.AddItem();
        spRow->m_uiKind = 1;
        spRow->m_spScene = pkScene;
        spRow->m_kNodeNames = {"ColumnNor"};
        auto spColumn = kInfo.AddItem();
        spColumn->m_uiKind = 2;
        spColumn->m_spScene = pkScene;
        spColumn->m_kNodeNames = {"Column01"};
        UiNodeImage kArea;
        // The row description has to build before the list can use it. If it or the text area
        // fails, m_pkList stays null and the window opens without tip text.
        if (kInfo.Build(FindUiTexture(kGameWinTexture)) &&
            BuildUiNodeImage(pkScene, "TextField01", FindUiTexture(kGameWinTexture), kArea))
            m_pkList = CreateListBox(kArea.m_iX - kBuild.GetOriginX(), kArea.m_iY - kBuild.GetOriginY(),
                                     kArea.m_spImage.get(), this, kInfo, 0, false);
        if (m_pkList != nullptr)
        {
            // The rows are lines of running text, so picking one has no meaning here.
            m_pkList->m_bShowSelection = false;
            m_pkList->SetAllAlign(4);
        }
    }
    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0, this);
        if (m_pkBar != nullptr)
        {
            m_pkBar->m_uiOrientation = 1;
            // With this id a bar movement arrives in OnEvent5 as kTipCmdScroll, which copies the
            // bar's position to the list.
            m_pkBar->m_uiCommandId = kTipCmdScroll;
        }
    }
    UiNodeImage kCheck;
    if (BuildUiNodeImage(pkScene, "WindowModNor", FindUiTexture(kGameWinTexture), kCheck))
    {
        AddUiNodeState(kCheck.m_spImage.get(), pkScene, "WindowModClick");
        m_pkCheck = CreateListRowBut(kCheck.m_iX - kBuild.GetOriginX(), kCheck.m_iY - kBuild.GetOriginY(),
                                     kCheck.m_spImage.get(), this, kTipCmdSwitch, kTipCmdSwitch);
    }
    if (TipYellowText(kBuild, "Text01", GetText2ByHash(kTipSwitchTextKey2), 1) == nullptr)
        return false;
    m_spMarker = LoadUiScene("Game\\BegginnerTip01.nif");
    if (m_spMarker)
    {
        // The marker starts hidden; OnTipEvent uncovers it when a tip fires.
        m_spMarker->SetAppCulled(true);
        // The node is found by the generic root name and then renamed, so a later search has to
        // use NewbieExclaMark.
        if (NiAVObject* pkRoot = m_spMarker->FindObjectByName("Scene Root"))
            pkRoot->SetName("NewbieExclaMark");
    }
    if (m_pkCheck != nullptr)
        m_pkCheck->SetSelected(GetTipState(0) != 0);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

uint8_t NewbieToolTipWin::GetTipState(int32_t iTip) const
{
    auto it = m_kStates.find(iTip);
    return it != m_kStates.end() ? it->second : 0;
}

// Bit i of the mask becomes the state of tip i: a mask of 0x1FFE gives tip 0 state 0 (tips on) and
// tips 1 to 12 state 1 (pending). Without an owner the mask counts as 0. Since emplace does not
// overwrite, calling this again does not bring in changed bits for tips already in the map.
void NewbieToolTipWin::ReloadTipStates()
{
    const uint32_t uiMask = m_pkGame != nullptr ? m_pkGame->GetTipMask() : 0;
    for (int32_t i = 0; i <= kLastTip; ++i)
        m_kStates.emplace(i, static_cast<uint8_t>((uiMask >> i) & 1u));
}

void NewbieToolTipWin::SaveTipStates()
{
    if (m_pkGame == nullptr)
        return;
    // Starting from the owner's current mask keeps the bits of ids that the map does not hold.
    // With mask 6 and tip 1 now at state 0, bit 1 is cleared and 4 is written back.
    uint32_t uiMask = m_pkGame->GetTipMask();
    for (const auto& [iTip, ucState] : m_kStates)
    {
        const uint32_t uiBit = 1u << (static_cast<uint32_t>(iTip) % 32u);
        uiMask = ucState != 0 ? (uiMask | uiBit) : (uiMask & ~uiBit);
    }
    m_pkGame->SetTipMask(uiMask);
}

void NewbieToolTipWin::OnTipEvent(int32_t iTip)
{
    auto it = m_kStates.find(iTip);
    // An ordinary tip can go from 1 to 0 but not back, so firing it twice leaves it shown. Tip 0
    // passes in either state and therefore flips.
    if (it != m_kStates.end() && (it->second == 1 || iTip == 0))
        it->second = it->second != 0 ? 0 : 1;
    // Saving comes before the early returns below, so a flip of the switch is stored too.
    SaveTipStates();
    auto itSwitch = m_kStates.find(0);
    if (itSwitch == m_kStates.end())
        return;
    if (iTip == 0)
    {
        if (m_pkCheck != nullptr)
            m_pkCheck->SetSelected(itSwitch->second != 0);
        return;
    }
    // ShowTip clears the list itself but returns at once for an id out of range; this clear leaves
    // the list empty in that case as well.
    if (m_pkList != nullptr)
        m_pkList->Clear();
    ShowTip(iTip);
    // With tips off the page is still loaded and the tip still counts as shown; just the marker
    // and the waiting flag are left out.
    if (itSwitch->second != 0)
        return;
    if (m_pkGame != nullptr && m_pkGame->GetTipCharacterLevel() <= kMarkerLevelLimit)
    {
        if (m_spMarker)
            m_spMarker->SetAppCulled(false);
        // Set even when the marker scene did not load, so the flag does not depend on the marker
        // being visible.
        m_ucTipWaiting = 1;
    }
}

void NewbieToolTipWin::FollowCharacter()
{
    NiPoint3 kHead;
    // Without a head point the marker keeps its last position.
    if (!m_spMarker || m_pkGame == nullptr || !m_pkGame->GetTipHeadPoint(kHead))
        return;
    // Translation sets the marker's own position on each call, so the rise does not add up: a head
    // at z 10 puts it at 14.
    m_spMarker->SetTranslate(kHead.x, kHead.y, kHead.z + kMarkerRise);
}

void NewbieToolTipWin::AddWrappedText(const char* pcText)
{
    if (m_pkList == nullptr || pcText == nullptr)
        return;
    // The width of a real cell is preferred; the width of the whole list stands in while there is
    // no visible row or cell to measure.
    int32_t iColumnWidth = m_pkList->GetWidth();
    if (m_pkList->GetVisibleRowCount() > 0)
        if (UiLabel* pkCell = m_pkList->GetCell(0, 0))
            iColumnWidth = pkCell->GetWidth();
    // The clamp to 0 keeps a negative width from becoming a huge unsigned one.
    const uint32_t uiRowWidth = static_cast<uint32_t>(static_cast<float>(std::max(iColumnWidth, 0)) * kTipRowWidthFactor);
    const std::string kText(pcText);
    size_t uiPos = 0;
    while (uiPos < kText.size())
    {
        uint32_t uiFit = FitUiTextToWidth(0, kText.c_str() + uiPos, uiRowWidth);
        // A row always takes at least one byte, so a narrow column cannot stall the loop.
        if (uiFit == 0)
            uiFit = 1;
        size_t uiEnd = std::min(kText.size(), uiPos + uiFit);
        // Break at a line end inside the piece.
        const size_t uiNewLine = kText.find('\n', uiPos);
        // The line end is taken into the piece and then removed from the row, so the next piece
        // starts after it. For "ab\ncd" with room for 5 bytes, the end moves from 5 to 3, the rows
        // are "ab" and "cd", and two line ends in a row give an empty row.
        if (uiNewLine != std::string::npos && uiNewLine < uiEnd)
            uiEnd = uiNewLine + 1;
        std::string kRow = kText.substr(uiPos, uiEnd - uiPos);
        if (!kRow.empty() && kRow.back() == '\n')
            kRow.pop_back();
        m_pkList->AddRow(kRow.c_str());
        uiPos = uiEnd;
    }
    m_pkList->SetAllAlign(4);
    SyncScrollBar();
    m_pkList->RefreshRows();
}

void NewbieToolTipWin::RunPage(int32_t iTip)
{
    for (const TipPageLine& kLine : TipPageOf(iTip))
    {
        AddWrappedText(GetText2ByHash(kLine.uiKey));
        if (kLine.bEmptyRowAfter && m_pkList != nullptr)
            m_pkList->AddRow("");
    }
}

// Clears first, so pages do not pile up. Id 0 passes the range check and leaves an empty list, as
// its page has no lines. Without a list the current tip does not change.
void NewbieToolTipWin::ShowTip(int32_t iTip)
{
    if (iTip < 0 || iTip > kLastTip || m_pkList == nullptr)
        return;
    m_pkList->Clear();
    m_iCurrentTip = iTip;
    RunPage(iTip);
    // AddWrappedText has already synced, but RunPage may add an empty row after the last text, as
    // on page 2. This second sync counts that row in the bar's range.
    SyncScrollBar();
    m_pkList->RefreshRows();
}

// The map is sorted by id, so neighbours come in number order and pending tips are skipped. With
// tips 1 and 3 shown and 2 pending, going forward from 1 opens 3 and going back from 3 opens 1. At
// either end the page stays as it is.
void NewbieToolTipWin::ShowNeighbourTip(bool bForward)
{
    auto itCurrent = m_kStates.find(m_iCurrentTip);
    if (itCurrent == m_kStates.end())
        return;
    if (bForward)
    {
        for (auto it = std::next(itCurrent); it != m_kStates.end(); ++it)
            if (it->second == 0 && it->first != 0 && it->first != m_iCurrentTip)
            {
                ShowTip(it->first);
                return;
            }
        return;
    }
    // Backward, stopping before the map's first entry.
    for (auto it = itCurrent; it != m_kStates.begin();)
    {
        --it;
        // The first entry is tip 0 once the states are loaded, so going back from tip 1 ends here.
        if (it == m_kStates.begin())
            return;
        if (it->second == 0 && it->first != 0 && it->first != m_iCurrentTip)
        {
            ShowTip(it->first);
            return;
        }
    }
}

// Needed after rows are added or removed: the bar's range follows the row count, and the list's
// top row is then read from the bar, with a negative position taken as 0.
void NewbieToolTipWin::SyncScrollBar()
{
    if (m_pkBar == nullptr || m_pkList == nullptr)
        return;
    m_pkBar->SetRange(m_pkList->GetRowCount());
    m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkBar->m_iPosition, 0));
}

void NewbieToolTipWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kTipCmdScroll:
        if (m_pkBar != nullptr && m_pkList != nullptr)
        {
            m_pkList->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkBar->m_iPosition, 0));
            m_pkList->RefreshRows();
        }
        break;
    case kTipCmdSwitch: OnTipEvent(0); break;
    case kTipCmdPrevious: ShowNeighbourTip(false); break;
    case kTipCmdNext: ShowNeighbourTip(true); break;
    default: break;
    }
}

void NewbieToolTipWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    m_ucShown = 1;
    if (m_pkCheck != nullptr)
        m_pkCheck->SetSelected(GetTipState(0) != 0);
}

void NewbieToolTipWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    m_ucShown = 0;
    // Paging in the next opening counts from tip 1 unless ShowTip runs first.
    m_iCurrentTip = 1;
}

void NewbieToolTipWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // The shown flag limits wheel handling to the time between the open and close calls. The list
    // and bar are passed as held, so either is null if it was not built.
    if (m_pkGame != nullptr && m_ucShown != 0)
        m_pkGame->ListWheelScroll(m_pkList, m_pkBar);
}

NewbieToolTipWin* CreateNewbieToolTipWin(PgEventSink* pkOwner, TipOwner* pkGame)
{
    return CreateGameWindow<NewbieToolTipWin>(pkOwner, pkGame);
}

void RegisterTipWindows()
{
    RegisterGameWindow("NewbieToolTipWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<TipOwner>(pkOwner);
        // An owner that does not provide TipOwner gets no window, so LoadFromScene is not reached
        // from here with a null game pointer.
        return pkGame != nullptr ? CreateNewbieToolTipWin(pkOwner, pkGame) : nullptr;
    });
}
