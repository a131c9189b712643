// The material property: defaults, material indices, revision, stream layout, clone step and
// debug lines.
#include "engine/core/tests/NiPropertyTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <gtest/gtest.h>

TEST(NiMaterialPropertyTest, Defaults)
{
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    EXPECT_EQ(spMaterial->GetAmbientColor().r, 0.5f);
    EXPECT_EQ(spMaterial->GetAmbientColor().b, 0.5f);
    EXPECT_EQ(spMaterial->GetDiffuseColor().g, 0.5f);
    EXPECT_EQ(spMaterial->GetSpecularColor().r, 0.0f);
    EXPECT_EQ(spMaterial->GetEmittance().b, 0.0f);
    EXPECT_EQ(spMaterial->GetShineness(), 4.0f);
    EXPECT_EQ(spMaterial->GetAlpha(), 1.0f);
    // A new material starts at revision 1, which the later tests count from.
    EXPECT_EQ(spMaterial->GetRevisionID(), 1u);
    EXPECT_EQ(spMaterial->GetRendererData(), nullptr);
    // The index comes from a counter shared by the materials of the whole process. Tests that ran
    // earlier may have advanced it, so a lower bound is checked and not a fixed number.
    EXPECT_GE(spMaterial->GetIndex(), 2u);
}

// The materials are created in a strict sequence here, because one more created in between would
// shift the numbers. With the second at n, its clone takes n + 1 and the third material n + 2.
TEST(NiMaterialPropertyTest, EveryMaterialAndEveryCloneGetsTheNextIndex)
{
    NiRefPtr<NiMaterialProperty> spFirst = new NiMaterialProperty;
    NiRefPtr<NiMaterialProperty> spSecond = new NiMaterialProperty;
    EXPECT_EQ(spSecond->GetIndex(), spFirst->GetIndex() + 1);
    NiRefPtr<NiObject> spClone = spSecond->Clone();
    ASSERT_TRUE(spClone);
    EXPECT_EQ(static_cast<NiMaterialProperty*>(spClone.get())->GetIndex(), spSecond->GetIndex() + 1);
    NiRefPtr<NiMaterialProperty> spThird = new NiMaterialProperty;
    EXPECT_EQ(spThird->GetIndex(), spSecond->GetIndex() + 2);
}

TEST(NiMaterialPropertyTest, SettersAdvanceTheRevision)
{
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spMaterial->SetAmbientColor(NiColorRGB(0.1f, 0.2f, 0.3f));
    spMaterial->SetDiffuseColor(NiColorRGB(0.4f, 0.5f, 0.6f));
    spMaterial->SetSpecularColor(NiColorRGB(0.7f, 0.8f, 0.9f));
    spMaterial->SetEmittance(NiColorRGB(1.0f, 0.0f, 0.5f));
    spMaterial->SetShineness(12.0f);
    spMaterial->SetAlpha(0.25f);
    // Six setters, each adding one to the initial 1, make 7. The explicit increment then makes 8.
    EXPECT_EQ(spMaterial->GetRevisionID(), 7u);
    spMaterial->IncrementRevisionID();
    EXPECT_EQ(spMaterial->GetRevisionID(), 8u);
    EXPECT_EQ(spMaterial->GetEmittance().b, 0.5f);
    EXPECT_EQ(spMaterial->GetAlpha(), 0.25f);
}

TEST(NiMaterialPropertyTest, CloneCopiesColoursShininessAndAlphaOnly)
{
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spMaterial->SetEmittance(NiColorRGB(0.2f, 0.3f, 0.4f));
    spMaterial->SetShineness(9.0f);
    spMaterial->SetAlpha(0.5f);
    // Its address merely serves as a non-null value that the clone must not take over.
    int iRendererData = 0;
    spMaterial->SetRendererData(&iRendererData);
    NiRefPtr<NiObject> spCloneObject = spMaterial->Clone();
    NiMaterialProperty* pkClone = static_cast<NiMaterialProperty*>(spCloneObject.get());
    ASSERT_NE(pkClone, nullptr);
    EXPECT_TRUE(spMaterial->IsEqual(pkClone));
    // The source stands at 4 after three setter calls, yet the clone starts again at 1.
    EXPECT_EQ(pkClone->GetRevisionID(), 1u);
    EXPECT_EQ(pkClone->GetRendererData(), nullptr);
    // The two are equal although their indices differ, so equality does not look at the index.
    EXPECT_NE(pkClone->GetIndex(), spMaterial->GetIndex());
    // iRendererData was declared after spMaterial and is therefore destroyed first, so the pointer
    // is withdrawn before the material could be left holding a dead address.
    spMaterial->SetRendererData(nullptr);
}

TEST(NiMaterialPropertyTest, LayoutIsFourColoursShininessAndAlpha)
{
    PropLoaderScope kScope;
    PropFileBuilder kFile(NiObjectStream::PackVersion(10, 0, 1, 0));
    PropBytes kBody = kFile.PropertyPart("old", 0x0001);
    // Three floats each for ambient, diffuse, specular and emittance, then shininess 20 and alpha
    // 0.75. The fifth value, 0.5, is thus the green of the diffuse colour, and the tenth, 1.0, the
    // red of the emittance.
    const float afValues[14] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 0.0f, 0.5f, 20.0f, 0.75f};
    for (float fValue : afValues)
        kBody.F32(fValue);
    kFile.Top(kFile.Add("NiMaterialProperty", kBody));
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    NiMaterialProperty* pkMaterial = static_cast<NiMaterialProperty*>(spLoaded.get());
    EXPECT_EQ(pkMaterial->GetAmbientColor().r, 0.1f);
    EXPECT_EQ(pkMaterial->GetDiffuseColor().g, 0.5f);
    EXPECT_EQ(pkMaterial->GetSpecularColor().b, 0.9f);
    EXPECT_EQ(pkMaterial->GetEmittance().r, 1.0f);
    EXPECT_EQ(pkMaterial->GetEmittance().b, 0.5f);
    EXPECT_EQ(pkMaterial->GetShineness(), 20.0f);
    EXPECT_EQ(pkMaterial->GetAlpha(), 0.75f);

    // Saves the loaded material and reads it back, so writing is checked as well as reading.
    NiRefPtr<NiObject> spAgain = PropRoundTrip(pkMaterial);
    ASSERT_TRUE(spAgain);
    EXPECT_TRUE(pkMaterial->IsEqual(spAgain.get()));
}

TEST(NiMaterialPropertyTest, ComparesEveryColourShininessAndAlpha)
{
    NiRefPtr<NiMaterialProperty> spA = new NiMaterialProperty;
    // Each entry changes one component or one number away from its default, so that a comparison
    // that skips a field is caught. Lambdas without captures convert to plain function pointers.
    const std::vector<void (*)(NiMaterialProperty*)> kChanges = {
        [](NiMaterialProperty* p) { p->SetAmbientColor(NiColorRGB(0.5f, 0.5f, 0.4f)); },
        [](NiMaterialProperty* p) { p->SetDiffuseColor(NiColorRGB(0.4f, 0.5f, 0.5f)); },
        [](NiMaterialProperty* p) { p->SetSpecularColor(NiColorRGB(0.0f, 0.1f, 0.0f)); },
        [](NiMaterialProperty* p) { p->SetEmittance(NiColorRGB(0.0f, 0.0f, 0.1f)); },
        [](NiMaterialProperty* p) { p->SetShineness(5.0f); },
        [](NiMaterialProperty* p) { p->SetAlpha(0.9f); },
    };
    for (size_t i = 0; i < kChanges.size(); ++i)
    {
        SCOPED_TRACE(i);
        // A new material for each step keeps the changes from piling up. The equality check before
        // the change shows that the difference afterwards comes from that change alone.
        NiRefPtr<NiMaterialProperty> spB = new NiMaterialProperty;
        EXPECT_TRUE(spA->IsEqual(spB.get()));
        kChanges[i](spB.get());
        EXPECT_FALSE(spA->IsEqual(spB.get()));
    }
}

TEST(NiMaterialPropertyTest, DebugLines)
{
    NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
    spMaterial->SetEmittance(NiColorRGB(1.0f, 0.25f, 0.125f));
    const std::vector<std::string> kLines = PropDebugLines(*spMaterial);
    const int iHeader = PropFindLine(kLines, "--- NiMaterialProperty ---");
    // Stops if the header was not found, because the position is converted to an unsigned index
    // below.
    ASSERT_GE(iHeader, 0);
    const std::vector<std::string> kExpected = {
        "m_amb = (0.500,0.500,0.500)", "m_diff = (0.500,0.500,0.500)", "m_spec = (0.000,0.000,0.000)",
        "m_emit = (1.000,0.250,0.125)", "m_fShine = 4",                 "m_fAlpha = 1"};
    // The six lines must be the last ones, with nothing after them. Checking the size first also
    // keeps the loop below within the list.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 1 + kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i)
        EXPECT_EQ(kLines[size_t(iHeader) + 1 + i], kExpected[i]);
}

TEST(NiMaterialPropertyTest, DestroyingAMaterialHasTheCurrentRendererReleaseItsData)
{
    {
        NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
        TestRenderer& kRenderer = *spRenderer;
        // Clears the record after the renderer has been created, so that both counts below concern
        // the material alone.
        kRenderer.ClearCalls();
        NiRefPtr<NiMaterialProperty> spMaterial = new NiMaterialProperty;
        EXPECT_EQ(kRenderer.CountCalls("PurgeMaterial"), 0u);
        // Drops the last reference and so destroys the material. The count of 0 just before shows
        // that the call comes from destruction and not from creation.
        spMaterial = nullptr;
        EXPECT_EQ(kRenderer.CountCalls("PurgeMaterial"), 1u);
    }
    // Without a current renderer nothing is asked of anyone.
    NiRefPtr<NiMaterialProperty> spLone = new NiMaterialProperty;
    // There is no result to compare: the destructor only has to get through without a renderer to
    // call.
    spLone = nullptr;
}
