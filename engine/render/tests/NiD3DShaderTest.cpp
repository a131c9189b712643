// The shader contract: the renderer's call order for one draw, AdvancePass, the pass queries and
// the refusal of an uninitialized shader.
#include "engine/core/geometry/NiTriShape.h"
#include "engine/render/shaders/NiD3DShader.h"
#include "engine/render/shaders/NiD3DShaderDeclaration.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/tests/RendererTestSupport.h"

using namespace d3d9;

namespace
{
// Writes each contract operation into the call log, then does the base work.
class TracingShader : public NiD3DShader
{
public:
    // The machine must outlive the shader, since every override that records goes through this
    // pointer. The tests pass the one held by the fixture.
    explicit TracingShader(RecordingMachine* pkMachine) : m_pkMachine(pkMachine) {}
    uint32_t PreProcessPipeline(const NiD3DDrawCall& kCall) override
    {
        m_pkMachine->Record("shader:PreProcessPipeline");
        return NiD3DShader::PreProcessPipeline(kCall);
    }
    // Records and returns 0 without calling the base, so this step leaves the passes a test put in
    // with SetPass as they are. PostRender is overridden the same way.
    uint32_t PreparePasses(const NiD3DDrawCall&) override
    {
        m_pkMachine->Record("shader:PreparePasses");
        return 0;
    }
    // The pass index becomes part of the log text, which lets the tests tell "ApplyPassStates0"
    // from "ApplyPassStates1". The other entries read the same in both passes.
    uint32_t ApplyPassStates(const NiD3DDrawCall& kCall) override
    {
        m_pkMachine->Record("shader:ApplyPassStates" + std::to_string(GetCurrentPassIndex()));
        return NiD3DShader::ApplyPassStates(kCall);
    }
    uint32_t SetupTransformations(const NiD3DDrawCall& kCall) override
    {
        m_pkMachine->Record("shader:SetupTransformations");
        return NiD3DShader::SetupTransformations(kCall);
    }
    GeometryBufferData* BindGeometryStreams(const NiD3DDrawCall& kCall) override
    {
        m_pkMachine->Record("shader:BindGeometryStreams");
        return NiD3DShader::BindGeometryStreams(kCall);
    }
    uint32_t SetupShaderPrograms(const NiD3DDrawCall& kCall) override
    {
        m_pkMachine->Record("shader:SetupShaderPrograms");
        return NiD3DShader::SetupShaderPrograms(kCall);
    }
    uint32_t PostRender(const NiD3DDrawCall&) override
    {
        m_pkMachine->Record("shader:PostRender");
        return 0;
    }
    uint32_t FinishPipeline(const NiD3DDrawCall& kCall) override
    {
        m_pkMachine->Record("shader:FinishPipeline");
        return NiD3DShader::FinishPipeline(kCall);
    }

private:
    RecordingMachine* m_pkMachine;
};

// One triangle, which is why a draw is expected as DrawIndexedPrimitive(4,0,0,3,0,1): a triangle
// list (4), base vertex 0, lowest index 0, 3 vertices, first index 0 and 1 primitive.
NiRefPtr<NiTriShape> MakeShape()
{
    return NiRefPtr<NiTriShape>(new NiTriShape(
        3, new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}, nullptr, nullptr, nullptr, 0, 0, 1,
        new uint16_t[3]{0, 1, 2}));
}
} // namespace

class ShaderContractTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // m_spRenderer without checking it again.
        ASSERT_NE(CreateWindowed(), nullptr);
    }
    // Wraps one shape in a complete frame. The ASSERT macros return from this helper only, so
    // after a failed step the calling test goes on and checks a log with the later calls absent.
    void DrawInFrame(NiTriShape* pkShape)
    {
        ASSERT_TRUE(m_spRenderer->BeginFrame());
        ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spRenderer->RenderShape(pkShape, nullptr, nullptr);
        ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spRenderer->EndFrame());
    }
};

TEST_F(ShaderContractTest, ADrawRunsTheContractInOrderForEveryPass)
{
    NiRefPtr<TracingShader> spShader = new TracingShader(m_spMachine.get());
    ASSERT_TRUE(spShader->Initialize(m_spRenderer.get()));
    NiRefPtr<NiD3DRenderPass> spFirst = NiD3DRenderPass::Create();
    NiRefPtr<NiD3DRenderPass> spSecond = NiD3DRenderPass::Create();
    // The first pass leaves fog alone, so this state shows where pass states are applied and
    // undone. D3DRS_FOGENABLE is 28: the list below wants SetRenderState(28,1) after
    // ApplyPassStates1 and SetRenderState(28,0) after the last PostRender.
    spSecond->SetRenderState(D3DRS_FOGENABLE, 1, true);
    spShader->SetPass(0, spFirst.get());
    spShader->SetPass(1, spSecond.get());
    spShader->SetPassCount(2);
    NiRefPtr<NiTriShape> spShape = MakeShape();
    spShape->SetShader(spShader.get());
    // Creating the device and initializing the shader may have logged calls too, and the search
    // below must see only those of the draw.
    m_spMachine->ClearCalls();
    DrawInFrame(spShape.get());

    // Starts at -1 so that the first search begins at entry 0 and a match at entry 0 still counts
    // as later.
    long iLast = -1;
    for (const char* pcCall :
         {"shader:PreProcessPipeline", "shader:PreparePasses", "shader:ApplyPassStates0", "shader:SetupTransformations",
          "SetTransform(256", "shader:BindGeometryStreams", "SetStreamSource(0,", "shader:SetupShaderPrograms",
          "SetFVF(", "DrawIndexedPrimitive(4,0,0,3,0,1)", "shader:PostRender", "shader:ApplyPassStates1",
          "SetRenderState(28,1)", "shader:SetupTransformations", "shader:BindGeometryStreams", "DrawIndexedPrimitive(",
          "shader:PostRender", "SetRenderState(28,0)", "shader:FinishPipeline"})
    {
        // Each search starts just past the previous match, so the list fixes the order but lets
        // other calls stand in between. With the last match at 8, the next search begins at 9.
        const long iAt = m_spMachine->FindCall(pcCall, static_cast<size_t>(iLast + 1));
        EXPECT_GT(iAt, iLast) << pcCall;
        // Taking the larger value keeps the position after a miss, so one absent call does not
        // send the following searches back to the start of the log.
        iLast = std::max(iLast, iAt);
    }
    // The ordered search skips over extra calls, so a second world transform in pass 1 would go
    // unnoticed without this count. 256 is D3DTS_WORLD.
    EXPECT_EQ(m_spMachine->CountCalls("SetTransform(256"), 1u) << "the world matrix is loaded on pass 0 only";
}

TEST_F(ShaderContractTest, AdvancePassCountsDownAndKeepsTheLastPassAtTheEnd)
{
    NiRefPtr<NiD3DShader> spShader = new NiD3DShader();
    ASSERT_TRUE(spShader->Initialize(m_spRenderer.get()));
    // FirstPass returns how many passes are left to draw, the current one included, so 0 means
    // there is nothing to draw.
    EXPECT_EQ(spShader->FirstPass(), 0u);
    NiRefPtr<NiD3DRenderPass> aspPasses[3] = {NiD3DRenderPass::Create(), NiD3DRenderPass::Create(),
                                              NiD3DRenderPass::Create()};
    for (uint32_t i = 0; i < 3; ++i)
        spShader->SetPass(i, aspPasses[i].get());
    spShader->SetPassCount(3);
    EXPECT_EQ(spShader->FirstPass(), 3u);
    EXPECT_EQ(spShader->GetCurrentPass(), aspPasses[0].get());
    // The return value is again the number of passes left: 3 from FirstPass, then 2, 1 and 0 from
    // the three calls.
    EXPECT_EQ(spShader->AdvancePass(), 2u);
    EXPECT_EQ(spShader->GetCurrentPass(), aspPasses[1].get());
    EXPECT_EQ(spShader->AdvancePass(), 1u);
    EXPECT_EQ(spShader->AdvancePass(), 0u);
    // The third call finds no further pass and leaves the current one at index 2. A loop over the
    // passes must therefore stop on the returned 0, not on a null current pass.
    EXPECT_EQ(spShader->GetCurrentPass(), aspPasses[2].get());
    spShader->ClearPasses();
    EXPECT_EQ(spShader->GetPassCount(), 0u);
    EXPECT_EQ(spShader->GetCurrentPass(), nullptr);
}

TEST_F(ShaderContractTest, PassQueriesOnAShaderWithoutPasses)
{
    NiRefPtr<NiD3DShader> spShader = new NiD3DShader();
    // With no passes the "all" queries hold trivially and the "any" queries fail, so a true answer
    // from an "all" query does not prove that a program exists.
    EXPECT_TRUE(spShader->AllPassesHaveVertexProgram());
    EXPECT_FALSE(spShader->AnyPassHasVertexProgram());
    EXPECT_TRUE(spShader->AllPassesHavePixelProgram());
    EXPECT_FALSE(spShader->AnyPassHasPixelProgram());
    EXPECT_FALSE(spShader->Initialize(nullptr));
}

TEST_F(ShaderContractTest, AShaderNeverInitializedDrawsNothing)
{
    NiRefPtr<TracingShader> spShader = new TracingShader(m_spMachine.get());
    NiRefPtr<NiTriShape> spShape = MakeShape();
    spShape->SetShader(spShader.get());
    NiD3DDrawCall kCall;
    // The direct call shows the refusal value, all 32 bits set, that the draw below runs into.
    EXPECT_EQ(spShader->PreProcessPipeline(kCall), 0xFFFFFFFFu);
    // The direct call above was logged as well; without clearing, the count of PreProcessPipeline
    // would be 2 instead of 1.
    m_spMachine->ClearCalls();
    DrawInFrame(spShape.get());
    // The renderer asks once, gets the refusal and drops the draw before PreparePasses.
    EXPECT_EQ(m_spMachine->CountCalls("shader:PreProcessPipeline"), 1u);
    EXPECT_EQ(m_spMachine->CountCalls("shader:PreparePasses"), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("DrawIndexedPrimitive("), 0u);
}

// Every pass of a shader whose geometry is packed in its declaration's layout draws with that
// declaration: a later pass without a vertex program sets the buffer's declaration rather than
// a vertex format (the buffer has none), which would drop the layout the streams are in.
TEST_F(ShaderContractTest, EveryPassWithoutAVertexProgramDrawsWithTheDeclarationTheStreamsWerePackedIn)
{
    NiRefPtr<TracingShader> spShader = new TracingShader(m_spMachine.get());
    ASSERT_TRUE(spShader->Initialize(m_spRenderer.get()));
    NiRefPtr<NiD3DShaderDeclaration> spDeclaration = NiD3DShaderDeclaration::Create(m_spRenderer.get(), 1, 1);
    ASSERT_NE(spDeclaration, nullptr);
    ASSERT_TRUE(spDeclaration->SetEntry(0, 0, NiGenericShaderDeclaration::SHADERPARAM_POSITION, D3DDECLTYPE_FLOAT3, 0));
    ASSERT_NE(spDeclaration->GetD3DDeclaration(), nullptr);
    // The shape made below has not been drawn yet, so its streams are first packed inside
    // DrawInFrame, when the shader already has this declaration.
    spShader->SetShaderDeclaration(spDeclaration.get());
    NiRefPtr<NiD3DRenderPass> spFirst = NiD3DRenderPass::Create();
    NiRefPtr<NiD3DRenderPass> spSecond = NiD3DRenderPass::Create();
    spShader->SetPass(0, spFirst.get());
    spShader->SetPass(1, spSecond.get());
    spShader->SetPassCount(2);
    NiRefPtr<NiTriShape> spShape = MakeShape();
    spShape->SetShader(spShader.get());
    m_spMachine->ClearCalls();
    DrawInFrame(spShape.get());

    const long iSecondPass = m_spMachine->FindCall("shader:ApplyPassStates1");
    // A miss has to stop the test here, because a negative index cast to size_t below would become
    // a huge start position.
    ASSERT_GE(iSecondPass, 0);
    const long iSecondDraw = m_spMachine->FindCall("DrawIndexedPrimitive(", static_cast<size_t>(iSecondPass));
    ASSERT_GT(iSecondDraw, iSecondPass);
    // Only the calls from the start of pass 1 up to its draw are looked at. rfind(text, 0) returns
    // 0 exactly when the entry begins with the text, so this is a "does not start with" check.
    for (long i = iSecondPass; i < iSecondDraw; ++i)
        EXPECT_NE(m_spMachine->GetCalls()[static_cast<size_t>(i)].rfind("SetFVF(", 0), 0u)
            << m_spMachine->GetCalls()[static_cast<size_t>(i)];
    EXPECT_EQ(m_spRenderer->GetRenderState()->GetFVF(), 0u);
    // A cached format of 0 could also come from setting 0 on the device, so the log must show
    // neither spelling of that call.
    EXPECT_EQ(m_spMachine->CountCalls("SetFVF(0x0)") + m_spMachine->CountCalls("SetFVF(0)"), 0u);
}
