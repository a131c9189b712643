#pragma once
// Pixel-test support: the sample data set's two text tables loaded (the titles and labels the
// windows show are its texts) and interface texture 4 painted with the sample interface skin, as
// the sample scenes' frames and buttons expect.
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/os/OsServices.h"

#include <array>
#include <string>
#include <vector>

namespace windowtest
{
// Writes the sample data set into kDir's "data" folder and loads both text tables from it.
inline bool LoadSampleTexts(const std::string& kDir)
{
    const std::string kData = os::WithTrailingSeparator(kDir) + "data/";
    DataFileChecksums::GetInstance().Reset();
    return WriteSampleDataSet(kData) && TextData::Load((kData + "TextData.qzt").c_str()) &&
           TextData2::Load((kData + "TextData2.qzt").c_str());
}

inline void ReleaseSampleTexts()
{
    TextData::Release();
    TextData2::Release();
}

// Interface texture 4 becomes the sample skin picture.
inline void UseSampleUiSkin()
{
    std::vector<uint32_t> kSkin(size_t(kUiSkinSide) * kUiSkinSide, 0u);
    PaintUiSkin(kSkin);
    Textures()[4] = MakeTexture(kUiSkinSide, kUiSkinSide, [&kSkin](uint32_t x, uint32_t y) {
        const uint32_t p = kSkin[size_t(y) * kUiSkinSide + x];
        return std::array<uint8_t, 4>{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    });
}
}  // namespace windowtest
