// Shader code as the devices read it: the input's words are translated to GLSL. A translated
// shader's code ends within the input, names only declared constant registers inside its arrays,
// and reads only samplers it declares. The code's constant table is read too: every constant
// claims at most 4 rows and columns, and setting four matrices or sixteen floats through any
// constant or element reads only those values.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/shaders/D3DX9Shader.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/recording/RecordingMachine.h"
#include "platform/gfx/shaders/ShaderTranslator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A recording device, made once, that the constant sets write to (its call log emptied per input).
d3d9::IDirect3DDevice9* Device()
{
    static d3d9::D3DRef<d3d9::IDirect3DDevice9> s_kDevice;
    static std::shared_ptr<d3d9::RecordingMachine> s_spMachine;
    if (!s_spMachine)
    {
        s_spMachine = std::make_shared<d3d9::RecordingMachine>();
        d3d9::InstallRecordingDirect3D(s_spMachine);
        void* pvLibrary = d3d9::LoadDirect3DLibrary("D3D9.DLL");
        static d3d9::D3DRef<d3d9::IDirect3D9> s_kDirect3D;
        s_kDirect3D.Reset(d3d9::GetDirect3DFunction(pvLibrary, "Direct3DCreate9")(d3d9::D3D_SDK_VERSION));
        d3d9::D3DPRESENT_PARAMETERS kParameters;
        kParameters.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
        kParameters.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
        kParameters.Windowed = 1;
        s_kDirect3D->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, nullptr, d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &kParameters, s_kDevice.Out());
    }
    s_spMachine->ClearCalls();
    return s_kDevice.Get();
}

void SetThrough(d3d9::ID3DXConstantTable* pkTable, d3d9::D3DXHANDLE hConstant)
{
    d3d9::D3DXCONSTANT_DESC kDesc;
    if (pkTable->GetConstantDesc(hConstant, &kDesc, nullptr) != d3d9::D3D_OK)
        return;
    FUZZ_CHECK(kDesc.Rows <= 4 && kDesc.Columns <= 4);
    // Heap copies, so that a read past them is seen.
    const auto spMatrices = std::make_unique<d3d9::D3DXMATRIX[]>(4);
    const auto spFloats = std::make_unique<float[]>(16);
    pkTable->SetMatrixArray(Device(), hConstant, spMatrices.get(), 4);
    pkTable->SetMatrix(Device(), hConstant, spMatrices.get());
    pkTable->SetFloatArray(Device(), hConstant, spFloats.get(), 16);
    pkTable->SetVector(Device(), hConstant, spFloats.get());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    std::vector<uint32_t> kWords(uiSize / 4);
    if (!kWords.empty())
        std::memcpy(kWords.data(), pucData, kWords.size() * 4);
    d3d9::TranslatedShader kShader;
    std::string strError;
    const bool bOk = d3d9::TranslateShader(kWords.data(), kWords.size(), kShader, strError);
    const size_t uiLength = d3d9::ShaderTokenLength(kWords.data(), kWords.size());
    d3d9::D3DRef<d3d9::ID3DXConstantTable> kTable;
    if (d3d9::D3DXGetShaderConstantTable(kWords.data(), static_cast<d3d9::UINT>(kWords.size() * 4), kTable.Out()) ==
        d3d9::D3D_OK)
    {
        const d3d9::UINT uiConstants = std::min<d3d9::UINT>(kTable->GetConstantCount(), 64);
        for (d3d9::UINT i = 0; i < uiConstants; ++i)
        {
            const d3d9::D3DXHANDLE hConstant = kTable->GetConstant(nullptr, i);
            SetThrough(kTable.Get(), hConstant);
            for (d3d9::UINT e = 0; e < 8; ++e)
                if (const d3d9::D3DXHANDLE hElement = kTable->GetConstantElement(hConstant, e))
                    SetThrough(kTable.Get(), hElement);
        }
    }
    if (!bOk)
    {
        FUZZ_CHECK(!strError.empty());
        FUZZ_CHECK(kShader.strSource.empty());
        return 0;
    }
    FUZZ_CHECK(uiLength > 0 && uiLength <= kWords.size());
    FUZZ_CHECK(!kShader.strSource.empty());
    FUZZ_CHECK(kShader.uiFloatConstants <= (kShader.bPixel ? d3d9::kShaderPixelFloatConstants
                                                            : d3d9::kShaderVertexFloatConstants));
    for (const d3d9::TranslatedShader::FloatDef& kDef : kShader.kFloatDefs)
        FUZZ_CHECK(kDef.uiRegister < kShader.uiFloatConstants);
    for (const d3d9::TranslatedShader::SamplerUniform& kSampler : kShader.kSamplerUniforms)
        FUZZ_CHECK(kSampler.uiUnit < d3d9::kShaderSamplers && (kShader.uiSamplerMask & (1u << kSampler.uiUnit)));
    return 0;
}
