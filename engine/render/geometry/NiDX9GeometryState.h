#pragma once
// NiDX9GeometryState: the renderer's bookkeeping for geometry beyond the buffer groups — the
// precache queue (records chained by the vertex-buffer block their stream lives in), the batch
// being collected, the bone matrices of each skin instance, and the screen-texture scratch
// arrays and render states. Owned by NiDX9Renderer; the precache queue is guarded by the
// renderer's precache lock, everything else belongs to the drawing thread.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiGenericShaderDeclaration.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class GeometryBufferData;
class NiGeometry;
class NiGeometryData;
class NiInheritedEffects;
class NiSkinInstance;
class SkinPartitionRecord;

// One draw of a shader pipeline over several draws; skin partitions carry their bone matrices.
struct NiDX9PipelineItem
{
    NiD3DDrawCall kCall;
    const NiDX9SkinInstanceData* pkBones = nullptr;
};

struct NiDX9PrecacheRecord
{
    NiGeometryData* pkData = nullptr;
    NiSkinInstance* pkSkin = nullptr;
    SkinPartitionRecord* pkPartition = nullptr;
    GeometryBufferData* pkBuffer = nullptr;
    uint32_t uiStream = 0;
    // The drawing shader's vertex layout; none for the fixed-function layout.
    NiRefPtr<NiGenericShaderDeclaration> spDeclaration;
};

struct NiDX9BatchRecord
{
    NiGeometry* pkGeometry = nullptr;
    SkinPartitionRecord* pkPartition = nullptr;
    GeometryBufferData* pkBuffer = nullptr;
};

struct NiDX9GeometryState
{
    // Key: the vertex-buffer block of the record's stream, null for a range of its own.
    std::map<const void*, std::vector<NiDX9PrecacheRecord>> kPrecache;

    // The batch: its records (the vector's storage is reused from batch to batch), shader and
    // states.
    std::vector<NiDX9BatchRecord> kBatch;
    NiRefPtr<NiShader> spBatchShader;
    NiInheritedProperties* pkBatchProperties = nullptr;
    NiInheritedEffects* pkBatchEffects = nullptr;

    // Bone matrices by skin instance (dropped by PurgeSkinInstance).
    std::unordered_map<const NiSkinInstance*, NiDX9SkinInstanceData> kSkinData;

    // Screen-texture scratch, sized for the largest screen texture drawn so far.
    std::vector<float> kScreenPositions;
    std::vector<float> kScreenColors;
    std::vector<float> kScreenTexCoords;
    std::vector<uint16_t> kScreenIndices;
    // The property state screen textures are drawn with (made on first use).
    NiRefPtr<NiInheritedProperties> spScreenProperties;
    NiRefPtr<NiTexturingProperty> spDefaultTexturing;
};

// Takes the renderer lock, then the precache lock, for the scope (the order every precache
// path uses).
class NiRendererLockScope
{
public:
    explicit NiRendererLockScope(NiDX9Renderer& kRenderer) : m_kRenderer(kRenderer)
    {
        m_kRenderer.EnterRendererLock();
        m_kRenderer.GetPrecacheLock().Lock();
    }
    ~NiRendererLockScope()
    {
        m_kRenderer.GetPrecacheLock().Unlock();
        m_kRenderer.LeaveRendererLock();
    }
    NiRendererLockScope(const NiRendererLockScope&) = delete;
    NiRendererLockScope& operator=(const NiRendererLockScope&) = delete;

private:
    NiDX9Renderer& m_kRenderer;
};
