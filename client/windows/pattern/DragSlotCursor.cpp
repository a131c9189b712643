#include "client/windows/pattern/DragSlotCursor.h"

#include "client/characters/items/ItemObject.h"
#include "client/ui/controls/ItemIconWin.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t kSide = 32;

// Samples the texture's pixels within the texture rectangle of the four corners at w x h
// (nearest) into the picture's rows (32 wide) as A8R8G8B8. A texture whose pixels went to the
// renderer is read from its file again for the cut, and let go afterwards.
bool SamplePixels(NiTexture* pkTexture, const NiFloatPair* pkUV, uint32_t uiOutW, uint32_t uiOutH,
                  uint32_t* puiPixels);

// Copies the slot's icon quad: its sheet's pixels within the quad's texture rectangle, sampled at
// 32 x 32 (nearest), as A8R8G8B8.
bool CutIcon(const ItemSlotButton* pkSlot, uint32_t* puiPixels)
{
    if (pkSlot == nullptr || pkSlot->GetIcon() == nullptr || pkSlot->GetIcon()->GetAppCulled())
        return false;
    const auto* pkData = static_cast<const NiScreenElementsData*>(pkSlot->GetIcon()->GetModelData());
    const NiFloatPair* pkUV = pkData != nullptr ? pkData->GetTexCoords(0, 0) : nullptr;
    return SamplePixels(pkSlot->GetIconTexture(), pkUV, kSide, kSide, puiPixels);
}

bool SamplePixels(NiTexture* pkTexture, const NiFloatPair* pkUV, uint32_t uiOutW, uint32_t uiOutH,
                  uint32_t* puiPixels)
{
    auto* pkSheet = dynamic_cast<NiSourceTexture*>(pkTexture);
    if (pkSheet == nullptr || pkUV == nullptr)
        return false;
    const bool bReload = pkSheet->GetSourcePixelData() == nullptr;
    if (bReload)
        pkSheet->LoadPixelDataFromFile();
    const NiPixelData* pkPixels = pkSheet->GetSourcePixelData();
    bool bCut = pkPixels != nullptr && pkPixels->GetPixelFormat() == PixelFormatDesc::RGBA32 &&
                pkPixels->GetWidth() != 0 && pkPixels->GetHeight() != 0;
    if (bCut)
    {
        const uint32_t uiW = pkPixels->GetWidth();
        const uint32_t uiH = pkPixels->GetHeight();
        float fU0 = pkUV[0].x, fV0 = pkUV[0].y, fU1 = pkUV[0].x, fV1 = pkUV[0].y;
        for (int i = 1; i < 4; ++i)
        {
            fU0 = std::min(fU0, pkUV[i].x);
            fV0 = std::min(fV0, pkUV[i].y);
            fU1 = std::max(fU1, pkUV[i].x);
            fV1 = std::max(fV1, pkUV[i].y);
        }
        const uint8_t* pucSheet = pkPixels->GetPixels();
        for (uint32_t y = 0; y < uiOutH; ++y)
            for (uint32_t x = 0; x < uiOutW; ++x)
            {
                const float fU = fU0 + (fU1 - fU0) * (static_cast<float>(x) + 0.5f) / static_cast<float>(uiOutW);
                const float fV = fV0 + (fV1 - fV0) * (static_cast<float>(y) + 0.5f) / static_cast<float>(uiOutH);
                const uint32_t uiX = std::min(uiW - 1, static_cast<uint32_t>(std::max(0.0f, std::floor(fU * uiW))));
                const uint32_t uiY = std::min(uiH - 1, static_cast<uint32_t>(std::max(0.0f, std::floor(fV * uiH))));
                const uint8_t* pucAt = pucSheet + (static_cast<size_t>(uiY) * uiW + uiX) * 4;
                puiPixels[y * kSide + x] = uint32_t(pucAt[3]) << 24 | uint32_t(pucAt[0]) << 16 |
                                           uint32_t(pucAt[1]) << 8 | uint32_t(pucAt[2]);
            }
    }
    if (bReload)
        pkSheet->DestroyAppPixelData();
    return bCut;
}

// Lays the cursor's frame over the picture: the image of node "ItemCurser" of the frame scene
// (with the node's own texture, else the game interface's), drawn from the picture's top left at
// its own size (cut at 32 x 32) and blended by its alpha. Read at each pick-up, as the drag starts;
// without the scene, the node or its pixels the picture stays unframed.
void FrameCursorPicture(uint32_t* puiPixels)
{
    // The scene is only read, never drawn: its pictures keep their pixels (loaded without making
    // renderer data, which takes a picture's pixels over).
    const bool bPreload = NiSourceTexture::GetUsePreloading();
    NiSourceTexture::SetUsePreloading(false);
    NiRefPtr<NiNode> spScene = LoadUiScene(kItemCursorFrameScene);
    NiSourceTexture::SetUsePreloading(bPreload);
    UiNodeImage kImage;
    if (!spScene || !BuildUiNodeImage(spScene.get(), kItemCursorFrameNode, nullptr, kImage) ||
        kImage.m_spImage->GetStateCount() == 0)
        return;
    const WinStateImage& rkImage = *kImage.m_spImage;
    NiTexture* pkTexture = rkImage.GetTexture() != nullptr ? rkImage.GetTexture() : FindUiTexture(kGameWinTexture);
    const uint32_t uiW = std::min(kSide, rkImage.GetStateWidth(0));
    const uint32_t uiH = std::min(kSide, rkImage.GetStateHeight(0));
    const WinStateRegion* pkRegion = rkImage.GetRegion(0);
    if (pkRegion == nullptr || uiW == 0 || uiH == 0)
        return;
    // The frame's own size maps onto its whole texture rectangle; the part past 32 x 32 is cut.
    NiFloatPair akUV[4];
    const float fCutU = static_cast<float>(uiW) / static_cast<float>(rkImage.GetStateWidth(0));
    const float fCutV = static_cast<float>(uiH) / static_cast<float>(rkImage.GetStateHeight(0));
    for (int i = 0; i < 4; ++i)
    {
        akUV[i].x = pkRegion->m_akUV[0].x + (pkRegion->m_akUV[i].x - pkRegion->m_akUV[0].x) * fCutU;
        akUV[i].y = pkRegion->m_akUV[0].y + (pkRegion->m_akUV[i].y - pkRegion->m_akUV[0].y) * fCutV;
    }
    std::vector<uint32_t> kFrame(kSide * kSide, 0u);
    if (!SamplePixels(pkTexture, akUV, uiW, uiH, kFrame.data()))
        return;
    for (uint32_t y = 0; y < uiH; ++y)
        for (uint32_t x = 0; x < uiW; ++x)
        {
            const uint32_t uiFrame = kFrame[y * kSide + x];
            const uint32_t uiAlpha = uiFrame >> 24;
            uint32_t& ruiOut = puiPixels[y * kSide + x];
            uint32_t uiBlend = ruiOut & 0xFF000000u;
            for (uint32_t uiShift : {0u, 8u, 16u})
            {
                const uint32_t uiTop = (uiFrame >> uiShift) & 0xFF;
                const uint32_t uiUnder = (ruiOut >> uiShift) & 0xFF;
                uiBlend |= ((uiTop * uiAlpha + uiUnder * (255 - uiAlpha) + 127) / 255) << uiShift;
            }
            ruiOut = uiBlend;
        }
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
        if (bPainted)
            FrameCursorPicture(puiPixels);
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
    if (bPainted)
        FrameCursorPicture(puiPixels);
    return bPainted;
}

void InstallDragSlotCursor()
{
    SetItemCursorPainter(&PaintDragSlotCursor);
}
