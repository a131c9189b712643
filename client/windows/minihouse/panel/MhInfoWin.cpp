// The house information tab: the house's fields, the player count against the maximum and the
// other characters present with the house's value for each.
#include "client/windows/minihouse/panel/HousePanelParts.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <string>

namespace
{
// Shows the texts of one house tab and a two-column list of the characters in the house.
// LoadFromScene builds the controls, SetFields supplies the texts, and PlayOpenSound then reads
// the characters from the game to rebuild the list and the count. SetFields should come before
// that, because the reference name and the first field decide which character is left out of the
// list. The slider and the list share one scroll position, which SyncScroll carries from the
// slider to the list.
constexpr uint32_t kInfoTitleKey = 2611541986u;
constexpr uint32_t kInfoLabelKeys2[3] = {3773955311u, 572028541u, 2734357473u};
constexpr uint32_t kInfoLabel4Key = 2543369137u;
// The tab buttons occupy commands 0 to 5 in OnEvent5, so the window's own commands start at 6.
constexpr uintptr_t kInfoCmdSlide = 6;
constexpr uintptr_t kInfoCmdRow = 7;
constexpr uintptr_t kInfoCmdClose = 9;
constexpr uintptr_t kInfoMsgMinimise = 212;

TaggedTextWin* TaggedFieldAt(GameWindowBuild& rkBuild, const char* pcNode)
{
    const house_panel::NodeBox kBox = house_panel::BoxOf(rkBuild, pcNode);
    if (!kBox.bFound)
        return nullptr;
    // A negative width or height is raised to 0 before the cast; otherwise -1 would become
    // 4294967295.
    TaggedTextWin* pkText = CreateTaggedTextControl(kBox.iX, kBox.iY, static_cast<uint32_t>(std::max(kBox.iW, 0)),
                                                    static_cast<uint32_t>(std::max(kBox.iH, 0)), FindUiFont(0),
                                                    rkBuild.GetWindow(), nullptr, 0, 0, true, GetSharedUiTooltip(), 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(5);
    pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetText("");
    return pkText;
}
}  // namespace

bool mhInfoWin::LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!house_panel::Begin(kBuild, *this, "Game\\MiniHomeInfo.nif", "mhInfoWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel04", "Panel05"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    // A missing title fails the whole load. The list, the slider and the fields may be null, and
    // the methods that use them check for it.
    if (house_panel::Title(kBuild, GetText2ByHash(kInfoTitleKey)) == nullptr)
        return false;
    kBuild.Button(kInfoCmdClose, "Cls");
    const char* apcLabels[4] = {"Text01", "Text02", "Text03", "Text04"};
    const char* apcFields[4] = {"TextField01", "TextField02", "TextField03", "TextField04"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        house_panel::Label(kBuild, apcLabels[i], i < 3 ? GetText2ByHash(kInfoLabelKeys2[i]) : GetTextByHash(kInfoLabel4Key));
        // Fields 1 and 2 (the owner's and the house's names) are tagged texts: colour tags are
        // read, and a text wider than its field shows shortened with its whole text as tooltip.
        m_apkFields[i] = i < 2 ? TaggedFieldAt(kBuild, apcFields[i]) : house_panel::Label(kBuild, apcFields[i], "", 5);
    }
    m_kTabs.Build(kBuild, 0);
    m_pkList = BuildColumnList(kBuild, this, "ColumnBox", {"ColumnBarNor", "ColumnBarClick", "ColumnBarOver"},
                               {"Column01", "Column02"});
    if (m_pkList != nullptr)
    {
        m_pkList->m_uiRowCommandId = kInfoCmdRow;
        m_pkList->m_uiTopRow = 0;
        m_pkList->SetAllAlign(5);
    }
    m_pkSlideBar = house_panel::SlideBar(kBuild, this, kInfoCmdSlide);
    if (m_pkSlideBar != nullptr && m_pkList != nullptr)
        m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
    SetMovable(false);
    return true;
}

// The third field is not set here because UpdatePlayerCount writes it. A null argument becomes
// empty text. The list is not rebuilt, so a new reference name takes effect at the next
// RefreshCharacterList.
void mhInfoWin::SetFields(const char* pcField1, const char* pcReferenceName, const char* pcField2, const char* pcField4)
{
    m_kReferenceName = pcReferenceName != nullptr ? pcReferenceName : "";
    if (m_apkFields[0] != nullptr)
        m_apkFields[0]->SetText(pcField1 != nullptr ? pcField1 : "");
    if (m_apkFields[1] != nullptr)
        m_apkFields[1]->SetText(pcField2 != nullptr ? pcField2 : "");
    if (m_apkFields[3] != nullptr)
        m_apkFields[3]->SetText(pcField4 != nullptr ? pcField4 : "");
}

void mhInfoWin::PlayOpenSound()
{
    // The open hook serves to bring the contents up to date; no sound is started here.
    RefreshCharacterList();
    UpdatePlayerCount();
}

void mhInfoWin::PlayCloseSound()
{
    if (m_pkList != nullptr)
    {
        m_pkList->Clear();
        m_pkList->RefreshRows();
    }
}

void mhInfoWin::Update(float)
{
    // The order of the tests matters: HousePanelTakeEscape is called only while this window and
    // its parents are shown, so a hidden tab does not ask for the key.
    if (m_pkGame != nullptr && IsShownWithParents() && HousePanelTakeEscape())
        m_pkGame->PostHouseMessage(kInfoMsgMinimise, 0);
}

void mhInfoWin::UpdatePlayerCount()
{
    int32_t iCount = 0;
    // Characters without bCounted are left out of the number but can still have a row in the list.
    // Without a game object the count is 0.
    if (m_pkGame != nullptr)
        for (const HousePanelChar& kChar : m_pkGame->ListHouseCharacters())
            if (kChar.bCounted)
                ++iCount;
    m_iPlayerCount = iCount;
    if (m_apkFields[2] != nullptr)
        m_apkFields[2]->SetText(FormatHouseCount(iCount, m_iMaxPlayers).c_str());
}

void mhInfoWin::RefreshCharacterList()
{
    if (m_pkList == nullptr)
        return;
    m_pkList->Clear();
    m_pkList->RefreshRows();
    if (m_pkGame == nullptr)
        return;
    const char* pcField1 = m_apkFields[0] != nullptr ? m_apkFields[0]->GetText() : nullptr;
    const bool bHasField1 = pcField1 != nullptr && pcField1[0] != '\0';
    // The stored reference name is preferred because the first field is a tagged text, and colour
    // tags in it would keep it from equalling a plain character name. The field serves only when
    // no reference name was given.
    const std::string kReference = !m_kReferenceName.empty() ? m_kReferenceName : (bHasField1 ? pcField1 : "");
    uint32_t uiRow = 0;
    for (const HousePanelChar& kChar : m_pkGame->ListHouseCharacters())
    {
        const std::string kValue = std::to_string(kChar.ucValue);
        // Nobody is left out while the first field is empty, even if a reference name is stored.
        // Row numbers advance only for listed characters: with A, B and C present and A as the
        // reference, B gets row 0 and C row 1.
        if (bHasField1 && kChar.kName == kReference)
            continue;
        SetRow(kChar.kName.empty() ? "UnKnown" : kChar.kName.c_str(), kValue.c_str(), uiRow++);
    }
    SyncScroll();
}

void mhInfoWin::SetRow(const char* pcName, const char* pcValue, uint32_t uiRow)
{
    if (m_pkList == nullptr)
        return;
    // A number past the end appends a row and continues with the index AddRow returns. For a row
    // that already exists only the value in column 1 changes, and pcName is not used.
    if (uiRow >= m_pkList->GetRowCount())
        uiRow = m_pkList->AddRow(pcName);
    m_pkList->SetCellText(uiRow, 1, pcValue);
    m_pkList->SetAllAlign(5);
    m_pkList->RefreshRows();
}

void mhInfoWin::SyncScroll()
{
    if (m_pkList == nullptr || m_pkSlideBar == nullptr)
        return;
    // The range is renewed before the position is read, so the list scrolls by a position that
    // belongs to its present length.
    m_pkSlideBar->SetRange(m_pkList->GetScrollRange());
    // A negative position counts as 0, since the cast would otherwise turn it into a huge row
    // number.
    m_pkList->m_uiTopRow = static_cast<uint32_t>(m_pkSlideBar->m_iPosition < 0 ? 0 : m_pkSlideBar->m_iPosition);
    m_pkList->RefreshRows();
}

void mhInfoWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkGame == nullptr)
        return;
    if (uiA <= 5)
    {
        m_pkGame->ShowHouseTab(static_cast<uint32_t>(uiA));
        return;
    }
    switch (uiA)
    {
    case kInfoCmdSlide: SyncScroll(); return;
    case kInfoCmdRow:
    {
        // -1 stands for no selection, and then no cell is read and nothing is selected in the
        // game.
        const int32_t iRow = m_pkList != nullptr ? m_pkList->GetSelectedRow() : -1;
        const char* pcName = iRow >= 0 ? m_pkList->GetCellText(static_cast<uint32_t>(iRow), 0) : nullptr;
        if (pcName != nullptr)
            m_pkGame->SelectHouseCharacter(pcName);
        return;
    }
    // Posts the same message as Escape does in Update, so both ways out behave alike.
    case kInfoCmdClose: m_pkGame->PostHouseMessage(kInfoMsgMinimise, 0); return;
    default: return;
    }
}
