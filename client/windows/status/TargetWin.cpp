/*
 * Builds the window of the current target and the smaller one of that target's own target, and
 * keeps both up to date by polling. LoadFromScene makes the controls from named scene nodes; after
 * that, each Update asks the StatusWindowsOwner for fresh facts and writes them into the controls.
 * Most controls may be null when their node is missing, so they are reached through null checks,
 * while the few essential ones make loading fail. User actions go back through the same owner. The
 * first window opens, closes or hides the second, which also closes itself when its character is
 * gone.
 */
#include "client/windows/status/TargetWin.h"

#include "client/characters/portraits/CharPortraits.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/status/StatusControls.h"
#include "client/windows/status/StatusLooks.h"

#include <cstdio>

namespace target_win
{
constexpr uint32_t kMarkTexture = 19;

// A 16 x 16 mark (icon cell of UI texture 19, tooltip in the shared text tooltip) at the node.
ItemSlotButton* MarkAtNode(GameWindowBuild& kBuild, const char* pcNode, PgWin* pkParent)
{
    // Only the node's position is used, made relative to the window by taking off the build's
    // origin; the node's size is ignored. A missing node gives null, which makes TargetWin's
    // loading fail.
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    ItemSlotButton* pkMark = CreateItemSlotButton(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), 16, 16, pkParent);
    if (pkMark == nullptr)
        return nullptr;
    pkMark->SetTooltipWindow(GetSharedUiTooltip());
    // The mark stays disabled until ApplyMark gives it a look that enables it.
    pkMark->SetEnabled(false);
    return pkMark;
}

void ApplyMark(ItemSlotButton* pkMark, const MarkLook& kLook, const char* pcTooltip)
{
    // Icon, enabled state and tooltip are set together, so a mark reused for another target keeps
    // nothing of the previous one.
    if (pkMark == nullptr)
        return;
    pkMark->SetEnabled(kLook.bEnabled);
    pkMark->SetIcon(FindUiTexture(kMarkTexture), kLook.iCell, 16, 16);
    pkMark->SetTooltipText(pcTooltip != nullptr ? pcTooltip : "");
}

const char* MarkText(const MarkLook& kLook)
{
    // Key 0 means the mark has no text. Otherwise the look itself says which of the two text
    // tables its key belongs to, so the key alone is not enough for a lookup.
    if (kLook.uiTextKey == 0)
        return "";
    return kLook.bSecondTable ? GetText2ByHash(kLook.uiTextKey) : GetTextByHash(kLook.uiTextKey);
}

// Takes the maximum before the value, the reverse of SetFigures; both are int32_t, so swapped
// arguments would compile without complaint.
void SetBar(GaugeBar* pkBar, int32_t iMaximum, int32_t iValue)
{
    if (pkBar != nullptr)
        pkBar->SetValues(static_cast<float>(iMaximum), static_cast<float>(iValue));
}

// "%s/%d": the value as unsigned, then the maximum.
void SetFigures(PgWinText* pkText, int32_t iValue, int32_t iMaximum, bool bShown)
{
    if (pkText == nullptr)
        return;
    // The longest line is 10 digits, a slash and 11 characters, 23 bytes with the terminator, so
    // 48 is enough.
    char acLine[48];
    std::snprintf(acLine, sizeof(acLine), "%u/%d", static_cast<uint32_t>(iValue), iMaximum);
    pkText->SetText(acLine);
    // The text is written even when it is not shown, so showing it later needs no second call.
    pkText->SetVisible(bShown);
}

// The portrait into the monster face (metamorphosed or a monster portrait) or the face window.
void PlacePortrait(PgWinImage* pkFace, PgWinImage* pkMonsterFace, NiTexture* pkPortrait, bool bMonsterFace)
{
    // Just one of the two faces is visible afterwards. A null portrait leaves the chosen face with
    // the texture it had, so a caller that wants it emptied has to set a blank one itself, as
    // Refresh does when the target is gone.
    PgWinImage* pkShown = bMonsterFace ? pkMonsterFace : pkFace;
    if (pkShown != nullptr && pkPortrait != nullptr)
        pkShown->SetTexture(pkPortrait);
    ShowIfPresent(pkMonsterFace, bMonsterFace);
    ShowIfPresent(pkFace, !bMonsterFace);
}
}  // namespace target_win


TargetWin* CreateTargetWin(PgEventSink* pkOwner, StatusWindowsOwner* pkGame)
{
    return CreateGameWindow<TargetWin>(pkOwner, pkGame);
}

TargetOfTheTargetWin* CreateTargetOfTheTargetWin(PgEventSink* pkOwner, StatusWindowsOwner* pkGame)
{
    return CreateGameWindow<TargetOfTheTargetWin>(pkOwner, pkGame);
}

// Makes the controls in a fixed order and leaves everything that depends on a target hidden until
// Refresh finds one. It returns false when the scene, the main HP or SP bar, a buff box or one of
// the two marks is missing; other missing nodes are tolerated.
bool TargetWin::LoadFromScene(PgEventSink* pkOwner, StatusWindowsOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\TargetWin.nif", "TargetWin", pkOwner))
        return false;
    if (PgWinImage* pkMask = kBuild.Image("Face_Mask", kGameWinTexture))
        pkMask->SetEnabled(true);
    m_pkFace = kBuild.Image("FaceCut_Mask", kGameWinTexture);
    if (m_pkFace != nullptr)
        m_pkFace->SetPosition(m_pkFace->GetX(), m_pkFace->GetY() - 2);
    // Band images in the order of the scene; kept in the order orange, yellow, red, green, grey.
    m_apkBands[static_cast<int>(LevelBand::Yellow)] = kBuild.Image("MonLevelYellow", kGameWinTexture);
    m_apkBands[static_cast<int>(LevelBand::Orange)] = kBuild.Image("MonLevelOrange", kGameWinTexture);
    m_apkBands[static_cast<int>(LevelBand::Red)] = kBuild.Image("MonLevelRed", kGameWinTexture);
    m_apkBands[static_cast<int>(LevelBand::Green)] = kBuild.Image("MonLevelGreen", kGameWinTexture);
    m_apkBands[static_cast<int>(LevelBand::Grey)] = kBuild.Image("MonLevelGray", kGameWinTexture);
    // All bands start hidden; Refresh shows at most one, and only for a monster.
    for (PgWinImage* pkBand : m_apkBands)
    {
        ShowIfPresent(pkBand, false);
        if (pkBand != nullptr)
            pkBand->SetEnabled(false);
    }
    m_pkMonsterFace = kBuild.Image("FaceCut_Mon", kGameWinTexture);
    ShowIfPresent(m_pkMonsterFace, false);
    kBuild.Image("Panel01", kGameWinTexture);
    // The figures stand over the bars in the bars' own rectangles, read before the bars are made:
    // making a bar moves its node's corners to (0, 0), and figures read afterwards stood in the
    // window's top-left corner.
    StatusNodeRect kHpRect;
    StatusNodeRect kSpRect;
    const bool bHpRect = ReadStatusNodeRect(kBuild, "Fill_HP_02", kHpRect);
    const bool bSpRect = ReadStatusNodeRect(kBuild, "Fill_SP_02", kSpRect);
    // HP keeps its right end and SP its left end, so the two bars empty in opposite directions.
    // The cap tests in Refresh follow from this and have to change along with it.
    m_pkHpBar = StatusGaugeAtNode(kBuild, "Fill_HP_02", this, GaugeBar::FILL_KEEP_RIGHT);
    m_pkHpText = bHpRect ? StatusTextAtRect(kHpRect, 2, 6, kBuild.GetOriginX(), kBuild.GetOriginY(), this) : nullptr;
    m_pkSpBar = StatusGaugeAtNode(kBuild, "Fill_SP_02", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkSpText = bSpRect ? StatusTextAtRect(kSpRect, 2, 4, kBuild.GetOriginX(), kBuild.GetOriginY(), this) : nullptr;
    m_pkSpRightCap = StatusGaugeAtNode(kBuild, "Fill_SP_03", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkSpLeftCap = StatusGaugeAtNode(kBuild, "Fill_SP_01", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkHpLeftCap = StatusGaugeAtNode(kBuild, "Fill_HP_01", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkHpRightCap = StatusGaugeAtNode(kBuild, "Fill_HP_03", this, GaugeBar::FILL_KEEP_LEFT);
    // Caps and figures are not tested here, because the code that uses them accepts null.
    if (m_pkHpBar == nullptr || m_pkSpBar == nullptr)
        return false;
    // Each place n has a buff box and a debuff box, each with its own icon on top. A missing buff
    // box fails the whole window, while a missing debuff box only leaves its place unused.
    for (uint32_t n = 0; n < kRowSize; ++n)
    {
        for (bool bBuff : {true, false})
        {
            // 12 letters, up to 10 digits and the terminator make 23 bytes, so any n fits.
            char acNode[24];
            std::snprintf(acNode, sizeof(acNode), bBuff ? "CharBuffBox%02u" : "CharDBuffBox%02u", n);
            PgWinImage* pkBox = kBuild.Image(acNode, kGameWinTexture);
            if (pkBox == nullptr)
            {
                if (bBuff)
                    return false;
                continue;
            }
            pkBox->SetEnabled(false);
            pkBox->SetVisible(false);
            // The icon sits inside its box with a 2-pixel border: a box 20 wide gives an icon 16
            // wide. The lower limit of 1 keeps a box under 5 pixels from giving zero or, through
            // the unsigned cast, a huge size.
            AbStateIconBut* pkIcon =
                CreateAbStateIconBut(pkBox->GetX() + 2, pkBox->GetY() + 2,
                                     static_cast<uint32_t>(std::max(pkBox->GetWidth() - 4, 1)),
                                     static_cast<uint32_t>(std::max(pkBox->GetHeight() - 4, 1)), this, false);
            if (pkIcon != nullptr)
            {
                pkIcon->SetTooltipWindow(GetSharedUiTooltip());
                pkIcon->SetEnabled(false);
                pkIcon->SetVisible(false);
            }
            (bBuff ? m_apkBuffBoxes : m_apkDebuffBoxes)[n] = pkBox;
            (bBuff ? m_apkBuffIcons : m_apkDebuffIcons)[n] = pkIcon;
        }
    }
    m_pkName = StatusTextAtNode(kBuild, "CharName", 0, 1, 0, 0, kBuild.GetOriginX(), kBuild.GetOriginY(), this);
    m_pkGradeMark = target_win::MarkAtNode(kBuild, "MonLev_Mask", this);
    m_pkKindMark = target_win::MarkAtNode(kBuild, "MonClass_Mask", this);
    // Both marks are required, unlike the name and the level text, which may be null.
    if (m_pkGradeMark == nullptr || m_pkKindMark == nullptr)
        return false;
    // The level text and the two buttons take their nodes' positions as they stand.
    m_pkLevel = StatusTextAtNode(kBuild, "Level", 1, 5, 0, 0, 0, 0, this);
    m_pkMinimise = kBuild.ButtonFromNodes(kMinimiseCommand, {"MinBtnNor", "MinBtnClick", "MinBtnOver"});
    m_pkMaximise = kBuild.ButtonFromNodes(kMaximiseCommand, {"MaxBtnNor", "MaxBtnClick", "MaxBtnOver"});
    // Adding the origin gives the buttons the same unshifted position that the level text gets by
    // passing 0, 0 as its origin.
    for (PgWinBut* pkButton : {m_pkMinimise, m_pkMaximise})
        if (pkButton != nullptr)
            pkButton->SetPosition(pkButton->GetX() + kBuild.GetOriginX(), pkButton->GetY() + kBuild.GetOriginY());
    // Only one of the two buttons shows at a time; OnEvent5 swaps them.
    ShowIfPresent(m_pkMaximise, false);
    m_pkLevelOver = kBuild.Image("Level_over", kGameWinTexture);
    ShowIfPresent(m_pkLevelOver, false);
    ShowGauges(false);
    // This member, not TargetFacts, supplies the level of another player's character, since the
    // facts carry a level for monsters only.
    m_ucTargetLevel = 0;
    kBuild.Place(0.53f, 0.0f);
    return true;
}

// Switching on leaves the caps alone, because they depend on how full the bars are and Refresh has
// already set them by then. Switching off hides them too, so no cap is left standing without its
// bar.
void TargetWin::ShowGauges(bool bOn)
{
    ShowIfPresent(m_pkHpBar, bOn);
    ShowIfPresent(m_pkSpBar, bOn);
    ShowIfPresent(m_pkGradeMark, bOn);
    ShowIfPresent(m_pkKindMark, bOn);
    if (!bOn)
        for (PgWin* pkCap : {m_pkHpLeftCap, m_pkHpRightCap, m_pkSpLeftCap, m_pkSpRightCap})
            ShowIfPresent(pkCap, false);
}

// For targets other than monsters: a metamorphosed character uses the monster face even when its
// portrait is not marked as one.
void TargetWin::SetPortrait(const TargetFacts& kTarget)
{
    target_win::PlacePortrait(m_pkFace, m_pkMonsterFace, kTarget.pkPortrait, kTarget.bMetamorphosed || kTarget.bMonsterFace);
}

// The same two marks serve both sorts of target. A monster shows its grade and kind with looked-up
// texts; any other target shows the level difference to the own character, without a tooltip, and
// its class line with the class name.
void TargetWin::SetMarks(const TargetFacts& kTarget, uint32_t uiOwnLevel)
{
    if (kTarget.bMob)
    {
        const MarkLook kGrade = ::GetGradeMark(kTarget);
        const MarkLook kKind = ::GetKindMark(kTarget);
        target_win::ApplyMark(m_pkGradeMark, kGrade, target_win::MarkText(kGrade));
        target_win::ApplyMark(m_pkKindMark, kKind, target_win::MarkText(kKind));
        return;
    }
    target_win::ApplyMark(m_pkGradeMark, GetLevelDifferenceMark(uiOwnLevel, m_ucTargetLevel), "");
    target_win::ApplyMark(m_pkKindMark, GetClassMark(kTarget.ucClassLine), kTarget.kClassName.c_str());
}

void TargetWin::FillAbStateRows(const TargetFacts& kTarget)
{
    // Nothing to show and nothing shown means no work. When the list has just become empty, the
    // remembered ids are still there, so the code goes on and hides the old icons.
    if (kTarget.kStates.empty() && m_kShownIds.empty())
        return;
    m_kShownIds.clear();
    // Everything is hidden before the rows are filled again, so going from three buffs to one
    // leaves no old icons in places two and three.
    for (uint32_t i = 0; i < kRowSize; ++i)
        for (PgWin* pkWin : {static_cast<PgWin*>(m_apkBuffIcons[i]), static_cast<PgWin*>(m_apkDebuffIcons[i]),
                             static_cast<PgWin*>(m_apkBuffBoxes[i]), static_cast<PgWin*>(m_apkDebuffBoxes[i])})
            ShowIfPresent(pkWin, false);
    // The two lists receive indices into kStates, not copies. The call below needs its leading ::
    // because this method has the same name and would hide the free function.
    std::vector<size_t> kBuffs;
    std::vector<size_t> kDebuffs;
    ::FillAbStateRows(kTarget.kStates, kBuffs, kDebuffs);
    const auto Place = [&](AbStateIconBut* pkIcon, PgWinImage* pkBox, const TargetAbState& kState) {
        // The id is noted even when the place has no icon, because a box may still be shown and
        // must be cleared by a later call.
        m_kShownIds.push_back(kState.usId);
        if (pkIcon != nullptr)
        {
            pkIcon->SetAbState(kState.usId);
            pkIcon->SetTooltipText(kState.kTooltip.c_str());
            pkIcon->SetVisible(true);
            // Icons are created disabled and are enabled here together with their tooltip text.
            pkIcon->SetEnabled(true);
        }
        ShowIfPresent(pkBox, true);
    };
    // Each row holds kRowSize places whatever the list gives.
    for (size_t i = 0; i < kBuffs.size() && i < kRowSize; ++i)
        Place(m_apkBuffIcons[i], m_apkBuffBoxes[i], kTarget.kStates[kBuffs[i]]);
    for (size_t i = 0; i < kDebuffs.size() && i < kRowSize; ++i)
        Place(m_apkDebuffIcons[i], m_apkDebuffBoxes[i], kTarget.kStates[kDebuffs[i]]);
}

// Brings the window in line with the current target in stages: tidy up the second window, show or
// hide this one, then fill bars, level, marks, portrait, name and state rows. The facts are
// fetched anew on each call, so no change notice is needed.
void TargetWin::Refresh()
{
    if (m_pkGame == nullptr)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    // When this window is hidden but the second one is still open and visible, the second is
    // hidden too and the target-info handle is reset, so that it does not stand alone.
    if (!IsVisible() && m_pkTargetOfTarget != nullptr && m_pkTargetOfTarget->IsVisible() &&
        kUi.IsOpen(m_pkTargetOfTarget))
    {
        m_pkGame->ResetTargetInfoHandle();
        m_pkTargetOfTarget->SetVisible(false);
    }
    if (m_pkLevel != nullptr)
        m_pkLevel->SetText("");
    TargetFacts kTarget;
    const bool bTarget = m_pkGame->GetTargetFacts(kTarget);
    // A hidden window is only made visible here and then left; its contents are filled by the next
    // call that finds it and its parents shown.
    if (!IsShownWithParents())
    {
        if (bTarget && !kTarget.bNpcViewKind5)
            SetVisible(true);
        return;
    }
    // An NPC of view kind 5 counts as no target, as it does in the second window.
    if (!bTarget || kTarget.bNpcViewKind5)
    {
        if (m_pkName != nullptr)
            m_pkName->SetText("");
        // Passing the bar's own maximum with value 0 empties the bar without changing its scale.
        target_win::SetBar(m_pkHpBar, m_pkHpBar != nullptr ? static_cast<int32_t>(m_pkHpBar->GetMaximum()) : 0, 0);
        target_win::SetBar(m_pkSpBar, m_pkSpBar != nullptr ? static_cast<int32_t>(m_pkSpBar->GetMaximum()) : 0, 0);
        ShowIfPresent(m_pkMonsterFace, false);
        if (m_pkFace != nullptr)
        {
            // The blank picture is needed because PlacePortrait ignores a null portrait: without
            // it, a next target lacking one would show the previous face.
            m_pkFace->SetTexture(GetBlankPortraitTexture());
            m_pkFace->SetVisible(true);
        }
        m_kTargetName.clear();
        SetVisible(false);
        return;
    }
    OwnFigures kOwn;
    m_pkGame->GetOwnFigures(kOwn);
    // For the own character the figures come from OwnFigures rather than from the target facts,
    // and the level is always shown.
    if (kTarget.bSelf)
    {
        target_win::SetBar(m_pkHpBar, kOwn.iMaxHp, kOwn.iHp);
        target_win::SetBar(m_pkSpBar, kOwn.iMaxSp, kOwn.iSp);
        // HP fills from the right, so its right cap shows from the first point on and its left cap
        // only when full; SP is the mirror image. At 50 of 100 HP only the right cap shows, at 100
        // both, at 0 neither.
        ShowIfPresent(m_pkHpRightCap, kOwn.iHp > 0);
        ShowIfPresent(m_pkHpLeftCap, kOwn.iHp == kOwn.iMaxHp);
        ShowIfPresent(m_pkSpLeftCap, kOwn.iSp > 0);
        ShowIfPresent(m_pkSpRightCap, kOwn.iSp == kOwn.iMaxSp);
        target_win::SetFigures(m_pkHpText, kOwn.iHp, kOwn.iMaxHp, true);
        target_win::SetFigures(m_pkSpText, kOwn.iSp, kOwn.iMaxSp, true);
        ShowIfPresent(m_pkLevelOver, false);
        if (m_pkLevel != nullptr)
        {
            m_pkLevel->SetText(LevelText(kOwn.uiLevel).c_str());
            m_pkLevel->SetVisible(true);
        }
    }
    else
    {
        target_win::SetBar(m_pkHpBar, kTarget.iMaxHp, kTarget.iHp);
        target_win::SetBar(m_pkSpBar, kTarget.iMaxSp, kTarget.iSp);
        ShowIfPresent(m_pkHpRightCap, kTarget.iHp > 0);
        // 0 of 0 would compare as full, so a monster without a maximum needs the extra test to
        // keep its left cap hidden. The SP cap below applies that test to every target handled in
        // this branch.
        ShowIfPresent(m_pkHpLeftCap,
                      kTarget.iHp == kTarget.iMaxHp && (!kTarget.bMob || kTarget.iMaxHp != 0));
        ShowIfPresent(m_pkSpLeftCap, kTarget.iSp > 0);
        ShowIfPresent(m_pkSpRightCap, kTarget.iSp == kTarget.iMaxSp && kTarget.iMaxSp != 0);
        // A monster shows its bars but not the numbers.
        target_win::SetFigures(m_pkHpText, kTarget.iHp, kTarget.iMaxHp, !kTarget.bMob);
        target_win::SetFigures(m_pkSpText, kTarget.iSp, kTarget.iMaxSp, !kTarget.bMob);
        const uint32_t uiLevel = kTarget.bMob ? kTarget.uiMobLevel : m_ucTargetLevel;
        // A hidden level is replaced by the Level_over picture; number and picture are never shown
        // together.
        const bool bHidden = IsLevelHidden(kOwn.uiLevel, uiLevel);
        ShowIfPresent(m_pkLevelOver, bHidden);
        if (m_pkLevel != nullptr)
        {
            m_pkLevel->SetText(bHidden ? "" : LevelText(uiLevel).c_str());
            m_pkLevel->SetVisible(!bHidden);
        }
    }
    // All bands go off first, so that a change of target or of level leaves no old one beside the
    // new.
    for (PgWinImage* pkBand : m_apkBands)
        ShowIfPresent(pkBand, false);
    SetMarks(kTarget, kOwn.uiLevel);
    // One look supplies both the name's colour and the level band used further down.
    const NameLook kLook = GetTargetNameLook(kTarget, kOwn.uiLevel);
    ShowGauges(true);
    if (kTarget.bMob)
    {
        ShowIfPresent(m_pkFace, false);
        ShowIfPresent(m_pkMonsterFace, false);
        target_win::PlacePortrait(m_pkFace, m_pkMonsterFace, kTarget.pkPortrait, kTarget.bMonsterFace);
        // The band belongs to the monster face, so a monster with an ordinary portrait shows none
        // even when its look names one.
        if (kTarget.bMonsterFace && kLook.eBand != LevelBand::None)
            ShowIfPresent(m_apkBands[static_cast<int>(kLook.eBand)], true);
    }
    else
    {
        ShowIfPresent(m_pkMonsterFace, false);
        SetPortrait(kTarget);
        // Has to follow SetPortrait, which would show the face again. A metamorphosed target is on
        // the monster face and is not affected.
        if (kTarget.bRemoved && !kTarget.bMetamorphosed)
            ShowIfPresent(m_pkFace, false);
    }
    if (m_pkName != nullptr)
        m_pkName->SetColorBytes(kLook.ucR, kLook.ucG, kLook.ucB, 255);
    FillAbStateRows(kTarget);
    // The control gets at most the first 16 bytes, so a name of 20 loses its last 4; m_kTargetName
    // keeps the whole name.
    if (m_pkName != nullptr)
        m_pkName->SetText(kTarget.kName.substr(0, 16).c_str());
    m_kTargetName = kTarget.kName;
    m_bTargetIsCharacter = !kTarget.bMob && !kTarget.bNpc;
}

void TargetWin::Update(float fTime)
{
    // Refresh comes first so that the base class updates the controls with this frame's values.
    Refresh();
    PgWinFrame::Update(fTime);
    if (m_pkGame == nullptr)
        return;
    // The facts are fetched again because Refresh keeps its own copy local. A target no longer
    // visible, or a monster that is busy, is dropped here, after the display was filled; the next
    // Refresh then finds no target and clears the window.
    TargetFacts kTarget;
    if (m_pkGame->GetTargetFacts(kTarget) && (!kTarget.bVisible || (kTarget.bMob && kTarget.bBusy)))
        m_pkGame->DropTarget();
}

// The two buttons fold the second window away and bring it back. The choice is also kept in
// m_ucShowTargetOfTarget, so it outlasts the moment of the click.
void TargetWin::OnEvent5(uintptr_t uiCommand, uintptr_t)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    if (uiCommand == kMinimiseCommand)
    {
        ShowIfPresent(m_pkMinimise, false);
        ShowIfPresent(m_pkMaximise, true);
        if (m_pkTargetOfTarget != nullptr)
            kUi.CloseWindow(m_pkTargetOfTarget);
        m_ucShowTargetOfTarget = 0;
    }
    else if (uiCommand == kMaximiseCommand)
    {
        ShowIfPresent(m_pkMinimise, true);
        ShowIfPresent(m_pkMaximise, false);
        m_ucShowTargetOfTarget = 1;
        // The second window opens only if there is a character to show; otherwise just the wish is
        // recorded. Opened without one, it would close itself at its next Update.
        TargetFacts kOther;
        if (m_pkTargetOfTarget != nullptr && m_pkGame != nullptr && m_pkGame->GetTargetOfTargetFacts(kOther))
            kUi.OpenWindow(m_pkTargetOfTarget);
    }
}

void TargetWin::OnChildMouse(uintptr_t uiCode, PgWin*)
{
    // Reacts to a right release on any child, whichever it is, and opens the menu only for player
    // characters. The name comes from fresh facts, so it is neither cut to 16 bytes nor left over
    // from an earlier target.
    if (uiCode != UI_MOUSE_RIGHT_RELEASED || m_pkGame == nullptr)
        return;
    TargetFacts kTarget;
    if (m_pkGame->GetTargetFacts(kTarget) && !kTarget.bMob && !kTarget.bNpc)
        m_pkGame->OpenCharacterMenu(kTarget.kName);
}

// ---- The target's target --------------------------------------------------------------------------

bool TargetOfTheTargetWin::LoadFromScene(PgEventSink* pkOwner, StatusWindowsOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\TargetOppositeWin.nif", "TargetOfTheTargetWin", pkOwner))
        return false;
    kBuild.Image("Face_Mask", kGameWinTabTexture);
    m_pkFace = kBuild.Image("FaceCut_Mask", kGameWinTexture);
    // Both faces are enabled because OnChildMouse answers clicks on them, while the panels are
    // switched off.
    if (m_pkFace != nullptr)
        m_pkFace->SetEnabled(true);
    m_pkMonsterFace = kBuild.Image("FaceCut_Mon", kGameWinTexture);
    if (m_pkMonsterFace != nullptr)
    {
        m_pkMonsterFace->SetEnabled(true);
        m_pkMonsterFace->SetVisible(false);
    }
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel03"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTabTexture))
            pkPanel->SetEnabled(false);
    m_pkHpBar = StatusGaugeAtNode(kBuild, "Fill_HP_02", this, GaugeBar::FILL_KEEP_LEFT);
    // The only control this window cannot do without: its size is also the size of the level and
    // name texts made below.
    if (m_pkHpBar == nullptr)
        return false;
    m_pkHpLeftCap = StatusGaugeAtNode(kBuild, "Fill_HP_01", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkHpRightCap = StatusGaugeAtNode(kBuild, "Fill_HP_03", this, GaugeBar::FILL_KEEP_LEFT);
    // The level at "Level" moved 5 pixels left and the name at "CharName" 2 lower, both sized like
    // the bar.
    const int32_t iBarW = m_pkHpBar->GetWidth();
    const int32_t iBarH = m_pkHpBar->GetHeight();
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // A text whose node is missing is not created, and the later code skips it. The limit of 0
    // keeps a negative size from turning into a huge unsigned one.
    if (GetNodeScreenRect(kBuild.GetScene(), "Level", iX, iY, iW, iH))
        m_pkLevel = CreateTextControl(iX - kBuild.GetOriginX() - 5, iY - kBuild.GetOriginY(),
                                      static_cast<uint32_t>(std::max(iBarW, 0)), static_cast<uint32_t>(std::max(iBarH, 0)),
                                      FindUiFont(2), this, nullptr, 0);
    // The name is a tagged text fitted to the bar's width less 30 pixels: a longer name shows
    // shortened with "...", its whole text in the shared text tooltip.
    if (GetNodeScreenRect(kBuild.GetScene(), "CharName", iX, iY, iW, iH))
        m_pkName = CreateTaggedTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY() + 2,
                                           static_cast<uint32_t>(std::max(iBarW, 0)),
                                           static_cast<uint32_t>(std::max(iBarH, 0)), FindUiFont(2), this, nullptr, 0,
                                           0, true, GetSharedUiTooltip(), kNameRightMargin);
    if (m_pkLevel != nullptr)
    {
        m_pkLevel->SetAlign(4);
        m_pkLevel->SetEnabled(false);
    }
    // The name control itself is enabled while its text is shortened (for its tooltip).
    if (m_pkName != nullptr)
        m_pkName->SetAlign(4);
    m_pkLevelOver = kBuild.Image("Level_over", kGameWinTexture);
    return true;
}

// Fills the window from fresh facts after the base update, and closes it when the target has no
// target of its own or that one is an NPC of view kind 5.
void TargetOfTheTargetWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    if (m_pkGame == nullptr)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    TargetFacts kOther;
    if (!m_pkGame->GetTargetOfTargetFacts(kOther) || kOther.bNpcViewKind5)
    {
        kUi.CloseWindow(this);
        return;
    }
    OwnFigures kOwn;
    m_pkGame->GetOwnFigures(kOwn);
    // The whole name is passed, since this control shortens it by itself, unlike the one in
    // TargetWin.
    if (m_pkName != nullptr)
        m_pkName->SetText(kOther.kName.c_str());
    // The level comes from m_iLevel, not from the facts just fetched, so it has to be kept in step
    // with the character shown.
    const bool bHidden = IsLevelHidden(kOwn.uiLevel, static_cast<uint32_t>(m_iLevel));
    ShowIfPresent(m_pkLevelOver, bHidden);
    if (m_pkLevel != nullptr)
    {
        m_pkLevel->SetText(bHidden ? "" : LevelText(m_iLevel).c_str());
        m_pkLevel->SetVisible(!bHidden);
    }
    // When the target's target is the own character, its HP comes from OwnFigures, as in
    // TargetWin.
    const int32_t iHp = kOther.bSelf ? kOwn.iHp : kOther.iHp;
    const int32_t iMaxHp = kOther.bSelf ? kOwn.iMaxHp : kOther.iMaxHp;
    target_win::SetBar(m_pkHpBar, iMaxHp, iHp);
    // This bar fills from the left, so the caps are the reverse of TargetWin's HP caps: left from
    // the first point on, right only when full. The test for 0 keeps 0 of 0 from counting as full.
    ShowIfPresent(m_pkHpLeftCap, iHp > 0);
    ShowIfPresent(m_pkHpRightCap, iHp == iMaxHp && iMaxHp != 0);
    target_win::PlacePortrait(m_pkFace, m_pkMonsterFace, kOther.pkPortrait, kOther.bMetamorphosed || kOther.bMonsterFace);
}

void TargetOfTheTargetWin::OnChildMouse(uintptr_t uiCode, PgWin* pkSender)
{
    // Only a left release on one of the two faces counts; clicks on other children are ignored.
    if (uiCode != UI_MOUSE_LEFT_RELEASED || m_pkGame == nullptr || pkSender == nullptr ||
        (pkSender != m_pkFace && pkSender != m_pkMonsterFace))
        return;
    TargetFacts kOther;
    // The target is changed on the client first, and the request goes out only if that worked, so
    // nothing is sent for a character that is already gone.
    if (!m_pkGame->GetTargetOfTargetFacts(kOther) || !m_pkGame->SelectTargetByHandle(kOther.usHandle))
        return;
    WindowRequest kRequest{9, 1, {}};
    // The handle goes out low byte first: 0x1234 becomes 0x34, 0x12.
    kRequest.kBody = {static_cast<uint8_t>(kOther.usHandle & 0xFF), static_cast<uint8_t>(kOther.usHandle >> 8)};
    m_pkGame->SendStatusRequest(kRequest);
}
