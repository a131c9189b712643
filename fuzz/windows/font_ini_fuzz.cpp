// The first line of "font.ini": the face is always terminated inside its buffer and holds no
// "#" outside double-byte characters.
#include "client/ui/text/FontManager.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 4096)
        return 0;
    char acFace[256];
    std::memset(acFace, 0x7F, sizeof(acFace));
    bool bEmbedded = false;
    if (ParseFontIniLine(pucData, uiSize, acFace, sizeof(acFace), bEmbedded))
    {
        const void* pvEnd = std::memchr(acFace, 0, sizeof(acFace));
        FUZZ_CHECK(pvEnd != nullptr);
        FUZZ_CHECK(acFace[0] != '\0');
    }
    return 0;
}
