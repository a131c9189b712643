// Bitmap fonts (".NFF") through the screen string's layout: a read font lays out short, long
// (past the screen coordinates) and many-line texts of every character, plain and centred.
// Checks: a font is read whole or refused with its error; each rectangle's texture corner lies
// inside the font image; a text never gives more rectangles than characters.
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/system/NiSystem.h"
#include "engine/render/renderer/NiFont.h"
#include "engine/render/renderer/NiFontString.h"
#include "engine/render/renderer/NiScreenFontString.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/File.h"

#include <cstdint>
#include <string>

namespace
{
std::string AllCharacters(size_t uiLength, bool bLines)
{
    std::string kText;
    for (size_t i = 0; kText.size() < uiLength; ++i)
    {
        kText += static_cast<char>(1 + i % 255);
        if (bLines && i % 3 == 2)
            kText += '\n';
    }
    return kText;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 1u << 20)
        return 0;
    const std::string kPath = FuzzWorkFolder() + "fuzz.NFF";
    if (!os::WriteWholeFile(kPath.c_str(), pucData, uiSize))
        return 0;
    NiRefPtr<NiFont> spFont = new NiFont(nullptr);
    if (!spFont->Load(kPath.c_str()))
    {
        FUZZ_CHECK(spFont->GetLastError() == NiFont::kErrorNotAFont || spFont->GetLastError() == NiFont::kErrorNewerVersion);
        return 0;
    }
    FUZZ_CHECK(spFont->GetTexture() != nullptr);
    // The long texts pass the 16-bit screen coordinates once glyphs are 5 pixels wide or lines 17
    // pixels high.
    const std::string akTexts[] = {"Hello, World!\nSecond line", AllCharacters(8000, false),
                                   AllCharacters(6000, true)};
    for (const std::string& kText : akTexts)
    {
        for (uint32_t uiFlags : {0u, uint32_t(NiFontString::kCentered)})
        {
            NiRefPtr<NiScreenFontString> spString = new NiScreenFontString(
                spFont.get(), uiFlags | NiFontString::kUseColor, 64, kText.c_str(), NiColorRGBA(1, 1, 1, 1), 100, -50);
            NiScreenTexture* pkScreen = spString->GetScreenTexture();
            FUZZ_CHECK(pkScreen != nullptr);
            FUZZ_CHECK(pkScreen->GetNumScreenRects() <= kText.size());
            for (uint32_t i = 0; i < pkScreen->GetNumScreenRects(); ++i)
            {
                const NiScreenTexture::ScreenRect* pkRect = pkScreen->GetScreenRect(i);
                FUZZ_CHECK(pkRect->m_usTexLeft <= spFont->GetTextureWidth());
                FUZZ_CHECK(pkRect->m_usTexTop <= spFont->GetTextureHeight());
            }
            float fWidth = 0.0f, fHeight = 0.0f;
            spFont->MeasureText(kText.c_str(), fWidth, fHeight);
        }
    }
    return 0;
}
