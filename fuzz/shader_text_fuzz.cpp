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
            const std::vector<unsigned char> kFirst = SaveText(*kEntry.GetShader());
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
