// Passes, texture stages, their state sets, render-state groups and the pools they come from;
// a pass applied on the recording device.
#include "engine/render/shaders/NiD3DObjectPool.h"
#include "engine/render/shaders/NiD3DRenderPass.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DShaderProgram.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DShaderSystem.h"
#include "engine/render/shaders/NiD3DTextureStage.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/render/tests/RendererTestSupport.h"

using namespace d3d9;

// Checks the parts of a render pass from the bottom up: item pools, texture stage states, render
// states, then whole passes applied to a recording device. A pass holds stages and a group of
// render states, and each state is kept either as saved, to be put back by RestoreStates, or as
// unsaved. The pools behind passes and state entries are shared by the whole process, so tests
// compare their counts with an earlier reading or a lower bound. Exact counts are expected only of
// the local integer pool, whose first block of 8 is followed by one of 16.
TEST(D3DObjectPoolTest, GrowsByDoublingBlocksAndTakesEachItemOnce)
{
    NiD3DObjectPool<int> kPool(8);
    int* pkFirst = kPool.Take();
    EXPECT_EQ(kPool.GetBlockCount(), 1u);
    EXPECT_EQ(kPool.GetFreeCount(), 7u);
    EXPECT_EQ(kPool.GetNextBlockSize(), 16u);
    std::vector<int*> kTaken{pkFirst};
    for (int i = 0; i < 7; ++i)
        kTaken.push_back(kPool.Take());
    EXPECT_EQ(kPool.GetFreeCount(), 0u);
    kTaken.push_back(kPool.Take());
    EXPECT_EQ(kPool.GetBlockCount(), 2u);
    EXPECT_EQ(kPool.GetFreeCount(), 15u);
    EXPECT_EQ(kPool.GetNextBlockSize(), 32u);
    std::sort(kTaken.begin(), kTaken.end());
    EXPECT_EQ(std::unique(kTaken.begin(), kTaken.end()), kTaken.end()) << "no item is handed out twice";

    // Returning the same item twice leaves one free-list entry.
    kPool.Return(pkFirst);
    kPool.Return(pkFirst);
    EXPECT_EQ(kPool.GetFreeCount(), 16u);
}

TEST(D3DObjectPoolTest, RenderStateEntriesComeInBlocksOfSixteen)
{
    // Entries are taken only by groups; a fresh group with one entry draws from the entry pool.
    NiD3DRenderStateGroup* pkGroup = NiD3DRenderStateGroup::Create();
    pkGroup->SetRenderState(D3DRS_ZENABLE, 1, false);
    // A lower bound, because other tests may already have made the shared pool grow. A first block
    // of 16 makes the next one 32.
    EXPECT_GE(NiD3DRenderStateGroup::GetNextEntryBlockSize(), 32u);
    // Read while the group still holds its one entry, so that the release shows up as exactly one
    // more free entry.
    const uint32_t uiFree = NiD3DRenderStateGroup::GetFreeEntryCount();
    NiD3DRenderStateGroup::Release(pkGroup);
    EXPECT_EQ(NiD3DRenderStateGroup::GetFreeEntryCount(), uiFree + 1);
}

TEST(D3DTextureStageGroupTest, AStateMovesBetweenItsListsOneCountAtATime)
{
    NiD3DTextureStageGroup* pkGroup = NiD3DTextureStageGroup::Create();
    pkGroup->SetState(D3DTSS_COLOROP, 4, false);
    // Setting a state again with the other save flag moves it to the other list. If it stayed in
    // both, the counts would add up to 2 for one state.
    pkGroup->SetState(D3DTSS_COLOROP, 5, true);
    EXPECT_EQ(pkGroup->GetSavedCount(), 1u);
    EXPECT_EQ(pkGroup->GetUnsavedCount(), 0u);
    pkGroup->SetState(D3DTSS_COLOROP, 7, false);
    EXPECT_EQ(pkGroup->GetSavedCount(), 0u);
    EXPECT_EQ(pkGroup->GetUnsavedCount(), 1u);
    DWORD uiValue = 0;
    // Starts as true, the opposite of the expected answer, so the check below shows that the call
    // wrote it.
    bool bSaved = true;
    ASSERT_TRUE(pkGroup->GetState(D3DTSS_COLOROP, uiValue, bSaved));
    EXPECT_EQ(uiValue, 7u);
    EXPECT_FALSE(bSaved);

    // Numbers beyond the tables are ignored.
    pkGroup->SetState(33, 1, false);
    pkGroup->SetSamplerState(14, 1, false);
    EXPECT_FALSE(pkGroup->GetState(33, uiValue, bSaved));
    EXPECT_EQ(pkGroup->GetUnsavedCount(), 1u);
    EXPECT_EQ(pkGroup->GetUnsavedSamplerCount(), 0u);

    // Sampler states keep their map-value flag and its count.
    pkGroup->SetSamplerState(D3DSAMP_MINFILTER - 1, 2, true, true);
    bool bMap = false;
    ASSERT_TRUE(pkGroup->GetSamplerState(D3DSAMP_MINFILTER - 1, uiValue, bSaved, bMap));
    EXPECT_TRUE(bSaved && bMap);
    EXPECT_EQ(pkGroup->GetMapValueCount(), 1u);
    // Value and save flag stay the same; clearing the map-value flag alone has to lower the count.
    pkGroup->SetSamplerState(D3DSAMP_MINFILTER - 1, 2, true, false);
    EXPECT_EQ(pkGroup->GetMapValueCount(), 0u);
    NiD3DTextureStageGroup::Release(pkGroup);
}

TEST(D3DRenderStateGroupTest, AnEntryLivesInExactlyOneList)
{
    NiD3DRenderStateGroup* pkGroup = NiD3DRenderStateGroup::Create();
    pkGroup->SetRenderState(D3DRS_SRCBLEND, 5, false);
    pkGroup->SetRenderState(D3DRS_DESTBLEND, 6, false);
    // The source blend leaves the unsaved list for the saved one and the destination blend stays
    // behind: one entry in each, not three in total.
    pkGroup->SetRenderState(D3DRS_SRCBLEND, 2, true);
    EXPECT_EQ(pkGroup->GetUnsavedCount(), 1u);
    EXPECT_EQ(pkGroup->GetSavedCount(), 1u);
    DWORD uiValue = 0;
    bool bSaved = false;
    ASSERT_TRUE(pkGroup->GetRenderState(D3DRS_SRCBLEND, uiValue, bSaved));
    EXPECT_EQ(uiValue, 2u);
    EXPECT_TRUE(bSaved);
    EXPECT_FALSE(pkGroup->GetRenderState(D3DRS_ZENABLE, uiValue, bSaved));
    NiD3DRenderStateGroup::Release(pkGroup);
}

// For tests that need a live renderer. A fatal failure in SetUp keeps the test body from running,
// so the tests may use m_spRenderer without checking it.
class RenderPassTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
    }
};

TEST_F(RenderPassTest, TheStageCursorFollowsPlacedAndClearedStages)
{
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(spPass->SetStage(i, NiD3DTextureStage::Create()), 0u);
    EXPECT_EQ(spPass->GetStageCursor(), 3u);
    // Clearing the stage just below the cursor moves the cursor back by one, from 3 to 2. Clearing
    // stage 0 afterwards leaves it alone, since that stage is not next to the cursor.
    spPass->SetStage(2, nullptr);
    EXPECT_EQ(spPass->GetStageCursor(), 2u);
    spPass->SetStage(0, nullptr);
    EXPECT_EQ(spPass->GetStageCursor(), 2u);
    // The cursor drops to 1 and not to 0, although stage 0 is empty too: it does not search on for
    // the highest stage still set.
    spPass->SetStage(1, nullptr);
    EXPECT_EQ(spPass->GetStageCursor(), 1u) << "one step per call";

    // At the sampler count nothing is stored.
    const uint32_t uiSamplers = NiD3DShaderSystem::GetMaxShaderStages();
    EXPECT_EQ(spPass->SetStage(uiSamplers, NiD3DTextureStage::Create()), 1u);
    EXPECT_EQ(spPass->GetStage(uiSamplers), nullptr);
}

TEST_F(RenderPassTest, AReleasedPassAndItsStagesGoBackToTheirPools)
{
    NiD3DRenderPass* pkPass = NiD3DRenderPass::Create();
    {
        // This is the only reference to the pass, so the end of the block sends it back to its
        // pool.
        NiRefPtr<NiD3DRenderPass> spPass = pkPass;
        spPass->SetStage(0, NiD3DTextureStage::Create());
        spPass->SetRenderState(D3DRS_ZENABLE, 0, true);
    }
    const uint32_t uiFreePasses = NiD3DRenderPass::GetFreeCount();
    // The pass came back cleared: taking it again gives an empty pass.
    NiRefPtr<NiD3DRenderPass> spAgain = NiD3DRenderPass::Create();
    EXPECT_EQ(NiD3DRenderPass::GetFreeCount(), uiFreePasses - 1);
    EXPECT_EQ(spAgain->GetStageCursor(), 0u);
    EXPECT_EQ(spAgain->GetStagesSet(), 0u);
    // A fresh pass has no render-state group, so readers must be ready for null.
    EXPECT_EQ(spAgain->GetRenderStateGroup(), nullptr);
}

TEST_F(RenderPassTest, CanAddStagesHonoursTheStageAndTextureLimits)
{
    NiD3DShaderSystem::SetStageLimits(2, 2, 8);
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    EXPECT_TRUE(spPass->CanAddStages(2, 2));
    EXPECT_FALSE(spPass->CanAddStages(3, 0));
    spPass->SetStage(0, NiD3DTextureStage::Create());
    EXPECT_TRUE(spPass->CanAddStages(1, 1));
    // One stage is in place, so one more fits the limit of 2. Two more textures would make 3,
    // since the placed stage counts as one even though it has no texture.
    EXPECT_FALSE(spPass->CanAddStages(1, 2));
}

TEST_F(RenderPassTest, ApplyingAPassSetsItsStatesAndDisablesTheStagesBeyondIt)
{
    NiD3DShaderSystem::SetStageLimits(2, 2, 4);
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    // One state is set unsaved and the other saved, so that the restore at the end can tell them
    // apart.
    spPass->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR, false);
    spPass->SetRenderState(D3DRS_ALPHABLENDENABLE, 1, true);
    NiD3DTextureStage* pkStage = NiD3DTextureStage::Create();
    pkStage->SetStageState(D3DTSS_COLOROP, D3DTOP_ADD);
    pkStage->SetSamplerState(D3DSAMP_ADDRESSU - 1, D3DTADDRESS_CLAMP);
    spPass->SetStage(0, pkStage);
    // Stage 1 of the device holds something to disable.
    m_spRenderer->GetRenderState()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Drops the calls made while setting up, so the positions found below come from ApplyStates
    // alone.
    m_spMachine->ClearCalls();

    NiD3DDrawCall kCall;
    spPass->ApplyStates(kCall);
    // The recorded calls show plain Direct3D numbers: 19 is the source blend and 27 the blend
    // switch. In the stage call, state 1 is the colour operation and 7 means add. FindCall gives a
    // position in the recording, so comparing positions checks the order.
    const long iBlend = m_spMachine->FindCall("SetRenderState(19,9)");
    const long iEnable = m_spMachine->FindCall("SetRenderState(27,1)");
    const long iOp = m_spMachine->FindCall("SetTextureStageState(0,1,7)");
    // The stage stored the address mode under index 0; the device receives it as state 1.
    const long iAddress = m_spMachine->FindCall("SetSamplerState(0,1,3)");
    const long iDisable = m_spMachine->FindCall("SetTextureStageState(1,1,1)");
    EXPECT_GE(iBlend, 0);
    EXPECT_GE(iEnable, 0);
    EXPECT_GT(iOp, iEnable) << "stages after the pass states";
    EXPECT_GT(iAddress, iOp);
    EXPECT_GT(iDisable, iAddress) << "the stage beyond the pass is disabled";
    EXPECT_EQ(m_spMachine->CountCalls("SetTextureStageState(2,"), 0u) << "no stage states at or above the limit";

    // The saved state comes back on restore.
    m_spMachine->ClearCalls();
    // Blending goes back to 0, its value before the pass, while the source blend keeps what the
    // pass gave it.
    spPass->RestoreStates(0);
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(27,0)"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("SetRenderState(19,"), 0u) << "unsaved states are not restored";
}

// A pass with a vertex program runs with the program's vertex processing; a pass without one
// with its own flag.
TEST_F(RenderPassTest, ApplyingAPassTakesSoftwareProcessingFromItsVertexProgramElseItsOwnFlag)
{
    // The fixture's renderer has to go before another can be made with mixed vertex processing,
    // the kind of device that can switch between hardware and software while it runs.
    m_spRenderer = nullptr;
    NiDX9Renderer::ShutdownDirect3D();
    ASSERT_NE(CreateWindowed(640, 480, 0, NiDX9Renderer::HAL_MIXEDVP), nullptr);
    DX9RenderState* pkState = m_spRenderer->GetRenderState();
    NiD3DDrawCall kCall;
    NiRefPtr<NiD3DRenderPass> spPass = NiD3DRenderPass::Create();
    spPass->SetSoftwareVertexProcessing(true);
    spPass->ApplyStates(kCall);
    EXPECT_TRUE(pkState->GetSoftwareVertexProcessing()) << "no program: the pass's flag";
    spPass->SetSoftwareVertexProcessing(false);
    spPass->ApplyStates(kCall);
    EXPECT_FALSE(pkState->GetSoftwareVertexProcessing());

    NiRefPtr<NiD3DVertexShader> spProgram = new NiD3DVertexShader;
    spProgram->SetSoftwareVertexProcessing(true);
    spPass->SetVertexProgram(spProgram.get());
    spPass->ApplyStates(kCall);
    // The pass's own flag is still false from above, so true can only come from the program.
    EXPECT_TRUE(pkState->GetSoftwareVertexProcessing()) << "the program's answer, not the pass's flag";
    spPass->SetVertexProgram(nullptr);
}

TEST(D3DTextureStageTest, GeneratedMatricesCombineTheInverseViewAndTheInput)
{
    D3DMATRIX kInput{}, kInvView{}, kOut{};
    // Inverse view: a quarter turn about z and a camera at (1, 2, 3).
    kInvView.m[0][1] = 1.0f;
    kInvView.m[1][0] = -1.0f;
    kInvView.m[2][2] = 1.0f;
    kInvView.m[3][0] = 1.0f, kInvView.m[3][1] = 2.0f, kInvView.m[3][2] = 3.0f, kInvView.m[3][3] = 1.0f;
    for (int i = 0; i < 3; ++i)
        kInput.m[i][i] = 2.0f;
    kInput.m[3][0] = 0.5f;
    ASSERT_TRUE(NiD3DTextureStage::ComputeGeneratedMatrix(NiD3DTextureStage::TT_WORLD_PARALLEL, kInput, kInvView, kOut));
    EXPECT_FLOAT_EQ(kOut.m[0][1], 2.0f);
    EXPECT_FLOAT_EQ(kOut.m[1][0], -2.0f);
    // The camera's x of 1 is scaled by 2 and the input's translation of 0.5 is added, giving 2.5.
    // The camera's y of 2 becomes 4 in the next check, as the input moves only x.
    EXPECT_FLOAT_EQ(kOut.m[3][0], 2.0f + 0.5f);
    EXPECT_FLOAT_EQ(kOut.m[3][1], 4.0f);
    EXPECT_FLOAT_EQ(kOut.m[0][3], 0.0f);
    ASSERT_TRUE(NiD3DTextureStage::ComputeGeneratedMatrix(NiD3DTextureStage::TT_SPECULAR_CUBE_MAP, kInput, kInvView, kOut));
    // The camera position drops out for this kind, so what remains is the input's own 0.5 and not
    // 2.5.
    EXPECT_FLOAT_EQ(kOut.m[3][0], 0.5f) << "sphere and cube kinds keep the input translation";
    ASSERT_TRUE(NiD3DTextureStage::ComputeGeneratedMatrix(NiD3DTextureStage::TT_CAMERA_SPHERE_MAP, kInput, kInvView, kOut));
    EXPECT_FLOAT_EQ(kOut.m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(kOut.m[2][0], 0.5f);
    EXPECT_FLOAT_EQ(kOut.m[0][0], 0.0f);
    // A kind without a rule gives false, so the result has to be checked before the matrix is
    // used.
    EXPECT_FALSE(NiD3DTextureStage::ComputeGeneratedMatrix(7, kInput, kInvView, kOut));
}
