#include "client/windows/pattern/DragSlotCursor.h"

#include "client/characters/items/ItemObject.h"
#include "client/ui/controls/ItemIconWin.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kSide = 32;

bool CutPixels(const ItemSlotButton* pkSlot, const NiPixelData* pkPixels, uint32_t* puiPixels);

// Copies the slot's icon quad: its sheet's pixels within the quad's texture rectangle, sampled at
// 32 x 32 (nearest), as A8R8G8B8.
bool CutIcon(const ItemSlotButton* pkSlot, uint32_t* puiPixels)
{
    if (pkSlot == nullptr || pkSlot->GetIcon() == nullptr || pkSlot->GetIcon()->GetAppCulled())
        return false;
    auto* pkSheet = dynamic_cast<NiSourceTexture*>(pkSlot->GetIconTexture());
    if (pkSheet == nullptr)
        return false;
    // A sheet whose pixels went to the renderer is read from its file again for the cut, and
    // let go afterwards.
    const bool bReload = pkSheet->GetSourcePixelData() == nullptr;
    if (bReload)
        pkSheet->LoadPixelDataFromFile();
    const bool bCut = CutPixels(pkSlot, pkSheet->GetSourcePixelData(), puiPixels);
    if (bReload)
        pkSheet->DestroyAppPixelData();
    return bCut;
}

bool CutPixels(const ItemSlotButton* pkSlot, const NiPixelData* pkPixels, uint32_t* puiPixels)
{
    if (pkPixels == nullptr || !(pkPixels->GetPixelFormat() == PixelFormatDesc::RGBA32))
        return false;
    const uint32_t uiW = pkPixels->GetWidth();
    const uint32_t uiH = pkPixels->GetHeight();
    const auto* pkData = static_cast<const NiScreenElementsData*>(pkSlot->GetIcon()->GetModelData());
    const NiFloatPair* pkUV = pkData != nullptr ? pkData->GetTexCoords(0, 0) : nullptr;
    if (uiW == 0 || uiH == 0 || pkUV == nullptr)
        return false;
    float fU0 = pkUV[0].x, fV0 = pkUV[0].y, fU1 = pkUV[0].x, fV1 = pkUV[0].y;
    for (int i = 1; i < 4; ++i)
    {
        fU0 = std::min(fU0, pkUV[i].x);
        fV0 = std::min(fV0, pkUV[i].y);
        fU1 = std::max(fU1, pkUV[i].x);
        fV1 = std::max(fV1, pkUV[i].y);
    }
    const uint8_t* pucSheet = pkPixels->GetPixels();
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            const float fU = fU0 + (fU1 - fU0) * (static_cast<float>(x) + 0.5f) / kSide;
            const float fV = fV0 + (fV1 - fV0) * (static_cast<float>(y) + 0.5f) / kSide;
            const uint32_t uiX = std::min(uiW - 1, static_cast<uint32_t>(std::max(0.0f, std::floor(fU * uiW))));
            const uint32_t uiY = std::min(uiH - 1, static_cast<uint32_t>(std::max(0.0f, std::floor(fV * uiH))));
            const uint8_t* pucAt = pucSheet + (static_cast<size_t>(uiY) * uiW + uiX) * 4;
            puiPixels[y * kSide + x] = uint32_t(pucAt[3]) << 24 | uint32_t(pucAt[0]) << 16 | uint32_t(pucAt[1]) << 8 |
                                       uint32_t(pucAt[2]);
        }
    return true;
}
}  // namespace

bool PaintDragSlotCursor(const UiDrag* pkDrag, uint32_t* puiPixels)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr || puiPixels == nullptr)
        return false;
    const uintptr_t uiKind = pkIcon->m_auiValues[1];
    const uintptr_t uiPayload = pkIcon->m_auiValues[2];
    // The entry is shown in a window of its own that is never opened (it only holds the slot
    // button whose icon is cut out) and goes once the picture is made.
    UiWindowManager& kUi = UiWindowManager::Get();
    bool bPainted = false;
    if (uiKind == ItemIconWin::CONTENT_ITEM)
    {
        const auto* pkItem = reinterpret_cast<const ItemObject*>(uiPayload);
        IconSlotBut* pkSlot = pkItem != nullptr ? CreateIconSlotBut(0, 0, nullptr) : nullptr;
        if (pkSlot == nullptr)
            return false;
        bPainted = pkSlot->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), 0, 1) &&
                   CutIcon(pkSlot, puiPixels);
        kUi.DestroyWindow(pkSlot);
        return bPainted;
    }
    ItemIconWin* pkWin = CreateItemIconWin(-16, -16, nullptr);
    if (pkWin == nullptr)
        return false;
    IconDragPayload kPayload;
    kPayload.m_uiKind = static_cast<uint32_t>(uiKind);
    kPayload.m_uiValue = static_cast<uint32_t>(uiPayload);
    kPayload.m_uiObject = uiPayload;
    pkWin->SetFromDrag(kPayload);
    bPainted = CutIcon(dynamic_cast<const ItemSlotButton*>(pkWin->GetContent()), puiPixels);
    kUi.DestroyWindow(pkWin);
    return bPainted;
}

void InstallDragSlotCursor()
{
    SetItemCursorPainter(&PaintDragSlotCursor);
}
