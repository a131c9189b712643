/*
 * Runs two linked windows that take turns on screen: a page of nine skill slots and a small icon.
 * Two file-level pointers, set at the end of each LoadFromScene and cleared in OnDestroy, let each
 * window open the other without owning it. FillPage picks table rows for the slots and notes them
 * in m_aaiShown; UseSkill and StartCoolTime go back from slot to table through that record, so a
 * change of kind must be followed by FillPage. Points come in through SetPoints, separately for
 * each window.
 */
#include "client/windows/guild/tournament/GTTSkillWin.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/skills/SkillSlotButton.h"
#include "engine/input/NiInputMouse.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <string>

namespace
{
constexpr int kGtkGuildDepartment = 29;
constexpr int kGtkUseCommand = 207;
// Byte positions inside a table row: the 32-bit kind at 38 ends where the cool time at 42 begins.
constexpr size_t kGtkKindOffset = 38;
constexpr size_t kGtkCoolOffset = 42;

// Neither pointer owns its window. They are set only after a complete build, so a failed load
// leaves the earlier value standing.
GTTSkillWin* s_pkGtkSkillWin = nullptr;
GTTMiniSkillWin* s_pkGtkMiniWin = nullptr;

// A centred text over an image, white, taking no input.
PgWinText* GtkTextOver(PgWinImage* pkImage, const char* pcText)
{
    // A missing scene node ends up here as null and is passed on as null, which is why the results
    // are tested before use.
    if (pkImage == nullptr)
        return nullptr;
    // The text control gets the image's full size, so the alignment below centres the text over
    // the whole image.
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkImage->GetWidth()),
                                          static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(0), pkImage, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(5);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

std::string GtkNumber(int64_t iValue)
{
    return std::to_string(iValue);
}

void GtkOpen(PgWin* pkWin)
{
    // The partner window may not exist yet or may be destroyed already; then nothing opens.
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}
}  // namespace

GTTSkillWinHooks& GetGTTSkillWinHooks()
{
    // Built on the first call, with an empty kSendZone; UseSkill therefore tests the hook before
    // calling it.
    static GTTSkillWinHooks s_kHooks;
    return s_kHooks;
}

// Turns the index into a table row first; a negative row means there is none. On false rkRow may
// already be partly overwritten, so callers must test the result before they use the fields.
bool ReadGTTSkillRow(int32_t iIndex, GTTSkillRow& rkRow)
{
    const GuildTournamentSkillTable* pkTable = GuildTournamentSkillTable::GetInstance();
    const int32_t iRow = GetGuildTournamentSkillRow(iIndex);
    if (pkTable == nullptr || iRow < 0)
        return false;
    ByteReader kRow = pkTable->GetRowReader(static_cast<uint32_t>(iRow));
    rkRow.usNumber = kRow.U16();
    rkRow.usSkillId = kRow.U16();
    rkRow.usCost = kRow.U16();
    kRow.Seek(kGtkKindOffset);
    rkRow.iKind = kRow.I32();
    kRow.Seek(kGtkCoolOffset);
    rkRow.uiCoolMs = kRow.U32();
    return kRow.Ok();
}

// ---- Full window ---------------------------------------------------------------------------------------

bool GTTSkillWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildSkill.nif", "GTTSkillWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcNode : {"Panel01", "Panel02", "IconSlot"})
        kBuild.Image(pcNode, kGameWinTexture);
    if (PgWinText* pkTitle = GtkTextOver(kBuild.Image("WinTitle", kGameWinTexture), GetText2ByHash(kTitleText2Key)))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    const char* const apcTabOff[2] = {"Tab01_Off", "Tab02_Off"};
    const char* const apcTabOn[2] = {"Tab01_On", "Tab02_On"};
    const uint32_t auiTabKeys[2] = {kTab1Text2Key, kTab2Text2Key};
    // Tab index and kind run opposite ways: t 0 is the tab of kind 1, t 1 the tab of kind 0.
    // Lighting t 0 here agrees with the starting kind set below.
    for (size_t t = 0; t < 2; ++t)
    {
        // One node serves for all three button pictures, so the button itself looks the same in
        // each state; the separate On image marks the chosen tab.
        m_apkTab[t] = kBuild.ButtonFromNodes(t == 0 ? kCmdTab1 : kCmdTab2, {apcTabOff[t], apcTabOff[t], apcTabOff[t]});
        m_apkTabOn[t] = kBuild.Image(apcTabOn[t], kGameWinTexture);
        if (m_apkTabOn[t] != nullptr)
        {
            m_apkTabOn[t]->SetEnabled(false);
            m_apkTabOn[t]->SetVisible(t == 0);
        }
        CreateLabelOverControl(m_apkTab[t], this, GetText2ByHash(auiTabKeys[t]));
    }
    m_pkLabel = kBuild.TextAtNode("Text01", GetText2ByHash(kLabelText2Key), 5);
    m_pkPoints = GtkTextOver(kBuild.Image("DeathCount10", kGameWinTexture), "0");
    kBuild.Button(kCmdClose, "Cls");
    kBuild.Button(kCmdPrevPage, "PrePage");
    kBuild.Button(kCmdNextPage, "NextPage");
    char acNode[24];
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        // n + 1 runs from 1 to 9, giving DeathCount01 to DeathCount09 and IconSlot001 to
        // IconSlot009. The fixed zeros suit one digit only, so more than nine slots would need
        // another name pattern. DeathCount10 is the points field above.
        std::snprintf(acNode, sizeof(acNode), "DeathCount0%u", n + 1);
        m_apkCost[n] = GtkTextOver(kBuild.Image(acNode, kGameWinTexture), "0");
        std::snprintf(acNode, sizeof(acNode), "IconSlot00%u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        // The array starts out as zeros, and 0 counts as a row index, so empty has to be written
        // as -1.
        m_aaiShown[0][n] = -1;
        m_aaiShown[1][n] = -1;
        if (pkPlace == nullptr)
            continue;
        // Two buttons share each place, one per kind, both carrying slot number n. FillPage
        // empties and disables both sets and then fills only the current one.
        for (size_t s : {size_t{1}, size_t{0}})
        {
            SkillSlotButton* pkButton =
                CreateSkillSlotButton(pkPlace->GetX(), pkPlace->GetY(), static_cast<int32_t>(n), this);
            if (pkButton == nullptr)
                continue;
            pkButton->SetCommandId(kCmdUse);
            pkButton->SetSecondId(kCmdSecond);
            pkButton->SetTooltipWindow(GetSharedUiTooltip());
            pkButton->SetSkill(0xFFFF, SkillSlotButton::KIND_ACTIVE);
            m_aapkSlots[s][n] = pkButton;
        }
    }
    kBuild.Place(0.5f, 0.5f);
    // Must be set before FillPage, which reads it to choose the set and the rows.
    m_iKind = 1;
    FillPage();
    s_pkGtkSkillWin = this;
    return true;
}

void GTTSkillWin::OnDestroy()
{
    // A newer window may have taken over the pointer; only the window it still names may clear it.
    if (s_pkGtkSkillWin == this)
        s_pkGtkSkillWin = nullptr;
    PgWinFrame::OnDestroy();
}

int32_t GTTSkillWin::GetShownRow(int32_t iKind, uint32_t uiSlot) const
{
    // SetIndex maps every kind other than 1 to set 0, so only the slot number needs a range check.
    return uiSlot < kSlots ? m_aaiShown[SetIndex(iKind)][uiSlot] : -1;
}

SkillSlotButton* GTTSkillWin::GetSlotButton(int32_t iKind, uint32_t uiSlot) const
{
    return uiSlot < kSlots ? m_aapkSlots[SetIndex(iKind)][uiSlot] : nullptr;
}

// Empties both sets, then chains through the table: each slot searches on from the row the slot
// before it took. If the kind's rows are 2, 5 and 7, slot 0 starts from -1 and takes 2, slot 1
// takes 5, slot 2 takes 7 and the other six stay empty.
void GTTSkillWin::FillPage()
{
    m_iLastRow = -1;
    for (size_t s = 0; s < 2; ++s)
        for (uint32_t n = 0; n < kSlots; ++n)
        {
            m_aaiShown[s][n] = -1;
            if (SkillSlotButton* pkButton = m_aapkSlots[s][n])
            {
                pkButton->SetSkill(0xFFFF, SkillSlotButton::KIND_ACTIVE);
                pkButton->SetEnabled(false);
            }
        }
    // The cost texts are shared by both kinds, so figures of the other tab must go before the new
    // ones are written.
    for (PgWinText* pkCost : m_apkCost)
        if (pkCost != nullptr)
            pkCost->SetText("");
    const size_t uiSet = SetIndex(m_iKind);
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        SkillSlotButton* pkButton = m_aapkSlots[uiSet][n];
        if (pkButton == nullptr)
            continue;
        const int32_t iRow = pkButton->SetGuildTournamentSkill(m_iLastRow, m_iKind);
        GTTSkillRow kRow;
        if (iRow < 0 || !ReadGTTSkillRow(iRow, kRow))
        {
            // No further skill of this kind: the slot stays empty and takes no clicks.
            pkButton->SetSkill(0xFFFF, SkillSlotButton::KIND_ACTIVE);
            // m_iLastRow is left alone here, so the slots after this one search from the same row.
            pkButton->SetEnabled(false);
            continue;
        }
        // Recorded only after the row was read in full, so an index of 0 or more in m_aaiShown
        // stands for a readable row.
        m_iLastRow = iRow;
        m_aaiShown[uiSet][n] = iRow;
        if (m_apkCost[n] != nullptr)
            m_apkCost[n]->SetText(GtkNumber(kRow.usCost).c_str());
    }
}

// Takes a kind, not a tab number; any value but 1 becomes 0. Refilling drops what the slots showed
// before.
void GTTSkillWin::SelectTab(int32_t iKind)
{
    m_iKind = iKind == 1 ? 1 : 0;
    for (size_t t = 0; t < 2; ++t)
        if (m_apkTabOn[t] != nullptr)
            m_apkTabOn[t]->SetVisible((t == 0) == (m_iKind == 1));
    FillPage();
}

// Sending changes nothing in this window: the points and the cool time sweep change only through
// SetPoints and StartCoolTime.
bool GTTSkillWin::UseSkill(uint32_t uiSlot)
{
    const int32_t iShown = GetShownRow(m_iKind, uiSlot);
    GTTSkillRow kShown;
    if (iShown < 0 || !ReadGTTSkillRow(iShown, kShown))
        return false;
    // The first row of the same skill id and number decides the cost.
    const GuildTournamentSkillTable* pkTable = GuildTournamentSkillTable::GetInstance();
    const int32_t iCount = pkTable != nullptr ? static_cast<int32_t>(pkTable->GetRowCount()) : 0;
    for (int32_t i = 0; i < iCount; ++i)
    {
        GTTSkillRow kRow;
        if (!ReadGTTSkillRow(i, kRow) || kRow.usSkillId != kShown.usSkillId || kRow.usNumber != kShown.usNumber)
            continue;
        // Equal is enough: with 30 points a cost of 30 is sent and 31 is refused. The refusal ends
        // the search, so a later matching row with a lower cost is not tried.
        if (m_iPoints < static_cast<int32_t>(kRow.usCost))
            return false;
        // Low byte first: the id 0x0123 goes out as 23 01.
        const uint8_t aucBody[2] = {static_cast<uint8_t>(kRow.usSkillId), static_cast<uint8_t>(kRow.usSkillId >> 8)};
        const auto& kSend = GetGTTSkillWinHooks().kSendZone;
        // Calling an empty std::function throws, so without a hook this reports that nothing was
        // sent.
        if (!kSend)
            return false;
        kSend(kGtkGuildDepartment, kGtkUseCommand, std::span<const uint8_t>(aucBody, sizeof(aucBody)));
        return true;
    }
    return false;
}

void GTTSkillWin::StartCoolTime(uint16_t usSkillId)
{
    // The cool time of the table's rows of this skill id (the last one found counts).
    const GuildTournamentSkillTable* pkTable = GuildTournamentSkillTable::GetInstance();
    const int32_t iCount = pkTable != nullptr ? static_cast<int32_t>(pkTable->GetRowCount()) : 0;
    bool bFound = false;
    uint32_t uiCoolMs = 0;
    for (int32_t i = 0; i < iCount; ++i)
    {
        GTTSkillRow kRow;
        if (ReadGTTSkillRow(i, kRow) && kRow.usSkillId == usSkillId)
        {
            bFound = true;
            uiCoolMs = kRow.uiCoolMs;
        }
    }
    // A separate flag is needed because a row that was found may hold a cool time of 0.
    if (!bFound)
        return;
    const size_t uiSet = SetIndex(m_iKind);
    // Read once, so all slots showing this skill start their sweep at the same moment.
    const float fNow = GetWindowClock().fNow;
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        GTTSkillRow kShown;
        SkillSlotButton* pkButton = m_aapkSlots[uiSet][n];
        // The table holds milliseconds and the button takes seconds: 30000 becomes 30.0.
        if (pkButton != nullptr && m_aaiShown[uiSet][n] >= 0 && ReadGTTSkillRow(m_aaiShown[uiSet][n], kShown) &&
            kShown.usSkillId == usSkillId)
            pkButton->StartCoolTime(fNow, static_cast<float>(uiCoolMs) * 0.001f, 0.0f);
    }
}

void GTTSkillWin::SetPoints(int32_t iPoints)
{
    // Kept even when the text control is missing, since UseSkill compares costs with this value.
    m_iPoints = iPoints;
    if (m_pkPoints != nullptr)
        m_pkPoints->SetText(GtkNumber(iPoints).c_str());
}

void GTTSkillWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kCmdClose: UiWindowManager::Get().CloseWindow(this); break;  // the close opens the icon
    case kCmdUse: UseSkill(static_cast<uint32_t>(uiB)); break;
    case kCmdTab1: SelectTab(1); break;
    case kCmdTab2: SelectTab(0); break;
    default: break;  // the second click and both page buttons do nothing: one page per kind
    }
}

void GTTSkillWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    // The close sound call doubles as the notice that the window is closing; CloseBoth raises the
    // flag to keep the icon away.
    if (!m_bQuietClose)
        GtkOpen(s_pkGtkMiniWin);
}

void GTTSkillWin::CloseBoth()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    if (GTTSkillWin* pkFull = s_pkGtkSkillWin)
    {
        // The flag covers just this one close, so a later close by the player brings the icon back
        // again.
        pkFull->m_bQuietClose = true;
        kUi.CloseWindow(pkFull);
        pkFull->m_bQuietClose = false;
    }
    if (s_pkGtkMiniWin != nullptr)
        kUi.CloseWindow(s_pkGtkMiniWin);
}

// ---- Compact icon --------------------------------------------------------------------------------------

bool GTTMiniSkillWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildSkill_Min.nif", "GTTMiniSkillWin", pkOwner))
        return false;
    m_pkIcon = kBuild.Image("IconSlot", kGameWinTexture);
    m_pkPoints = GtkTextOver(kBuild.Image("DeathCount01", kGameWinTexture), "0");
    kBuild.Place(0.8f, 0.7f);
    s_pkGtkMiniWin = this;
    return true;
}

void GTTMiniSkillWin::OnDestroy()
{
    if (s_pkGtkMiniWin == this)
        s_pkGtkMiniWin = nullptr;
    PgWinFrame::OnDestroy();
}

void GTTMiniSkillWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    UiWindowManager& kUi = UiWindowManager::Get();
    const NiInputMouse* pkMouse = kUi.GetMouse();
    // Without the icon image there is no area to hit, and a hidden window must not react to clicks
    // at its old place.
    if (pkMouse == nullptr || m_pkIcon == nullptr || !IsVisible())
        return;
    const InputButton& kLeft = pkMouse->GetButton(0);
    // True only in the frame where the button goes from down to up, so one click counts once.
    // Where the press began is not checked; only the place of release matters.
    const bool bReleased = kLeft.m_ucDown == 0 && kLeft.m_ucPrevDown != 0;
    if (!bReleased || !m_pkIcon->IsPointInside(kUi.GetPointerX(), kUi.GetPointerY()))
        return;
    kUi.CloseWindow(this);
    GtkOpen(s_pkGtkSkillWin);
}

void GTTMiniSkillWin::SetPoints(int32_t iPoints)
{
    // This copy is independent of the full window's, so new points must be given to both windows.
    m_iPoints = iPoints;
    if (m_pkPoints != nullptr)
        m_pkPoints->SetText(GtkNumber(iPoints).c_str());
}

GTTSkillWin* CreateGTTSkillWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GTTSkillWin>(pkOwner);
}

GTTMiniSkillWin* CreateGTTMiniSkillWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GTTMiniSkillWin>(pkOwner);
}

GTTSkillWin* FindGTTSkillWin()
{
    return s_pkGtkSkillWin;
}

GTTMiniSkillWin* FindGTTMiniSkillWin()
{
    return s_pkGtkMiniWin;
}
