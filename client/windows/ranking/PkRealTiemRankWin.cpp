/*
 * Keeps one record per character name and shows the records as a sortable score list. UpdateScore
 * stores the values, sorts by first value to give out ranks, sorts again in the chosen order and
 * rebuilds the list. The header buttons send 1 to 5 to OnEvent5, which are the SortOrder values
 * themselves, so a click only changes the order, re-sorts and rebuilds. RefreshList depends on
 * m_kRecords already being sorted, since it takes the leading records as they stand.
 */
#include "client/windows/ranking/PkRealTiemRankWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/ranking/RankingWinParts.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t kScoreBoardTitleKey2 = 2659676051u;
constexpr uintptr_t kScoreBoardCmdToggle = 0;

// These comparisons are strict, as std::stable_sort requires: equal values must give false both
// ways. Rank and name run upwards, the three scores downwards.
bool ScoreRankBefore(const RankRecord& a, const RankRecord& b) { return a.uiRank < b.uiRank; }
bool ScoreFirstBefore(const RankRecord& a, const RankRecord& b) { return a.uiFirst > b.uiFirst; }
// The unsigned cast fixes the order of bytes above 127. Where char is signed, 0xE9 would be
// negative and sort before "a"; here it comes after "z".
bool ScoreNameBefore(const RankRecord& a, const RankRecord& b)
{
    // Byte-wise, as unsigned bytes.
    return std::lexicographical_compare(a.kName.begin(), a.kName.end(), b.kName.begin(), b.kName.end(),
                                        [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
}
bool ScoreSecondBefore(const RankRecord& a, const RankRecord& b) { return a.uiSecond > b.uiSecond; }
bool ScoreThirdBefore(const RankRecord& a, const RankRecord& b) { return a.uiThird > b.uiThird; }
}  // namespace

bool PkRealTiemRankWin::LoadFromScene(PgEventSink* pkOwner, RankingOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\KDScoreRealTime.nif", "PkRealTiemRankWin", pkOwner))
        return false;
    for (const char* pcPanel : {"Plane", "Win", "Lose"})
        if (PgWinImage* pkImage = kBuild.Image(pcPanel, kGameWinTexture))
            pkImage->SetEnabled(false);
    if (PgWinImage* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    m_pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kScoreBoardTitleKey2), 5);
    if (m_pkTitle != nullptr)
    {
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
        m_pkTitle->SetEnabled(false);
    }
    m_pkToggle = kBuild.ButtonFromNodes(kScoreBoardCmdToggle, {"Cls", "ClsClick", "ClsOver"});
    // The labels follow the column order. The last two headers have no caption but still send
    // commands 4 and 5.
    const char* apcLabels[kColumnCount] = {GetTextByHash(2444358637u), GetText2ByHash(2561775767u),
                                           GetText2ByHash(2662436587u), "", ""};
    for (uint32_t i = 0; i < kColumnCount; ++i)
    {
        const std::string kStem = "Title0" + std::to_string(i + 1);
        const std::string kClick = kStem + "Click";
        const std::string kOver = kStem + "Over";
        // The command is i + 1 because 0 belongs to the toggle button. The numbers must stay equal
        // to the SortOrder values, as OnEvent5 casts them directly.
        m_apkHeaders[i] =
            ranking_parts::CaptionedButton(kBuild, i + 1, {kStem.c_str(), kClick.c_str(), kOver.c_str()}, apcLabels[i], true);
    }
    m_pkList = BuildColumnList(kBuild, this, "Plane01", {"ColumnBarNor"},
                               {"Column01", "Column02", "Column03", "Column04", "Column05"});
    if (m_pkList != nullptr)
        m_pkList->m_bShowSelection = false;
    kBuild.Place(0.9f, 0.5f);
    return true;
}

// Note the parameter order: the third value comes before the second. Swapping them would compile
// without complaint and exchange the last two columns.
void PkRealTiemRankWin::UpdateScore(const char* pcName, uint32_t uiFirst, uint32_t uiThird, uint32_t uiSecond)
{
    const std::string kName = pcName != nullptr ? pcName : "";
    auto it = std::find_if(m_kRecords.begin(), m_kRecords.end(), [&](const RankRecord& r) { return r.kName == kName; });
    if (it == m_kRecords.end())
    {
        m_kRecords.push_back(RankRecord());
        // push_back may move the vector's storage and always invalidates end(), so the iterator is
        // taken afresh.
        it = m_kRecords.end() - 1;
    }
    it->kName = kName;
    it->uiFirst = uiFirst;
    it->uiSecond = uiSecond;
    it->uiThird = uiThird;
    it->uiRank = 0;
    // Ranks come from positions after this sort, so ties get different ranks: 30, 50, 50 become 3,
    // 1, 2, with the earlier of the two fifties first. The second sort must come after the
    // numbering, or ranks would follow the displayed order.
    SortRecords(SortOrder::FirstDescending);
    for (size_t i = 0; i < m_kRecords.size(); ++i)
        m_kRecords[i].uiRank = static_cast<uint32_t>(i + 1);
    SortRecords(m_eOrder);
    RefreshList();
    SetVisible(true);
}

void PkRealTiemRankWin::Clear()
{
    m_kRecords.clear();
    if (m_pkList != nullptr)
        m_pkList->Clear();
    SetVisible(false);
}

void PkRealTiemRankWin::SetRowsVisible(bool bVisible)
{
    m_ucRowsVisible = bVisible ? 1 : 0;
    uint32_t uiIndex = 0;
    // The toggle has to stay visible, or the player could not bring the rows back. The loop relies
    // on NextChildWin advancing uiIndex and returning null at the end.
    while (PgWin* pkChild = NextChildWin(uiIndex))
        if (pkChild != m_pkToggle && pkChild != m_pkTitle)
            pkChild->SetVisible(bVisible);
}

void PkRealTiemRankWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kScoreBoardCmdToggle)
    {
        SetRowsVisible(m_ucRowsVisible == 0);
        return;
    }
    // The range check comes before the cast, so m_eOrder holds only values that SortOrder names.
    if (uiA < 1 || uiA > 5)
        return;
    m_eOrder = static_cast<SortOrder>(uiA);
    SortRecords(m_eOrder);
    RefreshList();
}

void PkRealTiemRankWin::SortRecords(SortOrder eOrder)
{
    bool (*pfnBefore)(const RankRecord&, const RankRecord&) = &ScoreFirstBefore;
    switch (eOrder)
    {
    case SortOrder::RankAscending: pfnBefore = &ScoreRankBefore; break;
    case SortOrder::FirstDescending: pfnBefore = &ScoreFirstBefore; break;
    case SortOrder::NameAscending: pfnBefore = &ScoreNameBefore; break;
    case SortOrder::SecondDescending: pfnBefore = &ScoreSecondBefore; break;
    case SortOrder::ThirdDescending: pfnBefore = &ScoreThirdBefore; break;
    }
    // The stable sort keeps equal records in their previous order: after a click on the name
    // header, one on the second score leaves equal scores sorted by name.
    std::stable_sort(m_kRecords.begin(), m_kRecords.end(), pfnBefore);
}

void PkRealTiemRankWin::RefreshList()
{
    if (m_pkList == nullptr)
        return;
    // The limit counts leading records, including the own one. With 12 records and the own at
    // position 4, the list has the own row and eight others; with the own at position 11 it has
    // the own row and nine others.
    const size_t uiShown = std::min<size_t>(kShownOthers, m_kRecords.size());
    m_pkList->Clear();
    // The name is tested for null first, because building a std::string from a null pointer is
    // undefined.
    const std::string kOwn = m_pkGame != nullptr && m_pkGame->GetOwnCharacterName() != nullptr
                                 ? m_pkGame->GetOwnCharacterName()
                                 : std::string();
    // This pass covers all records, not just the leading ones, so the own row appears at the top
    // however low it is ranked.
    for (const RankRecord& kRecord : m_kRecords)
        if (kRecord.kName == kOwn)
            AddRecordRow(kRecord, true);
    for (size_t i = 0; i < uiShown; ++i)
        if (m_kRecords[i].kName != kOwn)
            AddRecordRow(m_kRecords[i], false);
    m_pkList->RefreshRows();
}

// The list must exist; RefreshList checks that before calling. The cells run rank, first value,
// name, second, third, which matches header commands 1 to 5, so a change of column order has to be
// made in both places.
void PkRealTiemRankWin::AddRecordRow(const RankRecord& kRecord, bool bOwn)
{
    const uint32_t uiRow = m_pkList->AddRow(std::to_string(static_cast<int32_t>(kRecord.uiRank)).c_str());
    m_pkList->SetCellText(uiRow, 1, std::to_string(static_cast<int32_t>(kRecord.uiFirst)).c_str());
    m_pkList->SetCellText(uiRow, 2, kRecord.kName.c_str());
    m_pkList->SetCellText(uiRow, 3, std::to_string(static_cast<int32_t>(kRecord.uiSecond)).c_str());
    m_pkList->SetCellText(uiRow, 4, std::to_string(static_cast<int32_t>(kRecord.uiThird)).c_str());
    if (bOwn)
        m_pkList->SetRowColor(uiRow, 102, 255, 51);
    else
        m_pkList->SetRowColor(uiRow, 255, 255, 0);
}

PkRealTiemRankWin* CreatePkRealTiemRankWin(PgEventSink* pkOwner, RankingOwner* pkGame)
{
    return CreateGameWindow<PkRealTiemRankWin>(pkOwner, pkGame);
}
