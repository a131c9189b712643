// Binary-shader state groups and their tables: state and value names, every conversion of render,
// texture-stage and sampler states to the device's values, the "no equivalent" values and the
// use-map-value marker, as the renderer's state objects receive them.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/tests/support/TestShaderFactory.h"
#include "engine/render/shaders/NiD3DRenderStateGroup.h"
#include "engine/render/shaders/NiD3DTextureStageGroup.h"
#include "engine/shaderlib/NSBStateGroup.h"
#include "engine/shaderlib/NSBStateTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nsb_state_test
{
// CaptureStateReport appends here and SetUp empties it, so a test counts just the reports it
// caused itself. It is a global because the error callback is a plain function pointer and has no
// way to reach the fixture.
std::vector<std::string> g_kStateReports;
// Copies the text into a std::string before returning, so the caller may reuse its buffer. The
// number and the flag that come with a report are ignored.
int CaptureStateReport(const char* pcText, uint32_t, bool)
{
    g_kStateReports.push_back(pcText);
    return 0;
}

// Lets the case tables name states instead of carrying bare indices. A name that isn't found does
// not stop the test: the lookup's kInvalid or kUnsupported goes on into the conversion call as if
// it were an index, and the case fails there.
uint32_t RS(const char* pcName)
{
    return NSBStateTables::RenderStateIndexFromName(pcName);
}
} // namespace nsb_state_test

class NSBStateGroupTest : public ::testing::Test
{
protected:
    // The current factory is remembered before it is replaced, and the callback is attached before
    // the new factory is installed, so no report can slip past the capture.
    void SetUp() override
    {
        m_pkPrevious = ShaderFactory::GetInstance();
        m_spFactory = new TestShaderFactory;
        m_spFactory->SetErrorCallback(&nsb_state_test::CaptureStateReport);
        ShaderFactory::SetInstance(m_spFactory.get());
        nsb_state_test::g_kStateReports.clear();
    }
    void TearDown() override
    {
        // The old factory is put back before the test factory's reference is dropped, so the
        // current instance is not the object being released.
        ShaderFactory::SetInstance(m_pkPrevious);
        m_spFactory = nullptr;
    }
    // A plain pointer without a reference, held only so that TearDown can hand it back.
    ShaderFactory* m_pkPrevious = nullptr;
    NiRefPtr<ShaderFactory> m_spFactory;
};

TEST_F(NSBStateGroupTest, RenderStateNamesGiveEngineIndices)
{
    using nsb_state_test::RS;
    EXPECT_EQ(RS("ZENABLE"), 0u);
    // Written in lower case on purpose: the lookup ignores case, so shader texts need not match
    // the table's spelling.
    EXPECT_EQ(RS("zwriteenable"), 3u);
    EXPECT_EQ(RS("TEXTUREFACTOR"), 30u);
    EXPECT_EQ(RS("WRAP0"), 31u);
    EXPECT_EQ(RS("CLIPPLANEENABLE"), 51u);
    EXPECT_EQ(RS("ENABLEADAPTIVETESSELLATION"), 79u);
    // The spelling with a single L is accepted as well and gives the same index, 79, as the line
    // above.
    EXPECT_EQ(RS("ENABLEADAPTIVETESSELATION"), 79u);
    EXPECT_EQ(RS("DEPTHBIAS"), 90u);
    EXPECT_EQ(RS("WRAP15"), 98u);
    EXPECT_EQ(RS("BLENDOPALPHA"), 102u);
    EXPECT_EQ(RS("TESSELLATIONMODE"), 108u);
    // Two different failures are kept apart. kUnsupported means the name is known but has no index
    // here, as for this state and the two below; kInvalid means the name is not known, which also
    // covers the empty string and null.
    EXPECT_EQ(RS("ZBIAS"), NSBStateTables::kUnsupported);
    EXPECT_EQ(RS("PSRGBOUTPUTS7"), NSBStateTables::kUnsupported);
    EXPECT_EQ(RS("PSCONSTANT1_3"), NSBStateTables::kUnsupported);
    EXPECT_EQ(RS("NOSUCHSTATE"), NSBStateTables::kInvalid);
    EXPECT_EQ(RS(""), NSBStateTables::kInvalid);
    EXPECT_EQ(RS(nullptr), NSBStateTables::kInvalid);
}

TEST_F(NSBStateGroupTest, ValueNamesByState)
{
    using nsb_state_test::RS;
    struct Case
    {
        const char* pcState;
        const char* pcValue;
        bool bKnown;
        // Expected output of the lookup. A case that is not known expects 0 here, because the call
        // must write 0 when it fails.
        uint32_t uiValue;
    };
    // Value names are looked up per state, so the same word can be good for one state and refused
    // by another: CUBIC is 3 for POSITIONDEGREE but unknown for NORMALDEGREE. A known name does
    // not promise a device value either: INVCONSTANTALPHA gives 16 and 2WEIGHTS2MATRICES gives
    // 0x7FFFFFFE, and the conversion test below sees both refused.
    const Case akCases[] = {
        {"ZENABLE", "ZB_USEW", true, 2},
        {"FILLMODE", "wireframe", true, 1},
        {"SRCBLEND", "INVBLENDFACTOR", true, 14},
        {"DESTBLENDALPHA", "CONSTANTCOLOR", true, 13},
        {"SRCBLEND", "INVCONSTANTALPHA", true, 16},
        {"CULLMODE", "CCW", true, 2},
        {"CCW_STENCILFUNC", "GREATEREQUAL", true, 6},
        {"FOGVERTEXMODE", "LINEAR", true, 3},
        {"CCW_STENCILZFAIL", "DECR", true, 7},
        {"WRAP9", "UW", true, 5},
        {"AMBIENTMATERIALSOURCE", "COLOR2", true, 2},
        {"VERTEXBLEND", "0WEIGHTS", true, 5},
        {"VERTEXBLEND", "2WEIGHTS2MATRICES", true, 0x7FFFFFFE},
        {"BLENDOP", "REVSUBTRACTSIGNED", true, 0x7FFFFFFE},
        {"POSITIONDEGREE", "CUBIC", true, 3},
        {"NORMALDEGREE", "CUBIC", false, 0},
        {"TESSELLATIONMODE", "PEREDGE", true, 2},
        {"ALPHAREF", "ONE", false, 0},
        {"ZENABLE", "", false, 0},
    };
    for (const Case& kCase : akCases)
    {
        // 99 is not the expected result of any case, so a lookup that left its output untouched
        // would be noticed, also in the cases that must fail and expect 0.
        uint32_t uiValue = 99;
        EXPECT_EQ(NSBStateTables::RenderStateValueFromName(RS(kCase.pcState), kCase.pcValue, uiValue), kCase.bKnown)
            << kCase.pcState << " " << kCase.pcValue;
        EXPECT_EQ(uiValue, kCase.uiValue) << kCase.pcState << " " << kCase.pcValue;
    }
}

TEST_F(NSBStateGroupTest, RenderStatesConvertToTheDevicesValues)
{
    using nsb_state_test::RS;
    struct Case
    {
        const char* pcState;
        uint32_t uiValue;
        bool bConverts;
        uint32_t uiD3DState;
        uint32_t uiD3DValue;
    };
    // Input values use the engine's numbering, which often starts at 0 where the device starts at
    // 1: SRCBLEND 14 becomes 15 and ZFUNC 7 becomes 8. Others keep their number, such as
    // FOGTABLEMODE 3. WRAP0 changes order: the device value is a mask with 1, 2 and 4 for the
    // first three coordinates, so engine value 4 becomes 3 (first two together) and engine value 3
    // becomes 4 (third alone). ALPHAREF and FOGSTART hold plain data and pass through unchanged.
    const Case akCases[] = {
        {"ZENABLE", 1, true, 7, 1},
        {"ZENABLE", 3, false, 0, 0},
        {"FILLMODE", 2, true, 8, 3},
        {"SHADEMODE", 0, true, 9, 1},
        {"CULLMODE", 0, true, 22, 1},
        {"SRCBLEND", 14, true, 19, 15},
        {"SRCBLEND", 16, false, 0, 0},
        {"SRCBLENDALPHA", 1, true, 207, 2},
        {"ZFUNC", 7, true, 23, 8},
        {"STENCILFAIL", 0, true, 53, 1},
        {"CCW_STENCILFAIL", 0, true, 186, 1},
        {"FOGTABLEMODE", 3, true, 35, 3},
        {"WRAP0", 4, true, 128, 3},
        {"WRAP0", 3, true, 128, 4},
        {"WRAP8", 7, true, 198, 7},
        {"DIFFUSEMATERIALSOURCE", 2, true, 145, 2},
        {"VERTEXBLEND", 4, true, 151, 255},
        {"VERTEXBLEND", 5, true, 151, 256},
        {"VERTEXBLEND", 0x7FFFFFFE, false, 0, 0},
        {"PATCHEDGESTYLE", 1, true, 163, 1},
        {"DEBUGMONITORTOKEN", 2, false, 0, 0},
        {"BLENDOP", 0, true, 171, 1},
        {"BLENDOPALPHA", 0, true, 209, 1},
        {"NORMALDEGREE", 3, true, 173, 3},
        {"POSITIONDEGREE", 4, false, 0, 0},
        {"ALPHAREF", 0x80, true, 24, 0x80},
        {"FOGSTART", 0x3F800000, true, 36, 0x3F800000},
        {"TESSELLATIONMODE", 1, false, 0, 0},
        {"VIEWPORTENABLE", 1, false, 0, 0},
    };
    for (const Case& kCase : akCases)
    {
        const uint32_t uiState = RS(kCase.pcState);
        uint32_t uiD3DState = 0, uiD3DValue = 0;
        // The value is converted only if the state itself converted, so a case counts as
        // converting when both steps succeed. ZENABLE with 3, for example, names a good state but
        // has no such value.
        const bool bConverts = NSBStateTables::ConvertRenderState(uiState, uiD3DState) &&
                               NSBStateTables::ConvertRenderStateValue(uiState, kCase.uiValue, uiD3DValue);
        EXPECT_EQ(bConverts, kCase.bConverts) << kCase.pcState << " " << kCase.uiValue;
        // The zeros in the refused rows are fillers, so the outputs are compared only when
        // conversion was both expected and achieved. A mismatch between the two has been reported
        // just above.
        if (bConverts && kCase.bConverts)
        {
            EXPECT_EQ(uiD3DState, kCase.uiD3DState) << kCase.pcState;
            EXPECT_EQ(uiD3DValue, kCase.uiD3DValue) << kCase.pcState << " " << kCase.uiValue;
        }
    }
    uint32_t uiIgnored = 0;
    // Both failure results of the name lookup are refused here, so an index from an unknown name
    // can be passed on without a check of its own.
    EXPECT_FALSE(NSBStateTables::ConvertRenderState(NSBStateTables::kUnsupported, uiIgnored));
    EXPECT_FALSE(NSBStateTables::ConvertRenderState(NSBStateTables::kInvalid, uiIgnored));
}

TEST_F(NSBStateGroupTest, StageAndSamplerStatesConvertWithTheirModifiers)
{
    struct Case
    {
        uint32_t uiState;
        uint32_t uiValue;
        bool bConverts;
        uint32_t uiD3DState;
        uint32_t uiD3DValue;
    };
    // Argument values carry the source in the low bits and modifiers in the top two: 5 |
    // 0x40000000 becomes source 2 with the device's replicate bit 0x20, hence 0x22, and 0 |
    // 0x80000000 becomes source 1 with the complement bit 0x10, hence 0x11. The texture coordinate
    // index moves its mode from bit 28 down to bit 16 and keeps the set number, so 0x10000001
    // turns into 0x10001. The bump matrix entries are float bits and stay as they are.
    const Case akStageCases[] = {
        {0, 0, true, 1, 1},                   // COLOROP DISABLE
        {0, 25, true, 1, 26},                 // COLOROP LERP
        {4, 26, false, 0, 0},                 // ALPHAOP beyond LERP
        {2, 5 | 0x40000000, true, 2, 0x22},   // COLORARG1 TEXTURE | ALPHAREPLICATE
        {1, 0 | 0x80000000, true, 26, 0x11},  // COLORARG0 CURRENT | COMPLEMENT
        {6, 1, true, 5, 0},                   // ALPHAARG1 DIFFUSE
        {7, 2, true, 6, 15},                  // ALPHAARG2 SELECTMASK
        {8, 4, true, 28, 5},                  // RESULTARG TEMP
        {3, 6, true, 3, 3},                   // COLORARG2 TFACTOR
        {5, 3, true, 27, 4},                  // ALPHAARG0 SPECULAR
        {2, 0x7FFFFFFF, false, 0, 0},
        {2, 7, false, 0, 0},
        {9, 0x3F800000, true, 7, 0x3F800000}, // BUMPENVMAT00
        {14, 0x40000000, true, 23, 0x40000000},
        {15, 0x10000001, true, 11, 0x10001},  // TEXCOORDINDEX camera-space normal, set 1
        {15, 0x40000000, true, 11, 0x40000},  // sphere map
        {15, 0x50000002, true, 11, 2},        // another mode keeps only the set
        {16, 0x103, true, 24, 0x103},         // COUNT3 | PROJECTED
        {16, 5, false, 0, 0},
        {17, 0, false, 0, 0},
    };
    for (const Case& kCase : akStageCases)
    {
        uint32_t uiD3DState = 0, uiD3DValue = 0;
        const bool bConverts = NSBStateTables::ConvertStageState(kCase.uiState, uiD3DState) &&
                               NSBStateTables::ConvertStageStateValue(kCase.uiState, kCase.uiValue, uiD3DValue);
        EXPECT_EQ(bConverts, kCase.bConverts) << kCase.uiState << " " << kCase.uiValue;
        if (bConverts && kCase.bConverts)
        {
            EXPECT_EQ(uiD3DState, kCase.uiD3DState) << kCase.uiState;
            EXPECT_EQ(uiD3DValue, kCase.uiD3DValue) << std::hex << kCase.uiState << " " << kCase.uiValue;
        }
    }
    // The device state column is a filler 0 here, since only values are converted. Filter numbers
    // follow the device's gap: 3 stays 3, but 4 becomes 6 and 5 becomes 7. State 3 takes a colour,
    // which passes through whole, and state 13 is the first index past the samplers.
    const Case akSamplerCases[] = {
        {0, 0, true, 0, 1}, {2, 4, true, 0, 5}, {1, 5, false, 0, 0}, {4, 3, true, 0, 3}, {5, 4, true, 0, 6},
        {6, 5, true, 0, 7}, {6, 6, false, 0, 0}, {3, 0xFF00FF00, true, 0, 0xFF00FF00}, {12, 9, true, 0, 9},
        {13, 0, false, 0, 0},
    };
    for (const Case& kCase : akSamplerCases)
    {
        uint32_t uiD3DValue = 0;
        EXPECT_EQ(NSBStateTables::ConvertSamplerStateValue(kCase.uiState, kCase.uiValue, uiD3DValue), kCase.bConverts)
            << kCase.uiState << " " << kCase.uiValue;
        if (kCase.bConverts)
            EXPECT_EQ(uiD3DValue, kCase.uiD3DValue) << kCase.uiState;
    }
}

TEST_F(NSBStateGroupTest, SettingAStateAgainKeepsOneEntryAndWarns)
{
    NSBStateGroup kGroup;
    kGroup.SetState(0, 1, true, false);
    // The second call replaces the value (1 by 0) and the save flag (true by false), but its
    // request for the map value is not taken over.
    kGroup.SetState(0, 0, false, true);
    EXPECT_EQ(kGroup.GetStateCount(), 1u);
    const NSBStateGroup::Entry* pkEntry = kGroup.FindState(0);
    ASSERT_NE(pkEntry, nullptr);
    EXPECT_EQ(pkEntry->uiValue, 0u);
    EXPECT_FALSE(pkEntry->IsSaved());
    EXPECT_FALSE(pkEntry->UsesMapValue()) << "kept from the first call";
    ASSERT_EQ(nsb_state_test::g_kStateReports.size(), 1u);
    // The report gives the state and both values as eight hex digits, the old value before the new
    // one. The text is compared whole, so a change of wording or spacing in SetState has to be
    // made here too.
    EXPECT_EQ(nsb_state_test::g_kStateReports[0],
              "* WARNING: NSBStateGroup::SetState\n    Overwriting State 0x00000000\n    Original Value = 0x00000001\n"
              "    New Value      = 0x00000000\n");
}

TEST_F(NSBStateGroupTest, GroupsFillTheRenderersStateObjects)
{
    using nsb_state_test::RS;
    NSBStateGroup kRender;
    EXPECT_FALSE(kRender.SetupRenderStateGroup(*NiD3DRenderStateGroup::Create())) << "empty";
    kRender.SetState(RS("SRCBLEND"), 16, true);          // INVCONSTANTALPHA: dropped
    kRender.SetState(RS("DESTBLEND"), 5, true);          // INVSRCALPHA: 6
    kRender.SetState(RS("VERTEXBLEND"), 0x7FFFFFFE, false); // 2WEIGHTS2MATRICES: dropped
    kRender.SetState(RS("ZBIAS"), 1, false);             // other platform: dropped
    kRender.SetState(RS("ALPHAREF"), 0x40, false);
    NiD3DRenderStateGroup* pkGroup = NiD3DRenderStateGroup::Create();
    // Success does not mean that every entry arrived: three of the five are dropped and the call
    // still returns true. The total further down shows what really got through.
    ASSERT_TRUE(kRender.SetupRenderStateGroup(*pkGroup));
    d3d9::DWORD uiValue = 0;
    bool bSaved = false;
    EXPECT_FALSE(pkGroup->GetRenderState(d3d9::D3DRS_SRCBLEND, uiValue, bSaved));
    ASSERT_TRUE(pkGroup->GetRenderState(d3d9::D3DRS_DESTBLEND, uiValue, bSaved));
    EXPECT_EQ(uiValue, 6u);
    EXPECT_TRUE(bSaved);
    // The state converts, but its value does not, so nothing at all is written for it rather than
    // a state with a made-up value.
    EXPECT_FALSE(pkGroup->GetRenderState(d3d9::D3DRS_VERTEXBLEND, uiValue, bSaved));
    ASSERT_TRUE(pkGroup->GetRenderState(d3d9::D3DRS_ALPHAREF, uiValue, bSaved));
    EXPECT_EQ(uiValue, 0x40u);
    EXPECT_FALSE(bSaved);
    // One saved entry (DESTBLEND) and one unsaved (ALPHAREF). The sum would reveal a dropped state
    // that ended up under some other number, which the single lookups above cannot see.
    EXPECT_EQ(pkGroup->GetSavedCount() + pkGroup->GetUnsavedCount(), 2u);
    NiD3DRenderStateGroup::Release(pkGroup);

    // Stage states and sampler states need separate groups because both are numbered from 0: state
    // 0 is COLOROP in this group and ADDRESSU in kSamplers.
    NSBStateGroup kStages;
    kStages.SetState(2, 5 | 0x40000000, false);  // COLORARG1 TEXTURE | ALPHAREPLICATE
    kStages.SetState(0, 3, true);                // COLOROP MODULATE
    kStages.SetState(1, 0, false);
    // State 1 has a device equivalent, as the table test above shows, so it is the flag on the
    // entry that keeps it out of the renderer's object.
    kStages.FindState(1)->uiFlags |= NSBStateGroup::kFlagSkip;
    NSBStateGroup kSamplers;
    // This number is not a filter value. With the map marker set it is handed over unconverted,
    // and the marker travels along with it.
    kSamplers.SetState(5, 0x7FFFFFFF, false, true); // MINFILTER from the map
    kSamplers.SetState(0, 2, true);                 // ADDRESSU CLAMP
    kSamplers.SetState(13, 1, false);               // beyond the samplers: dropped
    NiD3DTextureStageGroup* pkStage = NiD3DTextureStageGroup::Create();
    ASSERT_TRUE(kStages.SetupTextureStageStates(*pkStage));
    // Both calls fill the same object, and neither may disturb what the other wrote.
    ASSERT_TRUE(kSamplers.SetupSamplerStates(*pkStage));
    ASSERT_TRUE(pkStage->GetState(d3d9::D3DTSS_COLORARG1, uiValue, bSaved));
    EXPECT_EQ(uiValue, 0x22u);
    ASSERT_TRUE(pkStage->GetState(d3d9::D3DTSS_COLOROP, uiValue, bSaved));
    EXPECT_EQ(uiValue, 4u);
    EXPECT_TRUE(bSaved);
    EXPECT_FALSE(pkStage->GetState(d3d9::D3DTSS_COLORARG0, uiValue, bSaved)) << "skipped";
    bool bMapValue = false;
    // Samplers are asked for by the same index that SetState received, whereas GetState above
    // takes the device's own constants.
    ASSERT_TRUE(pkStage->GetSamplerState(5, uiValue, bSaved, bMapValue));
    EXPECT_EQ(uiValue, 0x7FFFFFFFu);
    EXPECT_TRUE(bMapValue);
    ASSERT_TRUE(pkStage->GetSamplerState(0, uiValue, bSaved, bMapValue));
    EXPECT_EQ(uiValue, 3u);
    EXPECT_FALSE(bMapValue);
    // MINFILTER and ADDRESSU make two, so the entry for state 13 left no trace.
    EXPECT_EQ(pkStage->GetSavedSamplerCount() + pkStage->GetUnsavedSamplerCount(), 2u);
    NiD3DTextureStageGroup::Release(pkStage);
}
