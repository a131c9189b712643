/*
 * Forwards each release request to the matching purge method of the current renderer. The objects'
 * own code needs only the light header with its forward declarations, since the renderer's header
 * is included here alone.
 */
#include "engine/core/renderer/RendererReleaseHooks.h"

#include "engine/core/renderer/NiRenderer.h"

void RendererReleaseGeometryData(NiGeometryData* pkData)
{
    // The renderer is fetched anew on each call, not kept, so a release always goes to the one
    // current at that moment.
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeGeometryData(pkData);
}

void RendererReleaseMaterial(NiMaterialProperty* pkMaterial)
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeMaterial(pkMaterial);
}

void RendererReleaseEffect(NiDynamicEffect* pkEffect)
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeEffect(pkEffect);
}

void RendererReleaseScreenTexture(NiScreenTexture* pkScreenTexture)
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeScreenTextureRendererData(pkScreenTexture);
}

void RendererReleaseSkinPartition(NiSkinPartition* pkPartition)
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeSkinPartitionRendererData(pkPartition);
}

void RendererReleaseSkinInstance(NiSkinInstance* pkSkinInstance)
{
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeSkinInstance(pkSkinInstance);
}
