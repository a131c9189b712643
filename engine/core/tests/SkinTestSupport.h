#pragma once
// Test support for skinning: loader entries of the skinning classes, builders of skin data from
// plain tables, and scene-file bodies of skin data, instances and partitions for any version.
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <utility>
#include <vector>

// One bone of a skin data built in a test.
struct SkinTestBone
{
    std::vector<std::pair<uint16_t, float>> kWeights; // (vertex, weight)
    NiTransform3D kBind;
    NiSphereBound kBound;
    bool bHasWeights = true;
};

inline NiRefPtr<NiSkinData> SkinMakeData(const std::vector<SkinTestBone>& kBones,
                                         const NiTransform3D& kSkin = NiTransform3D())
{
    NiRefPtr<NiSkinData> spData = new NiSkinData;
    spData->SetSkinTransform(kSkin);
    std::unique_ptr<NiSkinData::BoneData[]> spRecords(kBones.empty() ? nullptr
                                                                      : new NiSkinData::BoneData[kBones.size()]);
    for (size_t b = 0; b < kBones.size(); ++b)
    {
        NiSkinData::BoneData& kRecord = spRecords[b];
        kRecord.m_kSkinToBone = kBones[b].kBind;
        kRecord.m_kBound = kBones[b].kBound;
        kRecord.m_usVerts = uint16_t(kBones[b].kWeights.size());
        if (kBones[b].bHasWeights && !kBones[b].kWeights.empty())
        {
            kRecord.m_spBoneVertData.reset(new NiSkinData::BoneVertData[kBones[b].kWeights.size()]);
            for (size_t w = 0; w < kBones[b].kWeights.size(); ++w)
                kRecord.m_spBoneVertData[w] = {kBones[b].kWeights[w].first, kBones[b].kWeights[w].second};
        }
    }
    spData->SetBoneData(uint32_t(kBones.size()), std::move(spRecords));
    return spData;
}

// The NiObject part of a body: the group index of the versions that store one.
inline GeomBytes SkinObjectBody(uint32_t uiVersion)
{
    return SceneObjectPart(uiVersion);
}

// Appends a transform: identity rotation, the translation and the scale.
inline GeomBytes& SkinTransformBytes(GeomBytes& kBody, const NiPoint3& kTranslate = NiPoint3(0, 0, 0),
                                     float fScale = 1.0f)
{
    kBody.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
    kBody.Floats({kTranslate.x, kTranslate.y, kTranslate.z, fScale});
    return kBody;
}
