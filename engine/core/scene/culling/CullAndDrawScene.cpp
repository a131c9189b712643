/*
 * Runs one culling pass and draws its result. CullAndDrawScene fills the visible set and passes it
 * to DrawVisibleSet, which brackets RenderVisibleSet with the sorter's start and finish. Each step
 * fetches the current renderer itself, so the two drawing functions can also be called alone with
 * a set filled elsewhere.
 */
#include "engine/core/scene/culling/CullAndDrawScene.h"

#include "engine/core/scene/culling/NiAccumulator.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"

int CullAndDrawScene(NiCamera* pkCamera, NiAVObject* pkScene, NiSceneCuller& kCuller, NiVisibleSet* pkVisibleSet)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr || pkCamera == nullptr || pkScene == nullptr)
        return 0;
    NiVisibleSet* pkSet = pkVisibleSet != nullptr ? pkVisibleSet : kCuller.GetVisibleSet();
    if (pkSet == nullptr)
        return 0;
    pkRenderer->SetCameraData(pkCamera);
    // Emptied before culling, so the set and the returned count cover this pass only.
    pkSet->RemoveAll();
    kCuller.Process(pkCamera, pkScene, pkSet);
    DrawVisibleSet(pkCamera, *pkSet);
    return int(pkSet->GetCount());
}

void DrawVisibleSet(NiCamera* pkCamera, NiVisibleSet& kVisibleSet)
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr || pkCamera == nullptr)
        return;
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
    // Called directly, this path expects the caller to have started the sorter and to finish it
    // afterwards, as DrawVisibleSet does.
    if (NiAccumulator* pkSorter = pkRenderer->GetSorter())
    {
        pkSorter->RegisterObjectArray(kVisibleSet);
        return;
    }
    for (uint32_t i = 0; i < kVisibleSet.GetCount(); ++i)
        kVisibleSet.GetAt(i)->RenderImmediate(pkRenderer);
}
