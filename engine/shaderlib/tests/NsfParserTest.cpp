// Text shader files: the scanner's tokens and values, the objects each construct of the language
// builds, the reports of the actions, the syntax-error texts and counts, the sample text shaders
// against their binary twins, and the library's parse run that stores one binary per shader.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/tests/support/TestShaderFactory.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/shaderlib/NSBAttributeList.h"
#include "engine/shaderlib/NSBConstantMap.h"
#include "engine/shaderlib/NSBPackingDef.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "engine/shaderlib/NSBStateTables.h"
#include "engine/shaderlib/NsfParser.h"
#include "engine/shaderlib/NsfScanner.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace nsf_test
{
// Shared by the capture callback and the tests. SetUp and each Parse empty it, so after a parse it
// holds that parse's reports in the order they came.
std::vector<std::string> g_kReports;
// Goes to the factory as a plain function pointer, which can carry no state, so the reports land
// in a namespace-level vector. The text is copied into a std::string, and the other two arguments
// are not used.
int Capture(const char* pcText, uint32_t, bool)
{
    g_kReports.push_back(pcText);
    return 0;
}

// Gives the shader's binary form as bytes, so two shaders can be compared with one equality.
// EXPECT is used for the check because gtest's ASSERT macros return without a value and do not
// compile in a function that returns one.
std::vector<unsigned char> Save(const NSBShader& kShader)
{
    EngineMemoryStream kStream;
    EXPECT_TRUE(kShader.SaveBinary(kStream, false));
    // The bytes are copied out because the stream is local and ends with this function.
    return std::vector<unsigned char>(kStream.GetData(), kStream.GetData() + kStream.GetSize());
}

// One scanned token with a copy of its values. Which value field means something depends on the
// token: iInt for integers, hex, versions and booleans, fFloat for floats, kText for strings,
// paths and quotes.
struct Scanned
{
    NsfToken eToken;
    int32_t iInt;
    float fFloat;
    std::string kText;
};

// Runs the scanner over the whole text and collects the tokens before End, which itself is not
// stored. An empty result therefore means that the text held no token at all.
std::vector<Scanned> Scan(const std::string& kText, uint32_t* puiLine = nullptr)
{
    NsfScanner kScanner;
    kScanner.SetInput(kText.data(), kText.size());
    std::vector<Scanned> kTokens;
    // The bound of 64 ends the loop even if the scanner never returned End. A test text with more
    // tokens than that would be cut off silently.
    for (int i = 0; i < 64; ++i)
    {
        // A fresh value for each token keeps a number or text of the previous token from showing
        // up in this one.
        NsfTokenValue kValue;
        const NsfToken eToken = kScanner.Next(kValue);
        if (eToken == NsfToken::End)
            break;
        kTokens.push_back({eToken, kValue.iInt, kValue.fFloat, kValue.kText});
    }
    // Read after the loop, so the number includes the line feeds consumed on the way to End, not
    // only those before the last token.
    if (puiLine)
        *puiLine = kScanner.GetLine();
    return kTokens;
}
} // namespace nsf_test

// Each test runs with its own factory as the global instance, because the parser's reports arrive
// through that factory's error callback. Tests call Parse first, then look at the shader list
// through Shader and at the texts through Reported.
class NsfParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before SetInstance below replaces it, or TearDown would have nothing to
        // restore.
        m_pkPrevious = ShaderFactory::GetInstance();
        m_spFactory = new TestShaderFactory;
        m_spFactory->SetErrorCallback(&nsf_test::Capture);
        ShaderFactory::SetInstance(m_spFactory.get());
        nsf_test::g_kReports.clear();
    }
    void TearDown() override
    {
        // The list goes first, while the test factory is still installed. The previous instance is
        // then put back before the last line drops this fixture's reference, so the global never
        // names a factory that has been let go.
        ClearNsfShaderList();
        ShaderFactory::SetInstance(m_pkPrevious);
        m_spFactory = nullptr;
    }
    // Parses the text as file "t.nsf"; the counted errors.
    int Parse(const std::string& kText)
    {
        // Reports of an earlier parse in the same test would otherwise satisfy a later Reported
        // check or shift the index of the first report.
        nsf_test::g_kReports.clear();
        return ParseNsfText("t.nsf", kText.data(), kText.size());
    }
    // Gives a borrowed pointer, or null when the parse produced fewer shaders. Each parse fills
    // the list anew, as the sample test shows with a size of 1 on every round, so a pointer must
    // not be kept across another Parse.
    NSBShader* Shader(size_t uiIndex = 0)
    {
        return uiIndex < GetNsfShaderList().size() ? GetNsfShaderList()[uiIndex].GetShader() : nullptr;
    }
    // One shader with one implementation "I" and one pass holding the body.
    static std::string InPass(const std::string& kBody)
    {
        return "NSFShader S { Implementation I { Pass P { " + kBody + " } } }";
    }
    // A substring search over the reports since the last Parse. It proves that a text was
    // reported, but not how often or in which order.
    bool Reported(const std::string& kText) const
    {
        for (const std::string& kReport : nsf_test::g_kReports)
            if (kReport.find(kText) != std::string::npos)
                return true;
        return false;
    }

    ShaderFactory* m_pkPrevious = nullptr;
    // Holds the reference that keeps the factory alive for the test, since SetInstance is handed a
    // bare pointer.
    NiRefPtr<TestShaderFactory> m_spFactory;
};

// Compares the token kinds of each text as a sequence first, then the values for a few chosen
// tokens, and last the two inputs that are left open at their end.
TEST_F(NsfParserTest, TokensAndTheirValues)
{
    using nsf_test::Scan;
    struct Case
    {
        const char* pcText;
        std::vector<NsfToken> kTokens;
    };
    // The rows fix the borders between similar tokens. Keywords match in any case but only in
    // their exact spelling, so GLOBALATTRIBUTES without the underscore is an ordinary string, and
    // TEXF_QUASSIANQUAD is the spelling that counts as the keyword. A suffix turns 1.5f into a
    // path, and 1e3 without a dot is a string. A minus joined to digits belongs to the number,
    // while two in a row are two MINUS tokens. The byte 0xFF ends the scan, so the b after it
    // never appears.
    const Case akCases[] = {
        {"NSFShader nsfshader NSFSHADER tss_colorop",
         {NsfToken::NSFSHADER, NsfToken::NSFSHADER, NsfToken::NSFSHADER, NsfToken::TSS_COLOROP}},
        {"GLOBALATTRIBUTES GLOBAL_ATTRIBUTES", {NsfToken::N_STRING, NsfToken::GLOBALATTRIBUTES}},
        {"TEXF_GAUSSIANQUAD TEXF_QUASSIANQUAD", {NsfToken::N_STRING, NsfToken::TEXF_GAUSSIANQUAD}},
        {"PDP_DIFFUSE cm_defined VS_ConstantMap", {NsfToken::PDP_COLOR, NsfToken::CMDEFINED, NsfToken::VSCONSTANTMAP}},
        {"0x1F 0xG", {NsfToken::N_HEX, NsfToken::N_STRING}},
        {"v2.0 vs_2_0", {NsfToken::N_VERSION, NsfToken::N_STRING}},
        {"ps.2.0", {NsfToken::PATH, NsfToken::N_INT}},
        {"12 1.5 1.5f -12 --", {NsfToken::N_INT, NsfToken::N_FLOAT, NsfToken::PATH, NsfToken::N_INT, NsfToken::MINUS,
                                NsfToken::MINUS}},
        {"Pass1 PASS _ __", {NsfToken::N_STRING, NsfToken::PASS, NsfToken::UNDERSCORE, NsfToken::N_STRING}},
        {"Shaders/Skin.vsh a/b 1e3", {NsfToken::PATH, NsfToken::PATH, NsfToken::N_STRING}},
        {"true FALSE \"x y\"", {NsfToken::N_BOOL, NsfToken::N_BOOL, NsfToken::N_QUOTE}},
        {"{}()[]<>|=,*/+", {NsfToken::L_ACCOLADE, NsfToken::R_ACCOLADE, NsfToken::L_PARENTHESE, NsfToken::R_PARENTHESE,
                            NsfToken::L_BRACKET, NsfToken::R_BRACKET, NsfToken::L_ANGLEBRACKET,
                            NsfToken::R_ANGLEBRACKET, NsfToken::OR, NsfToken::ASSIGN, NsfToken::COMMA,
                            NsfToken::ASTERIK, NsfToken::FORWARDSLASH, NsfToken::PLUS}},
        {"a // comment\nb /* one\ntwo */ c # ; \\ d", {NsfToken::N_STRING, NsfToken::N_STRING, NsfToken::N_STRING,
                                                      NsfToken::N_STRING}},
        {"a\xFF b", {NsfToken::N_STRING}},
    };
    for (const Case& kCase : akCases)
    {
        // Names the input in a failure message, as the comparison alone would only show token
        // numbers.
        SCOPED_TRACE(kCase.pcText);
        const std::vector<nsf_test::Scanned> kTokens = Scan(kCase.pcText);
        std::vector<NsfToken> kKinds;
        for (const nsf_test::Scanned& kToken : kTokens)
            kKinds.push_back(kToken.eToken);
        // Comparing whole vectors also catches a missing or an extra token, not just a wrong kind.
        EXPECT_EQ(kKinds, kCase.kTokens);
    }
    EXPECT_EQ(Scan("0x1F")[0].iInt, 31);
    // A version packs the major number into bits 8 to 15 and the minor into the low byte under the
    // high word 0xFFFE, so 2.0 ends in 0200 and 1.1 in 0101. The cast is needed because iInt is
    // signed and the value has its top bit set.
    EXPECT_EQ(static_cast<uint32_t>(Scan("v2.0")[0].iInt), 0xFFFE0200u);
    EXPECT_EQ(static_cast<uint32_t>(Scan("v1.1")[0].iInt), 0xFFFE0101u);
    EXPECT_EQ(Scan("-12")[0].iInt, -12);
    EXPECT_FLOAT_EQ(Scan("2.5e1")[0].fFloat, 25.0f);
    // The path stops before the second dot. The table above shows that what is left then gives an
    // integer token.
    EXPECT_EQ(Scan("ps.2.0")[0].kText, "ps.2");
    EXPECT_EQ(Scan("true")[0].iInt, 1);
    // The surrounding quotes are dropped, while a line feed between them stays in the value.
    EXPECT_EQ(Scan("\"a\nb\"")[0].kText, "a\nb");
    uint32_t uiLine = 0;
    Scan("a\n\"x\ny\" // c\n/* \n\n */ b", &uiLine);
    // Counting starts at 1. The feed after a gives 2, the one in the quote is skipped, the one
    // ending the line comment gives 3, and the two in the block comment give 5.
    EXPECT_EQ(uiLine, 5u) << "a quoted line feed is not counted";
    // A comment open at the end writes the scanner's text and gives the unterminated token, not an exit.
    testing::internal::CaptureStdout();
    const std::vector<nsf_test::Scanned> kOpenComment = Scan("a /* open");
    // Fetching the text also ends the capture, which has to happen before CaptureStdout may be
    // called again below.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "err: EOF in comment!\n");
    // Two tokens: the a before the comment and the unterminated one. The size is asserted because
    // the next line indexes the vector.
    ASSERT_EQ(kOpenComment.size(), 2u);
    EXPECT_EQ(kOpenComment[1].eToken, NsfScanner::kUnterminated);
    // A quote that nothing closes is a stray byte: echoed and skipped, the rest scanned.
    testing::internal::CaptureStdout();
    const std::vector<nsf_test::Scanned> kOpenQuote = Scan("a \"open x1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"");
    // Only the quote itself is dropped, so a, open and x1 all come through as separate tokens.
    ASSERT_EQ(kOpenQuote.size(), 3u);
    EXPECT_EQ(kOpenQuote[1].eToken, NsfToken::N_STRING);
    EXPECT_EQ(kOpenQuote[1].kText, "open");
    EXPECT_EQ(kOpenQuote[2].kText, "x1");
}

// Parses each sample text and compares the result with the binary sample at the same index, so
// both sample functions must list their shaders in the same order.
TEST_F(NsfParserTest, SampleTextsBuildTheirBinaryTwins)
{
    const std::vector<NiRefPtr<NSBShader>> kBinaries = NSBSampleShaders::Make();
    const auto kTexts = NSBSampleShaders::Texts();
    // Asserted because the loop below uses the text's index for the binaries too.
    ASSERT_EQ(kTexts.size(), kBinaries.size());
    for (size_t i = 0; i < kTexts.size(); ++i)
    {
        SCOPED_TRACE(kTexts[i].first);
        // On failure the first report is added to the message, with a check for an empty list
        // because indexing it would be invalid.
        ASSERT_EQ(Parse(kTexts[i].second), 0) << (nsf_test::g_kReports.empty() ? "" : nsf_test::g_kReports[0]);
        ASSERT_EQ(GetNsfShaderList().size(), 1u);
        // Written and read back, the parsed shader is the binary one, byte for byte.
        const std::vector<unsigned char> kParsed = nsf_test::Save(*Shader());
        NiRefPtr<NSBShader> spLoaded(new NSBShader);
        EngineMemoryStream kStream(kParsed.data(), static_cast<uint32_t>(kParsed.size()));
        ASSERT_TRUE(spLoaded->LoadBinary(kStream));
        const std::vector<unsigned char> kBinary = nsf_test::Save(*kBinaries[i]);
        EXPECT_EQ(nsf_test::Save(*spLoaded), kBinary);
        // The version ranges the parser widened are the ones the reader finds.
        NiRefPtr<NSBShader> spTwin(new NSBShader);
        EngineMemoryStream kTwinStream(kBinary.data(), static_cast<uint32_t>(kBinary.size()));
        ASSERT_TRUE(spTwin->LoadBinary(kTwinStream));
        // Taken from the parsed shader itself, not from its reloaded copy. The reload would
        // compute the ranges again and hide a mistake the parser made while widening them.
        EXPECT_EQ(Shader()->GetMinPSVersion(), spTwin->GetMinPSVersion());
        EXPECT_EQ(Shader()->GetMaxVSVersion(), spTwin->GetMaxVSVersion());
        EXPECT_EQ(Shader()->GetPlatforms(), spTwin->GetPlatforms());
        // The zero count above is not enough for this: warnings and refused items are reported
        // without being counted, as other tests here show.
        EXPECT_TRUE(nsf_test::g_kReports.empty());
    }
}

// One text with repeated names and several blocks, followed by checks of how these merge: strings
// joined, passes numbered by position, implementations found again by name, and version ranges
// widened over all requirements.
TEST_F(NsfParserTest, ShadersImplementationsPassesAndRequirements)
{
    // The unknown requirement and the deprecated value both leave the error count at 0. The assert
    // matters because the lines below dereference what the parse built.
    ASSERT_EQ(Parse("NSFShader A { \"abc\" \"def\"\n"
                    "  Implementation I { Requirements { PSVersion = v2.0 VSVersion = v2.0 UserVersion = v1.1\n"
                    "      Platform = DX9 | XENON BonesPerPartition = 20 BinormalTangentMethod = NBTMethod_ATI\n"
                    "      UsesNiLightState = true SoftwareVPFallback = TRUE Unknown = true }\n"
                    "    ClassName = \"Custom\" Pass X { PSProgram a.psh } Pass X { PSProgram b.psh } Pass { PSProgram c }\n"
                    "  }\n"
                    "  Implementation J { Requirements { Platform = PS3 BinormalTangentMethod = NBTMethod_Max } }\n"
                    "  Implementation I { Pass { PSProgram d } }\n"
                    "}\n"
                    "NSFShader B { }"),
              0);
    ASSERT_EQ(GetNsfShaderList().size(), 2u);
    NSBShader* pkShader = Shader(0);
    EXPECT_STREQ(pkShader->GetName(), "A");
    // Quoted strings that follow each other are joined with nothing in between.
    EXPECT_STREQ(pkShader->GetDescription(), "abcdef");
    EXPECT_STREQ(Shader(1)->GetName(), "B");
    NSBImplementation* pkI = pkShader->FindImplementation("I");
    ASSERT_NE(pkI, nullptr);
    EXPECT_EQ(pkI->iIndex, 0);
    EXPECT_EQ(pkShader->FindImplementation("J")->iIndex, 1);
    EXPECT_EQ(pkI->kClassName, "Custom");
    const NSBHardwareRequirements& kReq = *pkI->GetRequirements();
    // The scanner gives v2.0 as 0xFFFE0200 in every place. For the pixel version the high word
    // ends up as 0xFFFF, while the vertex and user versions keep 0xFFFE.
    EXPECT_EQ(kReq.uiPSVersion, 0xFFFF0200u);
    EXPECT_EQ(kReq.uiVSVersion, 0xFFFE0200u);
    EXPECT_EQ(kReq.uiUserVersion, 0xFFFE0101u);
    // The two names joined by a bar are combined into one mask, 10 being the bits 8 and 2.
    EXPECT_EQ(kReq.uiPlatform, 10u);
    EXPECT_EQ(kReq.uiBonesPerPartition, 20u);
    EXPECT_EQ(kReq.uiBinormalTangentMethod, 0x3000u);
    EXPECT_TRUE(kReq.bUsesNiLightState);
    EXPECT_TRUE(kReq.bSoftwareVPFallback);
    EXPECT_FALSE(kReq.bUsesNiRenderState);
    // PS3 is accepted as a name but adds no bit, so J contributes nothing to the shader's
    // platforms, which stay at 10 below.
    EXPECT_EQ(pkShader->FindImplementation("J")->GetRequirements()->uiPlatform, 0u);
    EXPECT_EQ(pkShader->FindImplementation("J")->GetRequirements()->uiBinormalTangentMethod, 0x1000u);
    EXPECT_TRUE(Reported("* PARSE WARNING: t.nsf\n    Deprecated value for BinormalTangentMethod Requirement\n    at line 7\n"));
    // Three passes fill 0, 1 and 2; the second block of I starts again at pass 0.
    EXPECT_EQ(pkI->GetPassCount(), 3u);
    // The first block put a.psh here and the second block's unnamed pass replaced it with d. The
    // two passes named X stay apart, since b.psh is found in pass 1.
    EXPECT_EQ(pkI->GetPass(0, false)->kPixelProgram.kFile, "d");
    EXPECT_EQ(pkI->GetPass(1, false)->kPixelProgram.kFile, "b.psh");
    EXPECT_EQ(pkI->GetPass(2, false)->kPixelProgram.kFile, "c");
    EXPECT_EQ(pkShader->GetMinPSVersion(), 0u) << "J's requirements widen with zeros";
    EXPECT_EQ(pkShader->GetMaxPSVersion(), 0xFFFF0200u);
    EXPECT_EQ(pkShader->GetPlatforms(), 10u);
}

// Covers each attribute kind, the optional ranges, and names that are used twice. A refused
// duplicate is reported but not counted, so the parse still returns 0.
TEST_F(NsfParserTest, AttributesObjectsAndTheirReports)
{
    ASSERT_EQ(Parse("NSFShader S {\n"
                    " Attributes {\n"
                    "  Attrib_Bool B Hidden true\n"
                    "  Attrib_UInt U Artist 3 [1.9 5.7]\n"
                    "  Attrib_Float F Artist 0.5 [0.0 2.0]\n"
                    "  Attrib_Point3 P Artist 1.0, 2.0, 3.0 [(0.0, 0.0, 0.0) (4.0, 4.0, 4.0)]\n"
                    "  Attrib_Point3 Q Artist 1.0, 2.0, 3.0\n"
                    "  Attrib_Color C3 Artist 0.1, 0.2, 0.3\n"
                    "  Attrib_Color C4 Artist 0.1, 0.2, 0.3, 0.4\n"
                    "  Attrib_Matrix3 M3 Artist 1.0,0.0,0.0, 0.0,1.0,0.0, 0.0,0.0,1.0\n"
                    "  Attrib_Texture T Artist 2 \"tex.dds\"\n"
                    "  Attrib_Bool b Artist false\n"
                    " }\n"
                    " Global_Attributes { Attrib_UInt G Artist 3 [1 5] }\n"
                    " Objects { Effect_ProjectedShadowMap 1 Shadow Effect_PointLight 0 Light Effect_FogMap 0 Shadow }\n"
                    "}"),
              0);
    NSBAttributeList& kList = Shader()->GetAttributeList();
    // Ten attributes are written and nine are kept, because the last one, b, collides with B when
    // case is ignored.
    EXPECT_EQ(kList.GetCount(), 9u);
    bool bValue = false;
    ASSERT_TRUE(kList.Find("B")->GetValue_Bool(bValue));
    EXPECT_TRUE(bValue);
    // The first definition has to win. The refused one was Artist and false, so both the value and
    // the hidden flag would differ had it replaced the first.
    EXPECT_TRUE(kList.Find("B")->IsHidden()) << "the second B (another case) was refused";
    EXPECT_TRUE(Reported("* PARSE ERROR: t.nsf\n    AddAttribDesc_Bool at line 12\n    Desc name = b\n"));
    // Float bounds on an unsigned attribute are cut, not rounded: 1.9 becomes 1 and 5.7 becomes 5.
    EXPECT_EQ(kList.Find("U")->GetUnsignedLow(), 1u);
    EXPECT_EQ(kList.Find("U")->GetUnsignedHigh(), 5u);
    EXPECT_TRUE(kList.Find("P")->IsRanged());
    EXPECT_FALSE(kList.Find("Q")->IsRanged()) << "no range after one with a range";
    // Starts as zeros, so the 1.0 found in the fourth place below must come from the attribute. A
    // colour written with three numbers gets full alpha, one written with four keeps its own.
    float afColour[4] = {};
    ASSERT_TRUE(kList.Find("C3")->GetValue_Color(afColour));
    EXPECT_FLOAT_EQ(afColour[3], 1.0f);
    ASSERT_TRUE(kList.Find("C4")->GetValue_Color(afColour));
    EXPECT_FLOAT_EQ(afColour[3], 0.4f);
    uint32_t uiSlot = 0;
    const char* pcTexture = nullptr;
    ASSERT_TRUE(kList.Find("T")->GetValue_Texture(uiSlot, pcTexture));
    EXPECT_EQ(uiSlot, 2u);
    EXPECT_STREQ(pcTexture, "tex.dds");
    EXPECT_FALSE(Shader()->GetGlobalAttributeList().Find("G")->IsRanged()) << "global attributes take no range";
    const NSBObjectList::Object* pkShadow = Shader()->GetObjectList().Find("Shadow");
    ASSERT_NE(pkShadow, nullptr);
    // Type 6 and index 1 belong to the first object named Shadow. The later fog map of the same
    // name, with index 0, was refused and changed nothing.
    EXPECT_EQ(pkShadow->uiType, 6u);
    EXPECT_EQ(pkShadow->uiIndex, 1u);
    EXPECT_TRUE(Reported("    AddObject at line 15\n    Object name = Shadow\n"));
}

// Checks the packing entries and their defaults, the lookup of a packing definition by name, and
// user data blocks at shader and pass level.
TEST_F(NsfParserTest, PackingDefinitionsAndUserData)
{
    ASSERT_EQ(Parse("NSFShader S {\n"
                    " PackingDef One { PD_Stream 1 PDP_ExtraData 2 7 PDT_Float4 PDP_Normal 3 PDT_Float3 }\n"
                    " PackingDef Two { PD_FixedFunction true PDP_TexCoord1 8 PDT_Short2N PDTess_UV PDU_TexCoord 1 }\n"
                    " UserDefinedData Top { Count = 3 On = true Eight = 1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0 Name = Text }\n"
                    " Implementation I {\n"
                    "  PackingDef Later\n"
                    "  PackingDef One\n"
                    "  Pass { PSProgram p UserDefinedData Own { Twelve = 1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0 } }\n"
                    " }\n"
                    " UserDefinedData Top { More = 1 }\n"
                    "}"),
              0);
    NSBShader* pkShader = Shader();
    NSBPackingDef* pkOne = pkShader->GetPackingDef("One", false);
    ASSERT_NE(pkOne, nullptr);
    ASSERT_EQ(pkOne->GetEntryCount(), 2u);
    const auto& kExtra = *pkOne->GetEntry(0);
    EXPECT_EQ(kExtra.uiStream, 1u);
    EXPECT_EQ(kExtra.uiRegister, 7u);
    // Extra data is marked by the top bit, with its own number, here 2, in the low bits. The 7
    // that follows in the text is the register.
    EXPECT_EQ(kExtra.uiInput, 0x80000002u);
    EXPECT_EQ(kExtra.uiType, 3u);
    // The text gives no usage for this entry, so 14 is what the parser fills in by itself.
    EXPECT_EQ(kExtra.uiUsage, 14u);
    NSBPackingDef* pkTwo = pkShader->GetPackingDef("Two", false);
    EXPECT_TRUE(pkTwo->GetFixedFunction());
    const auto& kTexture = *pkTwo->GetEntry(0);
    // Definition Two names no stream. The 1 set in One is still in force, so the order of
    // definitions in a file affects their result.
    EXPECT_EQ(kTexture.uiStream, 1u) << "the stream carries over to the next definition";
    EXPECT_EQ(kTexture.uiInput, 6u);
    EXPECT_EQ(kTexture.uiType, 11u);
    EXPECT_EQ(kTexture.uiTessellationMethod, 4u);
    // PDU_TexCoord 1 sets two fields: the usage, 5, and the index within that usage, 1.
    EXPECT_EQ(kTexture.uiUsage, 5u);
    EXPECT_EQ(kTexture.uiUsageIndex, 1u);
    NSBImplementation* pkImpl = pkShader->FindImplementation("I");
    // A name is accepted only if the definition already exists. Later is reported and skipped, and
    // the next line of the text then sets One.
    EXPECT_EQ(pkImpl->kPackingDefName, "One");
    EXPECT_TRUE(Reported("* PARSE ERROR: t.nsf\n    PackingDefinition Later\n    at line 6\n    NOT FOUND!\n"));
    // User data at shader level and in the pass.
    ASSERT_NE(pkShader->GetUserData(), nullptr);
    NSBUserDefinedDataBlock* pkTop = pkShader->GetUserData()->GetBlock("Top", false);
    ASSERT_NE(pkTop, nullptr);
    EXPECT_EQ(pkShader->GetUserData()->GetBlockCount(), 1u);
    // The low digits of the flags carry the type, which the parser derives from the value's form:
    // 3 for an integer, 1 for a boolean, 0xC for eight floats, and 0xD for the twelve floats in
    // the pass below.
    EXPECT_EQ(pkTop->FindEntry("Count")->GetFlags(), 0x30000003u);
    EXPECT_EQ(pkTop->FindEntry("On")->GetFlags(), 0x30000001u);
    EXPECT_EQ(pkTop->FindEntry("Eight")->GetFlags(), 0x3000000Cu);
    // Eight floats of 4 bytes each give 32. The size of the string entry next to it is its 4
    // characters, without a terminator.
    EXPECT_EQ(pkTop->FindEntry("Eight")->GetDataSize(), 32u);
    EXPECT_EQ(pkTop->FindEntry("Name")->GetDataSize(), 4u);
    EXPECT_NE(pkTop->FindEntry("More"), nullptr) << "a second block of the name adds to the first";
    EXPECT_TRUE(Reported("    UserDefinedDataBlock at line 10\n    Name = Top\n\t ALREADY EXISTS!\n"));
    NSBUserDefinedDataSet* pkPassSet = pkImpl->GetPass(0, false)->GetUserData();
    ASSERT_NE(pkPassSet, nullptr);
    EXPECT_EQ(pkPassSet->GetBlock("Own", false)->FindEntry("Twelve")->GetFlags(), 0x3000000Du);
    // A block written inside a pass belongs to that pass alone and creates no set on the
    // implementation around it.
    EXPECT_EQ(pkImpl->GetUserData(), nullptr);
}

// States are read by group: render states, then two stages, then a sampler. Unknown names, bad
// values and deprecated states are reported with their line and left out, yet none of them raises
// the error count.
TEST_F(NsfParserTest, RenderStatesStagesAndSamplers)
{
    ASSERT_EQ(Parse(InPass("RenderStates { ZEnable = true SAVE NoSuchState = 1 CullMode = <Attr> SrcBlend = One\n"
                           "   AlphaRef = 0x80 DestBlend = Nonsense }\n"
                           "Stage 1 S { TSS_ColorOp = TOP_Modulate TSS_ColorArg1 = TA_Texture TA_AlphaReplicate SAVE\n"
                           "   TSS_TexCoordIndex = TCI_SphereMap 1 TSS_TextureTransformFlags = TTFF_Count3 TTFF_Projected\n"
                           "   TSS_Texture = NTM_Decal 2 TSS_TextureTransformMatrix = TTSRC_Global TT_WorldParallel Proj }\n"
                           "Stage 2 { TSS_TexCoordIndex = UseMapIndex TSS_Constant = 0x1 }\n"
                           "Sampler 1 { TSAMP_AddressW = UseMapValue TSAMP_MinFilter = TEXF_FlatCubic\n"
                           "   TSAMP_MagFilter = UseMapValue TSAMP_AddressU = TADDR_Clamp SAVE }")),
              0);
    NSBPassDesc* pkPass = Shader()->FindImplementation("I")->GetPass(0, false);
    NSBStateGroup* pkStates = pkPass->FindRenderStateGroup();
    ASSERT_NE(pkStates, nullptr);
    // Six states are written. NoSuchState has an unknown name, Nonsense is no valid value, and
    // CullMode with an attribute in angle brackets leaves no entry in this group.
    EXPECT_EQ(pkStates->GetStateCount(), 3u) << "ZEnable, SrcBlend, AlphaRef";
    // The index is looked up by the upper-case name although the text wrote ZEnable, so the state
    // names are matched without regard to case.
    const NSBStateGroup::Entry* pkZ = pkStates->FindState(NSBStateTables::RenderStateIndexFromName("ZENABLE"));
    ASSERT_NE(pkZ, nullptr);
    EXPECT_TRUE(pkZ->IsSaved());
    EXPECT_EQ(pkZ->uiValue, 1u);
    EXPECT_EQ(pkStates->FindState(NSBStateTables::RenderStateIndexFromName("ALPHAREF"))->uiValue, 0x80u);
    EXPECT_TRUE(Reported("* PARSE ERROR: t.nsf\n    InvalidRenderState (NoSuchState)\n    at line 1\n"));
    EXPECT_TRUE(Reported("* PARSE ERROR: t.nsf\n    Invalid RenderStateValue (Nonsense)\n    at line 2\n"));
    EXPECT_EQ(pkStates->FindState(NSBStateTables::RenderStateIndexFromName("CULLMODE")), nullptr);

    NSBStageDesc* pkStage = pkPass->GetStage(1, false);
    NSBStateGroup* pkStageStates = pkStage->FindStageStateGroup();
    ASSERT_NE(pkStageStates, nullptr);
    EXPECT_EQ(pkStageStates->FindState(0)->uiValue, 3u);
    // The argument and its modifier end up in one number, here 5 with the bit 0x40000000 added.
    EXPECT_EQ(pkStageStates->FindState(2)->uiValue, 0x40000005u);
    EXPECT_TRUE(pkStageStates->FindState(2)->IsSaved());
    // The mode word and the coordinate index written after it share one value, so the 1 from the
    // text is in the low bits.
    EXPECT_EQ(pkStageStates->FindState(15)->uiValue, 0x40000001u);
    // The count of 3 and the projected flag of 256 are added up to 259.
    EXPECT_EQ(pkStageStates->FindState(16)->uiValue, 259u);
    EXPECT_TRUE(pkStage->bUseTextureTransform);
    EXPECT_EQ(pkStage->uiTextureFlags, 0x1000002u);
    // The transform's kind and source are packed into these flags. The name that follows, Proj, is
    // kept separately because a global transform is found by name.
    EXPECT_EQ(pkStage->uiTransformFlags, 0x10000001u);
    EXPECT_EQ(pkStage->kGlobalTransformName, "Proj");
    NSBStageDesc* pkSecond = pkPass->GetStage(2, false);
    // UseMapIndex is stored as a flag on the stage, and the state itself gets 0 as its value.
    EXPECT_EQ(pkSecond->uiTextureFlags, 0x10000000u);
    EXPECT_EQ(pkSecond->FindStageStateGroup()->FindState(15)->uiValue, 0u);
    EXPECT_TRUE(Reported("    DeprecatedTextureStageState (TSS_CONSTANT)\n    at line 6\n"));
    // Samplers share the stage: AddressW refuses the map value, the filter is deprecated.
    NSBStateGroup* pkSamplers = pkStage->FindSamplerStateGroup();
    ASSERT_NE(pkSamplers, nullptr);
    EXPECT_EQ(pkSamplers->FindState(2), nullptr);
    EXPECT_EQ(pkSamplers->FindState(5), nullptr);
    EXPECT_TRUE(Reported("    UseMapValue not allowed for TSAMP_ADDRESSW SamplerState\n    at line 7\n"));
    EXPECT_TRUE(Reported("    Deprecated value for TSAMP_MINFILTER SamplerState\n    at line 7\n"));
    ASSERT_NE(pkSamplers->FindState(4), nullptr);
    // With UseMapValue the entry holds 0x7FFFFFFF in place of a real filter, so code reading the
    // value must test UsesMapValue first.
    EXPECT_EQ(pkSamplers->FindState(4)->uiValue, 0x7FFFFFFFu);
    EXPECT_TRUE(pkSamplers->FindState(4)->UsesMapValue());
    EXPECT_EQ(pkSamplers->FindState(0)->uiValue, 2u);
    EXPECT_FALSE(pkSamplers->FindState(0)->UsesMapValue()) << "the flag is cleared after each entry";
}

// Runs programs in their long and short forms and each kind of constant map entry. Attribute,
// global and object entries refer to names declared earlier in the shader, which is why those
// blocks stand first in the text.
TEST_F(NsfParserTest, ProgramsAndConstantMaps)
{
    ASSERT_EQ(Parse("NSFShader S {\n"
                    " Global_Attributes { Attrib_Point4 Wind Artist 1.0, 2.0, 3.0, 4.0 }\n"
                    " Attributes { Attrib_Color Tint Artist 1.0, 1.0, 1.0 }\n"
                    " Objects { Effect_PointLight 0 Lamp }\n"
                    " Implementation I {\n"
                    "  VS_ConstantMap { CM_Defined BoneMatrix3 8 0 30 CM_Defined WorldViewProj 0 0 }\n"
                    "  Pass {\n"
                    "   VSProgram { Platform = DX9 | XENON Program = Skin.vsh EntryPoint = main ShaderTarget = vs_2_0 SoftwareVP = true }\n"
                    "   PSProgram \"Lit.psh\" PSMain ps_2_0\n"
                    "   PS_ConstantMap {\n"
                    "    CM_Constant M 4 4 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0\n"
                    "    CM_Constant V 8 1 1.0, 2.0, 3.0, 4.0\n"
                    "    CM_Attribute Tint 9 1 0\n"
                    "    CM_Global Wind 10 1\n"
                    "    CM_Global NotGlobal 11 1\n"
                    "    CM_Object Lamp WorldPosition 12\n"
                    "    CM_Operator MV 13 1 M * V Transpose\n"
                    "    { Platform = XENON CM_Constant X 14 1 1.0 }\n"
                    "   }\n"
                    "  }\n"
                    " }\n"
                    "}"),
              0)
        << ::testing::PrintToString(nsf_test::g_kReports);
    NSBImplementation* pkImpl = Shader()->FindImplementation("I");
    NSBConstantMap* pkVertex = pkImpl->FindVertexConstantMap();
    ASSERT_NE(pkVertex, nullptr);
    const NSBConstantEntry* pkBones = pkVertex->FindEntry("BoneMatrix3");
    ASSERT_NE(pkBones, nullptr);
    EXPECT_EQ(pkBones->GetExtra(), 30u << 16);
    EXPECT_EQ(pkBones->GetShaderRegister(), 8u);
    // The text gives a register count of 0 and 30 bones. The parser works out the count itself: 30
    // bones times 3 registers make 90. The bone count is kept in the upper half of the extra
    // value.
    EXPECT_EQ(pkBones->GetRegisterCount(), 90u);
    // There is no Requirements block in this text. These two values come from the bone entry of
    // the constant map, so reading a map also changes the implementation's requirements.
    EXPECT_EQ(pkImpl->GetRequirements()->uiBoneMatrixRegisters, 3u);
    EXPECT_EQ(pkImpl->GetRequirements()->uiBoneCalcMethod, 1u);
    NSBPassDesc* pkPass = pkImpl->GetPass(0, false);
    EXPECT_EQ(pkPass->kVertexProgram.kFile, "Skin.vsh");
    // One program block that names both platforms fills the general file and the Xenon file with
    // the same name.
    EXPECT_EQ(pkPass->kVertexProgram.kXenonFile, "Skin.vsh");
    EXPECT_EQ(pkPass->kVertexProgram.kEntryPoint, "main");
    EXPECT_EQ(pkPass->kVertexProgram.kTarget, "vs_2_0");
    EXPECT_TRUE(pkPass->bSoftwareVP);
    EXPECT_EQ(pkPass->kPixelProgram.kFile, "Lit.psh");
    EXPECT_EQ(pkPass->kPixelProgram.kEntryPoint, "PSMain");
    NSBConstantMap* pkPixel = pkPass->FindPixelConstantMap();
    ASSERT_NE(pkPixel, nullptr);
    // Sixteen floats of 4 bytes each.
    EXPECT_EQ(pkPixel->FindEntry("M")->GetDataSize(), 64u);
    // The top hex digit tells where a value comes from: 3 for an attribute, 4 for a global and 6
    // for an object in the lines below, with 5 for an operator.
    EXPECT_EQ(pkPixel->FindEntry("Tint")->GetFlags(), 0x3000000Au);
    EXPECT_EQ(pkPixel->FindEntry("Wind")->GetFlags(), 0x40000007u);
    // A global entry is added only if the name is among the global attributes. This one is not,
    // and the parse still counts no error.
    EXPECT_EQ(pkPixel->FindEntry("NotGlobal"), nullptr);
    // The entry's key joins the constant's name and the object's name with @@, so the same
    // constant can be mapped for several objects.
    EXPECT_EQ(pkPixel->FindEntry("WorldPosition@@Lamp")->GetFlags(), 0x60000200u);
    // Matrix4 times point4 is a point4; the operand indices 0 and 1, transposed.
    const NSBConstantEntry* pkOperator = pkPixel->FindEntry("MV");
    ASSERT_NE(pkOperator, nullptr);
    EXPECT_EQ(pkOperator->GetFlags(), 0x50000007u);
    // M and V are the first two entries of the map, so their indices are 0 and 1. The second index
    // is shifted by 12 bits, giving 0x1000, and with the two flag words the sum is 0x12001000.
    EXPECT_EQ(pkOperator->GetExtra(), 0u + 1u * 4096 + 0x10000000u + 0x2000000u);
    EXPECT_EQ(pkPixel->FindEntry("X"), nullptr) << "platform entries stay out of the main list";
    EXPECT_NE(pkPixel->FindPlatformEntry(NSBHardwareRequirements::kPlatformXenon, "X"), nullptr);
}

// Each row is parsed by itself and checked for its count, the message of its first report and the
// closing line. After that come recovery between files, the exact text of one report, and files
// that cannot be read.
TEST_F(NsfParserTest, CountedErrorsAndSyntaxErrorTexts)
{
    struct Case
    {
        const char* pcName;
        std::string kText;
        // Checked twice, against the return value and against the number in the closing FAILED
        // report.
        int iErrors;
        const char* pcMessage; // the first report's message part
    };
    // Syntax errors name the unexpected token and sometimes those that could have followed. The
    // operator rows expect 2 because a refused operand or result is reported once by itself and
    // once more for the whole entry.
    const Case akCases[] = {
        {"empty file", "", 1, "(syntax error, unexpected $end, expecting NSFSHADER)"},
        {"no brace", "NSFShader S Implementation", 1, "(syntax error, unexpected IMPLEMENTATION, expecting L_ACCOLADE)"},
        {"unknown component", "NSFShader S { Pass }", 1, "(syntax error, unexpected PASS)"},
        {"trailing token", "NSFShader S { } }", 1, "(syntax error, unexpected R_ACCOLADE, expecting $end or NSFSHADER)"},
        {"operator", "NSFShader S { Implementation I { PS_ConstantMap { CM_Constant A 0 1 1.0 CM_Operator X 0 1 A % A } } }",
         1, "(syntax error, unexpected N_STRING, expecting ASTERIK or FORWARDSLASH or PLUS or MINUS)"},
        {"unterminated comment", "NSFShader S { } /* no end", 1, "(syntax error, unexpected $undefined, expecting $end or NSFSHADER)"},
        {"unclosed quote is skipped", "NSFShader S { \"open", 1, "(syntax error, unexpected N_STRING)"},
        {"nested platform block",
         InPass("PS_ConstantMap { { Platform = DX9 { Platform = XENON CM_Constant A 0 1 1.0 } } }"), 1,
         "(Syntax Error: Embedded ConstantMap Platform-block)"},
        {"operator types",
         InPass("PS_ConstantMap { CM_Constant A 0 4 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0\n"
                "CM_Operator X 0 1 A / A }"),
         2, "(Invalid Operator - Result was invalid)"},
        {"operand of a platform block",
         InPass("PS_ConstantMap { { Platform = DX9 CM_Constant A 0 1 1.0 } CM_Operator X 1 1 A + A }"), 2,
         "(CM_Operator operand not found\n)"},
        {"defined operands of a pixel map are point4",
         "NSFShader S { Objects { Effect_PointLight 0 L } Implementation I { Pass P { PS_ConstantMap {\n"
         "CM_Object L WorldPosition 0 CM_Defined Ambient 1 0 CM_Operator X 2 1 Ambient + Ambient } } } }",
         0, nullptr},
        {"operand missing", InPass("PS_ConstantMap { CM_Operator X 0 1 A + B }"), 2, "(CM_Operator operand not found\n)"},
        {"unbounded nesting", [] {
             std::string kText = "NSFShader S { Implementation I { Pass P { PS_ConstantMap { ";
             // Opens 300 blocks and closes none. Each one after the first sits inside another,
             // which would make 299 errors, so the expected 200 shows that the nesting is cut off
             // at a bound.
             for (int i = 0; i < 300; ++i)
                 kText += "{ Platform = DX9 ";
             return kText;
         }(), 200, "(Syntax Error: Embedded ConstantMap Platform-block)"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        EXPECT_EQ(Parse(kCase.kText), kCase.iErrors);
        // The row without a message parses cleanly and has no reports to look at.
        if (kCase.pcMessage == nullptr)
            continue;
        // Guards the access to the first and last report below, which would be invalid on an empty
        // vector.
        ASSERT_FALSE(nsf_test::g_kReports.empty());
        EXPECT_NE(nsf_test::g_kReports[0].find(kCase.pcMessage), std::string::npos) << nsf_test::g_kReports[0];
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(nsf_test::g_kReports[0].rfind("* ERROR: t.nsf\nInvalid identifier '", 0), 0u);
        EXPECT_NE(nsf_test::g_kReports.back().find("FAILED - " + std::to_string(kCase.iErrors) + " errors found"),
                  std::string::npos);
    }
    // A file that failed inside a platform block leaves none open for the next file.
    EXPECT_EQ(Parse(InPass("PS_ConstantMap { { Platform = DX9 Pass }")), 1);
    // If the block from the failed text still counted as open, this one would be refused as
    // embedded and the result would be 1.
    EXPECT_EQ(Parse(InPass("PS_ConstantMap { { Platform = DX9 CM_Constant A 0 1 1.0 } }")), 0);
    // The line of the message and the token's text.
    EXPECT_EQ(Parse("NSFShader S\n{\n  Bogus\n}"), 1);
    EXPECT_EQ(nsf_test::g_kReports[0],
              "* ERROR: t.nsf\nInvalid identifier 'Bogus' at line 3 (syntax error, unexpected N_STRING)\n");
    // A missing name or an unreadable file gives -1, which cannot be mistaken for a count of
    // errors.
    EXPECT_EQ(ParseNsfFile(nullptr), -1);
    EXPECT_EQ(ParseNsfFile("NoSuchFolder\\NoSuchFile.nsf"), -1);
}

// Checks exact report texts, because the token named depends on how far the parser had to read
// before it could run the action.
TEST_F(NsfParserTest, CountedActionErrorsNameTheTokenTheActionRanOn)
{
    // A nested platform block is refused right after its opening brace, before the next line is read.
    EXPECT_EQ(Parse(InPass("PS_ConstantMap {\n{ Platform = DX9\n{\nPlatform = XENON CM_Constant A 0 1 1.0 } } }")), 1);
    ASSERT_FALSE(nsf_test::g_kReports.empty());
    EXPECT_EQ(nsf_test::g_kReports[0], "* ERROR: t.nsf\nInvalid identifier '{' at line 3 "
                                       "(Syntax Error: Embedded ConstantMap Platform-block)\n");
    // An operator entry ending in TRANSPOSE runs on that word; one without the optional words is only
    // known to end once the next token is read, so its errors name that token and its line.
    EXPECT_EQ(Parse(InPass("PS_ConstantMap {\nCM_Operator X 0 1 A * B TRANSPOSE\nCM_Operator Y 1 1 A * B\n"
                           "CM_Constant C 2 1 1.0 }")),
              4);
    const std::vector<std::string> kExpected = {
        "* ERROR: t.nsf\nInvalid identifier 'TRANSPOSE' at line 2 (CM_Operator operand not found\n)\n",
        "* ERROR: t.nsf\nInvalid identifier 'TRANSPOSE' at line 2 (Syntax Error: SetupOperatorEntry!)\n",
        "* ERROR: t.nsf\nInvalid identifier 'CM_Constant' at line 4 (CM_Operator operand not found\n)\n",
        "* ERROR: t.nsf\nInvalid identifier 'CM_Constant' at line 4 (Syntax Error: SetupOperatorEntry!)\n",
    };
    // At least, not exactly: other reports may follow these four, such as the closing one with the
    // error count.
    ASSERT_GE(nsf_test::g_kReports.size(), kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i)
        EXPECT_EQ(nsf_test::g_kReports[i], kExpected[i]);
}

// Works on real files: text shaders are written to a temporary folder, the parse run turns them
// into binaries, and a library is then built from that folder.
TEST_F(NsfParserTest, TheLibraryStoresOneBinaryPerParsedShader)
{
    // File names are appended directly to this path below, so the code relies on it ending with a
    // separator.
    const std::string kFolder = os::CreateTempDirectory("nsfrun");
    ASSERT_FALSE(kFolder.empty());
    const std::string kTwo = "NSFShader A { Implementation I { } } NSFShader B { Implementation I { } }";
    // C is complete and D breaks off after its brace. The file fails as a whole, so C must not be
    // stored either.
    const std::string kBroken = "NSFShader C { Implementation I { } } NSFShader D {";
    ASSERT_TRUE(os::CreateDirectories((kFolder + "Sub").c_str()));
    ASSERT_TRUE(os::WriteWholeFile((kFolder + "Sub\\two.nsf").c_str(), kTwo.data(), kTwo.size()));
    ASSERT_TRUE(os::WriteWholeFile((kFolder + "Broken.NSF").c_str(), kBroken.data(), kBroken.size()));
    // The broken file lies in the top folder itself, so the 0 also shows that it adds nothing to
    // the count.
    EXPECT_EQ(LoadNsbShaderLibrary(kFolder.c_str(), false), 0) << "subfolders only with recursion";
    // The result counts stored shaders, not files: both come from the single file two.nsf.
    EXPECT_EQ(LoadNsbShaderLibrary(kFolder.c_str(), true), 2);
    // The binary takes the shader's name, not that of its text file, and is put in the folder
    // where the text was found.
    EXPECT_TRUE(os::FileExists((kFolder + "Sub\\A.NSB").c_str()));
    EXPECT_TRUE(os::FileExists((kFolder + "Sub\\B.NSB").c_str()));
    EXPECT_FALSE(os::FileExists((kFolder + "C.NSB").c_str())) << "nothing of a failed file is stored";
    // The run leaves no parsed shader behind in memory. What the library finds below therefore has
    // to come from the files.
    EXPECT_TRUE(GetNsfShaderList().empty());
    const char* apcFolders[1] = {kFolder.c_str()};
    NiRefPtr<NSBShaderLib> spLibrary(NSBShaderLib::Create(1, apcFolders, true));
    ASSERT_NE(spLibrary, nullptr);
    EXPECT_EQ(spLibrary->GetShaderCount(), 2u);
    EXPECT_NE(spLibrary->FindShader("B"), nullptr);
    // Released before its folder is deleted, so the library does not outlive the files it was
    // built from.
    spLibrary = nullptr;
    os::RemoveDirectoryTree(kFolder.c_str());
}
