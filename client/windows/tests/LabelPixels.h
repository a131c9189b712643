#pragma once
// Pixel-test support for the sample windows' labels: where a node of a sample scene lies, and how
// much of a label's caption (or coin) a drawn frame shows over that node.
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace windowtest
{
struct NodeBox
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
};

// The rectangle (scene pixels) of the writer's rectangle node of the name; empty without one.
inline NodeBox SceneNodeBox(const UiSceneWriter& kWriter, const char* pcName)
{
    NodeBox kBox;
    NiAVObject* pkNode = kWriter.GetRoot()->FindObjectByName(pcName);
    if (pkNode == nullptr || !IsKindOf(&NiGeometry::ms_kTypeRecord, pkNode))
        return kBox;
    NiGeometryData* pkData = static_cast<NiGeometry*>(pkNode)->GetModelData();
    if (pkData == nullptr || pkData->GetVertexCount() == 0)
        return kBox;
    float fX0 = pkData->GetVertices()[0].x, fY0 = pkData->GetVertices()[0].y, fX1 = fX0, fY1 = fY0;
    for (uint16_t i = 1; i < pkData->GetVertexCount(); ++i)
    {
        fX0 = std::min(fX0, pkData->GetVertices()[i].x);
        fY0 = std::min(fY0, pkData->GetVertices()[i].y);
        fX1 = std::max(fX1, pkData->GetVertices()[i].x);
        fY1 = std::max(fY1, pkData->GetVertices()[i].y);
    }
    kBox = NodeBox{int32_t(fX0), int32_t(fY0), int32_t(fX1 - fX0), int32_t(fY1 - fY0)};
    return kBox;
}

// The sample skin picture with its labels, painted once.
inline const std::vector<uint32_t>& PaintedSkin()
{
    static const std::vector<uint32_t> s_kSkin = [] {
        std::vector<uint32_t> kSkin(size_t(kUiSkinSide) * kUiSkinSide, 0u);
        PaintUiSkin(kSkin);
        return kSkin;
    }();
    return s_kSkin;
}

inline bool NearColour(uint32_t a, uint32_t b, int32_t iTolerance)
{
    for (int iShift : {16, 8, 0})
        if (std::abs(int32_t((a >> iShift) & 0xFF) - int32_t((b >> iShift) & 0xFF)) > iTolerance)
            return false;
    return true;
}

// The share (0-1) of the label's ink texels (its caption's letters; a coin's face) that the frame
// (0x00RRGGBB, uiWidth a row) shows, near in colour, at their places in the label drawn with its
// corner at (x, y) over w x h pixels (0: the label's own size; a larger size stretches it); 0 for
// a label without ink.
inline double LabelInkShown(const std::vector<uint32_t>& kPixels, uint32_t uiWidth, int32_t iX, int32_t iY,
                            UiSkinLabel eLabel, int32_t iDrawnW = 0, int32_t iDrawnH = 0)
{
    const UiSkinCell kCell = GetUiLabelCell(eLabel);
    const std::vector<uint32_t>& kSkin = PaintedSkin();
    const int32_t iHeight = static_cast<int32_t>(kPixels.size() / uiWidth);
    const int32_t iW = iDrawnW > 0 ? iDrawnW : int32_t(kCell.uiW);
    const int32_t iH = iDrawnH > 0 ? iDrawnH : int32_t(kCell.uiH);
    uint32_t uiInk = 0, uiShown = 0;
    for (int32_t y = 0; y < iH; ++y)
        for (int32_t x = 0; x < iW; ++x)
        {
            const uint32_t uiTx = kCell.uiX + uint32_t(x) * kCell.uiW / uint32_t(iW);
            const uint32_t uiTy = kCell.uiY + uint32_t(y) * kCell.uiH / uint32_t(iH);
            const uint32_t uiTexel = kSkin[size_t(uiTy) * kUiSkinSide + uiTx];
            // Ink: the caption's letters, or the coin's face in its shades.
            if ((uiTexel >> 24) != 0xFF || !NearColour(uiTexel, GetUiLabelInk(eLabel), 40))
                continue;
            ++uiInk;
            const int32_t iPx = iX + x, iPy = iY + y;
            if (iPx < 0 || iPy < 0 || iPx >= int32_t(uiWidth) || iPy >= iHeight)
                continue;
            if (NearColour(kPixels[size_t(iPy) * uiWidth + size_t(iPx)], uiTexel & 0xFFFFFFu, 60))
                ++uiShown;
        }
    return uiInk == 0 ? 0.0 : double(uiShown) / double(uiInk);
}
// The share (0-1) of the w x h pixels at (x, y) that show the label's picture there (near in
// colour to the texel that falls on them): captions and backgrounds alike.
inline double LabelPictureShown(const std::vector<uint32_t>& kPixels, uint32_t uiWidth, int32_t iX, int32_t iY,
                                UiSkinLabel eLabel, int32_t iDrawnW, int32_t iDrawnH)
{
    const UiSkinCell kCell = GetUiLabelCell(eLabel);
    const std::vector<uint32_t>& kSkin = PaintedSkin();
    const int32_t iHeight = static_cast<int32_t>(kPixels.size() / uiWidth);
    uint32_t uiShown = 0;
    for (int32_t y = 0; y < iDrawnH; ++y)
        for (int32_t x = 0; x < iDrawnW; ++x)
        {
            const uint32_t uiTx = kCell.uiX + uint32_t(x) * kCell.uiW / uint32_t(iDrawnW);
            const uint32_t uiTy = kCell.uiY + uint32_t(y) * kCell.uiH / uint32_t(iDrawnH);
            const int32_t iPx = iX + x, iPy = iY + y;
            if (iPx >= 0 && iPy >= 0 && iPx < int32_t(uiWidth) && iPy < iHeight &&
                NearColour(kPixels[size_t(iPy) * uiWidth + size_t(iPx)],
                           kSkin[size_t(uiTy) * kUiSkinSide + uiTx] & 0xFFFFFFu, 60))
                ++uiShown;
        }
    return iDrawnW * iDrawnH > 0 ? double(uiShown) / double(iDrawnW * iDrawnH) : 0.0;
}
}  // namespace windowtest
