#pragma once
// NiAccumulator: the abstract sorter the renderer's draw path hands the visible geometry of one
// camera to. Per camera and frame: StartAccumulating (camera), RegisterObjectArray (visible set)
// once or more, FinishAccumulating (draws what was collected). It holds no references to the
// geometry it collects: the caller keeps it alive until FinishAccumulating. Rendering thread only.
#include "engine/core/object/NiObject.h"

class NiCamera;
class NiVisibleSet;

class NiAccumulator : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiAccumulator, NiObject)

public:
    ~NiAccumulator() override;

    NiCamera* GetCamera() const { return m_pkCamera; }

    // Stores the camera being accumulated for.
    virtual void StartAccumulating(NiCamera* pkCamera);
    // Clears the camera.
    virtual void FinishAccumulating();
    // Receives the geometry of a visible set.
    virtual void RegisterObjectArray(NiVisibleSet& kVisibleSet) = 0;

protected:
    // No camera. Lets the renderer hold accumulators by reference (NiRenderer::SetSorter).
    NiAccumulator();
    // The NiAccumulator part of a clone.
    void CopyInto(NiAccumulator* pkCopy, NiCloningContext& kContext);

    NiCamera* m_pkCamera = nullptr;
};
