// Effect files through the effect run-time without a device (outer syntax, technique blanking,
// function reach, the HLSL compile of every pass) and then through the engine's parameter and
// technique classification: a refused text gives an error naming the file and no effect; a
// compiled one reflects every parameter by its own handle, each classification record stays
// within its bounds, and the engine's effect file lists only the techniques its sets hold.
#include "engine/shaderlib/NiD3DXEffectFile.h"
#include "engine/shaderlib/NiD3DXEffectParser.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/shaders/D3DXEffect.h"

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
    // The engine's effect file over the compiled effect (no device): it lists exactly the
    // techniques its sets hold, each at its implementation number; its release and destruction
    // walk that list.
    {
        NiD3DXEffectFile kFile("fuzz.fx");
        pkEffect->AddRef();
        FUZZ_CHECK(kFile.SetEffect(pkEffect, nullptr));
        size_t uiHeld = 0;
        for (const auto& kSet : kFile.GetTechniqueSets())
            for (uint32_t i = 0; i < kSet.second->GetSize(); ++i)
                uiHeld += kSet.second->GetAt(i) ? 1 : 0;
        FUZZ_CHECK(uiHeld == kFile.GetTechniques().size());
        for (const auto& spTechnique : kFile.GetTechniques())
        {
            const NiD3DXEffectTechniqueSet* pkSet = kFile.FindTechniqueSet(spTechnique->GetSetName().c_str());
            FUZZ_CHECK(pkSet != nullptr && pkSet->GetAt(spTechnique->GetImplementation()) == spTechnique.get());
        }
        kFile.ReleaseEffect();
    }
    pkEffect->Release();
    return 0;
}
