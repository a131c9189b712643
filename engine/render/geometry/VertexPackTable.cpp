/*
 * Converts one vertex element at a time, such as positions, normals or weights, from engine arrays
 * into the output type and stride the caller asks for. Create fills a table of packing functions
 * indexed by output and input type, and PackElement writes nothing until that table exists.
 * PackElement turns a source id into an array, input type and stride in a VertexPackFrame, looks
 * up the packer, checks that its reads stay inside the source, and runs it. The packers share
 * nothing but that frame.
 */
#include "engine/render/geometry/VertexPackTable.h"

#include "engine/core/geometry/NiAdditionalGeometryData.h"
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/geometry/SkinPartitionRecord.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Bytes of one element, indexed by output type. Types 0 to 3 are one to four floats, so type 2
// takes 12 bytes. PackElement compares these sizes with the output stride.
const uint32_t kOutputSizes[VertexPackTable::OUTPUT_TYPES] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};

struct PackRows
{
    // Entries that Create does not fill stay null, which GetPacker hands on as a conversion that
    // does not exist.
    VertexPacker aapfnPackers[VertexPackTable::OUTPUT_TYPES][VertexPackTable::INPUT_SLOTS] = {};
};
// Null until Create has run and again after Destroy. The pointer has no lock of its own, so
// neither call may overlap with packing on another thread.
std::unique_ptr<PackRows> g_spRows;

enum class InputKind
{
    None,
    Float,
    Int32Centred,
    Int32Unit,
    Int16Centred,
    Int16Unit,
    ByteCentred,
    ByteUnit,
    FloatRaw,
};

// Input types 1 to 32 come in eight groups of four, one group per kind, and the place within a
// group gives the component count. Type 18 gives 17 / 4 = 4, Int16Unit, and ComponentsOf gives 17
// % 4 + 1 = 2. Reordering the array would change the meaning of the type numbers.
InputKind KindOf(uint32_t uiType)
{
    if (uiType == 0 || uiType > 32)
        return InputKind::None;
    static const InputKind akKinds[8] = {InputKind::Float,        InputKind::Int32Centred, InputKind::Int32Unit,
                                         InputKind::Int16Centred, InputKind::Int16Unit,    InputKind::ByteCentred,
                                         InputKind::ByteUnit,     InputKind::FloatRaw};
    return akKinds[(uiType - 1) / 4];
}

uint32_t ComponentsOf(uint32_t uiType) { return uiType == 0 || uiType > 32 ? 0 : (uiType - 1) % 4 + 1; }

// PackElement multiplies this by the component count to check that an input type fits in its
// source element.
uint32_t ComponentBytes(InputKind eKind)
{
    switch (eKind)
    {
    case InputKind::Int16Centred:
    case InputKind::Int16Unit: return 2;
    case InputKind::ByteCentred:
    case InputKind::ByteUnit: return 1;
    case InputKind::None: return 0;
    default: return 4;
    }
}

// The remap turns an output vertex into a source vertex, while the output side always steps by i.
// Callers test pucSource for null first, as this adds to it unconditionally.
const uint8_t* SourceOf(const VertexPackFrame& kFrame, uint32_t i)
{
    const uint32_t uiVertex = kFrame.pusIndexRemap ? kFrame.pusIndexRemap[i] : i;
    return kFrame.pucSource + static_cast<size_t>(uiVertex) * kFrame.uiSourceStride;
}

// Marks a combination that is accepted but produces no bytes, so the table can hold a callable
// entry where there is nothing to convert.
uint32_t PackNothing(const VertexPackFrame&) { return 0; }

// Rows 0-3: floats copied; extra output components are zero, extra input ones dropped.
uint32_t PackFloatCopy(const VertexPackFrame& kFrame)
{
    // Three source floats into four copy 12 bytes and zero the last 4; into two they copy 8 and
    // drop the third.
    const uint32_t uiCopy = std::min(kFrame.uiSourceElementSize, kFrame.uiOutputElementSize);
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        uint8_t* pucOut = kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride;
        // Without a source each element is zeroed, so the vertices hold defined values in place of
        // the missing array.
        if (!kFrame.pucSource)
        {
            std::memset(pucOut, 0, kFrame.uiOutputElementSize);
            continue;
        }
        std::memcpy(pucOut, SourceOf(kFrame, i), uiCopy);
        if (uiCopy < kFrame.uiOutputElementSize)
            std::memset(pucOut + uiCopy, 0, kFrame.uiOutputElementSize - uiCopy);
    }
    // Counts element bytes, not strides: 10 vertices of a 12-byte element give 120 however far
    // apart they lie.
    return kFrame.usVertexCount * kFrame.uiOutputElementSize;
}

float NormalizedComponent(InputKind eKind, const uint8_t* pucElement, uint32_t k)
{
    switch (eKind)
    {
    case InputKind::Int32Centred:
    case InputKind::Int32Unit:
    {
        int32_t iValue;
        // Copied out byte by byte since an element in an interleaved stream need not be aligned
        // for its type.
        std::memcpy(&iValue, pucElement + 4 * k, 4);
        return eKind == InputKind::Int32Centred ? static_cast<float>(iValue * std::ldexp(1.0, -31) - 1.0)
                                                : static_cast<float>(iValue * std::ldexp(1.0, -32));
    }
    case InputKind::Int16Centred:
    case InputKind::Int16Unit:
    {
        int16_t sValue;
        std::memcpy(&sValue, pucElement + 2 * k, 2);
        return eKind == InputKind::Int16Centred ? sValue / 32767.0f - 1.0f : sValue / 65535.0f;
    }
    // Byte 0 gives -1, 127 gives 0 and 254 gives 1; 255 ends slightly above 1.
    case InputKind::ByteCentred: return pucElement[k] / 127.0f - 1.0f;
    case InputKind::ByteUnit: return pucElement[k] / 255.0f;
    default: return 0.0f;
    }
}

// Rows 0-3 from integers: each component normalised.
uint32_t PackFloatNormalized(const VertexPackFrame& kFrame)
{
    const InputKind eKind = KindOf(kFrame.usInputType);
    const uint32_t uiOut = kFrame.uiOutputElementSize / 4;
    // The smaller of the two counts bounds both the read and the array. Components the input
    // lacks, or all of them when there is no source, keep the zero from the initialiser.
    const uint32_t uiComponents = std::min(ComponentsOf(kFrame.usInputType), uiOut);
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        float afValues[4] = {};
        if (kFrame.pucSource)
            for (uint32_t k = 0; k < uiComponents; ++k)
                afValues[k] = NormalizedComponent(eKind, SourceOf(kFrame, i), k);
        std::memcpy(kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride, afValues, uiOut * 4);
    }
    return kFrame.usVertexCount * kFrame.uiOutputElementSize;
}

// Component k of an element as an integer: floats truncated toward zero, integers as stored.
int64_t IntegerComponent(InputKind eKind, const uint8_t* pucElement, uint32_t k)
{
    switch (eKind)
    {
    case InputKind::Float:
    case InputKind::FloatRaw:
    {
        float fValue;
        std::memcpy(&fValue, pucElement + 4 * k, 4);
        // The test is written as a negated range so that NaN, which fails both comparisons, also
        // becomes 0. What passes fits the integer conversion below; -2.7 becomes -2.
        if (!(fValue > -2147483648.0f && fValue < 2147483648.0f))
            return 0;
        return static_cast<int64_t>(std::trunc(fValue));
    }
    case InputKind::Int32Centred:
    case InputKind::Int32Unit:
    {
        int32_t iValue;
        std::memcpy(&iValue, pucElement + 4 * k, 4);
        return iValue;
    }
    case InputKind::Int16Centred:
    case InputKind::Int16Unit:
    {
        int16_t sValue;
        std::memcpy(&sValue, pucElement + 2 * k, 2);
        return sValue;
    }
    case InputKind::ByteCentred:
    case InputKind::ByteUnit: return pucElement[k];
    default: return 0;
    }
}

// Rows 5-7 (UBYTE4, SHORT2, SHORT4): the low-order bytes of each component.
uint32_t PackInteger(const VertexPackFrame& kFrame)
{
    const InputKind eKind = KindOf(kFrame.usInputType);
    const bool bBytes = kFrame.usOutputType == 5;
    // Type 6 has two components, types 5 and 7 have four. Type 5 stores a byte for each, the other
    // two store 16 bits.
    const uint32_t uiOut = kFrame.usOutputType == 6 ? 2 : 4;
    const uint32_t uiComponents = std::min(ComponentsOf(kFrame.usInputType), uiOut);
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        uint8_t* pucOut = kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride;
        for (uint32_t k = 0; k < uiOut; ++k)
        {
            // Components the input does not have, and every component when the source is null, are
            // written as 0.
            const int64_t iValue = kFrame.pucSource && k < uiComponents ? IntegerComponent(eKind, SourceOf(kFrame, i), k) : 0;
            if (bBytes)
            {
                // Keeps the low byte with no clamping: 300 is stored as 44 and -1 as 255. Small
                // values such as bone indices come through unchanged.
                pucOut[k] = static_cast<uint8_t>(iValue & 0xFF);
            }
            else
            {
                const auto usValue = static_cast<uint16_t>(iValue & 0xFFFF);
                std::memcpy(pucOut + 2 * k, &usValue, 2);
            }
        }
    }
    return kFrame.usVertexCount * kFrame.uiOutputElementSize;
}

int32_t RoundTo255(float fValue) { return static_cast<int32_t>(std::lround(fValue * 255.0f)); }

// Goes through memcpy because the output stride is the caller's choice and may leave the colour
// unaligned.
void WriteColor(uint8_t* pucOut, uint32_t uiValue) { std::memcpy(pucOut, &uiValue, 4); }

// Row 4 from floats: ARGB, each channel times 255 rounded (no clamping).
uint32_t PackColorFromFloats(const VertexPackFrame& kFrame)
{
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        uint8_t* pucOut = kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride;
        if (!kFrame.pucSource)
        {
            // A missing colour array gives opaque white.
            WriteColor(pucOut, 0xFFFFFFFFu);
            continue;
        }
        // Inputs with fewer than four floats keep these defaults, so absent colour channels are 0
        // and absent alpha is full.
        float afValues[4] = {0, 0, 0, 1.0f};
        const uint32_t uiComponents = ComponentsOf(kFrame.usInputType);
        std::memcpy(afValues, SourceOf(kFrame, i), 4 * std::min<uint32_t>(uiComponents, 4));
        const uint32_t uiAlpha = kFrame.usInputType == 3 ? 255u : static_cast<uint32_t>(RoundTo255(afValues[3]));
        // The channels are joined without a mask, so they are expected to lie in 0 to 1. Three
        // floats 1.0, 0.5, 0.0 become 255, 128 and 0, and with the fixed alpha the value is
        // 0xFFFF8000.
        const uint32_t uiValue = uiAlpha << 24 | static_cast<uint32_t>(RoundTo255(afValues[0])) << 16 |
                                 static_cast<uint32_t>(RoundTo255(afValues[1])) << 8 |
                                 static_cast<uint32_t>(RoundTo255(afValues[2]));
        WriteColor(pucOut, uiValue);
    }
    return kFrame.usVertexCount * 4;
}

// Serves the one-component 32-bit inputs, types 5 and 9, whose value is taken as a finished packed
// colour and copied bit for bit.
uint32_t PackColorCopy32(const VertexPackFrame& kFrame)
{
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        uint8_t* pucOut = kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride;
        if (kFrame.pucSource)
            std::memcpy(pucOut, SourceOf(kFrame, i), 4);
        else
            WriteColor(pucOut, 0xFFFFFFFFu);
    }
    return kFrame.usVertexCount * 4;
}

// Four 16-bit values: their high bytes as alpha (fourth), red, green, blue.
uint32_t PackColorFromShorts(const VertexPackFrame& kFrame)
{
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        uint8_t* pucOut = kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride;
        if (!kFrame.pucSource)
        {
            WriteColor(pucOut, 0xFFFFFFF0u);
            continue;
        }
        // Reads 8 bytes whatever the input type, so Create assigns this packer only to the
        // four-component types 16 and 20. The values 0x8000, 0x4000, 0, 0xFFFF give 0xFF804000.
        uint16_t ausValues[4];
        std::memcpy(ausValues, SourceOf(kFrame, i), 8);
        const uint32_t uiValue = static_cast<uint32_t>(ausValues[3] >> 8) << 24 |
                                 static_cast<uint32_t>(ausValues[0] >> 8) << 16 |
                                 static_cast<uint32_t>(ausValues[1] >> 8) << 8 | (ausValues[2] >> 8);
        WriteColor(pucOut, uiValue);
    }
    return kFrame.usVertexCount * 4;
}

uint32_t PackColorBytes(const VertexPackFrame& kFrame)
{
    const uint32_t uiComponents = ComponentsOf(kFrame.usInputType);
    for (uint32_t i = 0; i < kFrame.usVertexCount; ++i)
    {
        uint8_t* pucOut = kFrame.pucOutput + static_cast<size_t>(i) * kFrame.uiOutputStride;
        if (!kFrame.pucSource)
        {
            std::memset(pucOut, 0xFF, 4);
            continue;
        }
        // Clearing first leaves zero in the bytes that a one- to three-component input does not
        // supply. The bytes keep their order in memory; no channels are swapped as in the float
        // and short packers.
        std::memset(pucOut, 0, 4);
        std::memcpy(pucOut, SourceOf(kFrame, i), uiComponents);
    }
    return kFrame.usVertexCount * 4;
}
} // namespace

void VertexPackTable::Create()
{
    // A second call keeps the existing table, so repeated calls are harmless until Destroy.
    if (g_spRows)
        return;
    auto spRows = std::make_unique<PackRows>();
    for (uint32_t r = 0; r < OUTPUT_TYPES; ++r)
    {
        // Input type 0 means no data. PackElement selects it when an extra stream cannot be used,
        // and the result is 0 bytes written.
        spRows->aapfnPackers[r][0] = &PackNothing;
        for (uint32_t t = 1; t < INPUT_TYPES; ++t)
        {
            VertexPacker pfnPacker = nullptr;
            // Types 1 to 4 and those from 29 up are floats already and are copied; the integer
            // types between them are scaled to floats.
            if (r <= 3)
                pfnPacker = (t <= 4 || t >= 29) ? &PackFloatCopy : &PackFloatNormalized;
            else if (r == 4)
            {
                // Colours accept only inputs with a clear channel reading: three or four floats, a
                // whole 32-bit value, four 16-bit values, or bytes. The rest write nothing.
                if (t == 3 || t == 4 || t >= 29)
                    pfnPacker = &PackColorFromFloats;
                else if (t == 5 || t == 9)
                    pfnPacker = &PackColorCopy32;
                else if (t == 16 || t == 20)
                    pfnPacker = &PackColorFromShorts;
                else if (t >= 21 && t <= 28)
                    pfnPacker = &PackColorBytes;
                else
                    pfnPacker = &PackNothing;
            }
            else if (r <= 7)
                pfnPacker = t <= 28 ? &PackInteger : &PackNothing;
            if (r <= 7)
                spRows->aapfnPackers[r][t] = pfnPacker;
        }
        // Output types from 8 up have no packers at all. Their slot 0, filled at the top of the
        // loop, is cleared again so that GetPacker answers null for the whole row.
        if (r >= 8)
            spRows->aapfnPackers[r][0] = nullptr;
    }
    // The table is stored only once it is complete, so IsCreated never reports a half-filled one.
    g_spRows = std::move(spRows);
}

void VertexPackTable::Destroy() { g_spRows.reset(); }

bool VertexPackTable::IsCreated() { return g_spRows != nullptr; }

// Null has three causes: no table yet, a type out of range, or a pair without a packer.
// PackElement treats them alike and writes nothing.
VertexPacker VertexPackTable::GetPacker(uint32_t uiOutputType, uint32_t uiInputType)
{
    if (!g_spRows || uiOutputType >= OUTPUT_TYPES || uiInputType >= INPUT_SLOTS)
        return nullptr;
    return g_spRows->aapfnPackers[uiOutputType][uiInputType];
}

uint32_t VertexPackTable::GetOutputSize(uint32_t uiOutputType)
{
    return uiOutputType < OUTPUT_TYPES ? kOutputSizes[uiOutputType] : 0;
}

// Answers the element bytes written, or 0 when nothing was packed. Every check comes before the
// packer runs, so a refused request leaves the output untouched.
uint32_t VertexPackTable::PackElement(uint16_t usVertexCount, const NiGeometryData* pkData,
                                      const SkinPartitionRecord* pkPartition, uint32_t uiOutputType,
                                      int32_t iSourceId, uint32_t uiOutputStride, uint8_t* pucOutput)
{
    if (uiOutputType >= OUTPUT_UNUSED || !pkData || !pucOutput || usVertexCount == 0)
        return 0;
    VertexPackFrame kFrame;
    kFrame.usOutputType = static_cast<uint16_t>(uiOutputType);
    kFrame.usVertexCount = usVertexCount;
    kFrame.uiOutputElementSize = GetOutputSize(uiOutputType);
    kFrame.uiOutputStride = uiOutputStride;
    kFrame.pucOutput = pucOutput;
    // An output stride shorter than the element would write each element over the last.
    if (uiOutputStride < kFrame.uiOutputElementSize)
        return 0;

    const uint32_t uiDataVertices = pkData->GetVertexCount();
    // Entries the source array holds (source vertices for data arrays, partition vertices for
    // weights and indices).
    uint64_t uiSourceEntries = uiDataVertices;
    // The pointer may be null, for example when the geometry has no normals. The type is still
    // set, so the chosen packer writes its filler instead of leaving a gap in the vertices.
    auto Set = [&kFrame](const void* pvSource, uint16_t usType, uint32_t uiElement, uint32_t uiStride) {
        kFrame.pucSource = static_cast<const uint8_t*>(pvSource);
        kFrame.usInputType = usType;
        kFrame.uiSourceElementSize = uiElement;
        kFrame.uiSourceStride = uiStride;
    };
    // Indexed by bones per vertex minus one. Four bones still pack three floats, with a stride of
    // 16 to step over the fourth, which follows from the others when the weights sum to 1.
    static const uint16_t ausWeightTypes[4] = {1, 2, 3, 3};
    static const uint32_t auiWeightSizes[4] = {4, 8, 12, 12};
    if (iSourceId == SOURCE_NONE)
        return 0;
    if (iSourceId == SOURCE_POSITION)
        Set(pkData->GetVertices(), 3, 12, 12);
    else if (iSourceId == SOURCE_BLEND_WEIGHTS || iSourceId == SOURCE_BLEND_INDICES)
    {
        if (!pkPartition)
            return 0;
        const uint32_t uiBones = pkPartition->m_usBonesPerVertex;
        // Keeps the index into the two weight tables in range and the palette type inside its
        // group of four.
        if (uiBones < 1 || uiBones > 4)
            return 0;
        if (iSourceId == SOURCE_BLEND_WEIGHTS)
            Set(pkPartition->m_pfWeights.get(), ausWeightTypes[uiBones - 1], auiWeightSizes[uiBones - 1], 4 * uiBones);
        else
        {
            if (!pkPartition->m_pucBonePalette)
                return 0;
            // Gives types 25 to 28, unsigned bytes with one component per bone. Three bones make
            // type 27, and an integer output then receives the indices unscaled.
            Set(pkPartition->m_pucBonePalette.get(), static_cast<uint16_t>(24 + uiBones), uiBones, uiBones);
        }
        // Weights and indices are stored by partition vertex, so the partition's count limits the
        // reads and not the geometry's.
        uiSourceEntries = pkPartition->m_usVertices;
    }
    else if (iSourceId == SOURCE_NORMAL)
        Set(pkData->GetNormals(), 3, 12, 12);
    else if (iSourceId == SOURCE_COLOR)
        Set(pkData->GetColors(), 4, 16, 16);
    else if (iSourceId >= SOURCE_TEXCOORD0 && iSourceId <= SOURCE_TEXCOORD7)
        Set(pkData->GetTextureSet(static_cast<uint16_t>(iSourceId - SOURCE_TEXCOORD0)), 2, 8, 8);
    else if (iSourceId == SOURCE_NBT_ONE || iSourceId == SOURCE_NBT_TWO)
    {
        // The second and third blocks of vectors stored with the normals.
        const uint32_t uiBlock = iSourceId == SOURCE_NBT_ONE ? 1 : 2;
        const NiPoint3* pkNormals = pkData->GetNormals();
        // The blocks follow one another in the normal array. With 100 vertices the first extra
        // block starts at entry 100 and needs 200 entries, the second starts at 200 and needs 300.
        // A shorter array counts as having no such block.
        const bool bHasBlock = pkNormals && pkData->GetNormalEntryCount() >= (uiBlock + 1) * uiDataVertices;
        Set(bHasBlock ? reinterpret_cast<const uint8_t*>(pkNormals) + static_cast<size_t>(uiBlock) * uiDataVertices * 12
                      : nullptr,
            3, 12, 12);
    }
    else if (iSourceId < 0)
    {
        // An extra data stream of the geometry.
        const NiAdditionalGeometryData* pkExtra = pkData->GetAdditionalGeometryData();
        void* pvData = nullptr;
        uint32_t uiType = 0, uiTotal = 0, uiUnit = 0, uiStride = 0;
        uint16_t usCount = 0;
        // A negative id carries the stream number in its low 31 bits, so 0x80000003 asks for
        // stream 3. The type must also be one the table knows, since it is used as an index, and a
        // zero stride is refused.
        if (pkExtra && pkExtra->GetDataStream(static_cast<uint32_t>(iSourceId) & 0x7FFFFFFFu, pvData, uiType, usCount,
                                              uiTotal, uiUnit, uiStride) &&
            uiType < INPUT_TYPES && uiStride != 0)
        {
            Set(pvData, static_cast<uint16_t>(uiType), uiUnit, uiStride);
            uiSourceEntries = usCount;
        }
        else
        {
            // Type 0 leads to the packer that does nothing, so an absent extra stream writes no
            // filler, unlike an absent built-in array.
            Set(nullptr, 0, 0, 0);
        }
    }
    else
    {
        // Ids above the texture and tangent blocks name nothing built in.
        return 0;
    }

    const VertexPacker pfnPacker = GetPacker(uiOutputType, kFrame.usInputType);
    if (!pfnPacker)
        return 0;
    // With a partition, output vertex i stands for data vertex map[i], so arrays of the geometry
    // are read through the map. Weights and indices are already in partition order and would be
    // scrambled by it.
    const bool bRemap = pkPartition && iSourceId != SOURCE_BLEND_WEIGHTS && iSourceId != SOURCE_BLEND_INDICES;
    if (bRemap)
    {
        // The packers read one map entry per vertex, so the map has to cover the full count asked
        // for.
        if (!pkPartition->m_pusVertexMap || pkPartition->m_usVertices < usVertexCount)
            return 0;
        kFrame.pusIndexRemap = pkPartition->m_pusVertexMap.get();
    }
    // With no source the packers read nothing, and the bounds checks do not apply.
    if (kFrame.pucSource)
    {
        // A source element wider than its stride, or fewer entries than the vertices read, packs
        // nothing.
        if (kFrame.uiSourceElementSize > kFrame.uiSourceStride && kFrame.uiSourceStride != 0)
            return 0;
        // Nor an input type whose components do not fit in the element (an extra stream's type
        // and element size both come from the file): its last components would be read past it.
        if (ComponentsOf(kFrame.usInputType) * ComponentBytes(KindOf(kFrame.usInputType)) > kFrame.uiSourceElementSize)
            return 0;
        uint64_t uiNeeded = usVertexCount;
        if (kFrame.pusIndexRemap)
        {
            uiNeeded = 0;
            // A remapped read may reach any vertex, so the highest entry decides: a map of 5, 2, 9
            // needs 10 source entries even though only 3 vertices are written.
            for (uint32_t i = 0; i < usVertexCount; ++i)
                uiNeeded = std::max<uint64_t>(uiNeeded, kFrame.pusIndexRemap[i] + 1ull);
        }
        if (uiNeeded > uiSourceEntries)
            return 0;
    }
    return pfnPacker(kFrame);
}
