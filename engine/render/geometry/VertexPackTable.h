#pragma once
// VertexPackTable: the packers that convert one element of every vertex of a geometry into a
// vertex buffer, chosen by the element's output type (the 18 Direct3D declaration types, rows) and
// the type of the source data (33 input types: nothing; 1-4 floats; 32-bit, 16-bit and byte
// integers, centred or unit, 1-4 components each; 1-4 floats copied unconverted). PackElement
// picks the source of an element from a geometry data (and skin partition) by its source id and
// runs the packer over the whole array. Built once by the renderer library start-up; read-only
// afterwards, so packing may run on any thread.
#include <cstdint>

class NiGeometryData;
class SkinPartitionRecord;

// What a packer is given for one element of every vertex.
struct VertexPackFrame
{
    uint16_t usOutputType = 0;
    uint16_t usInputType = 0;
    uint16_t usVertexCount = 0;
    // Source vertex of each output vertex, or null for one after another.
    const uint16_t* pusIndexRemap = nullptr;
    // Null when the geometry lacks the data.
    const uint8_t* pucSource = nullptr;
    uint32_t uiSourceElementSize = 0;
    uint32_t uiSourceStride = 0;
    uint32_t uiOutputElementSize = 0;
    uint32_t uiOutputStride = 0;
    uint8_t* pucOutput = nullptr;
};

// Writes the element of every vertex; answers the bytes of output elements written.
using VertexPacker = uint32_t (*)(const VertexPackFrame& kFrame);

class VertexPackTable
{
public:
    enum : uint32_t
    {
        OUTPUT_TYPES = 18,
        INPUT_SLOTS = 38,
        INPUT_TYPES = 33,
        OUTPUT_UNUSED = 17,
    };
    // Source ids of declaration elements.
    enum SourceId : int32_t
    {
        SOURCE_NONE = -1,
        SOURCE_POSITION = 0,
        SOURCE_BLEND_WEIGHTS = 1,
        SOURCE_BLEND_INDICES = 2,
        SOURCE_NORMAL = 3,
        SOURCE_COLOR = 4,
        SOURCE_TEXCOORD0 = 5,
        SOURCE_TEXCOORD7 = 12,
        SOURCE_NBT_TWO = 13,
        SOURCE_NBT_ONE = 14,
    };

    // Builds the table once (a second call does nothing) and frees it.
    static void Create();
    static void Destroy();
    static bool IsCreated();
    // The packer of a row and input type; null for none (or before Create).
    static VertexPacker GetPacker(uint32_t uiOutputType, uint32_t uiInputType);
    // Bytes of one element of the output type; 0 for UNUSED and beyond.
    static uint32_t GetOutputSize(uint32_t uiOutputType);

    // Packs one declaration element (output type, source id) of usVertexCount vertices from the
    // data (through the partition's vertex map when a partition is given) to pucOutput, one
    // element every uiOutputStride bytes. Answers the packer's result, 0 when nothing was packed.
    // Vertex counts and remapped indices are checked against the source arrays first: a source
    // too short for them packs nothing.
    static uint32_t PackElement(uint16_t usVertexCount, const NiGeometryData* pkData,
                                const SkinPartitionRecord* pkPartition, uint32_t uiOutputType, int32_t iSourceId,
                                uint32_t uiOutputStride, uint8_t* pucOutput);
};
