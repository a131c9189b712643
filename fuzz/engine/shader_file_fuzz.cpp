// Binary shader files through the reader: a read file writes out, reads back and writes out to
// the same bytes in either byte order; a refused file leaves no engine object alive once the
// shader goes.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/shaderlib/NSBShader.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace
{
std::vector<unsigned char> Save(const NSBShader& kShader, bool bSwap)
{
    EngineMemoryStream kStream;
    FUZZ_CHECK(kShader.SaveBinary(kStream, bSwap));
    return std::vector<unsigned char>(kStream.GetData(), kStream.GetData() + kStream.GetSize());
}

NiRefPtr<NSBShader> Load(const std::vector<unsigned char>& kBytes)
{
    EngineMemoryStream kStream(kBytes.data(), static_cast<uint32_t>(kBytes.size()));
    NiRefPtr<NSBShader> spShader(new NSBShader);
    FUZZ_CHECK(spShader->LoadBinary(kStream));
    return spShader;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    const uint32_t uiAlive = NiRefObject::GetLiveObjectCount();
    {
        EngineMemoryStream kStream(pucData, static_cast<uint32_t>(uiSize));
        NiRefPtr<NSBShader> spShader(new NSBShader);
        if (spShader->LoadBinary(kStream))
        {
            for (bool bSwap : {false, true})
            {
                const std::vector<unsigned char> kFirst = Save(*spShader, bSwap);
                NiRefPtr<NSBShader> spAgain = Load(kFirst);
                FUZZ_CHECK(Save(*spAgain, bSwap) == kFirst);
            }
        }
    }
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiAlive);
    return 0;
}
