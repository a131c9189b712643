// HLSL compiles: sources the front end can not read fail the compile and the program goes on;
// a source compiled again is answered from the kept result.
#include "platform/gfx/shaders/HlslCompiler.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HLSL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HLSL_TEST_ASAN 1
#endif
#endif
#if defined(HLSL_TEST_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

using namespace d3d9;

namespace
{
struct Compiled
{
    bool bOk = false;
    std::vector<uint32_t> kCode;
    std::vector<D3DXConstantRecord> kConstants;
    std::string strErrors;
};

Compiled Compile(const char* pcText, const char* pcEntry, const char* pcTarget, const char* pcName = "shader.fx")
{
    Compiled kOut;
    kOut.bOk = CompileHlsl(pcText, std::strlen(pcText), pcName, pcEntry, pcTarget, kOut.kCode, kOut.kConstants,
                           kOut.strErrors);
    return kOut;
}

// The bytes the process holds in allocated blocks (the sanitizer's allocator counts its own).
size_t HeapBytesInUse()
{
#if defined(HLSL_TEST_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 kInfo = mallinfo2();
    return kInfo.uordblks + kInfo.hblkhd;
#endif
}
} // namespace

TEST(HlslCompilerTest, SourcesThatStopTheFrontEndFailTheCompileAndTheProgramGoesOn)
{
    struct Case
    {
        const char* pcName;
        const char* pcText;
    };
    const Case akCases[] = {
        {"an entry point parameter without a name", "float4 PS(float4 : COLOR0) : COLOR { return 1; }\n"},
        {"an array bracket left open in a parameter", "float4 PS(float4 c[2 : COLOR0) : COLOR { return c; }\n"},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        const Compiled kCompiled = Compile(kCase.pcText, "PS", "ps_2_0", "stop.fx");
        EXPECT_FALSE(kCompiled.bOk);
        EXPECT_TRUE(kCompiled.kCode.empty());
        EXPECT_EQ(kCompiled.strErrors.rfind("stop.fx(1): error: the HLSL front end ", 0), 0u) << kCompiled.strErrors;
    }
    // The front end still answers afterwards: a good source compiles, a wrong one is refused with
    // its own error line.
    const Compiled kGood = Compile("float4 Tint;\nfloat4 PS() : COLOR { return Tint; }\n", "PS", "ps_2_0");
    EXPECT_TRUE(kGood.bOk) << kGood.strErrors;
    EXPECT_FALSE(kGood.kCode.empty());
    ASSERT_EQ(kGood.kConstants.size(), 1u);
    EXPECT_EQ(kGood.kConstants[0].strName, "Tint");
    const Compiled kWrong = Compile("float4 PS() : COLOR\n{ return Missing; }\n", "PS", "ps_2_0");
    EXPECT_FALSE(kWrong.bOk);
    EXPECT_EQ(kWrong.strErrors.rfind("shader.fx(2): error: ", 0), 0u) << kWrong.strErrors;
}

TEST(HlslCompilerTest, ASourceCompiledAgainIsAnsweredFromTheKeptResult)
{
    const char* pcText = "float4x4 World;\nfloat4 VS(float4 p : POSITION) : POSITION { return mul(p, World); }\n";
    const uint32_t uiRuns = GetHlslFrontEndRuns();
    const Compiled kFirst = Compile(pcText, "VS", "vs_2_0", "kept.fx");
    ASSERT_TRUE(kFirst.bOk) << kFirst.strErrors;
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 1);
    const Compiled kAgain = Compile(pcText, "VS", "vs_2_0", "kept.fx");
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 1);
    EXPECT_TRUE(kAgain.bOk);
    EXPECT_EQ(kAgain.kCode, kFirst.kCode);
    ASSERT_EQ(kAgain.kConstants.size(), kFirst.kConstants.size());
    EXPECT_EQ(kAgain.kConstants[0].strName, "World");
    // Another target, entry point, name or text runs the front end again; so does a refusal kept.
    EXPECT_TRUE(Compile(pcText, "VS", "vs_3_0", "kept.fx").bOk);
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 2);
    EXPECT_FALSE(Compile("float4 PS() : COLOR { return Nope; }\n", "PS", "ps_2_0", "kept.fx").bOk);
    EXPECT_FALSE(Compile("float4 PS() : COLOR { return Nope; }\n", "PS", "ps_2_0", "kept.fx").bOk);
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 3);
}

TEST(HlslCompilerTest, ReleasingTheFrontEndFreesItsTablesAndALaterCompileMakesThemAgain)
{
    const char* pcText = "float4 PS(float4 c : COLOR0) : COLOR { return c * 0.5; }\n";
    ASSERT_TRUE(Compile(pcText, "PS", "ps_2_0", "release1.fx").bOk);
    const size_t uiStarted = HeapBytesInUse();
    ReleaseHlslFrontEnd();
    const size_t uiReleased = HeapBytesInUse();
    EXPECT_GT(uiStarted, uiReleased + (size_t(2) << 20)) << "the built-in tables of both stages";
    ReleaseHlslFrontEnd();  // a second release finds nothing to free

    // A kept result needs no front end; a new source makes the tables again and compiles.
    const uint32_t uiRuns = GetHlslFrontEndRuns();
    EXPECT_TRUE(Compile(pcText, "PS", "ps_2_0", "release1.fx").bOk);
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns);
    EXPECT_LT(HeapBytesInUse(), uiReleased + (size_t(1) << 20)) << "no tables for a kept result";
    // (A text no other test compiles: a kept result is found by its text whatever the file.)
    const Compiled kNew = Compile("float4x4 Released;\nfloat4 VS(float4 p : POSITION) : POSITION { return mul(p, Released); }\n",
                                  "VS", "vs_2_0", "release2.fx");
    ASSERT_TRUE(kNew.bOk) << kNew.strErrors;
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 1);
    ASSERT_EQ(kNew.kConstants.size(), 1u);
    EXPECT_EQ(kNew.kConstants[0].strName, "Released");
    EXPECT_GT(HeapBytesInUse(), uiReleased + (size_t(2) << 20)) << "the tables made again";
}

TEST(HlslCompilerTest, TheSameTextFromAnotherFileTakesTheKeptCodeButARefusalNamesItsOwnFile)
{
    // The same effect file read from two folders: the code is the text's, compiled once.
    const char* pcText = "float4 Shade;\nfloat4 PS() : COLOR { return Shade * 0.5; }\n";
    const uint32_t uiRuns = GetHlslFrontEndRuns();
    const Compiled kFirst = Compile(pcText, "PS", "ps_2_0", "/tmp/one/shade.fx");
    ASSERT_TRUE(kFirst.bOk) << kFirst.strErrors;
    const Compiled kOther = Compile(pcText, "PS", "ps_2_0", "/tmp/two/shade.fx");
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 1);
    EXPECT_TRUE(kOther.bOk);
    EXPECT_TRUE(kOther.strErrors.empty());
    EXPECT_EQ(kOther.kCode, kFirst.kCode);
    ASSERT_EQ(kOther.kConstants.size(), 1u);
    EXPECT_EQ(kOther.kConstants[0].strName, "Shade");
    // A refusal's errors name the file it was read from: another file is compiled and named anew.
    const char* pcWrong = "float4 PS() : COLOR { return Absent; }\n";
    const Compiled kWrongOne = Compile(pcWrong, "PS", "ps_2_0", "one.fx");
    const Compiled kWrongTwo = Compile(pcWrong, "PS", "ps_2_0", "two.fx");
    EXPECT_FALSE(kWrongOne.bOk);
    EXPECT_FALSE(kWrongTwo.bOk);
    EXPECT_EQ(kWrongOne.strErrors.rfind("one.fx(1): error: ", 0), 0u) << kWrongOne.strErrors;
    EXPECT_EQ(kWrongTwo.strErrors.rfind("two.fx(1): error: ", 0), 0u) << kWrongTwo.strErrors;
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 3);
    // The first name's refusal is answered again with its own name (the later one replaced it).
    EXPECT_EQ(Compile(pcWrong, "PS", "ps_2_0", "two.fx").strErrors, kWrongTwo.strErrors);
    EXPECT_EQ(GetHlslFrontEndRuns(), uiRuns + 3);
}
