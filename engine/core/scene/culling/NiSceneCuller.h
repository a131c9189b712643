#pragma once
// NiSceneCuller: walks a scene with a camera, rejects subtrees whose world bounds lie outside the
// camera's six frustum planes and collects the visible geometry into a visible set.
//
// A plane that holds an object's bound wholly inside is switched off for that object's subtree;
// the mask is restored after each object so that siblings are tested against their parent's
// mask. The culler keeps the camera and the mask in itself during a pass: it is not reentrant and
// serves one pass at a time. Culling runs on the rendering thread.
#include "engine/core/scene/culling/NiCullingPlanes.h"
#include "engine/core/scene/culling/NiViewFrustum.h"

#include <cstdint>

class NiAVObject;
class NiCamera;
class NiGeometry;
class NiVisibleSet;

class NiSceneCuller
{
public:
    // No camera, a zero frustum, six empty planes with all active, the target set (not owned; may
    // be null) and the append-hook switch (0 or not 0: visible geometry goes to AppendVisible
    // instead of the set). Installs the culler's object test for NiAVObject::Cull.
    explicit NiSceneCuller(NiVisibleSet* pkVisibleSet, uint32_t uiUseAppendHook = 0);
    virtual ~NiSceneCuller();
    NiSceneCuller(const NiSceneCuller&) = delete;
    NiSceneCuller& operator=(const NiSceneCuller&) = delete;

    // Tests the object's world bound against the active planes: an object wholly outside one is
    // dropped; a plane that holds it wholly inside is switched off while its OnVisible runs (a
    // node then culls its children with the reduced mask). With no active plane the object is
    // visible at once. The mask is restored before returning.
    virtual void TestObject(NiAVObject* pkObject);
    // Nothing when camera or scene is null. Otherwise remembers the camera, copies its frustum,
    // sets the planes from it with every plane active, culls the scene into the given set (or the
    // culler's own target when null) and then forgets the camera and restores the target. The
    // set is not emptied here.
    virtual void Process(NiCamera* pkCamera, NiAVObject* pkScene, NiVisibleSet* pkVisibleSet);
    // Receives the visible geometry when the append-hook switch is set; nothing here.
    virtual void AppendVisible(NiGeometry* pkGeometry);

    // Copies the frustum and rebuilds the planes from the current camera's world transform with
    // every plane active; nothing without a camera.
    void SetFrustum(const NiViewFrustum& kFrustum);

    NiCamera* GetCamera() const { return m_pkCamera; }
    const NiViewFrustum& GetFrustum() const { return m_kFrustum; }
    const NiCullingPlanes& GetPlanes() const { return m_kPlanes; }
    NiVisibleSet* GetVisibleSet() const { return m_pkVisibleSet; }
    void SetVisibleSet(NiVisibleSet* pkVisibleSet) { m_pkVisibleSet = pkVisibleSet; }
    uint32_t GetUseAppendHook() const { return m_uiUseAppendHook; }

protected:
    uint32_t m_uiUseAppendHook = 0;
    NiVisibleSet* m_pkVisibleSet = nullptr;
    NiCamera* m_pkCamera = nullptr;
    NiViewFrustum m_kFrustum;
    NiCullingPlanes m_kPlanes;
};
