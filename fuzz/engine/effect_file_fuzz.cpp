// Effect files through the outer-syntax reader: it answers without ending the process; a refused
// text leaves no partial result and names a line; a read one stays within its bounds and every
// shape it gives is one a declaration can have.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/shaders/EffectFileSyntax.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    d3d9::EffectFileSyntax kSyntax;
    std::string kError;
    const bool bRead =
        d3d9::ParseEffectSyntax(reinterpret_cast<const char*>(pucData), uiSize, "fuzz.fx", kSyntax, kError);
    if (!bRead)
    {
        FUZZ_CHECK(kError.rfind("fuzz.fx(", 0) == 0);
        FUZZ_CHECK(kSyntax.kParameters.empty() && kSyntax.kTechniques.empty());
        return 0;
    }
    FUZZ_CHECK(kSyntax.kParameters.size() <= d3d9::kEffectMaxItems);
    FUZZ_CHECK(kSyntax.kTechniques.size() <= d3d9::kEffectMaxItems);
    for (const d3d9::EffectParameterSyntax& kParameter : kSyntax.kParameters)
    {
        FUZZ_CHECK(!kParameter.kName.empty() && !kParameter.kType.empty());
        FUZZ_CHECK(kParameter.uiRows >= 1 && kParameter.uiRows <= 4);
        FUZZ_CHECK(kParameter.uiColumns >= 1 && kParameter.uiColumns <= 4);
        FUZZ_CHECK(kParameter.uiElements <= 65536);
        FUZZ_CHECK(kParameter.kValues.size() <= d3d9::kEffectMaxValues);
        FUZZ_CHECK(kParameter.kAnnotations.size() <= d3d9::kEffectMaxItems);
    }
    for (const d3d9::EffectTechniqueSyntax& kTechnique : kSyntax.kTechniques)
    {
        FUZZ_CHECK(kTechnique.kPasses.size() <= d3d9::kEffectMaxItems);
        for (const d3d9::EffectPassSyntax& kPass : kTechnique.kPasses)
        {
            FUZZ_CHECK(kPass.kStates.size() <= d3d9::kEffectMaxItems);
            FUZZ_CHECK(kPass.kVertexShader.kProfile.empty() == kPass.kVertexShader.kFunction.empty());
            FUZZ_CHECK(kPass.kPixelShader.kProfile.empty() == kPass.kPixelShader.kFunction.empty());
        }
    }
    return 0;
}
