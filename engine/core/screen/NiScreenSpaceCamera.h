#pragma once
// NiScreenSpaceCamera: an orthographic camera that keeps lists of screen polygons and screen
// textures. Only scene files make it; the lists are not stored in files (empty after loading).
//
// The camera holds a reference on every listed element; a clone gets clones of them in the same
// positions. Main thread only.
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/containers/NiRefPtrArray.h"

#include <cstdint>

class NiScreenPolygon;
class NiScreenTexture;

class NiScreenSpaceCamera : public NiCamera
{
    NI_DECLARE_TYPE_RECORD(NiScreenSpaceCamera, NiCamera)

public:
    // Both lists: initial capacity and grow step.
    static constexpr uint32_t kListStep = 5;

    // Empty lists; the frustum made orthographic, then the world transform and bound updated.
    NiScreenSpaceCamera();
    // Releases every listed element.
    ~NiScreenSpaceCamera() override;

    static NiObject* CreateObject();

    NiRefPtrArray<NiScreenPolygon>& GetScreenPolygons() { return m_kScreenPolygons; }
    const NiRefPtrArray<NiScreenPolygon>& GetScreenPolygons() const { return m_kScreenPolygons; }
    NiRefPtrArray<NiScreenTexture>& GetScreenTextures() { return m_kScreenTextures; }
    const NiRefPtrArray<NiScreenTexture>& GetScreenTextures() const { return m_kScreenTextures; }

    // ---- NiObject operations (streaming and comparison are the camera's) ------------------------

    // The camera clone step; then a clone of every polygon and screen texture in the same
    // positions (holes stay holes, the grow steps are copied).
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The camera's fix-up, then every element's.
    void FixupClone(NiCloningContext& kContext) override;
    // The camera lines and the "NiScreenSpaceCamera" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    NiRefPtrArray<NiScreenPolygon> m_kScreenPolygons{kListStep, kListStep};
    NiRefPtrArray<NiScreenTexture> m_kScreenTextures{kListStep, kListStep};
};
