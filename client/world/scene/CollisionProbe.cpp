/*
 * Turns box contacts into decal triangles, with one pooled shape for each run of contacts on the
 * same geometry. SetUp ties a probe node, its box volume and a contact callback into a collider
 * group; Place moves the node and calls Project. While Project tests the group, OnContact passes
 * each report to Contact, which gathers vertices in three parallel buffers. Flush copies these
 * into a shape from GetShape when the touched geometry changes, and once more after the test.
 * Flush and GetShape rely on the container and the pool index that Project sets first.
 */
#include "client/world/scene/CollisionProbe.h"

#include "client/world/scene/BoundWireframes.h"
#include "client/world/zone/PgTerrain.h"
#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/GeometryGroupRegistry.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cmath>

namespace collisionprobe
{
// Makes room for twice the asked vertices: 24 gives 48 vertices and 16 triangles. The asked count
// must not pass 32767, or the doubled value no longer fits 16 bits.
NiRefPtr<NiTriShapeDynamicData> NewShapeData(uint32_t uiVertexCount)
{
    const uint16_t usVertices = static_cast<uint16_t>(2 * uiVertexCount);
    const uint16_t usTriangles = static_cast<uint16_t>(2 * uiVertexCount / 3);
    NiRefPtr<NiTriShapeDynamicData> spData(new NiTriShapeDynamicData(
        usVertices, new NiPoint3[usVertices], nullptr, new NiColorRGBA[usVertices], new NiFloatPair[usVertices], 1, 0,
        usTriangles, new uint16_t[size_t(usTriangles) * 3 + 3], 0, 0));
    return spData;
}

void RegisterData(NiGeometryData* pkData, NiGeometryData* pkOld)
{
    GeometryGroupRegistry* pkGroups = GeometryGroupRegistry::GetCurrent();
    if (pkGroups == nullptr)
        return;
    if (pkOld != nullptr)
        pkGroups->RemoveFromGroup(pkOld, nullptr);
    pkGroups->AddToGroup(pkGroups->CreateGroup(2), pkData, nullptr);
}
}  // namespace collisionprobe


CollisionProbe::CollisionProbe() = default;

CollisionProbe::~CollisionProbe()
{
    using namespace collisionprobe;
    Reset();
}

// Keeps the collidee, the terrain and the box size, so a later SetUp builds the same probe again
// with the collidee registered.
void CollisionProbe::Reset()
{
    using namespace collisionprobe;
    m_spGroup.reset();
    m_spProbeNode = nullptr;
    m_pkContainer = nullptr;
    m_pkLastShape = nullptr;
    m_pkCurrentCollidee = nullptr;
    m_uiNextShape = 0;
    m_uiContactCount = 0;
    ClearBuffers();
}

void CollisionProbe::SetUp()
{
    using namespace collisionprobe;
    m_spGroup.reset();
    m_spProbeNode = new NiNode();
    auto* pkData = new NiCollisionData(m_spProbeNode.get());
    pkData->SetCollisionMode(NiCollisionData::USE_ABV);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    // Half extents along x, y and z: the default size of 20 gives 10, 10 and 20, a box centred on
    // the node.
    const float afExtent[3] = {m_fWidth * 0.5f, m_fHeight * 0.5f, m_fHeight};
    pkData->SetModelABV(new NiBoxVolume(afExtent, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f),
                                        NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
    AttachBoundWireframes(m_spProbeNode.get(), NiColorRGB(0.0f, 0.0f, 1.0f), 1.0f, "WireABVTemp", false);
    m_spProbeNode->SetAppCulled(false);

    m_spGroup = std::make_unique<NiColliderGroup>();
    m_spGroup->AddCollider(m_spProbeNode.get());
    if (m_spCollidee)
        m_spGroup->AddCollidee(m_spCollidee.get());
    pkData->SetCollideCallback(&CollisionProbe::OnContact);
    pkData->SetCollideCallbackData(this);
    m_spProbeNode->Update(0.0f, true);
}

void CollisionProbe::SetCollidee(NiAVObject* pkCollidee)
{
    using namespace collisionprobe;
    // The old collidee leaves the group while its reference is still held; the assignment below
    // may free it.
    if (m_spGroup && m_spCollidee)
        m_spGroup->RemoveCollidee(m_spCollidee.get());
    m_spCollidee = pkCollidee;
    if (m_spGroup && m_spCollidee)
        m_spGroup->AddCollidee(m_spCollidee.get());
}

void CollisionProbe::SetBoxSize(float fWidth, float fHeight)
{
    using namespace collisionprobe;
    if (fWidth == m_fWidth && fHeight == m_fHeight)
        return;
    m_fWidth = fWidth;
    m_fHeight = fHeight;
    // The extents are fixed in the box volume, so a new size needs a new node, volume and group.
    // The new node is not at the old position until the next Place.
    if (m_spProbeNode)
        SetUp();
}

void CollisionProbe::Place(float fTime, NiNode* pkContainer, const NiPoint3& kPosition)
{
    using namespace collisionprobe;
    if (m_spProbeNode)
    {
        m_spProbeNode->SetTranslate(kPosition);
        m_spProbeNode->Update(fTime, true);
    }
    Project(fTime, pkContainer, kPosition.x, kPosition.y);
}

// The box is tested where the node stands; fX and fY only centre the texture coordinates and the
// ground patch, so a direct caller must keep them in step with the node.
bool CollisionProbe::Project(float fTime, NiNode* pkContainer, float fX, float fY)
{
    using namespace collisionprobe;
    m_uiNextShape = 0;
    m_pkContainer = pkContainer;
    m_fCenterX = fX;
    m_fCenterY = fY;
    m_pkLastShape = nullptr;
    m_pkCurrentCollidee = nullptr;
    m_uiContactCount = 0;
    ClearBuffers();
    if (pkContainer == nullptr)
        return true;
    if (m_spGroup)
        m_spGroup->TestCollisions(fTime);
    // Contact flushes a geometry only when the next one turns up, so the last one is still waiting
    // in the buffers.
    if (m_uiContactCount != 0 && m_pkCurrentCollidee != nullptr)
        Flush();
    ClearBuffers();

    NiTriShape* pkGround = GetShape(0);
    pkGround->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    pkGround->SetRotate(kIdentity);
    pkGround->SetScale(1.0f);
    if (terrain == nullptr || !terrain->BuildGroundPatch(fX, fY, m_fWidth, m_fHeight, pkGround))
    {
        // No ground under the box: the patch shape draws nothing.
        pkGround->GetModelData()->SetActiveVertexCount(0);
        static_cast<NiTriBasedGeomData*>(pkGround->GetModelData())->SetActiveTriangleCount(0);
    }
    pkGround->Update(0.0f, true);
    // Shapes used now stand below m_uiNextShape. If slots 0 to 2 were used, the children in slot 3
    // and up are hidden.
    for (uint32_t i = m_uiNextShape; i < pkContainer->GetArrayCount(); ++i)
        if (NiAVObject* pkChild = pkContainer->GetAt(i))
            pkChild->SetAppCulled(true);
    return true;
}

int32_t CollisionProbe::OnContact(NiCollisionReport& kReport)
{
    using namespace collisionprobe;
    // The callback runs for the probe's side; the other side is the collidee geometry.
    NiAVObject* pkProbeSide = kReport.pkObject0;
    auto* pkData = pkProbeSide ? dynamic_cast<NiCollisionData*>(pkProbeSide->GetCollisionObject()) : nullptr;
    // The callback data is an untyped pointer, so it is read as a CollisionProbe only when the
    // record carries this very callback.
    if (pkData == nullptr || pkData->GetCollideCallback() != &CollisionProbe::OnContact)
        return 0;
    auto* pkProbe = static_cast<CollisionProbe*>(pkData->GetCollideCallbackData());
    if (pkProbe != nullptr)
        pkProbe->Contact(kReport.pkObject1, kReport.ppkTriangle1);
    return 0;
}

// Consecutive contacts on one geometry share a shape. Reports that come as A, B, A make three runs
// and a contact count of 3, since only the current geometry is remembered.
void CollisionProbe::Contact(NiAVObject* pkCollidee, NiPoint3** ppkTriangle)
{
    using namespace collisionprobe;
    auto* pkData = pkCollidee ? dynamic_cast<NiCollisionData*>(pkCollidee->GetCollisionObject()) : nullptr;
    if (pkData == nullptr || pkData->GetCollisionMode() != NiCollisionData::USE_OBB)
        return;
    if (pkCollidee != m_pkCurrentCollidee)
    {
        if (m_pkCurrentCollidee != nullptr)
            Flush();
        ClearBuffers();
        ++m_uiContactCount;
        m_pkCurrentCollidee = pkCollidee;
    }
    // A full buffer drops further triangles of this geometry: 10922 triangles make 32766 vertices,
    // which still fit 16 bits when NewShapeData doubles them.
    if (ppkTriangle == nullptr || m_kPositions.size() + 3 > kMaxGatheredVertices)
        return;
    auto* pkGeometry = dynamic_cast<NiGeometry*>(pkCollidee);
    NiGeometryData* pkModel = pkGeometry ? pkGeometry->GetModelData() : nullptr;
    const NiPoint3* pkWorld = pkData->GetWorldVertices();
    if (pkModel == nullptr || pkModel->GetVertices() == nullptr || pkWorld == nullptr)
        return;
    const uint32_t uiCount = std::min<uint32_t>(pkData->GetWorldVertexCount(), pkModel->GetVertexCount());
    // The report points into the record's world vertex array, and the offset there is also the
    // index of the model vertex. All three pointers are checked before anything is stored, so the
    // buffers grow by whole triangles.
    for (int i = 0; i < 3; ++i)
    {
        const NiPoint3* pkVertex = ppkTriangle[i];
        if (pkVertex == nullptr || pkVertex < pkWorld || pkVertex >= pkWorld + uiCount)
            return;
    }
    for (int i = 0; i < 3; ++i)
    {
        const NiPoint3* pkVertex = ppkTriangle[i];
        m_kPositions.push_back(pkModel->GetVertices()[pkVertex - pkWorld]);
        // World x and y are mapped across the box: with a width of 20 and the centre at 100, a
        // vertex at 105 gives 5 / 20 + 0.5 = 0.75. Vertices beyond the box fall outside 0 to 1.
        m_kTexCoords.push_back((pkVertex->x - m_fCenterX) / m_fWidth + 0.5f);
        m_kTexCoords.push_back((pkVertex->y - m_fCenterY) / m_fHeight + 0.5f);
        for (int c = 0; c < 4; ++c)
            m_kColors.push_back(1.0f);
    }
}

void CollisionProbe::Flush()
{
    using namespace collisionprobe;
    const uint32_t uiCount = static_cast<uint32_t>(m_kPositions.size()) / 3 * 3;
    if (m_pkContainer == nullptr || m_pkCurrentCollidee == nullptr || uiCount == 0)
        return;
    NiTriShape* pkShape = GetShape(uiCount);
    auto* pkData = static_cast<NiTriShapeDynamicData*>(pkShape->GetModelData());
    NiPoint3* pkPositions = pkData->GetVertices();
    NiFloatPair* pkTextures = pkData->GetTextures();
    NiColorRGBA* pkColors = pkData->GetColors();
    uint16_t* pusList = pkData->GetTriList();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        pkPositions[i] = m_kPositions[i];
        pkTextures[i].x = m_kTexCoords[2 * i];
        pkTextures[i].y = m_kTexCoords[2 * i + 1];
        pkColors[i] = NiColorRGBA(m_kColors[4 * i], m_kColors[4 * i + 1], m_kColors[4 * i + 2], m_kColors[4 * i + 3]);
        pusList[i] = static_cast<uint16_t>(i);
    }
    // The positions are in the collidee's model space, so its world transform places them. They
    // line up when the container adds no transform of its own.
    pkShape->SetTranslate(m_pkCurrentCollidee->GetWorldTranslate());
    pkShape->SetRotate(m_pkCurrentCollidee->GetWorldRotate());
    pkShape->SetScale(std::fabs(m_pkCurrentCollidee->GetWorldScale()));
    // The data may have more room than this geometry needs; the active counts keep leftover
    // vertices from being drawn.
    pkData->SetActiveTriangleCount(static_cast<uint16_t>(uiCount / 3));
    pkData->SetActiveVertexCount(static_cast<uint16_t>(uiCount));
    pkData->MarkAsChanged(0x0FFF);
    NiSphereBound kBound;
    kBound.ComputeFromPoints(static_cast<int32_t>(uiCount), pkPositions);
    pkData->SetBound(kBound);
    pkShape->Update(0.0f, true);
    m_pkLastShape = pkShape;
}

// Needs a container. m_uiNextShape moves past the shape handed out, so no shape is used twice in
// one projection; children that are not triangle shapes with dynamic data are passed over.
NiTriShape* CollisionProbe::GetShape(uint32_t uiVertexCount)
{
    using namespace collisionprobe;
    if (uiVertexCount == 0)
        uiVertexCount = 24;
    NiTriShape* pkShape = nullptr;
    for (uint32_t i = m_uiNextShape; i < m_pkContainer->GetArrayCount() && pkShape == nullptr; ++i)
    {
        NiAVObject* pkChild = m_pkContainer->GetAt(i);
        if (pkChild != nullptr && IsKindOf(&NiTriShape::ms_kTypeRecord, pkChild) &&
            IsKindOf(&NiTriShapeDynamicData::ms_kTypeRecord, static_cast<NiTriShape*>(pkChild)->GetModelData()))
        {
            pkShape = static_cast<NiTriShape*>(pkChild);
            m_uiNextShape = i + 1;
        }
    }
    if (pkShape == nullptr)
    {
        NiRefPtr<NiTriShapeDynamicData> spData = NewShapeData(uiVertexCount);
        pkShape = new NiTriShape(spData.get());
        m_pkContainer->AttachChild(pkShape);
        pkShape->Update(0.0f, true);
        RegisterData(spData.get(), nullptr);
        m_pkContainer->UpdateProperties();
        m_pkContainer->UpdateEffects();
        m_uiNextShape = m_pkContainer->GetArrayCount();
        // The new shape may have taken a free slot rather than the end, so its real index is
        // looked up.
        for (uint32_t i = 0; i < m_pkContainer->GetArrayCount(); ++i)
            if (m_pkContainer->GetAt(i) == pkShape)
                m_uiNextShape = i + 1;
    }
    if (pkShape->GetModelData()->GetVertexCount() < uiVertexCount)
    {
        // This reference keeps the old data alive until RegisterData has taken it out of its
        // group.
        NiRefPtr<NiGeometryData> spOld(pkShape->GetModelData());
        NiRefPtr<NiTriShapeDynamicData> spData = NewShapeData(uiVertexCount);
        pkShape->SetModelData(spData.get());
        pkShape->Update(0.0f, true);
        RegisterData(spData.get(), spOld.get());
    }
    pkShape->SetAppCulled(false);
    return pkShape;
}

void CollisionProbe::ClearBuffers()
{
    using namespace collisionprobe;
    m_kPositions.clear();
    m_kTexCoords.clear();
    m_kColors.clear();
}
