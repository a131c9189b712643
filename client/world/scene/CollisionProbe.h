#pragma once
// CollisionProbe: lays a flat image (a shadow, a ground mark, an effect's decal) onto whatever
// lies under a point. An invisible box (width x height across, 2 x height tall) is dropped at the
// point; every triangle of the collidee's box-tested geometry that the box touches is copied, with
// texture coordinates projected from above (the point at the box centre maps to 0.5, 0.5), into a
// triangle shape under the caller's container; the terrain adds its own patch of ground.
//
// Shapes are pooled per container: a projection re-uses the container's triangle shapes from the
// first, grows a shape's data only to twice what it needs, and hides the shapes it did not use.
// The probe holds the collidee with a reference and the terrain and container as plain pointers
// (their owners keep them alive while the probe is placed). Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAVObject;
class NiColliderGroup;
class NiNode;
class NiTriShape;
class PgTerrain;
struct NiCollisionReport;

class CollisionProbe
{
public:
    static constexpr float kDefaultSize = 20.0f;
    // The most vertices gathered from one collidee geometry (the shape's counts are 16-bit and
    // its data is made twice as large as the need).
    static constexpr uint32_t kMaxGatheredVertices = 32766;

    CollisionProbe();
    // Resets, then frees the buffers.
    ~CollisionProbe();
    CollisionProbe(const CollisionProbe&) = delete;
    CollisionProbe& operator=(const CollisionProbe&) = delete;

    // Forgets the collider group, the probe node and the projection state (the container's
    // shapes stay its children).
    void Reset();
    // Builds the probe node (box volume, blue wire model "WireABVTemp"), the collider group with
    // the collidee and the contact callback.
    void SetUp();
    // Probe node to the position, updated at the time, then Project.
    void Place(float fTime, NiNode* pkContainer, const NiPoint3& kPosition);
    // One projection centred on (x, y) into the container; true.
    bool Project(float fTime, NiNode* pkContainer, float fX, float fY);
    // The container's next pooled shape (made or grown to hold the vertex count; 0 means 24),
    // shown.
    NiTriShape* GetShape(uint32_t uiVertexCount);

    // The collidee subtree (a reference); moves its registration in the collider group.
    void SetCollidee(NiAVObject* pkCollidee);
    NiAVObject* GetCollidee() const { return m_spCollidee.get(); }
    // Box and decal size; rebuilds the probe when it was set up.
    void SetBoxSize(float fWidth, float fHeight);
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    NiNode* GetProbeNode() const { return m_spProbeNode.get(); }
    uint32_t GetContactCount() const { return m_uiContactCount; }

    // The ground patch comes from this terrain (none: no patch).
    PgTerrain* terrain = nullptr;

private:
    static int32_t OnContact(NiCollisionReport& kReport);
    void Contact(NiAVObject* pkCollidee, NiPoint3** ppkTriangle);
    void Flush();
    void ClearBuffers();

    NiRefPtr<NiAVObject> m_spCollidee;
    NiRefPtr<NiNode> m_spProbeNode;
    uint32_t m_uiContactCount = 0;
    float m_fHeight = kDefaultSize;
    float m_fWidth = kDefaultSize;
    std::unique_ptr<NiColliderGroup> m_spGroup;
    NiNode* m_pkContainer = nullptr;
    uint32_t m_uiNextShape = 0;
    NiTriShape* m_pkLastShape = nullptr;
    NiAVObject* m_pkCurrentCollidee = nullptr;
    float m_fCenterX = 0.0f;
    float m_fCenterY = 0.0f;
    std::vector<NiPoint3> m_kPositions;
    std::vector<float> m_kTexCoords;
    std::vector<float> m_kColors;
};
