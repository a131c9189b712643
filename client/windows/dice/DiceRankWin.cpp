// The dice hall of fame.
#include "client/windows/dice/DiceWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// This id shares OnEvent5() with the tabs (0 and 1) and the closing buttons (4 and 5), so a new
// command must not reuse any of them.
constexpr uintptr_t kRankCmdScroll = 2;
constexpr uint32_t kRankTitle = 949315223u;
// The position in this array is the group index that m_aapkMedals, m_auiGroupEnd and MedalOfRow()
// use, so the order must stay gold, silver, bronze.
constexpr const char* kMedalNodes[3] = {"Rank_Gold", "Rank_Silver", "Rank_Bronze"};

}  // namespace

DiceListWheelScroll& DiceRankWheelScroll()
{
    static DiceListWheelScroll s_kScroll;
    return s_kScroll;
}

// Reads through a copy of the reader, so the caller's read position does not move. A body that
// ends early keeps the entries read whole so far and drops the one that was cut.
void ReadDiceRankList(const ByteReader& rkBody, size_t uiAt, std::vector<DiceRankEntry>& rkList, uint32_t uiMost)
{
    rkList.clear();
    ByteReader kReader = rkBody;
    kReader.Seek(uiAt);
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok())
        return;
    for (uint32_t i = 0; i < ucCount && i < uiMost; ++i)
    {
        DiceRankEntry kEntry;
        if (!kReader.Bytes(kEntry.acName, sizeof(kEntry.acName)))
            return;
        kEntry.uiAmount = kReader.U32();
        if (!kReader.Ok())
            return;
        rkList.push_back(kEntry);
    }
}

// Only the scene, the title and the three captions can fail the load. A missing list, bar or medal
// leaves a null member, which the other methods test before use.
bool DiceRankWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\DiceGameHallOfFame.nif", "DiceRank", pkOwner))
        return false;
    for (const char* pcPanel : {"Panel01", "Panel02", "Plane01"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kRankTitle), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetEnabled(false);
    CreateButtonCaption(kBuild.Button(5, "Btn01"), GetTextByHash(1331644831u));
    kBuild.Button(4, "Cls");
    m_pkList = BuildColumnList(kBuild, this, "TextBox", {"ColumnBarNor", "ColumnBarOver", "ColumnBarOver"},
                               {"Column01", "Column02", "Column03"});
    if (m_pkList != nullptr)
    {
        m_pkList->SetColumnAlign(1, 4);
        m_pkList->m_bShowSelection = true;
    }
    UiNodeImage kThumb;
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkBar = CreateSlideBar(kBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                 kThumb.m_spImage.get(), 0, this);
        if (m_pkBar != nullptr)
        {
            m_pkBar->m_uiOrientation = 1;
            m_pkBar->m_uiCommandId = kRankCmdScroll;
        }
    }
    // The tab buttons post their own index, which OnEvent5() hands straight to SelectTab().
    m_apkTabs[0] = kBuild.ButtonFromNodes(0, {"JobTabOff01", "JobTabOn01", "JobTabOn01"});
    m_apkTabs[1] = kBuild.ButtonFromNodes(1, {"JobTabOff02", "JobTabOn02", "JobTabOn02"});
    CreateButtonCaption(m_apkTabs[0], GetTextByHash(2861589888u));
    CreateButtonCaption(m_apkTabs[1], GetTextByHash(1094200734u));
    const char* const apcCaptions[3] = {GetTextByHash(2444358637u), GetTextByHash(524452521u),
                                        GetText2ByHash(4148176706u)};
    const char* const apcCaptionNodes[3] = {"Text01", "Text02", "Text03"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        PgWinText* pkCaption = kBuild.TextAtNode(apcCaptionNodes[i], apcCaptions[i], 5);
        if (pkCaption == nullptr)
            return false;
        pkCaption->SetEnabled(false);
    }
    // Each group has its own 20 images made from one node, because tied players share a rank and
    // each of their rows needs a medal. They stay hidden until Update() places them.
    for (uint32_t uiGroup = 0; uiGroup < 3; ++uiGroup)
        for (uint32_t i = 0; i < kMedals; ++i)
        {
            PgWinImage* pkMedal = kBuild.Image(kMedalNodes[uiGroup], kGameWinTexture);
            if (pkMedal == nullptr)
                break;
            pkMedal->SetVisible(false);
            pkMedal->SetEnabled(false);
            m_aapkMedals[uiGroup][i] = pkMedal;
        }
    // Must follow the creation of the list, the bar and the tabs, since it sets the tab looks and
    // refreshes the rows.
    SelectTab(0);
    UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.4f, 0.5f);
    return true;
}

// The first count stands at offset 2 and its entries start at 3, so (403 - 3) / 20 = 20 entries
// fit before the second list. Without that limit a larger count would read the second list's bytes
// as names and amounts.
void DiceRankWin::SetRankLists(const ByteReader& rkBody)
{
    // The first list's entries end where the second list's count stands.
    ReadDiceRankList(rkBody, 2, m_kList1, static_cast<uint32_t>((kSecondList - 3) / kEntryBytes));
    ReadDiceRankList(rkBody, kSecondList, m_kList2);
    Refresh();
}

// Turns the button index into the list number that GetList() takes: 0 becomes 1, anything else
// becomes 2.
void DiceRankWin::SelectTab(uint32_t uiTab)
{
    for (uint32_t i = 0; i < 2; ++i)
        if (m_apkTabs[i] != nullptr)
        {
            m_apkTabs[i]->SetToggle(i == uiTab);
            m_apkTabs[i]->SetState(i == uiTab ? 1 : 0);
        }
    m_uiTab = uiTab == 0 ? 1 : 2;
    Refresh();
}

void DiceRankWin::Refresh()
{
    if (m_pkList != nullptr)
        m_pkList->Clear();
    FillList();
    // The range is read after FillList() has added the rows, so the bar matches the new list and
    // not the cleared one.
    if (m_pkBar != nullptr && m_pkList != nullptr)
        m_pkBar->SetRange(m_pkList->GetRowCount());
}

// Ranks by amount, with ties sharing a rank, and relies on the entries arriving in falling order.
// Amounts 500, 500, 300, 200, 100 give ranks 0, 0, 1, 2, 3, so the group ends become 2, 3, 4 and
// the fifth row is labelled 4. The first three ranks get no number because a medal stands there.
void DiceRankWin::FillList()
{
    m_auiGroupEnd[0] = m_auiGroupEnd[1] = m_auiGroupEnd[2] = 0;
    const std::vector<DiceRankEntry>& rkList = GetList(m_uiTab);
    if (rkList.empty())
    {
        if (m_pkList != nullptr)
            m_pkList->RefreshRows();
        return;
    }
    uint32_t uiRank = 0;
    uint32_t uiPrevious = rkList.front().uiAmount;
    uint32_t uiRow = 1;
    for (const DiceRankEntry& rkEntry : rkList)
    {
        if (rkEntry.uiAmount < uiPrevious)
            ++uiRank;
        char acRank[24] = {};
        if (uiRank >= 3)
            std::snprintf(acRank, sizeof(acRank), "%u%s", uiRank + 1, "  ");
        else
            m_auiGroupEnd[uiRank] = uiRow;
        if (m_pkList != nullptr)
        {
            const uint32_t uiAt = m_pkList->AddRow(acRank);
            // The name may fill all 16 bytes with no terminator, so its length is bounded by the
            // field.
            const std::string kName(rkEntry.acName, strnlen(rkEntry.acName, sizeof(rkEntry.acName)));
            m_pkList->SetCellText(uiAt, 1, kName.c_str());
            m_pkList->SetCellText(uiAt, 2, std::to_string(static_cast<int32_t>(rkEntry.uiAmount)).c_str());
        }
        uiPrevious = rkEntry.uiAmount;
        ++uiRow;
    }
    if (m_pkList != nullptr)
        m_pkList->RefreshRows();
}

// Compares the visible row with each group end less the scroll. With ends 2, 3, 5 and top row 1
// the limits are 1, 2, 4: visible row 0 is gold, 1 silver, 2 and 3 bronze. The values are signed
// because a group scrolled off the top has a negative limit. An empty group ends at 0 and never
// matches.
int32_t DiceRankWin::MedalOfRow(uint32_t uiVisibleRow) const
{
    const int64_t llScroll = m_pkList != nullptr ? m_pkList->m_uiTopRow : 0;
    const int64_t llRow = uiVisibleRow;
    if (m_pkList != nullptr && uiVisibleRow + llScroll >= m_pkList->GetRowCount())
        return -1;
    for (int32_t iGroup = 0; iGroup < 3; ++iGroup)
        if (llRow < static_cast<int64_t>(m_auiGroupEnd[iGroup]) - llScroll)
            return iGroup;
    return -1;
}

void DiceRankWin::Update(float)
{
    // The wheel step runs before the medals are placed, so they follow any scrolling it does in
    // the same frame.
    if (DiceRankWheelScroll() && m_pkList != nullptr && m_pkBar != nullptr)
        DiceRankWheelScroll()(m_pkList, m_pkBar);
    for (auto& rkGroup : m_aapkMedals)
        for (PgWinImage* pkMedal : rkGroup)
            if (pkMedal != nullptr)
                pkMedal->SetVisible(false);
    if (m_pkList == nullptr)
        return;
    // Counts the images already handed out per group; once a group has used its 20, its further
    // rows get no medal.
    uint32_t auiUsed[3] = {};
    for (uint32_t i = 0; i < m_pkList->GetVisibleRowCount(); ++i)
    {
        const int32_t iMedal = MedalOfRow(i);
        if (iMedal < 0 || auiUsed[iMedal] >= kMedals)
            continue;
        PgWinImage* pkMedal = m_aapkMedals[static_cast<uint32_t>(iMedal)][auiUsed[iMedal]++];
        if (pkMedal == nullptr)
            continue;
        pkMedal->SetPosition(m_pkList->GetX() + m_pkList->GetCellX(i, 0) + 10, m_pkList->GetY() + m_pkList->GetCellY(i, 0));
        pkMedal->SetVisible(true);
    }
}

void DiceRankWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case 0:
    case 1: SelectTab(static_cast<uint32_t>(uiA)); return;
    case kRankCmdScroll:
        if (m_pkList != nullptr && m_pkBar != nullptr)
        {
            m_pkBar->SetRange(m_pkList->GetRowCount());
            // A negative position is raised to 0 first, as the cast to unsigned would turn it into
            // a huge row number.
            m_pkList->m_uiTopRow = static_cast<uint32_t>(m_pkBar->m_iPosition < 0 ? 0 : m_pkBar->m_iPosition);
            m_pkList->RefreshRows();
        }
        return;
    case 4:
    case 5:
        if (IsVisible())
            UiWindowManager::Get().CloseWindow(this);
        return;
    default: return;
    }
}
