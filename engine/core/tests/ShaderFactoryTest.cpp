/*
 * Checks the static forwarders of ShaderFactory and a few of its registry answers. Most tests
 * install a RecordingShaderFactory through SetInstance, call the static functions and compare the
 * strings it logged, so both the set of calls and their order are verified. The callbacks are
 * plain function pointers without captures, so they leave what they received in the global
 * g_kSfRecord. The fixture empties that record before a test and clears the current factory after
 * it, because both outlive a single test.
 */
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/renderer/NiShader.h"
#include "engine/core/tests/support/TestShaderFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A factory that records the registry operations it is asked for.
class RecordingShaderFactory : public TestShaderFactory
{
public:
    bool Do_ApplyShader(NiGeometry*, NiShader*) override
    {
        m_kCalls.push_back("ApplyShader");
        return true;
    }
    bool Do_ApplyShaderByName(NiGeometry*, const char* pcName, uint32_t) override
    {
        // A null name is logged as empty text, since building a std::string from a null pointer is
        // undefined.
        m_kCalls.push_back(std::string("ApplyShaderByName ") + (pcName ? pcName : ""));
        return true;
    }
    bool Do_ReleaseShader(NiGeometry*) override
    {
        m_kCalls.push_back("ReleaseShader");
        return true;
    }
    void Do_RemoveAllShaders() override { m_kCalls.push_back("RemoveAllShaders"); }
    // Keeps the address only. The loading test hands over a made-up library pointer, so nothing
    // here may read through it.
    void InsertLibrary(ShaderLibrary* pkLibrary) override
    {
        m_kCalls.push_back("InsertLibrary");
        m_pkLibrary = pkLibrary;
    }

    std::vector<std::string> m_kCalls;
    ShaderLibrary* m_pkLibrary = nullptr;
};

// Holds what the last callback received. iCalls is the exception: it adds up over the test until
// SetUp assigns a fresh record.
struct SfCallbackRecord
{
    std::string strText;
    uint32_t uiCode = 0;
    int iCalls = 0;
    NiRenderer* pkRenderer = nullptr;
    std::string strArgument;
};
SfCallbackRecord g_kSfRecord;

// Answers 42, a value unlike the 0 that ReportError gives without a callback, so a test can tell
// that the result came from here.
int SfErrorCallback(const char* pcText, uint32_t uiCode, bool)
{
    g_kSfRecord.strText = pcText;
    g_kSfRecord.uiCode = uiCode;
    ++g_kSfRecord.iCalls;
    return 42;
}

} // namespace

class ShaderFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { g_kSfRecord = {}; }
    // Runs after the test body has dropped its own references. The current factory is
    // process-wide, and the first test asserts that none is set when it starts.
    void TearDown() override { ShaderFactory::SetInstance(nullptr); }

    // Stand-in geometry: the forwarders only pass the address on.
    int m_iGeometry = 0;
    NiGeometry* Geometry() { return reinterpret_cast<NiGeometry*>(&m_iGeometry); }
};

TEST_F(ShaderFactoryTest, ForwardersAnswerFalseOrNoneWithoutAFactory)
{
    // The rest of the test means nothing if a factory is still installed, hence an assertion that
    // stops the test here.
    ASSERT_EQ(ShaderFactory::GetInstance(), nullptr);
    NiRefPtr<NiShader> spShader = new NiShader;
    EXPECT_FALSE(ShaderFactory::ApplyShader(Geometry(), spShader.get()));
    EXPECT_FALSE(ShaderFactory::ApplyShaderByName(Geometry(), "x", 0));
    EXPECT_FALSE(ShaderFactory::ReleaseShader(Geometry()));
    ShaderFactory::RemoveAllShaders();
    EXPECT_FALSE(ShaderFactory::SetClassCreateCallback(nullptr));
    EXPECT_FALSE(ShaderFactory::SetRunParserCallback(nullptr));
    EXPECT_FALSE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 0, nullptr, false));
    EXPECT_EQ(ShaderFactory::RunShaderParser(nullptr, "dir", true), 0);
    EXPECT_EQ(ShaderFactory::ReportError(1, false, "%s", "text"), 0);
}

TEST_F(ShaderFactoryTest, ForwardersCheckTheirArgumentsBeforeAskingTheFactory)
{
    NiRefPtr<RecordingShaderFactory> spFactory = new RecordingShaderFactory;
    ShaderFactory::SetInstance(spFactory.get());
    NiRefPtr<NiShader> spShader = new NiShader;
    // The recorder would answer true to each of these, so false together with an empty call list
    // shows that the forwarder turned the null argument away itself.
    EXPECT_FALSE(ShaderFactory::ApplyShader(Geometry(), nullptr));
    EXPECT_FALSE(ShaderFactory::ApplyShader(nullptr, spShader.get()));
    EXPECT_FALSE(ShaderFactory::ApplyShaderByName(nullptr, "Water", 0));
    EXPECT_FALSE(ShaderFactory::ReleaseShader(nullptr));
    EXPECT_TRUE(spFactory->m_kCalls.empty());

    EXPECT_TRUE(ShaderFactory::ApplyShader(Geometry(), spShader.get()));
    EXPECT_TRUE(ShaderFactory::ApplyShaderByName(Geometry(), "Water", 0));
    EXPECT_TRUE(ShaderFactory::ReleaseShader(Geometry()));
    ShaderFactory::RemoveAllShaders();
    // Compares the whole list, so an extra, missing or reordered call fails. The entry for the
    // by-name call also shows that the name arrived unchanged.
    EXPECT_EQ(spFactory->m_kCalls,
              (std::vector<std::string>{"ApplyShader", "ApplyShaderByName Water", "ReleaseShader", "RemoveAllShaders"}));
}

TEST_F(ShaderFactoryTest, BaseRegistryAnswersNoneAndTrue)
{
    NiRefPtr<RecordingShaderFactory> spFactory = new RecordingShaderFactory;
    ShaderFactory& kBase = *spFactory;
    EXPECT_EQ(kBase.RetrieveShader("a", 0, true), nullptr);
    EXPECT_EQ(kBase.FindShader("a", 0), nullptr);
    EXPECT_EQ(kBase.FindLibrary("a"), nullptr);
    EXPECT_EQ(kBase.GetFirstLibrary(), nullptr);
    EXPECT_EQ(kBase.GetNextLibrary(), nullptr);
    // The major number lands in the second byte and the minor in the lowest: 2 and 1 give 0x0201
    // below the pixel prefix 0xFFFF, while 3 and 0 give 0x0300 below the vertex prefix 0xFFFE.
    EXPECT_EQ(kBase.CreatePixelShaderVersion(2, 1), 0xFFFF0201u);
    EXPECT_EQ(kBase.CreateVertexShaderVersion(3, 0), 0xFFFE0300u);
}

TEST_F(ShaderFactoryTest, LibraryLoadingGoesThroughTheCallbacksWithTheCurrentRenderer)
{
    // Nothing passes this renderer to the factory. The parser callback receives it all the same,
    // so creating it is enough to make it the current one.
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    NiRefPtr<RecordingShaderFactory> spFactory = new RecordingShaderFactory;
    ShaderFactory::SetInstance(spFactory.get());
    spFactory->SetErrorCallback(&SfErrorCallback);

    // Without callbacks: the two reports, code 1.
    EXPECT_FALSE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 0, nullptr, true));
    EXPECT_EQ(g_kSfRecord.strText, "LoadAndRegisterShaderLibrary: No valid ClassCreate call\n");
    EXPECT_EQ(g_kSfRecord.uiCode, 1u);
    EXPECT_EQ(ShaderFactory::RunShaderParser(nullptr, "shader\\", true), 0);
    EXPECT_EQ(g_kSfRecord.strText, "LoadAndRegisterShaderLibrary: No valid RunParser call\n");

    // The lambda captures nothing and therefore converts to a function pointer. Its answer of 5
    // must come back through RunShaderParser unchanged.
    ASSERT_TRUE(ShaderFactory::SetRunParserCallback([](const char*, NiRenderer* pkRenderer, const char* pcDirectory,
                                                       bool) -> int {
        g_kSfRecord.pkRenderer = pkRenderer;
        g_kSfRecord.strArgument = pcDirectory;
        return 5;
    }));
    EXPECT_EQ(ShaderFactory::RunShaderParser(nullptr, "shader\\", true), 5);
    EXPECT_EQ(g_kSfRecord.pkRenderer, spRenderer.get());
    EXPECT_EQ(g_kSfRecord.strArgument, "shader\\");

    // A callback that fails, then one that makes a library.
    ASSERT_TRUE(ShaderFactory::SetClassCreateCallback(
        [](const char*, NiRenderer*, int, char*[], bool, ShaderLibrary** ppkLibrary) -> bool {
            *ppkLibrary = reinterpret_cast<ShaderLibrary*>(&g_kSfRecord);
            // The output pointer is filled in although the callback fails, so the empty call list
            // below proves that the returned bool decides whether a library is inserted.
            return false;
        }));
    EXPECT_FALSE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 0, nullptr, true));
    EXPECT_TRUE(spFactory->m_kCalls.empty());
    ASSERT_TRUE(ShaderFactory::SetClassCreateCallback(
        [](const char*, NiRenderer* pkRenderer, int iCount, char* apcDirectories[], bool, ShaderLibrary** ppkLibrary) -> bool {
            g_kSfRecord.pkRenderer = pkRenderer;
            // The directory array may be null when the count is 0, as in the earlier calls of this
            // test, so the first entry is read only for a positive count.
            g_kSfRecord.strArgument = iCount > 0 ? apcDirectories[0] : "";
            *ppkLibrary = reinterpret_cast<ShaderLibrary*>(&g_kSfRecord);
            return true;
        }));
    // The callback takes an array of non-const char pointers, which a string literal cannot
    // supply, so the folder name lives in a writable array.
    char acFolder[] = "shader\\";
    char* apcFolders[] = {acFolder};
    EXPECT_TRUE(ShaderFactory::LoadAndRegisterShaderLibrary(nullptr, 1, apcFolders, true));
    EXPECT_EQ(g_kSfRecord.strArgument, "shader\\");
    EXPECT_EQ(spFactory->m_kCalls, (std::vector<std::string>{"InsertLibrary"}));
    EXPECT_EQ(spFactory->m_pkLibrary, reinterpret_cast<ShaderLibrary*>(&g_kSfRecord));
}

TEST_F(ShaderFactoryTest, ReportErrorFormatsIntoTwoThousandFortySevenCharacters)
{
    NiRefPtr<RecordingShaderFactory> spFactory = new RecordingShaderFactory;
    ShaderFactory::SetInstance(spFactory.get());
    // With a factory but no error callback the report is dropped and the answer is 0, the same as
    // without a factory.
    EXPECT_EQ(ShaderFactory::ReportError(1, true, "%s", "dropped"), 0);
    spFactory->SetErrorCallback(&SfErrorCallback);
    EXPECT_EQ(ShaderFactory::ReportError(256, false, "Cannot find shader %s, Implementation %d\n", "Water", 3), 42);
    EXPECT_EQ(g_kSfRecord.strText, "Cannot find shader Water, Implementation 3\n");
    EXPECT_EQ(g_kSfRecord.uiCode, 256u);
    const std::string strLong(5000, 'x');
    // 5000 characters are cut to 2047, which makes 2048 with the terminating zero.
    ShaderFactory::ReportError(1, true, "%s", strLong.c_str());
    EXPECT_EQ(g_kSfRecord.strText.size(), 2047u);
}

TEST_F(ShaderFactoryTest, DestroyingAFactoryClearsTheCurrentRegistry)
{
    NiRefPtr<RecordingShaderFactory> spCurrent = new RecordingShaderFactory;
    ShaderFactory::SetInstance(spCurrent.get());
    {
        // This factory is never made current, yet its destruction at the closing brace asks the
        // current one to remove its shaders. The log is read from spCurrent because spOther's own
        // log is gone by then.
        NiRefPtr<RecordingShaderFactory> spOther = new RecordingShaderFactory;
    }
    EXPECT_EQ(spCurrent->m_kCalls, (std::vector<std::string>{"RemoveAllShaders"}));
}
