/*
 * Attaches outline shaders to the meshes of a model. Initialize settles whether the renderer
 * qualifies and has the derived class make its shaders; then ApplyToScene walks a node tree
 * through ApplyToChildren and hands geometry to ApplyToGeometry, which refuses it or applies the
 * rigid or the skinned shader. Precaching asked for along the way is flushed once, after the walk.
 * Initialize has to run first, because the enabled flag starts out false and both ApplyToScene and
 * ApplyToGeometry test it.
 */
#include "client/world/toon/INpShader.h"

#include "client/world/toon/NsPgCatoonShader.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/geometry/NiTriBasedGeomData.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/renderer/NiDX9Renderer.h"

namespace
{
// The lowest device version word of vertex shader 1.1.
constexpr uint32_t kOutlineMinVertexShader = 0xFFFE0101u;

NiDX9Renderer* AsDX9(NiRenderer* pkRenderer)
{
    return IsKindOf(&NiDX9Renderer::ms_kTypeRecord, pkRenderer) ? static_cast<NiDX9Renderer*>(pkRenderer) : nullptr;
}
} // namespace

INpShader::INpShader() = default;

INpShader::~INpShader() = default;

bool INpShader::Initialize(NiRenderer* pkRenderer)
{
    NiDX9Renderer* pkDX9 = AsDX9(pkRenderer);
    // Version words sort as plain unsigned numbers: 0xFFFE0200 (2.0) passes, 0xFFFE0100 (1.0) does
    // not.
    if (!pkDX9 || pkDX9->GetVertexShaderVersion() < kOutlineMinVertexShader ||
        (pkDX9->GetFlags() & NiDX9Renderer::HW_SKINNING) == 0)
    {
        m_bEnabled = false;
        return false;
    }
    m_bEnabled = true;
    CreateShaders(pkDX9);
    return true;
}

bool INpShader::ApplyToGeometry(NiGeometry* pkGeometry, NiRenderer* pkRenderer, uint32_t uiBonesPerPartition,
                                uint32_t uiBonesPerVertex)
{
    if (!m_bEnabled || !pkGeometry)
        return false;
    // The outline is the mesh pushed out along its normals: without them it would be the mesh
    // itself fighting the model for depth in the line colour.
    const NiGeometryData* pkData = pkGeometry->GetModelData();
    if (!pkData || !pkData->GetNormals())
        return false;
    // Asked only after the cheaper tests, since Accept may attach extra data: a mesh refused above
    // stays untouched.
    if (!Accept(pkGeometry))
        return false;
    NiSkinInstance* pkSkin = pkGeometry->GetSkinInstance();
    if (!pkSkin)
        return m_spRigidShader && ShaderFactory::ApplyShader(pkGeometry, m_spRigidShader.get());
    if (!m_spSkinnedShader)
        return false;
    ShaderFactory::ApplyShader(pkGeometry, m_spSkinnedShader.get());
    // An existing partition is kept, so applying the shader again does not split the mesh a second
    // time.
    if (pkSkin->GetSkinPartition())
        return true;
    auto* pkTriData = dynamic_cast<NiTriBasedGeomData*>(pkGeometry->GetModelData());
    NiRefPtr<NiSkinPartition> spPartition(new NiSkinPartition());
    // Both bone limits are narrowed to a byte here, so callers must keep them at 255 or less; 256
    // would arrive as 0.
    if (pkTriData && pkSkin->GetSkinData() &&
        spPartition->MakePartitions(pkTriData, pkSkin->GetSkinData(), static_cast<uint8_t>(uiBonesPerPartition),
                                    static_cast<uint8_t>(uiBonesPerVertex), true))
    {
        pkSkin->SetSkinPartition(spPartition.get());
        pkTriData->SetConsistency(NiGeometryData::STATIC);
        if (NiDX9Renderer* pkDX9 = AsDX9(pkRenderer))
            pkDX9->PrecacheGeometry(pkGeometry, uiBonesPerPartition, uiBonesPerVertex);
    }
    return true;
}

void INpShader::ApplyToChildren(NiNode* pkNode, NiRenderer* pkRenderer, uint32_t uiBonesPerPartition,
                                uint32_t uiBonesPerVertex)
{
    // The node is used without a null test; ApplyToScene makes that test before the first call.
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
    {
        NiAVObject* pkChild = pkNode->GetAt(i);
        if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkChild))
            ApplyToGeometry(static_cast<NiGeometry*>(pkChild), pkRenderer, uiBonesPerPartition, uiBonesPerVertex);
        else if (IsKindOf(&NiNode::ms_kTypeRecord, pkChild))
            ApplyToChildren(static_cast<NiNode*>(pkChild), pkRenderer, uiBonesPerPartition, uiBonesPerVertex);
    }
}

bool INpShader::ApplyToScene(NiNode* pkNode, NiRenderer* pkRenderer, uint32_t uiBonesPerPartition,
                             uint32_t uiBonesPerVertex)
{
    if (!m_bEnabled)
        return false;
    // No node means nothing to do, which counts as success once the shader is enabled.
    if (!pkNode)
        return true;
    ApplyToChildren(pkNode, pkRenderer, uiBonesPerPartition, uiBonesPerVertex);
    if (NiDX9Renderer* pkDX9 = AsDX9(pkRenderer))
        pkDX9->PerformPrecache();
    pkNode->UpdateProperties();
    return true;
}
