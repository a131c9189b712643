// Text shader files through the parser: every shader of a parsed file writes out, reads back and
// writes out to the same bytes; the parse never ends the process; nothing stays alive once the
// parsed shaders are released, whether the file parsed or not.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NsfParser.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace
{
std::vector<unsigned char> SaveText(const NSBShader& kShader)
{
    EngineMemoryStream kStream;
    FUZZ_CHECK(kShader.SaveBinary(kStream, false));
    return std::vector<unsigned char>(kStream.GetData(), kStream.GetData() + kStream.GetSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    const uint32_t uiAlive = NiRefObject::GetLiveObjectCount();
    const int iErrors = ParseNsfText("fuzz.nsf", reinterpret_cast<const char*>(pucData), uiSize);
    FUZZ_CHECK(iErrors >= 0);
    if (iErrors == 0)
    {
        for (NsfShaderEntry& kEntry : GetNsfShaderList())
        {
            // Reading a binary shader gives every implementation requirements (empty ones when
            // the file stored none) and marks them for a pass that needs software vertex
            // processing; the parsed shader is completed the same way before it is written.
            NSBShader* pkShader = kEntry.GetShader();
            for (uint32_t i = 0; i < pkShader->GetImplementationArraySize(); ++i)
            {
                NSBImplementation* pkImplementation = pkShader->GetImplementationAt(i);
                if (pkImplementation)
                    pkImplementation->GetRequirements();
                for (uint32_t p = 0; pkImplementation && p < pkImplementation->GetPassArraySize(); ++p)
                {
                    const NSBPassDesc* pkPass = pkImplementation->GetPass(p, false);
                    if (pkPass && pkPass->bSoftwareVP)
                        pkImplementation->GetRequirements()->bSoftwareVPRequired = true;
                }
            }
            const std::vector<unsigned char> kFirst = SaveText(*pkShader);
            EngineMemoryStream kStream(kFirst.data(), static_cast<uint32_t>(kFirst.size()));
            NiRefPtr<NSBShader> spAgain(new NSBShader);
            FUZZ_CHECK(spAgain->LoadBinary(kStream));
            FUZZ_CHECK(SaveText(*spAgain) == kFirst);
        }
    }
    ClearNsfShaderList();
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiAlive);
    return 0;
}
