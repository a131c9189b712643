/*
 * Builds a ranking table window from a scene and fills it one row at a time. LoadFromScene creates
 * the texts, list, slide bar and buttons, whose command numbers come back through OnEvent5. AddRow
 * numbers rows by the list's current count and treats row 0 as the winner, so Clear has to run
 * before a new table is sent. The slide bar's range follows the row count, and its position in
 * turn sets the list's top row.
 */
#include "client/windows/ranking/PkKqRankingWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/ranking/RankingWinParts.h"

#include <cstring>
#include <string>

namespace
{
constexpr uintptr_t kKqRankCmdClose = 1;
constexpr uintptr_t kKqRankCmdSlide = 4;
// One text key per column, in the order of the header buttons "Title01" to "Title06".
constexpr uint32_t kKqRankHeaderKeys[PkKqRankingWin::kColumnCount] = {2444358637u, 3825352497u, 3897442868u,
                                                                3997647935u, 759714095u,  2684348915u};
constexpr int32_t kKqRankSlideBarShift = 20;
}  // namespace

bool PkKqRankingWin::LoadFromScene(PgEventSink* pkOwner, RankingOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\RankingWin.nif", "PkKqRankingWin", pkOwner) || !kBuild.CommonNodes(0))
        return false;
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", "RANKING", 5))
    {
        pkTitle->SetColorBytes(255, 255, 255, 255);
        pkTitle->SetEnabled(false);
    }
    PgWinText* pkCaption = ranking_parts::TextAtNodeMoved(kBuild, "Txt02", 20, -13, 1);
    m_pkCaption = pkCaption;
    m_pkWinnerText = ranking_parts::TextAtNodeMoved(kBuild, "Txt01", 20, -10, 5);
    // Only these two texts are required here. The title, list and slide bar may be missing, which
    // is why the other methods test the list and slide bar pointers before use.
    if (pkCaption == nullptr || m_pkWinnerText == nullptr)
        return false;
    pkCaption->SetText(GetTextByHash(kCaptionKey));
    // The caption's text drawn with a one-pixel shadow and three pixels between its lines.
    if (UiTextElements* pkNode = pkCaption->GetTextNode())
    {
        pkNode->SetShadowOffset(1);
        pkNode->SetLineSpacing(3);
    }
    m_pkWinnerText->SetColorBytes(255, 255, 128, 255);
    ranking_parts::CaptionedButton(kBuild, kKqRankCmdClose, {"Btn01Nor", "Btn01Click", "Btn01Over"},
                                   GetTextByHash(kCloseLabelKey), false);
    m_pkList = BuildColumnList(kBuild, this, "Text01", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                               {"Column01", "Column02", "Column03", "Column04", "Column05", "Column06"});
    if (m_pkList != nullptr)
    {
        // OnEvent5 has no branch for 2 or 3, so these row commands have no effect in this window.
        m_pkList->m_uiRowCommandId = 3;
        m_pkList->m_uiSecondRowCommandId = 2;
    }
    UiNodeImage kThumb;
    // The slide bar needs its thumb image first. If that cannot be built, m_pkSlideBar stays null
    // and the list works without scrolling.
    if (BuildUiNodeImage(kBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
    {
        m_pkSlideBar = CreateSlideBar(kBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                      kThumb.m_spImage.get(), 0, this);
        if (m_pkSlideBar != nullptr)
        {
            m_pkSlideBar->m_uiOrientation = 1;
            m_pkSlideBar->m_uiCommandId = kKqRankCmdSlide;
            m_pkSlideBar->SetX(m_pkSlideBar->GetX() - kKqRankSlideBarShift);
        }
    }
    for (uint32_t i = 0; i < kColumnCount; ++i)
    {
        // For i = 0 this gives "Title01Nor" and "Title01Over" with command 5, and for i = 5
        // "Title06..." with command 10. The over node also serves as the clicked look. OnEvent5
        // ignores these commands, so the headers do not sort.
        const std::string kStem = "Title0" + std::to_string(i + 1);
        const std::string kNor = kStem + "Nor";
        const std::string kOver = kStem + "Over";
        ranking_parts::CaptionedButton(kBuild, 5 + i, {kNor.c_str(), kOver.c_str(), kOver.c_str()},
                                       GetTextByHash(kKqRankHeaderKeys[i]), false);
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// The winner text is not reset here; it keeps the previous name until AddRow adds the next first
// row.
void PkKqRankingWin::Clear()
{
    if (m_pkList != nullptr)
        m_pkList->Clear();
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(0);
}

void PkKqRankingWin::AddRow(const char* pcName, uint32_t uiA, uint32_t uiB, uint32_t uiC, uint8_t, uint8_t, uint32_t uiD)
{
    if (m_pkList == nullptr)
        return;
    const char* pcShown = pcName != nullptr ? pcName : "";
    // The place is the row count before adding, plus one: with two rows present the new row reads
    // "3". This text fills cell 0, and cells 1 to 5 are set below.
    const uint32_t uiRow = m_pkList->AddRow(std::to_string(m_pkList->GetRowCount() + 1).c_str());
    if (uiRow == 0 && m_pkWinnerText != nullptr)
        m_pkWinnerText->SetText((std::string("\" ") + pcShown + " \"").c_str());
    m_pkList->SetCellText(uiRow, 1, pcShown);
    // Values are printed as signed, so 4294967295 shows as "-1". For the negated column, 5 shows
    // as "-5" and 4294967293, which is -3, shows as "3".
    m_pkList->SetCellText(uiRow, 2, std::to_string(static_cast<int32_t>(uiA)).c_str());
    // The second value is shown negated (wrapping as the 32-bit value does).
    m_pkList->SetCellText(uiRow, 3, std::to_string(static_cast<int32_t>(0u - uiB)).c_str());
    m_pkList->SetCellText(uiRow, 4, std::to_string(static_cast<int32_t>(uiC)).c_str());
    m_pkList->SetCellText(uiRow, 5, std::to_string(static_cast<int32_t>(uiD)).c_str());
    // The own name may be null and is tested before strcmp. The comparison is exact, including
    // upper and lower case.
    const char* pcOwn = m_pkGame != nullptr ? m_pkGame->GetOwnCharacterName() : nullptr;
    if (pcOwn != nullptr && std::strcmp(pcOwn, pcShown) == 0)
        m_pkList->SetRowColor(uiRow, 128, 245, 122);
    m_pkList->SetAllAlign(5);
    m_pkList->RefreshRows();
    // The range is updated after each row, so the bar already fits the table while rows are still
    // arriving.
    if (m_pkSlideBar != nullptr)
        m_pkSlideBar->SetRange(m_pkList->GetRowCount());
}

void PkKqRankingWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kKqRankCmdClose)
        PostUiEvent(this, 1, 0, 0);
    else if (uiA == kKqRankCmdSlide && m_pkList != nullptr && m_pkSlideBar != nullptr)
    {
        // A negative position is raised to 0 before the cast; -1 would otherwise become row
        // 4294967295.
        m_pkList->m_uiTopRow = static_cast<uint32_t>(m_pkSlideBar->m_iPosition < 0 ? 0 : m_pkSlideBar->m_iPosition);
        m_pkList->RefreshRows();
    }
}

PkKqRankingWin* CreatePkKqRankingWin(PgEventSink* pkOwner, RankingOwner* pkGame)
{
    return CreateGameWindow<PkKqRankingWin>(pkOwner, pkGame);
}
