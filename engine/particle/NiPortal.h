#pragma once
// NiPortal: a convex polygon through which the room on its other side (the adjoiner) is seen. The
// visibility pass looks through an active portal only from the side its winding faces, narrowing
// the culler's frustum to the polygon's screen rectangle while the adjoining room is culled.
// Culling thread only.
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/scene/nodes/NiAVObject.h"

#include <cstdint>
#include <memory>

class NiSceneCuller;

class NiPortal : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(NiPortal, NiAVObject)

public:
    static constexpr uint16_t kActiveMask = 0x0001;
    static constexpr uint16_t kTraversingMask = 0x0002;

    // No vertices, flags 0, no adjoining room.
    NiPortal();
    ~NiPortal() override;
    static NiObject* CreateObject();

    // Replaces the polygon (model space, in winding order) and its bound.
    void SetVertices(uint16_t usCount, const NiPoint3* pkVertices);
    uint16_t GetVertexCount() const { return m_usNumVertices; }
    const NiPoint3* GetModelVertices() const { return m_pkModelVertex.get(); }
    const NiPoint3* GetWorldVertices() const { return m_pkWorldVertices.get(); }
    const NiSphereBound& GetModelBound() const { return m_kModelBound; }

    bool GetActive() const { return (m_usPortalFlags & kActiveMask) != 0; }
    void SetActive(bool bActive);
    uint16_t GetPortalFlags() const { return m_usPortalFlags; }

    // The room on the other side; not counted: a room clears it from its in-portals when it is
    // removed from its group or destroyed.
    NiAVObject* GetAdjoiner() const { return m_pkAdjoiner; }
    void SetAdjoiner(NiAVObject* pkRoom) { m_pkAdjoiner = pkRoom; }

    // Narrows the culler's frustum to the screen rectangle of the polygon; false when the portal
    // cannot be seen (fewer than three vertices, seen from behind, outside the frustum).
    bool ClipFrustum(NiSceneCuller* pkCuller);

    void ApplyTransform(const NiMatrix3x3& kRotate, const NiPoint3& kTranslate, bool bInParentSpace) override;
    void UpdateWorldTransform() override;
    void UpdateWorldBound() override;
    // Looks through the portal into the adjoining room (once per path: a portal being traversed
    // is not entered again).
    void OnVisible(NiSceneCuller* pkCuller) override;

    // A real copy: the polygon and flags; the adjoiner only when that room is cloned too, as a
    // room (a plain node copy would not clear it when it goes).
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // The adjoiner is not counted: a loaded portal keeps it only when it is a room, which then
    // lists the portal among its in-portals and clears the adjoiner when it goes.
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint16_t m_usPortalFlags = 0;
    uint16_t m_usNumVertices = 0;
    std::unique_ptr<NiPoint3[]> m_pkModelVertex;
    NiAVObject* m_pkAdjoiner = nullptr;
    NiSphereBound m_kModelBound;
    std::unique_ptr<NiPoint3[]> m_pkWorldVertices;
};
