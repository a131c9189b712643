// Shader constant maps fed with entries as shader files would give them: kinds, value types,
// operator words, registers, register counts, data of any size, a geometry with an extra data of
// any length, lights and a skin with an index list. Every map (the renderer's and a binary
// shader's pixel map) is evaluated into a program that reads each value as the device programs do;
// the state tables and packing numbering take the same bytes. A value handed over never claims more
// bytes than it holds; register writes stay inside a 256-register file; bone indexes name matrices
// the skin holds.
#include "engine/core/extradata/NiFloatsExtraData.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/SkinPartitionRecord.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/shaderlib/NSBPixelConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBStateTables.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <vector>

namespace
{
// Both read paths compare the end of a write with this limit, one past the last register: register
// 252 with 4 registers ends at 256 and is accepted, register 253 with 4 is refused.
constexpr uint32_t kRegisterFile = 256;

// Reads values as the device programs do: register count x 16 bytes (the entry's count when 0).
class ReadingProgram final : public NiD3DVertexShader
{
public:
    // Copies every byte the value claims to hold, so a value shorter than its claim is read past
    // its end here, where a memory checker can see it. A write outside the register file returns
    // false before anything is read.
    bool Read(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiCount)
    {
        uint32_t uiRegisters = uiCount ? uiCount : pkEntry->GetRegisterCount();
        // When both the call and the entry give a count of 0, one register is still read.
        if (uiRegisters == 0)
            uiRegisters = 1;
        // The sum is made in 64 bits, since a large register number plus the count could wrap in
        // 32 bits and pass the check. The check also bounds the size below to 256 x 16 bytes.
        const uint64_t uiEnd = static_cast<uint64_t>(pkEntry->GetShaderRegister()) + uiRegisters;
        if (uiEnd > kRegisterFile)
            return false;
        // A bool takes 4 bytes per register and other types take 16, so three registers read 12 or
        // 48 bytes.
        const uint32_t uiBytes = uiRegisters * (pkEntry->GetValueType() == ShaderConstantEntry::VT_BOOL ? 4 : 16);
        m_kScratch.resize(uiBytes);
        std::memcpy(m_kScratch.data(), pvValue, uiBytes);
        return true;
    }
    // Reads uiElements matrices of uiRows registers each, picked through pusIndices when it is
    // given and in order otherwise. The whole range must fit the register file before the first
    // matrix is read.
    bool ReadArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements, uint32_t uiRows,
                   const uint16_t* pusIndices)
    {
        if (static_cast<uint64_t>(pkEntry->GetShaderRegister()) + static_cast<uint64_t>(uiElements) * uiRows >
            kRegisterFile)
            return false;
        for (uint32_t i = 0; i < uiElements; ++i)
        {
            const uint32_t uiIndex = pusIndices ? pusIndices[i] : i;
            // The index has to be checked before it becomes an offset: with 3 rows, index 2 starts
            // at byte 96 of pvValues.
            FUZZ_CHECK(uiIndex < m_uiMatrices);
            m_kScratch.resize(uiRows * 16);
            std::memcpy(m_kScratch.data(), static_cast<const uint8_t*>(pvValues) + uiIndex * uiRows * 16, uiRows * 16);
        }
        return true;
    }
    // The vertex and pixel overrides share the same two readers, so one program can serve both
    // maps.
    bool SetVertexShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiCount) override
    {
        return Read(pkEntry, pvValue, uiCount);
    }
    bool SetVertexShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements,
                                      uint32_t uiRows, const uint16_t* pusIndices) override
    {
        return ReadArray(pkEntry, pvValues, uiElements, uiRows, pusIndices);
    }
    bool SetPixelShaderConstant(const ShaderConstantEntry* pkEntry, const void* pvValue, uint32_t uiCount) override
    {
        return Read(pkEntry, pvValue, uiCount);
    }
    bool SetPixelShaderConstantArray(const ShaderConstantEntry* pkEntry, const void* pvValues, uint32_t uiElements,
                                     uint32_t uiRows, const uint16_t* pusIndices) override
    {
        return ReadArray(pkEntry, pvValues, uiElements, uiRows, pusIndices);
    }
    // Must be set before a map is evaluated; left at 0, the first array element read fails the
    // index check.
    uint32_t m_uiMatrices = 0;
    std::vector<uint8_t> m_kScratch;
};

// A bounded reader of the input.
struct Input
{
    const uint8_t* pucData;
    size_t uiSize;
    size_t uiAt = 0;
    // Takes four bytes, lowest first. Past the end the missing bytes count as 0, so a last pair 01
    // 02 gives 0x0201.
    uint32_t Word()
    {
        uint32_t uiWord = 0;
        for (int i = 0; i < 4 && uiAt < uiSize; ++i)
            uiWord |= static_cast<uint32_t>(pucData[uiAt++]) << (8 * i);
        return uiWord;
    }
    uint8_t Byte() { return uiAt < uiSize ? pucData[uiAt++] : 0; }
    bool More() const { return uiAt < uiSize; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 4096)
        return 0;
    NiD3DShaderFactory::CreateShaderFactory();
    Input kIn{pucData, uiSize};

    // The state tables and the packing numbering take any numbers.
    for (int i = 0; i < 4; ++i)
    {
        uint32_t uiOut = 0;
        const uint32_t uiState = kIn.Word(), uiValue = kIn.Word();
        NSBStateTables::ConvertRenderState(uiState, uiOut);
        NSBStateTables::ConvertRenderStateValue(uiState, uiValue, uiOut);
        NSBStateTables::ConvertStageState(uiState, uiOut);
        NSBStateTables::ConvertStageStateValue(uiState, uiValue, uiOut);
        NSBStateTables::ConvertSamplerStateValue(uiState, uiValue, uiOut);
        NSBStateTables::RenderStateName(uiState);
    }
    NSBPackingDef kPacking;
    for (int i = 0; i < 4; ++i)
        kPacking.AddPackingEntry(kIn.Byte() % 80, kIn.Byte(), kIn.Word(), kIn.Word(), 0, kIn.Byte(), 0);
    FUZZ_CHECK(kPacking.GetDeclarationEntryNumbers().size() == kPacking.GetEntryCount());

    NiRefPtr<NiTriShape> spShape(new NiTriShape(3, new NiPoint3[3]{}, nullptr, nullptr, nullptr, 0, 0, 1,
                                                new uint16_t[3]{0, 1, 2}));
    NiRefPtr<NiFloatsExtraData> spFloats(new NiFloatsExtraData);
    // From 0 to 19 floats, so the data may be empty or end partway through a register.
    std::vector<float> kFloats(kIn.Byte() % 20, 1.0f);
    spFloats->SetArray(static_cast<uint32_t>(kFloats.size()), kFloats.data());
    // The name is also the first of the keys below, which lets a map entry ask for this data.
    spShape->AddExtraDataWithName("A", spFloats.get());
    NiRefPtr<NiInheritedProperties> spProperties(new NiInheritedProperties());
    NiRefPtr<NiInheritedEffects> spEffects(new NiInheritedEffects());
    NiRefPtr<NiPointLight> spLight(new NiPointLight);
    spEffects->Add(spLight.get());
    // Four matrices of up to four rows.
    float afBones[4 * 4 * 4] = {};
    NiRefPtr<NiSkinInstance> spSkin(new NiSkinInstance);
    spSkin->SetBoneMatrices(afBones);
    spSkin->SetBoneMatrixCount(4);
    // Either layout fits afBones: four matrices of 4 rows use all 64 floats, of 3 rows 48.
    spSkin->SetBoneMatrixLayout(kIn.Byte() % 2 ? 3 : 4);
    SkinPartitionRecord kPartition;
    kPartition.m_usBones = kIn.Byte() % 6;
    // One element more than the bones, so the array is not empty when the count is 0.
    kPartition.m_pusBones = std::make_unique<uint16_t[]>(kPartition.m_usBones + 1);
    // Indexes run from 0 to 7 while the skin holds 4 matrices, so 4 to 7 name none; ReadArray
    // fails the run if a map hands one over.
    for (uint32_t i = 0; i < kPartition.m_usBones; ++i)
        kPartition.m_pusBones[i] = kIn.Byte() % 8;

    NiRefPtr<NiD3DShaderConstantMap> spMap(new NiD3DShaderConstantMap(nullptr));
    NiRefPtr<NSBPixelConstantMap> spPixelMap(new NSBPixelConstantMap(nullptr));
    static const char* const kKeys[] = {"A", "B", "WorldViewProj", "BoneMatrix3", "sin_time", "TaylorCos",
                                        "Diffuse@@L", "WorldTransform@@L", "Ambient", "time_sin_cos_tan"};
    // The setup above uses at least 79 bytes, so a shorter input evaluates empty maps. Each pass
    // takes at least one byte, so the loop ends even if the entry count does not grow.
    while (kIn.More() && spMap->GetEntryCount() < 16)
    {
        const char* pcKey = kKeys[kIn.Byte() % 10];
        const uint32_t uiFlags = kIn.Word();
        const uint32_t uiExtra = kIn.Word();
        const uint32_t uiRegister = kIn.Byte();
        const uint32_t uiCount = kIn.Byte() % 20;
        // The size is chosen apart from the register count and stride, so an entry can claim more
        // than it holds, such as 4 registers (64 bytes) over 10 bytes of data.
        std::vector<uint8_t> kBytes(kIn.Byte() % 80);
        for (uint8_t& ucByte : kBytes)
            ucByte = kIn.Byte();
        const uint32_t uiStride = kIn.Byte() % 20;
        spMap->AddEntry(pcKey, uiFlags, uiExtra, uiRegister, uiCount, nullptr, static_cast<uint32_t>(kBytes.size()),
                        uiStride, kBytes.data(), true);
        spPixelMap->AddEntry(pcKey, uiFlags, uiExtra, uiRegister, uiCount, nullptr,
                             static_cast<uint32_t>(kBytes.size()), uiStride, kBytes.data(), true);
    }
    NiRefPtr<ReadingProgram> spProgram(new ReadingProgram);
    // Has to equal the bone matrix count given to the skin above.
    spProgram->m_uiMatrices = 4;
    NiD3DDrawCall kCall;
    kCall.pkGeometry = spShape.get();
    kCall.pkProperties = spProperties.get();
    kCall.pkEffects = spEffects.get();
    kCall.pkSkin = spSkin.get();
    kCall.pkPartition = &kPartition;
    // The results are not checked, because refusing an entry is a valid outcome; only a failed
    // check or a bad read ends the run.
    spMap->SetShaderConstants(spProgram.get(), kCall);
    spPixelMap->SetShaderConstants(spProgram.get(), kCall);
    // The matrices are a local array, so the skin is detached from them before the function
    // returns.
    spSkin->SetBoneMatrices(nullptr);
    return 0;
}
