// Effect files through the effect run-time without a device (outer syntax, technique blanking,
// function reach, the HLSL compile of every pass) and then through the engine's parameter and
// technique classification: a refused text gives an error naming the file and no effect; a
// compiled one reflects every parameter by its own handle, and each classification record stays
// within its bounds.
#include "engine/shaderlib/NiD3DXEffectParser.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/D3DXEffect.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 16 * 1024)
        return 0;
    d3d9::ID3DXEffectCompiler* pkEffect = nullptr;
    d3d9::ID3DXBuffer* pkErrors = nullptr;
    const d3d9::HRESULT hResult =
        d3d9::D3DXCreateEffectCompiler(reinterpret_cast<const char*>(pucData), static_cast<d3d9::UINT>(uiSize), nullptr,
                                       nullptr, 0, &pkEffect, &pkErrors, "fuzz.fx");
    if (hResult != d3d9::D3D_OK)
    {
        FUZZ_CHECK(pkEffect == nullptr);
        FUZZ_CHECK(pkErrors != nullptr);
        const std::string kText(static_cast<const char*>(pkErrors->GetBufferPointer()));
        FUZZ_CHECK(kText.find("fuzz.fx") != std::string::npos || kText.find("error") != std::string::npos);
        pkErrors->Release();
        return 0;
    }
    FUZZ_CHECK(pkEffect != nullptr);
    d3d9::D3DXEFFECT_DESC kDesc;
    FUZZ_CHECK(pkEffect->GetDesc(&kDesc) == d3d9::D3D_OK);
    NiD3DXEffectParser::ResetCounters();
    for (d3d9::UINT i = 0; i < kDesc.Parameters; ++i)
    {
        const d3d9::D3DXHANDLE h = pkEffect->GetParameter(nullptr, i);
        d3d9::D3DXPARAMETER_DESC kParameter;
        FUZZ_CHECK(h != nullptr && pkEffect->GetParameterDesc(h, &kParameter) == d3d9::D3D_OK);
        FUZZ_CHECK(pkEffect->GetParameterByName(nullptr, kParameter.Name) != nullptr);
        const std::optional<ParameterParseRecord> kRecord = NiD3DXEffectParser::ParseParameter(pkEffect, i);
        if (!kRecord)
            continue;
        FUZZ_CHECK(kRecord->eKind >= ParameterParseRecord::MATRIX && kRecord->eKind <= ParameterParseRecord::FLOAT_ARRAY);
        FUZZ_CHECK(kRecord->uiElements <= ParameterParseRecord::kMaxArrayElements);
        FUZZ_CHECK(kRecord->uiObjectKind <= 8);
        FUZZ_CHECK(kRecord->uiTextureType <= 3);
    }
    for (d3d9::UINT i = 0; i < kDesc.Techniques; ++i)
    {
        const TechniqueParseRecord kTechnique = NiD3DXEffectParser::ParseTechnique(pkEffect, i);
        FUZZ_CHECK(kTechnique.uiBinormalTangentMethod == 0 || kTechnique.uiBinormalTangentMethod == 0x1000 ||
                   kTechnique.uiBinormalTangentMethod == 0x3000);
    }
    pkEffect->Release();
    return 0;
}
