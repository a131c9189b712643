// The property base and what every property class shares: type codes, flags words of old and
// new files, saving, loading, comparing and cloning, controller updates and debug headers.
#include "engine/core/tests/NiPropertyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One row of the table that drives the tests looping over property classes. A row ties the class
// name to its type code, its factory and a change that a comparison must notice, so a class added
// to the table is covered by all of those loops.
struct PropertyClassCase
{
    const char* pcClass;
    uint32_t uiType;
    NiObjectStream::CreateFunction pfnCreate;
    // Changes the property away from its defaults (a field that IsEqual compares).
    std::function<void(NiProperty*)> fnChange;
};

// The changed values have to differ from the defaults: shading starts out smooth and is therefore
// switched off, while dithering, specular and wireframe start out off and are switched on.
// NiRendererSpecificProperty is changed through its name, which the base class compares.
std::vector<PropertyClassCase> AllPropertyClasses()
{
    return {
        {"NiAlphaProperty", NiProperty::ALPHA, &NiAlphaProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiAlphaProperty*>(p)->SetTestRef(9); }},
        {"NiDitherProperty", NiProperty::DITHER, &NiDitherProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiDitherProperty*>(p)->SetDithering(true); }},
        {"NiFogProperty", NiProperty::FOG, &NiFogProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiFogProperty*>(p)->SetDepth(0.25f); }},
        {"NiMaterialProperty", NiProperty::MATERIAL, &NiMaterialProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiMaterialProperty*>(p)->SetAlpha(0.5f); }},
        {"NiRendererSpecificProperty", NiProperty::RENDERER_SPECIFIC, &NiRendererSpecificProperty::CreateObject,
         [](NiProperty* p) { p->SetName("changed"); }},
        {"NiShadeProperty", NiProperty::SHADE, &NiShadeProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiShadeProperty*>(p)->SetSmooth(false); }},
        {"NiSpecularProperty", NiProperty::SPECULAR, &NiSpecularProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiSpecularProperty*>(p)->SetSpecular(true); }},
        {"NiStencilProperty", NiProperty::STENCIL, &NiStencilProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiStencilProperty*>(p)->SetStencilReference(77); }},
        {"NiTexturingProperty", NiProperty::TEXTURING, &NiTexturingProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiTexturingProperty*>(p)->SetApplyMode(NiTexturingProperty::APPLY_DECAL); }},
        {"NiVertexColorProperty", NiProperty::VERTEX_COLOR, &NiVertexColorProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiVertexColorProperty*>(p)->SetSourceMode(2); }},
        {"NiWireframeProperty", NiProperty::WIREFRAME, &NiWireframeProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiWireframeProperty*>(p)->SetWireframe(true); }},
        {"NiZBufferProperty", NiProperty::ZBUFFER, &NiZBufferProperty::CreateObject,
         [](NiProperty* p) { static_cast<NiZBufferProperty*>(p)->SetTestFunction(NiAlphaProperty::TEST_ALWAYS); }},
    };
}

// The cast is unchecked, so each factory in the table must create a class derived from NiProperty.
// The reference pointer takes charge of the new object at once.
NiRefPtr<NiProperty> MakeProperty(const PropertyClassCase& kCase)
{
    return NiRefPtr<NiProperty>(static_cast<NiProperty*>(kCase.pfnCreate()));
}
} // namespace

TEST(NiPropertyTest, EveryClassAnswersItsTypeCodeAndClassName)
{
    // One slot per type code. A code found already set would mean that two classes answer the same
    // one.
    std::vector<bool> kSeen(NiProperty::MAX_TYPES, false);
    for (const PropertyClassCase& kCase : AllPropertyClasses())
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiProperty> spProperty = MakeProperty(kCase);
        EXPECT_EQ(spProperty->Type(), kCase.uiType);
        EXPECT_STREQ(spProperty->GetTypeRecord()->GetName(), kCase.pcClass);
        // IsKindOf also accepts derived classes, so these two lines check the chain of base
        // classes, while the name above checks the class itself.
        EXPECT_TRUE(IsKindOf(&NiProperty::ms_kTypeRecord, spProperty.get()));
        EXPECT_TRUE(IsKindOf(&NiObjectNET::ms_kTypeRecord, spProperty.get()));
        // Has to be an ASSERT: going on with a code out of range would index past the end of
        // kSeen.
        ASSERT_LT(kCase.uiType, uint32_t(NiProperty::MAX_TYPES));
        EXPECT_FALSE(kSeen[kCase.uiType]);
        kSeen[kCase.uiType] = true;
    }
}

TEST(NiPropertyTest, EveryClassRoundTripsAtTheCurrentVersionWithItsValues)
{
    PropLoaderScope kScope;
    for (const PropertyClassCase& kCase : AllPropertyClasses())
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiProperty> spDefault = MakeProperty(kCase);
        // Both objects get the same name because names take part in IsEqual. The difference
        // expected below then comes from fnChange alone, which for the renderer-specific class
        // overwrites this name.
        spDefault->SetName("defaults");
        NiRefPtr<NiObject> spLoaded = PropRoundTrip(spDefault.get());
        ASSERT_TRUE(spLoaded);
        EXPECT_TRUE(spDefault->IsEqual(spLoaded.get()));

        NiRefPtr<NiProperty> spChanged = MakeProperty(kCase);
        spChanged->SetName("defaults");
        kCase.fnChange(spChanged.get());
        // Confirms that the change is visible to IsEqual; otherwise the checks on the loaded
        // object would prove nothing.
        EXPECT_FALSE(spDefault->IsEqual(spChanged.get()));
        NiRefPtr<NiObject> spLoadedChanged = PropRoundTrip(spChanged.get());
        ASSERT_TRUE(spLoadedChanged);
        EXPECT_TRUE(spChanged->IsEqual(spLoadedChanged.get()));
        // Rules out a loader that drops the stored values and hands back a default object.
        EXPECT_FALSE(spDefault->IsEqual(spLoadedChanged.get()));
    }
}

TEST(NiPropertyTest, EveryClassClonesItsValues)
{
    // Copies keep the name, so that the renderer-specific change (its name) is cloned too.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    for (const PropertyClassCase& kCase : AllPropertyClasses())
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiProperty> spProperty = MakeProperty(kCase);
        // The clone is taken after the change, so a clone that merely starts from the defaults
        // would fail the comparison.
        kCase.fnChange(spProperty.get());
        NiRefPtr<NiObject> spClone = spProperty->Clone();
        ASSERT_TRUE(spClone);
        EXPECT_NE(spClone.get(), spProperty.get());
        EXPECT_STREQ(spClone->GetTypeRecord()->GetName(), kCase.pcClass);
        EXPECT_TRUE(spProperty->IsEqual(spClone.get()));
    }
    // The name mode is a shared setting and would otherwise carry over into tests that run later.
    CloneSettings::Reset();
}

TEST(NiPropertyTest, PropertiesOfDifferentClassesNeverCompareEqual)
{
    // Both classes hold a single flag that is off by default, so their values give no hint and the
    // class itself must decide. The order is tried both ways, and null counts as unequal.
    NiRefPtr<NiProperty> spDither = new NiDitherProperty;
    NiRefPtr<NiProperty> spSpecular = new NiSpecularProperty;
    EXPECT_FALSE(spDither->IsEqual(spSpecular.get()));
    EXPECT_FALSE(spSpecular->IsEqual(spDither.get()));
    EXPECT_FALSE(spDither->IsEqual(nullptr));
}

TEST(NiPropertyTest, DebugLinesCarryTheBaseAndClassHeaders)
{
    for (const PropertyClassCase& kCase : AllPropertyClasses())
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiProperty> spProperty = MakeProperty(kCase);
        const std::vector<std::string> kLines = PropDebugLines(*spProperty);
        // The headers come out from base to derived. Other lines may stand between NiObjectNET and
        // NiProperty, but the class header must follow the NiProperty header directly, which means
        // that NiProperty adds no lines of its own.
        const int iNet = PropFindLine(kLines, "--- NiObjectNET ---");
        const int iBase = PropFindLine(kLines, "--- NiProperty ---");
        const int iClass = PropFindLine(kLines, std::string("--- ") + kCase.pcClass + " ---");
        ASSERT_GE(iNet, 0);
        ASSERT_GE(iBase, 0);
        ASSERT_GE(iClass, 0);
        EXPECT_LT(iNet, iBase);
        EXPECT_EQ(iBase + 1, iClass);
    }
}

TEST(NiPropertyTest, UpdateRunsEveryControllerFirstToLast)
{
    // Declared before the controllers, which keep a pointer to it, so it is destroyed after them.
    std::vector<int> kLog;
    NiRefPtr<NiProperty> spProperty = new NiMaterialProperty;
    NiRefPtr<PropTestController> spFirst = new PropTestController(&kLog, 1);
    NiRefPtr<PropTestController> spSecond = new PropTestController(&kLog, 2);
    // Prepending puts a controller at the front, so the second is added first to end up with the
    // order 1, 2.
    spProperty->PrependController(spSecond.get());
    spProperty->PrependController(spFirst.get());

    spProperty->Update(2.5f);
    EXPECT_EQ(kLog, (std::vector<int>{1, 2}));
    // Both controllers must have received the time given to Update, not merely have been called.
    EXPECT_FLOAT_EQ(spFirst->m_fLastTime, 2.5f);
    EXPECT_FLOAT_EQ(spSecond->m_fLastTime, 2.5f);

    NiRefPtr<NiProperty> spBare = new NiShadeProperty;
    spBare->Update(1.0f); // no controllers: nothing happens
}

// Flags words of files up to 10.0.1.1 are stored in the NiProperty part and masked per class;
// later files store their own word after it.
TEST(NiPropertyTest, FlagsWordsComeFromTheBasePartInOldFilesAndMaskedPerClass)
{
    // Describes how to write and check the flags of one class. With a stored word of 0xFFFF,
    // usExpectedOld is the mask itself, for instance 0x0007 where three bits are kept. fnBody
    // writes a body in the layout of the builder's version, and fnFlags reads the word back from
    // the loaded object.
    struct FlagsCase
    {
        const char* pcClass;
        uint16_t usExpectedOld; // stored word 0xFFFF in a 10.0.1.1 file
        std::function<PropBytes(const PropFileBuilder&, uint16_t)> fnBody;
        std::function<uint16_t(NiObject*)> fnFlags;
    };
    // The bodies share a pattern: the base part is given the word, versions above the legacy limit
    // get it again directly after that part, and then come the fields of the class. The limit
    // itself still counts as old, because the comparison is a strict one.
    const std::vector<FlagsCase> kCases = {
        {"NiAlphaProperty", 0x3FFF,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("a", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             // The alpha class has one more byte after its flags. Leaving it out would make the
             // reader take the byte from whatever follows.
             return k.U8(5);
         },
         [](NiObject* p) { return static_cast<NiAlphaProperty*>(p)->GetFlags(); }},
        {"NiDitherProperty", 0x0001,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("d", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             // Nothing follows the flags here, and the same holds for the shade, specular and
             // wireframe bodies.
             return k;
         },
         [](NiObject* p) { return static_cast<NiDitherProperty*>(p)->GetFlags(); }},
        {"NiShadeProperty", 0x0001,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("s", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             return k;
         },
         [](NiObject* p) { return static_cast<NiShadeProperty*>(p)->GetFlags(); }},
        {"NiSpecularProperty", 0x0001,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("p", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             return k;
         },
         [](NiObject* p) { return static_cast<NiSpecularProperty*>(p)->GetFlags(); }},
        {"NiWireframeProperty", 0x0001,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("w", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             return k;
         },
         [](NiObject* p) { return static_cast<NiWireframeProperty*>(p)->GetFlags(); }},
        {"NiVertexColorProperty", 0x0007,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("v", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             // Two 32-bit words belong to the body in both layouts. The depth buffer class below
             // has one such word and the fog class four floats.
             return k.U32(1).U32(0);
         },
         [](NiObject* p) { return static_cast<NiVertexColorProperty*>(p)->GetFlags(); }},
        {"NiZBufferProperty", 0x0003,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("z", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             return k.U32(NiAlphaProperty::TEST_GREATER);
         },
         [](NiObject* p) { return static_cast<NiZBufferProperty*>(p)->GetFlags(); }},
        {"NiFogProperty", 0x0007,
         [](const PropFileBuilder& b, uint16_t us) {
             PropBytes k = b.PropertyPart("f", us);
             if (b.GetBodyVersion() > NiProperty::kLegacyFlagsVersion)
                 k.U16(us);
             return k.F32(2.0f).F32(0.1f).F32(0.2f).F32(0.3f);
         },
         [](NiObject* p) { return static_cast<NiFogProperty*>(p)->GetFlags(); }},
    };

    PropLoaderScope kScope;
    for (const FlagsCase& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcClass);
        {
            // Uses the last version with flags in the base part, so the check sits right on the
            // boundary.
            PropFileBuilder kOld(NiProperty::kLegacyFlagsVersion);
            kOld.Top(kOld.Add(kCase.pcClass, kCase.fnBody(kOld, 0xFFFF)));
            NiObjectStream kStream;
            NiRefPtr<NiObject> spLoaded = PropLoadOne(kOld, kStream);
            ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
            EXPECT_EQ(kCase.fnFlags(spLoaded.get()), kCase.usExpectedOld);
            // The stream keeps the word as it was stored, without a mask. Masking is left to each
            // class when it takes the word over.
            EXPECT_EQ(kStream.GetLegacyPropertyFlags(), 0xFFFF);
        }
        {
            // One step past the legacy limit. The class now reads its own word and keeps all
            // sixteen bits, including those an old file would lose.
            PropFileBuilder kNew(NiObjectStream::PackVersion(10, 0, 1, 2));
            kNew.Top(kNew.Add(kCase.pcClass, kCase.fnBody(kNew, 0xFFFF)));
            NiObjectStream kStream;
            NiRefPtr<NiObject> spLoaded = PropLoadOne(kNew, kStream);
            ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
            EXPECT_EQ(kCase.fnFlags(spLoaded.get()), 0xFFFF);
        }
    }
}

TEST(NiPropertyTest, RendererSpecificPropertyReadsOnlyTheBasePart)
{
    PropLoaderScope kScope;
    PropFileBuilder kOld(NiObjectStream::PackVersion(10, 0, 1, 0));
    // The base part's flags word is read and nothing else: the next object follows at once.
    kOld.Top(kOld.Add("NiRendererSpecificProperty", kOld.PropertyPart("r", 0x1234)));
    // The second object serves as a probe: had the first read a byte too many or too few, this one
    // would start at the wrong place, and neither the object count nor its dither flag would be
    // likely to come out right.
    kOld.Top(kOld.Add("NiDitherProperty", kOld.PropertyPart("d", 0x0001)));
    NiObjectStream kStream;
    ASSERT_TRUE(PropLoad(kStream, kOld.Build())) << kStream.GetLastErrorText();
    ASSERT_EQ(kStream.GetObjectCount(), 2u);
    EXPECT_STREQ(static_cast<NiObjectNET*>(kStream.GetObjectAt(0))->GetName(), "r");
    EXPECT_TRUE(static_cast<NiDitherProperty*>(kStream.GetObjectAt(1))->GetDithering());
}

// Each single-bit class compares bit 0 only and keeps its default.
TEST(NiPropertyTest, SingleBitPropertiesDefaultAndCompareBitZeroOnly)
{
    NiRefPtr<NiDitherProperty> spDitherA = new NiDitherProperty;
    NiRefPtr<NiDitherProperty> spDitherB = new NiDitherProperty;
    EXPECT_FALSE(spDitherA->GetDithering());
    // All bits except bit 0 are set, yet the objects remain equal, so the upper bits are ignored
    // in comparisons.
    spDitherB->SetFlags(0xFFFE);
    EXPECT_TRUE(spDitherA->IsEqual(spDitherB.get()));
    spDitherB->SetDithering(true);
    // Setting the flag turns 0xFFFE into 0xFFFF: the setter touches bit 0 and leaves the other
    // bits as they were.
    EXPECT_EQ(spDitherB->GetFlags(), 0xFFFF);
    EXPECT_FALSE(spDitherA->IsEqual(spDitherB.get()));

    NiRefPtr<NiShadeProperty> spShade = new NiShadeProperty;
    // Shading is the one class of the four whose bit is set by default, so its flags word starts
    // at 1 and drops to 0 when smoothing is switched off.
    EXPECT_TRUE(spShade->GetSmooth());
    EXPECT_EQ(spShade->GetFlags(), 1);
    spShade->SetSmooth(false);
    EXPECT_EQ(spShade->GetFlags(), 0);

    NiRefPtr<NiSpecularProperty> spSpecular = new NiSpecularProperty;
    EXPECT_FALSE(spSpecular->GetSpecular());
    NiRefPtr<NiWireframeProperty> spWire = new NiWireframeProperty;
    EXPECT_FALSE(spWire->GetWireframe());

    // The objects are printed in the state the steps above left them in: shading switched off, the
    // second dither object switched on, the other two at their defaults. PropFindLine answers -1
    // when a line is absent.
    EXPECT_NE(PropFindLine(PropDebugLines(*spShade), "m_bSmooth = false"), -1);
    EXPECT_NE(PropFindLine(PropDebugLines(*spDitherB), "m_bDither = true"), -1);
    EXPECT_NE(PropFindLine(PropDebugLines(*spSpecular), "m_bSpec = false"), -1);
    EXPECT_NE(PropFindLine(PropDebugLines(*spWire), "m_bWireframe = false"), -1);
}

TEST(NiPropertyTest, ATruncatedPropertyBodyFailsTheLoad)
{
    PropLoaderScope kScope;
    PropFileBuilder kFile(NiObjectStream::kHighestVersion);
    // A stencil body without its last three fields; the top-level count reads what remains.
    PropBytes kBody = kFile.PropertyPart("s");
    // One byte and three 32-bit words follow the base part, and then the body simply ends.
    kBody.U8(1).U32(2).U32(3).U32(4);
    // Added without being listed as a top-level object; the load has to fail inside the body
    // before such a list matters.
    kFile.Add("NiStencilProperty", kBody);
    const std::vector<unsigned char> kFull = kFile.Build();
    // Guards the subtraction below, which needs at least four bytes to remove.
    ASSERT_GT(kFull.size(), 4u);
    // Drop the top-level count too.
    const std::vector<unsigned char> kBytes(kFull.begin(), kFull.end() - 4);
    NiObjectStream kStream;
    // With the count cut off as well, the missing fields meet the end of the data instead of
    // borrowing those four bytes. The load reports failure and leaves no partly read property in
    // the stream.
    EXPECT_FALSE(PropLoad(kStream, kBytes));
    EXPECT_EQ(kStream.GetObjectCount(), 0u);
}
