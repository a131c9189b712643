/*
 * Ties a scene object to its model data, skin, shader and inherited render state, and takes it
 * through loading, cloning, updating, culling and saving. Loading runs in three steps: LoadBinary
 * reads link ids and a shader declaration, ResolveLinks turns the ids into objects, and
 * PostResolveLinks has ShaderFactory replace the declaration. Cloning likewise has two steps, with
 * CopyInto sharing the model data and FixupClone supplying skin and shader. A skin instance, when
 * present, takes precedence over the model data for the bound and affects update flags and data
 * consistency.
 */
#include "engine/core/geometry/NiGeometry.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinPartition.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/renderer/ShaderFactory.h"

#include <algorithm>

namespace
{
// From this file version on, a geometry carries a shader flag byte after its two links; LoadBinary
// must not read that byte from older files.
constexpr uint32_t kGeometryShaderVersion = NiObjectStream::PackVersion(5, 0, 0, 21);

// Normals are carried by the inverse transpose of the matrix that moves the positions.
NiMatrix3x3 GeometryNormalMatrix(const NiMatrix3x3& kMatrix)
{
    NiMatrix3x3 kInverse;
    // A singular matrix leaves its cofactors in kInverse; the normals are then only scaled
    // wrongly, and positions and bound still follow the transform.
    kMatrix.Invert(kInverse);
    // For a pure rotation this gives the rotation back. For a matrix that doubles x it gives one
    // that halves x, which keeps normals perpendicular to the stretched surface.
    return kInverse.Transpose();
}

// A controller that changes its target's data (texture-coordinate, morph) makes the data of a
// geometry target volatile when it is attached, so the renderer re-reads it every frame.
void MarkGeometryDataVolatile(NiObjectNET* pkTarget)
{
    // The target may be any named object, so the kind test has to come before the cast.
    if (!IsKindOf(&NiGeometry::ms_kTypeRecord, pkTarget))
        return;
    if (NiGeometryData* pkData = static_cast<NiGeometry*>(pkTarget)->GetModelData())
        pkData->SetConsistency(NiGeometryData::VOLATILE);
}
} // namespace

// The controller base reaches geometry data through this hook; every geometry a controller can
// target has been built by then.
NiGeometry::NiGeometry()
{
    NiTimeController::SetMarkTargetDataVolatileHook(&MarkGeometryDataVolatile);
}

// Stores the data directly, without the collision notices of SetModelData. It does not delegate to
// the other constructor, so it installs the hook itself; setting the same function again changes
// nothing.
NiGeometry::NiGeometry(NiGeometryData* pkData) : m_spModelData(pkData)
{
    NiTimeController::SetMarkTargetDataVolatileHook(&MarkGeometryDataVolatile);
}

NiGeometry::~NiGeometry()
{
    // The factory is told first, while the shader and the other members are still in place.
    ShaderFactory::ReleaseShader(this);
    m_spModelData = nullptr;
    m_spShader = nullptr;
    m_spSkinInstance = nullptr;
    m_spEffectState = nullptr;
    m_spPropertyState = nullptr;
}

// Null is accepted and removes the skin, unlike SetModelData, which ignores null.
void NiGeometry::SetSkinInstance(NiSkinInstance* pkSkinInstance)
{
    m_spSkinInstance = pkSkinInstance;
}

void NiGeometry::SetShader(NiShader* pkShader)
{
    m_spShader = pkShader;
}

void NiGeometry::RenderImmediate(NiRenderer* /*pkRenderer*/)
{
    // Each controller in the chain gets to apply a change it has put off before drawing; the
    // renderer argument plays no part here.
    for (NiTimeController* pkController = GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        pkController->ApplyPendingChange();
    }
}

void NiGeometry::SetModelData(NiGeometryData* pkData)
{
    // Null leaves the present data in place, so this method cannot clear it. ResolveLinks and
    // CopyInto pass null through here when there is no data.
    if (pkData == nullptr)
        return;
    if (NiCollisionObject* pkCollision = GetCollisionObject())
    {
        pkCollision->OnModelChanged();
        pkCollision->RefreshWorldData();
    }
    m_spModelData = pkData;
}

void NiGeometry::CalculateNormals()
{
    if (m_spModelData)
        m_spModelData->CalculateNormals();
}

// Starts from STATIC and can only move to VOLATILE, so the order of the controller and skin tests
// does not affect the result. The outcome replaces whatever consistency the data had, including
// one set through the controller hook.
void NiGeometry::SetDefaultConsistency(bool bAssumeHardwareSkinning)
{
    uint16_t usValue = NiGeometryData::STATIC;
    for (NiTimeController* pkController = GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        if (pkController->ChangesTargetData())
        {
            usValue = NiGeometryData::VOLATILE;
            break;
        }
    }
    // A skin without a partition makes the data volatile whatever the argument says. With a
    // partition it depends on the argument and on the current renderer's flags; when no renderer
    // exists, the value found so far stands.
    if (m_spSkinInstance)
    {
        if (m_spSkinInstance->GetSkinPartition() == nullptr)
        {
            usValue = NiGeometryData::VOLATILE;
        }
        else if (!bAssumeHardwareSkinning)
        {
            const NiRenderer* pkRenderer = NiRenderer::GetCurrent();
            if (pkRenderer != nullptr && (pkRenderer->GetFlags() & 2) == 0)
                usValue = NiGeometryData::VOLATILE;
        }
    }
    if (m_spModelData)
        m_spModelData->SetConsistency(usValue);
}

// Changes the model data in place, so every geometry sharing that data, such as a clone made by
// CopyInto, sees the moved vertices too.
void NiGeometry::ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace)
{
    NiGeometryData* pkData = m_spModelData.get();
    if (pkData == nullptr)
        return;
    // Taking the smaller count keeps the loops inside the arrays even if the active count is
    // larger than the vertex count.
    const uint16_t usActive = std::min(pkData->GetActiveVertexCount(), pkData->GetVertexCount());

    NiMatrix3x3 kMatrix = kRotate;
    NiPoint3 kOffset = kTranslate;
    if (bInParentSpace)
    {
        const NiMatrix3x3& kLocal = m_kLocal.m_kRotate;
        const NiPoint3& kLocalTranslate = m_kLocal.m_kTranslate;
        // Rewrites a transform given in parent space as one on model-space vertices: undo the
        // local transform after applying local, then the given one. The local scale cancels in the
        // matrix but divides the offset, so it must not be zero. The transpose serves as inverse,
        // which needs a pure rotation. Without rotations, with local translation 10, scale 2 and a
        // move of 4, the offset is (10 + 4 - 10) / 2 = 2, which the scale turns back into 4.
        kMatrix = kLocal.TransposeTimesMatrix(kRotate.TimesMatrix(kLocal));
        const NiPoint3 kMoved = kRotate.TimesPoint(kLocalTranslate).Add(kTranslate).Subtract(kLocalTranslate);
        kOffset = kLocal.TransposeTimesPoint(kMoved).Scale(1.0f / m_kLocal.m_fScale);
    }

    if (NiPoint3* pkVertices = pkData->GetVertices())
    {
        for (uint32_t i = 0; i < usActive; ++i)
            pkVertices[i] = kMatrix.TimesPoint(pkVertices[i]).Add(kOffset);
    }
    if (NiPoint3* pkNormals = pkData->GetNormals())
    {
        // Built from kMatrix after the parent-space conversion, so normals and positions use the
        // same space. The offset is left out because normals are directions.
        const NiMatrix3x3 kNormalMatrix = GeometryNormalMatrix(kMatrix);
        for (uint32_t i = 0; i < usActive; ++i)
            pkNormals[i] = kNormalMatrix.TimesPoint(pkNormals[i]);
    }
    // Computed after the vertices have moved, and from the active ones. Data without vertices gets
    // a default-constructed bound.
    NiSphereBound kBound;
    if (pkData->GetVertices() != nullptr)
        kBound.ComputeFromPoints(usActive, pkData->GetVertices());
    pkData->SetBound(kBound);
}

void NiGeometry::ComputeSelectiveUpdateFlags(bool& rbSelectiveUpdate, bool bTransformsIn, bool& rbRigid)
{
    NiAVObject::ComputeSelectiveUpdateFlags(rbSelectiveUpdate, bTransformsIn, rbRigid);
    if (m_spSkinInstance)
    {
        // Set after the base call so its results cannot undo them: a skinned geometry takes part
        // in selective updates with its transforms and is not treated as rigid, even if the base
        // found nothing that moves.
        SetSelectiveUpdateTransforms(true);
        SetSelectiveUpdate(true);
        rbSelectiveUpdate = true;
        rbRigid = false;
    }
}

void NiGeometry::ApplyPropertyState(NiInheritedProperties* pkState)
{
    // With properties of its own the geometry keeps a merged copy of the state it is given. The
    // copy of the last update is filled again in place when nothing else holds it (a figure's
    // parts get their state at every update) rather than made anew: the slots come out the
    // same, the copy and the property references it holds are not taken and freed each time.
    if (pkState != nullptr && !m_kPropertyList.IsEmpty() && m_spPropertyState &&
        m_spPropertyState.get() != pkState && m_spPropertyState->GetRefCount() == 1)
    {
        *m_spPropertyState = *pkState;
        // The assignment above has wiped the previous contents, so the geometry's own properties
        // must be stored again, after the inherited ones. The test that pkState is a different
        // object keeps them from being written into the caller's state.
        for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
            m_spPropertyState->Store(m_kPropertyList.GetNext(kPos));
        return;
    }
    // Reached on the first update, without a given state or own properties, or when something else
    // holds the old copy, which must then stay unchanged.
    m_spPropertyState = MergeOwnProperties(pkState, true);
}

void NiGeometry::ApplyEffectState(NiInheritedEffects* pkState)
{
    // The state is held by reference and not merged, unlike the property state.
    m_spEffectState = pkState;
}

void NiGeometry::UpdateWorldBound()
{
    // The skin's bound wins over the one stored in the model data. With neither, a
    // default-constructed bound is transformed.
    NiSphereBound kSource;
    if (m_spSkinInstance)
        m_spSkinInstance->ComputeModelBound(kSource);
    else if (m_spModelData)
        kSource = m_spModelData->GetBound();
    m_kWorldBound.Transform(kSource, m_kWorld);
}

void NiGeometry::OnVisible(NiSceneCuller* pkCuller)
{
    // Exactly one route is taken: the culler's append hook when it is in use, otherwise its
    // visible set. With neither, the geometry is not recorded.
    if (pkCuller->GetUseAppendHook() != 0)
        pkCuller->AppendVisible(this);
    else if (NiVisibleSet* pkSet = pkCuller->GetVisibleSet())
        pkSet->Add(this);
}

void NiGeometry::ReleaseRendererData(NiRenderer* pkRenderer)
{
    NiAVObject::ReleaseRendererData(pkRenderer);
    // The base class has already had its call, null renderer included; the purges below need a
    // real one.
    if (pkRenderer == nullptr)
        return;
    if (m_spModelData)
        pkRenderer->PurgeGeometryData(m_spModelData.get());
    if (m_spSkinInstance)
    {
        pkRenderer->PurgeSkinInstance(m_spSkinInstance.get());
        pkRenderer->PurgeSkinPartitionRendererData(m_spSkinInstance->GetSkinPartition());
    }
}

void NiGeometry::CopyInto(NiGeometry* pkCopy, NiCloningContext& kContext)
{
    // The copy points to the same model data, not to a duplicate. Skin and shader are left to
    // FixupClone.
    pkCopy->SetModelData(m_spModelData.get());
    NiAVObject::CopyInto(pkCopy, kContext);
}

void NiGeometry::FixupClone(NiCloningContext& kContext)
{
    NiAVObject::FixupClone(kContext);
    NiObject* pkCopyObject = nullptr;
    // The clone map links each original to its copy; without an entry for this geometry there is
    // nothing to fix.
    if (!kContext.m_kCloneMap.GetAt(this, pkCopyObject) || pkCopyObject == nullptr)
        return;
    NiGeometry* pkCopy = static_cast<NiGeometry*>(pkCopyObject);
    if (m_spSkinInstance)
    {
        NiObject* pkSkinCopy = nullptr;
        // The map is asked first, so a skin that has already been copied is reused instead of
        // being copied again. Otherwise it is copied here and its own fixup runs at once.
        if (!kContext.m_kCloneMap.GetAt(m_spSkinInstance.get(), pkSkinCopy) || pkSkinCopy == nullptr)
        {
            pkSkinCopy = m_spSkinInstance->NewCopy(kContext);
            m_spSkinInstance->FixupClone(kContext);
        }
        pkCopy->m_spSkinInstance = static_cast<NiSkinInstance*>(pkSkinCopy);
    }
    if (m_spShader)
    {
        // The exact type NiShader marks a bare declaration of name and implementation, which is
        // duplicated. A derived shader is looked up again by name for the copy through the
        // factory.
        if (IsExactKindOf(&NiShader::ms_kTypeRecord, m_spShader.get()))
        {
            NiRefPtr<NiShader> spDeclaration = new NiShader;
            spDeclaration->SetName(m_spShader->GetName());
            spDeclaration->SetImplementation(m_spShader->GetImplementation());
            pkCopy->m_spShader = spDeclaration;
        }
        else
        {
            ShaderFactory::ApplyShaderByName(pkCopy, m_spShader->GetName(), m_spShader->GetImplementation());
        }
    }
}

void NiGeometry::LoadBinary(NiObjectStream& kStream)
{
    NiAVObject::LoadBinary(kStream);
    if (kStream.IsMalformed())
        return;
    // The order is fixed: model data first, then skin. ResolveLinks fetches the objects in this
    // order and SaveBinary writes them so.
    kStream.ReadLinkId();
    kStream.ReadLinkId();
    if (kStream.GetFileVersion() >= kGeometryShaderVersion)
    {
        uint8_t ucHasShader = 0;
        kStream.ReadUInt8(ucHasShader);
        if (ucHasShader != 0)
        {
            NiRefPtr<NiShader> spDeclaration = new NiShader;
            // When the declaration cannot be read, the geometry keeps the shader pointer it had. A
            // declaration that is read stays a placeholder until PostResolveLinks.
            if (spDeclaration->LoadDeclaration(kStream))
                m_spShader = spDeclaration;
        }
    }
}

void NiGeometry::ResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::ResolveLinks(kStream);
    NiObject* pkData = kStream.GetObjectFromLinkId();
    NiObject* pkSkin = kStream.GetObjectFromLinkId();
    // Null links are allowed; an object of another kind marks the stream malformed before the
    // unchecked casts below could misread it.
    if ((pkData != nullptr && !IsKindOf(&NiGeometryData::ms_kTypeRecord, pkData)) ||
        (pkSkin != nullptr && !IsKindOf(&NiSkinInstance::ms_kTypeRecord, pkSkin)))
    {
        kStream.SetMalformed("(geometry links an object of the wrong class)");
        return;
    }
    SetModelData(static_cast<NiGeometryData*>(pkData));
    m_spSkinInstance = static_cast<NiSkinInstance*>(pkSkin);
}

void NiGeometry::PostResolveLinks(NiObjectStream& kStream)
{
    NiAVObject::PostResolveLinks(kStream);
    if (m_spShader && IsExactKindOf(&NiShader::ms_kTypeRecord, m_spShader.get()))
    {
        // The extra reference keeps the declaration and its name alive during the call, which may
        // replace m_spShader.
        NiRefPtr<NiShader> spDeclaration = m_spShader;
        ShaderFactory::ApplyShaderByName(this, spDeclaration->GetName(), spDeclaration->GetImplementation());
    }
}

bool NiGeometry::RegisterForSave(NiObjectStream& kStream)
{
    // When the base answers false, the linked objects are not registered from here. They are the
    // same two that SaveBinary writes links to.
    if (!NiAVObject::RegisterForSave(kStream))
        return false;
    if (m_spModelData)
        m_spModelData->RegisterForSave(kStream);
    if (m_spSkinInstance)
        m_spSkinInstance->RegisterForSave(kStream);
    return true;
}

void NiGeometry::SaveBinary(NiObjectStream& kStream)
{
    NiAVObject::SaveBinary(kStream);
    kStream.SaveLinkId(m_spModelData.get());
    kStream.SaveLinkId(m_spSkinInstance.get());
    // A shader without a name is saved as no shader, since loading finds shaders by name. The flag
    // byte is written without a version test, so the output fits kGeometryShaderVersion or later.
    const bool bHasShader = m_spShader && m_spShader->GetName() != nullptr;
    kStream.WriteUInt8(bHasShader ? 1 : 0);
    if (bHasShader)
        m_spShader->SaveDeclaration(kStream);
}

bool NiGeometry::IsEqual(const NiObject* pkOther) const
{
    if (!NiAVObject::IsEqual(pkOther))
        return false;
    const NiGeometry* pkGeometry = static_cast<const NiGeometry*>(pkOther);
    // Presence is compared before contents, so the calls below never meet a pointer missing on one
    // side. The shader and the property and effect states take no part in equality.
    if (bool(m_spSkinInstance) != bool(pkGeometry->m_spSkinInstance))
        return false;
    if (m_spSkinInstance && !m_spSkinInstance->IsEqual(pkGeometry->m_spSkinInstance.get()))
        return false;
    if (bool(m_spModelData) != bool(pkGeometry->m_spModelData))
        return false;
    return !m_spModelData || m_spModelData->IsEqual(pkGeometry->m_spModelData.get());
}

void NiGeometry::GetDebugLines(DebugLineArray& kLines) const
{
    NiAVObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiGeometry::ms_kTypeRecord.GetName()));
}
