/*
 * Runs the skill book window: it builds eight rows of controls from a scene file and fills them
 * with one page of the learned skills of the current tab. Button and icon presses arrive in
 * OnEvent5 as a command and a row number and are passed to the matching method. Mode and page
 * decide what Refresh draws, so they are set before it is called. A row has little state of its
 * own: its name text is the key for finding other levels, its level text holds the level shown,
 * and its icon button holds the skill id used for dragging and empowering.
 */
#include "client/windows/skills/SkillWin.h"

#include "client/app/framework/PgEventNode.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/skills/ProductSkillWins.h"
#include "client/windows/skills/SkillBook.h"
#include "client/windows/skills/SkillPowerWin.h"
#include "client/windows/skills/SkillSlotButton.h"
#include "client/windows/skills/SkillWindowOwner.h"

#include <cstdio>
#include <string>

namespace
{
struct SwRect
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
};

bool SwRectOf(NiNode* pkScene, const char* pcNode, SwRect& rkRect)
{
    return GetNodeScreenRect(pkScene, pcNode, rkRect.iX, rkRect.iY, rkRect.iW, rkRect.iH);
}

// Negative sizes are raised to 0 before the cast, since -1 would turn into a width of 4294967295.
// The control starts empty and disabled.
PgWinText* SwText(int32_t iX, int32_t iY, const SwRect& kSize, int32_t iAlign, PgWin* pkParent)
{
    PgWinText* pkText = CreateTextControl(iX, iY, static_cast<uint32_t>(std::max(kSize.iW, 0)),
                                          static_cast<uint32_t>(std::max(kSize.iH, 0)), FindUiFont(0), pkParent, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(iAlign);
        pkText->SetText("");
        pkText->SetEnabled(false);
    }
    return pkText;
}

// A button of the named states at a position of our own, posting {command, row}.
PgWinBut* SwRowButton(NiNode* pkScene, std::initializer_list<const char*> kNodes, int32_t iX, int32_t iY, uintptr_t uiCommand,
                      uint32_t uiRow, PgWin* pkParent)
{
    // The first name builds the image and must exist in the scene, or no button is made; the later
    // names are added as further states in list order. The list must hold at least one name,
    // because it is read before any test for the end.
    UiNodeImage kImage;
    auto it = kNodes.begin();
    if (!BuildUiNodeImage(pkScene, *it, FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    for (++it; it != kNodes.end(); ++it)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, *it);
    PgWinBut* pkButton = CreateButtonControl(iX, iY, kImage.m_spImage.get(), pkParent, uiCommand, nullptr, 0);
    if (pkButton != nullptr)
        pkButton->SetCommandArg(uiRow);
    return pkButton;
}

void SwShow(PgWin* pkWin, bool bShow)
{
    if (pkWin == nullptr)
        return;
    pkWin->SetVisible(bShow);
    pkWin->SetEnabled(bShow);
}

void SwSetText(PgWinText* pkText, const char* pcText)
{
    if (pkText != nullptr)
        pkText->SetText(pcText);
}

std::string SwLevels(uint8_t ucLevel, uint8_t ucHighest)
{
    // Level 3 of 12 becomes "03/12". SwShownLevel reads the first two digits back, so the zero
    // padding and the order of the two numbers must stay. Two values of 255 need 8 bytes with the
    // terminator, so 16 are enough.
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%02d/%02d", ucLevel, ucHighest);
    return acText;
}

// The level a row shows: the value of the first two characters of its level text.
uint8_t SwShownLevel(const PgWinText* pkText)
{
    const char* pcText = pkText != nullptr ? pkText->GetText() : nullptr;
    uint32_t uiValue = 0;
    // Stops at the first character that is not a digit: "07/12" gives 7, and an empty or missing
    // text gives 0.
    for (int i = 0; pcText != nullptr && i < 2 && pcText[i] >= '0' && pcText[i] <= '9'; ++i)
        uiValue = uiValue * 10 + static_cast<uint32_t>(pcText[i] - '0');
    return static_cast<uint8_t>(uiValue);
}

// Packs the four upgrade levels into one value, the first in the lowest byte: 1, 2, 3, 4 becomes
// 0x04030201.
uint32_t SwPackLevels(uint16_t usSkillId)
{
    const std::array<uint8_t, 4> aucLevels = GetSkillUpgradeLevels(usSkillId);
    return static_cast<uint32_t>(aucLevels[0]) | static_cast<uint32_t>(aucLevels[1]) << 8 |
           static_cast<uint32_t>(aucLevels[2]) << 16 | static_cast<uint32_t>(aucLevels[3]) << 24;
}
}  // namespace

// The windows this one makes are not released here but in OnDestroy.
SkillWin::~SkillWin() = default;

// Leaves the rows blank; a tab method or Refresh has to be called to fill them. The empowerment
// window is not made here but on first use in OpenSkillPowerWin, which needs the two pointers
// stored first.
bool SkillWin::LoadFromScene(PgEventSink* pkOwner, SkillWindowOwner* pkGame)
{
    m_pkOwnerSink = pkOwner;
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ChrSkill.nif", "SkillWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    SwRect kTitle, kName, kLevel, kNext, kPrev, kSlot, kFrame;
    if (!SwRectOf(pkScene, "WinTitle", kTitle) || !SwRectOf(pkScene, "IconTxtPro", kName) ||
        !SwRectOf(pkScene, "IconLevelPro", kLevel) || !SwRectOf(pkScene, "NextLevelNor", kNext) ||
        !SwRectOf(pkScene, "PreLevelNor", kPrev))
        return false;
    // These two lookups are optional: their results are not tested, and the rectangles start out
    // as zeros.
    SwRectOf(pkScene, "IconSlot00", kSlot);
    SwRectOf(pkScene, "Frame", kFrame);
    // "Theme", "Panel01", "Panel02", "IconSlot" and the close button.
    kBuild.CommonNodes(0);
    kBuild.Image("BtnBack", kGameWinTexture);
    if (PgWinText* pkTitle = CreateTextControl(kTitle.iX - kBuild.GetOriginX(), kTitle.iY - kBuild.GetOriginY() + 2,
                                               static_cast<uint32_t>(std::max(kTitle.iW, 0)),
                                               static_cast<uint32_t>(std::max(kTitle.iH, 0)), FindUiFont(0), this, nullptr, 0))
    {
        pkTitle->SetAlign(5);
        pkTitle->SetColorBytes(255, 255, 0, 255);
        pkTitle->SetText(GetTextByHash(kTitleKey));
        pkTitle->SetEnabled(false);
    }
    // The empowerment header at its scene place.
    SwRect kHeader;
    if (SwRectOf(pkScene, "Text01", kHeader))
    {
        m_pkHeader = SwText(kHeader.iX, kHeader.iY, kHeader, 0, this);
        SwSetText(m_pkHeader, GetText2ByHash(kHeaderKey2));
    }
    char acBox[24];
    for (uint32_t k = 0; k < kRowCount; ++k)
    {
        std::snprintf(acBox, sizeof(acBox), "IconSlotBox%02u", k + 1);
        SwRect kBox;
        // A row without its box in the scene gets no controls. Its pointers stay null, which is
        // why the methods below test each control before use.
        if (!SwRectOf(pkScene, acBox, kBox))
            continue;
        kBuild.Image(acBox, kGameWinTexture);
        // A row's controls: the template's place less the frame's, moved by the row box.
        const int32_t iDX = kBox.iX - kFrame.iX;
        const int32_t iDY = kBox.iY - kFrame.iY;
        Row& rkRow = m_akRows[k];
        rkRow.pkSkill = CreateSkillSlotButton(kSlot.iX + iDX, kSlot.iY + iDY, static_cast<int32_t>(k), this);
        if (rkRow.pkSkill != nullptr)
        {
            rkRow.pkSkill->SetSkill(0xFFFF, SkillSlotButton::KIND_ACTIVE);
            // The icon posts these ids with its row: a click starts a drag, a right click is the
            // second command. It does so only while it holds an active kind, so the icons of the
            // passive tab send neither.
            rkRow.pkSkill->SetCommandId(CMD_DRAG);
            rkRow.pkSkill->SetSecondId(CMD_SECOND);
        }
        rkRow.pkName = SwText(kName.iX + iDX, kName.iY + iDY, kName, 5, this);
        rkRow.pkEmpower =
            SwRowButton(pkScene, {"ImPowerClick", "ImPowerClick", "ImPowerOver"}, kPrev.iX + iDX, kBox.iY + 3, CMD_EMPOWER, k, this);
        rkRow.pkLevel = SwText(kLevel.iX + iDX, kLevel.iY + iDY, kLevel, 5, this);
        rkRow.pkNext = SwRowButton(pkScene, {"NextLevelNor", "NextLevelClick", "NextLevelOver"}, kNext.iX + iDX, kNext.iY + iDY,
                                   CMD_NEXT_LEVEL, k, this);
        rkRow.pkPrev = SwRowButton(pkScene, {"PreLevelNor", "PreLevelClick", "PreLevelOver"}, kPrev.iX + iDX, kPrev.iY + iDY,
                                   CMD_PREV_LEVEL, k, this);
    }
    const struct
    {
        const char* pcStem;
        uintptr_t uiCommand;
        uint32_t uiTipKey;
    } kTabs[] = {{"ActSk", CMD_ACTIVE_TAB, kActiveTipKey},
                 {"PasSk", CMD_PASSIVE_TAB, kPassiveTipKey},
                 {"ProSk", CMD_PRODUCTION_TAB, kProductionTipKey}};
    for (const auto& kTab : kTabs)
        if (PgWinBut* pkTab = kBuild.Button(kTab.uiCommand, kTab.pcStem))
        {
            pkTab->SetTooltipText(GetTextByHash(kTab.uiTipKey));
            pkTab->SetTooltipWindow(GetSharedUiTooltip());
        }
    kBuild.Button(CMD_PREV_PAGE, "PrePage");
    kBuild.Button(CMD_NEXT_PAGE, "NextPage");
    // The order is fixed by m_apkPoints: Update rewrites entries 0 and 1 with numbers, while 2 and
    // 3 keep these labels.
    const struct
    {
        const char* pcNode;
        const char* pcText;
        int32_t iAlign;
    } kPoints[] = {{"SPwrPtBox", "0", 4},
                   {"SPwrPtBox01", "0", 4},
                   {"SPwrPt", GetTextByHash(kPointsLabelKey), 6},
                   {"SPwrPt01", GetTextByHash(kResetItemsLabelKey), 6}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_apkPoints[i] = kBuild.TextAtNode(kPoints[i].pcNode, kPoints[i].pcText, kPoints[i].iAlign);
        if (m_apkPoints[i] != nullptr)
            m_apkPoints[i]->SetColorBytes(255, 255, 0, 255);
    }
    ClearRows();
    m_pkProductSelect = CreateProductSelectWin(nullptr);
    m_pkProductInit = CreateProductInitWin(nullptr);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void SkillWin::OnDestroy()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    // A window the manager no longer knows must not be destroyed a second time, so each pointer is
    // checked with it first. The pointers are then cleared, so a later call finds null and does
    // nothing with them.
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkPower), static_cast<PgWin*>(m_pkProductSelect),
                         static_cast<PgWin*>(m_pkProductInit)})
        if (pkWin != nullptr && kUi.IsAlive(pkWin))
            kUi.DestroyWindow(pkWin);
    m_pkPower = nullptr;
    m_pkProductSelect = nullptr;
    m_pkProductInit = nullptr;
    PgWinFrame::OnDestroy();
}

// Does not touch the empower buttons; ShowEmpowerColumn alone switches those. With ucHighest at 0
// the level buttons have no effect until Refresh fills the row again.
void SkillWin::ClearRows()
{
    for (Row& rkRow : m_akRows)
    {
        if (rkRow.pkSkill != nullptr)
            rkRow.pkSkill->SetSkill(0xFFFF, SkillSlotButton::KIND_ACTIVE);
        SwSetText(rkRow.pkName, "");
        SwSetText(rkRow.pkLevel, "");
        SwShow(rkRow.pkNext, false);
        SwShow(rkRow.pkPrev, false);
        rkRow.ucHighest = 0;
    }
}

void SkillWin::Refresh()
{
    // Clearing first leaves the rows after the last entry blank and hides the level buttons, which
    // only the active tab shows again.
    ClearRows();
    const std::vector<SkillListEntry> kList = BuildSkillList(m_iMode);
    for (uint32_t k = 0; k < kRowCount; ++k)
    {
        // Page 1, row 2 is entry 1 * 8 + 2 = 10. With ten entries that is past the end, so rows 2
        // to 7 stay empty.
        const size_t uiEntry = static_cast<size_t>(m_uiPage) * kRowCount + k;
        if (uiEntry >= kList.size())
            break;
        const SkillListEntry& kEntry = kList[uiEntry];
        Row& rkRow = m_akRows[k];
        // ShowFamilyLevel reads this text back as the family name, so it must stay exactly the
        // name from the list.
        SwSetText(rkRow.pkName, kEntry.kName.c_str());
        switch (m_iMode)
        {
        case SKILL_BOOK_ACTIVE:
            if (rkRow.pkSkill != nullptr)
            {
                rkRow.pkSkill->SetSkill(kEntry.usSkillId, SkillSlotButton::KIND_ACTIVE);
                // Ids of 20000 and above have no level bars, so they get no upgrade levels.
                if (!IsHighSkillId(kEntry.usSkillId))
                    rkRow.pkSkill->SetLevels(SwPackLevels(kEntry.usSkillId));
            }
            // A row starts at the highest learned level, for example "05/05". ucHighest keeps the
            // 5 while the level buttons change the first number.
            SwSetText(rkRow.pkLevel, SwLevels(kEntry.ucLevel, kEntry.ucLevel).c_str());
            rkRow.ucHighest = kEntry.ucLevel;
            SwShow(rkRow.pkNext, true);
            SwShow(rkRow.pkPrev, true);
            break;
        case SKILL_BOOK_PASSIVE:
        {
            if (rkRow.pkSkill != nullptr)
                rkRow.pkSkill->SetSkill(kEntry.usSkillId, SkillSlotButton::KIND_PASSIVE);
            char acLevel[8];
            std::snprintf(acLevel, sizeof(acLevel), "%02d", kEntry.ucLevel);
            SwSetText(rkRow.pkLevel, acLevel);
            rkRow.ucHighest = kEntry.ucLevel;
            break;
        }
        // Production skills show no level, and ucHighest stays 0 from ClearRows.
        default:
            if (rkRow.pkSkill != nullptr)
                rkRow.pkSkill->SetSkill(kEntry.usSkillId, SkillSlotButton::KIND_ACTIVE);
            SwSetText(rkRow.pkLevel, "");
            break;
        }
    }
}

void SkillWin::ShowPointTexts(bool bShow)
{
    for (PgWinText* pkText : m_apkPoints)
        if (pkText != nullptr)
            pkText->SetVisible(bShow);
}

void SkillWin::ShowEmpowerColumn(bool bShow)
{
    for (Row& rkRow : m_akRows)
        SwShow(rkRow.pkEmpower, bShow);
    if (m_pkHeader != nullptr)
        m_pkHeader->SetVisible(bShow);
    // The empowerment window belongs to this column, so hiding the column closes it as well.
    if (!bShow && m_pkPower != nullptr && m_pkPower->IsVisible())
        UiWindowManager::Get().CloseWindow(m_pkPower);
}

// Mode and page must be set before Refresh, which reads both. Starting at page 0 avoids landing on
// a page the new list may not have.
void SkillWin::ShowActiveTab()
{
    ShowPointTexts(true);
    m_uiPage = 0;
    m_iMode = SKILL_BOOK_ACTIVE;
    Refresh();
    ShowEmpowerColumn(true);
}

void SkillWin::ShowPassiveTab()
{
    ShowPointTexts(true);
    m_uiPage = 0;
    m_iMode = SKILL_BOOK_PASSIVE;
    Refresh();
    ShowEmpowerColumn(false);
}

void SkillWin::ShowProductionTab()
{
    ShowPointTexts(false);
    // With fewer than two production skills learned, the choice window opens along with the tab.
    if (CountProductionSkills() < 2)
        OpenProductSelect();
    m_uiPage = 0;
    m_iMode = SKILL_BOOK_PRODUCTION;
    Refresh();
    ShowEmpowerColumn(false);
}

void SkillWin::PrevPage()
{
    if (m_uiPage == 0)
        return;
    --m_uiPage;
    Refresh();
}

void SkillWin::NextPage()
{
    const int32_t iCount = CountSkillListEntries(m_iMode);
    if (iCount < 0)
        return;
    // Moves on only if an entry lies beyond the current page. With 16 entries page 0 passes, as 8
    // is below 16, and page 1 stays, as 16 is not. The 64-bit product keeps the comparison signed
    // and free of overflow.
    if (static_cast<int64_t>(m_uiPage) * kRowCount + kRowCount < iCount)
    {
        ++m_uiPage;
        Refresh();
    }
}

void SkillWin::NextLevel(uint32_t uiRow)
{
    // Level buttons work on the active tab only. A highest level of 0 marks a blank row, which has
    // no level to step through.
    if (uiRow >= kRowCount || m_iMode != SKILL_BOOK_ACTIVE || m_akRows[uiRow].ucHighest == 0)
        return;
    const Row& rkRow = m_akRows[uiRow];
    // The level now shown is taken from the row's text, not from a field, so the step starts at
    // what the user sees.
    ShowFamilyLevel(uiRow, NextSkillLevel(SwShownLevel(rkRow.pkLevel), rkRow.ucHighest));
}

void SkillWin::PrevLevel(uint32_t uiRow)
{
    if (uiRow >= kRowCount || m_iMode != SKILL_BOOK_ACTIVE || m_akRows[uiRow].ucHighest == 0)
        return;
    const Row& rkRow = m_akRows[uiRow];
    ShowFamilyLevel(uiRow, PrevSkillLevel(SwShownLevel(rkRow.pkLevel), rkRow.ucHighest));
}

void SkillWin::ShowFamilyLevel(uint32_t uiRow, uint8_t ucLevel)
{
    if (uiRow >= kRowCount)
        return;
    Row& rkRow = m_akRows[uiRow];
    const char* pcFamily = rkRow.pkName != nullptr ? rkRow.pkName->GetText() : nullptr;
    if (pcFamily == nullptr)
        return;
    // Looks up the learned skill with this family name and level. If there is none, the row keeps
    // its icon and text.
    const uint16_t usId = FindLearnedFamilyLevel(pcFamily, ucLevel);
    if (usId == 0xFFFF)
        return;
    if (rkRow.pkSkill != nullptr)
    {
        // The button now holds the id of the chosen level, so a drag, the empower button and the
        // tooltip all use that level instead of the highest.
        rkRow.pkSkill->SetSkill(usId, SkillSlotButton::KIND_ACTIVE);
        rkRow.pkSkill->SetLevels(SwPackLevels(usId));
    }
    SwSetText(rkRow.pkLevel, SwLevels(ucLevel, rkRow.ucHighest).c_str());
}

void SkillWin::BeginSkillDrag(uint32_t uiRow)
{
    if (uiRow >= kRowCount || m_akRows[uiRow].pkSkill == nullptr)
        return;
    const uint16_t usId = m_akRows[uiRow].pkSkill->GetSkillId();
    if (!IsDraggableBookSkill(usId))
        return;
    // Resetting the record first keeps values of an earlier drag out of it. It is a member because
    // Start receives its address, and a local would be gone once this method returns.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = DRAG_SLOT_SKILL_WIN;
    m_kDragIcon.m_auiValues[0] = uiRow;
    m_kDragIcon.m_auiValues[1] = kDragContentSkill;
    m_kDragIcon.m_auiValues[2] = usId;
    m_kDrag.Start(&m_kDragIcon, this);
}

void SkillWin::OnSkillSecondClick(uint32_t uiRow)
{
    if (uiRow >= kRowCount || m_iMode != SKILL_BOOK_PRODUCTION || m_akRows[uiRow].pkSkill == nullptr)
        return;
    const uint16_t usId = m_akRows[uiRow].pkSkill->GetSkillId();
    if (!IsSpecialSkillId(usId))
        return;
    // The event carries the address of this local variable, so a receiver has to read the id
    // before the broadcast returns and must not keep the pointer.
    uint16_t usSkill = usId;
    BroadcastRootEvent(kProductionEvent, reinterpret_cast<uintptr_t>(&usSkill));
}

void SkillWin::EmpowerRow(uint32_t uiRow)
{
    if (uiRow >= kRowCount || m_akRows[uiRow].pkSkill == nullptr)
        return;
    const uint16_t usId = m_akRows[uiRow].pkSkill->GetSkillId();
    // The empower buttons are switched as a whole column, so a blank row can have one too; its id
    // 0xFFFF ends the call here.
    if (usId == 0xFFFF)
        return;
    OpenSkillPowerWin();
    // Can still be null here: in production mode the call above opens the choice window instead,
    // and making the empowerment window may fail.
    if (m_pkPower != nullptr)
        m_pkPower->SetSkill(usId);
}

void SkillWin::OpenSkillPowerWin()
{
    if (m_iMode == SKILL_BOOK_PRODUCTION)
    {
        OpenProductSelect();
        return;
    }
    // Made once and then reused. The pointer survives closing, so later calls open the same window
    // again.
    if (m_pkPower == nullptr)
        m_pkPower = CreateSkillPowerWin(m_pkOwnerSink, m_pkGame);
    if (m_pkPower != nullptr)
        UiWindowManager::Get().OpenWindow(m_pkPower);
}

void SkillWin::OpenProductSelect()
{
    if (m_pkProductSelect != nullptr)
        UiWindowManager::Get().OpenWindow(m_pkProductSelect);
}

void SkillWin::CloseProductSelect()
{
    if (m_pkProductSelect != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkProductSelect);
}

// The mode is passed on after the window has been opened. Nothing happens if the window could not
// be made at load time.
void SkillWin::OpenProductInit(uint8_t ucMode)
{
    if (m_pkProductInit == nullptr)
        return;
    UiWindowManager::Get().OpenWindow(m_pkProductInit);
    m_pkProductInit->SetResetMode(ucMode);
}

void SkillWin::OnEmpowerResult(int32_t iFlag)
{
    if (m_pkPower != nullptr)
        m_pkPower->OnEmpowerResult(iFlag);
}

void SkillWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    uint32_t uiFirst = GetSkillPoints();
    uint32_t uiSecond = Inventory::Get().CountSkillReloadBundles();
    // While the empowerment window is visible, both numbers come from the skill view values
    // instead of the free points and the carried reset items. They return to normal on the first
    // update after it closes.
    if (m_pkPower != nullptr && m_pkPower->IsVisible())
    {
        uiFirst = GetSkillViewA();
        uiSecond = GetSkillViewB();
    }
    char acText[16];
    // Pads to two characters, so 5 is written with a leading space and 12 without.
    std::snprintf(acText, sizeof(acText), "%2d", static_cast<int32_t>(uiFirst));
    SwSetText(m_apkPoints[0], acText);
    std::snprintf(acText, sizeof(acText), "%2d", static_cast<int32_t>(uiSecond));
    SwSetText(m_apkPoints[1], acText);
}

void SkillWin::PlayCloseSound()
{
    // Runs before the base class handles the close, so the empowerment window does not stay open
    // without the book. Its pointer is kept for the next opening.
    if (m_pkPower != nullptr && m_pkPower->IsVisible())
        UiWindowManager::Get().CloseWindow(m_pkPower);
    PgWinFrame::PlayCloseSound();
}

void SkillWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // Only the row commands use this value. A button with row -1 arrives as 4294967295 and fails
    // the range test of the row methods, so those methods must keep that test.
    const uint32_t uiRow = static_cast<uint32_t>(uiB);
    switch (uiA)
    {
    case CMD_DRAG: BeginSkillDrag(uiRow); break;
    case CMD_SECOND: OnSkillSecondClick(uiRow); break;
    case CMD_ACTIVE_TAB: ShowActiveTab(); break;
    case CMD_PASSIVE_TAB: ShowPassiveTab(); break;
    // Switches texts and columns only; mode, page and rows stay as they are.
    case CMD_SHOW_POINTS:
        ShowPointTexts(true);
        ShowEmpowerColumn(false);
        break;
    case CMD_PRODUCTION_TAB: ShowProductionTab(); break;
    case CMD_PREV_PAGE: PrevPage(); break;
    case CMD_NEXT_PAGE: NextPage(); break;
    case CMD_OPEN_POWER: OpenSkillPowerWin(); break;
    case CMD_SKILL_POINTS_REQUEST:
        if (m_pkGame != nullptr)
            m_pkGame->SendDept18Cmd10();
        break;
    case CMD_NEXT_LEVEL: NextLevel(uiRow); break;
    case CMD_PREV_LEVEL: PrevLevel(uiRow); break;
    case CMD_EMPOWER: EmpowerRow(uiRow); break;
    default: break;
    }
}

SkillWin* CreateSkillWin(PgEventSink* pkOwner, SkillWindowOwner* pkGame)
{
    return CreateGameWindow<SkillWin>(pkOwner, pkGame);
}
