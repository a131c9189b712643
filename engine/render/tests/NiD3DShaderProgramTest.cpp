// Shader programs, their creators and the program factory on a renderer over the recording
// device: directories, creator lookup, create once, recreate after the device objects are gone,
// release; register writes of constant entries; the renderer library's creators.
#include "engine/core/tests/support/TestShaderFactory.h"
#include "engine/render/shaders/NiD3DProgramCreator.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/ShaderConstantEntry.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "platform/gfx/shaders/D3DX9Shader.h"
#include "platform/os/File.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace program_test
{
// Captures the texts handed to ShaderFactory::ReportError.
std::vector<std::string> g_kReports;
// The text is copied into a string, so the reports can be compared long after the call that made
// them has returned.
int CaptureReport(const char* pcText, uint32_t, bool)
{
    g_kReports.push_back(pcText);
    return 0;
}

// The m4x4 instruction reads four registers from c0 on, so the matrix takes c0 to c3. The tests
// pass these texts with sizeof minus 1 to leave out the closing zero.
const char kVertexAsm[] = "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\n";
const char kPixelAsm[] = "ps_2_0\nmov oC0, c0\n";
const char kVertexHlsl[] = "float4x4 World;\nfloat4 main(float4 p : POSITION) : POSITION { return mul(p, World); }\n";
// Both constants are used in the result so that they stay in the compiled program. Tint is the one
// the tests write by name.
const char kPixelHlsl[] = "float4 Tint; bool Flag;\nfloat4 main() : COLOR0 { return Flag ? Tint : Tint * 0.5; }\n";
} // namespace program_test

using namespace program_test;

class NiD3DShaderProgramTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // The creators have to be registered before a test can look one up by extension or build a
        // program.
        NiDX9RendererLibrary::Startup();
        g_kReports.clear();
        m_spShaderFactory = new TestShaderFactory;
        m_spShaderFactory->SetErrorCallback(&CaptureReport);
        // The callback is set before the factory becomes the global instance, so reports made from
        // here on, including those of the renderer's creation, reach g_kReports.
        ShaderFactory::SetInstance(m_spShaderFactory.get());
        // A card of shader model 3.0, so that every register file is there.
        for (d3d9::RecordingAdapter& kAdapter : m_spMachine->m_kAdapters)
        {
            // The versions have to be raised before CreateWindowed, which makes the renderer on
            // these adapters.
            kAdapter.kHalCaps.VertexShaderVersion = d3d9::D3DVS_VERSION(3, 0);
            kAdapter.kHalCaps.PixelShaderVersion = d3d9::D3DPS_VERSION(3, 0);
        }
        ASSERT_NE(CreateWindowed(), nullptr);
        ASSERT_NE(ShaderProgramFactory::GetInstance(), nullptr);
        // The process id and the address of the fixture go into the name, so test runs at the same
        // time do not write into each other's folders.
        m_kFolder = std::filesystem::temp_directory_path() /
                    ("marova_programs_" + std::to_string(::getpid()) + "_" +
                     std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_kFolder / "a");
        std::filesystem::create_directories(m_kFolder / "b");
    }
    void TearDown() override
    {
        // The global instance is cleared before the fixture drops its own reference, so nothing
        // finds this factory during the rest of the teardown. The folder goes last, when the
        // renderer is down.
        ShaderFactory::SetInstance(nullptr);
        m_spShaderFactory = nullptr;
        RendererTestBase::TearDown();
        std::filesystem::remove_all(m_kFolder);
    }
    // Writes a file under the test folder; its game path.
    std::string Write(const std::string& strRelative, const std::string& strText)
    {
        const std::string strPath = (m_kFolder / strRelative).string();
        // This is an EXPECT because a fatal assertion cannot be used in a function that returns a
        // value. A failed write is reported and the test goes on.
        EXPECT_TRUE(os::WriteWholeFile(strPath.c_str(), strText.data(), strText.size()));
        return strPath;
    }
    // The forward slash at the end is fine, since the factory turns separators into backslashes
    // itself.
    std::string Folder(const char* pcSub) const { return (m_kFolder / pcSub).string() + "/"; }

    NiRefPtr<ShaderFactory> m_spShaderFactory;
    std::filesystem::path m_kFolder;
};

TEST_F(NiD3DShaderProgramTest, DirectoriesAreKeptOnceIgnoringCaseAndSeparatorAndSearchedNewestFirst)
{
    ShaderProgramFactory* pkFactory = ShaderProgramFactory::GetInstance();
    // The directory is stored with a backslash but in the case first given. The second spelling
    // differs in case and separator and still counts as the same one, so null comes back and the
    // count stays at 1; removal matches just as loosely.
    EXPECT_NE(pkFactory->AddProgramDirectory("shader/"), nullptr);
    EXPECT_EQ(pkFactory->AddProgramDirectory("SHADER\\"), nullptr);
    EXPECT_EQ(pkFactory->AddProgramDirectory(""), nullptr);
    EXPECT_EQ(pkFactory->GetProgramDirectoryCount(), 1u);
    EXPECT_STREQ(pkFactory->GetFirstProgramDirectory(), "shader\\");
    pkFactory->RemoveProgramDirectory("Shader/");
    EXPECT_EQ(pkFactory->GetProgramDirectoryCount(), 0u);

    // The same file name in two folders: the folder added later wins.
    Write("a/same.vsh", "vs_1_1\nmov oPos, c0\n");
    Write("b/same.vsh", "vs_1_1\nmov oPos, c1\n");
    // The order of these two calls is what the test is about: b is added last and so is searched
    // first.
    pkFactory->AddProgramDirectory(Folder("a").c_str());
    pkFactory->AddProgramDirectory(Folder("b").c_str());
    char acPath[260];
    ASSERT_TRUE(ShaderProgramFactory::LocateProgramFile("same.vsh", acPath, sizeof(acPath)));
    // The located path has backslashes even though the folder was given with slashes, so the
    // search text needs them too.
    EXPECT_NE(std::string(acPath).find("b\\same.vsh"), std::string::npos) << acPath;
    // Not found anywhere: one report per directory, false.
    g_kReports.clear();
    EXPECT_FALSE(ShaderProgramFactory::LocateProgramFile("none.vsh", acPath, sizeof(acPath)));
    // Folders a and b are both registered at this point, which makes two reports for one missing
    // file.
    EXPECT_EQ(g_kReports.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the directory open.
    EXPECT_EQ(g_kReports[0].rfind("Shader program file not found none.vsh in directory ", 0), 0u);
}

TEST_F(NiD3DShaderProgramTest, CreatorsAreFoundByExtensionRegardlessOfCase)
{
    EXPECT_EQ(FindProgramCreator("Water.VSH"), NiDX9RendererLibrary::GetAsmCreator());
    EXPECT_EQ(FindProgramCreator("x.psh"), NiDX9RendererLibrary::GetAsmCreator());
    EXPECT_EQ(FindProgramCreator("x.vso"), NiDX9RendererLibrary::GetObjCreator());
    // The dot in the directory name must not be taken for the start of the extension; what counts
    // is the one in the file name.
    EXPECT_EQ(FindProgramCreator("dir.v1\\x.Hlsl"), NiDX9RendererLibrary::GetHlslCreator());
    EXPECT_EQ(FindProgramCreator("x.txt"), nullptr);
    EXPECT_EQ(FindProgramCreator("noextension"), nullptr);
    // An extension that is taken is refused, and the next check shows that the creator registered
    // first is still in place.
    EXPECT_FALSE(RegisterProgramCreator(".vsh", NiDX9RendererLibrary::GetObjCreator()));
    EXPECT_EQ(FindProgramCreator("x.vsh"), NiDX9RendererLibrary::GetAsmCreator());
    // A second start-up makes no second set of creators.
    NiD3DProgramCreator* pkBefore = NiDX9RendererLibrary::GetAsmCreator();
    // SetUp has called Startup already, so this is the second call. The same pointer means that
    // programs still point to a creator in use.
    NiDX9RendererLibrary::Startup();
    EXPECT_EQ(NiDX9RendererLibrary::GetAsmCreator(), pkBefore);
}

TEST_F(NiD3DShaderProgramTest, AProgramIsCreatedOnceRecreatedAfterItsDeviceShaderGoesAndUnregisteredWhenReleased)
{
    ShaderProgramFactory::GetInstance()->AddProgramDirectory(Folder("a").c_str());
    Write("a/water.vsh", program_test::kVertexAsm);
    // From here on the creations are counted, so the checks below see those of this program alone.
    m_spMachine->ClearCalls();
    NiRefPtr<NiD3DVertexShader> spProgram =
        ShaderProgramFactory::CreateProgram("water.vsh", "Water", nullptr, nullptr, nullptr, 7, true);
    ASSERT_NE(spProgram, nullptr);
    EXPECT_STREQ(spProgram->GetName(), "Water");
    EXPECT_STREQ(spProgram->GetFileName(), "water.vsh");
    EXPECT_EQ(spProgram->GetCreationFlags(), 7u);
    EXPECT_TRUE(spProgram->GetSoftwareVertexProcessing());
    EXPECT_EQ(spProgram->GetCreator(), NiDX9RendererLibrary::GetAsmCreator());
    ASSERT_NE(spProgram->GetVertexShader(), nullptr);
    // The same name again: the same object, no second file read or device shader.
    std::filesystem::remove(m_kFolder / "a" / "water.vsh");
    EXPECT_EQ(ShaderProgramFactory::CreateProgram("water.vsh", "Water", nullptr, nullptr, nullptr, 0, false),
              spProgram.get());
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexShader("), 1u);

    // Device objects released (as before a reset), then rebuilt from the kept code.
    EXPECT_TRUE(spProgram->DestroyRendererData());
    EXPECT_EQ(spProgram->GetVertexShader(), nullptr);
    EXPECT_FALSE(spProgram->DestroyRendererData());
    // The file was removed above, so this can work only from the code the program kept in memory.
    EXPECT_TRUE(spProgram->RecreateRendererData());
    EXPECT_NE(spProgram->GetVertexShader(), nullptr);
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexShader("), 2u);
    // Holding its shader, a recreation is a success without a new one.
    EXPECT_TRUE(spProgram->RecreateRendererData());
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexShader("), 2u);

    // The factory finds a program by name but does not keep it alive. This was the last reference,
    // so the program goes and its name with it.
    spProgram = nullptr;
    EXPECT_EQ(ShaderProgramFactory::FindVertexProgram("Water"), nullptr);
}

TEST_F(NiD3DShaderProgramTest, AShadersDeviceObjectsAreReleasedAndRestoredThroughItsPassesPrograms)
{
    // The programs are made from memory, so this test needs no directory and no file.
    NiRefPtr<NiD3DVertexShader> spVertex = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
        program_test::kVertexAsm, sizeof(program_test::kVertexAsm) - 1, "V", nullptr, nullptr, nullptr, 0, false);
    NiRefPtr<NiD3DPixelShader> spPixel = NiDX9RendererLibrary::GetAsmCreator()->CreatePixelShaderFromBuffer(
        program_test::kPixelAsm, sizeof(program_test::kPixelAsm) - 1, "P", nullptr, nullptr);
    ASSERT_NE(spVertex, nullptr);
    ASSERT_NE(spPixel, nullptr);
    NiRefPtr<NiD3DShader> spShader(new NiD3DShader);
    ASSERT_TRUE(spShader->Initialize(m_spRenderer.get()));
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    spPass->SetVertexProgram(spVertex.get());
    spPass->SetPixelProgram(spPixel.get());
    // The pass has to be set in the shader and counted, because releasing and restoring reach the
    // programs through the shader's passes.
    spShader->SetPass(0, spPass.get());
    spShader->SetPassCount(1);
    ASSERT_NE(spPass->GetVertexShader(), nullptr);
    ASSERT_NE(spPass->GetPixelShader(), nullptr);

    // The calls are cleared after the first creation, so the counts at the end cover just what the
    // restoring made.
    m_spMachine->ClearCalls();
    spShader->ReleaseDeviceObjects();
    EXPECT_FALSE(spShader->IsInitialized());
    EXPECT_EQ(spVertex->GetVertexShader(), nullptr);
    EXPECT_EQ(spPixel->GetPixelShader(), nullptr);
    // The pass must not hand out a device shader that its program has released, so it is asked as
    // well as the programs.
    EXPECT_EQ(spPass->GetVertexShader(), nullptr);
    EXPECT_EQ(spPass->GetPixelShader(), nullptr);

    // Without a renderer nothing is rebuilt.
    spShader->SetD3DRenderer(nullptr);
    // With no renderer set the call has to leave everything as it is: the shader stays
    // uninitialised and the programs stay without device shaders.
    spShader->RestoreDeviceObjects();
    EXPECT_FALSE(spShader->IsInitialized());
    EXPECT_EQ(spVertex->GetVertexShader(), nullptr);

    spShader->SetD3DRenderer(m_spRenderer.get());
    spShader->RestoreDeviceObjects();
    EXPECT_TRUE(spShader->IsInitialized());
    ASSERT_NE(spVertex->GetVertexShader(), nullptr);
    ASSERT_NE(spPixel->GetPixelShader(), nullptr);
    // After the rebuild the pass has to give out the new device shaders. Comparing it with the
    // programs would catch a pointer kept from before the release.
    EXPECT_EQ(spPass->GetVertexShader(), spVertex->GetVertexShader());
    EXPECT_EQ(spPass->GetPixelShader(), spPixel->GetPixelShader());
    // Two restores were tried since the calls were cleared, and one creation of each kind shows
    // that the one without a renderer did not reach the device.
    EXPECT_EQ(m_spMachine->CountCalls("CreateVertexShader("), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("CreatePixelShader("), 1u);
}

TEST_F(NiD3DShaderProgramTest, CreationFailuresReportThePartsTextsAndRegisterNothing)
{
    struct Case
    {
        // A row gives its name for the trace, the creator, the source text and the start of the
        // last report expected.
        const char* pcName;
        NiD3DProgramCreator* pkCreator;
        std::string strBuffer;
        const char* pcReport;
    };
    // The rows fail at successive stages: the check for an empty buffer, the assembler, the device
    // and the HLSL compiler. The third text gets through the assembler, so its report comes from
    // the creation call and has the program's name. The last expected text stops before the
    // compiler's own wording.
    const Case akCases[] = {
        {"empty buffer", NiDX9RendererLibrary::GetAsmCreator(), "", "Invalid shader buffer\n"},
        {"assembly error", NiDX9RendererLibrary::GetAsmCreator(), "ps_2_0\nmov oC0, q1\n",
         "Failed to assemble shader from memory\nError: memory(2): error: invalid register 'q1'\n\n"},
        {"code the device refuses", NiDX9RendererLibrary::GetAsmCreator(), "ps_2_0\ntexbem r0, r1\n",
         "Failed CreatePixelShader call on Bad\n"},
        {"HLSL error", NiDX9RendererLibrary::GetHlslCreator(), "float4 main() : COLOR0 { return x; }\n",
         "Failed to assemble shader main from memory\nError: memory(1): error: "},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        g_kReports.clear();
        EXPECT_EQ(kCase.pkCreator->CreatePixelShaderFromBuffer(kCase.strBuffer.data(),
                                                               static_cast<uint32_t>(kCase.strBuffer.size()), "Bad",
                                                               nullptr, nullptr),
                  nullptr);
        // This has to be fatal, since calling back() on an empty vector is undefined.
        ASSERT_FALSE(g_kReports.empty());
        EXPECT_EQ(g_kReports.back().rfind(kCase.pcReport, 0), 0u) << g_kReports.back();
        // A program that failed must not be left under its name, or a later request for that name
        // would find it.
        EXPECT_EQ(ShaderProgramFactory::FindPixelProgram("Bad"), nullptr);
    }
    // A file name with no file anywhere.
    g_kReports.clear();
    EXPECT_EQ(ShaderProgramFactory::CreatePixelProgram("missing.psh", "Missing", nullptr, nullptr), nullptr);
    EXPECT_EQ(g_kReports.back(), "Failed to find shader program file missing.psh\n");
}

TEST_F(NiD3DShaderProgramTest, ObjectFilesGetFourZeroBytesAfterTheirCode)
{
    // Ten characters keep the sum simple: a size of 10 is reported, and 14 bytes can be read from
    // the buffer.
    Write("a/ten.vso", std::string("0123456789"));
    ShaderProgramFactory::GetInstance()->AddProgramDirectory(Folder("a").c_str());
    auto* pkCreator = static_cast<NiD3DObjProgramCreator*>(NiDX9RendererLibrary::GetObjCreator());
    uint8_t* pucCode = nullptr;
    uint32_t uiSize = 0;
    ASSERT_TRUE(pkCreator->LoadShaderCodeFromFile("ten.vso", pucCode, uiSize));
    // The size counts the code without the four zeros, so a caller that copies the buffer by this
    // size loses them.
    EXPECT_EQ(uiSize, 10u);
    EXPECT_EQ(std::memcmp(pucCode, "0123456789\0\0\0\0", 14), 0);
    // The buffer comes back through the reference parameter and belongs to the caller, who has to
    // free it as an array.
    delete[] pucCode;
}

TEST_F(NiD3DShaderProgramTest, HlslProgramsTakeMainAndTheDevicesProfileWhenNoneIsGiven)
{
    // The null arguments leave out the entry point and the target, so the creator has to fill in
    // both.
    NiRefPtr<NiD3DVertexShader> spProgram = NiDX9RendererLibrary::GetHlslCreator()->CreateVertexShaderFromBuffer(
        program_test::kVertexHlsl, sizeof(program_test::kVertexHlsl) - 1, "Skin", nullptr, nullptr, nullptr, 0, false);
    ASSERT_NE(spProgram, nullptr);
    // The cast relies on the HLSL creator having made the program, whose static type here is the
    // common base.
    auto* pkHlsl = static_cast<NiD3DHLSLVertexShader*>(spProgram.get());
    EXPECT_STREQ(pkHlsl->GetEntryPoint(), "main");
    EXPECT_STREQ(pkHlsl->GetShaderTarget(), d3d9::D3DXGetVertexShaderProfile(m_spRenderer->GetD3DDevice()));
    ASSERT_NE(pkHlsl->GetConstantTable(), nullptr);
    // One reference more than the program's own while another holder has it.
    d3d9::ID3DXConstantTable* pkTable = pkHlsl->GetConstantTable();
    pkTable->AddRef();
    // Setting the table it already holds must not change the count. The program has one reference
    // and the test adds a second; if the call keeps it at two, the Release below returns 1.
    pkHlsl->SetConstantTable(pkTable);
    EXPECT_EQ(pkTable->Release(), 1u);
    // Empty strings leave none.
    pkHlsl->SetShaderTarget("");
    // An empty string is stored as no string at all, so a reader has to expect null here and not
    // an empty text. The name follows the same rule.
    EXPECT_EQ(pkHlsl->GetShaderTarget(), nullptr);
    spProgram->SetName("");
    EXPECT_EQ(spProgram->GetName(), nullptr);
}

TEST_F(NiD3DShaderProgramTest, ConstantEntriesBecomeRegisterWritesOfTheirKind)
{
    NiRefPtr<NiD3DVertexShader> spVertex = NiDX9RendererLibrary::GetAsmCreator()->CreateVertexShaderFromBuffer(
        program_test::kVertexAsm, sizeof(program_test::kVertexAsm) - 1, "V", nullptr, nullptr, nullptr, 0, false);
    NiRefPtr<NiD3DPixelShader> spPixel = NiDX9RendererLibrary::GetAsmCreator()->CreatePixelShaderFromBuffer(
        program_test::kPixelAsm, sizeof(program_test::kPixelAsm) - 1, "P", nullptr, nullptr);
    ASSERT_TRUE(spVertex && spPixel);
    float afMatrix[16];
    for (int i = 0; i < 16; ++i)
        afMatrix[i] = static_cast<float>(i + 1);
    NiRefPtr<ShaderConstantEntry> spMatrix(new ShaderConstantEntry);
    ShaderConstantEntry& kMatrix = *spMatrix;
    // The entry describes the write by its flags, first register, register count and data. A 4x4
    // matrix fills four registers, so c10 to c13 are written in one call.
    kMatrix.SetFlags(ShaderConstantEntry::VT_MATRIX4);
    kMatrix.SetShaderRegister(10);
    kMatrix.SetRegisterCount(4);
    kMatrix.SetDataSource(afMatrix);
    m_spMachine->ClearCalls();
    EXPECT_TRUE(spVertex->SetVertexShaderConstant(&kMatrix, nullptr, 0));
    // The device calls are looked at after the commit, which sends the constants that the render
    // state holds.
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetVertexShaderConstant"),
              (std::vector<std::string>{"SetVertexShaderConstantF(10,4)"}));

    // The array has room for a group of four, but the entry asks for one register, so the expected
    // call covers register 2 alone.
    const d3d9::BOOL abFlags[4] = {1, 0, 1, 0};
    NiRefPtr<ShaderConstantEntry> spBool(new ShaderConstantEntry);
    ShaderConstantEntry& kBool = *spBool;
    kBool.SetFlags(ShaderConstantEntry::VT_BOOL);
    kBool.SetShaderRegister(2);
    kBool.SetRegisterCount(1);
    kBool.SetDataSource(abFlags);
    // One integer register is made of four integers, so this array is the data of a single
    // register.
    const int32_t aiCounts[4] = {3, 0, 1, 0};
    NiRefPtr<ShaderConstantEntry> spUint(new ShaderConstantEntry);
    ShaderConstantEntry& kUint = *spUint;
    kUint.SetFlags(ShaderConstantEntry::VT_UINT);
    kUint.SetShaderRegister(1);
    kUint.SetRegisterCount(1);
    kUint.SetDataSource(aiCounts);
    m_spMachine->ClearCalls();
    EXPECT_TRUE(spPixel->SetPixelShaderConstant(&kBool, nullptr, 0));
    EXPECT_TRUE(spPixel->SetPixelShaderConstant(&kUint, nullptr, 0));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    // The integer write comes first although the boolean was set first, so the commit goes by the
    // kind of register and not by the order of the calls.
    EXPECT_EQ(m_spMachine->CallsStartingWith("SetPixelShaderConstant"),
              (std::vector<std::string>{"SetPixelShaderConstantI(1,1)", "SetPixelShaderConstantB(2,1)"}));

    // Array of 3-row matrices with the index list (2, 0): rows 6-8 of the source first.
    float afRows[9 * 4];
    for (int i = 0; i < 36; ++i)
        afRows[i] = static_cast<float>(100 + i);
    NiRefPtr<ShaderConstantEntry> spArray(new ShaderConstantEntry);
    ShaderConstantEntry& kArray = *spArray;
    kArray.SetFlags(ShaderConstantEntry::VT_MATRIX3);
    kArray.SetShaderRegister(20);
    const uint16_t ausIndices[2] = {2, 0};
    // Two matrices of three registers each are written from c20. Index 2 takes rows 6 to 8 into
    // c20 to c22, and index 0 takes rows 0 to 2 into c23 to c25, which is why c23 starts with 100.
    EXPECT_TRUE(spVertex->SetVertexShaderConstantArray(&kArray, afRows, 2, 3, ausIndices));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    const float* pfFirst = Device()->GetVertexConstantF(20);
    const float* pfFourth = Device()->GetVertexConstantF(23);
    ASSERT_TRUE(pfFirst && pfFourth);
    EXPECT_EQ(pfFirst[0], 100.0f + 6 * 4);
    EXPECT_EQ(pfFourth[0], 100.0f);
    // Arrays take only matrices.
    EXPECT_FALSE(spVertex->SetVertexShaderConstantArray(&kBool, afRows, 1, 1, ausIndices));
}

TEST_F(NiD3DShaderProgramTest, HlslProgramsWriteByNameAndRefuseWhatTheyCannotWrite)
{
    NiRefPtr<NiD3DPixelShader> spPixel = NiDX9RendererLibrary::GetHlslCreator()->CreatePixelShaderFromBuffer(
        program_test::kPixelHlsl, sizeof(program_test::kPixelHlsl) - 1, "H", nullptr, "ps_2_0");
    ASSERT_NE(spPixel, nullptr);
    const float afTint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    NiRefPtr<ShaderConstantEntry> spTint(new ShaderConstantEntry);
    ShaderConstantEntry& kTint = *spTint;
    // No register is set on this entry. An HLSL program finds the place by the constant's name,
    // which here comes from the key.
    kTint.SetKey("Tint");
    kTint.SetFlags(ShaderConstantEntry::VT_POINT4);
    kTint.SetDataSource(afTint);
    m_spMachine->ClearCalls();
    EXPECT_TRUE(spPixel->SetPixelShaderConstant(&kTint, nullptr, 0));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    EXPECT_EQ(m_spMachine->CountCalls("SetPixelShaderConstantF("), 1u);

    // A one-float value on a one-register constant is read as its four bytes only.
    const float fOnly = 2.0f;
    NiRefPtr<ShaderConstantEntry> spFloat(new ShaderConstantEntry);
    ShaderConstantEntry& kFloat = *spFloat;
    // The variable name goes before the key when both are set. The key names nothing in the
    // program, so the write would fail if it were used.
    kFloat.SetVariableName("Tint");
    kFloat.SetKey("Ignored");
    kFloat.SetFlags(ShaderConstantEntry::VT_FLOAT);
    kFloat.SetDataSource(&fOnly);
    EXPECT_TRUE(spPixel->SetPixelShaderConstant(&kFloat, nullptr, 0));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    const float* pfTint = Device()->GetPixelConstantF(0);
    ASSERT_NE(pfTint, nullptr);
    EXPECT_EQ(pfTint[0], 2.0f);
    // The second component was 0.5 from the write before. It is now 0, so the rest of the register
    // is filled with zeros and does not keep its old value.
    EXPECT_EQ(pfTint[1], 0.0f);

    // The copy takes over the type and data of the good entry, so the changed key is the one thing
    // that can make the write fail.
    NiRefPtr<ShaderConstantEntry> spMissing(new ShaderConstantEntry(kTint));

    ShaderConstantEntry& kMissing = *spMissing;
    kMissing.SetKey("NotThere");
    m_spMachine->ClearCalls();
    m_kDebugLines.clear();
    EXPECT_FALSE(spPixel->SetPixelShaderConstant(&kMissing, nullptr, 0));
    m_spRenderer->GetRenderState()->CommitShaderConstants();
    // The name is given without its kind letter, so a float, integer or boolean write would be
    // counted. A name that is not found must leave the device untouched.
    EXPECT_EQ(m_spMachine->CountCalls("SetPixelShaderConstant"), 0u);
    EXPECT_TRUE(DebugContains("NiD3DHLSLPixelShader::SetPixelShaderConstant - H - variable NotThere not found"));

    NiRefPtr<ShaderConstantEntry> spTexture(new ShaderConstantEntry(kTint));

    ShaderConstantEntry& kTexture = *spTexture;
    // The key still names Tint, which exists, so the refusal comes from the type. Textures and
    // strings have no form that could be written to a constant register.
    kTexture.SetFlags(ShaderConstantEntry::VT_TEXTURE);
    EXPECT_FALSE(spPixel->SetPixelShaderConstant(&kTexture, nullptr, 0));
    NiRefPtr<ShaderConstantEntry> spString(new ShaderConstantEntry(kTint));
    ShaderConstantEntry& kString = *spString;
    kString.SetFlags(ShaderConstantEntry::VT_STRING);
    EXPECT_FALSE(spPixel->SetPixelShaderConstant(&kString, nullptr, 0));
}
