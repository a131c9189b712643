/*
 * Builds a flat scene under one root node: RectShape makes a four-corner rectangle at z 0, the
 * adding methods give it a base texture or a dark map where one is wanted and attach it to the
 * root, and Save streams that root to a file. The root is the state the methods share, so Has,
 * Remove and Save work on whatever was added before the call. The picture methods check their
 * pixel count before they build anything, so a false return leaves the scene as it was.
 */
#include "client/windows/sample/UiSceneWriter.h"

#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace uiscenewriter
{
// A picture kept inside the scene file (no file of its own), without mip levels.
NiRefPtr<NiSourceTexture> EmbeddedPicture(uint32_t uiW, uint32_t uiH, const std::vector<uint32_t>& kArgb)
{
    // Needs kArgb to hold exactly uiW x uiH values, because the loop writes one pixel per value
    // and does not look at the buffer's end. The callers compare the sizes first.
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(uiW, uiH, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    for (const uint32_t uiArgb : kArgb)
    {
        // Shifts take the packed value apart, so the bytes land as R, G, B, A on a machine of
        // either byte order: 0x80FF4020 becomes FF 40 20 80.
        pucPixel[0] = static_cast<uint8_t>(uiArgb >> 16);
        pucPixel[1] = static_cast<uint8_t>(uiArgb >> 8);
        pucPixel[2] = static_cast<uint8_t>(uiArgb);
        pucPixel[3] = static_cast<uint8_t>(uiArgb >> 24);
        pucPixel += 4;
    }
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// A rectangle over [x0, x1) x [y0, y1), top-left corner first, with uiSets texture coordinate
// sets that each span the whole texture. bDrawnFacing: its triangles wound as the interface's own
// screen quads (top-left, bottom-left, bottom-right on the screen), so that a shader that culls the
// other winding draws it; a rectangle only read for its corners keeps the scene files' order.
NiRefPtr<NiTriShape> RectShape(const char* pcName, float fX0, float fY0, float fX1, float fY1, uint16_t usSets,
                               bool bDrawnFacing)
{
    // The geometry takes ownership of the arrays.
    auto* pkVertices = new NiPoint3[4];
    // The sets lie one after another, four pairs each: with two sets, pairs 0-3 belong to set 0
    // and pairs 4-7 to set 1.
    auto* pkUVs = new NiFloatPair[4 * usSets];
    auto* pusTriangles = new uint16_t[6];
    pkVertices[0] = NiPoint3(fX0, fY0, 0.0f);  // top-left
    pkVertices[1] = NiPoint3(fX1, fY0, 0.0f);  // top-right
    pkVertices[2] = NiPoint3(fX1, fY1, 0.0f);  // bottom-right
    pkVertices[3] = NiPoint3(fX0, fY1, 0.0f);  // bottom-left
    for (uint16_t s = 0; s < usSets; ++s)
    {
        pkUVs[4 * s + 0] = NiFloatPair{0.0f, 0.0f};
        pkUVs[4 * s + 1] = NiFloatPair{1.0f, 0.0f};
        pkUVs[4 * s + 2] = NiFloatPair{1.0f, 1.0f};
        pkUVs[4 * s + 3] = NiFloatPair{0.0f, 1.0f};
    }
    const uint16_t ausRead[6] = {0, 1, 2, 0, 2, 3};
    // The same two triangles along the diagonal 0-2, each with its last two corners swapped, which
    // reverses the winding and leaves the covered area alone.
    const uint16_t ausFacing[6] = {0, 3, 2, 0, 2, 1};
    std::copy_n(bDrawnFacing ? ausFacing : ausRead, 6, pusTriangles);
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkVertices, nullptr, nullptr, pkUVs, usSets, 0, 2, pusTriangles));
    spShape->SetName(pcName);
    return spShape;
}
}  // namespace uiscenewriter

using namespace uiscenewriter;

UiSceneWriter::UiSceneWriter() : m_spRoot(new NiNode()) {}

// Defined here and not in the header, which only forward-declares NiNode: releasing the root needs
// the full type.
UiSceneWriter::~UiSceneWriter() = default;

void UiSceneWriter::AddRect(const char* pcName, float fX0, float fY0, float fX1, float fY1)
{
    // Names are not checked for duplicates, so a second call with the same name attaches a second
    // node.
    m_spRoot->AttachChild(RectShape(pcName, fX0, fY0, fX1, fY1, 1, false).get());
}

bool UiSceneWriter::AddPicture(const char* pcName, float fX, float fY, uint32_t uiW, uint32_t uiH,
                               const std::vector<uint32_t>& kArgb)
{
    return AddPicture(pcName, fX, fY, fX + static_cast<float>(uiW), fY + static_cast<float>(uiH), uiW, uiH, kArgb);
}

bool UiSceneWriter::AddPicture(const char* pcName, float fX0, float fY0, float fX1, float fY1, uint32_t uiW,
                               uint32_t uiH, const std::vector<uint32_t>& kArgb)
{
    // The zero test is needed because an empty list would match a size of 0 x n. Widening one
    // factor first keeps the product from wrapping at 32 bits where size_t is larger.
    if (uiW == 0 || uiH == 0 || kArgb.size() != static_cast<size_t>(uiW) * uiH)
        return false;
    NiRefPtr<NiTriShape> spShape = RectShape(pcName, fX0, fY0, fX1, fY1, 1, false);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    spTexturing->SetBaseTexture(EmbeddedPicture(uiW, uiH, kArgb).get());
    spShape->AttachProperty(spTexturing.get());
    m_spRoot->AttachChild(spShape.get());
    return true;
}

bool UiSceneWriter::AddMaskedRect(const char* pcName, float fX0, float fY0, float fX1, float fY1,
                                  uint32_t uiMaskSide, const std::vector<uint32_t>& kMaskArgb)
{
    if (uiMaskSide == 0 || kMaskArgb.size() != static_cast<size_t>(uiMaskSide) * uiMaskSide)
        return false;
    NiRefPtr<NiTriShape> spShape = RectShape(pcName, fX0, fY0, fX1, fY1, 2, true);
    NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty());
    // The mask reads coordinate set 1, which leaves set 0 for the texture set on the shape later.
    // Clamping stops the mask's opposite edge from bleeding in at the border.
    spTexturing->SetMap(NiTexturingProperty::DARK_INDEX,
                        std::make_unique<NiTexturingMap>(EmbeddedPicture(uiMaskSide, uiMaskSide, kMaskArgb).get(), 1,
                                                         NiTexturingMap::CLAMP_S_CLAMP_T));
    spShape->AttachProperty(spTexturing.get());
    m_spRoot->AttachChild(spShape.get());
    return true;
}

void UiSceneWriter::AddStates(const char* pcStem, const char* const* ppcSuffixes, uint32_t uiCount, float fX0,
                              float fY0, float fX1, float fY1)
{
    // The rectangles lie exactly on top of each other, one per state: stem "Cls" with suffix "Nor"
    // gives "ClsNor". ppcSuffixes must hold at least uiCount entries.
    for (uint32_t i = 0; i < uiCount; ++i)
        AddRect((std::string(pcStem) + ppcSuffixes[i]).c_str(), fX0, fY0, fX1, fY1);
}

bool UiSceneWriter::Remove(const char* pcName)
{
    // One call detaches one node, so a name that was added twice is still found afterwards.
    NiAVObject* pkNode = m_spRoot->FindObjectByName(pcName);
    if (pkNode == nullptr)
        return false;
    m_spRoot->DetachChild(pkNode);
    return true;
}

bool UiSceneWriter::Has(const char* pcName) const
{
    return m_spRoot->FindObjectByName(pcName) != nullptr;
}

bool UiSceneWriter::Save(const std::string& kPath) const
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(m_spRoot.get());
    return kStream.SaveFile(kPath.c_str());
}
