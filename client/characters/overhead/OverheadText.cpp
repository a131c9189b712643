/*
 * Builds and runs the scene of texts that float over the world, with one set of templates serving
 * four families of elements. Init makes the camera, the layers and each family's atlas, scratch
 * raster and font. An element claims an atlas cell in CreateElement, is filled by DrawElementText
 * and WriteCell, and stays culled until PlaceElementAt gives it a screen position. Update runs the
 * family passes in a fixed order and refreshes the transforms, after which Draw renders the
 * result. Three hovered-element pointers and the cell flags are shared state, so single elements
 * are taken out through RemoveElement, which keeps both in step.
 */
#include "client/characters/overhead/OverheadText.h"

#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/scene/UiOrthoCamera.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/WinStateImage.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/targets/NiDX9BaseTextureData.h"
#include "platform/font/FontFace.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The mask clears bit 10, which 236 (0xEC) does not have set, so the value works out as 0xEC |
// 0x1A01 = 0x1AED.
constexpr uint16_t kRootAlphaFlags = (236 & 0xFBFF) | 0x1A01;
constexpr uint8_t kRootAlphaTestRef = 10;
constexpr uint32_t kTitleColour = 0xFFFF00;

// The overhead scene's culler and visible set, kept for the run.
struct OverheadCulling
{
    // Declared before the culler because members are built in declaration order and the culler is
    // given this set's address.
    NiVisibleSet kVisible{1024, 1024};
    NiSceneCuller kCuller{&kVisible};
};

// Built on the first Draw rather than at program start, then reused so that no frame has to
// allocate a new set.
OverheadCulling& GetCulling()
{
    static OverheadCulling s_kCulling;
    return s_kCulling;
}

// The returned function holds the raw font pointer, so it must not outlive the font;
// DrawElementText uses it only within one call. Without a font every width is 0.
OverheadMeasure MeasureOf(font::FontFace* pkFont)
{
    return [pkFont](const char* pcChar, size_t uiBytes) {
        return pkFont != nullptr ? pkFont->GetCharWidth(pcChar, uiBytes) : 0;
    };
}
}  // namespace

OverheadElement::~OverheadElement() = default;

// Looks at the quad's own cull flag only; the flags of a parent node or of the layer do not enter.
bool OverheadElement::IsShown() const
{
    return m_spQuad && !m_spQuad->GetAppCulled();
}

// Constructor and destructor are defined here because the families own their fonts through
// unique_ptr, which needs the full FontFace type that the header only forward-declares.
OverheadText::OverheadText() = default;
OverheadText::~OverheadText() = default;

OverheadText& OverheadText::Get()
{
    static OverheadText s_kText;
    return s_kText;
}

// The hooks live apart from the OverheadText instance, so Shutdown and a second Init leave them as
// they were set.
OverheadTextHooks& OverheadText::GetHooks()
{
    static OverheadTextHooks s_kHooks;
    return s_kHooks;
}

NiNode* OverheadText::GetRoot() const
{
    return m_spCamera ? m_spCamera->GetNode() : nullptr;
}

// Builds the scene graph first and the families last. It can be called again at run time:
// everything from an earlier call is released first, including all elements, so pointers to them
// become invalid.
bool OverheadText::Init()
{
    Shutdown();
    m_spCamera = new UiOrthoCamera();
    NiNode* pkRoot = m_spCamera->GetNode();
    NiRefPtr<NiSortAdjustNode> spSort(new NiSortAdjustNode());
    spSort->SetSortingMode(NiSortAdjustNode::SORTING_INHERIT);
    m_kBalloons.spLayer = new NiNode();
    m_kPlates.spLayer = new NiNode();
    m_spSpareLayer = new NiNode();
    m_spSignLayer = new NiNode();
    // The sign family and m_spSignLayer hold the same node, which is why Shutdown has to drop both
    // references.
    m_kSigns.spLayer = m_spSignLayer;
    m_kGuildLines.spLayer = new NiNode();
    // The order of these calls is the order of the layers under the sort node, from balloons first
    // to guild lines last.
    spSort->AttachChild(m_kBalloons.spLayer.get());
    spSort->AttachChild(m_kPlates.spLayer.get());
    spSort->AttachChild(m_spSpareLayer.get());
    spSort->AttachChild(m_spSignLayer.get());
    spSort->AttachChild(m_kGuildLines.spLayer.get());
    pkRoot->AttachChild(spSort.get());

    // The camera root's depth property: no depth test (drawn over the world), depth written.
    if (auto* pkZ = static_cast<NiZBufferProperty*>(pkRoot->GetProperty(NiProperty::ZBUFFER)))
        pkZ->SetFlags(static_cast<uint16_t>((pkZ->GetFlags() & 0xFFFE) | 2));
    // Set once on the root and inherited by the quads, which attach only a texturing and a
    // material property of their own.
    NiAlphaProperty* pkAlpha = new NiAlphaProperty();
    pkAlpha->SetFlags(kRootAlphaFlags);
    pkAlpha->SetTestRef(kRootAlphaTestRef);
    pkRoot->AttachProperty(pkAlpha);
    pkRoot->UpdateProperties();
    pkRoot->UpdateEffects();
    pkRoot->Update(0.0f, true);
    m_spCamera->FitToRenderTarget();
    m_spCamera->Update(0.0f, true);
    // Fallback size for the projections, kept when there is no renderer or it has no default
    // render target group.
    m_uiScreenWidth = 1024;
    m_uiScreenHeight = 768;
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        if (NiRenderTargetGroup* pkGroup = pkRenderer->GetDefaultRenderTargetGroup())
        {
            m_uiScreenWidth = pkGroup->GetWidth(0);
            m_uiScreenHeight = pkGroup->GetHeight(0);
        }

    // The first family that fails stops the chain. Shutdown must follow, since IsInitialised only
    // asks whether the camera exists and would otherwise answer true for a half-built scene.
    if (!SetUpFamily(m_kBalloons, OverheadFamily::kSpeechBalloon) || !SetUpFamily(m_kPlates, OverheadFamily::kNamePlate) ||
        !SetUpFamily(m_kSigns, OverheadFamily::kStoreSign) || !SetUpFamily(m_kGuildLines, OverheadFamily::kGuildLine))
    {
        Shutdown();
        return false;
    }
    return true;
}

// Elements go first, while their layers still exist to be detached from, then the families'
// resources and the camera with its root. It also works when nothing was ever set up, as Init
// relies on.
void OverheadText::Shutdown()
{
    ClearAll();
    ReleaseFamily(m_kBalloons);
    ReleaseFamily(m_kPlates);
    ReleaseFamily(m_kGuildLines);
    ReleaseFamily(m_kSigns);
    m_spSpareLayer = nullptr;
    m_spSignLayer = nullptr;
    m_spCamera = nullptr;
    // A plain pointer to a camera owned elsewhere, dropped so that it is not used after the game
    // camera is gone.
    m_pkLastCamera = nullptr;
    m_fBalloonTimeout = kBalloonTimeout;
    m_fFrameTime = 0.0f;
}

// Empties the families but keeps atlases, fonts and layers, so new elements can be made at once.
// Each loop ends because the front element is always found and erased by RemoveElement.
void OverheadText::ClearAll()
{
    while (!m_kPlates.kElements.empty())
        RemoveElement(m_kPlates, m_kPlates.kElements.front().get());
    while (!m_kGuildLines.kElements.empty())
        RemoveElement(m_kGuildLines, m_kGuildLines.kElements.front().get());
    while (!m_kBalloons.kElements.empty())
        RemoveElement(m_kBalloons, m_kBalloons.kElements.front().get());
    while (!m_kSigns.kElements.empty())
        RemoveElement(m_kSigns, m_kSigns.kElements.front().get());
    m_pkHoveredPlate = nullptr;
    m_pkHoveredFurniturePlate = nullptr;
    m_pkHoveredSign = nullptr;
}

// Prepares one family from its spec: scratch raster, atlas, cell flags, font. On false the parts
// already made stay in rkFamily, and Init's Shutdown releases them.
template <class T>
bool OverheadText::SetUpFamily(Family<T>& rkFamily, OverheadFamily eFamily)
{
    const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(eFamily);
    rkFamily.eFamily = eFamily;
    rkFamily.kScratch.assign(static_cast<size_t>(kSpec.iScratchWidth) * kSpec.iScratchHeight, kOverheadKeyColour);
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(kSpec.iAtlasWidth, kSpec.iAtlasHeight, PixelFormatDesc::RGBA32));
    // Four bytes per RGBA32 pixel, all zero, so that cells nobody has written yet are fully
    // transparent.
    std::memset(spPixels->GetPixels(), 0, static_cast<size_t>(kSpec.iAtlasWidth) * kSpec.iAtlasHeight * 4);
    // The renderer keeps the only copy: the atlas drops its pixels once uploaded (a managed
    // texture outlives a device reset), and cells are written straight into the device texture.
    const bool bRelease = NiSourceTexture::GetReleaseAfterUpload();
    // This switch is global to all source textures. The previous value is put back before the null
    // check below, so a failed atlas does not change how later textures are handled.
    NiSourceTexture::SetReleaseAfterUpload(true);
    rkFamily.spAtlas = NiSourceTexture::CreateFromPixelData(spPixels.get());
    NiSourceTexture::SetReleaseAfterUpload(bRelease);
    if (!rkFamily.spAtlas)
        return false;
    // The length of this vector is the valid cell range that CreateElement and RemoveElement check
    // against.
    rkFamily.kCellUsed.assign(static_cast<size_t>(kSpec.iCells), 0);

    font::FontRequest kRequest;
    // When the table has no entry for the font, the request keeps its default face and size and
    // the font is still created.
    if (const FontSpec* pkSpec = GetFontSpec(kSpec.iFont))
    {
        kRequest.pcFace = pkSpec->face;
        kRequest.iHeight = pkSpec->height;
        kRequest.iWeight = pkSpec->weight;
        kRequest.bItalic = pkSpec->italic != 0;
    }
    // Always without antialiasing: edges blended with the magenta key would come out as opaque
    // pink pixels around every letter.
    kRequest.bMonochrome = true;
    rkFamily.spFont = font::FontFace::Create(kRequest);
    return rkFamily.spFont != nullptr;
}

// Clears the list directly, without resetting hovered pointers or detaching quads, so ClearAll has
// to run before it. The emptied flags and null layer make CreateElement refuse, and the empty
// scratch makes DrawElementText return.
template <class T>
void OverheadText::ReleaseFamily(Family<T>& rkFamily)
{
    rkFamily.kElements.clear();
    rkFamily.spLayer = nullptr;
    rkFamily.spAtlas = nullptr;
    rkFamily.kCellUsed.clear();
    rkFamily.kScratch.clear();
    rkFamily.spFont.reset();
}

// The list is in creation order because CreateElement appends, so the front element is the oldest
// made, however recently it was updated. Pointers to the evicted element become invalid.
template <class T>
T* OverheadText::CreateElementInOldestCell(Family<T>& rkFamily, uint16_t usKey)
{
    int32_t iCell = FirstFreeCell(rkFamily);
    if (iCell < 0 && !rkFamily.kElements.empty())
    {
        T* pkOldest = rkFamily.kElements.front().get();
        // The cell number is read before RemoveElement, which destroys the element it comes from.
        iCell = pkOldest->m_iCell;
        RemoveElement(rkFamily, pkOldest);
    }
    // With no free cell and no element to evict, iCell is still -1 and CreateElement answers null.
    return CreateElement(rkFamily, iCell, usKey);
}

// Gives the lowest free index, or -1 when all cells are taken or the family is not set up.
template <class T>
int32_t OverheadText::FirstFreeCell(const Family<T>& kFamily) const
{
    for (size_t i = 0; i < kFamily.kCellUsed.size(); ++i)
        if (kFamily.kCellUsed[i] == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Claims the cell, builds the quad that samples it and links it into the layer. The list owns the
// element; the returned pointer is valid until RemoveElement. Null comes back for a missing layer,
// an index out of range or a cell in use, and nothing is changed then.
template <class T>
T* OverheadText::CreateElement(Family<T>& rkFamily, int32_t iCell, uint16_t usKey)
{
    if (!rkFamily.spLayer || iCell < 0 || iCell >= static_cast<int32_t>(rkFamily.kCellUsed.size()) ||
        rkFamily.kCellUsed[iCell] != 0)
        return nullptr;
    const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(rkFamily.eFamily);
    rkFamily.kCellUsed[iCell] = 1;
    auto spElement = std::make_unique<T>();
    spElement->m_iCell = iCell;
    spElement->m_usKey = usKey;
    GetOverheadCellOrigin(kSpec, iCell, spElement->m_iCellX, spElement->m_iCellY);

    NiRefPtr<NiScreenElementsData> spData =
        CreateScreenQuadData(kSpec.iAtlasWidth, kSpec.iAtlasHeight, spElement->m_iCellX, spElement->m_iCellY,
                             kSpec.iQuadWidth, kSpec.iQuadHeight);
    spElement->m_spQuad = new NiScreenElements(spData.get());
    NiTexturingProperty* pkTexturing = new NiTexturingProperty();
    pkTexturing->SetBaseTexture(rkFamily.spAtlas.get());
    pkTexturing->SetBaseMapParamB(0);
    pkTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    if constexpr (std::is_same_v<T, GuildLine>)
        pkTexturing->SetBaseMapParamA(0);
    spElement->m_spQuad->AttachProperty(pkTexturing);
    // Each element has its own material, because PlaceElementAt fades elements one by one through
    // the material's alpha.
    spElement->m_spMaterial = new NiMaterialProperty();
    spElement->m_spMaterial->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    spElement->m_spQuad->AttachProperty(spElement->m_spMaterial.get());
    spElement->m_spQuad->UpdateProperties();
    spElement->m_spQuad->Update(0.0f, true);
    // Hidden until placed. The quad has no screen position yet, and its cell may still hold the
    // pixels of an earlier element, since RemoveElement does not wipe the atlas.
    spElement->m_spQuad->SetAppCulled(true);
    NiAVObject* pkNode = spElement->m_spQuad.get();
    // A guild line hangs under a node of its own, and that node, not the quad, is the layer's
    // child; RemoveElement has to detach the same one.
    if constexpr (std::is_same_v<T, GuildLine>)
    {
        spElement->m_spParent = new NiNode();
        spElement->m_spParent->AttachChild(spElement->m_spQuad.get());
        pkNode = spElement->m_spParent.get();
    }
    rkFamily.spLayer->AttachChild(pkNode);
    // Run after attaching so that the new quad picks up the alpha and depth properties inherited
    // from the root.
    rkFamily.spLayer->UpdateProperties();
    rkFamily.spLayer->UpdateEffects();
    rkFamily.spLayer->Update(0.0f, true);
    T* pkElement = spElement.get();
    rkFamily.kElements.push_back(std::move(spElement));
    return pkElement;
}

// Frees the cell, detaches the node, clears hovered pointers to the element and destroys it. The
// caller's pointer is dead afterwards.
template <class T>
void OverheadText::RemoveElement(Family<T>& rkFamily, T* pkElement)
{
    // Searches by address before touching the element, so a pointer that is null or not in this
    // family is ignored without being read.
    auto it = std::find_if(rkFamily.kElements.begin(), rkFamily.kElements.end(),
                           [pkElement](const std::unique_ptr<T>& sp) { return sp.get() == pkElement; });
    if (it == rkFamily.kElements.end())
        return;
    if (pkElement->m_iCell >= 0 && pkElement->m_iCell < static_cast<int32_t>(rkFamily.kCellUsed.size()))
        rkFamily.kCellUsed[pkElement->m_iCell] = 0;
    NiAVObject* pkNode = pkElement->m_spQuad.get();
    if constexpr (std::is_same_v<T, GuildLine>)
        pkNode = pkElement->m_spParent.get();
    if (rkFamily.spLayer && pkNode != nullptr)
        rkFamily.spLayer->DetachChild(pkNode);
    if constexpr (std::is_same_v<T, NamePlate>)
    {
        if (m_pkHoveredPlate == pkElement)
            m_pkHoveredPlate = nullptr;
        if (m_pkHoveredFurniturePlate == pkElement)
            m_pkHoveredFurniturePlate = nullptr;
    }
    if constexpr (std::is_same_v<T, StoreSign>)
        if (m_pkHoveredSign == pkElement)
            m_pkHoveredSign = nullptr;
    rkFamily.kElements.erase(it);
}

// Removes the elements whose m_bKeep was cleared, for example by PlaceElementAt when the owner is
// too far away.
template <class T>
void OverheadText::RemoveUnkept(Family<T>& rkFamily)
{
    for (auto it = rkFamily.kElements.begin(); it != rkFamily.kElements.end();)
    {
        // The iterator moves on before the removal, because erasing a list node invalidates only
        // iterators to that node.
        T* pkElement = (it++)->get();
        if (!pkElement->m_bKeep)
            RemoveElement(rkFamily, pkElement);
    }
}

// Returns the oldest element with the key. Keys need not be unique: name plates of different kinds
// can share a handle.
template <class T>
T* OverheadText::FindElement(const Family<T>& kFamily, uint16_t usKey) const
{
    for (const auto& sp : kFamily.kElements)
        if (sp->m_usKey == usKey)
            return sp.get();
    return nullptr;
}

// Lays the text out, draws it on the key colour in the family's scratch, composes the scratch into
// a fresh cell image and hands that to WriteCell. It compares nothing with the previous drawing;
// the callers decide whether a redraw is needed. Without a scratch or font it returns and leaves
// the element untouched.
template <class T>
void OverheadText::DrawElementText(Family<T>& rkFamily, T& rkElement, int32_t iTitleBytes)
{
    const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(rkFamily.eFamily);
    if (rkFamily.kScratch.empty() || !rkFamily.spFont)
        return;
    font::FontFace* pkFont = rkFamily.spFont.get();
    const OverheadMeasure kMeasure = MeasureOf(pkFont);
    const int32_t iLineHeight = pkFont->GetCellHeight();
    // The last value is the pitch, counted in pixels and not in bytes.
    OverheadRaster kScratch{rkFamily.kScratch.data(), kSpec.iScratchWidth, kSpec.iScratchHeight, kSpec.iScratchWidth};
    const char* pcText = rkElement.m_kText.c_str();
    // Empty and negative runs are skipped here, since a negative length cast to size_t would
    // become a huge one.
    auto DrawRun = [&](int32_t iX, int32_t iY, const char* pcRun, int32_t iBytes, uint32_t uiColour) {
        if (iBytes > 0)
            pkFont->DrawText(kScratch.puiPixels, kScratch.iWidth, kScratch.iHeight, kScratch.iPitch, iX, iY, pcRun,
                             static_cast<size_t>(iBytes), uiColour, false, 0);
    };
    OverheadLayout kLayout;
    if (!kSpec.bFramed)
    {
        // Only rows 0 to 21 over the cell's width are cleared, so plain text has to stay within
        // them, or it would leave marks for the next element that uses the shared scratch.
        kScratch.Fill(0, 0, kSpec.iCellWidth, 22, kOverheadKeyColour);
        kLayout = LayoutPlainText(kSpec, pcText, kMeasure, iLineHeight);
        for (int32_t i = 0; i < kLayout.iLineCount; ++i)
        {
            const OverheadLine& kLine = kLayout.akLines[i];
            // One spare row separates lines: with a line height of 12, the second line starts 13
            // rows below the first.
            const int32_t iY = kLayout.iTextY + i * (iLineHeight + 1);
            int32_t iX = kLayout.iTextX;
            int32_t iTitle = std::min(iTitleBytes, kLine.iBytes);
            if (iTitle > 0)
            {
                // The title part in yellow, cut to the fit width; the rest follows in the colour.
                const std::string kTitle(pcText + kLine.iStart, static_cast<size_t>(iTitle));
                const FittedBytes kFit = CountFittingBytes(kTitle.c_str(), kMeasure, kSpec.iFitWidth);
                DrawRun(iX, iY, kTitle.c_str(), kFit.iBytes, kTitleColour);
                iX += kFit.iPixels;
                // The title length becomes the bytes really drawn, so the rest continues exactly
                // there. In a 12-byte line with a 5-byte title that fits, bytes 0 to 4 are yellow
                // and the remaining 7 start at offset 5.
                iTitle = kFit.iBytes;
            }
            DrawRun(iX, iY, pcText + kLine.iStart + std::max(iTitle, 0), kLine.iBytes - std::max(iTitle, 0),
                    rkElement.m_uiColor);
        }
    }
    else
    {
        kScratch.Fill(0, 0, kSpec.iCellWidth, kSpec.iCellHeight, kOverheadKeyColour);
        // Store signs end a line at a newline as well.
        constexpr bool bSign = std::is_same_v<T, StoreSign>;
        kLayout = LayoutFramedText(kSpec, pcText, kMeasure, iLineHeight, bSign);
        // The frame goes in before the text, so the letters lie on top of it.
        DrawOverheadFrame(kScratch, kLayout);
        uint32_t uiColour = rkElement.m_uiColor;
        if constexpr (bSign)
            uiColour = SignTextColour(rkElement);
        for (int32_t i = 0; i < kLayout.iLineCount; ++i)
            DrawRun(kLayout.iTextX, kLayout.iTextY + i * (iLineHeight + 1), pcText + kLayout.akLines[i].iStart,
                    kLayout.akLines[i].iBytes, uiColour);
    }
    // Kept with the element because IsHoverNearer tests the pointer against this box.
    rkElement.m_kLayout = kLayout;
    // Starts fully transparent and covers the entire cell, so writing it also replaces whatever
    // the cell's previous user left.
    std::vector<uint32_t> kCell(static_cast<size_t>(kSpec.iCellWidth) * kSpec.iCellHeight, 0);
    OverheadRaster kCellRaster{kCell.data(), kSpec.iCellWidth, kSpec.iCellHeight, kSpec.iCellWidth};
    if (kSpec.bFramed)
        ComposeFramedCell(kScratch, kCellRaster, kLayout);
    else
        ComposePlainCell(kScratch, kCellRaster, kLayout);
    WriteCell(rkFamily, rkElement, kCell);
    ++rkElement.m_uiDrawCount;
}

// Copies the cell image to whichever stores exist: the atlas's own pixel data, the device texture,
// or both. If the texture is of another type or format, or cannot be locked, the device part is
// left out without a report.
template <class T>
void OverheadText::WriteCell(Family<T>& rkFamily, const T& kElement, const std::vector<uint32_t>& kCell)
{
    const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(rkFamily.eFamily);
    // Clips a cell that reaches over the atlas edge: in an atlas 256 wide, a cell 100 wide at X
    // 200 is written 56 wide.
    const int32_t iW = std::min(kSpec.iCellWidth, kSpec.iAtlasWidth - kElement.m_iCellX);
    const int32_t iH = std::min(kSpec.iCellHeight, kSpec.iAtlasHeight - kElement.m_iCellY);
    if (iW <= 0 || iH <= 0)
        return;
    // The application copy, kept only where no renderer took the atlas: bytes R, G, B, A.
    NiPixelData* pkPixels = rkFamily.spAtlas ? rkFamily.spAtlas->GetSourcePixelData() : nullptr;
    if (pkPixels != nullptr)
        for (int32_t y = 0; y < iH; ++y)
            for (int32_t x = 0; x < iW; ++x)
            {
                // Rows are stepped by the full cell width even when iW was clipped, because kCell
                // is always stored unclipped.
                const uint32_t uiValue = kCell[static_cast<size_t>(y) * kSpec.iCellWidth + x];
                const size_t uiIndex =
                    static_cast<size_t>(kElement.m_iCellY + y) * kSpec.iAtlasWidth + kElement.m_iCellX + x;
                uint8_t* pucPixel = pkPixels->GetPixels() + uiIndex * 4;
                // Reorders 0xAARRGGBB into R, G, B, A bytes: 0x80FF0000 is stored as FF, 00, 00,
                // 80.
                pucPixel[0] = static_cast<uint8_t>(uiValue >> 16);
                pucPixel[1] = static_cast<uint8_t>(uiValue >> 8);
                pucPixel[2] = static_cast<uint8_t>(uiValue);
                pucPixel[3] = static_cast<uint8_t>(uiValue >> 24);
            }
    // The device texture, when the renderer holds one (a 32-bit surface).
    auto* pkData = rkFamily.spAtlas ? dynamic_cast<NiDX9BaseTextureData*>(rkFamily.spAtlas->GetRendererData()) : nullptr;
    d3d9::IDirect3DBaseTexture9* pkBase = pkData != nullptr ? pkData->GetD3DTexture() : nullptr;
    // The type check is what makes the cast below valid, as cube and volume textures share this
    // base interface.
    if (pkBase == nullptr || pkBase->GetType() != d3d9::D3DRTYPE_TEXTURE)
        return;
    auto* pkTexture = static_cast<d3d9::IDirect3DTexture9*>(pkBase);
    d3d9::D3DSURFACE_DESC kDesc{};
    // In this format a texel has the same layout as the 0xAARRGGBB values in kCell, so rows can be
    // copied without conversion.
    if (pkTexture->GetLevelDesc(0, &kDesc) != d3d9::D3D_OK || kDesc.Format != d3d9::D3DFMT_A8R8G8B8)
        return;
    // Right and bottom are exclusive, as Direct3D expects, so neighbouring cells stay outside the
    // lock.
    d3d9::RECT kRect{kElement.m_iCellX, kElement.m_iCellY, kElement.m_iCellX + iW, kElement.m_iCellY + iH};
    d3d9::D3DLOCKED_RECT kLocked{};
    if (pkTexture->LockRect(0, &kLocked, &kRect, 0) != d3d9::D3D_OK)
        return;
    // pBits already points at the rectangle's top-left texel, so no cell offset is added. Copying
    // goes row by row because Pitch is in bytes and spans the texture's row, not the cell's.
    for (int32_t y = 0; y < iH; ++y)
        std::memcpy(static_cast<uint8_t*>(kLocked.pBits) + static_cast<ptrdiff_t>(y) * kLocked.Pitch,
                    kCell.data() + static_cast<size_t>(y) * kSpec.iCellWidth, static_cast<size_t>(iW) * 4);
    pkTexture->UnlockRect(0);
}

NiSourceTexture* OverheadText::GetAtlas(OverheadFamily eFamily) const
{
    switch (eFamily)
    {
    case OverheadFamily::kGuildLine: return m_kGuildLines.spAtlas.get();
    case OverheadFamily::kNamePlate: return m_kPlates.spAtlas.get();
    case OverheadFamily::kSpeechBalloon: return m_kBalloons.spAtlas.get();
    case OverheadFamily::kStoreSign: return m_kSigns.spAtlas.get();
    default: return nullptr;
    }
}

// Prefers the atlas's own pixels, turned back from R, G, B, A bytes into 0xAARRGGBB, the reverse
// of WriteCell. When they were dropped after upload, the device texture is read instead, which
// makes the call costly.
std::vector<uint32_t> OverheadText::GetAtlasPixels(OverheadFamily eFamily) const
{
    const NiSourceTexture* pkAtlas = GetAtlas(eFamily);
    const NiPixelData* pkPixels = pkAtlas != nullptr ? pkAtlas->GetSourcePixelData() : nullptr;
    if (pkPixels == nullptr)
        return ReadDeviceAtlas(pkAtlas);
    const size_t uiCount = static_cast<size_t>(pkPixels->GetWidth()) * pkPixels->GetHeight();
    std::vector<uint32_t> kOut(uiCount);
    const uint8_t* pucPixels = pkPixels->GetPixels();
    for (size_t i = 0; i < uiCount; ++i)
    {
        const uint8_t* pucPixel = pucPixels + i * 4;
        kOut[i] = uint32_t(pucPixel[3]) << 24 | uint32_t(pucPixel[0]) << 16 | uint32_t(pucPixel[1]) << 8 | pucPixel[2];
    }
    return kOut;
}

std::vector<uint32_t> OverheadText::ReadDeviceAtlas(const NiSourceTexture* pkAtlas)
{
    // Read back for this call alone, no copy kept.
    return ReadDeviceTexelsARGB(pkAtlas);
}

bool OverheadText::IsHoverNearer(const OverheadElement& kElement, int32_t iX, int32_t iY,
                                 const OverheadElement* pkHovered)
{
    // The layout box offset by the placed corner, edges excluded; the smallest depth wins.
    const int32_t iLeft = static_cast<int32_t>(kElement.m_afScreenPos[0] + kElement.m_kLayout.iLeft);
    const int32_t iRight = static_cast<int32_t>(kElement.m_afScreenPos[0] + kElement.m_kLayout.iRight);
    const int32_t iTop = static_cast<int32_t>(kElement.m_afScreenPos[1] + kElement.m_kLayout.iTop);
    const int32_t iBottom = static_cast<int32_t>(kElement.m_afScreenPos[1] + kElement.m_kLayout.iBottom);
    // Corner plus box is cut to whole pixels: at screen X 100.5 with a box from 10 to 60, the
    // edges are 110 and 160, and pointer X 111 to 159 hits. At equal depth the element found first
    // stays hovered.
    return iLeft < iX && iX < iRight && iTop < iY && iY < iBottom &&
           (pkHovered == nullptr || kElement.m_afScreenPos[2] < pkHovered->m_afScreenPos[2]);
}

float OverheadText::DistanceFromCamera(const NiPoint3& kPoint, const NiCamera* pkCamera) const
{
    // Without a camera the answer is 1001, just past the limit, so PlaceElementAt treats the
    // element as out of range.
    if (pkCamera == nullptr)
        return kMaxDistance + 1.0f;
    const NiPoint3& kCamera = pkCamera->GetTranslate();
    const float fX = kCamera.x - kPoint.x;
    const float fY = kCamera.y - kPoint.y;
    const float fZ = kCamera.z - kPoint.z;
    return std::sqrt(fX * fX + fY * fY + fZ * fZ);
}

// Distance and fade are measured at the owner's own point; only the projected point is raised by
// fRaise.
bool OverheadText::PlaceElement(OverheadElement& rkElement, NiAVObject* pkNode, const NiPoint3& kOwner, float fRaise,
                                float fOffsetX, float fOffsetY, const NiCamera* pkCamera, float)
{
    return PlaceElementAt(rkElement, pkNode, kOwner, NiPoint3(kOwner.x, kOwner.y, kOwner.z + fRaise), fOffsetX,
                          fOffsetY, pkCamera);
}

// Has three outcomes. Out of range, the element is marked for removal and not moved. In range but
// not projectable, it is hidden and kept, so it can return without a redraw. Otherwise it is shown
// and moved, and only then is the result true.
bool OverheadText::PlaceElementAt(OverheadElement& rkElement, NiAVObject* pkNode, const NiPoint3& kDistancePoint,
                                  const NiPoint3& kPoint, float fOffsetX, float fOffsetY, const NiCamera* pkCamera)
{
    const float fDistance = DistanceFromCamera(kDistancePoint, pkCamera);
    // A distance of exactly 1000.0 still counts as in range.
    if (fDistance > kMaxDistance)
    {
        rkElement.m_bKeep = false;
        return false;
    }
    const float fAlpha = OverheadFadeAlpha(fDistance, kFadeStart, kFadeEnd);
    // The revision is raised only on a real change, so an element whose alpha stays the same does
    // not mark its material as modified each frame.
    if (rkElement.m_spMaterial && rkElement.m_spMaterial->GetAlpha() != fAlpha)
    {
        rkElement.m_spMaterial->SetAlpha(fAlpha);
        rkElement.m_spMaterial->IncrementRevisionID();
    }
    float fX = 0.0f;
    float fY = 0.0f;
    float fDepth = 0.0f;
    if (!ProjectPointToScreen(pkCamera, m_uiScreenWidth, m_uiScreenHeight, kPoint, fX, fY, fDepth))
    {
        pkNode->SetAppCulled(true);
        return false;
    }
    pkNode->SetAppCulled(false);
    // The quad is uncovered as well as pkNode, because the two can differ and the quad was culled
    // when it was created.
    rkElement.m_spQuad->SetAppCulled(false);
    // The stored corner is the projected point less the offsets, for example 512 - 60 = 452, and
    // the hover test reads the same values the quad is drawn at.
    rkElement.m_afScreenPos[0] = fX - fOffsetX;
    rkElement.m_afScreenPos[1] = fY - fOffsetY;
    rkElement.m_afScreenPos[2] = fDepth;
    rkElement.m_spQuad->SetTranslate(rkElement.m_afScreenPos[0], rkElement.m_afScreenPos[1], fDepth);
    return true;
}

void OverheadText::FollowRenderTarget(uint32_t uiWidth, uint32_t uiHeight)
{
    if (uiWidth == 0 || uiHeight == 0 || (uiWidth == m_uiScreenWidth && uiHeight == m_uiScreenHeight))
        return;
    // The new size is recorded even without a camera; fitting the camera needs one.
    SetScreenSize(uiWidth, uiHeight);
    if (m_spCamera)
    {
        m_spCamera->FitToRenderTarget();
        m_spCamera->Update(m_fFrameTime, true);
    }
}

// Hovered elements are cleared before the early return, so none is left over from the last frame
// even when the scene is not set up. The passes then look for them anew, and the camera is
// remembered for elements added between updates.
void OverheadText::Update(float fTime, const NiCamera* pkCamera)
{
    m_fFrameTime = fTime;
    m_pkHoveredPlate = nullptr;
    m_pkHoveredFurniturePlate = nullptr;
    m_pkHoveredSign = nullptr;
    m_pkLastCamera = pkCamera;
    if (!IsInitialised())
        return;
    UpdateNamePlates(fTime, pkCamera);
    UpdateStoreSigns(0.0f, pkCamera);
    UpdateGuildLines(fTime, pkCamera);
    // The hovered sign turns grey while its owner keeps the store open.
    if (m_pkHoveredSign != nullptr)
    {
        // The owner is looked up again by handle, and a null result simply leaves the sign as it
        // is.
        const Char* pkOwner = CharMgr::Get().FindByHandle(m_pkHoveredSign->m_usKey);
        if (pkOwner != nullptr && pkOwner->IsActMode5())
        {
            // The colour has to be set before the text is drawn again, because the redraw reads it
            // from the sign.
            m_pkHoveredSign->m_uiColor = kHoveredSignColour;
            SetSignText(*m_pkHoveredSign, m_pkHoveredSign->m_kSavedText);
        }
    }
    UpdateSpeechBalloons(fTime, pkCamera);
    // Must come after all passes: they only set local translations, and without this step the
    // quads would be drawn where they stood before.
    m_spCamera->GetNode()->Update(fTime, true);
    m_spCamera->Update(fTime, true);
}

// Does nothing without a scene or a renderer. It draws the positions left by the last Update and
// computes none itself.
void OverheadText::Draw()
{
    if (!IsInitialised() || NiRenderer::GetCurrent() == nullptr)
        return;
    OverheadCulling& kCulling = GetCulling();
    CullAndDrawScene(m_spCamera.get(), m_spCamera->GetNode(), kCulling.kCuller, &kCulling.kVisible);
}

// In house mode the rise is a fixed 56, so a look-at point at z 100 gives 156; otherwise the
// model's head height is added.
NiPoint3 OverheadText::NamePlatePosOf(const Char& kChar)
{
    NiPoint3 kPoint = kChar.GetLookAtCameraPoint();
    if (kChar.IsHouseMode())
        kPoint.z += 56.0f;
    else
        kPoint.z += kChar.GetModel().GetHeadHeight();
    return kPoint;
}

// The template bodies exist only in this source file, so each instance that other source files
// call has to be listed here, or linking fails. A new family needs its own set of lines. Templates
// used only in this file, such as WriteCell, are instantiated by their callers and need none.
template bool OverheadText::SetUpFamily(Family<NamePlate>&, OverheadFamily);
template void OverheadText::DrawElementText(Family<NamePlate>&, NamePlate&, int32_t);
template void OverheadText::DrawElementText(Family<GuildLine>&, GuildLine&, int32_t);
template void OverheadText::DrawElementText(Family<SpeechBalloon>&, SpeechBalloon&, int32_t);
template void OverheadText::DrawElementText(Family<StoreSign>&, StoreSign&, int32_t);
template StoreSign* OverheadText::CreateElement(Family<StoreSign>&, int32_t, uint16_t);
template void OverheadText::RemoveElement(Family<StoreSign>&, StoreSign*);
template void OverheadText::RemoveUnkept(Family<StoreSign>&);
template StoreSign* OverheadText::FindElement(const Family<StoreSign>&, uint16_t) const;
template int32_t OverheadText::FirstFreeCell(const Family<StoreSign>&) const;
template StoreSign* OverheadText::CreateElementInOldestCell(Family<StoreSign>&, uint16_t);
template SpeechBalloon* OverheadText::CreateElementInOldestCell(Family<SpeechBalloon>&, uint16_t);
template NamePlate* OverheadText::CreateElement(Family<NamePlate>&, int32_t, uint16_t);
template GuildLine* OverheadText::CreateElement(Family<GuildLine>&, int32_t, uint16_t);
template SpeechBalloon* OverheadText::CreateElement(Family<SpeechBalloon>&, int32_t, uint16_t);
template void OverheadText::RemoveElement(Family<NamePlate>&, NamePlate*);
template void OverheadText::RemoveElement(Family<GuildLine>&, GuildLine*);
template void OverheadText::RemoveElement(Family<SpeechBalloon>&, SpeechBalloon*);
template void OverheadText::RemoveUnkept(Family<NamePlate>&);
template void OverheadText::RemoveUnkept(Family<GuildLine>&);
template void OverheadText::RemoveUnkept(Family<SpeechBalloon>&);
template NamePlate* OverheadText::FindElement(const Family<NamePlate>&, uint16_t) const;
template GuildLine* OverheadText::FindElement(const Family<GuildLine>&, uint16_t) const;
template SpeechBalloon* OverheadText::FindElement(const Family<SpeechBalloon>&, uint16_t) const;
template int32_t OverheadText::FirstFreeCell(const Family<NamePlate>&) const;
template int32_t OverheadText::FirstFreeCell(const Family<GuildLine>&) const;
template int32_t OverheadText::FirstFreeCell(const Family<SpeechBalloon>&) const;
