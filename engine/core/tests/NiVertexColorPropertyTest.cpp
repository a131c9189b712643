// The vertex-colour property: defaults, old flags, comparison without the flags, debug lines.
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

TEST(NiVertexColorPropertyTest, Defaults)
{
    NiRefPtr<NiVertexColorProperty> spVertex = new NiVertexColorProperty;
    EXPECT_EQ(spVertex->GetFlags(), 0);
    EXPECT_EQ(spVertex->GetSourceMode(), uint32_t(NiVertexColorProperty::SOURCE_IGNORE));
    EXPECT_EQ(spVertex->GetLightingMode(), uint32_t(NiVertexColorProperty::LIGHTING_E_A_D));
}

TEST(NiVertexColorPropertyTest, PropertiesDifferingOnlyInFlagsCompareEqual)
{
    NiRefPtr<NiVertexColorProperty> spA = new NiVertexColorProperty;
    NiRefPtr<NiVertexColorProperty> spB = new NiVertexColorProperty;
    // All three low flag bits are set here while spA keeps 0, yet the two still compare equal,
    // because IsEqual leaves the flags word out.
    spB->SetFlags(0x0007);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Putting the lighting mode back to its default leaves the source mode as the only compared
    // difference, so the next check cannot pass because of the lighting.
    spB->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    spB->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
}

TEST(NiVertexColorPropertyTest, OldFilesKeepTheLowThreeBitsAndReadBothModes)
{
    PropLoaderScope kScope;
    PropFileBuilder kFile(NiObjectStream::PackVersion(10, 0, 1, 0));
    // After the common property part the body holds the source mode and then the lighting mode.
    // The final 0 reads back as LIGHTING_E, which differs from the constructor's LIGHTING_E_A_D,
    // so a mode that was not read would show.
    kFile.Top(kFile.Add("NiVertexColorProperty",
                        kFile.PropertyPart("vc", 0x00FD).U32(NiVertexColorProperty::SOURCE_AMB_DIFF).U32(0)));
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    NiVertexColorProperty* pkVertex = static_cast<NiVertexColorProperty*>(spLoaded.get());
    // The old flags word is masked to three bits: 0x00FD & 0x0007 = 0x0005.
    EXPECT_EQ(pkVertex->GetFlags(), 0x0005);
    EXPECT_EQ(pkVertex->GetSourceMode(), uint32_t(NiVertexColorProperty::SOURCE_AMB_DIFF));
    EXPECT_EQ(pkVertex->GetLightingMode(), uint32_t(NiVertexColorProperty::LIGHTING_E));

    // Saved at the current version the flags word is its own and round-trips.
    NiRefPtr<NiObject> spAgain = PropRoundTrip(pkVertex);
    ASSERT_TRUE(spAgain);
    // The flags need their own check, since the IsEqual below would pass even if they were lost.
    EXPECT_EQ(static_cast<NiVertexColorProperty*>(spAgain.get())->GetFlags(), 0x0005);
    EXPECT_TRUE(pkVertex->IsEqual(spAgain.get()));
}

TEST(NiVertexColorPropertyTest, DebugLinesNameBothModes)
{
    NiRefPtr<NiVertexColorProperty> spVertex = new NiVertexColorProperty;
    const std::vector<std::string> kLines = PropDebugLines(*spVertex);
    const int iHeader = PropFindLine(kLines, "--- NiVertexColorProperty ---");
    ASSERT_GE(iHeader, 0);
    // The header and the two mode lines must be the last three.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 3);
    EXPECT_EQ(kLines[size_t(iHeader) + 1], "m_eSource = SOURCE_IGNORE");
    EXPECT_EQ(kLines[size_t(iHeader) + 2], "m_eLighting = LIGHTING_E_A_D");
}
