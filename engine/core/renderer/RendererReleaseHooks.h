#pragma once
// Renderer release hooks: free functions through which destroyed engine objects ask the current
// renderer to drop the data it cached for them. Each does nothing when no renderer exists.
// Called from the destructors of the objects named beside each; main thread only.
class NiDynamicEffect;
class NiGeometryData;
class NiMaterialProperty;
class NiScreenTexture;
class NiSkinInstance;
class NiSkinPartition;

// The current renderer's PurgeGeometryData (geometry data).
void RendererReleaseGeometryData(NiGeometryData* pkData);
// The current renderer's PurgeMaterial (material properties; also NiAVObject::ReleaseRendererData).
void RendererReleaseMaterial(NiMaterialProperty* pkMaterial);
// The current renderer's PurgeEffect (lights and texture effects; also NiNode::ReleaseRendererData).
void RendererReleaseEffect(NiDynamicEffect* pkEffect);
// The current renderer's PurgeScreenTextureRendererData (screen textures).
void RendererReleaseScreenTexture(NiScreenTexture* pkScreenTexture);
// The current renderer's PurgeSkinPartitionRendererData (skin partitions).
void RendererReleaseSkinPartition(NiSkinPartition* pkPartition);
// The current renderer's PurgeSkinInstance (skin instances).
void RendererReleaseSkinInstance(NiSkinInstance* pkSkinInstance);
