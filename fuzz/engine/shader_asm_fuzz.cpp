// Shader assembly text: assembled code ends with the end token and reads back through the code
// reader to the same length; an error names a line of the text.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/shaders/ShaderAssembler.h"
#include "platform/gfx/shaders/ShaderTranslator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    std::vector<uint32_t> kTokens;
    std::string strErrors;
    const char* pcText = reinterpret_cast<const char*>(pucData);
    if (!d3d9::AssembleShader(pcText, uiSize, "fuzz", kTokens, strErrors))
    {
        FUZZ_CHECK(kTokens.empty());
        FUZZ_CHECK(strErrors.rfind("fuzz(", 0) == 0);
        const size_t uiLines = static_cast<size_t>(std::count(pcText, pcText + uiSize, '\n')) + 1;
        const size_t uiLine = std::stoul(strErrors.substr(5));
        FUZZ_CHECK(uiLine >= 1 && uiLine <= uiLines);
        return 0;
    }
    FUZZ_CHECK(!kTokens.empty() && kTokens.back() == 0x0000FFFFu);
    FUZZ_CHECK(d3d9::ShaderTokenLength(kTokens.data(), kTokens.size()) == kTokens.size());
    d3d9::TranslatedShader kShader;
    std::string strError;
    d3d9::TranslateShader(kTokens.data(), kTokens.size(), kShader, strError);
    return 0;
}
