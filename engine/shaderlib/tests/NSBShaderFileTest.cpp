// Binary shader files: the writer and reader agree at every field in both byte orders, files of
// the older versions read their optional fields as absent, damaged files are refused, optional
// members write their flags, and the implementation choice follows the hardware.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/tests/support/TestShaderFactory.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/shaderlib/NSBAttributeList.h"
#include "engine/shaderlib/NSBBinaryIO.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace nsb_file_test
{
// Collects the factory's reports. SetUp clears it, and tests that count reports clear it again
// just before the call they examine.
std::vector<std::string> g_kReports;
int CaptureReport(const char* pcText, uint32_t, bool)
{
    g_kReports.push_back(pcText);
    return 0;
}

// Writes to memory and copies the bytes out, because the stream is gone when the function returns.
// A failed save is recorded as a test failure, but whatever was written is still returned.
std::vector<unsigned char> Save(const NSBShader& kShader, bool bSwap)
{
    EngineMemoryStream kStream;
    EXPECT_TRUE(kShader.SaveBinary(kStream, bSwap));
    return std::vector<unsigned char>(kStream.GetData(), kStream.GetData() + kStream.GetSize());
}

// Hands back the reader's verdict without checking it, so that tests of damaged files can expect
// false.
bool Load(NSBShader& kShader, const std::vector<unsigned char>& kBytes)
{
    EngineMemoryStream kStream(kBytes.data(), static_cast<uint32_t>(kBytes.size()));
    return kShader.LoadBinary(kStream);
}

// A shader with every record kind: attributes of each type (ranged where they can be), a
// packing definition, user data at every level, implementations at positions 0 and 2, a pass
// with state groups, both constant maps and their platform lists, and stages with a gap.
NiRefPtr<NSBShader> MakeRichShader()
{
    // The values are picked so that a mix-up shows: texts differ, numbers in arrays run upwards,
    // and optional parts are present in one place and absent in another. The round trip test
    // depends on many of them by value.
    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->SetName("Rich");
    spShader->SetDescription("every record");
    // One set is attached to the shader, to the implementation "High" and to its first pass, so
    // user data is written at each of the three levels.
    NiRefPtr<NSBUserDefinedDataSet> spSet(new NSBUserDefinedDataSet);
    const float afBlock[4] = {1, 2, 3, 4};
    spSet->GetBlock("Tint", true)->AddEntry("Colour", 0x10000004, 16, 16, afBlock, true);
    spShader->SetUserData(spSet.get());

    NSBAttributeList& kAttr = spShader->GetAttributeList();
    // Shared by the point and colour attributes, which take as many components as their type has.
    // The non-zero highs in afHigh are what makes them ranged.
    const float afP[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    const float afLow[4] = {0, 0, 0, 0};
    const float afHigh[4] = {1, 2, 3, 4};
    // The 3x3 matrix takes the first nine values, so its element 3 is 4 and its element 8 is 9, as
    // the round trip checks.
    const float afM[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The third argument hides an attribute; this is the one hidden entry of the list.
    kAttr.AddAttribDesc_Bool("Flag", nullptr, true, true);
    kAttr.AddAttribDesc_UnsignedInt("Count", nullptr, false, 3, 1, 9);
    kAttr.AddAttribDesc_Float("Scale", nullptr, false, 0.25f, -1.0f, 2.0f);
    kAttr.AddAttribDesc_Point2("P2", nullptr, false, afP, afLow, afHigh);
    kAttr.AddAttribDesc_Point3("P3", nullptr, false, afP, afLow, afHigh);
    kAttr.AddAttribDesc_Point4("P4", nullptr, false, afP, afLow, afHigh);
    kAttr.AddAttribDesc_Matrix3("M3", nullptr, false, afM);
    kAttr.AddAttribDesc_Matrix4("M4", nullptr, false, afM);
    kAttr.AddAttribDesc_ColorA("Tint", nullptr, false, afP, afLow, afHigh);
    kAttr.AddAttribDesc_Texture("Base", nullptr, false, 2, "base.dds");
    // Put together by hand to get a text that is ranged and carries a range word. The 77 is read
    // back through GetRangeWord.
    auto pkString = std::make_unique<NSBAttributeEntry>();
    pkString->SetName("Label");
    pkString->SetDescription("a ranged text");
    pkString->SetValue_String("hello");
    pkString->SetRange_UnsignedInt(0, 77);
    pkString->SetRanged(true);
    kAttr.Add(std::move(pkString));
    auto pkArray = std::make_unique<NSBAttributeEntry>();
    pkArray->SetName("Weights");
    const float afArray[6] = {1, 2, 3, 4, 5, 6};
    const float afArrayLow[6] = {-1, -2, -3, -4, -5, -6};
    const float afArrayHigh[6] = {10, 20, 30, 40, 50, 60};
    // Three elements of 8 bytes, each a pair of floats, are 24 bytes or 6 floats, which is the
    // length of all three arrays. The limits are given per float, not per element.
    pkArray->SetValue_Array(afArray, NSBAttributeEntry::ATTRIB_POINT2, 8, 3);
    pkArray->SetArrayRange(afArrayLow, afArrayHigh);
    pkArray->SetRanged(true);
    kAttr.Add(std::move(pkArray));
    // The global attributes form a list of their own, stored separately from the one filled above.
    spShader->GetGlobalAttributeList().AddAttribDesc_Float("Time", nullptr, false, 0.0f);

    NSBPackingDef* pkDef = spShader->GetPackingDef("Layout", true);
    pkDef->AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    // The input has its top bit set, so it comes back unchanged only if all 32 bits are stored.
    pkDef->AddPackingEntry(1, 1, 0x80000003, 1, 0, 5, 1);

    // The last argument is the position. "High" takes 0 and "Low" takes 2, so position 1 stays
    // empty and the file has to carry the positions themselves.
    NSBImplementation* pkFirst = spShader->GetImplementation("High", true, 0);
    pkFirst->kDescription = "two passes";
    pkFirst->kClassName = "Custom";
    pkFirst->kPackingDefName = "Layout";
    NSBHardwareRequirements* pkReq = pkFirst->GetRequirements();
    pkReq->uiPSVersion = 0xFFFF0200;
    pkReq->uiVSVersion = 0xFFFE0200;
    pkReq->uiUserVersion = 7;
    pkReq->uiPlatform = NSBHardwareRequirements::kPlatformDX9;
    pkReq->bUsesNiRenderState = true;
    pkReq->uiBonesPerPartition = 4;
    pkReq->uiBoneMatrixRegisters = 3;
    pkReq->bSoftwareVPFallback = true;
    pkFirst->SetUserData(spSet.get());
    pkFirst->GetRenderStateGroup()->SetState(3, 1, true);
    // This map belongs to the implementation. The pass gets no vertex map, and the round trip
    // checks that it is still absent after reading.
    pkFirst->GetVertexConstantMap()->AddEntry("WorldViewProj", 0x20000000, 0, 0, 4, "gWVP", 0, 0, nullptr, false);
    NSBPassDesc* pkPass = pkFirst->GetPass(0, true);
    pkPass->kName = "Base";
    // The order is file, Xenon file, entry point and target. The vertex program below leaves its
    // second text empty, so an empty text in the middle of a record is covered too.
    pkPass->kPixelProgram = {"base.psh", "base_x.psh", "main", "ps_2_0"};
    pkPass->kVertexProgram = {"base.vsh", "", "vmain", "vs_2_0"};
    pkPass->GetPixelConstantMap()->AddEntry("Gain", 0x10000004, 0, 2, 1, nullptr, 16, 16, afBlock, true);
    // Goes to the map's Xenon list and not among the common entries; the round trip finds one
    // entry there.
    pkPass->GetPixelConstantMap()->AddPlatformSpecificEntry(0xA, "Bias", 0x10000004, 0, 3, 1, "gBias", 16, 16,
                                                            afBlock, true);
    pkPass->SetUserData(spSet.get());
    // Asking for stage 2 creates stages 0 and 1 as well, and these are written with their default
    // content.
    NSBStageDesc* pkStage = pkPass->GetStage(2, true);
    pkStage->kName = "Detail";
    pkStage->uiTextureFlags = 0x0100;
    pkStage->usObjectTextureFlags = 0x1234;
    pkStage->bUseTextureTransform = true;
    // A new transform has ones on its diagonal, so a value at element 3 cannot be confused with
    // the default.
    pkStage->afTextureTransform[3] = 0.5f;
    pkStage->uiTransformFlags = NSBStageDesc::kTransformGlobal | 2;
    pkStage->kGlobalTransformName = "DetailMatrix";
    pkStage->GetStageStateGroup()->SetState(1, 2, false);
    // The last argument marks the value as one taken from a map, which UsesMapValue must still
    // report after loading.
    pkStage->GetSamplerStateGroup()->SetState(5, NSBStateGroup::kMapValueMarker, false, true);
    NSBPassDesc* pkSecond = pkFirst->GetPass(1, true);
    pkSecond->kName = "Glow";
    pkSecond->bSoftwareVP = false;

    NSBImplementation* pkLow = spShader->GetImplementation("Low", true, 2);
    pkLow->GetPass(0, true)->kName = "Only";
    // Reading makes empty requirements for an implementation stored without them; "Low" has
    // them already so that the file reads back to the same bytes.
    pkLow->GetRequirements();
    return spShader;
}
} // namespace nsb_file_test

// Installs a test factory that captures reports and, afterwards, undoes two settings that outlive
// a test: the current shader factory and the reader's version.
class NSBShaderFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The earlier factory is remembered before SetInstance replaces it.
        m_pkPrevious = ShaderFactory::GetInstance();
        m_spFactory = new TestShaderFactory;
        m_spFactory->SetErrorCallback(&nsb_file_test::CaptureReport);
        ShaderFactory::SetInstance(m_spFactory.get());
        nsb_file_test::g_kReports.clear();
    }
    void TearDown() override
    {
        // The earlier factory goes back first, so the global instance does not point at the test
        // factory while its reference is dropped.
        ShaderFactory::SetInstance(m_pkPrevious);
        m_spFactory = nullptr;
        // The read version is shared by all reads. Without this reset, a test that reads records
        // without a file header could run with the layout of an old file loaded before it.
        NSBBinaryIO::SetReadVersion(NSBBinaryIO::kVersionCurrent);
    }
    ShaderFactory* m_pkPrevious = nullptr;
    NiRefPtr<ShaderFactory> m_spFactory;
};

// Saves, loads and saves again, then compares bytes. This covers fields that have no check of
// their own; the single checks further down catch values that are wrong in the same way on both
// sides.
TEST_F(NSBShaderFileTest, RoundTripKeepsEveryFieldInBothByteOrders)
{
    using namespace nsb_file_test;
    NiRefPtr<NSBShader> spShader = MakeRichShader();
    for (bool bSwap : {false, true})
    {
        SCOPED_TRACE(bSwap ? "big-endian" : "little-endian");
        const std::vector<unsigned char> kBytes = Save(*spShader, bSwap);
        ASSERT_GT(kBytes.size(), 9u);
        // Four magic bytes, the version 0x00010010 and the endian byte, which is 1 for
        // little-endian and 0 for big-endian. The version has its low byte first in both cases, so
        // it can be read before the byte order is known.
        const unsigned char aucHeader[9] = {0x6E, 0x73, 0x62, 0x00, 0x10, 0x00, 0x01, 0x00,
                                            static_cast<unsigned char>(bSwap ? 0 : 1)};
        EXPECT_EQ(std::memcmp(kBytes.data(), aucHeader, 9), 0);
        // The name's length follows the header in the chosen byte order; its text never swaps.
        const unsigned char aucLength[4] = {0, 0, 0, 4};
        const unsigned char aucLengthLE[4] = {4, 0, 0, 0};
        EXPECT_EQ(std::memcmp(kBytes.data() + 9, bSwap ? aucLength : aucLengthLE, 4), 0);
        // 9 header bytes and 4 length bytes put the text at offset 13.
        EXPECT_EQ(std::memcmp(kBytes.data() + 13, "Rich", 4), 0);

        NiRefPtr<NSBShader> spLoaded(new NSBShader);
        ASSERT_TRUE(Load(*spLoaded, kBytes));
        // Writing what was read gives the same bytes: nothing was lost or changed.
        const std::vector<unsigned char> kAgain = Save(*spLoaded, bSwap);
        // The sizes must be equal before std::mismatch runs, because this form of it walks the
        // second range for the full length of the first.
        ASSERT_EQ(kAgain.size(), kBytes.size());
        const auto kMismatch = std::mismatch(kAgain.begin(), kAgain.end(), kBytes.begin());
        EXPECT_EQ(kMismatch.first, kAgain.end()) << "first difference at " << (kMismatch.first - kAgain.begin());

        EXPECT_STREQ(spLoaded->GetName(), "Rich");
        // Two implementations are held although the positions are 0 and 2. The empty position
        // takes no slot, and the original position survives in iIndex.
        ASSERT_EQ(spLoaded->GetImplementationArraySize(), 2u);
        EXPECT_EQ(spLoaded->GetImplementationAt(0)->iIndex, 0);
        EXPECT_EQ(spLoaded->GetImplementationAt(1)->iIndex, 2);
        EXPECT_EQ(spLoaded->GetImplementationAt(1)->kName, "Low");
        NSBImplementation* pkImpl = spLoaded->FindImplementation("High");
        ASSERT_NE(pkImpl, nullptr);
        EXPECT_EQ(pkImpl->FindRequirements()->uiPSVersion, 0xFFFF0200u);
        EXPECT_TRUE(pkImpl->FindRequirements()->bSoftwareVPFallback);
        // GetStage(2) made stages 0 to 2; all three are written and read back.
        NSBPassDesc* pkPass = pkImpl->GetPass(0, false);
        ASSERT_NE(pkPass, nullptr);
        ASSERT_EQ(pkPass->GetStageArraySize(), 3u);
        NSBStageDesc* pkStage = pkPass->GetStage(2, false);
        EXPECT_EQ(pkStage->usObjectTextureFlags, 0x1234);
        EXPECT_EQ(pkStage->afTextureTransform[3], 0.5f);
        EXPECT_EQ(pkStage->kGlobalTransformName, "DetailMatrix");
        ASSERT_NE(pkStage->FindSamplerStateGroup(), nullptr);
        EXPECT_TRUE(pkStage->FindSamplerStateGroup()->GetFirstState()->UsesMapValue());
        EXPECT_EQ(pkPass->kPixelProgram.kXenonFile, "base_x.psh");
        EXPECT_EQ(pkPass->FindPixelConstantMap()->GetPlatformEntryCount(NSBConstantMap::kPlatformXenon), 1u);
        EXPECT_EQ(pkPass->FindVertexConstantMap(), nullptr);
        const NSBConstantEntry* pkGain = pkPass->FindPixelConstantMap()->FindEntry("Gain");
        ASSERT_NE(pkGain, nullptr);
        // In the big-endian pass this float comes back as 4 only if the data block was swapped as
        // numbers on writing and on reading.
        EXPECT_EQ(static_cast<const float*>(pkGain->GetDataSource())[3], 4.0f);
        ASSERT_NE(spLoaded->GetUserData(), nullptr);
        // Stored as "Tint" and looked up as "tint": names are matched without regard to case. The
        // attribute "Weights" is found as "weights" below for the same reason.
        EXPECT_NE(spLoaded->GetUserData()->GetBlock("tint", false), nullptr);

        NSBAttributeEntry* pkArray = spLoaded->GetAttributeList().Find("weights");
        ASSERT_NE(pkArray, nullptr);
        // Element 5 of the lows is the last of them and element 0 of the highs is the first, so a
        // wrong array length or a shift between the two would show.
        EXPECT_EQ(pkArray->GetArrayLow()[5], -6.0f);
        EXPECT_EQ(pkArray->GetArrayHigh()[0], 10.0f);
        float afM3[9] = {};
        ASSERT_TRUE(spLoaded->GetAttributeList().Find("M3")->GetValue_Matrix3(afM3));
        EXPECT_EQ(afM3[3], 4.0f);
        EXPECT_EQ(afM3[8], 9.0f);
        EXPECT_EQ(spLoaded->GetAttributeList().Find("Label")->GetRangeWord(), 77u);
        ASSERT_NE(spLoaded->GetPackingDef("Layout", false), nullptr);
        EXPECT_EQ(spLoaded->GetPackingDef("Layout", false)->GetEntry(1)->uiInput, 0x80000003u);

        // The ranges widen over both implementations; "Low" requires nothing (all 0).
        EXPECT_EQ(spLoaded->GetMinPSVersion(), 0u);
        EXPECT_EQ(spLoaded->GetMaxPSVersion(), 0xFFFF0200u);
        EXPECT_EQ(spLoaded->GetMaxUserVersion(), 7u);
        EXPECT_EQ(spLoaded->GetPlatforms(), NSBHardwareRequirements::kPlatformDX9);
    }
}

// Byte order must change the content but not the layout.
TEST_F(NSBShaderFileTest, BigEndianFileSwapsNumbersButNotTexts)
{
    using namespace nsb_file_test;
    NiRefPtr<NSBShader> spShader = MakeRichShader();
    const std::vector<unsigned char> kLittle = Save(*spShader, false);
    const std::vector<unsigned char> kBig = Save(*spShader, true);
    // Swapping reorders bytes inside a number and adds none, so both files have the same length.
    ASSERT_EQ(kLittle.size(), kBig.size());
    EXPECT_NE(kLittle, kBig);
    // A file whose endian byte is 0 but whose body is little-endian is misread: the byte matters.
    std::vector<unsigned char> kLied = kLittle;
    // Offset 8 is the endian byte. The name length 04 00 00 00 is then taken as 0x04000000, about
    // 67 million characters, far more than the file holds, so the load stops there.
    kLied[8] = 0;
    NiRefPtr<NSBShader> spLied(new NSBShader);
    EXPECT_FALSE(Load(*spLied, kLied));
}

// Hand-built files of the older versions: the fields each version lacks read as absent.
namespace nsb_file_test
{
// Writes little-endian only, which is all that the hand-built files need.
struct Builder
{
    std::vector<unsigned char> kBytes;
    // Low byte first: 0x00010006 becomes 06 00 01 00.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            kBytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // The length as four bytes, then the characters without a terminating zero. An empty text is
    // therefore just four zero bytes.
    void Str(const char* pc)
    {
        U32(static_cast<uint32_t>(std::strlen(pc)));
        kBytes.insert(kBytes.end(), pc, pc + std::strlen(pc));
    }
};

// One implementation with requirements, a pixel constant map of one entry, one pass with one
// stage; every optional field present as far as the version allows.
std::vector<unsigned char> BuildOldFile(uint32_t v)
{
    // The order of the calls below is the file layout, and each condition on v marks the versions
    // that have the field. A call moved or left out shifts everything after it, so the reader
    // would take one field for another.
    Builder b;
    const unsigned char aucMagic[4] = {0x6E, 0x73, 0x62, 0x00};
    b.kBytes.assign(aucMagic, aucMagic + 4);
    b.U32(v);
    // Of the versions built here, only the newest has the endian byte. The older files go from the
    // version straight to the name.
    if (v == 0x00010010)
        b.kBytes.push_back(1);
    b.Str("Old");
    b.Str("");
    if (v >= 0x00010006)
        b.U32(0); // no user data
    b.U32(0);     // global attributes
    b.U32(0);     // attributes
    b.U32(0);     // packing definitions
    b.U32(1);     // implementations
    b.Str("Impl");
    b.Str("desc");
    // The class name appears in version 5, one step before the user data flags.
    if (v >= 0x00010005)
        b.Str("Class");
    // An index of 5 for the sole implementation shows that the position is read from the file and
    // not counted.
    b.U32(5); // index
    b.U32(1); // requirements
    // Ten words that each version from 1 on has. The two software processing flags that follow are
    // present only from version 7.
    for (uint32_t w : {0xFFFF0101u, 0xFFFE0101u, 0u, 2u, 1u, 0u, 4u, 3u, 0u, 0u})
        b.U32(w);
    if (v >= 0x00010007)
    {
        b.U32(1); // fallback
        b.U32(0); // required
    }
    if (v >= 0x00010006)
        b.U32(0); // user data
    b.Str("");    // packing definition name
    b.U32(0);     // render states
    b.U32(1);     // pixel constant map
    b.U32(1);     // program type
    // Writes one constant entry. The variable name is missing in version 1 only, and 0x3F800000 is
    // the float 1.0 as the entry's four bytes of data.
    auto Entry = [&](const char* pcName) {
        b.Str(pcName);
        b.U32(0x10000004);
        b.U32(0);
        b.U32(3);
        b.U32(1);
        if (v != 0x00010001)
            b.Str("var");
        b.U32(4);
        b.U32(4);
        b.U32(4);
        b.U32(0x3F800000);
    };
    b.U32(1);
    Entry("Main");
    // Versions 4 to 7 store three platform lists, of which the reader keeps only the middle one,
    // for DX9. From version 8 there are two lists, DX9 and Xenon, and both are kept. The entries
    // named "Dropped" and "Dropped2" must be read past but not stored.
    if (v >= 0x00010004)
    {
        if (v < 0x00010008)
        {
            b.U32(1);
            Entry("Dropped");
        }
        b.U32(1);
        Entry("Dx9");
        b.U32(1);
        Entry(v < 0x00010008 ? "Dropped2" : "Xenon");
    }
    b.U32(0); // vertex constant map
    b.U32(1); // passes
    b.Str("Pass");
    if (v >= 0x00010006)
        b.U32(0);
    b.U32(0); // render states
    // pixel program
    if (v == 0x00010001)
        b.Str("p.psh");
    else if (v < 0x00010008)
    {
        // Versions 2 to 7 put two extra texts before the file name. They must be consumed so that
        // "p.psh" lands in the right field, and their values are discarded.
        b.Str("drop1");
        b.Str("drop2");
        b.Str("p.psh");
        b.Str("pmain");
        b.Str("ps_2_0");
    }
    else
    {
        // From version 8 the file name comes first, followed by the Xenon file.
        b.Str("p.psh");
        b.Str("px.psh");
        b.Str("pmain");
        b.Str("ps_2_0");
    }
    b.U32(0); // pixel map
    // In version 1 the vertex program already has its entry point and target, unlike the pixel
    // program above, which is a lone file name.
    if (v == 0x00010001)
    {
        b.Str("v.vsh");
        b.Str("vmain");
        b.Str("vs_2_0");
    }
    else if (v < 0x00010008)
    {
        b.Str("drop1");
        b.Str("drop2");
        b.Str("v.vsh");
        b.Str("vmain");
        b.Str("vs_2_0");
    }
    else
    {
        b.Str("v.vsh");
        b.Str("vx.vsh");
        b.Str("vmain");
        b.Str("vs_2_0");
    }
    b.U32(0); // vertex map
    b.U32(0); // software flag
    b.U32(1); // stages
    b.Str("Stage");
    b.U32(0);
    // The stage's texture flags, present in all versions and checked for each of them.
    b.U32(0x200);
    b.U32(0);
    b.U32(0);
    b.U32(0);
    // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this writes the identity
    // transform.
    for (int i = 0; i < 16; ++i)
        b.U32(i % 5 == 0 ? 0x3F800000 : 0);
    b.U32(0);
    b.Str("");
    // Only the low half of this word is kept: the test expects 0x1234, and 0 for files older than
    // version 9.
    if (v >= 0x00010009)
        b.U32(0xABCD1234);
    // Last field of the implementation, after its passes, and present from version 7.
    if (v >= 0x00010007)
        b.U32(1); // implementation software flag
    return b.kBytes;
}
} // namespace nsb_file_test

// Loads the same content in nine versions. Fields that a version lacks must come out empty, zero,
// null or false, and the fields behind them must still be read from the right place.
TEST_F(NSBShaderFileTest, OlderVersionsReadTheirOwnLayout)
{
    using namespace nsb_file_test;
    for (uint32_t v : {0x00010001u, 0x00010002u, 0x00010004u, 0x00010005u, 0x00010006u, 0x00010007u, 0x00010008u,
                       0x00010009u, 0x00010010u})
    {
        SCOPED_TRACE(v);
        const std::vector<unsigned char> kBytes = BuildOldFile(v);
        NiRefPtr<NSBShader> spShader(new NSBShader);
        ASSERT_TRUE(Load(*spShader, kBytes));
        NSBImplementation* pkImpl = spShader->GetImplementationAt(0);
        ASSERT_NE(pkImpl, nullptr);
        EXPECT_EQ(pkImpl->iIndex, 5);
        EXPECT_EQ(pkImpl->kClassName, v >= 0x00010005 ? "Class" : "");
        EXPECT_EQ(pkImpl->FindRequirements()->bSoftwareVPFallback, v >= 0x00010007);
        EXPECT_EQ(pkImpl->bSoftwareVP, v >= 0x00010007);
        NSBConstantMap* pkMap = pkImpl->FindPixelConstantMap();
        ASSERT_NE(pkMap, nullptr);
        EXPECT_EQ(pkMap->GetEntryCount(), 1u);
        ASSERT_NE(pkMap->FindEntry("Main"), nullptr);
        // EXPECT_STREQ treats null as equal to null only, so this tells a missing name in version
        // 1 from an empty one.
        EXPECT_STREQ(pkMap->FindEntry("Main")->GetVariableName(), v == 0x00010001 ? nullptr : "var");
        EXPECT_EQ(pkMap->GetPlatformEntryCount(NSBConstantMap::kPlatformDX9), v >= 0x00010004 ? 1u : 0u);
        EXPECT_EQ(pkMap->GetPlatformEntryCount(NSBConstantMap::kPlatformXenon), v >= 0x00010008 ? 1u : 0u);
        // A skipped platform list must not leak into the common entries either, which is also why
        // their count stays at 1.
        EXPECT_EQ(pkMap->FindEntry("Dropped"), nullptr);
        NSBPassDesc* pkPass = pkImpl->GetPass(0, false);
        ASSERT_NE(pkPass, nullptr);
        EXPECT_EQ(pkPass->kPixelProgram.kFile, "p.psh");
        EXPECT_EQ(pkPass->kPixelProgram.kEntryPoint, v == 0x00010001 ? "" : "pmain");
        // Version 1 has a single file name and uses it for both platforms. Versions 2 to 7 leave
        // the Xenon name empty, and from version 8 it has its own text.
        EXPECT_EQ(pkPass->kPixelProgram.kXenonFile, v == 0x00010001 ? "p.psh" : (v >= 0x00010008 ? "px.psh" : ""));
        EXPECT_EQ(pkPass->kVertexProgram.kEntryPoint, "vmain");
        EXPECT_EQ(pkPass->kVertexProgram.kTarget, "vs_2_0");
        EXPECT_EQ(pkPass->GetStage(0, false)->usObjectTextureFlags, v >= 0x00010009 ? 0x1234 : 0);
        EXPECT_EQ(pkPass->GetStage(0, false)->uiTextureFlags, 0x200u);
    }
}

// Starts from a file known to be complete, then shortens it or overwrites a few bytes of its
// header and name length.
TEST_F(NSBShaderFileTest, DamagedFilesAreRefused)
{
    using namespace nsb_file_test;
    const std::vector<unsigned char> kGood = Save(*MakeRichShader(), false);
    // Cut anywhere: refused, never read past the end.
    for (size_t uiCut = 0; uiCut < kGood.size(); ++uiCut)
    {
        std::vector<unsigned char> kCut(kGood.begin(), kGood.begin() + static_cast<long>(uiCut));
        NiRefPtr<NSBShader> spShader(new NSBShader);
        EXPECT_FALSE(Load(*spShader, kCut)) << "cut at " << uiCut;
    }
    struct Case
    {
        const char* pcWhat;
        // Where kBytes replaces part of the good file, counted from its start.
        size_t uiOffset;
        std::vector<unsigned char> kBytes;
    };
    // Offset 4 is the version, set here to 0x00010011, one above the current 0x00010010. Offset 9
    // is the length of the name; the bytes 01 00 01 00 make it 65537.
    const Case akCases[] = {
        {"wrong magic", 0, {0x4E}},
        {"newer version", 4, {0x11, 0x00, 0x01, 0x00}},
        {"name longer than the file", 9, {0x00, 0x01, 0x00, 0x00}},
        {"name past the text ceiling", 9, {0x01, 0x00, 0x01, 0x00}},
    };
    for (const Case& kCase : akCases)
    {
        // Each case damages a new copy, so the changes do not add up.
        std::vector<unsigned char> kBad = kGood;
        std::copy(kCase.kBytes.begin(), kCase.kBytes.end(), kBad.begin() + static_cast<long>(kCase.uiOffset));
        NiRefPtr<NSBShader> spShader(new NSBShader);
        EXPECT_FALSE(Load(*spShader, kBad)) << kCase.pcWhat;
    }
}

// Builds a file by hand up to its first attribute, then patches that attribute's type in place to
// reach a second kind of refusal.
TEST_F(NSBShaderFileTest, UnknownAttributeTypeAndBadArrayElementAreRefused)
{
    nsb_file_test::Builder b;
    const unsigned char aucHead[9] = {0x6E, 0x73, 0x62, 0x00, 0x10, 0x00, 0x01, 0x00, 0x01};
    b.kBytes.assign(aucHead, aucHead + 9);
    b.Str("S");
    b.Str("");
    // The user data flag, followed by an empty global attribute list.
    b.U32(0);
    b.U32(0);
    b.U32(1); // one attribute
    b.Str("A");
    b.Str("");
    b.U32(0);
    // Remembers where the type is written, so that the same bytes can be reused for the array
    // case.
    const size_t uiTypeAt = b.kBytes.size();
    b.U32(15); // unknown type
    // Leaves zero bytes behind the type for the reader to consume.
    for (int i = 0; i < 8; ++i)
        b.U32(0);
    NiRefPtr<NSBShader> spShader(new NSBShader);
    EXPECT_FALSE(nsb_file_test::Load(*spShader, b.kBytes));
    // An array whose element type is outside float..point4.
    b.kBytes[uiTypeAt] = 14;
    // The type and the element count take 4 bytes each, so the element type begins 8 bytes after
    // the type.
    b.kBytes[uiTypeAt + 8] = 9; // element type (after count 0)
    NiRefPtr<NSBShader> spArray(new NSBShader);
    EXPECT_FALSE(nsb_file_test::Load(*spArray, b.kBytes));
    // The entry that failed is not kept.
    EXPECT_EQ(spArray->GetAttributeList().GetCount(), 0u);
}

// An optional member is a flag word followed by its content when the flag is 1. The test covers
// writing nothing, a record that breaks off, and reading nothing.
TEST_F(NSBShaderFileTest, OptionalMembersWriteTheirFlag)
{
    EngineMemoryStream kStream;
    ASSERT_TRUE(NSBBinaryIO::SaveOptionalStateGroup(kStream, nullptr));
    ASSERT_TRUE(NSBBinaryIO::SaveOptionalConstantMap(kStream, nullptr));
    // Two missing members cost one 4-byte flag each, 8 zero bytes in all.
    ASSERT_EQ(kStream.GetSize(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(kStream.GetData(), kStream.GetData() + 8), std::vector<unsigned char>(8, 0));

    // Flag 1, then a constant map that claims an entry and ends.
    nsb_file_test::Builder b;
    b.U32(1);
    // The program type, then a count of one entry. After that comes only the entry's name, so the
    // reader runs out inside the entry.
    b.U32(2);
    b.U32(1);
    b.Str("Cut");
    EngineMemoryStream kRead(b.kBytes.data(), static_cast<uint32_t>(b.kBytes.size()));
    NiRefPtr<NSBConstantMap> spMap;
    EXPECT_FALSE(NSBBinaryIO::LoadOptionalConstantMap(kRead, spMap));
    // The half-read map is not handed out: after a failure the caller's pointer is still null.
    EXPECT_EQ(spMap.get(), nullptr);

    // Flag 0 leaves what the caller had.
    nsb_file_test::Builder kZero;
    kZero.U32(0);
    EngineMemoryStream kReadZero(kZero.kBytes.data(), 4);
    std::unique_ptr<NSBStateGroup> pkGroup;
    EXPECT_TRUE(NSBBinaryIO::LoadOptionalStateGroup(kReadZero, pkGroup));
    EXPECT_EQ(pkGroup, nullptr);
}

// Pins down the exact bytes of a nearly empty shader, so a change of the format shows up here even
// if reader and writer are changed together.
TEST_F(NSBShaderFileTest, EmptyTextsAndMissingRequirementsWriteZeros)
{
    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->GetImplementation("I", true, 0);
    const std::vector<unsigned char> kBytes = nsb_file_test::Save(*spShader, false);
    // Header 9, empty name 4, empty description 4, user data flag 4, two attribute lists 8,
    // packing definitions 4, implementation count 4, then "I", empty description and class,
    // index 0 and the requirements flag 0.
    const size_t uiImpl = 9 + 4 + 4 + 4 + 8 + 4 + 4;
    // Makes sure that the comparison below stays inside the saved bytes.
    ASSERT_GT(kBytes.size(), uiImpl + 25);
    EXPECT_EQ(kBytes[9], 0);
    // The length 1, the letter "I", and then zeros only: each absent field still takes up its four
    // bytes.
    const unsigned char aucExpected[] = {1, 0, 0, 0, 'I', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(kBytes.data() + uiImpl, aucExpected, sizeof(aucExpected)), 0);
    NiRefPtr<NSBShader> spLoaded(new NSBShader);
    ASSERT_TRUE(nsb_file_test::Load(*spLoaded, kBytes));
    EXPECT_STREQ(spLoaded->GetDescription(), "");
    // The implementation stored without requirements reads with empty ones.
    ASSERT_NE(spLoaded->GetImplementationAt(0)->FindRequirements(), nullptr);
    EXPECT_EQ(spLoaded->GetImplementationAt(0)->FindRequirements()->uiPSVersion, 0u);
}

// A need stated on one pass has to reach the requirements, because the requirements are what the
// choice of an implementation looks at.
TEST_F(NSBShaderFileTest, APassNeedingSoftwareVertexProcessingMarksItsImplementationWhenRead)
{
    // Made as a text shader makes it: the pass's software flag, no requirements written.
    NiRefPtr<NSBShader> spShader(new NSBShader);
    NSBImplementation* pkImpl = spShader->GetImplementation("I", true, 0);
    pkImpl->GetPass(0, true)->bSoftwareVP = true;
    // Makes sure that nothing was stated beforehand, so the flag found after loading can only come
    // from the pass.
    ASSERT_EQ(pkImpl->FindRequirements(), nullptr);
    const std::vector<unsigned char> kBytes = nsb_file_test::Save(*spShader, false);
    NiRefPtr<NSBShader> spLoaded(new NSBShader);
    ASSERT_TRUE(nsb_file_test::Load(*spLoaded, kBytes));
    const NSBHardwareRequirements* pkRequirements = spLoaded->GetImplementationAt(0)->FindRequirements();
    ASSERT_NE(pkRequirements, nullptr);
    EXPECT_TRUE(pkRequirements->bSoftwareVPRequired);
    // Marked the same way before writing, the shader writes what it reads back as.
    pkImpl->GetRequirements()->bSoftwareVPRequired = true;
    // Shows that the mark set on reading is the one visible difference: once the original has the
    // same requirement, both shaders save to the same bytes.
    EXPECT_EQ(nsb_file_test::Save(*spLoaded, false), nsb_file_test::Save(*spShader, false));
}

// Validity is answered with 0 for unusable, 1 for usable and 2 for an exact match. The search then
// walks the implementations in order of position, and a specific request is honoured only if that
// implementation is valid.
TEST_F(NSBShaderFileTest, ImplementationChoiceFollowsTheHardware)
{
    // Describes a device of pixel and vertex model 2.0; the low half of a version word is the
    // model, so 0xFFFF0200 is pixel model 2.0.
    NSBHardwareCaps kCaps;
    kCaps.uiPSVersion = 0xFFFF0200;
    kCaps.uiMinPSVersion = 0;
    kCaps.uiRequestedPSVersion = 0xFFFF0300; // lowered to the hardware's
    kCaps.uiVSVersion = 0xFFFE0200;
    kCaps.uiRequestedVSVersion = 0xFFFE0200;
    kCaps.uiUserVersion = 0xFFFFFFFF;
    kCaps.uiRequestedUserVersion = 0xFFFFFFFF;
    kCaps.uiPlatform = NSBHardwareRequirements::kPlatformDX9;

    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->SetName("Choice");
    // The first two are unusable, one for needing pixel model 3.0 and one for its platform. That
    // leaves "PS2" at position 2 and "Fixed" at 3, which has no requirements at all.
    NSBImplementation* pkHigh = spShader->GetImplementation("PS3", true, 0);
    pkHigh->GetRequirements()->uiPSVersion = 0xFFFF0300;
    NSBImplementation* pkXenon = spShader->GetImplementation("Xenon", true, 1);
    pkXenon->GetRequirements()->uiPlatform = NSBHardwareRequirements::kPlatformXenon;
    NSBImplementation* pkMid = spShader->GetImplementation("PS2", true, 2);
    pkMid->GetRequirements()->uiPSVersion = 0xFFFF0200;
    pkMid->GetRequirements()->uiVSVersion = 0xFFFE0200;
    NSBImplementation* pkNone = spShader->GetImplementation("Fixed", true, 3);

    EXPECT_EQ(NSBShader::IsImplementationValid(pkHigh, kCaps), 0u);
    EXPECT_EQ(NSBShader::IsImplementationValid(pkXenon, kCaps), 0u);
    EXPECT_EQ(NSBShader::IsImplementationValid(nullptr, kCaps), 0u);
    // "PS2" wins the search because it comes before "Fixed". Asking for position 3 directly
    // returns "Fixed" all the same.
    EXPECT_EQ(spShader->ChooseImplementation(kCaps, NSBShader::kAnyImplementation), pkMid);
    EXPECT_EQ(spShader->ChooseImplementation(kCaps, 3), pkNone);
    // An invalid request, or one past the array, falls back to the search.
    EXPECT_EQ(spShader->ChooseImplementation(kCaps, 0), pkMid);
    EXPECT_EQ(spShader->ChooseImplementation(kCaps, 9), pkMid);

    // A user version below the "none" token makes an implementation without one invalid.
    NSBHardwareCaps kLowUser = kCaps;
    // Lowered from 0xFFFFFFFF in a copy, so kCaps stays as it was for the checks that follow.
    kLowUser.uiUserVersion = 5;
    kLowUser.uiRequestedUserVersion = 5;
    EXPECT_EQ(NSBShader::IsImplementationValid(pkNone, kLowUser), 0u);

    // Vertex version above the hardware: only with fallback and software processing available.
    pkMid->GetRequirements()->uiVSVersion = 0xFFFE0300;
    EXPECT_EQ(NSBShader::IsImplementationValid(pkMid, kCaps), 0u);
    // Both halves are needed: the implementation permits the fallback and the device offers
    // software processing.
    pkMid->GetRequirements()->bSoftwareVPFallback = true;
    kCaps.bSoftwareVPAvailable = true;
    EXPECT_EQ(NSBShader::IsImplementationValid(pkMid, kCaps), 1u);
    // The validity check also writes to the implementation: accepting it by way of the fallback
    // sets its software flag. Calling it is therefore not a pure query.
    EXPECT_TRUE(pkMid->bSoftwareVP);

    // Only a valid implementation above the requested pixel version: the search refuses it.
    NiRefPtr<NSBShader> spOnly(new NSBShader);
    spOnly->SetName("Only");
    // Pixel model 2.0 is within the hardware's limit but above the requested 1.0, so the
    // implementation is valid and is still passed over.
    spOnly->GetImplementation("PS2", true, 0)->GetRequirements()->uiPSVersion = 0xFFFF0200;
    NSBHardwareCaps kLowRequest = kCaps;
    kLowRequest.uiRequestedPSVersion = 0xFFFF0100;
    // Drops reports from the earlier calls, so that the count of one belongs to this search.
    nsb_file_test::g_kReports.clear();
    EXPECT_EQ(spOnly->FindBestImplementation(kLowRequest), nullptr);
    ASSERT_EQ(nsb_file_test::g_kReports.size(), 1u);
    EXPECT_EQ(nsb_file_test::g_kReports[0], "* ERROR: Unable to find usable implementation for Only\n");
}

// The grade of a match does not rank the candidates: the exact match at position 1 loses to the
// merely usable one at position 0. The order in which implementations are stored is therefore the
// order of preference.
TEST_F(NSBShaderFileTest, ExactMatchDoesNotBeatTheLowerIndex)
{
    NSBHardwareCaps kCaps;
    kCaps.uiPSVersion = kCaps.uiRequestedPSVersion = 0xFFFF0200;
    kCaps.uiVSVersion = kCaps.uiRequestedVSVersion = 0xFFFE0200;
    kCaps.uiUserVersion = kCaps.uiRequestedUserVersion = 0xFFFE0000;
    NiRefPtr<NSBShader> spShader(new NSBShader);
    NSBImplementation* pkFirst = spShader->GetImplementation("Any", true, 0);
    NSBImplementation* pkExact = spShader->GetImplementation("Exact", true, 1);
    pkExact->GetRequirements()->uiPSVersion = 0xFFFF0200;
    pkExact->GetRequirements()->uiVSVersion = 0xFFFE0200;
    // Both versions equal what the device has, which gives 2. "Any" states no requirements and
    // gets 1.
    EXPECT_EQ(NSBShader::IsImplementationValid(pkExact, kCaps), 2u);
    EXPECT_EQ(NSBShader::IsImplementationValid(pkFirst, kCaps), 1u);
    EXPECT_EQ(spShader->FindBestImplementation(kCaps), pkFirst);
}

// Covers the lookups that take a create flag: what they add on the way, and what they return when
// the name is already there.
TEST_F(NSBShaderFileTest, ModelCreatesOnRequest)
{
    NSBPassDesc kPass;
    kPass.GetStage(1, true);
    NSBStageDesc* pkStage = kPass.GetStage(5, true);
    ASSERT_NE(pkStage, nullptr);
    // Stages 0 and 1 come from the first call and 2 to 5 from the second, so the array has no gaps
    // and each stage knows its own position.
    EXPECT_EQ(kPass.GetStageArraySize(), 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(kPass.GetStage(i, false)->uiStageIndex, i);
    // Elements 0 and 15 are the two ends of the diagonal of the default transform.
    EXPECT_EQ(pkStage->afTextureTransform[0], 1.0f);
    EXPECT_EQ(pkStage->afTextureTransform[15], 1.0f);

    NiRefPtr<NSBUserDefinedDataSet> spSet(new NSBUserDefinedDataSet);
    NSBUserDefinedDataBlock* pkBlock = spSet->GetBlock("Wind", true);
    // Cleared so that the count below covers only the second GetBlock call.
    nsb_file_test::g_kReports.clear();
    // The name matches regardless of case, so the existing block is returned and a warning is
    // reported, although creation was asked for.
    EXPECT_EQ(spSet->GetBlock("WIND", true), pkBlock);
    EXPECT_EQ(spSet->GetBlockCount(), 1u);
    ASSERT_EQ(nsb_file_test::g_kReports.size(), 1u);
    EXPECT_NE(nsb_file_test::g_kReports[0].find("POTENTIAL OVERWRITE ISSUE"), std::string::npos);
    EXPECT_TRUE(pkBlock->AddEntry("Speed", 0, 4, 4, nullptr, false));
    // Unlike a block, an entry whose name is taken is refused.
    EXPECT_FALSE(pkBlock->AddEntry("Speed", 0, 4, 4, nullptr, false));
    // An entry added this way belongs to no register, which reads as all ones.
    EXPECT_EQ(pkBlock->FindEntry("Speed")->GetShaderRegister(), 0xFFFFFFFFu);
}

// A range counts as given when its high value is not zero; low and high are not compared with each
// other. The helpers set the ranged flag from that, with colours as an exception.
TEST_F(NSBShaderFileTest, AttributeRangesFollowTheirHighValue)
{
    NSBAttributeList kList;
    const float afZero[4] = {};
    // Only the third component is non-zero, which is enough to make a Point3 range count when this
    // is the high value.
    const float afOne[4] = {0, 0, 1, 0};
    // Low 5 with high 0 counts as no range, while 0 to 3 on the next line does.
    EXPECT_TRUE(kList.AddAttribDesc_UnsignedInt("U0", nullptr, false, 1, 5, 0));
    EXPECT_TRUE(kList.AddAttribDesc_UnsignedInt("U1", nullptr, false, 1, 0, 3));
    EXPECT_TRUE(kList.AddAttribDesc_Float("F0", nullptr, false, 1, 2, 0));
    EXPECT_TRUE(kList.AddAttribDesc_Point3("P0", nullptr, false, afOne, afOne, afZero));
    EXPECT_TRUE(kList.AddAttribDesc_Point3("P1", nullptr, false, afOne, afZero, afOne));
    EXPECT_TRUE(kList.AddAttribDesc_Color("C0", nullptr, true, afOne, afZero, afZero));
    EXPECT_FALSE(kList.AddAttribDesc_Bool("u0", nullptr, false, true)); // name taken, any case
    EXPECT_FALSE(kList.Find("U0")->IsRanged());
    EXPECT_TRUE(kList.Find("U1")->IsRanged());
    EXPECT_FALSE(kList.Find("F0")->IsRanged());
    EXPECT_FALSE(kList.Find("P0")->IsRanged());
    EXPECT_TRUE(kList.Find("P1")->IsRanged());
    // The colour is ranged although its high value is all zeros, unlike the point P0 above.
    EXPECT_TRUE(kList.Find("C0")->IsRanged());
    EXPECT_TRUE(kList.Find("C0")->IsHidden());
    float afColour[4] = {};
    ASSERT_TRUE(kList.Find("C0")->GetValue_Color(afColour));
    // The source array has 0 in its fourth place, so the 1 is supplied for a colour without alpha
    // and not copied from the caller.
    EXPECT_EQ(afColour[3], 1.0f);
    bool bValue = false;
    // A value can be read only as its own type; a float is not converted to a bool.
    EXPECT_FALSE(kList.Find("F0")->GetValue_Bool(bValue));
}

// A write error that appears late has to reach the caller as false, or a truncated file would pass
// for a saved one.
TEST_F(NSBShaderFileTest, AFileThatCannotTakeTheBytesIsASaveFailure)
{
    // The device opens for writing but refuses every byte: the whole small shader sits in the
    // file's buffer until the end, and that last write must still decide the result.
    ASSERT_TRUE(os::FileExists("/dev/full"));
    const std::vector<NiRefPtr<NSBShader>> kSamples = NSBSampleShaders::Make();
    ASSERT_FALSE(kSamples.empty());
    EXPECT_FALSE(kSamples[0]->SaveBinary("/dev/full", false));

    const std::string kFolder = os::CreateTempDirectory("nsbsave");
    ASSERT_FALSE(kFolder.empty());
    const std::string kPath = kFolder + "/Saved.nsb";
    // The same shader saves to an ordinary path and loads again, so the failure above is due to
    // the device and not to the shader.
    EXPECT_TRUE(kSamples[0]->SaveBinary(kPath.c_str(), false));
    NiRefPtr<NSBShader> spLoaded(new NSBShader);
    EXPECT_TRUE(spLoaded->LoadBinary(kPath.c_str()));
    os::RemoveDirectoryTree(kFolder.c_str());
}

// Writes the sample set to a temporary folder and compares it with samples made afresh in memory,
// then checks the features that each sample is meant to show.
TEST_F(NSBShaderFileTest, SampleShadersWriteAndReadBackAsFiles)
{
    const std::string kFolder = os::CreateTempDirectory("nsbsamples");
    ASSERT_FALSE(kFolder.empty());
    ASSERT_TRUE(NSBSampleShaders::Write(kFolder));
    const std::vector<NiRefPtr<NSBShader>> kSamples = NSBSampleShaders::Make();
    ASSERT_EQ(kSamples.size(), 3u);
    for (const NiRefPtr<NSBShader>& spSample : kSamples)
    {
        SCOPED_TRACE(spSample->GetName());
        NiRefPtr<NSBShader> spLoaded(new NSBShader);
        // Files are named after the shader, so a sample's name is also its file name without the
        // extension.
        ASSERT_TRUE(spLoaded->LoadBinary((kFolder + "/" + spSample->GetName() + ".nsb").c_str()));
        // Both sides are saved again to memory, which compares the whole content without naming
        // the fields one by one.
        EXPECT_EQ(nsb_file_test::Save(*spLoaded, false), nsb_file_test::Save(*spSample, false));
    }
    // Besides the three binary files, Write also puts out program source files; one of them is
    // checked here.
    EXPECT_TRUE(os::FileExists((kFolder + "/SampleTint.psh").c_str()));
    NiRefPtr<NSBShader> spMissing(new NSBShader);
    EXPECT_FALSE(spMissing->LoadBinary((kFolder + "/Missing.nsb").c_str()));

    // The choice shader: a pixel model 2 device runs the second implementation only.
    NSBHardwareCaps kCaps;
    // Pixel model 2.0 is paired with vertex model 3.0, so it is the pixel version that limits the
    // choice.
    kCaps.uiPSVersion = kCaps.uiRequestedPSVersion = 0xFFFF0200;
    kCaps.uiVSVersion = kCaps.uiRequestedVSVersion = 0xFFFE0300;
    kCaps.uiUserVersion = kCaps.uiRequestedUserVersion = 0xFFFFFFFF;
    kCaps.uiPlatform = NSBHardwareRequirements::kPlatformDX9;
    NSBImplementation* pkChosen = kSamples[0]->ChooseImplementation(kCaps, NSBShader::kAnyImplementation);
    ASSERT_NE(pkChosen, nullptr);
    EXPECT_EQ(pkChosen->kName, "ShaderModel2");
    // The two-pass shader keeps its passes and constants.
    NSBImplementation* pkTwoPass = kSamples[1]->GetImplementationAt(0);
    EXPECT_EQ(pkTwoPass->GetPassCount(), 2u);
    EXPECT_NE(pkTwoPass->GetPass(1, false)->FindPixelConstantMap()->FindEntry("Glow"), nullptr);
    // The third sample lays out five inputs, the same number as the packed stream in the packing
    // definition tests.
    EXPECT_EQ(kSamples[2]->GetPackingDef("PackedLayout", false)->GetEntryCount(), 5u);
    os::RemoveDirectoryTree(kFolder.c_str());
}
