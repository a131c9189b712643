/*
 * Runs the editing of one active skill's four empowerment levels. A skill reaches the target slot
 * by a drop or through SetSkill; the slot posts a load command to the window, which reads the
 * bought levels and limits and hands them to four stat controls. Those controls share one pair of
 * counters, so a point spent on one stat is gone for the others. Edits stay local until Confirm
 * packs the differences from the loaded levels into nibbles and passes them to the owner. Update
 * publishes the counters and the edited levels every frame, and a result flag makes it hide the
 * slot until another skill is loaded.
 */
#include "client/windows/skills/SkillPowerWin.h"

#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/skills/SkillBook.h"
#include "client/windows/skills/SkillWindowOwner.h"
#include "platform/os/ByteReader.h"

#include <string>

namespace
{
// One row of scene node names, icon index and text keys per stat, so that a single Create can
// build all four controls.
struct EmpowerStatDesc
{
    const char* pcSlot;
    // Both node triples are ordered normal, over, click; MakeButton picks them by index, so the
    // order matters.
    const char* apcPlus[3];
    const char* apcMinus[3];
    const char* pcTitleName;
    const char* pcTitleDesc;
    // Not the stat's own index: stats 1 to 4 use icons 0, 3, 2 and 1.
    int32_t iIcon;
    uint32_t uiNameKey;
    uint32_t uiDescKey;
};

// The position in this table is the stat index used everywhere else: in kSpLimitOffsets, in
// m_aucStored and for the byte and nibble positions of the packed levels. Reordering the rows
// alone would put a stat's texts beside another stat's limit.
const EmpowerStatDesc kSpStats[4] = {
    {"PwrSlot1", {"PwrUpNor01", "PwrUpOver01", "PwrUpClick01"}, {"PwrDnNor01", "PwrDnOver01", "PwrDnClick01"},
     "Title1Name", "Title1Desc", 0, 2072871877u, 2072871878u},
    {"PwrSlot2", {"PwrUpNor02", "PwrUpOver02", "PwrUpClick02"}, {"PwrDnNor02", "PwrDnOver02", "PwrDnClick02"},
     "Title2Name", "Title2Desc", 3, 1956681597u, 1973458813u},
    {"PwrSlot3", {"PwrUpNor03", "PwrUpOver03", "PwrUpClick03"}, {"PwrDnNor03", "PwrDnOver03", "PwrDnClick03"},
     "Title3Name", "Title3Desc", 2, 3824338677u, 3824338678u},
    {"PwrSlot4", {"PwrUpNor04", "PwrUpOver04", "PwrUpClick04"}, {"PwrDnNor04", "PwrDnOver04", "PwrDnClick04"},
     "Title4Name", "Title4Desc", 1, 3739682604u, 3739682860u},
};

// The empowerment limits of the stats: signed bytes at 403, 407, 411 and 415 of the active row.
constexpr size_t kSpLimitOffsets[4] = {403, 407, 411, 415};
constexpr uint32_t kSpStatIconTexture = 6;

// Fills the limits one by one and gives false for a missing table, a missing row or a row that
// ends too early. The array may be partly written by then, so callers must drop it on false.
bool SpReadLimits(uint16_t usSkillId, int8_t (&racLimits)[4])
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    for (uint32_t i = 0; i < 4; ++i)
    {
        ByteReader kRow = pkTable->GetReaderById(usSkillId);
        if (kRow.Size() == 0 || !kRow.Seek(kSpLimitOffsets[i]))
            return false;
        racLimits[i] = kRow.I8();
        if (!kRow.Ok())
            return false;
    }
    return true;
}

// The one gate for the target slot; drops and SetSkill both pass through it.
bool SpTakesSkill(uint16_t usSkillId)
{
    return !IsHighSkillId(usSkillId) && HasSkillBookRow(usSkillId);
}

// Lays a centred caption over the whole button. A null button gives null, so the result of
// ButtonFromNodes can be passed straight in.
PgWinText* SpCaption(PgWinBut* pkButton, const char* pcText)
{
    if (pkButton == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetColorBytes(255, 255, 255, 255);
        pkText->SetText(pcText);
        pkText->SetEnabled(false);
    }
    return pkText;
}
}  // namespace

// ---- EmpowerStatControl ---------------------------------------------------------------------------

bool EmpowerStatControl::Create(NiNode* pkScene, int32_t iOriginX, int32_t iOriginY, uint32_t uiStat,
                                EmpowerCounters* pkCounters, PgWin* pkParent)
{
    // The stat index is tested first because it indexes kSpStats below. Missing nodes further down
    // only leave out their own button, text or icon; Create still succeeds.
    if (uiStat >= 4 || pkScene == nullptr || !PgWin::Create(0, 0, 32, 32, pkParent, nullptr, 0))
        return false;
    const EmpowerStatDesc& kDesc = kSpStats[uiStat];
    NiTexture* pkTexture = FindUiTexture(kGameWinTexture);
    // Node positions are on the scene's scale, so the window's origin is taken off to place the
    // child. The button's parent is this control, not the window, which matters because commands 8
    // and 9 mean confirm and close there.
    auto MakeButton = [&](const char* const (&apcNodes)[3], uintptr_t uiCommand) {
        UiNodeImage kImage;
        if (!BuildUiNodeImage(pkScene, apcNodes[0], pkTexture, kImage))
            return;
        // The click state is added before the over state, the same order in which the window
        // passes its own buttons' nodes (normal, click, over), although the table lists over
        // first.
        AddUiNodeState(kImage.m_spImage.get(), pkScene, apcNodes[2]);
        AddUiNodeState(kImage.m_spImage.get(), pkScene, apcNodes[1]);
        CreateButtonControl(kImage.m_iX - iOriginX, kImage.m_iY - iOriginY, kImage.m_spImage.get(), this, uiCommand,
                            nullptr, 0);
    };
    MakeButton(kDesc.apcPlus, kRaiseCommand);
    MakeButton(kDesc.apcMinus, kLowerCommand);
    auto MakeText = [&](const char* pcNode, const char* pcText) {
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        if (!GetNodeScreenRect(pkScene, pcNode, iX, iY, iW, iH))
            return;
        // Sizes are clamped before the cast: a width of -1 would otherwise become 4294967295.
        PgWinText* pkText = CreateTextControl(iX - iOriginX, iY - iOriginY, static_cast<uint32_t>(std::max(iW, 0)),
                                              static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(0), this, nullptr, 0);
        if (pkText == nullptr)
            return;
        pkText->SetAlign(0);
        pkText->SetColorBytes(255, 255, 255, 255);
        pkText->SetText(pcText);
        pkText->SetEnabled(false);
    };
    MakeText(kDesc.pcTitleName, GetTextByHash(kDesc.uiNameKey));
    MakeText(kDesc.pcTitleDesc, GetTextByHash(kDesc.uiDescKey));
    UiNodeImage kSlot;
    if (BuildUiNodeImage(pkScene, kDesc.pcSlot, pkTexture, kSlot))
    {
        const int32_t iX = kSlot.m_iX - iOriginX;
        const int32_t iY = kSlot.m_iY - iOriginY;
        if (PgWinImage* pkFrame = CreateImageControl(iX, iY, kSlot.m_spImage.get(), this, nullptr, 0))
            pkFrame->SetEnabled(false);
        // The icon sits 3 pixels inside its frame: a frame at (20, 40) puts it at (23, 43).
        m_pkIcon = CreateItemSlotButton(iX + 3, iY + 3, 32, 32, this);
        if (m_pkIcon != nullptr)
        {
            m_pkIcon->SetIcon(FindUiTexture(kSpStatIconTexture), kDesc.iIcon, 32, 32);
            m_pkIcon->SetEnabled(false);
        }
    }
    m_pkCounters = pkCounters;
    m_uiStat = uiStat;
    return true;
}

// The results of Raise and Lower are not needed here, since a refused step changes nothing.
void EmpowerStatControl::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kRaiseCommand)
        Raise();
    else if (uiA == kLowerCommand)
        Lower();
}

// Checks everything before touching a counter, so a refusal leaves level, points and items in step
// with each other.
bool EmpowerStatControl::Raise()
{
    if (m_pkCounters == nullptr || m_iLevel >= kLevelCap || m_pkCounters->iPointsLeft <= 0 || m_iLevel >= m_iMaximum)
        return false;
    // Climbing back towards the stored level undoes an earlier Lower. With 2 stored and the level
    // at 1, a raise gives the reset item back and takes again the point that the lowering had
    // returned.
    if (m_iLevel < m_iStored)
        ++m_pkCounters->iResetItemsLeft;
    --m_pkCounters->iPointsLeft;
    ++m_iLevel;
    ++m_iChanges;
    return true;
}

// Mirror of Raise. With 2 stored, going from 3 to 2 only returns a point, while going from 2 to 1
// also uses up a reset item.
bool EmpowerStatControl::Lower()
{
    if (m_pkCounters == nullptr || m_iLevel <= 0)
        return false;
    if (m_iLevel <= m_iStored)
    {
        // Below what was bought: a reset item pays for it.
        if (m_pkCounters->iResetItemsLeft < 1)
            return false;
        --m_pkCounters->iResetItemsLeft;
    }
    ++m_pkCounters->iPointsLeft;
    --m_iLevel;
    // The count is a net one: a raise followed by a lower brings it back to 0, which Confirm takes
    // as no change.
    --m_iChanges;
    return true;
}

// ---- EmpowerSlotButton ----------------------------------------------------------------------------

bool EmpowerSlotButton::SetSkill(uint16_t usSkillId)
{
    // The id is checked before it is kept: a refused skill never becomes the slot's skill.
    if (!SpTakesSkill(usSkillId))
        return false;
    // Must be stored before the load command is posted, because LoadSkill reads the id back from
    // the slot.
    m_iSkillId = usSkillId;
    SetItemIndex(usSkillId);
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, kLoadCommand, 0);
    return true;
}

// Takes icons from the skill window only; their third value carries the skill id, cut to 16 bits.
bool EmpowerSlotButton::AcceptIcon(const DragSlotIcon& kIcon)
{
    if (kIcon.m_iKind != DRAG_SLOT_SKILL_WIN)
        return false;
    return SetSkill(static_cast<uint16_t>(kIcon.m_auiValues[2]));
}

// The test itself does the work: when it returns true the skill is already in the slot and the
// load command posted. The drop position plays no part.
bool EmpowerSlotButton::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    return pkIcon != nullptr && AcceptIcon(*pkIcon);
}

void EmpowerSlotButton::ShowTooltip()
{
    if (m_iSkillId < 0)
        return;
    SkillTooltipQuery kQuery;
    kQuery.eKind = SkillTooltipQuery::ACTIVE;
    kQuery.usSkillId = static_cast<uint16_t>(m_iSkillId);
    kQuery.bHasLevels = true;
    const uint32_t uiLevels = GetLevels();
    // Unpacks the layout of PackLevels, lowest byte first: 0x00010004 gives the levels 4, 0, 1 and
    // 0.
    for (uint32_t i = 0; i < 4; ++i)
        kQuery.aucLevels[i] = static_cast<uint8_t>(uiLevels >> (8 * i));
    ShowSkillTooltip(*this, kQuery);
}

// ---- SkillPowerWin --------------------------------------------------------------------------------

SkillPowerWin::~SkillPowerWin() = default;

// Only a failed Begin makes this return false. The controls made after it may be absent, which is
// why the other methods test their pointers before use.
bool SkillPowerWin::LoadFromScene(PgEventSink* pkOwner, SkillWindowOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ChrSkillPwr.nif", "SkillPowerWin", pkOwner, "Plane01"))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Plane02", "Plane03"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    // The name's place is read before its picture takes the node.
    int32_t iNameX = 0, iNameY = 0, iNameW = 0, iNameH = 0;
    const bool bName = GetNodeScreenRect(pkScene, "SelectionName", iNameX, iNameY, iNameW, iNameH);
    if (PgWinImage* pkNameBack = kBuild.Image("SelectionName", kGameWinTexture))
        pkNameBack->SetEnabled(false);
    if (bName)
        m_pkName = CreateTextControl(iNameX - kBuild.GetOriginX() + 3, iNameY - kBuild.GetOriginY(),
                                     static_cast<uint32_t>(std::max(iNameW, 0)), static_cast<uint32_t>(std::max(iNameH, 0)),
                                     FindUiFont(0), this, nullptr, 0);
    if (m_pkName != nullptr)
    {
        m_pkName->SetAlign(4);
        m_pkName->SetColorBytes(255, 255, 0, 255);
        m_pkName->SetText("");
        m_pkName->SetEnabled(false);
    }
    SpCaption(kBuild.ButtonFromNodes(kConfirmCommand, {"OkNor", "OkClick", "OkOver"}), GetTextByHash(kOkKey));
    SpCaption(kBuild.ButtonFromNodes(kCancelCommand, {"CancelNor", "CancelClick", "CancelOver"}), GetTextByHash(kCancelKey));
    kBuild.ButtonFromNodes(kCloseCommand, {"ClsNor", "ClsClick", "ClsOver"});
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    UiNodeImage kSlotFrame;
    if (BuildUiNodeImage(pkScene, "PwrTgetSlot", FindUiTexture(kGameWinTexture), kSlotFrame))
    {
        const int32_t iX = kSlotFrame.m_iX - kBuild.GetOriginX();
        const int32_t iY = kSlotFrame.m_iY - kBuild.GetOriginY();
        if (PgWinImage* pkFrame = CreateImageControl(iX, iY, kSlotFrame.m_spImage.get(), this, nullptr, 0))
            pkFrame->SetEnabled(false);
        m_pkSlot = CreateWindowOf<EmpowerSlotButton>(
            [&](EmpowerSlotButton& kSlot) { return kSlot.Create(iX + 3, iY + 3, this); });
        if (m_pkSlot != nullptr)
            m_pkSlot->SetAcceptsDrops(true);
    }
    // All four controls get the address of the same m_kCounters, so the window must outlive them
    // and each Raise sees the points the others have spent.
    for (uint32_t i = 0; i < 4; ++i)
        m_apkStats[i] = CreateWindowOf<EmpowerStatControl>([&](EmpowerStatControl& kStat) {
            return kStat.Create(pkScene, kBuild.GetOriginX(), kBuild.GetOriginY(), i, &m_kCounters, this);
        });
    // The help list: one row per line of the second table's text, each indented by three blanks.
    SLWCreateInfo kInfo;
    // Describes the rows for the list box: the bar item first, then its two column cells, all
    // taken from scene nodes.
    auto spRow = kInfo.AddItem();
    spRow->m_uiKind = 1;
    spRow->m_spScene = pkScene;
    spRow->m_kNodeNames = {"ColumnBarNor01"};
    for (const char* pcCell : {"Column01", "Column02"})
    {
        auto spCell = kInfo.AddItem();
        spCell->m_uiKind = 2;
        spCell->m_spScene = pkScene;
        spCell->m_kNodeNames = {pcCell};
    }
    UiNodeImage kHelp;
    if (kInfo.Build(FindUiTexture(kGameWinTexture)) &&
        BuildUiNodeImage(pkScene, "Help", FindUiTexture(kGameWinTexture), kHelp))
        m_pkHelp = CreateListBox(kHelp.m_iX - kBuild.GetOriginX(), kHelp.m_iY - kBuild.GetOriginY(), kHelp.m_spImage.get(),
                                 this, kInfo, 4, false);
    UiNodeImage kThumb;
    if (BuildUiNodeImage(pkScene, "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        m_pkHelpBar = CreateSlideBar(pkScene, "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn", kThumb.m_spImage.get(), 0, this);
    if (m_pkHelpBar != nullptr)
    {
        m_pkHelpBar->m_uiOrientation = 1;
        // Makes the bar report through command 13, which OnEvent5 turns into ScrollHelp.
        m_pkHelpBar->m_uiCommandId = kScrollCommand;
        m_pkHelpBar->SetPosition(m_pkHelpBar->GetX() - 10, m_pkHelpBar->GetY() - 8);
    }
    if (m_pkHelp != nullptr)
    {
        m_pkHelp->m_bShowSelection = false;
        const std::string kHelpText = GetText2ByHash(kHelpKey2);
        size_t uiStart = 0;
        // Splits at line feeds. An empty text adds no row, while "a\n" adds two, the second blank:
        // the start then equals the size, which substr still allows and which the loop condition
        // therefore lets through.
        while (!kHelpText.empty() && uiStart <= kHelpText.size())
        {
            const size_t uiEnd = kHelpText.find('\n', uiStart);
            const std::string kLine = kHelpText.substr(uiStart, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiStart);
            m_pkHelp->AddRow(("   " + kLine).c_str());
            if (uiEnd == std::string::npos)
                break;
            uiStart = uiEnd + 1;
        }
        m_pkHelp->SetAllAlign(4);
        m_pkHelp->RefreshRows();
        if (m_pkHelpBar != nullptr)
            m_pkHelpBar->SetRange(m_pkHelp->GetScrollRange());
    }
    // The window starts with no skill to edit; LoadSkill is what shows the slot and enables the
    // stats.
    ShowSlot(false);
    EnableStats(false);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// The flag is kept apart from the control's visibility because ResetEdits and Confirm refuse to
// work while it is false. The slot keeps its skill id when hidden.
void SkillPowerWin::ShowSlot(bool bShow)
{
    m_bSlotShown = bShow;
    if (m_pkSlot != nullptr)
        m_pkSlot->SetVisible(bShow);
}

// Also decides what PackLevels counts, as a disabled stat packs as 0.
void SkillPowerWin::EnableStats(bool bEnable)
{
    for (EmpowerStatControl* pkStat : m_apkStats)
        if (pkStat != nullptr)
        {
            pkStat->SetEnabled(bEnable);
            pkStat->SetChildrenEnabled(bEnable);
            // SetChildrenEnabled reaches the icon too, so it is switched off again afterwards; it
            // is there for display only.
            if (pkStat->m_pkIcon != nullptr)
                pkStat->m_pkIcon->SetEnabled(false);
        }
}

void SkillPowerWin::UndimIcons()
{
    for (EmpowerStatControl* pkStat : m_apkStats)
        if (pkStat != nullptr && pkStat->m_pkIcon != nullptr)
            pkStat->m_pkIcon->SetDimmed(false);
}

// Takes fresh totals from the game state and so drops whatever the stat controls had spent or
// returned.
void SkillPowerWin::ResetCounters()
{
    m_iPointsAtLoad = static_cast<int32_t>(GetSkillPoints());
    m_kCounters.iPointsLeft = m_iPointsAtLoad;
    m_kCounters.iResetItemsLeft = static_cast<int32_t>(Inventory::Get().CountSkillReloadBundles());
}

// Doubles as the opening hook: each opening starts with fresh counters, a hidden slot and disabled
// stats, whatever was being edited before.
void SkillPowerWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    ResetCounters();
    ShowSlot(false);
    if (m_pkName != nullptr)
        m_pkName->SetText("");
    EnableStats(false);
}

void SkillPowerWin::PlayCloseSound()
{
    UndimIcons();
    PgWinFrame::PlayCloseSound();
}

// Puts stat i into byte i: the levels 1, 2, 0 and 5 give 0x05000201. The same layout feeds the
// slot, its tooltip and Confirm.
uint32_t SkillPowerWin::PackLevels() const
{
    uint32_t uiPacked = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkStats[i] != nullptr && m_apkStats[i]->IsEnabled())
            uiPacked |= (static_cast<uint32_t>(m_apkStats[i]->m_iLevel) & 0xFF) << (8 * i);
    return uiPacked;
}

void SkillPowerWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const uint32_t uiPacked = PackLevels();
    SetSkillViewA(static_cast<uint32_t>(m_kCounters.iPointsLeft));
    SetSkillViewB(static_cast<uint32_t>(m_kCounters.iResetItemsLeft));
    // The flag is not cleared here, so the slot is hidden again every frame until LoadSkill finds
    // a named skill and sets it to 0.
    if (m_ucClear != 0)
    {
        ShowSlot(false);
        if (m_pkName != nullptr)
            m_pkName->SetText("");
    }
    if (m_pkSlot != nullptr)
        m_pkSlot->SetLevels(uiPacked);
}

// Handles the window's own buttons and scroll bar as well as the load command that the target slot
// posts.
void SkillPowerWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kConfirmCommand: Confirm(); break;
    case kCloseCommand:
        PostUiEvent(this, 1, 0, 0);
        UndimIcons();
        break;
    case kResetCommand: ResetEdits(); break;
    case kLoadCommand: LoadSkill(); break;
    case kCancelCommand: Cancel(); break;
    case kScrollCommand: ScrollHelp(); break;
    default: break;
    }
}

// Goes through the slot, so the same checks apply as for a drop and loading follows from the
// posted command.
void SkillPowerWin::SetSkill(uint16_t usSkillId)
{
    if (m_pkSlot != nullptr)
        m_pkSlot->SetSkill(usSkillId);
}

// Keeps the low byte of the flag. With the change counts at 0, Confirm answers with the no-change
// text until a level is edited again.
void SkillPowerWin::OnEmpowerResult(int32_t iFlag)
{
    m_ucClear = static_cast<uint8_t>(iFlag);
    for (EmpowerStatControl* pkStat : m_apkStats)
        if (pkStat != nullptr)
            pkStat->m_iChanges = 0;
}

// The order matters: the slot must be shown before ResetEdits, which returns early otherwise, and
// the stored levels and points must be read before it copies them into the controls.
void SkillPowerWin::LoadSkill()
{
    if (m_pkSlot == nullptr)
        return;
    ShowSlot(true);
    EnableStats(true);
    const int32_t iId = m_pkSlot->GetSkillId();
    std::string kIndex;
    std::string kDisplay;
    if (iId >= 0 && ReadActiveSkillNames(static_cast<uint16_t>(iId), kIndex, kDisplay))
    {
        if (m_pkName != nullptr)
            m_pkName->SetText(kDisplay.c_str());
        // Without this, a flag left by an earlier result would make the next Update hide the slot
        // again.
        m_ucClear = 0;
    }
    else if (m_pkName != nullptr)
    {
        m_pkName->SetText("");
    }
    m_aucStored = iId >= 0 ? GetSkillUpgradeLevels(static_cast<uint16_t>(iId)) : std::array<uint8_t, 4>{};
    m_iPointsAtLoad = static_cast<int32_t>(GetSkillPoints());
    ResetEdits();
    // Comes after ResetEdits, which sets the maximum; a stat this skill cannot empower has a
    // maximum of 0 and is dimmed.
    for (EmpowerStatControl* pkStat : m_apkStats)
        if (pkStat != nullptr && pkStat->m_pkIcon != nullptr)
            pkStat->m_pkIcon->SetDimmed(pkStat->m_iMaximum == 0);
}

// Puts the controls back to the levels and points noted at load time. It returns without touching
// them when no skill is shown or its limits cannot be read.
void SkillPowerWin::ResetEdits()
{
    if (!m_bSlotShown || m_pkSlot == nullptr || m_pkSlot->GetSkillId() < 0)
        return;
    const uint16_t usId = static_cast<uint16_t>(m_pkSlot->GetSkillId());
    int8_t acLimits[4] = {0, 0, 0, 0};
    if (!HasSkillBookRow(usId) || !SpReadLimits(usId, acLimits))
        return;
    // Read afresh, so it can differ from the levels noted at load. With a limit of 5, 1 stored at
    // load and 3 now, the maximum becomes 5 - 3 + 1 = 3; when nothing has changed it is simply the
    // limit.
    const std::array<uint8_t, 4> aucCurrent = GetSkillUpgradeLevels(usId);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EmpowerStatControl* pkStat = m_apkStats[i];
        if (pkStat == nullptr)
            continue;
        pkStat->m_iLevel = m_aucStored[i];
        pkStat->m_iStored = m_aucStored[i];
        // Byte arithmetic: the limit less what was bought since the load.
        pkStat->m_iMaximum = static_cast<int8_t>(static_cast<uint8_t>(acLimits[i] - aucCurrent[i] + m_aucStored[i]));
    }
    m_kCounters.iPointsLeft = m_iPointsAtLoad;
    m_kCounters.iResetItemsLeft = static_cast<int32_t>(Inventory::Get().CountSkillReloadBundles());
}

// Sends only differences and leaves the controls as they are; the change counts are zeroed later
// by OnEmpowerResult.
void SkillPowerWin::Confirm()
{
    if (!m_bSlotShown || m_pkSlot == nullptr || m_pkSlot->GetSkillId() < 0)
        return;
    bool bChanged = false;
    // Each stat is tested on its own, since a raise on one and a lower on another would cancel out
    // in a sum.
    for (EmpowerStatControl* pkStat : m_apkStats)
        if (pkStat != nullptr && pkStat->m_iChanges != 0)
            bChanged = true;
    if (!bChanged)
    {
        SendEvent(kShowTextEvent, reinterpret_cast<uintptr_t>(GetTextByHash(kNoChangeKey)), this);
        return;
    }
    const uint32_t uiEdited = PackLevels();
    SkillEmpowerRecord kRecord;
    kRecord.usSkillId = static_cast<uint16_t>(m_pkSlot->GetSkillId());
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Stored levels 2, 0, 3, 0 edited to 4, 0, 1, 0 give usRaises 0x0002 and usLowers 0x0200.
        // The level cap of 5 keeps a raise within its four bits, and an equal level adds 0 to the
        // lowers.
        const int32_t iEdited = static_cast<int32_t>((uiEdited >> (8 * i)) & 0xFF);
        const int32_t iStored = m_aucStored[i];
        if (iEdited > iStored)
            kRecord.usRaises |= static_cast<uint16_t>(((iEdited - iStored) & 0xF) << (4 * i));
        else
            kRecord.usLowers |= static_cast<uint16_t>(((iStored - iEdited) & 0xF) << (4 * i));
    }
    if ((kRecord.usRaises | kRecord.usLowers) == 0 || m_pkGame == nullptr)
        return;
    m_pkGame->RequestSkillEmpowerment(kRecord);
}

// Drops the edits without sending anything and leaves the window open, in the same state as after
// opening.
void SkillPowerWin::Cancel()
{
    ResetCounters();
    ShowSlot(false);
    if (m_pkName != nullptr)
        m_pkName->SetText("");
    EnableStats(false);
    UndimIcons();
}

void SkillPowerWin::ScrollHelp()
{
    if (m_pkHelp == nullptr || m_pkHelpBar == nullptr)
        return;
    // A negative bar position is raised to 0 first, as the cast would turn it into a huge row
    // number.
    m_pkHelp->m_uiTopRow = static_cast<uint32_t>(std::max(m_pkHelpBar->m_iPosition, 0));
    m_pkHelp->RefreshRows();
    m_pkHelpBar->SetRange(m_pkHelp->GetScrollRange());
}

SkillPowerWin* CreateSkillPowerWin(PgEventSink* pkOwner, SkillWindowOwner* pkGame)
{
    return CreateGameWindow<SkillPowerWin>(pkOwner, pkGame);
}
