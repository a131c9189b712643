// The Direct3D shader factory: naming and registering shaders, retrieval through the libraries,
// the best-implementation key, attaching to geometry, program directories and the global
// constants' references and capacity.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/shaders/ShaderConstantEntry.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/NiDX9RendererLibrary.h"
#include "engine/render/shaders/ShaderProgramFactory.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <string>
#include <vector>

namespace factory_test
{
// Drives the shader factory against a renderer created by the base fixture, with a small library
// standing in for real shader sources. The fixture installs a factory, then creates the renderer,
// which the factory receives on creation; tests then register, retrieve, apply and release shaders
// through it. Factory messages go through CaptureFactoryReport into this list, which is global
// because the callback is a plain function without a context argument. The list outlives a test,
// so SetUp clears it, and tests clear it again before checking a later message.
std::vector<std::string> g_kFactoryReports;
int CaptureFactoryReport(const char* pcText, uint32_t, bool)
{
    // The text is copied into a string, so it can be compared after the factory's own buffer has
    // been reused.
    g_kFactoryReports.push_back(pcText);
    return 0;
}

// A library that makes one named shader.
class OneShaderLibrary final : public D3DShaderLibrary
{
public:
    // This name is the key under which the factory finds and removes the library.
    OneShaderLibrary() : D3DShaderLibrary("OneShaderLibrary") {}
    // The implementation number is ignored, so requests for Water under different implementations
    // return the same object. The factory's own bookkeeping must then tell them apart.
    NiShader* GetShader(NiDX9Renderer*, const char* pcName, uint32_t) override
    {
        if (std::string(pcName) != "Water")
            return nullptr;
        // The shader is made on the first request and kept in m_spShader, which keeps the returned
        // raw pointer valid as long as the library lives.
        if (m_spShader == nullptr)
        {
            m_spShader = new NiD3DShader;
            m_spShader->SetName("Water");
        }
        return m_spShader.get();
    }
    NiRefPtr<NiD3DShader> m_spShader;
};
} // namespace factory_test

using namespace factory_test;

class ShaderFactoryTest : public RendererTestBase
{
protected:
    bool m_bStartedLibrary = false;
    void SetUp() override
    {
        // The base comes first, since CreateWindowed below depends on what it prepares.
        RendererTestBase::SetUp();
        // The library is left as found (other tests start it through the engine).
        m_bStartedLibrary = !NiDX9RendererLibrary::IsStarted();
        NiDX9RendererLibrary::Startup();
        m_pkFactory = NiD3DShaderFactory::CreateShaderFactory();
        // The factory must be the current instance before the renderer is created, because that
        // creation is what hands it the renderer checked below.
        ShaderFactory::SetInstance(m_pkFactory);
        m_pkFactory->SetErrorCallback(&CaptureFactoryReport);
        g_kFactoryReports.clear();
        ASSERT_NE(CreateWindowed(), nullptr);
        ASSERT_EQ(m_pkFactory->GetRenderer(), m_spRenderer.get()) << "the shader system gives the factory its renderer";
    }
    void TearDown() override
    {
        // Shaders and libraries are released while the base fixture has not yet been torn down,
        // and the callback is removed so that later messages do not reach this file's list.
        m_pkFactory->Do_RemoveAllShaders();
        m_pkFactory->RemoveAllLibraries();
        m_pkFactory->SetErrorCallback(nullptr);
        RendererTestBase::TearDown();
        if (m_bStartedLibrary)
            NiDX9RendererLibrary::Shutdown();
    }
    // A plain pointer to the factory made in SetUp and installed as the instance; the fixture
    // never deletes it.
    NiD3DShaderFactory* m_pkFactory = nullptr;
};

TEST_F(ShaderFactoryTest, UnnamedShadersAreNamedInTurnAndRegistered)
{
    NiRefPtr<NiTriShape> spShape(new NiTriShape(3, new NiPoint3[3]{}, nullptr, nullptr, nullptr, 0, 0, 1,
                                                new uint16_t[3]{0, 1, 2}));
    NiRefPtr<NiD3DShader> spFirst(new NiD3DShader);
    NiRefPtr<NiD3DShader> spSecond(new NiD3DShader);
    // The counter is static and may already have been raised by earlier tests, so the expected
    // names are built from its current value: from 5, the shaders would be NiD3DShader5 and
    // NiD3DShader6.
    const uint32_t uiStart = NiD3DShaderFactory::GetUnnamedShaderCounter();
    ASSERT_TRUE(ShaderFactory::ApplyShader(spShape.get(), spFirst.get()));
    ASSERT_TRUE(ShaderFactory::ApplyShader(spShape.get(), spSecond.get()));
    EXPECT_EQ(std::string(spFirst->GetName()), "NiD3DShader" + std::to_string(uiStart));
    EXPECT_EQ(std::string(spSecond->GetName()), "NiD3DShader" + std::to_string(uiStart + 1));
    EXPECT_EQ(spShape->GetShader(), spSecond.get());
    // The second apply replaced the first shader on the shape, yet the first stays registered
    // under implementation 0.
    EXPECT_EQ(m_pkFactory->FindShader(spFirst->GetName(), 0), spFirst.get());
    EXPECT_TRUE(spSecond->IsInitialized());

    // Another shader under a registered name and implementation is refused without a report.
    NiRefPtr<NiD3DShader> spImpostor(new NiD3DShader);
    // The registry key is the name together with the implementation, and it already belongs to a
    // different object.
    spImpostor->SetName(spFirst->GetName());
    EXPECT_FALSE(ShaderFactory::ApplyShader(spShape.get(), spImpostor.get()));
    EXPECT_TRUE(g_kFactoryReports.empty());
    EXPECT_TRUE(m_pkFactory->Do_ReleaseShader(spShape.get()));
    EXPECT_EQ(spShape->GetShader(), nullptr);
    // Releasing detaches the shader from the shape; with no shape there is nothing to detach, and
    // the call returns false.
    EXPECT_FALSE(m_pkFactory->Do_ReleaseShader(nullptr));
}

TEST_F(ShaderFactoryTest, RetrievalAsksTheLibrariesAndReportsWhenAsked)
{
    // The last argument decides whether a miss is reported, so this lookup fails silently and the
    // next one leaves a single message.
    EXPECT_EQ(m_pkFactory->RetrieveShader("Nothing", 0, false), nullptr);
    EXPECT_TRUE(g_kFactoryReports.empty());
    EXPECT_EQ(m_pkFactory->RetrieveShader("Nothing", 2, true), nullptr);
    ASSERT_EQ(g_kFactoryReports.size(), 1u);
    EXPECT_EQ(g_kFactoryReports[0], "Failed to find shader Nothing, Implementation 2\n");
    EXPECT_EQ(m_pkFactory->RetrieveShader("", 0, true), nullptr);
    EXPECT_EQ(g_kFactoryReports.back(), "Attempting to RetrieveShader w/out a valid name!\n");

    NiRefPtr<OneShaderLibrary> spLibrary(new OneShaderLibrary);
    m_pkFactory->InsertLibrary(spLibrary.get());
    EXPECT_EQ(m_pkFactory->FindLibrary("OneShaderLibrary"), spLibrary.get());
    NiShader* pkWater = m_pkFactory->RetrieveShader("Water", 3, true);
    ASSERT_NE(pkWater, nullptr);
    // The library did not look at implementation 3; the factory itself files the result under the
    // number the caller asked for.
    EXPECT_EQ(m_pkFactory->FindShader("Water", 3), pkWater) << "registered under the asked implementation";
    EXPECT_EQ(m_spRenderer->GetNotifiedShaderCount(), 1u);

    // By name with implementation -1 sets the best-implementation flag; the apply reports misses.
    NiRefPtr<NiTriShape> spShape(new NiTriShape(3, new NiPoint3[3]{}, nullptr, nullptr, nullptr, 0, 0, 1,
                                                new uint16_t[3]{0, 1, 2}));
    // The value 0xFFFFFFFF is -1 as an unsigned number. The shader found is the one already
    // retrieved for implementation 3, so afterwards it can be looked up under both numbers.
    ASSERT_TRUE(ShaderFactory::ApplyShaderByName(spShape.get(), "Water", 0xFFFFFFFFu));
    EXPECT_TRUE(spLibrary->m_spShader->IsBestImplementation());
    EXPECT_EQ(m_pkFactory->FindShader("Water", 0xFFFFFFFFu), pkWater);
    g_kFactoryReports.clear();
    EXPECT_FALSE(ShaderFactory::ApplyShaderByName(spShape.get(), "Fire", 0));
    // Only the last report is compared, so the check does not depend on whether the lookup inside
    // the apply adds a message of its own.
    EXPECT_EQ(g_kFactoryReports.back(), "Cannot find shader Fire, Implementation 0\n");

    // The library leaves only when the registry holds the one other reference (the caller's).
    NiRefPtr<OneShaderLibrary> spOtherHolder = spLibrary;
    m_pkFactory->RemoveLibrary("OneShaderLibrary");
    EXPECT_EQ(m_pkFactory->FindLibrary("OneShaderLibrary"), spLibrary.get()) << "a third holder keeps it";
    spOtherHolder = nullptr;
    m_pkFactory->RemoveLibrary("OneShaderLibrary");
    EXPECT_EQ(m_pkFactory->FindLibrary("OneShaderLibrary"), nullptr);
    EXPECT_EQ(spLibrary->GetRefCount(), 1u);
}

TEST_F(ShaderFactoryTest, VersionsPlatformAndProgramDirectories)
{
    EXPECT_STREQ(m_pkFactory->GetPlatformName(), "DX9");
    // The major version sits in the second-lowest byte and the minor in the lowest, under a prefix
    // of 0xFFFE for vertex and 0xFFFF for pixel shaders: 2.0 gives 0x0200 and 1.4 gives 0x0104.
    EXPECT_EQ(m_pkFactory->CreateVertexShaderVersion(2, 0), 0xFFFE0200u);
    EXPECT_EQ(m_pkFactory->CreatePixelShaderVersion(1, 4), 0xFFFF0104u);
    EXPECT_EQ(m_pkFactory->GetMajorPixelShaderVersion(0xFFFF0104u), 1u);
    EXPECT_EQ(m_pkFactory->GetMinorVertexShaderVersion(0xFFFE0301u), 1u);
    // The directories are held by the program factory's shared instance, so the list is emptied
    // first to make the count of 1 below hold whatever ran before.
    m_pkFactory->RemoveAllProgramDirectories();
    m_pkFactory->AddProgramDirectory("Data/shader/");
    ASSERT_NE(m_pkFactory->GetFirstProgramDirectory(), nullptr);
    // Forward slashes are turned into backslashes when the directory is added, so the stored text
    // differs from the text passed in.
    EXPECT_STREQ(m_pkFactory->GetFirstProgramDirectory(), "Data\\shader\\");
    EXPECT_EQ(ShaderProgramFactory::GetInstance()->GetProgramDirectoryCount(), 1u);
    m_pkFactory->RemoveAllProgramDirectories();
    EXPECT_EQ(m_pkFactory->GetFirstProgramDirectory(), nullptr);
}

TEST_F(ShaderFactoryTest, GlobalConstantsCountReferencesAndKeepTheirCapacity)
{
    const float afSmall[4] = {1, 2, 3, 4};
    float afLarge[16] = {};
    EXPECT_TRUE(NiD3DShaderFactory::AddGlobalShaderConstant("factory_test_g", 7, 16, afSmall));
    // Adding the same name with the same type takes another reference instead of failing. The
    // mismatched add that follows is refused and leaves the count at 2.
    EXPECT_TRUE(NiD3DShaderFactory::AddGlobalShaderConstant("factory_test_g", 7, 16, afSmall));
    EXPECT_FALSE(NiD3DShaderFactory::AddGlobalShaderConstant("factory_test_g", 4, 4, afSmall)) << "another type";
    GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant("factory_test_g");
    ASSERT_NE(pkGlobal, nullptr);
    EXPECT_EQ(pkGlobal->GetRefCount(), 2u);
    EXPECT_EQ(pkGlobal->GetType(), 7u);

    ASSERT_TRUE(NiD3DShaderFactory::SetGlobalShaderConstant("factory_test_g", 64, afLarge));
    // The first set grows the storage from 16 to 64 bytes, and the smaller one does not shrink it.
    // The reported size is thus the capacity, 64, while the first 16 bytes hold the new values;
    // the fourth float reads 4 where the large array had 0.
    ASSERT_TRUE(NiD3DShaderFactory::SetGlobalShaderConstant("factory_test_g", 16, afSmall));
    uint32_t uiSize = 0;
    const void* pvData = nullptr;
    ASSERT_TRUE(NiD3DShaderFactory::GetGlobalShaderConstant("factory_test_g", uiSize, pvData));
    EXPECT_EQ(uiSize, 64u);
    EXPECT_EQ(static_cast<const float*>(pvData)[3], 4.0f);

    // Each successful add needs its own release: the first takes the count from 2 to 1 and the
    // name is still found, the second removes it, and a third has nothing to release.
    EXPECT_TRUE(NiD3DShaderFactory::ReleaseGlobalShaderConstant("factory_test_g"));
    EXPECT_NE(NiD3DShaderFactory::FindGlobalShaderConstant("factory_test_g"), nullptr);
    EXPECT_TRUE(NiD3DShaderFactory::ReleaseGlobalShaderConstant("factory_test_g"));
    EXPECT_EQ(NiD3DShaderFactory::FindGlobalShaderConstant("factory_test_g"), nullptr);
    EXPECT_FALSE(NiD3DShaderFactory::ReleaseGlobalShaderConstant("factory_test_g"));
    // Setting never creates a constant, so an unknown name fails.
    EXPECT_FALSE(NiD3DShaderFactory::SetGlobalShaderConstant("factory_test_g", 4, afSmall));
}

TEST_F(ShaderFactoryTest, RendererChangesReachLibrariesAndShadersAreRestoredAndReleased)
{
    NiRefPtr<OneShaderLibrary> spLibrary(new OneShaderLibrary);
    m_pkFactory->InsertLibrary(spLibrary.get());
    EXPECT_EQ(spLibrary->GetRenderer(), nullptr) << "a library takes the renderer when it changes";
    // The factory already holds this renderer, so passing through null makes the second call a
    // real change that is forwarded to the library.
    m_pkFactory->SetRenderer(nullptr);
    m_pkFactory->SetRenderer(m_spRenderer.get());
    EXPECT_EQ(spLibrary->GetRenderer(), m_spRenderer.get());

    // A registered shader that is not initialized is bound, restored and listed for notification.
    NiRefPtr<NiD3DShader> spShader(new NiD3DShader);
    spShader->SetName("Restored");
    // Inserting only registers the shader under its name; binding it to the renderer is left to
    // the restore below.
    m_pkFactory->InsertShader(spShader.get(), 0);
    // The check is on the difference, so shaders that were already listed do not affect it.
    const uint32_t uiListed = m_spRenderer->GetNotifiedShaderCount();
    m_pkFactory->RestoreShaders();
    EXPECT_EQ(spShader->GetD3DRenderer(), m_spRenderer.get());
    EXPECT_EQ(m_spRenderer->GetNotifiedShaderCount(), uiListed + 1);
    m_pkFactory->ReleaseShaderDeviceObjects();
    // The release empties the whole notification list, not just the entry added here.
    EXPECT_EQ(m_spRenderer->GetNotifiedShaderCount(), 0u);
    m_pkFactory->RemoveShader("Restored", 0);
    EXPECT_EQ(m_pkFactory->FindShader("Restored", 0), nullptr);
}

TEST_F(ShaderFactoryTest, TheRenderersEndRemovesTheShadersAndANewRendererRestoresThoseRegisteredMeanwhile)
{
    NiRefPtr<NiD3DShader> spShader(new NiD3DShader);
    spShader->SetName("Kept");
    m_pkFactory->InsertShader(spShader.get(), 0);
    ASSERT_EQ(m_pkFactory->FindShader("Kept", 0), spShader.get());
    // The fixture's reference is the one that keeps the renderer alive. The local pointer still
    // holds the shader, so the failed lookup below shows that its registration was removed and not
    // merely that the object died.
    m_spRenderer = nullptr;
    EXPECT_EQ(m_pkFactory->FindShader("Kept", 0), nullptr);
    EXPECT_EQ(m_pkFactory->GetRenderer(), nullptr);

    // Registered with no renderer: the next renderer binds and restores it.
    NiRefPtr<NiD3DShader> spWaiting(new NiD3DShader);
    spWaiting->SetName("Waiting");
    m_pkFactory->InsertShader(spWaiting.get(), 0);
    EXPECT_FALSE(spWaiting->IsInitialized());
    // Creating a renderer is enough to trigger the restore; the test does not call RestoreShaders
    // itself.
    ASSERT_NE(CreateWindowed(), nullptr);
    EXPECT_EQ(spWaiting->GetD3DRenderer(), m_spRenderer.get());
    EXPECT_TRUE(spWaiting->IsInitialized());
    // It is on the renderer's notification list: the renderer's release reaches it.
    m_pkFactory->ReleaseShaderDeviceObjects();
    EXPECT_FALSE(spWaiting->IsInitialized());
}

// A texture stage whose transform comes from a global constant loads the constant's matrix, or
// the matrix generated from it; an unknown name loads nothing.
TEST_F(ShaderFactoryTest, AStageWithAGlobalTransformSourceLoadsTheNamedConstant)
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(4, 4, PixelFormatDesc::BGRA32, 1, 1);
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get());
    D3DMATRIX kGlobal = {};
    // An identity matrix with a translation in its fourth row, so a transposed or default matrix
    // would not pass for it.
    for (int i = 0; i < 4; ++i)
        kGlobal.m[i][i] = 1.0f;
    kGlobal.m[3][0] = 0.25f;
    kGlobal.m[3][1] = 0.5f;
    ASSERT_TRUE(NiD3DShaderFactory::AddGlobalShaderConstant("StageMatrix", ShaderConstantEntry::VT_MATRIX4,
                                                            sizeof(kGlobal), &kGlobal));
    D3DMATRIX kParallel;
    // The expected matrix is computed from the same constant and inverse view that the stage
    // should use, so the loop tests which inputs are chosen and loaded, not the formula.
    ASSERT_TRUE(NiD3DTextureStage::ComputeGeneratedMatrix(NiD3DTextureStage::TT_WORLD_PARALLEL, kGlobal,
                                                          m_spRenderer->GetD3DInvView(), kParallel));
    struct Case
    {
        const char* pcName;
        uint32_t uiKind;
        const D3DMATRIX* pkExpected; // null: nothing loaded
    };
    const Case akCases[] = {
        {"StageMatrix", NiD3DTextureStage::TT_NONE, &kGlobal},
        {"StageMatrix", NiD3DTextureStage::TT_WORLD_PARALLEL, &kParallel},
        {"Unknown", NiD3DTextureStage::TT_NONE, nullptr},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(std::string(kCase.pcName) + " kind " + std::to_string(kCase.uiKind));
        NiRefPtr<NiD3DTextureStage> spStage = NiD3DTextureStage::Create();
        spStage->SetTexture(spTexture.get());
        // The source and the kind of generation share one value: TT_NONE asks for the constant as
        // it stands, while TT_WORLD_PARALLEL asks for the matrix generated from it.
        spStage->SetTransformSource(NiD3DTextureStage::TTSRC_GLOBAL | kCase.uiKind);
        spStage->SetGlobalTransformName(kCase.pcName);
        // Earlier calls are forgotten so that the count below covers this one ApplyStage.
        m_spMachine->ClearCalls();
        spStage->ApplyStage(0);
        // Direct3D numbers the first texture transform, D3DTS_TEXTURE0, as 16.
        ASSERT_EQ(m_spMachine->CountCalls("SetTransform(16)"), kCase.pkExpected ? 1u : 0u);
        // With nothing loaded, the device may still hold the matrix of the previous case, so
        // reading it back would prove nothing.
        if (kCase.pkExpected == nullptr)
            continue;
        D3DMATRIX kLoaded = {};
        ASSERT_EQ(m_spRenderer->GetD3DDevice()->GetTransform(D3DTS_TEXTURE0, &kLoaded), D3D_OK);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(kLoaded.m[r][c], kCase.pkExpected->m[r][c]) << r << "," << c;
    }
    // Global constants belong to no single factory object or test, so the one reference added
    // above is returned here.
    NiD3DShaderFactory::ReleaseGlobalShaderConstant("StageMatrix");
}
