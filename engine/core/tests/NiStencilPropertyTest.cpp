// The stencil property: defaults, layout, comparison and debug lines.
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

// Pins the state of a property nobody has configured. ComparesAllEightFields depends on these
// values: each change made there has to move a field away from its default, or its last
// expectation would fail.
TEST(NiStencilPropertyTest, DefaultsAreTestOffGreaterIncrementBothFaces)
{
    NiRefPtr<NiStencilProperty> spStencil = new NiStencilProperty;
    EXPECT_FALSE(spStencil->GetStencilOn());
    EXPECT_EQ(spStencil->GetStencilFunction(), uint32_t(NiStencilProperty::TEST_GREATER));
    EXPECT_EQ(spStencil->GetStencilReference(), 0u);
    EXPECT_EQ(spStencil->GetStencilMask(), 0xFFFFFFFFu);
    EXPECT_EQ(spStencil->GetStencilFailAction(), uint32_t(NiStencilProperty::ACTION_KEEP));
    EXPECT_EQ(spStencil->GetStencilPassZFailAction(), uint32_t(NiStencilProperty::ACTION_KEEP));
    EXPECT_EQ(spStencil->GetStencilPassAction(), uint32_t(NiStencilProperty::ACTION_INCREMENT));
    EXPECT_EQ(spStencil->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_CCW_OR_BOTH));
}

// Builds the body by hand, so that the order and width of the fields are checked against known
// bytes and not just against the class's own writer. One byte and seven 32-bit words make 29 bytes
// after the property part.
TEST(NiStencilPropertyTest, LayoutIsEnableByteThenSevenWords)
{
    PropLoaderScope kScope;
    PropFileBuilder kFile(NiObjectStream::PackVersion(4, 2, 2, 0));
    PropBytes kBody = kFile.PropertyPart("s", 0xFFFF);
    // No value here is the field's default, and the three actions differ from each other. A field
    // that was skipped or read in the wrong order would therefore show up below.
    kBody.U8(1).U32(NiStencilProperty::TEST_EQUAL).U32(5).U32(0xFF).U32(NiStencilProperty::ACTION_ZERO);
    kBody.U32(NiStencilProperty::ACTION_INVERT).U32(NiStencilProperty::ACTION_REPLACE).U32(NiStencilProperty::DRAW_BOTH);
    kFile.Top(kFile.Add("NiStencilProperty", kBody));
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = PropLoadOne(kFile, kStream);
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    // The cast is unchecked and relies on the file's top object being the NiStencilProperty added
    // above.
    NiStencilProperty* pkStencil = static_cast<NiStencilProperty*>(spLoaded.get());
    EXPECT_TRUE(pkStencil->GetStencilOn());
    EXPECT_EQ(pkStencil->GetStencilFunction(), uint32_t(NiStencilProperty::TEST_EQUAL));
    EXPECT_EQ(pkStencil->GetStencilReference(), 5u);
    EXPECT_EQ(pkStencil->GetStencilMask(), 0xFFu);
    EXPECT_EQ(pkStencil->GetStencilFailAction(), uint32_t(NiStencilProperty::ACTION_ZERO));
    EXPECT_EQ(pkStencil->GetStencilPassZFailAction(), uint32_t(NiStencilProperty::ACTION_INVERT));
    EXPECT_EQ(pkStencil->GetStencilPassAction(), uint32_t(NiStencilProperty::ACTION_REPLACE));
    EXPECT_EQ(pkStencil->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_BOTH));

    // The second trip covers the writer as well: what was loaded is saved, loaded again and
    // compared through IsEqual.
    NiRefPtr<NiObject> spAgain = PropRoundTrip(pkStencil);
    ASSERT_TRUE(spAgain);
    EXPECT_TRUE(pkStencil->IsEqual(spAgain.get()));
}

TEST(NiStencilPropertyTest, ComparesAllEightFields)
{
    NiRefPtr<NiStencilProperty> spA = new NiStencilProperty;
    // The lambdas capture nothing, so they convert to plain function pointers. Each one changes a
    // single field, sometimes by as little as one bit: the mask 0x7FFFFFFF differs from the
    // default in the top bit only.
    const std::vector<void (*)(NiStencilProperty*)> kChanges = {
        [](NiStencilProperty* p) { p->SetStencilOn(true); },
        [](NiStencilProperty* p) { p->SetStencilFunction(NiStencilProperty::TEST_ALWAYS); },
        [](NiStencilProperty* p) { p->SetStencilReference(1); },
        [](NiStencilProperty* p) { p->SetStencilMask(0x7FFFFFFF); },
        [](NiStencilProperty* p) { p->SetStencilFailAction(NiStencilProperty::ACTION_DECREMENT); },
        [](NiStencilProperty* p) { p->SetStencilPassZFailAction(NiStencilProperty::ACTION_REPLACE); },
        [](NiStencilProperty* p) { p->SetStencilPassAction(NiStencilProperty::ACTION_KEEP); },
        [](NiStencilProperty* p) { p->SetDrawMode(NiStencilProperty::DRAW_CW); },
    };
    for (size_t i = 0; i < kChanges.size(); ++i)
    {
        // Adds the index to a failure message, so 0 points to the enable flag and 7 to the draw
        // mode.
        SCOPED_TRACE(i);
        // A fresh object on each pass keeps earlier changes out. Being equal before the change and
        // unequal after it ties the difference to that one setter.
        NiRefPtr<NiStencilProperty> spB = new NiStencilProperty;
        EXPECT_TRUE(spA->IsEqual(spB.get()));
        kChanges[i](spB.get());
        EXPECT_FALSE(spA->IsEqual(spB.get()));
    }
}

TEST(NiStencilPropertyTest, DebugLinesNameTheValues)
{
    NiRefPtr<NiStencilProperty> spStencil = new NiStencilProperty;
    spStencil->SetDrawMode(9); // no name: printed as a number
    const std::vector<std::string> kLines = PropDebugLines(*spStencil);
    const int iHeader = PropFindLine(kLines, "--- NiStencilProperty ---");
    // This has to stop the test, because iHeader is used to compute indices below.
    ASSERT_GE(iHeader, 0);
    const std::vector<std::string> kExpected = {
        "m_bEnable = false",         "m_eTest = TEST_GREATER",    "m_uiRef = 0",
        "m_uiMask = 4294967295",     "m_eFailAct = ACTION_KEEP",  "m_eZFailAct = ACTION_KEEP",
        "m_ePassAct = ACTION_INCREMENT", "m_eDrawMode = 9"};
    // The eight lines must also be the last ones: with the header at index 5, the total has to be
    // 5 + 1 + 8 = 14. The check keeps the loop's indices in range too.
    ASSERT_EQ(kLines.size(), size_t(iHeader) + 1 + kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i)
        EXPECT_EQ(kLines[size_t(iHeader) + 1 + i], kExpected[i]);
}
