#pragma once
// NiGenericShaderDeclaration: the abstract vertex layout of a shader — its streams, each with a
// fixed number of entries (which vertex input is read, in which Direct3D type, usage and usage
// index) and a stride. The derived class turns the entries into a device declaration and packs
// geometry into vertex buffers in that layout; it sets the changed flag whenever an entry changes.
// Reference counted (an engine object); main thread only.
#include "engine/core/object/NiObject.h"
#include "platform/gfx/d3d/Direct3D9.h"

#include <cstdint>
#include <vector>

class NiDX9Renderer;
class NiDX9VertexBufferManager;
class NiGeometryData;
class NiSkinInstance;
class SkinPartitionRecord;
struct VertexBufferRange;

class NiGenericShaderDeclaration : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiGenericShaderDeclaration, NiObject)

public:
    // Engine vertex inputs an entry reads.
    enum ShaderParameter : int32_t
    {
        SHADERPARAM_NONE = -1,
        SHADERPARAM_POSITION = 0,
        SHADERPARAM_BLEND_WEIGHTS = 1,
        SHADERPARAM_BLEND_INDICES = 2,
        SHADERPARAM_NORMAL = 3,
        SHADERPARAM_COLOR = 4,
        SHADERPARAM_TEXCOORD0 = 5,
        SHADERPARAM_TEXCOORD7 = 12,
        SHADERPARAM_TANGENT = 13,
        SHADERPARAM_BINORMAL = 14,
    };
    static constexpr uint32_t TYPE_UNUSED = 17;

    struct Entry
    {
        uint32_t uiOffset = 0;
        int32_t iInput = SHADERPARAM_NONE;
        uint32_t uiType = TYPE_UNUSED;
        uint32_t uiMethod = 0;
        uint32_t uiUsage = 0;
        uint32_t uiUsageIndex = 0;
        // An entry the device declaration carries.
        bool IsUsed() const { return iInput != SHADERPARAM_NONE && uiType != TYPE_UNUSED; }
    };
    struct Stream
    {
        bool bInUse = false;
        std::vector<Entry> kEntries;
        uint32_t uiStride = 0;
    };

    NiGenericShaderDeclaration() = default;
    // Forgets the renderer and releases the device reference.
    ~NiGenericShaderDeclaration() override;

    // Keeps the renderer and its vertex-buffer manager, takes a reference to its device, and makes
    // uiStreamCount streams of uiEntriesPerStream cleared entries. True.
    bool Initialize(NiDX9Renderer* pkRenderer, uint32_t uiEntriesPerStream, uint32_t uiStreamCount);

    // Stores one entry of a stream (uiIgnored is not read); false for a stream or entry out of
    // range. Marks the layout changed when anything differs.
    virtual bool SetEntryD3D(uint32_t uiStream, uint32_t uiEntry, uint32_t uiIgnored, int32_t iInput,
                             uint32_t uiType, uint32_t uiUsage, uint32_t uiUsageIndex, uint32_t uiMethod) = 0;
    // Stores an engine input as the entry's input with the usage it maps to; false for an unknown
    // input or an entry out of range.
    virtual bool SetEntry(uint32_t uiEntry, uint32_t uiIgnored, int32_t iParameter, uint32_t uiType,
                          uint32_t uiStream) = 0;
    // Clears one entry (no input, type unused); false out of range.
    virtual bool ClearEntry(uint32_t uiEntry, uint32_t uiStream) = 0;
    // Answers true; no declaration narrows it.
    virtual bool AcceptsConstantMapping(uint32_t, uint32_t, uint32_t) { return true; }
    // Clears every entry of a stream; false for a bad stream.
    virtual bool ClearStream(uint32_t uiStream) = 0;
    // The stream's stride in bytes, after bringing the device declaration up to date; 0 for a bad
    // stream.
    virtual uint32_t GetStreamStride(uint32_t uiStream) = 0;
    // Software vertex processing of the buffers this layout packs; not kept here.
    virtual void SetSoftwareVertexProcessing(bool) {}
    virtual bool GetSoftwareVertexProcessing() const { return false; }
    // Packs one stream of the geometry (or of its skin partition) into the range's vertex buffer
    // (or at pucLocked when given); answers the range used, or null on failure.
    virtual VertexBufferRange* PackStream(NiGeometryData* pkData, NiSkinInstance* pkSkin,
                                          SkinPartitionRecord* pkPartition, uint32_t uiPackFlags,
                                          VertexBufferRange* pkRange, uint32_t uiStream, uint8_t* pucLocked) = 0;
    // The device declaration (brought up to date) and the stream count; true when it exists.
    virtual bool GetDeclarationAndStreamCount(d3d9::IDirect3DVertexDeclaration9*& rpkDeclaration,
                                              uint32_t& ruiStreamCount) = 0;
    // The device declaration; none here.
    virtual d3d9::IDirect3DVertexDeclaration9* GetD3DDeclaration() { return nullptr; }

    NiDX9Renderer* GetRenderer() const { return m_pkRenderer; }
    uint32_t GetEntriesPerStream() const { return m_uiEntriesPerStream; }
    uint32_t GetStreamCount() const { return m_uiStreamCount; }
    // The entry, or null out of range.
    const Entry* GetEntry(uint32_t uiStream, uint32_t uiEntry) const;
    bool IsChanged() const { return m_bChanged; }
    uint32_t GetElementCapacity() const { return m_uiElementCapacity; }
    uint32_t GetElementCount() const { return m_uiElementCount; }

protected:
    NiDX9Renderer* m_pkRenderer = nullptr;
    NiDX9VertexBufferManager* m_pkVBManager = nullptr;
    d3d9::D3DRef<d3d9::IDirect3DDevice9> m_kDevice;
    uint32_t m_uiElementCapacity = 0;
    uint32_t m_uiElementCount = 0;
    uint32_t m_uiEntriesPerStream = 0;
    uint32_t m_uiStreamCount = 0;
    std::vector<Stream> m_kStreams;
    bool m_bChanged = false;
};
