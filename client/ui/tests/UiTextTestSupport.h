#pragma once
// Shared helpers of the text tests: fonts over the installed Korean-capable face, CP949 texts,
// and reading back the quads a text node's layout emitted.
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/text/UiTextElements.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <string>
#include <vector>

// "한", "글", "가" in CP949.
inline const std::string kHanText = "\xC7\xD1";
inline const std::string kGeulText = "\xB1\xDB";
inline const std::string kGaText = "\xB0\xA1";

// A font of the face the system lists as NanumGothic (no antialiasing unless asked).
inline NiRefPtr<GlyphAtlasFont> MakeTestFont(int32_t iHeight = 14, int32_t iOutline = 0, uint32_t uiSize = 512,
                                             int32_t iLimit = 5, int32_t iQuality = 3)
{
    NiRefPtr<GlyphAtlasFont> spFont(new GlyphAtlasFont());
    if (!spFont->Create("NanumGothic", iHeight, 0, 400, 0, 1, 0, iQuality, 0, iOutline, uiSize, iLimit))
        return nullptr;
    return spFont;
}

struct EmittedQuad
{
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    NiColorRGBA color;
    int32_t set = 0;
};

// Every quad of the node's attached quad sets, set by set, in emission order.
inline std::vector<EmittedQuad> QuadsOf(const UiTextElements& kNode)
{
    std::vector<EmittedQuad> kQuads;
    for (int32_t i = 0; i < kNode.GetQuadSetCount(); ++i)
    {
        const UiQuadSet* pkSet = kNode.GetQuadSet(i);
        if (pkSet->m_ucAttached == 0 || !pkSet->m_spElements)
            continue;
        auto* pkData = static_cast<NiScreenElementsData*>(pkSet->m_spElements->GetModelData());
        for (uint16_t p = 0; p < pkData->GetPQuantity(); ++p)
        {
            const NiScreenElementsData::Polygon* pkPolygon = pkData->GetPolygonAt(p);
            const NiPoint3* pkV = pkData->NiGeometryData::GetVertices() + pkPolygon->m_usVertex;
            EmittedQuad kQuad;
            kQuad.x = pkV[0].x;
            kQuad.y = pkV[0].y;
            kQuad.w = pkV[2].x - pkV[0].x;
            kQuad.h = pkV[2].y - pkV[0].y;
            kQuad.color = pkData->GetColors()[pkPolygon->m_usVertex];
            kQuad.set = i;
            kQuads.push_back(kQuad);
        }
    }
    return kQuads;
}

// Lays the node out now (as the scene update does).
inline void LayOut(UiTextElements& kNode)
{
    kNode.UpdateSubtree(0.0f, false);
}
