/*
 * Binds a set model to nine part slots, three parts by three levels of detail. Bind first looks
 * for the LOD groups and, when one is missing or incomplete, falls back to parts found anywhere
 * below the root. The slots are plain pointers into the tree that m_spRoot holds, so they are
 * valid only as long as that root is kept.
 */
#include "client/characters/model/CharSetParts.h"

#include "client/characters/model/CharSceneHelpers.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/scene/nodes/NiNode.h"

const char* CharSetParts::PartName(uint32_t uiPart)
{
    static const char* const s_apcNames[kPartCount] = {"Body", "Leg", "Shoes"};
    return uiPart < kPartCount ? s_apcNames[uiPart] : "";
}

bool CharSetParts::Bind(NiAVObject* pkRoot)
{
    m_spRoot = pkRoot;
    for (NiGeometry*& rpkPart : m_apkParts)
        rpkPart = nullptr;
    m_bLodGroups = false;
    if (pkRoot == nullptr)
        return false;
    static const char* const s_apcLods[kLodCount] = {"LOD0", "LOD1", "LOD2"};
    bool bAllLevels = true;
    for (uint32_t uiLod = 0; uiLod < kLodCount && bAllLevels; ++uiLod)
    {
        NiNode* pkGroup = FindNodeByName(pkRoot, s_apcLods[uiLod]);
        NiGeometry* apkFound[kPartCount] = {};
        for (uint32_t uiPart = 0; pkGroup != nullptr && uiPart < kPartCount; ++uiPart)
            apkFound[uiPart] = FirstGeometryOf(pkGroup->FindObjectByName(PartName(uiPart)));
        if (pkGroup == nullptr || apkFound[0] == nullptr || apkFound[1] == nullptr || apkFound[2] == nullptr)
        {
            bAllLevels = false;
            break;
        }
        // Slots are filled only after all three parts of the level were found. The index is part *
        // 3 + level: Leg (1) at level 2 goes to slot 5.
        for (uint32_t uiPart = 0; uiPart < kPartCount; ++uiPart)
            m_apkParts[uiPart * kLodCount + uiLod] = apkFound[uiPart];
        ++m_uiLodCount;
    }
    if (bAllLevels)
    {
        m_bLodGroups = true;
        return true;
    }
    // Without LOD groups: the parts below the root as level 0.
    NiGeometry* apkFound[kPartCount] = {};
    for (uint32_t uiPart = 0; uiPart < kPartCount; ++uiPart)
        apkFound[uiPart] = FirstGeometryOf(pkRoot->FindObjectByName(PartName(uiPart)));
    if (apkFound[0] == nullptr || apkFound[1] == nullptr || apkFound[2] == nullptr)
        return false;
    // Level 0 of the three parts is slots 0, 3 and 6.
    for (uint32_t uiPart = 0; uiPart < kPartCount; ++uiPart)
        m_apkParts[uiPart * kLodCount] = apkFound[uiPart];
    ++m_uiLodCount;
    return true;
}
