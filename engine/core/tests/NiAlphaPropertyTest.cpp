// The alpha property: its flags word with blending, blend functions, alpha test and sorting,
// the test reference, old files and debug lines.
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

TEST(NiAlphaPropertyTest, DefaultIsBlendingOffSourceAlphaInverseSourceAlphaTestOff)
{
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    // 236 is 6 << 1 for the source function plus 7 << 5 for the destination function, 12 + 224.
    // Blending (bit 0), the alpha test (bit 9), the test function (bits 10 to 12) and the
    // no-sorter bit (13) are all zero, so TEST_ALWAYS is the value 0.
    EXPECT_EQ(spAlpha->GetFlags(), 236);
    EXPECT_FALSE(spAlpha->GetAlphaBlending());
    EXPECT_EQ(spAlpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
    EXPECT_EQ(spAlpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
    EXPECT_FALSE(spAlpha->GetAlphaTesting());
    EXPECT_EQ(spAlpha->GetTestMode(), NiAlphaProperty::TEST_ALWAYS);
    EXPECT_FALSE(spAlpha->GetNoSorter());
    EXPECT_EQ(spAlpha->GetTestRef(), 0);
    EXPECT_EQ(spAlpha->Type(), uint32_t(NiProperty::ALPHA));
}

TEST(NiAlphaPropertyTest, SettersChangeOnlyTheirBits)
{
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    // Only bit 0 is added: 236 + 1.
    EXPECT_EQ(spAlpha->GetFlags(), 237);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHASAT);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_ONE);
    spAlpha->SetAlphaTesting(true);
    spAlpha->SetTestMode(NiAlphaProperty::TEST_NEVER);
    spAlpha->SetNoSorter(true);
    // The fields from low to high: blending, source function 10, destination function 0, test on,
    // test function 7, no sorter. Together they give 0x3E15, so a setter that spilled into a
    // neighbouring field or left old bits of 236 behind would show here.
    EXPECT_EQ(spAlpha->GetFlags(), uint16_t(0x0001 | (10 << 1) | (0 << 5) | 0x0200 | (7 << 10) | 0x2000));
    EXPECT_EQ(spAlpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHASAT);
    EXPECT_EQ(spAlpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_ONE);
    EXPECT_EQ(spAlpha->GetTestMode(), NiAlphaProperty::TEST_NEVER);
    spAlpha->SetAlphaBlending(false);
    spAlpha->SetAlphaTesting(false);
    spAlpha->SetNoSorter(false);
    // Switching the three features off clears only their own bits. The chosen functions stay in
    // the word, 0x1C14, and would apply again when the features are switched back on.
    EXPECT_EQ(spAlpha->GetFlags(), uint16_t((10 << 1) | (7 << 10)));

    // The flags word as the mini-house sets it: blending, test on with GREATEREQUAL.
    spAlpha->SetFlags(0x1A43);
    EXPECT_TRUE(spAlpha->GetAlphaBlending());
    EXPECT_TRUE(spAlpha->GetAlphaTesting());
    // 0x1A43 >> 10 is 6, the value of GREATEREQUAL; bit 0 and bit 9 are set for blending and the
    // test.
    EXPECT_EQ(spAlpha->GetTestMode(), NiAlphaProperty::TEST_GREATEREQUAL);
}

TEST(NiAlphaPropertyTest, BitsFourteenAndFifteenAreIgnoredByComparison)
{
    NiRefPtr<NiAlphaProperty> spA = new NiAlphaProperty;
    NiRefPtr<NiAlphaProperty> spB = new NiAlphaProperty;
    // The two top bits lie above the last field, bit 13, and carry no meaning for the comparison.
    spB->SetFlags(uint16_t(236 | 0x4000 | 0x8000));
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    // Bit 13 is the no-sorter bit, the highest one that still counts, so this marks the edge of
    // the compared range.
    spB->SetFlags(uint16_t(236 | 0x2000));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // The flags are made equal again so that the test reference alone causes the difference.
    spB->SetFlags(236);
    spB->SetTestRef(1);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
}

TEST(NiAlphaPropertyTest, WritesTheFlagsWordAndTheTestReference)
{
    PropLoaderScope kScope;
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spAlpha->SetFlags(0x1A43);
    spAlpha->SetTestRef(9);
    const std::vector<unsigned char> kBytes = PropSave({spAlpha.get()});
    // Three bytes of body and eight bytes after it. The check also keeps the unsigned subtractions
    // below from wrapping on a short or empty result.
    ASSERT_GE(kBytes.size(), 11u);
    // The body is the last thing before the top-level list (count and one link id).
    const size_t uiBodyEnd = kBytes.size() - 8;
    // The word is stored low byte first, so 0x1A43 appears as 0x43, 0x1A, followed by the one-byte
    // reference.
    EXPECT_EQ(kBytes[uiBodyEnd - 3], 0x43);
    EXPECT_EQ(kBytes[uiBodyEnd - 2], 0x1A);
    EXPECT_EQ(kBytes[uiBodyEnd - 1], 9);

    NiRefPtr<NiObject> spLoaded = PropRoundTrip(spAlpha.get());
    ASSERT_TRUE(spLoaded);
    EXPECT_EQ(static_cast<NiAlphaProperty*>(spLoaded.get())->GetFlags(), 0x1A43);
    EXPECT_EQ(static_cast<NiAlphaProperty*>(spLoaded.get())->GetTestRef(), 9);
}

TEST(NiAlphaPropertyTest, OldFilesKeepTheLowFourteenBitsOfTheStoredWord)
{
    PropLoaderScope kScope;
    PropFileBuilder kFile(NiObjectStream::PackVersion(4, 2, 2, 0));
    // 0xDA43 is 0x1A43 with bits 14 and 15 set as well. Loading masks with 0x3FFF, which leaves
    // 0x1A43. The byte after the common property part is the test reference.
    kFile.Top(kFile.Add("NiAlphaProperty", kFile.PropertyPart("old", 0xDA43).U8(128)));
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    NiAlphaProperty* pkAlpha = static_cast<NiAlphaProperty*>(spLoaded.get());
    EXPECT_EQ(pkAlpha->GetFlags(), 0x1A43);
    EXPECT_EQ(pkAlpha->GetTestRef(), 128);
    EXPECT_STREQ(pkAlpha->GetName(), "old");
}

TEST(NiAlphaPropertyTest, DebugLinesNameTheFlagFields)
{
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spAlpha->SetTestRef(7);
    const std::vector<std::string> kLines = PropDebugLines(*spAlpha);
    // Other lines may come before this header, so the expected lines are looked up relative to it.
    const int iHeader = PropFindLine(kLines, "--- NiAlphaProperty ---");
    ASSERT_GE(iHeader, 0);
    const std::vector<std::string> kExpected = {
        "m_bAlpha = false",  "m_eSrcBlend = ALPHA_SRCALPHA", "m_eDestBlend = ALPHA_INVSRCALPHA",
        "m_bAlphaTest = false", "m_eTestMode = TEST_ALWAYS", "m_ucTestRef = 7",
        "m_bNoSorter = false"};
    // The exact size proves that nothing follows the seven fields, and it must hold before the
    // loop indexes the lines.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 1 + kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i)
        EXPECT_EQ(kLines[size_t(iHeader) + 1 + i], kExpected[i]);

    // A blend value without a name prints as a number.
    spAlpha->SetSrcBlendMode(NiAlphaProperty::AlphaFunction(13));
    // 13 fits into the four bits of the source field, so it is stored unchanged even though no
    // function has that value.
    EXPECT_NE(PropFindLine(PropDebugLines(*spAlpha), "m_eSrcBlend = 13"), -1);
    // 10 is ALPHA_SRCALPHASAT; 11 has no name, and the lookup answers null instead of a text.
    EXPECT_EQ(NiAlphaProperty::GetAlphaFunctionName(11), nullptr);
    EXPECT_STREQ(NiAlphaProperty::GetTestFunctionName(3), "TEST_LESSEQUAL");
}
