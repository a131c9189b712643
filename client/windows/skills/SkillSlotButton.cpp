/*
 * Shows an active, passive or guild tournament skill on an icon button and opens the shared skill
 * tooltip for it. The setters look up a table row, put its icon on the base material button and
 * store the ids that clicks and the tooltip use later. Clicks don't act on the skill themselves;
 * they post the stored row number to the parent window. Requests of the skill windows leave
 * through one replaceable sender function, which by default passes them to the network manager.
 */
#include "client/windows/skills/SkillSlotButton.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/skills/SkillWindowOwner.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <string>

namespace
{
void SbSendOnZone(const WindowRequest& kRequest)
{
    // An empty body goes out as a null pointer with size 0, so no pointer from an empty container
    // is handed on.
    NetworkManager::Instance().Send(kRequest.ucDepartment, kRequest.ucCommand,
                                    kRequest.kBody.empty() ? nullptr : kRequest.kBody.data(),
                                    static_cast<int>(kRequest.kBody.size()));
}

// Never null: it starts at the default and SetSkillWindowSender turns null back into that default,
// which is why SendSkillWindowRequest calls it untested.
SkillWindowSender g_pfnSkillSender = &SbSendOnZone;

// Icon cell, sheet name (32 bytes) and colour of a view row from the offset of its icon cell.
struct SbLook
{
    int32_t iIcon = -1;
    std::string kFile;
    uint32_t auiColor[3] = {0, 0, 0};
};
// The fields are read in row order: icon cell, sheet name, then the three colour parts if asked
// for. On false rkLook may be partly filled, so callers must not use it.
bool SbReadLook(ByteReader kRow, size_t uiIconOffset, bool bColor, SbLook& rkLook)
{
    if (kRow.Size() == 0 || !kRow.Seek(uiIconOffset))
        return false;
    rkLook.iIcon = kRow.I32();
    rkLook.kFile = kRow.FieldText(32);
    if (bColor)
        for (uint32_t& ruiPart : rkLook.auiColor)
            ruiPart = kRow.U32();
    // One test after the last read covers all the reads above, so a row that ends too early is
    // refused here.
    return kRow.Ok();
}

// Null means there is no sheet to draw from: icon cell -1, no name, or a name that starts with a
// dash.
NiTexture* SbSheet(const SbLook& kLook)
{
    if (kLook.iIcon == -1 || kLook.kFile.empty() || kLook.kFile[0] == '-')
        return nullptr;
    return LookupIconSheet(kLook.kFile.c_str());
}

// Skips rows without data. With rows 5 and 6 empty and row 7 filled, index 5 gives 7; a negative
// index gives -1 instead of wrapping to a huge unsigned row.
template <class TTable>
int32_t SbFirstRow(int32_t iIndex)
{
    const TTable* pkTable = TTable::GetInstance();
    if (pkTable == nullptr || iIndex < 0)
        return -1;
    for (uint32_t i = static_cast<uint32_t>(iIndex); i < pkTable->GetRowCount(); ++i)
        if (pkTable->GetRowReader(i).Size() > 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Byte offsets inside a table row. In the passive view row the icon cell starts at 34, its 32-byte
// sheet name at 38 and the three colour parts at 70.
constexpr size_t kSbPassiveIconOffset = 34;
constexpr size_t kSbTournamentKeyOffset = 38;
constexpr size_t kSbTournamentIconOffset = 4;
}  // namespace

void SetSkillWindowSender(SkillWindowSender pfnSender)
{
    g_pfnSkillSender = pfnSender != nullptr ? pfnSender : &SbSendOnZone;
}

void SendSkillWindowRequest(const WindowRequest& kRequest)
{
    g_pfnSkillSender(kRequest);
}

// False means no tooltip was shown, because there is no tooltip window or the tournament key is
// out of range.
bool ShowSkillTooltip(PgWin& rkButton, const SkillTooltipQuery& kQuery)
{
    SkillToolTipWin* pkTooltip = GetSkillToolTipWin();
    if (pkTooltip == nullptr)
        return false;
    switch (kQuery.eKind)
    {
    case SkillTooltipQuery::TOURNAMENT:
        // The key is narrowed to 16 bits below. Without this test -1, the value of a button with
        // no tournament skill, would become 65535, and 65536 would become 0.
        if (kQuery.iTournamentKey < 0 || kQuery.iTournamentKey > 0xFFFF)
            return false;
        pkTooltip->SetGuildTournamentSkill(static_cast<uint16_t>(kQuery.iTournamentKey));
        break;
    case SkillTooltipQuery::PASSIVE:
        pkTooltip->SetPassiveSkill(kQuery.usSkillId, false);
        break;
    default:
        pkTooltip->SetSkill(kQuery.usSkillId, true, kQuery.bHasLevels ? kQuery.aucLevels : nullptr, false);
        break;
    }
    rkButton.SetTooltipWindow(pkTooltip);
    // The qualified call skips virtual dispatch. A plain call would land in
    // SkillSlotButton::ShowTooltip, which calls this function again without end.
    rkButton.PgWin::ShowTooltip();
    return true;
}

// ---- SkillSlotButton ------------------------------------------------------------------------------

bool SkillSlotButton::Create(int32_t iX, int32_t iY, int32_t iRow, PgWin* pkParent)
{
    if (!IconMaterialBut::Create(iX, iY, pkParent))
        return false;
    m_iRow = iRow;
    SetSkill(0xFFFF, KIND_ACTIVE);
    return true;
}

void SkillSlotButton::SetSkill(uint16_t usSkillId, int32_t iKind)
{
    m_iKind = iKind;
    m_usSkillId = usSkillId;
    if (usSkillId == 0xFFFF)
    {
        SetItemIndex(kNoSkill);
        return;
    }
    if (iKind == KIND_ACTIVE)
    {
        // The material button reads the active view row: colour, icon, and the level bars of
        // skills below 20000 (higher ids get neither bars nor material).
        SetItemIndex(usSkillId);
        // The bars are cleared only if the base button reports this id as its own after the call
        // above.
        if (IsHighSkillId(usSkillId) && GetItemIndex() == usSkillId)
            SetLevels(0);
        return;
    }
    const PassiveSkillViewTable* pkTable = PassiveSkillViewTable::GetInstance();
    SbLook kLook;
    if (pkTable == nullptr || !SbReadLook(pkTable->GetReaderById(usSkillId), kSbPassiveIconOffset, true, kLook))
        return;
    // A passive skill has no level bars: the material button forgets its skill so that the bar
    // refresh passes it over.
    SetItemIndex(kNoSkill);
    SetLevels(0);
    SetColor(static_cast<float>(kLook.auiColor[0]), static_cast<float>(kLook.auiColor[1]),
             static_cast<float>(kLook.auiColor[2]), 255.0f);
    // Clearing the item index also hides and disables the button, so the picture, visibility and
    // enabled state have to be set after it.
    SetIcon(SbSheet(kLook), kLook.iIcon, 32, 32);
    SetVisible(true);
    SetEnabled(true);
}

// Passing the returned index back as iAfter continues the search behind it; -1 starts at row 0.
// The skill id and kind stay untouched, and the tournament fields are written only on a match.
int32_t SkillSlotButton::SetGuildTournamentSkill(int32_t iAfter, int32_t iKey)
{
    const GuildTournamentSkillTable* pkSkills = GuildTournamentSkillTable::GetInstance();
    const GuildTournamentSkillDescTable* pkDescs = GuildTournamentSkillDescTable::GetInstance();
    const int32_t iCount = pkSkills != nullptr ? static_cast<int32_t>(pkSkills->GetRowCount()) : 0;
    for (int32_t i = std::max(iAfter + 1, 0); i < iCount && pkDescs != nullptr; ++i)
    {
        const int32_t iSkillRow = GetGuildTournamentSkillRow(i);
        const int32_t iDescRow = GetGuildTournamentSkillDescRow(i);
        if (iSkillRow < 0 || iDescRow < 0)
            continue;
        ByteReader kSkill = pkSkills->GetRowReader(static_cast<uint32_t>(iSkillRow));
        ByteReader kDesc = pkDescs->GetRowReader(static_cast<uint32_t>(iDescRow));
        const uint16_t usFirst = kSkill.U16();
        const uint16_t usSecond = kSkill.U16();
        const bool bKey = kSkill.Seek(kSbTournamentKeyOffset);
        const int32_t iRowKey = kSkill.I32();
        const uint16_t usDescFirst = kDesc.U16();
        const uint16_t usDescSecond = kDesc.U16();
        SbLook kLook;
        // The two tables are matched by position, so the first two ids of both rows must agree
        // before the description's icon is taken for this skill. The look is read through a new
        // reader, as kDesc has already moved past the ids.
        if (!bKey || !kSkill.Ok() || !kDesc.Ok() || iRowKey != iKey || usFirst != usDescFirst || usSecond != usDescSecond ||
            !SbReadLook(pkDescs->GetRowReader(static_cast<uint32_t>(iDescRow)), kSbTournamentIconOffset, false, kLook))
            continue;
        SetItemIndex(kNoSkill);
        SetIcon(SbSheet(kLook), kLook.iIcon, 32, 32);
        SetVisible(true);
        SetEnabled(true);
        m_iTournamentKey = usSecond;
        m_iTournamentRowId = usFirst;
        m_ucTournament = 1;
        return i;
    }
    SetItemIndex(kNoSkill);
    return -1;
}

void SkillSlotButton::OnClick()
{
    if (m_iKind != KIND_ACTIVE)
        return;
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, m_uiCommandId, static_cast<uintptr_t>(m_iRow));
}

void SkillSlotButton::OnRightClick()
{
    if (m_iKind != KIND_ACTIVE)
        return;
    if (PgWin* pkParent = GetParentWin())
        PostUiNotify(pkParent, m_uiSecondId, static_cast<uintptr_t>(m_iRow));
}

void SkillSlotButton::ShowTooltip()
{
    if (m_ucTournament != 0)
    {
        SkillTooltipQuery kQuery;
        kQuery.eKind = SkillTooltipQuery::TOURNAMENT;
        kQuery.iTournamentKey = m_iTournamentKey;
        ShowSkillTooltip(*this, kQuery);
    }
    if (m_usSkillId == 0xFFFF)
        return;
    // The stored id and kind choose the tooltip, so it follows the level that the skill window
    // last put on this button.
    SkillTooltipQuery kQuery;
    kQuery.eKind = m_iKind == KIND_PASSIVE ? SkillTooltipQuery::PASSIVE : SkillTooltipQuery::ACTIVE;
    kQuery.usSkillId = m_usSkillId;
    ShowSkillTooltip(*this, kQuery);
}

SkillSlotButton* CreateSkillSlotButton(int32_t iX, int32_t iY, int32_t iRow, PgWin* pkParent)
{
    return CreateWindowOf<SkillSlotButton>(
        [&](SkillSlotButton& kBut) { return kBut.Create(iX, iY, iRow, pkParent); });
}

int32_t GetGuildTournamentSkillRow(int32_t iIndex)
{
    return SbFirstRow<GuildTournamentSkillTable>(iIndex);
}

int32_t GetGuildTournamentSkillDescRow(int32_t iIndex)
{
    return SbFirstRow<GuildTournamentSkillDescTable>(iIndex);
}
