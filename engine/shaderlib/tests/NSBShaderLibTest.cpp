// The binary shader library over a folder of .NSB files written by the project's own writer:
// the walk (extension case, subfolders), files skipped by base name, shaders refused by name, a
// damaged file among good ones, no library without shaders, case-sensitive lookup, the library
// description, the renderer shader the factory gets from it by name, and the library's mark in
// the engine's start-up and shut-down.
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/NiShaderDescription.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaderlib/EffectFileFinder.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/shaderlib/NSBShaderLib.h"
#include "engine/shaderlib/NiBinaryShader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <string>
#include <vector>

namespace nsb_lib_test
{
// A one-implementation shader named as given, with the pixel version as given.
NiRefPtr<NSBShader> MakeShader(const char* pcName, uint32_t uiPSVersion = 0xFFFF0200)
{
    // The shader gets one implementation with one pass. The version words follow Direct3D's
    // layout: 0xFFFF marks a pixel shader and 0xFFFE a vertex shader, with major and minor number
    // in the low bytes, so 0xFFFF0200 is ps 2.0 and 0xFFFE0101 is vs 1.1.
    NiRefPtr<NSBShader> spShader(new NSBShader);
    spShader->SetName(pcName);
    NSBImplementation* pkImpl = spShader->GetImplementation("Only", true, 0);
    pkImpl->GetRequirements()->uiPSVersion = uiPSVersion;
    pkImpl->GetRequirements()->uiVSVersion = 0xFFFE0101;
    pkImpl->GetPass(0, true)->kPixelProgram = {"Plain.psh", "", "", ""};
    return spShader;
}
} // namespace nsb_lib_test

// Gives each test its own temporary folder, so the files one test writes can't show up in
// another's walk. The folder text keeps its closing separator, which lets Write and the tests
// append file names directly.
class NSBShaderLibTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        m_kFolder = os::CreateTempDirectory("nsblib");
        // A fatal failure here keeps the test body from running, so no test works on an empty
        // folder path.
        ASSERT_FALSE(m_kFolder.empty());
    }
    void TearDown() override
    {
        os::RemoveDirectoryTree(m_kFolder.c_str());
        RendererTestBase::TearDown();
    }
    // Writes the shader as the file (a game path below the folder).
    void Write(const char* pcFile, const NiRefPtr<NSBShader>& spShader)
    {
        const std::string kPath = m_kFolder + pcFile;
        const size_t uiSlash = kPath.find_last_of('\\');
        // The path is cut at its last backslash, so "Sub\Gamma.Nsb" has "Sub" created before the
        // save.
        os::CreateDirectories(kPath.substr(0, uiSlash).c_str());
        // A failed ASSERT returns from this helper only; the calling test carries on and fails
        // overall.
        ASSERT_TRUE(spShader->SaveBinary(kPath.c_str(), false)) << pcFile;
    }
    // Returns null when the walk yields no shader, so callers check the result before using it.
    NiRefPtr<NSBShaderLib> Create(bool bRecurse)
    {
        const char* apcFolders[1] = {m_kFolder.c_str()};
        return NiRefPtr<NSBShaderLib>(NSBShaderLib::Create(1, apcFolders, bRecurse));
    }
    // Collects the names by index, so comparing the result checks the order as well as the
    // contents.
    static std::vector<std::string> Names(const NSBShaderLib& kLibrary)
    {
        std::vector<std::string> kNames;
        for (uint32_t i = 0; i < kLibrary.GetShaderCount(); ++i)
            kNames.emplace_back(kLibrary.GetShaderAt(i)->GetName());
        return kNames;
    }

    std::string m_kFolder;
};

TEST_F(NSBShaderLibTest, FilesBelowTheFolderLoadInWalkOrder)
{
    Write("Alpha.NSB", nsb_lib_test::MakeShader("Alpha"));
    Write("beta.nsb", nsb_lib_test::MakeShader("Beta", 0xFFFF0300));
    Write("Sub\\Gamma.Nsb", nsb_lib_test::MakeShader("Gamma", 0xFFFF0101));
    // The content is a valid shader, so only the extension can keep it out of the library.
    Write("Sub\\Notes.txt", nsb_lib_test::MakeShader("NotAShaderFile"));

    EffectFileFinder kFinder;
    // Counts Alpha.NSB and beta.nsb: the extension matches in either case, and "Sub" isn't entered
    // without recursion.
    EXPECT_EQ(kFinder.FindFiles(m_kFolder.c_str(), ".NSB", false), 2u);
    EXPECT_EQ(kFinder.FindFiles((m_kFolder + "Missing\\").c_str(), ".NSB", true), 0u);
    EXPECT_EQ(kFinder.FindFiles(m_kFolder.c_str(), "", true), 0u);
    // The folder text is a prefix of the paths: without its closing separator nothing inside is found.
    EXPECT_EQ(kFinder.FindFiles(m_kFolder.substr(0, m_kFolder.size() - 1).c_str(), ".NSB", true), 0u);

    NiRefPtr<NSBShaderLib> spFlat = Create(false);
    ASSERT_NE(spFlat, nullptr);
    EXPECT_EQ(Names(*spFlat), (std::vector<std::string>{"Alpha", "Beta"}));
    NiRefPtr<NSBShaderLib> spLibrary = Create(true);
    ASSERT_NE(spLibrary, nullptr);
    // Entries in byte order: "Sub" comes before "beta.nsb".
    EXPECT_EQ(Names(*spLibrary), (std::vector<std::string>{"Alpha", "Gamma", "Beta"}));
    EXPECT_STREQ(spLibrary->GetName(), "NSBShaderLib");
    EXPECT_EQ(spLibrary->FindShader("alpha"), nullptr) << "names are compared exactly";

    // The library's description spans its shaders.
    NiShaderLibraryDescription* pkDescription = spLibrary->GetDescription();
    ASSERT_NE(pkDescription, nullptr);
    EXPECT_EQ(pkDescription->GetShaderCount(), 3u);
    // The range is taken over ps 2.0 (Alpha), 3.0 (Beta) and 1.1 (Gamma), which gives 1.1 to 3.0.
    // The three share vs 1.1.
    EXPECT_EQ(pkDescription->GetMinPixelShaderVersion(), 0xFFFF0101u);
    EXPECT_EQ(pkDescription->GetMaxPixelShaderVersion(), 0xFFFF0300u);
    EXPECT_EQ(pkDescription->GetMinVertexShaderVersion(), 0xFFFE0101u);
}

TEST_F(NSBShaderLibTest, NamesAlreadyHeldAreSkippedOrRefused)
{
    // A.NSB holds shader B, so B.NSB is skipped by its base name; C.NSB holds A again.
    Write("A.NSB", nsb_lib_test::MakeShader("B"));
    // The shader inside has an unused name, so "Other" would appear in the list if this file were
    // loaded.
    Write("B.NSB", nsb_lib_test::MakeShader("Other"));
    // No held shader is called "C", so the base name doesn't stop this file; its shader is refused
    // because "B" is already held. The differing pixel version shows which of the two was kept.
    Write("C.NSB", nsb_lib_test::MakeShader("B", 0xFFFF0300));
    NiRefPtr<NSBShaderLib> spLibrary = Create(false);
    ASSERT_NE(spLibrary, nullptr);
    EXPECT_EQ(Names(*spLibrary), (std::vector<std::string>{"B"}));
    EXPECT_EQ(spLibrary->FindShader("B")->GetMaxPSVersion(), 0xFFFF0200u) << "the first one stays";
    EXPECT_FALSE(spLibrary->InsertShader(nullptr));
    EXPECT_FALSE(spLibrary->InsertShader(nsb_lib_test::MakeShader("B").get()));
    EXPECT_EQ(spLibrary->GetDescription()->GetShaderCount(), 1u);
}

TEST_F(NSBShaderLibTest, DamagedFilesAreSkippedAndNoShaderMeansNoLibrary)
{
    const char acJunk[] = "NSB\x01 not a shader";
    ASSERT_TRUE(os::WriteWholeFile((m_kFolder + "Broken.NSB").c_str(), acJunk, sizeof(acJunk)));
    // Taken before the call; the temporary result of Create is gone by the end of its statement,
    // so the two counts are comparable.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    EXPECT_EQ(Create(true), nullptr);
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive) << "nothing half-built is kept";
    // A non-null marker that is never dereferenced: finding null afterwards proves that the
    // failing call wrote the output.
    ShaderLibrary* pkOut = reinterpret_cast<ShaderLibrary*>(0x1);
    const char* apcFolders[1] = {m_kFolder.c_str()};
    EXPECT_FALSE(CreateNsbShaderLibrary(nullptr, 1, apcFolders, true, &pkOut));
    EXPECT_EQ(pkOut, nullptr);

    // Broken.NSB is still in the folder, so this load has to get past it.
    Write("Good.NSB", nsb_lib_test::MakeShader("Good"));
    NiRefPtr<NSBShaderLib> spLibrary = Create(true);
    ASSERT_NE(spLibrary, nullptr);
    EXPECT_EQ(Names(*spLibrary), (std::vector<std::string>{"Good"}));
    EXPECT_EQ(Create(true) != nullptr, true);
    // Removing and recreating the folder leaves it present but empty, unlike the first case, where
    // a file existed but couldn't be loaded.
    os::RemoveDirectoryTree(m_kFolder.c_str());
    os::CreateDirectories(m_kFolder.c_str());
    EXPECT_EQ(Create(true), nullptr) << "an empty folder";
}

TEST_F(NSBShaderLibTest, TheFactoryGetsARendererShaderByName)
{
    // Remembers whether this test is the one starting the renderer library, so that the end shuts
    // it down only in that case.
    const bool bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
    NiDX9RendererLibrary::Startup();
    // The instance must be set before GetD3DInstance is used below to hand it the renderer.
    ShaderFactory::SetInstance(NiD3DShaderFactory::CreateShaderFactory());
    ASSERT_NE(CreateWindowed(), nullptr);
    NiD3DShaderFactory::GetD3DInstance()->SetRenderer(m_spRenderer.get());
    Write("Only.NSB", nsb_lib_test::MakeShader("Only"));
    {
        ShaderLibrary* pkLibrary = nullptr;
        const char* apcFolders[1] = {m_kFolder.c_str()};
        ASSERT_TRUE(CreateNsbShaderLibrary(m_spRenderer.get(), 1, apcFolders, false, &pkLibrary));
        ASSERT_NE(pkLibrary, nullptr);
        EXPECT_EQ(static_cast<NSBShaderLib*>(pkLibrary)->GetRenderer(), m_spRenderer.get());
        // The factory can find "Only" by name only once the library is inserted.
        ShaderFactory::GetInstance()->InsertLibrary(pkLibrary);
        NiShader* pkShader = ShaderFactory::GetInstance()->RetrieveShader("Only", 0xFFFFFFFF, true);
        ASSERT_NE(pkShader, nullptr);
        EXPECT_TRUE(IsKindOf(&NiBinaryShader::ms_kTypeRecord, pkShader));
        EXPECT_STREQ(pkShader->GetName(), "Only");
        EXPECT_EQ(ShaderFactory::GetInstance()->RetrieveShader("only", 0xFFFFFFFF, false), nullptr);
        // This reference ends with the block, before the factory is emptied below.
        NiRefPtr<NiShader> spHold(pkShader);
    }
    // Teardown runs from users to foundations: shaders, libraries, the fixture's renderer
    // reference, Direct3D, and last the renderer library.
    ShaderFactory::GetInstance()->RemoveAllShaders();
    ShaderFactory::GetInstance()->RemoveAllLibraries();
    m_spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
    if (bStartedLibrary)
        NiDX9RendererLibrary::Shutdown();
}

// Uses no fixture, so the engine scope alone does the starting and stopping.
TEST(NSBShaderLibStartupTest, TheEnginesStartupAndShutdownMarkTheLibrary)
{
    {
        EngineStartupScope kScope;
        // The final check relies on this: only a scope that started the engine itself can be
        // expected to stop it.
        ASSERT_TRUE(kScope.IsOwner()) << "the engine was left running by an earlier test";
        EXPECT_TRUE(IsNsbShaderLibraryStarted());
    }
    // Stands outside the block because the scope's destructor has to run first.
    EXPECT_FALSE(IsNsbShaderLibraryStarted());
}
