#pragma once
// NiAdditionalGeometryData: extra per-vertex data streams that one NiGeometryData carries beside
// its standard arrays (its "m_spAdditionalGeomData" link), for shaders to read.
//
// A stream description names an element type, its sizes and stride and where it lies: a block
// index and a byte offset. A data block is a byte buffer owned by this object that may hold
// several streams, interleaved or one after the other. The renderer asks GetDataStream for the
// stream a vertex-packing entry names.
//
// Scene files are outside input: block sizes, group counts (at most 25 per block), component
// counts (at most 25 per group) and every group's bytes are checked against the file and against
// the block before anything is allocated or read, and every stream's elements must lie inside
// its block. Created by loading; main thread only, except reference counting.
#include "engine/core/object/NiObject.h"
#include "engine/core/containers/NiPtrArray.h"

#include <cstdint>
#include <memory>

class NiAdditionalGeometryData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiAdditionalGeometryData, NiObject)

public:
    // Element type codes.
    enum Types : uint32_t
    {
        AGD_NITYPE_INVALID = 0,
        AGD_NITYPE_FLOAT1,
        AGD_NITYPE_FLOAT2,
        AGD_NITYPE_FLOAT3,
        AGD_NITYPE_FLOAT4,
        AGD_NITYPE_LONG1,
        AGD_NITYPE_LONG2,
        AGD_NITYPE_LONG3,
        AGD_NITYPE_LONG4,
        AGD_NITYPE_ULONG1,
        AGD_NITYPE_ULONG2,
        AGD_NITYPE_ULONG3,
        AGD_NITYPE_ULONG4,
        AGD_NITYPE_SHORT1,
        AGD_NITYPE_SHORT2,
        AGD_NITYPE_SHORT3,
        AGD_NITYPE_SHORT4,
        AGD_NITYPE_USHORT1,
        AGD_NITYPE_USHORT2,
        AGD_NITYPE_USHORT3,
        AGD_NITYPE_USHORT4,
        AGD_NITYPE_BYTE1,
        AGD_NITYPE_BYTE2,
        AGD_NITYPE_BYTE3,
        AGD_NITYPE_BYTE4,
        AGD_NITYPE_UBYTE1,
        AGD_NITYPE_UBYTE2,
        AGD_NITYPE_UBYTE3,
        AGD_NITYPE_UBYTE4,
        AGD_NITYPE_BLEND1,
        AGD_NITYPE_BLEND2,
        AGD_NITYPE_BLEND3,
        AGD_NITYPE_BLEND4,
        AGD_NITYPE_COUNT
    };

    // Flag bits of a description: bit 0 "Keep", bits 1-2 "Consistency".
    enum StreamFlags : uint8_t
    {
        AGD_KEEP = 0x01,
        AGD_CONSISTENCY_MASK = 0x06,
        AGD_MUTABLE = 0x02,
        AGD_VOLATILE = 0x04,
    };

    // Groups per block, components per group and descriptions per block the file layout handles.
    static constexpr uint32_t kMaxGroups = 25;
    static constexpr uint32_t kMaxComponents = 25;
    static constexpr uint32_t kMaxStreamsPerBlock = 25;

    // One stream description.
    struct DataStream
    {
        uint8_t m_ucFlags = AGD_MUTABLE;
        uint32_t m_uiType = AGD_NITYPE_INVALID;
        uint32_t m_uiUnitSize = 0;
        uint32_t m_uiTotalSize = 0;
        uint32_t m_uiStride = 0;
        uint32_t m_uiBlockIndex = 0;
        uint32_t m_uiBlockOffset = 0;
    };

    // One data block: its bytes are owned by the block.
    struct DataBlock
    {
        uint32_t m_uiDataBlockSize = 0;
        std::unique_ptr<unsigned char[]> m_pucDataBlock;
    };

    // Vertex count 0, no descriptions, an empty block array.
    NiAdditionalGeometryData();
    // RemoveDataBlock (i, clear) for every block index, then the descriptions and the block array.
    ~NiAdditionalGeometryData() override;
    NiAdditionalGeometryData(const NiAdditionalGeometryData&) = delete;
    NiAdditionalGeometryData& operator=(const NiAdditionalGeometryData&) = delete;

    static NiObject* CreateObject();

    uint16_t GetVertexCount() const { return m_usVertexCount; }
    uint32_t GetDataStreamCount() const { return m_uiDataStreamCount; }
    // The description of a stream; null beyond the descriptions.
    const DataStream* GetDataStreamDescription(uint32_t uiStream) const;
    // Slots of the block array (its used size: up to the last slot that ever held a block) and a
    // slot's block (null when empty or beyond).
    uint32_t GetDataBlockCount() const { return m_aDataBlocks.GetSize(); }
    const DataBlock* GetDataBlock(uint32_t uiBlock) const { return m_aDataBlocks.GetAt(uiBlock); }

    // The stream's data and layout. False for a stream index at or beyond the descriptions, a
    // stream of type 0 (the type is reported first), a block index at or beyond the block array,
    // an empty block slot, an offset beyond the block or elements (vertex count x stride) that
    // would reach beyond it; otherwise the data pointer is the block's bytes plus the offset and
    // true is answered. The flags byte is not reported.
    bool GetDataStream(uint32_t uiStream, void*& rpvData, uint32_t& ruiType, uint16_t& rusVertexCount,
                       uint32_t& ruiTotalSize, uint32_t& ruiUnitSize, uint32_t& ruiStride) const;
    // Frees a block and empties its slot; with bClear every description naming the block gets
    // type, sizes, stride, block index and offset 0 (flags stay). False for an index at or
    // beyond the block array or an empty slot.
    bool RemoveDataBlock(uint32_t uiBlock, bool bClear);

    // The debug name of a type code ("AGD_NITYPE_FLOAT3"; "UNKNOWN!!!" beyond the codes).
    static const char* GetTypeName(uint32_t uiType);
    // The component sizes of a type code used for byte order (none for 0, 33 and unknown codes);
    // answers the component count and writes up to four sizes.
    static uint32_t GetTypeComponents(uint32_t uiType, uint32_t auiSizes[4]);

    // ---- NiObject operations --------------------------------------------------------------------

    // Vertex count, descriptions, block count and the present blocks with their groups.
    void LoadBinary(NiObjectStream& kStream) override;
    // The same layout, the streams of each block grouped by their offsets.
    void SaveBinary(NiObjectStream& kStream) override;
    // Vertex count, descriptions field by field and blocks byte by byte.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // Reads one present block into slot uiBlock; false (file marked malformed) on a bad block.
    bool LoadDataBlock(NiObjectStream& kStream, uint32_t uiBlock);
    void SaveDataBlock(NiObjectStream& kStream, uint32_t uiBlock) const;

    uint16_t m_usVertexCount = 0;
    uint32_t m_uiDataStreamCount = 0;
    std::unique_ptr<DataStream[]> m_spDataStreams;
    NiPtrArray<DataBlock> m_aDataBlocks{0, 1};
};
