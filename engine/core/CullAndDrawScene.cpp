/*
 * Culls a scene into a visible set and draws that set with the current renderer. CullAndDrawScene
 * fills the set and hands it to DrawVisibleSet, which starts and finishes the renderer's sorter
 * around RenderVisibleSet. RenderVisibleSet called directly leaves that start and finish to its
 * caller.
 */
#include "engine/core/CullAndDrawScene.h"

#include "engine/core/NiAccumulator.h"
#include "engine/core/NiCamera.h"
#include "engine/core/NiGeometry.h"
#include "engine/core/NiRenderer.h"
#include "engine/core/NiSceneCuller.h"
#include "engine/core/NiVisibleSet.h"

int CullAndDrawScene(NiCamera* pkCamera, NiAVObject* pkScene, NiSceneCuller& kCuller, NiVisibleSet* pkVisibleSet)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr || pkCamera == nullptr || pkScene == nullptr)
        return 0;
    NiVisibleSet* pkSet = pkVisibleSet != nullptr ? pkVisibleSet : kCuller.GetVisibleSet();
    if (pkSet == nullptr)
        return 0;
    pkRenderer->SetCameraData(pkCamera);
    pkSet->RemoveAll();
    kCuller.Process(pkCamera, pkScene, pkSet);
    DrawVisibleSet(pkCamera, *pkSet);
    // Zero can mean an empty view as well as a missing renderer, camera, scene or set.
    return int(pkSet->GetCount());
}

void DrawVisibleSet(NiCamera* pkCamera, NiVisibleSet& kVisibleSet)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr || pkCamera == nullptr)
        return;
    // The counted reference keeps the same sorter alive from start to finish.
    NiRefPtr<NiAccumulator> spSorter = pkRenderer->GetSorter();
    if (spSorter)
        spSorter->StartAccumulating(pkCamera);
    RenderVisibleSet(kVisibleSet);
    if (spSorter)
        spSorter->FinishAccumulating();
}

void RenderVisibleSet(NiVisibleSet& kVisibleSet)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return;
    if (NiAccumulator* pkSorter = pkRenderer->GetSorter())
    {
        // Returning after the hand-over keeps the loop below from also drawing these objects
        // immediately.
        pkSorter->RegisterObjectArray(kVisibleSet);
        return;
    }
    for (uint32_t i = 0; i < kVisibleSet.GetCount(); ++i)
        kVisibleSet.GetAt(i)->RenderImmediate(pkRenderer);
}
