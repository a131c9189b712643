// The fog property: fields, the conversion of old flags words and the stream layout.
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds a one-object file in the given version and loads it back. The four floats after the flags
// word are the depth (3) and the colour (0.25, 0.5, 1). The cast is unchecked and relies on the
// builder having put nothing but a fog property in the file; the returned reference keeps the
// object alive once the local stream is gone.
NiRefPtr<NiFogProperty> LoadOldFog(uint32_t uiVersion, uint16_t usStored)
{
    PropFileBuilder kFile(uiVersion);
    kFile.Top(kFile.Add("NiFogProperty", kFile.PropertyPart("fog", usStored).F32(3.0f).F32(0.25f).F32(0.5f).F32(1.0f)));
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
    return NiRefPtr<NiFogProperty>(static_cast<NiFogProperty*>(spLoaded.get()));
}
} // namespace

TEST(NiFogPropertyTest, Defaults)
{
    NiRefPtr<NiFogProperty> spFog = new NiFogProperty;
    EXPECT_EQ(spFog->GetFlags(), 0);
    EXPECT_FALSE(spFog->GetFog());
    EXPECT_EQ(spFog->GetFogFunction(), NiFogProperty::FOG_Z_LINEAR);
    EXPECT_FLOAT_EQ(spFog->GetDepth(), 1.0f);
    EXPECT_EQ(spFog->GetFogColor().r, 0.0f);
    EXPECT_EQ(spFog->GetFogColor().g, 0.0f);
    EXPECT_EQ(spFog->GetFogColor().b, 0.0f);
}

TEST(NiFogPropertyTest, OldFlagsWordsAreConvertedByVersion)
{
    PropLoaderScope kScope;
    struct Case
    {
        uint32_t uiVersion;
        uint16_t usStored;
        bool bEnable;
        uint32_t uiFunction;
        uint16_t usFlags;
    };
    const Case kCases[] = {
        // Up to 5.0.0.21: bit 1 is "Enable", bits 3-4 the function.
        {NiObjectStream::PackVersion(5, 0, 0, 21), 0x000A, true, 1, 0x0003},
        {NiObjectStream::PackVersion(5, 0, 0, 21), 0x0011, false, 2, 0x0004},
        {NiObjectStream::PackVersion(4, 2, 1, 0), 0x0002, true, 0, 0x0001},
        // After 5.0.0.21 the low 3 bits stand as they are.
        {NiObjectStream::PackVersion(5, 0, 0, 22), 0x000A, false, 1, 0x0002},
        {NiObjectStream::PackVersion(10, 0, 1, 1), 0xFFF5, true, 2, 0x0005},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << kCase.uiVersion << " " << kCase.usStored);
        NiRefPtr<NiFogProperty> spFog = LoadOldFog(kCase.uiVersion, kCase.usStored);
        ASSERT_TRUE(spFog);
        EXPECT_EQ(spFog->GetFog(), kCase.bEnable);
        EXPECT_EQ(uint32_t(spFog->GetFogFunction()), kCase.uiFunction);
        EXPECT_EQ(spFog->GetFlags(), kCase.usFlags);
        EXPECT_FLOAT_EQ(spFog->GetDepth(), 3.0f);
        EXPECT_FLOAT_EQ(spFog->GetFogColor().g, 0.5f);
    }
}

TEST(NiFogPropertyTest, ComparesEnableDepthFunctionAndColour)
{
    NiRefPtr<NiFogProperty> spA = new NiFogProperty;
    NiRefPtr<NiFogProperty> spB = new NiFogProperty;
    spB->SetFlags(0x0008); // a bit beyond the function
    // Equal although the flags words are 0 and 8: the comparison reads the enable and the
    // function, not the raw word.
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetFog(true);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Clears the enable and bit 3 as well, so the function alone differs in the next check.
    spB->SetFlags(0);
    spB->SetFogFunction(NiFogProperty::FOG_VERTEX_ALPHA);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetFogFunction(NiFogProperty::FOG_Z_LINEAR);
    spB->SetFogColor(NiColorRGB(0.0f, 0.0f, 0.1f));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
}

TEST(NiFogPropertyTest, RoundTripAndDebugLines)
{
    PropLoaderScope kScope;
    NiRefPtr<NiFogProperty> spFog = new NiFogProperty;
    spFog->SetFog(true);
    spFog->SetFogFunction(NiFogProperty::FOG_RANGE_SQ);
    spFog->SetDepth(0.75f);
    spFog->SetFogColor(NiColorRGB(0.25f, 0.5f, 1.0f));
    NiRefPtr<NiObject> spLoaded = PropRoundTrip(spFog.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spFog->IsEqual(spLoaded.get()));
    // Enable 1 | (FOG_RANGE_SQ, which is 1, << 1) = 3.
    EXPECT_EQ(static_cast<NiFogProperty*>(spLoaded.get())->GetFlags(), 0x0003);

    const std::vector<std::string> kLines = PropDebugLines(*spFog);
    const int iHeader = PropFindLine(kLines, "--- NiFogProperty ---");
    ASSERT_GE(iHeader, 0);
    // Header plus four lines: the fog part ends the output, with nothing after the colour.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 5);
    EXPECT_EQ(kLines[size_t(iHeader) + 1], "Enable = true");
    EXPECT_EQ(kLines[size_t(iHeader) + 2], "Depth = 0.75");
    EXPECT_EQ(kLines[size_t(iHeader) + 3], "Function = FOG_RANGE_SQ");
    EXPECT_EQ(kLines[size_t(iHeader) + 4], "Color = (0.250,0.500,1.000)");
}
