/*
 * Finds objects in loaded scene graphs by type or name and runs two visitors over them. The
 * lookups rest on AsNode, which answers null for anything that is not a node, so the recursion
 * ends at the leaves. Texture application shares SetBaseTextureOf and IsSceneRoot between the
 * visitor and ApplyBaseTextureToSubtree, which treats the starting object itself before handing a
 * node on to the visitor. Skin re-partitioning replaces a partition only once the new one has been
 * built.
 */
#include "client/characters/model/CharSceneHelpers.h"

#include "client/app/helpers/NodeVisitor.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/NiTriBasedGeom.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>

NiNode* AsNode(NiAVObject* pkObject)
{
    return pkObject != nullptr && IsKindOf(&NiNode::ms_kTypeRecord, pkObject) ? static_cast<NiNode*>(pkObject)
                                                                               : nullptr;
}

// Only the one object that FindObjectByName answers is tested: when it is not a node the result is
// null, without a further search for a node of the same name.
NiNode* FindNodeByName(NiAVObject* pkRoot, const char* pcName)
{
    return pkRoot ? AsNode(pkRoot->FindObjectByName(pcName)) : nullptr;
}

NiGeometry* FirstGeometryOf(NiAVObject* pkObject)
{
    if (pkObject == nullptr)
        return nullptr;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
        return static_cast<NiGeometry*>(pkObject);
    // Null children need no test here: the recursive call answers null for them and the loop goes
    // on to the next child.
    if (NiNode* pkNode = AsNode(pkObject))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (NiGeometry* pkFound = FirstGeometryOf(pkNode->GetAt(i)))
                return pkFound;
    return nullptr;
}

void CollectObjectsByName(NiAVObject* pkRoot, const char* pcName, std::vector<NiAVObject*>& rkOut)
{
    if (pkRoot == nullptr || pcName == nullptr)
        return;
    // An unnamed object is passed over but its children are still searched. A match does not end
    // the descent, so a match inside a match is collected too, and rkOut is appended to, not
    // cleared.
    const char* pcOwn = pkRoot->GetName();
    if (pcOwn != nullptr && std::strcmp(pcOwn, pcName) == 0)
        rkOut.push_back(pkRoot);
    if (NiNode* pkNode = AsNode(pkRoot))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectObjectsByName(pkNode->GetAt(i), pcName, rkOut);
}

namespace
{
void SetBaseTextureOf(NiAVObject* pkObject, NiTexture* pkTexture)
{
    NiProperty* pkProperty = pkObject->GetProperty(NiProperty::TEXTURING);
    if (pkProperty != nullptr)
        static_cast<NiTexturingProperty*>(pkProperty)->SetBaseTexture(pkTexture);
}

bool IsSceneRoot(const NiAVObject* pkObject)
{
    const char* pcName = pkObject->GetName();
    return pcName != nullptr && std::strcmp(pcName, "Scene Root") == 0;
}

class TextureApplyVisitor final : public NodeVisitor
{
public:
    explicit TextureApplyVisitor(NiTexture* pkTexture) : m_pkTexture(pkTexture) {}
    int32_t Visit(NiAVObject* pkObject, void*) override
    {
        if (IsSceneRoot(pkObject))
            return kSkip;
        SetBaseTextureOf(pkObject, m_pkTexture);
        return kContinue;
    }

private:
    NiTexture* m_pkTexture;
};

class SkinPartitionVisitor final : public NodeVisitor
{
public:
    explicit SkinPartitionVisitor(uint8_t ucBones) : m_ucBones(ucBones) {}
    int32_t Visit(NiAVObject* pkObject, void*) override
    {
        // The cast relies on RebuildSkinPartitions giving Traverse the NiTriBasedGeom type record;
        // a wider record would make it invalid.
        NiTriBasedGeom* pkGeom = static_cast<NiTriBasedGeom*>(pkObject);
        NiSkinInstance* pkSkin = pkGeom->GetSkinInstance();
        NiGeometryData* pkData = pkGeom->GetModelData();
        if (pkSkin == nullptr || pkSkin->GetSkinData() == nullptr ||
            !IsKindOf(&NiTriBasedGeomData::ms_kTypeRecord, pkData))
            return kContinue;
        // The smart pointer drops the new partition when MakePartitions fails; the skin then keeps
        // the one it had and the geometry is not counted.
        NiRefPtr<NiSkinPartition> spPartition = new NiSkinPartition;
        if (spPartition->MakePartitions(static_cast<NiTriBasedGeomData*>(pkData), pkSkin->GetSkinData(), m_ucBones, 4,
                                        true))
        {
            pkSkin->SetSkinPartition(spPartition.get());
            ++m_uiCount;
        }
        return kContinue;
    }
    uint32_t m_uiCount = 0;

private:
    uint8_t m_ucBones;
};
}  // namespace

bool ApplyBaseTextureBelow(NiNode* pkNode, NiTexture* pkTexture)
{
    if (pkNode == nullptr)
        return false;
    TextureApplyVisitor kVisitor(pkTexture);
    kVisitor.Traverse(pkNode, &NiAVObject::ms_kTypeRecord, nullptr);
    return true;
}

bool ApplyBaseTextureToSubtree(NiAVObject* pkObject, NiTexture* pkTexture)
{
    if (pkObject == nullptr || IsSceneRoot(pkObject))
        return false;
    // Done here because ApplyBaseTextureBelow leaves its own starting node out.
    SetBaseTextureOf(pkObject, pkTexture);
    if (NiNode* pkNode = AsNode(pkObject))
        ApplyBaseTextureBelow(pkNode, pkTexture);
    return true;
}

uint32_t RebuildSkinPartitions(NiNode* pkNode, uint8_t ucBonesPerPartition)
{
    if (pkNode == nullptr)
        return 0;
    SkinPartitionVisitor kVisitor(ucBonesPerPartition);
    kVisitor.Traverse(pkNode, &NiTriBasedGeom::ms_kTypeRecord, nullptr);
    return kVisitor.m_uiCount;
}
