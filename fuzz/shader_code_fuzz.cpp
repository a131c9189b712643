// Shader code as the devices read it: the input's words are translated to GLSL. A translated
// shader's code ends within the input, names only declared constant registers inside its arrays,
// and reads only samplers it declares.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/ShaderTranslator.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
