/*
 * Fills a 32 x 32 slot with icon content and settles drops onto it. Each content setter builds a
 * fresh child button, fills it from its id, index or record, and hands it to Replace, which
 * removes the former content and records the new kind. A drop runs through CanDrop: the owner is
 * asked by a synchronous event, and on acceptance the payload goes through SetFromDrag to the
 * matching setter. Action icons come from a table row fetched through a replaceable function
 * pointer shared by the action buttons.
 */
#include "client/ui/controls/ItemIconWin.h"

#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/ui/window/UiWindowManager.h"

namespace
{
constexpr int kDropEvent = 21;

// Without the table an empty reader is returned, which SetAction treats the same way as a missing
// row.
ByteReader DefaultActionViewRow(uint8_t ucActionId)
{
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetReaderById(ucActionId) : ByteReader(nullptr, 0);
}

// Kept non-null by SetActionViewRowSource, so SetAction calls it without a test.
ActionViewRowSource g_pfnActionViewRow = &DefaultActionViewRow;
} // namespace

void SetActionViewRowSource(ActionViewRowSource pfnSource)
{
    g_pfnActionViewRow = pfnSource != nullptr ? pfnSource : &DefaultActionViewRow;
}

// ---- Action slots ---------------------------------------------------------------------------------

bool ActionIconBut::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWinItemBut::Create(iX, iY, 32, 32, pkParent, uintptr_t{0}, uintptr_t{0}))
        return false;
    // InitIcon builds the icon quad and its texturing. Until it has run, SetIcon has nothing to
    // act on.
    InitIcon(32, 32);
    return true;
}

void ActionIconBut::SetAction(uint8_t ucActionId)
{
    ByteReader kRow = g_pfnActionViewRow(ucActionId);
    // Icon sheet name: 32 bytes at 67; cell index: u16 at 99.
    std::string kFile;
    uint16_t usIndex = 0;
    if (kRow.Seek(67))
    {
        kFile = kRow.FieldText(32);
        usIndex = kRow.U16();
    }
    // The reader is judged once, after both reads, so a row that ends inside the name or the index
    // counts as missing. The values read so far are then discarded.
    if (!kRow.Ok() || kRow.Size() == 0)
    {
        SetIconTexture(nullptr);
        // Index -1 makes the next SetIcon compute its cell again, even for the same index as
        // before.
        m_iIconIndex = -1;
        SetVisible(false);
        SetEnabled(false);
        return;
    }
    // A name that is empty or begins with '-' means no picture: the texture is cleared, yet the
    // button is still shown and enabled.
    SetIcon(kFile.empty() || kFile[0] == '-' ? nullptr : LookupIconSheet(kFile.c_str()), usIndex, 32, 32);
    SetVisible(true);
    SetEnabled(true);
}

ActionIconBut* CreateActionIconBut(int32_t iX, int32_t iY, PgWin* pkParent)
{
    return CreateWindowOf<ActionIconBut>([&](ActionIconBut& kBut) { return kBut.Create(iX, iY, pkParent); });
}

// ---- Slot window ----------------------------------------------------------------------------------

ItemIconWin::~ItemIconWin() = default;

bool ItemIconWin::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, 32, 32, pkParent, nullptr, 0))
        return false;
    SetAcceptsDrops(true);
    return true;
}

// Expects content already created as a child of this window. The old content goes first, because
// Clear works on m_spContent and would otherwise remove the new one. Null content leaves the slot
// empty with kind none.
void ItemIconWin::Replace(PgWin* pkContent, int32_t iKind)
{
    Clear();
    if (pkContent == nullptr)
        return;
    // The content setters may have enabled the button while filling it, so it is disabled here,
    // after they have run.
    pkContent->SetEnabled(false);
    m_spContent = pkContent;
    m_iKind = iKind;
}

void ItemIconWin::SetSkill(uint16_t usSkillId)
{
    IconMaterialBut* pkBut = CreateIconMaterialBut(m_iChildX, m_iChildY, this);
    if (pkBut != nullptr)
        pkBut->SetItemIndex(usSkillId);
    Replace(pkBut, CONTENT_SKILL);
    // Stored even if no button could be made. GetSkillId still answers -1 then, since Replace left
    // the kind at none.
    m_usSkillId = usSkillId;
}

void ItemIconWin::SetAction(uint8_t ucActionId)
{
    ActionIconBut* pkBut = CreateActionIconBut(m_iChildX, m_iChildY, this);
    if (pkBut != nullptr)
        pkBut->SetAction(ucActionId);
    Replace(pkBut, CONTENT_ACTION);
}

void ItemIconWin::SetItemIndex(int32_t iViewIndex)
{
    IconSlotBut* pkBut = CreateIconSlotBut(m_iChildX, m_iChildY, this);
    if (pkBut != nullptr)
        pkBut->SetItemIndex(iViewIndex);
    Replace(pkBut, CONTENT_VIEW);
}

void ItemIconWin::SetRecord(const uint8_t* pucRecord)
{
    constexpr size_t kItemRecordSize = 100;
    IconSlotBut* pkBut = CreateIconSlotBut(m_iChildX, m_iChildY, this);
    if (pkBut != nullptr)
        pkBut->SetFromRecord(pucRecord, kItemRecordSize);
    Replace(pkBut, CONTENT_RECORD);
}

void ItemIconWin::SetFromDrag(const IconDragPayload& kPayload)
{
    switch (kPayload.m_uiKind)
    {
    // An item drag creates no child here. Clear resets the kind, so CONTENT_ITEM has to be set
    // after it.
    case 0:
        Clear();
        m_iKind = CONTENT_ITEM;
        m_auiKept[0] = kPayload.m_auiValues[0];
        m_auiKept[1] = kPayload.m_auiValues[1];
        break;
    case 1: SetSkill(static_cast<uint16_t>(kPayload.m_uiValue)); break;
    case 2:
        if (kPayload.m_uiObject != 0)
            SetRecord(reinterpret_cast<const uint8_t*>(kPayload.m_uiObject));
        break;
    case 3: SetAction(static_cast<uint8_t>(kPayload.m_uiValue)); break;
    // A value of 0xFFFF, like a null object for kind 2 or an unlisted kind, leaves the slot as it
    // was.
    case 6:
        if (kPayload.m_uiValue != 0xFFFF)
            SetItemIndex(static_cast<int32_t>(kPayload.m_uiValue));
        break;
    default: break;
    }
}

void ItemIconWin::Clear()
{
    if (m_spContent)
    {
        // The local reference keeps the content alive through removal and destruction, while the
        // member is already null for code that looks at the slot meanwhile.
        NiRefPtr<PgWin> spContent = m_spContent;
        m_spContent = nullptr;
        RemoveChildWin(spContent.get());
        UiWindowManager::Get().DestroyWindow(spContent.get());
    }
    // Also needed with no child window, as a kept item has a kind but no content.
    m_iKind = CONTENT_NONE;
}

int32_t ItemIconWin::GetSkillId() const
{
    return m_iKind == CONTENT_SKILL ? static_cast<int32_t>(m_usSkillId) : -1;
}

bool ItemIconWin::CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    const auto* pkPayload = pkDrag != nullptr ? reinterpret_cast<const IconDragPayload*>(pkDrag->m_uiData) : nullptr;
    // The query lives on the stack and starts refused. The owner must set the flag during the
    // dispatch, and the pointer is not valid after it.
    IconDropQuery kQuery{pkPayload, iX, iY, false};
    // Holds this window through the dispatch, since the handler may drop the last other reference
    // to it.
    NiRefPtr<PgWin> spKeep(this);
    DispatchPhase(kDropEvent, reinterpret_cast<uintptr_t>(&kQuery), 1);
    // A null payload is still reported to the owner but cannot be taken, even when accepted.
    if (kQuery.m_bAccepted && pkPayload != nullptr)
    {
        Clear();
        SetFromDrag(*pkPayload);
        return true;
    }
    if (m_bKeepDrag)
        UiWindowManager::Get().SetKeepDrag(true);
    return false;
}

ItemIconWin* CreateItemIconWin(int32_t iX, int32_t iY, PgWin* pkParent)
{
    return CreateWindowOf<ItemIconWin>([&](ItemIconWin& kWin) { return kWin.Create(iX, iY, pkParent); });
}
