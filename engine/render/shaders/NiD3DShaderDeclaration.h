#pragma once
// NiD3DShaderDeclaration: the Direct3D form of a shader's vertex layout. It keeps the element list
// built from the entries of every stream, the device vertex declaration made from it (rebuilt
// lazily after any entry changes) and a software-vertex-processing flag, and it packs a geometry's
// streams into vertex buffers in its layout, element by element through the vertex packer table.
// A shader sets the declaration on its first pass in place of a fixed-function vertex format.
// Reference counted; main thread only.
#include "engine/render/shaders/NiGenericShaderDeclaration.h"

#include <memory>

class NiD3DShaderDeclaration : public NiGenericShaderDeclaration
{
    NI_DECLARE_TYPE_RECORD(NiD3DShaderDeclaration, NiGenericShaderDeclaration)

public:
    // A declaration of uiStreamCount streams of uiEntriesPerStream entries each, every entry
    // cleared; null without a renderer or with more streams than the renderer's device has.
    static NiD3DShaderDeclaration* Create(NiDX9Renderer* pkRenderer, uint32_t uiEntriesPerStream,
                                          uint32_t uiStreamCount);
    // Frees the element list and releases the device declaration.
    ~NiD3DShaderDeclaration() override;

    // Entry type numbers are the Direct3D declaration types (0-17); a type above 17 is refused.
    // The blend weights (input 1) are always three floats.
    bool SetEntryD3D(uint32_t uiStream, uint32_t uiEntry, uint32_t uiIgnored, int32_t iInput, uint32_t uiType,
                     uint32_t uiUsage, uint32_t uiUsageIndex, uint32_t uiMethod) override;
    bool SetEntry(uint32_t uiEntry, uint32_t uiIgnored, int32_t iParameter, uint32_t uiType,
                  uint32_t uiStream) override;
    bool ClearEntry(uint32_t uiEntry, uint32_t uiStream) override;
    bool ClearStream(uint32_t uiStream) override;
    uint32_t GetStreamStride(uint32_t uiStream) override;
    void SetSoftwareVertexProcessing(bool bSoftware) override { m_bSoftwareVertexProcessing = bSoftware; }
    bool GetSoftwareVertexProcessing() const override { return m_bSoftwareVertexProcessing; }
    // Packs stream uiStream of the data (or of the partition, whose renderer data then receives
    // the vertices; with a skin instance and no partition the positions and normal vectors are the
    // skin's deformation). The renderer data gets the declaration's stream count and this stream's
    // stride and no fixed-function format. Without pucLocked the stream's vertex buffer is kept
    // when the data is not volatile and the buffer holds vertex data of the size needed, else it is
    // made again and everything packed; uiPackFlags select the parts packed into a kept buffer
    // (0x1 position, 0x2 normal vectors, 0x4 colours, 0x8 texture coordinates). Null when the
    // declaration cannot be built, the data has no renderer data, or a buffer cannot be made,
    // locked or unlocked.
    VertexBufferRange* PackStream(NiGeometryData* pkData, NiSkinInstance* pkSkin, SkinPartitionRecord* pkPartition,
                                  uint32_t uiPackFlags, VertexBufferRange* pkRange, uint32_t uiStream,
                                  uint8_t* pucLocked) override;
    bool GetDeclarationAndStreamCount(d3d9::IDirect3DVertexDeclaration9*& rpkDeclaration,
                                      uint32_t& ruiStreamCount) override;
    // The device declaration, rebuilt when an entry changed; null when no entry is used or the
    // device refuses it (then the next query tries again).
    d3d9::IDirect3DVertexDeclaration9* GetD3DDeclaration() override;

    // The element list of the last build (GetElementCount() elements and the end element).
    const d3d9::D3DVERTEXELEMENT9* GetElements() const { return m_spElements.get(); }

    // The engine input and default type that read a Direct3D usage; false for a usage no input
    // maps to. The usage is handed back unchanged and the index as 0.
    static bool ParameterForUsage(uint32_t uiUsage, uint32_t uiUsageIndex, int32_t& riParameter, uint32_t& ruiType,
                                  uint32_t& ruiUsageOut, uint32_t& ruiIndexOut);

protected:
    NiD3DShaderDeclaration() = default;

private:
    void MarkChanged();
    void Rebuild();

    std::unique_ptr<d3d9::D3DVERTEXELEMENT9[]> m_spElements;
    d3d9::D3DRef<d3d9::IDirect3DVertexDeclaration9> m_kDeclaration;
    bool m_bSoftwareVertexProcessing = false;
};
