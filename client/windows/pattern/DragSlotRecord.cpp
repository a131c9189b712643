#include "client/windows/pattern/DragSlotRecord.h"

#include "client/ui/window/UiWindowManager.h"

namespace
{
// Marks the drag data of slot records, so that a drag of another kind is never read as one.
constexpr uintptr_t kSlotRecordKindBit = uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1);
}  // namespace

void DragSlotRecord::Start(DragSlotIcon* pkIcon, PgWin* pkOwner)
{
    m_pkIcon = pkIcon;
    m_pkSource = pkOwner;
    m_uiKind = kSlotRecordKindBit | static_cast<uint32_t>(pkIcon != nullptr ? pkIcon->m_iKind : 0);
    m_uiData = reinterpret_cast<uintptr_t>(static_cast<UiDrag*>(this));
    UiWindowManager::Get().SetDrag(this);
}

DragSlotIcon* DragSlotRecord::IconOf(const UiDrag* pkDrag)
{
    if (pkDrag == nullptr || (pkDrag->m_uiKind & kSlotRecordKindBit) == 0 ||
        pkDrag->m_uiData != reinterpret_cast<uintptr_t>(pkDrag))
        return nullptr;
    return static_cast<const DragSlotRecord*>(pkDrag)->m_pkIcon;
}
