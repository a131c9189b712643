/*
 * Draws collision volumes as coloured wire meshes inside the scene tree. AttachBoundWireframes
 * walks a tree and has BuildBoundWireframe turn the volumes it meets into nodes, which it attaches
 * below or beside the object concerned. The Add functions for the single volume kinds fill point
 * and index lists in the volume's own space and end in AddShape. Frames are marked as never
 * colliding, and the walk uses that mark to avoid treating its own output as scene content.
 */
#include "client/world/scene/BoundWireframes.h"

#include "engine/collision/NiBoundVolume.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <memory>
#include <vector>

namespace boundwire
{
// Vector arithmetic for the mesh formulas (the engine's point offers it as named operations).
NiPoint3 operator+(const NiPoint3& a, const NiPoint3& b) { return a.Add(b); }
NiPoint3 operator-(const NiPoint3& a, const NiPoint3& b) { return a.Subtract(b); }
NiPoint3 operator*(const NiPoint3& a, float f) { return a.Scale(f); }

using Points = std::vector<NiPoint3>;
using Triangles = std::vector<uint16_t>;

// Copies the lists into new arrays that go to the shape data and are not freed here. Vertex count
// and indices are 16 bits wide, which limits the size of a mesh; the largest one built here, the
// sphere, has 72 points. The index list must hold whole triangles: the box's 36 entries give 12.
void AddShape(NiNode* pkNode, const Points& kPoints, const Triangles& kTriangles)
{
    const uint16_t usVertices = static_cast<uint16_t>(kPoints.size());
    auto* pkPositions = new NiPoint3[usVertices];
    for (uint16_t i = 0; i < usVertices; ++i)
        pkPositions[i] = kPoints[i];
    auto* pusList = new uint16_t[kTriangles.size()];
    for (size_t i = 0; i < kTriangles.size(); ++i)
        pusList[i] = kTriangles[i];
    NiRefPtr<NiTriShapeData> spData(new NiTriShapeData(usVertices, pkPositions, nullptr, nullptr, nullptr, 0, 0,
                                                       static_cast<uint16_t>(kTriangles.size() / 3), pusList));
    pkNode->AttachChild(new NiTriShape(spData.get()));
}

NiPoint3 Unit(const NiPoint3& kVector)
{
    NiPoint3 kUnit = kVector;
    kUnit.Unitize();
    return kUnit;
}

// A unit vector at right angles to d (the same choice for capsules and half-spaces).
NiPoint3 Perpendicular(const NiPoint3& kD)
{
    if (std::fabs(kD.x) >= std::fabs(kD.y) && std::fabs(kD.x) >= std::fabs(kD.z))
        return Unit(NiPoint3(-kD.y, kD.x, kD.z));
    return Unit(NiPoint3(kD.x, kD.z, -kD.y));
}

// Starts from an icosahedron of 12 corners and 20 faces and splits each face once into four, which
// gives 80 triangles. Edge midpoints are stored per face and not shared, so 12 + 20 x 3 = 72
// points are appended.
void SphereMesh(const NiPoint3& kCenter, float fRadius, Points& rkPoints, Triangles& rkTriangles)
{
    // The golden ratio, about 1.618, gives the 20 faces of the corner table equal edges.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const NiPoint3 akCorner[12] = {
        {-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1},
    };
    static const uint16_t s_ausFaces[20][3] = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1},
    };
    // Indices count from the points already in the list, so the mesh may follow another one there.
    const uint16_t usBase = static_cast<uint16_t>(rkPoints.size());
    for (const NiPoint3& kCorner : akCorner)
        rkPoints.push_back(kCenter + Unit(kCorner) * fRadius);
    for (const auto& ausFace : s_ausFaces)
    {
        const NiPoint3 kA = Unit(akCorner[ausFace[0]]);
        const NiPoint3 kB = Unit(akCorner[ausFace[1]]);
        const NiPoint3 kC = Unit(akCorner[ausFace[2]]);
        // Taken before the three midpoints go in, since it is the index of the first. Starting
        // from an empty list, the first face gets 12 to 14 and the second 15 to 17.
        const uint16_t usMid = static_cast<uint16_t>(rkPoints.size());
        // The middle of an edge lies inside the sphere; Unit and the radius push it out to the
        // surface.
        rkPoints.push_back(kCenter + Unit((kA + kB) * 0.5f) * fRadius);
        rkPoints.push_back(kCenter + Unit((kB + kC) * 0.5f) * fRadius);
        rkPoints.push_back(kCenter + Unit((kC + kA) * 0.5f) * fRadius);
        const uint16_t a = uint16_t(usBase + ausFace[0]), b = uint16_t(usBase + ausFace[1]),
                       c = uint16_t(usBase + ausFace[2]);
        const uint16_t ab = usMid, bc = uint16_t(usMid + 1), ca = uint16_t(usMid + 2);
        // Three corner triangles, then the middle one, all in the winding order of the original
        // face.
        for (uint16_t us : {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca})
            rkTriangles.push_back(us);
    }
}

void AddSphere(NiNode* pkNode, const NiPoint3& kCenter, float fRadius, float fFactor)
{
    Points kPoints;
    Triangles kTriangles;
    // Drawn 5 percent larger than the factor alone would make it: radius 10 with factor 1 gives
    // 10.5.
    SphereMesh(kCenter, fRadius * fFactor * 1.05f, kPoints, kTriangles);
    AddShape(pkNode, kPoints, kTriangles);
}

void AddBox(NiNode* pkNode, const NiBoxVolume& kBox, float fFactor)
{
    const NiOrientedBox& b = kBox.m_kBox;
    Points kPoints;
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i pick the side on each axis: i = 5 is binary 101, so plus on axis 0, minus
        // on axis 1, plus on axis 2. Extents count from the centre, so they are half lengths.
        const float s0 = (i & 1) ? 1.0f : -1.0f, s1 = (i & 2) ? 1.0f : -1.0f, s2 = (i & 4) ? 1.0f : -1.0f;
        kPoints.push_back(b.m_kCenter + b.m_akAxis[0] * (s0 * fFactor * b.m_afExtent[0]) +
                          b.m_akAxis[1] * (s1 * fFactor * b.m_afExtent[1]) +
                          b.m_akAxis[2] * (s2 * fFactor * b.m_afExtent[2]));
    }
    // Two triangles per face: minus and plus side of axis 2, then of axis 1, then of axis 0. The
    // entries depend on the corner numbering above.
    const Triangles kTriangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                  2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    AddShape(pkNode, kPoints, kTriangles);
}

// Builds the capsule from four rings of 16 points and two tips, with a full and a smaller ring at
// each end of the segment. The direction is not taken as a unit vector: its length is the length
// of the segment.
void AddCapsule(NiNode* pkNode, const NiCapsuleVolume& kCapsule, float fFactor)
{
    const NiPoint3& O = kCapsule.m_kCapsule.m_kSegment.m_kOrigin;
    const NiPoint3& D = kCapsule.m_kCapsule.m_kSegment.m_kDirection;
    const float k = fFactor * 1.05f;
    const float R = kCapsule.m_kCapsule.m_fRadius * k;
    // A segment without length gives no axis to set rings around, so a sphere at its origin is
    // drawn.
    if (D.x == 0.0f && D.y == 0.0f && D.z == 0.0f)
    {
        AddSphere(pkNode, O, R, fFactor);
        return;
    }
    const NiPoint3 d = Unit(D);
    const NiPoint3 u = boundwire::Perpendicular(d);
    const NiPoint3 w = u.Cross(d);
    NiPoint3 akRing[16];
    for (int j = 0; j < 16; ++j)
    {
        const float fAngle = float(j) * 3.14159265f / 8.0f;
        akRing[j] = (w * std::cos(fAngle) + u * std::sin(fAngle)) * R;
    }
    // With factor 1, a segment of length 10 and radius 2, k is 1.05 and R is 2.1: A lies 0.05 x
    // 12.1 = 0.605 behind the origin and B 10.5 ahead of it.
    const NiPoint3 A = O - (D + d * R) * (k - 1.0f);
    const NiPoint3 B = O + D * k;
    // Sine and cosine of 45 degrees: the smaller rings move h x R outward along the axis and
    // shrink by h, halfway between full ring and tip.
    const float h = std::sqrt(0.5f);
    // Order of the points: 0-15 the smaller ring at A, 16-31 the full ring at A, 32-47 the full
    // ring at B, 48-63 the smaller ring at B, then the tips 64 and 65. The triangle loop counts on
    // it.
    Points kPoints(66);
    for (int j = 0; j < 16; ++j)
    {
        kPoints[j] = A - d * (h * R) + akRing[j] * h;
        kPoints[16 + j] = A + akRing[j];
        kPoints[32 + j] = B + akRing[j];
        kPoints[48 + j] = B + d * (h * R) + akRing[j] * h;
    }
    kPoints[64] = A - d * R;
    kPoints[65] = B + d * R;
    Triangles kTriangles;
    for (uint16_t j = 0; j < 16; ++j)
    {
        // Wraps from 15 back to 0 to close the rings. Each step adds eight triangles, two for each
        // of the three bands between rings and one at each tip, so 128 in all.
        const uint16_t n = uint16_t((j + 1) % 16);
        for (uint16_t us : {j, n, uint16_t(16 + n), j, uint16_t(16 + n), uint16_t(16 + j), uint16_t(16 + j),
                            uint16_t(16 + n), uint16_t(32 + n), uint16_t(16 + j), uint16_t(32 + n), uint16_t(32 + j),
                            uint16_t(32 + j), uint16_t(32 + n), uint16_t(48 + n), uint16_t(32 + j), uint16_t(48 + n),
                            uint16_t(48 + j), n, j, uint16_t(64), uint16_t(48 + j), uint16_t(48 + n), uint16_t(65)})
            kTriangles.push_back(us);
    }
    AddShape(pkNode, kPoints, kTriangles);
}

// A half-space has no end, so a four-cornered patch around its point stands for it, sized by the
// object's world bound radius. Without an object R is 0 and the whole mesh shrinks to that point.
// Two narrow crossed strips rise from the patch to mark the side the normal points to.
void AddHalfSpace(NiNode* pkNode, const NiHalfSpaceVolume& kHalf, float fFactor, const NiAVObject* pkObject)
{
    const NiPoint3& n = kHalf.m_kPlane.m_kNormal;
    const NiPoint3& P = kHalf.m_kPoint;
    const float R = pkObject != nullptr ? pkObject->GetWorldBound().m_fRadius : 0.0f;
    const NiPoint3 u = boundwire::Perpendicular(n);
    const NiPoint3 U = u * R;
    const NiPoint3 W = u.Cross(n) * R;
    // Factor 1 leaves the patch on the plane; a larger one pushes it against the normal, for
    // example by 1 unit for factor 1.2, R 10 and a unit normal. The strip tops do not depend on
    // the factor.
    const NiPoint3 o = n * ((1.0f - fFactor) * 0.5f * R);
    const NiPoint3 hTip = n * (0.5f * R);
    Points kPoints(12);
    const NiPoint3 akCorner[4] = {W + U, W - U, W * -1.0f - U, W * -1.0f + U};
    // Points 0-3 are the patch corners, 4-7 the feet of the strips and 8-11 their tops. Each strip
    // spans opposite corners, 0 with 2 and 1 with 3.
    for (int i = 0; i < 4; ++i)
    {
        kPoints[i] = P + akCorner[i] + o;
        kPoints[4 + i] = P + akCorner[i] * 0.05f + o;
        kPoints[8 + i] = P + akCorner[i] * 0.05f + hTip;
    }
    const Triangles kTriangles = {0, 3, 1, 3, 2, 1, 8, 10, 4, 10, 6, 4, 9, 11, 5, 11, 7, 5};
    AddShape(pkNode, kPoints, kTriangles);
}

// These two modes, with no model volume set, are also the mark IsWireModel looks for; change both
// functions together.
void NeverColliding(NiNode* pkNode)
{
    auto* pkData = new NiCollisionData(pkNode);
    pkData->SetCollisionMode(NiCollisionData::NOTEST);
    pkData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
}

// Adds a mesh for each member to the node, and a child node for each nested union. Members are
// scaled one by one, so the factor does not move them apart.
void FillUnion(NiNode* pkNode, const NiUnionVolume& kUnion, float fFactor, uint32_t uiDepth)
{
    for (uint32_t i = 0; i < kUnion.GetChildCount(); ++i)
    {
        const NiBoundVolume* pkMember = kUnion.GetChild(i);
        switch (pkMember->GetKind())
        {
            case NiBoundVolume::SPHERE_BV:
            {
                const auto& kSphere = static_cast<const NiSphereVolume&>(*pkMember);
                AddSphere(pkNode, kSphere.m_kCenter, kSphere.m_fRadius, fFactor);
                break;
            }
            case NiBoundVolume::BOX_BV:
                AddBox(pkNode, static_cast<const NiBoxVolume&>(*pkMember), fFactor);
                break;
            case NiBoundVolume::CAPSULE_BV:
                AddCapsule(pkNode, static_cast<const NiCapsuleVolume&>(*pkMember), fFactor);
                break;
            case NiBoundVolume::UNION_BV:
                // Unions read from files are nested at most this deep; a deeper one adds nothing.
                if (uiDepth < NiUnionVolume::kMaxDepth)
                {
                    auto* pkSub = new NiNode();
                    pkNode->AttachChild(pkSub);
                    FillUnion(pkSub, static_cast<const NiUnionVolume&>(*pkMember), fFactor, uiDepth + 1);
                }
                break;
            // Other kinds add nothing; this includes half-spaces, which are drawn only as a
            // top-level volume.
            default:
                break;
        }
    }
}

// The colour comes from the material's emittance alone, because vertex colours are ignored and
// lighting is emissive only; scene lights therefore do not change it. Set on the top node, the
// properties also apply to the shapes and union nodes below it.
void AddWireProperties(NiNode* pkNode, const NiColorRGB& kColor)
{
    auto* pkWire = new NiWireframeProperty();
    pkWire->SetWireframe(true);
    pkNode->AttachProperty(pkWire);
    auto* pkVertexColor = new NiVertexColorProperty();
    pkVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    pkVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    pkNode->AttachProperty(pkVertexColor);
    auto* pkMaterial = new NiMaterialProperty();
    pkMaterial->SetEmittance(kColor);
    pkNode->AttachProperty(pkMaterial);
}

// Recognises frames by their collision settings, which also covers those of earlier calls that the
// current list of added nodes does not know. The object must not be null.
bool IsWireModel(const NiAVObject* pkObject)
{
    const auto* pkData = dynamic_cast<const NiCollisionData*>(pkObject->GetCollisionObject());
    return IsKindOf(&NiNode::ms_kTypeRecord, pkObject) && pkData != nullptr &&
           pkData->GetCollisionMode() == NiCollisionData::NOTEST &&
           pkData->GetPropagationMode() == NiCollisionData::PROPAGATE_NEVER && pkData->GetModelABV() == nullptr;
}

// Frames the object itself, then goes on to its children. A node with a model volume gets its
// frame as a child, so the frame follows the node; a shape, which cannot hold children, gets it as
// a sibling. The list holds plain pointers, and the attached frames live through their parents.
void Walk(NiAVObject* pkObject, const NiColorRGB& kColor, float fFactor, const char* pcName, bool bIncludeGeometry,
          std::vector<NiAVObject*>& rkAdded)
{
    if (pkObject == nullptr)
        return;
    for (const NiAVObject* pkAdded : rkAdded)
        if (pkAdded == pkObject)
            return;
    auto* pkData = dynamic_cast<NiCollisionData*>(pkObject->GetCollisionObject());
    auto* pkNode = IsKindOf(&NiNode::ms_kTypeRecord, pkObject) ? static_cast<NiNode*>(pkObject) : nullptr;
    if (pkData != nullptr && pkData->GetModelABV() != nullptr && pkNode != nullptr)
    {
        if (NiRefPtr<NiNode> spWire = BuildBoundWireframe(pkData->GetModelABV(), kColor, fFactor, pkObject))
        {
            spWire->SetName(pcName);
            pkNode->AttachChild(spWire.get());
            rkAdded.push_back(spWire.get());
        }
    }
    else if (bIncludeGeometry && pkData != nullptr && IsKindOf(&NiTriShape::ms_kTypeRecord, pkObject) &&
             (pkData->GetCollisionMode() == NiCollisionData::USE_OBB ||
              pkData->GetCollisionMode() == NiCollisionData::USE_TRI))
    {
        auto* pkShape = static_cast<NiTriShape*>(pkObject);
        NiGeometryData* pkGeometry = pkShape->GetModelData();
        NiNode* pkParent = pkShape->GetParent();
        if (pkGeometry == nullptr || pkGeometry->GetVertices() == nullptr || pkParent == nullptr)
            return;
        // Needed only while the frame is built, since the meshes hold their own copies of the
        // points.
        std::unique_ptr<NiBoxVolume> spVolume(
            NewBoxVolumeFromPoints(pkGeometry->GetVertexCount(), pkGeometry->GetVertices()));
        if (NiRefPtr<NiNode> spWire = BuildBoundWireframe(spVolume.get(), kColor, fFactor, pkObject))
        {
            spWire->SetName(pcName);
            // The box was measured from the shape's untransformed vertices, so its sibling frame
            // needs the shape's local transform. It is copied once: later moves of the shape do
            // not carry over.
            spWire->SetTranslate(pkShape->GetTranslate());
            spWire->SetRotate(pkShape->GetRotate());
            spWire->SetScale(std::fabs(pkShape->GetScale()));
            pkParent->AttachChild(spWire.get());
            rkAdded.push_back(spWire.get());
        }
        return;
    }
    if (pkNode == nullptr)
        return;
    // The children as they were before this walk added any.
    std::vector<NiRefPtr<NiAVObject>> kChildren;
    // Framing a shape below attaches a sibling to this very node, so the loop runs over a copy of
    // the children instead of the live array. Empty slots are left out.
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        if (NiAVObject* pkChild = pkNode->GetAt(i))
            kChildren.emplace_back(pkChild);
    // Leaves out the frame just attached to this node as well as frames from earlier calls.
    for (const NiRefPtr<NiAVObject>& spChild : kChildren)
        if (!IsWireModel(spChild.get()))
            Walk(spChild.get(), kColor, fFactor, pcName, bIncludeGeometry, rkAdded);
}
}  // namespace boundwire


// Answers an unattached node holding the meshes, or null when there is no volume or its kind has
// no mesh. pkObject matters only for a half-space, which takes its size from it.
NiRefPtr<NiNode> BuildBoundWireframe(const NiBoundVolume* pkVolume, const NiColorRGB& kColor, float fFactor,
                            const NiAVObject* pkObject)
{
    using namespace boundwire;
    if (pkVolume == nullptr)
        return NiRefPtr<NiNode>();
    NiRefPtr<NiNode> spNode(new NiNode());
    NeverColliding(spNode.get());
    switch (pkVolume->GetKind())
    {
        case NiBoundVolume::SPHERE_BV:
        {
            const auto& kSphere = static_cast<const NiSphereVolume&>(*pkVolume);
            AddSphere(spNode.get(), kSphere.m_kCenter, kSphere.m_fRadius, fFactor);
            break;
        }
        case NiBoundVolume::BOX_BV:
            AddBox(spNode.get(), static_cast<const NiBoxVolume&>(*pkVolume), fFactor);
            break;
        case NiBoundVolume::CAPSULE_BV:
            AddCapsule(spNode.get(), static_cast<const NiCapsuleVolume&>(*pkVolume), fFactor);
            break;
        case NiBoundVolume::UNION_BV:
            FillUnion(spNode.get(), static_cast<const NiUnionVolume&>(*pkVolume), fFactor, 0);
            break;
        case NiBoundVolume::HALFSPACE_BV:
            AddHalfSpace(spNode.get(), static_cast<const NiHalfSpaceVolume&>(*pkVolume), fFactor, pkObject);
            break;
        default:
            return NiRefPtr<NiNode>();
    }
    AddWireProperties(spNode.get(), kColor);
    return spNode;
}

// The list of added frames lasts for this call only; the frames stay in the tree. With
// bIncludeGeometry, shapes tested by box or by triangle also get a frame, made from their
// vertices.
void AttachBoundWireframes(NiAVObject* pkObject, const NiColorRGB& kColor, float fFactor, const char* pcName,
                           bool bIncludeGeometry)
{
    using namespace boundwire;
    std::vector<NiAVObject*> kAdded;
    Walk(pkObject, kColor, fFactor, pcName, bIncludeGeometry, kAdded);
}
