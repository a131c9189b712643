// JPEG files written and read back through libjpeg-turbo.
#include "platform/jpeg/JpegWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A fresh folder under the temporary directory, removed with its files at the end.
class JpegTestFolder
{
public:
    JpegTestFolder()
    {
        char acTemplate[] = "/tmp/marova_jpeg_XXXXXX";
        m_kPath = mkdtemp(acTemplate);
    }
    ~JpegTestFolder()
    {
        // rmdir only removes an empty folder, so the files go first.
        for (const std::string& kName : Names())
            unlink((m_kPath + "/" + kName).c_str());
        rmdir(m_kPath.c_str());
    }
    std::string File(const char* pcName) const { return m_kPath + "/" + pcName; }
    // Skips names that start with a dot, which drops the folder's own two entries; a leftover
    // temporary file would still show, since its name starts with the target's name. The order is
    // whatever readdir gives, so the tests compare with a single name.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> kNames;
        if (DIR* pkDir = opendir(m_kPath.c_str()))
        {
            while (dirent* pkEntry = readdir(pkDir))
                if (pkEntry->d_name[0] != '.')
                    kNames.push_back(pkEntry->d_name);
            closedir(pkDir);
        }
        return kNames;
    }

private:
    std::string m_kPath;
};

// A 24 x 16 image, blue first, left half pure blue and right half pure red, rows padded to 80
// bytes.
std::vector<uint8_t> HalfBlueHalfRed()
{
    // Each row holds 24 * 3 = 72 pixel bytes and 8 bytes of 0xEE filler; an encoder that ignored
    // the pitch would take filler for pixels and shift later rows.
    std::vector<uint8_t> kPixels(80 * 16, 0xEE);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 24; ++x)
        {
            uint8_t* pucPixel = &kPixels[y * 80 + x * 3];
            pucPixel[0] = x < 12 ? 255 : 0;
            pucPixel[1] = 0;
            pucPixel[2] = x < 12 ? 0 : 255;
        }
    return kPixels;
}
} // namespace

// Checks the whole path from blue-first input to decoded red, green, blue bytes, and that the
// temporary file is gone afterwards.
TEST(JpegWriterTest, ScreenshotSettingsGiveABaselineYCbCrFileOfTheImage)
{
    JpegTestFolder kFolder;
    const std::vector<uint8_t> kPixels = HalfBlueHalfRed();
    const JpegImage kImage{24, 16, 80, kPixels.data()};
    const std::string kPath = kFolder.File("shot.jpg");
    ASSERT_TRUE(WriteJpeg(ScreenshotJpegProperties(), kPath.c_str(), kImage));

    JpegPixels kRead;
    ASSERT_TRUE(ReadJpeg(kPath.c_str(), kRead));
    EXPECT_EQ(kRead.uiWidth, 24u);
    EXPECT_EQ(kRead.uiHeight, 16u);
    EXPECT_TRUE(kRead.bYCbCr);
    EXPECT_TRUE(kRead.bBaseline);
    EXPECT_EQ(kRead.uiLumaHorizontalSampling, 2u);
    EXPECT_EQ(kRead.uiLumaVerticalSampling, 2u);
    // Blue-first input: the left side is blue, the right side red (allowing for the coding).
    const uint8_t* pucLeft = &kRead.kRgb[(8 * 24 + 2) * 3];
    // Both samples lie in row 8, at columns 2 and 21, well away from the colour edge at column 12,
    // where halved chroma blends the two sides.
    const uint8_t* pucRight = &kRead.kRgb[(8 * 24 + 21) * 3];
    EXPECT_LT(pucLeft[0], 40);
    EXPECT_GT(pucLeft[2], 200);
    EXPECT_GT(pucRight[0], 200);
    EXPECT_LT(pucRight[2], 40);
    EXPECT_EQ(kFolder.Names(), std::vector<std::string>{"shot.jpg"});
}

// Reads the sampling factors back from the file header, so each setting is checked in what was
// stored rather than in what was asked for.
TEST(JpegWriterTest, SubsamplingChoices)
{
    JpegTestFolder kFolder;
    const std::vector<uint8_t> kPixels = HalfBlueHalfRed();
    const JpegImage kImage{24, 16, 80, kPixels.data()};
    const struct
    {
        uint32_t uiSubsampling, uiH, uiV;
        const char* pcName;
    } akCases[] = {{0, 1, 1, "none.jpg"}, {1, 2, 2, "both.jpg"}, {2, 2, 1, "horizontal.jpg"}};
    for (const auto& kCase : akCases)
    {
        const std::string kPath = kFolder.File(kCase.pcName);
        ASSERT_TRUE(WriteJpeg(JpegWriteProperties{kCase.uiSubsampling, 90, 1}, kPath.c_str(), kImage));
        JpegPixels kRead;
        ASSERT_TRUE(ReadJpeg(kPath.c_str(), kRead));
        EXPECT_EQ(kRead.uiLumaHorizontalSampling, kCase.uiH) << kCase.pcName;
        EXPECT_EQ(kRead.uiLumaVerticalSampling, kCase.uiV) << kCase.pcName;
    }
}

// Each refused write fails a different condition, and the folder listing shows that none left a
// file.
TEST(JpegWriterTest, RefusalsLeaveNoFileAndNeverReplaceOne)
{
    JpegTestFolder kFolder;
    const std::vector<uint8_t> kPixels = HalfBlueHalfRed();
    const std::string kExisting = kFolder.File("taken.jpg");
    FILE* pkFile = std::fopen(kExisting.c_str(), "wb");
    ASSERT_NE(pkFile, nullptr);
    std::fputs("mine", pkFile);
    std::fclose(pkFile);

    EXPECT_FALSE(WriteJpeg(JpegWriteProperties{}, kExisting.c_str(), JpegImage{24, 16, 80, kPixels.data()}));
    // A pitch of 60 is below the 72 bytes that 24 pixels need.
    EXPECT_FALSE(WriteJpeg(JpegWriteProperties{}, kFolder.File("a.jpg").c_str(), JpegImage{24, 16, 60, kPixels.data()}));
    EXPECT_FALSE(WriteJpeg(JpegWriteProperties{}, kFolder.File("b.jpg").c_str(), JpegImage{0, 16, 80, kPixels.data()}));
    EXPECT_FALSE(WriteJpeg(JpegWriteProperties{}, kFolder.File("c.jpg").c_str(), JpegImage{24, 16, 80, nullptr}));
    // The folder does not exist, so this gets past the argument checks and fails when mkstemp
    // cannot create the temporary file.
    EXPECT_FALSE(WriteJpeg(JpegWriteProperties{}, (kFolder.File("missing") + "/d.jpg").c_str(),
                           JpegImage{24, 16, 80, kPixels.data()}));
    EXPECT_EQ(kFolder.Names(), std::vector<std::string>{"taken.jpg"});
    pkFile = std::fopen(kExisting.c_str(), "rb");
    char acText[8] = {};
    ASSERT_NE(pkFile, nullptr);
    // Four bytes read into eight zeroed ones leave a terminator for the string comparison below.
    EXPECT_EQ(std::fread(acText, 1, sizeof(acText), pkFile), 4u);
    std::fclose(pkFile);
    EXPECT_STREQ(acText, "mine");

    JpegPixels kRead;
    // The text is no JPEG stream, so reading the header raises a library error that comes back as
    // false through the jump.
    EXPECT_FALSE(ReadJpeg(kExisting.c_str(), kRead));
    EXPECT_EQ(kRead.uiWidth, 0u);
}
