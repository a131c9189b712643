// NiSkinPartition::MakePartitions: splitting a skinned triangle mesh into hardware pieces.
//
// The steps keep the order-dependent tie-breaks of the partitioner (bucket order of the bone map,
// set list order with the last set moving into a removed one's place), because they decide which
// triangles share a draw call and so must give the same pieces for the same mesh every time.
#include "engine/core/geometry/NiSkinPartition.h"

#include "engine/core/containers/NiHashMap.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"
#include "engine/core/renderer/RendererReleaseHooks.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

namespace
{
struct SkinPartInfluence
{
    uint32_t uiBone;
    float fWeight;
};
using SkinPartInfluenceList = std::vector<SkinPartInfluence>;
// Bones in ascending order without duplicates.
using SkinPartBoneSet = std::vector<uint32_t>;

// Bucket count of the per-triangle bone map.
constexpr uint32_t kSkinPartBoneMapBuckets = 37;

// Multiplies every weight by the single-precision 1 / sum. A list whose weights sum to 0 is
// left as it is (it would otherwise turn into not-a-number weights).
void SkinPartRescale(SkinPartInfluenceList& kList)
{
    if (kList.empty())
        return;
    float fSum = 0.0f;
    for (const SkinPartInfluence& kEntry : kList)
        fSum += kEntry.fWeight;
    if (fSum == 0.0f)
        return;
    const float fInverse = 1.0f / fSum;
    for (SkinPartInfluence& kEntry : kList)
        kEntry.fWeight *= fInverse;
}

bool SkinPartSameBones(const SkinPartInfluenceList& kA, const SkinPartInfluenceList& kB)
{
    if (kA.size() != kB.size())
        return false;
    for (size_t i = 0; i < kA.size(); ++i)
    {
        if (kA[i].uiBone != kB[i].uiBone)
            return false;
    }
    return true;
}

// The three vertices of a triangle, false for a triangle that belongs to no piece: one with two
// equal indices, or (for data built in code) one naming a vertex beyond the vertex count.
bool SkinPartTriangle(const NiTriBasedGeomData& kData, uint16_t usTriangle, uint16_t ausVertex[3])
{
    kData.GetTriangleIndices(usTriangle, ausVertex[0], ausVertex[1], ausVertex[2]);
    if (ausVertex[0] == ausVertex[1] || ausVertex[1] == ausVertex[2] || ausVertex[0] == ausVertex[2])
        return false;
    const uint16_t usVertices = kData.GetVertexCount();
    return ausVertex[0] < usVertices && ausVertex[1] < usVertices && ausVertex[2] < usVertices;
}

// Bone -> largest weight of that bone in the triangle's three vertices; a new bone becomes the
// head of its bucket.
void SkinPartBuildBoneMap(NiHashMap<uint32_t, float>& kMap, const std::vector<SkinPartInfluenceList>& kLists,
                          const uint16_t ausVertex[3])
{
    kMap.RemoveAll();
    for (int i = 0; i < 3; ++i)
    {
        for (const SkinPartInfluence& kEntry : kLists[ausVertex[i]])
        {
            float fHeld = 0.0f;
            if (!kMap.GetAt(kEntry.uiBone, fHeld) || kEntry.fWeight > fHeld)
                kMap.SetAt(kEntry.uiBone, kEntry.fWeight);
        }
    }
}

// The bone with the smallest value, walking buckets in order and each from its head; only a
// strictly smaller value replaces the candidate.
uint32_t SkinPartWeakestBone(const NiHashMap<uint32_t, float>& kMap)
{
    NiPosition kPos = kMap.GetFirstPos();
    uint32_t uiWeakest = 0;
    float fWeakest = 0.0f;
    bool bFirst = true;
    while (kPos)
    {
        uint32_t uiBone = 0;
        float fWeight = 0.0f;
        kMap.GetNext(kPos, uiBone, fWeight);
        if (bFirst || fWeight < fWeakest)
        {
            uiWeakest = uiBone;
            fWeakest = fWeight;
            bFirst = false;
        }
    }
    return uiWeakest;
}

SkinPartBoneSet SkinPartTriangleSet(const std::vector<SkinPartInfluenceList>& kLists, const uint16_t ausVertex[3])
{
    SkinPartBoneSet kSet;
    for (int i = 0; i < 3; ++i)
    {
        for (const SkinPartInfluence& kEntry : kLists[ausVertex[i]])
            kSet.push_back(kEntry.uiBone);
    }
    std::sort(kSet.begin(), kSet.end());
    kSet.erase(std::unique(kSet.begin(), kSet.end()), kSet.end());
    return kSet;
}

bool SkinPartContains(const SkinPartBoneSet& kOuter, const SkinPartBoneSet& kInner)
{
    return std::includes(kOuter.begin(), kOuter.end(), kInner.begin(), kInner.end());
}

size_t SkinPartUnionSize(const SkinPartBoneSet& kA, const SkinPartBoneSet& kB)
{
    size_t uiCommon = 0;
    auto itA = kA.begin();
    auto itB = kB.begin();
    while (itA != kA.end() && itB != kB.end())
    {
        if (*itA < *itB)
            ++itA;
        else if (*itB < *itA)
            ++itB;
        else
        {
            ++uiCommon;
            ++itA;
            ++itB;
        }
    }
    return kA.size() + kB.size() - uiCommon;
}

// Removes entry k of the list by moving the last entry into its place.
template <class T>
void SkinPartRemoveMovingLast(std::vector<T>& kList, size_t k)
{
    if (k + 1 != kList.size())
        kList[k] = std::move(kList.back());
    kList.pop_back();
}

// Steps 4.2 and 4.3: removes the weakest bones of every triangle over the piece limit (and from
// coincident copies of its vertices with the same bones), then cuts every vertex to the
// per-vertex limit. False when a removal empties a list.
bool SkinPartReduceInfluences(const NiTriBasedGeomData& kData, std::vector<SkinPartInfluenceList>& kLists,
                              uint8_t ucP, uint8_t ucV)
{
    const uint16_t usVertices = kData.GetVertexCount();
    std::unique_ptr<uint16_t[]> spOrder;
    std::unique_ptr<uint16_t[]> spRank;
    kData.SortVertexIndices(NiGeometryData::COMPARE_POSITION, spOrder, spRank);

    NiHashMap<uint32_t, float> kMap(kSkinPartBoneMapBuckets);
    std::vector<uint16_t> kAffected;
    for (uint32_t t = 0; t < kData.GetTriangleCount(); ++t)
    {
        uint16_t ausVertex[3];
        if (!SkinPartTriangle(kData, uint16_t(t), ausVertex))
            continue;
        SkinPartBuildBoneMap(kMap, kLists, ausVertex);
        while (kMap.GetCount() > ucP)
        {
            const uint32_t uiWeakest = SkinPartWeakestBone(kMap);
            for (int i = 0; i < 3; ++i)
            {
                const uint16_t usX = ausVertex[i];
                kAffected.assign(1, usX);
                const uint32_t uiRank = spRank[usX];
                for (uint32_t r = uiRank; r-- > 0;)
                {
                    const uint16_t usY = spOrder[r];
                    if (kData.CompareVertices(usY, usX, NiGeometryData::COMPARE_POSITION) != 0)
                        break;
                    if (SkinPartSameBones(kLists[usY], kLists[usX]))
                        kAffected.push_back(usY);
                }
                for (uint32_t r = uiRank + 1; r < usVertices; ++r)
                {
                    const uint16_t usY = spOrder[r];
                    if (kData.CompareVertices(usY, usX, NiGeometryData::COMPARE_POSITION) != 0)
                        break;
                    if (SkinPartSameBones(kLists[usY], kLists[usX]))
                        kAffected.push_back(usY);
                }
                for (uint16_t usY : kAffected)
                {
                    SkinPartInfluenceList& kList = kLists[usY];
                    const size_t uiBefore = kList.size();
                    // Every entry of the bone goes: a file may list a vertex twice for one bone,
                    // and a left-over entry would break the piece's bone limit.
                    kList.erase(std::remove_if(kList.begin(), kList.end(),
                                               [uiWeakest](const SkinPartInfluence& kEntry) {
                                                   return kEntry.uiBone == uiWeakest;
                                               }),
                                kList.end());
                    if (kList.size() == uiBefore)
                        continue;
                    if (kList.empty())
                        return false;
                    SkinPartRescale(kList);
                }
            }
            if (kMap.GetCount() == uint32_t(ucP) + 1)
                break;
            SkinPartBuildBoneMap(kMap, kLists, ausVertex);
        }
    }

    for (SkinPartInfluenceList& kList : kLists)
    {
        if (kList.size() <= ucV)
            continue;
        std::stable_sort(kList.begin(), kList.end(), [](const SkinPartInfluence& kA, const SkinPartInfluence& kB) {
            return kA.fWeight > kB.fWeight;
        });
        kList.resize(ucV);
        SkinPartRescale(kList);
    }
    return true;
}

// Step 5: the triangle bone sets that no other set contains.
std::vector<SkinPartBoneSet> SkinPartGatherSets(const NiTriBasedGeomData& kData,
                                                const std::vector<SkinPartInfluenceList>& kLists)
{
    std::vector<SkinPartBoneSet> kSets;
    for (uint32_t t = 0; t < kData.GetTriangleCount(); ++t)
    {
        uint16_t ausVertex[3];
        if (!SkinPartTriangle(kData, uint16_t(t), ausVertex))
            continue;
        SkinPartBoneSet kNew = SkinPartTriangleSet(kLists, ausVertex);
        bool bDropped = false;
        for (size_t k = 0; k < kSets.size();)
        {
            if (SkinPartContains(kSets[k], kNew))
            {
                bDropped = true;
                break;
            }
            if (SkinPartContains(kNew, kSets[k]))
                SkinPartRemoveMovingLast(kSets, k);
            else
                ++k;
        }
        if (!bDropped)
            kSets.push_back(std::move(kNew));
    }
    return kSets;
}

// Step 6: merges the pair with the most bones in common while a union fits the piece limit.
void SkinPartMergeSets(std::vector<SkinPartBoneSet>& kSets, uint8_t ucP)
{
    for (;;)
    {
        size_t uiBestI = 0;
        size_t uiBestJ = 0;
        bool bFound = false;
        size_t uiBestCommon = 0;
        for (size_t i = 0; i < kSets.size(); ++i)
        {
            for (size_t j = i + 1; j < kSets.size(); ++j)
            {
                const size_t uiUnion = SkinPartUnionSize(kSets[i], kSets[j]);
                if (uiUnion > ucP)
                    continue;
                const size_t uiCommon = kSets[i].size() + kSets[j].size() - uiUnion;
                if (!bFound || uiCommon > uiBestCommon)
                {
                    bFound = true;
                    uiBestCommon = uiCommon;
                    uiBestI = i;
                    uiBestJ = j;
                }
            }
        }
        if (!bFound)
            return;

        SkinPartBoneSet kUnion;
        std::set_union(kSets[uiBestI].begin(), kSets[uiBestI].end(), kSets[uiBestJ].begin(), kSets[uiBestJ].end(),
                       std::back_inserter(kUnion));
        kSets[uiBestI] = std::move(kUnion);
        // j > i, so the set moving into j's place is never set i.
        SkinPartRemoveMovingLast(kSets, uiBestJ);
        size_t uiMerged = uiBestI;
        for (size_t k = 0; k < kSets.size();)
        {
            if (k == uiMerged || !SkinPartContains(kSets[uiMerged], kSets[k]))
            {
                ++k;
                continue;
            }
            if (uiMerged + 1 == kSets.size())
                uiMerged = k; // the merged set is the last one and moves into k's place
            SkinPartRemoveMovingLast(kSets, k);
        }
    }
}

// Step 9: piece k from its set and its triangles.
void SkinPartBuildPiece(SkinPartitionRecord& kRecord, const NiTriBasedGeomData& kData,
                        const std::vector<SkinPartInfluenceList>& kLists, const SkinPartBoneSet& kSet,
                        const std::vector<uint16_t>& kTriangles, uint8_t ucP, uint8_t ucV, bool bNeedPalette,
                        std::vector<int32_t>& kLocalOf)
{
    std::vector<uint16_t> kVertexMap;
    std::vector<uint16_t> kTriList;
    kTriList.reserve(3 * kTriangles.size());
    for (uint16_t usTriangle : kTriangles)
    {
        uint16_t ausVertex[3];
        SkinPartTriangle(kData, usTriangle, ausVertex);
        for (uint16_t usVertex : ausVertex)
        {
            if (kLocalOf[usVertex] < 0)
            {
                kLocalOf[usVertex] = int32_t(kVertexMap.size());
                kVertexMap.push_back(usVertex);
            }
            kTriList.push_back(uint16_t(kLocalOf[usVertex]));
        }
    }
    for (uint16_t usVertex : kVertexMap)
        kLocalOf[usVertex] = -1;

    const uint16_t usVertices = uint16_t(kVertexMap.size());
    const uint16_t usBones = uint16_t(std::max<size_t>(kSet.size(), ucV));
    kRecord.m_usVertices = usVertices;
    kRecord.m_usTriangles = uint16_t(kTriangles.size());
    kRecord.m_usStrips = 0;
    kRecord.m_usBones = usBones;
    if (usVertices > 0)
    {
        kRecord.m_pusVertexMap.reset(new uint16_t[usVertices]);
        std::copy(kVertexMap.begin(), kVertexMap.end(), kRecord.m_pusVertexMap.get());
    }
    if (!kTriList.empty())
    {
        kRecord.m_pusTriList.reset(new uint16_t[kTriList.size()]);
        std::copy(kTriList.begin(), kTriList.end(), kRecord.m_pusTriList.get());
    }
    if (usBones > 0)
    {
        kRecord.m_pusBones.reset(new uint16_t[usBones]());
        for (size_t b = 0; b < kSet.size(); ++b)
            kRecord.m_pusBones[b] = uint16_t(kSet[b]);
    }

    if (ucP != ucV)
    {
        kRecord.m_usBonesPerVertex = ucV;
        const uint32_t uiSlots = uint32_t(usVertices) * ucV;
        if (uiSlots == 0)
            return;
        kRecord.m_pfWeights.reset(new float[uiSlots]);
        kRecord.m_pucBonePalette.reset(new uint8_t[uiSlots]);
        std::vector<std::pair<float, uint8_t>> kPairs;
        for (uint32_t v = 0; v < usVertices; ++v)
        {
            kPairs.assign(ucV, {0.0f, uint8_t(0)});
            const SkinPartInfluenceList& kList = kLists[kVertexMap[v]];
            for (size_t e = 0; e < kList.size() && e < ucV; ++e)
            {
                const auto itBone = std::lower_bound(kSet.begin(), kSet.end(), kList[e].uiBone);
                kPairs[e] = {kList[e].fWeight, uint8_t(itBone - kSet.begin())};
            }
            for (uint32_t s = 0; s < ucV; ++s)
            {
                size_t uiLargest = 0;
                for (size_t p = 1; p < kPairs.size(); ++p)
                {
                    if (kPairs[p].first > kPairs[uiLargest].first)
                        uiLargest = p;
                }
                kRecord.m_pfWeights[v * ucV + s] = kPairs[uiLargest].first;
                kRecord.m_pucBonePalette[v * ucV + s] = kPairs[uiLargest].second;
                kPairs[uiLargest].first = -FLT_MAX;
            }
        }
        return;
    }

    kRecord.m_usBonesPerVertex = usBones;
    const uint32_t uiSlots = uint32_t(usVertices) * usBones;
    if (uiSlots == 0)
        return;
    kRecord.m_pfWeights.reset(new float[uiSlots]());
    for (uint32_t v = 0; v < usVertices; ++v)
    {
        const SkinPartInfluenceList& kList = kLists[kVertexMap[v]];
        for (size_t j = 0; j < kSet.size(); ++j)
        {
            for (const SkinPartInfluence& kEntry : kList)
            {
                if (kEntry.uiBone == kSet[j])
                {
                    kRecord.m_pfWeights[v * usBones + j] = kEntry.fWeight;
                    break;
                }
            }
        }
    }
    if (bNeedPalette)
    {
        kRecord.m_pucBonePalette.reset(new uint8_t[uiSlots]);
        for (uint32_t v = 0; v < usVertices; ++v)
        {
            for (uint32_t j = 0; j < usBones; ++j)
                kRecord.m_pucBonePalette[v * usBones + j] = uint8_t(j);
        }
    }
}
} // namespace

bool NiSkinPartition::MakePartitions(const NiTriBasedGeomData* pkTriData, const NiSkinData* pkSkinData,
                                     uint8_t ucBonesPerPartition, uint8_t ucBonesPerVertex, bool bNeedPalette)
{
    // Piece bone indices are 16-bit.
    if (pkTriData == nullptr || pkSkinData == nullptr || pkSkinData->GetBoneCount() > 0x10000u)
        return false;
    const uint8_t ucP = ucBonesPerPartition;
    const uint8_t ucV = ucBonesPerVertex;
    const uint16_t usVertices = pkTriData->GetVertexCount();

    // Step 3: influence lists, bone by bone and entry by entry, then normalised.
    std::vector<SkinPartInfluenceList> kLists(usVertices);
    const NiSkinData::BoneData* pkBones = pkSkinData->GetBoneData();
    for (uint32_t b = 0; b < pkSkinData->GetBoneCount(); ++b)
    {
        const NiSkinData::BoneData& kBone = pkBones[b];
        if (kBone.m_spBoneVertData == nullptr)
            continue;
        for (uint16_t w = 0; w < kBone.m_usVerts; ++w)
        {
            const NiSkinData::BoneVertData& kEntry = kBone.m_spBoneVertData[w];
            if (kEntry.m_usVert < usVertices)
                kLists[kEntry.m_usVert].push_back({b, kEntry.m_fWeight});
        }
    }
    for (SkinPartInfluenceList& kList : kLists)
        SkinPartRescale(kList);

    // Step 4.
    if (!SkinPartReduceInfluences(*pkTriData, kLists, ucP, ucV))
        return false;

    // Steps 5 and 6.
    std::vector<SkinPartBoneSet> kSets = SkinPartGatherSets(*pkTriData, kLists);
    SkinPartMergeSets(kSets, ucP);

    // Step 7: every triangle goes to the first marked set that holds its bones, else to the
    // first unmarked one, which becomes marked.
    std::vector<char> kMarked(kSets.size(), 0);
    std::vector<std::vector<uint16_t>> kSetTriangles(kSets.size());
    for (uint32_t t = 0; t < pkTriData->GetTriangleCount(); ++t)
    {
        uint16_t ausVertex[3];
        if (!SkinPartTriangle(*pkTriData, uint16_t(t), ausVertex))
            continue;
        const SkinPartBoneSet kTriangleSet = SkinPartTriangleSet(kLists, ausVertex);
        size_t uiTarget = kSets.size();
        for (size_t k = 0; k < kSets.size() && uiTarget == kSets.size(); ++k)
        {
            if (kMarked[k] && SkinPartContains(kSets[k], kTriangleSet))
                uiTarget = k;
        }
        for (size_t k = 0; k < kSets.size() && uiTarget == kSets.size(); ++k)
        {
            if (!kMarked[k] && SkinPartContains(kSets[k], kTriangleSet))
                uiTarget = k;
        }
        if (uiTarget == kSets.size())
            return false; // cannot happen: every triangle's set lies in a surviving set
        kMarked[uiTarget] = 1;
        kSetTriangles[uiTarget].push_back(uint16_t(t));
    }

    // Step 8: sets without triangles go; the last set moves into the place with its mark and
    // its triangles.
    for (size_t k = 0; k < kSets.size();)
    {
        if (kMarked[k])
        {
            ++k;
            continue;
        }
        SkinPartRemoveMovingLast(kSets, k);
        SkinPartRemoveMovingLast(kMarked, k);
        SkinPartRemoveMovingLast(kSetTriangles, k);
    }

    // Step 9.
    const uint32_t uiPieces = uint32_t(kSets.size());
    std::unique_ptr<SkinPartitionRecord[]> spPieces(uiPieces > 0 ? new SkinPartitionRecord[uiPieces] : nullptr);
    std::vector<int32_t> kLocalOf(usVertices, -1);
    for (uint32_t k = 0; k < uiPieces; ++k)
    {
        SkinPartBuildPiece(spPieces[k], *pkTriData, kLists, kSets[k], kSetTriangles[k], ucP, ucV, bNeedPalette,
                           kLocalOf);
    }

    if (m_spPartitions)
        RendererReleaseSkinPartition(this);
    m_spPartitions = std::move(spPieces);
    m_uiPartitions = uiPieces;
    return true;
}
