// The z-buffer property: defaults, the test function of old files, comparison, debug lines.
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

TEST(NiZBufferPropertyTest, DefaultIsTestAndWriteOnLessEqual)
{
    NiRefPtr<NiZBufferProperty> spZ = new NiZBufferProperty;
    // Flags value 3 is the test bit and the write bit together.
    EXPECT_EQ(spZ->GetFlags(), 3);
    EXPECT_TRUE(spZ->GetZBufferTest());
    EXPECT_TRUE(spZ->GetZBufferWrite());
    EXPECT_EQ(spZ->GetTestFunction(), uint32_t(NiAlphaProperty::TEST_LESSEQUAL));
}

TEST(NiZBufferPropertyTest, FilesBefore4105KeepTheDefaultTest)
{
    PropLoaderScope kScope;
    struct Case
    {
        uint32_t uiHeaderVersion;
        uint32_t uiBodyVersion;
        bool bHasTest;
    };
    const Case kCases[] = {
        {NiObjectStream::PackVersion(4, 2, 1, 0), NiObjectStream::PackVersion(4, 1, 0, 4), false},
        {NiObjectStream::PackVersion(4, 2, 1, 0), NiObjectStream::PackVersion(4, 1, 0, 5), true},
        {NiObjectStream::PackVersion(4, 2, 1, 0), NiObjectStream::PackVersion(4, 2, 1, 0), true},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << kCase.uiBodyVersion);
        PropFileBuilder kFile(kCase.uiBodyVersion, kCase.uiHeaderVersion);
        // Only the two low bits survive loading: 0xFFFE & 0x0003 = 0x0002, so one switch is off
        // and the other on.
        PropBytes kBody = kFile.PropertyPart("z", 0xFFFE);
        // TEST_GREATER differs from the default, which tells a value read from the file from one
        // left by the constructor. When the word is absent, TEST_LESSEQUAL has to stay.
        if (kCase.bHasTest)
            kBody.U32(NiAlphaProperty::TEST_GREATER);
        kFile.Top(kFile.Add("NiZBufferProperty", kBody));
        PropOldVersionStream kStream(kCase.uiBodyVersion);
        NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
        ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
        NiZBufferProperty* pkZ = static_cast<NiZBufferProperty*>(spLoaded.get());
        EXPECT_EQ(pkZ->GetFlags(), 0x0002);
        EXPECT_EQ(pkZ->GetTestFunction(),
                  uint32_t(kCase.bHasTest ? NiAlphaProperty::TEST_GREATER : NiAlphaProperty::TEST_LESSEQUAL));
    }
}

TEST(NiZBufferPropertyTest, ComparesBothFlagBitsAndTheTest)
{
    NiRefPtr<NiZBufferProperty> spA = new NiZBufferProperty;
    NiRefPtr<NiZBufferProperty> spB = new NiZBufferProperty;
    // The low two bits of 0xFFF3 are both set, as in the default 3, and the extra high bits do not
    // affect the comparison.
    spB->SetFlags(0xFFF3);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetZBufferWrite(false);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Each switch goes back to true before the next change, so each check sees a single
    // difference.
    spB->SetZBufferWrite(true);
    spB->SetZBufferTest(false);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetZBufferTest(true);
    spB->SetTestFunction(NiAlphaProperty::TEST_LESS);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
}

TEST(NiZBufferPropertyTest, DebugLines)
{
    NiRefPtr<NiZBufferProperty> spZ = new NiZBufferProperty;
    spZ->SetZBufferWrite(false);
    const std::vector<std::string> kLines = PropDebugLines(*spZ);
    const int iHeader = PropFindLine(kLines, "--- NiZBufferProperty ---");
    ASSERT_GE(iHeader, 0);
    // Three value lines follow the header and nothing comes after them.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 4);
    EXPECT_EQ(kLines[size_t(iHeader) + 1], "m_bZTest = true");
    EXPECT_EQ(kLines[size_t(iHeader) + 2], "m_bZWrite = false");
    EXPECT_EQ(kLines[size_t(iHeader) + 3], "m_eTest = TEST_LESSEQUAL");
}
