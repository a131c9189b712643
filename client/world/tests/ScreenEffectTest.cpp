// The screen effects' settings and arithmetic: property sets (names, inheritance, overlap), the
// settings file applied in the holders' and the names' order ("TRUE" only, atoi, missing keys and
// files, a type no file can set), the glow's down-scale offsets, blur weights and pass chains, and
// a glow that cannot be made (no shader) staying off whatever its settings say.
#include "client/world/screen/GlowScreenEffect.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/screen/ScreenEffectProperties.h"
#include "client/world/screen/WorldConfig.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace screeneffecttest
{
// A holder with one property of each type that records the order of its writes.
class RecordingHolder : public CBaseObject
{
public:
    // Forwards to the static Set(), so a test can inspect the set without a holder while a load
    // reaches the same set through the virtual call.
    PropertySet& GetPropertySet() override { return Set(); }
    static PropertySet& Set()
    {
        // A function-local static is filled once, on the first call, and shared by every holder.
        // That is why the getters and setters take the object as a parameter instead of capturing
        // one.
        static PropertySet s_kSet("class RecordingHolder", &CBaseObject::BaseSet(), [](PropertySet& rkSet) {
            using H = RecordingHolder;
            // Each setter stores the value and then appends its own name to m_kOrder. "Zed" is
            // registered first on purpose: a load that followed the order of registration would
            // show it first.
            rkSet.AddProperty<H, bool>(
                "Zed", [](H& h) { return h.m_bZed; }, [](H& h, bool b) { h.m_bZed = b; h.m_kOrder.push_back("Zed"); });
            rkSet.AddProperty<H, int32_t>(
                "Alpha", [](H& h) { return h.m_iAlpha; },
                [](H& h, int32_t i) { h.m_iAlpha = i; h.m_kOrder.push_back("Alpha"); });
            rkSet.AddProperty<H, uint32_t>(
                "Count", [](H& h) { return h.m_uiCount; },
                [](H& h, uint32_t ui) { h.m_uiCount = ui; h.m_kOrder.push_back("Count"); });
            rkSet.AddProperty<H, float>(
                "Beta", [](H& h) { return h.m_fBeta; }, [](H& h, float f) { h.m_fBeta = f; h.m_kOrder.push_back("Beta"); });
            // Read-only: a write is ignored.
            rkSet.AddProperty<H, int32_t>("Fixed", [](H&) { return 7; }, nullptr);
        });
        return s_kSet;
    }

    // The starting values differ from what the settings files write, so a write and a kept value
    // can be told apart: Zed goes from true to false, Alpha from 5 to 12, Count from 9 to 0.
    bool m_bZed = true;
    int32_t m_iAlpha = 5;
    uint32_t m_uiCount = 9;
    float m_fBeta = 1.5f;
    std::vector<std::string> m_kOrder;
};

// A holder whose set has a property no settings file can set, after "A".
class OddHolder : public CBaseObject
{
public:
    // The set has no parent, so a load meets just A, B and C, in that order.
    PropertySet& GetPropertySet() override
    {
        static PropertySet s_kSet("class OddHolder", nullptr, [](PropertySet& rkSet) {
            // The setter ignores the value and counts the write. A and C share the counter, so its
            // total tells how far a load got.
            rkSet.AddProperty<OddHolder, int32_t>("A", [](OddHolder&) { return 0; },
                                                  [](OddHolder& h, int32_t) { ++h.m_iWrites; });
            // A double is the type that no settings file can set. It sits between A and C by name,
            // so there is something to reach before it and something to miss after it.
            rkSet.AddProperty<OddHolder, double>("B", [](OddHolder&) { return 0.0; }, nullptr);
            rkSet.AddProperty<OddHolder, int32_t>("C", [](OddHolder&) { return 0; },
                                                  [](OddHolder& h, int32_t) { ++h.m_iWrites; });
        });
        return s_kSet;
    }
    int m_iWrites = 0;
};

class ScreenEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kFolder = os::CreateTempDirectory("screenfx");
        ASSERT_FALSE(m_kFolder.empty());
        // The glow's settings are shared static state that loads overwrite. A copy is taken before
        // each test and put back in TearDown, so no test sees the values of another.
        m_kSaved = CGlowScreenEffect::Shared();
    }
    void TearDown() override
    {
        for (CBaseObject* pkHolder : m_kListed)
            ScreenEffectProperties::GetInstance().Remove(pkHolder);
        // Destroying the manager makes the next GetInstance() build its effects afresh. The saved
        // settings go back only after this, once the glow that uses them is gone.
        ScreenEffectManager::Destroy();
        CGlowScreenEffect::Shared() = m_kSaved;
        os::RemoveDirectoryTree(m_kFolder.c_str());
    }
    // Returns the full path for LoadSettings. The check is EXPECT_TRUE because the ASSERT macros
    // return without a value, which a function returning a string does not allow.
    std::string Write(const char* pcName, const std::string& kText)
    {
        const std::string kPath = os::WithTrailingSeparator(m_kFolder) + pcName;
        EXPECT_TRUE(os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size()));
        return kPath;
    }
    // The name is set before the holder is listed, since it is the section name that a load looks
    // for. A failed ASSERT here leaves only this helper; the test itself goes on.
    void List(CBaseObject* pkHolder, const char* pcName)
    {
        pkHolder->SetHolderName(pcName);
        ASSERT_TRUE(ScreenEffectProperties::GetInstance().Add(pkHolder));
        m_kListed.push_back(pkHolder);
    }

    std::string m_kFolder;
    std::vector<CBaseObject*> m_kListed;
    CGlowScreenEffect::Settings m_kSaved;
};
}  // namespace screeneffecttest
using screeneffecttest::OddHolder;
using screeneffecttest::RecordingHolder;
using screeneffecttest::ScreenEffectTest;

TEST_F(ScreenEffectTest, PropertySetsNameTheirClassInheritAndRefuseOverlaps)
{
    // The text given to the set is "class RecordingHolder", and the class name is what follows the
    // space. "NoSpace" below has no space and is kept whole.
    EXPECT_EQ(RecordingHolder::Set().GetClassName(), "RecordingHolder");
    EXPECT_EQ(CBaseObject::BaseSet().GetClassName(), "CBaseObject");
    EXPECT_EQ(CGlowScreenEffect::GlowSet().GetClassName(), "CGlowScreenEffect");
    // A child set on top of RecordingHolder's, with a "Beta" of its own. The same name in parent
    // and child is allowed when the child declares it while being built.
    PropertySet kPlain("NoSpace", &RecordingHolder::Set(), [](PropertySet& rkSet) {
        rkSet.AddProperty<RecordingHolder, float>("Beta", [](RecordingHolder&) { return 2.0f; }, nullptr);
    });
    EXPECT_EQ(kPlain.GetClassName(), "NoSpace");
    // The parent's properties come along; the child's own "Beta" stays its own.
    ASSERT_NE(kPlain.Find("Alpha"), nullptr);
    RecordingHolder kHolder;
    // The holder's m_fBeta is 1.5, so a result of 2 can come only from the child's getter.
    EXPECT_FLOAT_EQ(kPlain.Find("Beta")->Get(kHolder).fValue, 2.0f);
    EXPECT_EQ(kPlain.Find("Missing"), nullptr);
    // "Zed" came in from the parent, and adding it again is refused even with another type. The
    // extra parentheses keep the comma between the template arguments from splitting the macro's
    // arguments.
    EXPECT_THROW((kPlain.AddProperty<RecordingHolder, bool>("Zed", nullptr, nullptr)), std::logic_error);
    try
    {
        // A try block is used here because EXPECT_THROW checks the exception's type but not its
        // text.
        kPlain.AddProperty<RecordingHolder, bool>("Alpha", nullptr, nullptr);
        ADD_FAILURE() << "no throw";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "Property overlap Data");
    }
    // The glow's properties in name order.
    std::vector<std::string> kNames;
    // The properties are iterated as pairs keyed by name, and a load follows this same order.
    for (const auto& kEntry : CGlowScreenEffect::GlowSet().GetProperties())
        kNames.push_back(kEntry.first);
    EXPECT_EQ(kNames, (std::vector<std::string>{"BlendFactor", "DownScaling", "Enable", "GaussFactor", "Glowness",
                                                "NumBlurring"}));
}

TEST_F(ScreenEffectTest, SettingsApplyInNameOrderWithTrueOnlyForUpperCaseAndAtoi)
{
    RecordingHolder kHolder;
    List(&kHolder, "Rec");
    // The keys stand in an order that is neither alphabetical nor that of registration in full,
    // and the lines end in CR LF. A stray CR left on a value would matter for comparisons such as
    // the one with "TRUE".
    const std::string kPath = Write("Zone.conf",
                                    "[Rec]\r\n"
                                    "Zed=true\r\n"
                                    "Alpha=12abc\r\n"
                                    "Count=not a number\r\n"
                                    "Fixed=99\r\n"
                                    "[Other]\r\nBeta=4\r\n");
    ASSERT_TRUE(ScreenEffectManager::GetInstance().LoadSettings(kPath.c_str()));
    // Any text other than "TRUE" is written as false. The key is not ignored: "Zed" still shows up
    // in the recorded order below.
    EXPECT_FALSE(kHolder.m_bZed) << "\"true\" is not \"TRUE\"";
    // atoi reads the leading digits and stops at the first other character, so "12abc" gives 12.
    EXPECT_EQ(kHolder.m_iAlpha, 12);
    EXPECT_EQ(kHolder.m_uiCount, 0u) << "atoi of a text without digits";
    EXPECT_FLOAT_EQ(kHolder.m_fBeta, 1.5f) << "a key of another section keeps the value";
    // Alphabetical, although the file has Zed first. Beta is missing because its key is in
    // [Other], and Fixed because it has no setter; neither makes the load fail.
    EXPECT_EQ(kHolder.m_kOrder, (std::vector<std::string>{"Alpha", "Count", "Zed"}));

    // Plain LF line ends this time, and a negative fraction for the float.
    const std::string kUpper = Write("Upper.conf", "[Rec]\nZed=TRUE\nBeta=-2.25\n");
    ASSERT_TRUE(ScreenEffectManager::GetInstance().LoadSettings(kUpper.c_str()));
    EXPECT_TRUE(kHolder.m_bZed);
    EXPECT_FLOAT_EQ(kHolder.m_fBeta, -2.25f);
    // A missing file changes nothing.
    kHolder.m_kOrder.clear();
    // The record was emptied just before, so an empty record afterwards proves that no setter ran,
    // not even one writing an unchanged value.
    EXPECT_FALSE(ScreenEffectManager::GetInstance().LoadSettings((m_kFolder + "/none.conf").c_str()));
    EXPECT_TRUE(kHolder.m_kOrder.empty());
}

TEST_F(ScreenEffectTest, APropertyOfAnotherTypeStopsTheLoadThere)
{
    OddHolder kOdd;
    RecordingHolder kLater;
    // Odd is listed before Later although its name sorts after it. Holders are read in the order
    // of listing; only the properties within a holder go by name.
    List(&kOdd, "Odd");
    List(&kLater, "Later");
    const std::string kPath = Write("Odd.conf", "[Odd]\nA=1\nB=2\nC=3\n[Later]\nAlpha=4\n");
    // The load goes A, then B, whose key is present but whose type cannot be set, and returns
    // false at once. What was written before that point stays written.
    EXPECT_FALSE(ScreenEffectManager::GetInstance().LoadSettings(kPath.c_str()));
    EXPECT_EQ(kOdd.m_iWrites, 1) << "A set, C not reached";
    EXPECT_EQ(kLater.m_iAlpha, 5) << "later holders are not read";

    // Without a key for it the property keeps its value and the load goes on.
    const std::string kWithout = Write("NoB.conf", "[Odd]\nA=1\nC=3\n[Later]\nAlpha=4\n");
    // The type matters only once a key is found. The counter goes from 1 to 3 because the holder
    // is the same as in the first load.
    EXPECT_TRUE(ScreenEffectManager::GetInstance().LoadSettings(kWithout.c_str()));
    EXPECT_EQ(kOdd.m_iWrites, 3) << "A and C set";
    EXPECT_EQ(kLater.m_iAlpha, 4);
}

TEST(GlowArithmetic, DownScaleOffsetsSpanFourByFourTexels)
{
    // The array holds 16 pairs, x before y, so entry e has its x at 2e and its y at 2e + 1.
    const std::array<float, 32> afOffsets = CGlowScreenEffect::DownScaleOffsets(256);
    // Entry 4i + j = ((j - 1.5) / N, (i - 1.5) / N).
    EXPECT_FLOAT_EQ(afOffsets[0], -1.5f / 256.0f);
    EXPECT_FLOAT_EQ(afOffsets[1], -1.5f / 256.0f);
    EXPECT_FLOAT_EQ(afOffsets[2 * 1], -0.5f / 256.0f);  // j = 1
    // Entry 6 is 4 * 1 + 2, so i = 1 and j = 2: y is (1 - 1.5) / 256 and x is (2 - 1.5) / 256. The
    // opposite signs would expose swapped axes.
    EXPECT_FLOAT_EQ(afOffsets[2 * 6 + 1], -0.5f / 256.0f);  // i = 1, j = 2
    EXPECT_FLOAT_EQ(afOffsets[2 * 6], 0.5f / 256.0f);
    EXPECT_FLOAT_EQ(afOffsets[2 * 15], 1.5f / 256.0f);
    EXPECT_FLOAT_EQ(afOffsets[2 * 15 + 1], 1.5f / 256.0f);
}

TEST(GlowArithmetic, BlurWeightsAreThirteenNormalisedTapsCentreFirst)
{
    for (float fSigma : {1.0f, 0.5f, 3.0f})
    {
        const CGlowScreenEffect::BlurTaps kTaps = CGlowScreenEffect::BlurWeights(fSigma, 128);
        float fSum = 0.0f;
        for (uint32_t k = 0; k < 16; ++k)
        {
            // Each weight is repeated in all four components of its vector, so only the first
            // component needs to be looked at from here on.
            for (uint32_t c = 1; c < 4; ++c)
                EXPECT_EQ(kTaps.afWeights[k * 4 + c], kTaps.afWeights[k * 4]);
            if (k > 0)
            {
                // Less or equal, not less: taps at the same distance from the centre have the same
                // weight, for example the four nearest ones.
                EXPECT_LE(kTaps.afWeights[k * 4], kTaps.afWeights[(k - 1) * 4]) << "falling weights";
            }
            fSum += kTaps.afWeights[k * 4];
        }
        // A sum of 1 means the blur keeps the overall brightness, whatever the sigma.
        EXPECT_NEAR(fSum, 1.0f, 1e-5f) << fSigma;
        // The centre tap first, at offset (0, 0); entries 13-15 empty.
        EXPECT_EQ(kTaps.afOffsets[0], 0.0f);
        EXPECT_EQ(kTaps.afOffsets[1], 0.0f);
        // The 13 taps are the centre and three rings of four, at squared distances 1, 2 and 4. The
        // arrays have 16 slots, and the unused ones must be zero so that they add nothing to the
        // sum.
        for (uint32_t k = 13; k < 16; ++k)
        {
            EXPECT_EQ(kTaps.afWeights[k * 4], 0.0f);
            EXPECT_EQ(kTaps.afOffsets[k * 2], 0.0f);
        }
    }
    // Sigma 1: the centre weight is 1 / (1 + 4 e^-0.5 + 4 e^-1 + 4 e^-2) (the 1 / sqrt(2 pi s^2)
    // factor cancels); the four nearest taps next, one texel (1 / 128) away.
    const CGlowScreenEffect::BlurTaps kOne = CGlowScreenEffect::BlurWeights(1.0f, 128);
    // The sum is about 1 + 2.426 + 1.472 + 0.541 = 5.439, which gives a centre weight of about
    // 0.184 and about 0.112 for each of the nearest taps.
    const float fSum = 1.0f + 4.0f * std::exp(-0.5f) + 4.0f * std::exp(-1.0f) + 4.0f * std::exp(-2.0f);
    EXPECT_NEAR(kOne.afWeights[0], 1.0f / fSum, 1e-6f);
    EXPECT_NEAR(kOne.afWeights[4], std::exp(-0.5f) / fSum, 1e-6f);
    // Adding the absolute x and y accepts any of the four neighbours as the second tap. A diagonal
    // one would give 2 / 128 and fail.
    EXPECT_FLOAT_EQ(std::abs(kOne.afOffsets[2]) + std::abs(kOne.afOffsets[3]), 1.0f / 128.0f);
    // A small sigma makes the centre dominate.
    EXPECT_GT(CGlowScreenEffect::BlurWeights(0.5f, 128).afWeights[0], 0.5f);
}

TEST(GlowArithmetic, PassChainsByNumber)
{
    using G = CGlowScreenEffect;
    // In each chain a pass starts from the texture the pass before it ended in, beginning with the
    // down-scale texture.
    const std::vector<G::Pass> kShort = {{G::kDownScale, G::kGlowness, 0.0f, 0.0f},
                                         {G::kGlowness, G::kDownScale, 0.0f, 0.002f}};
    // The number selects a chain and is not a count of passes: 0, 1 and 2 all give these two
    // passes.
    for (uint32_t n : {0u, 1u, 2u})
        EXPECT_EQ(G::PassChain(n), kShort) << n;
    EXPECT_EQ(G::PassChain(3), (std::vector<G::Pass>{{G::kDownScale, G::kBlurA, 0.0f, 0.0f},
                                                     {G::kBlurA, G::kGlowness, -0.001f, 0.0f},
                                                     {G::kGlowness, G::kDownScale, 0.001f, 0.0f}}));
    // Five passes for every number from 4 up. The largest 32-bit value is tried as well, since the
    // number comes from a settings file and has no upper limit there.
    const std::vector<G::Pass> kLong = {{G::kDownScale, G::kBlurA, 0.0f, 0.0f},
                                        {G::kBlurA, G::kBlurB, 0.0f, 0.002f},
                                        {G::kBlurB, G::kBlurA, -0.001f, 0.0f},
                                        {G::kBlurA, G::kGlowness, 0.001f, 0.0f},
                                        {G::kGlowness, G::kDownScale, 0.0f, -0.002f}};
    for (uint32_t n : {4u, 9u, 0xFFFFFFFFu})
        EXPECT_EQ(G::PassChain(n), kLong) << n;
    // Every chain ends in the down-scale filter's texture (T1).
    for (uint32_t n : {0u, 3u, 4u})
        EXPECT_EQ(G::PassChain(n).back().eTo, G::kDownScale);
}

TEST_F(ScreenEffectTest, AGlowWithoutItsShaderStaysOffWhateverTheSettingsSay)
{
    // No shader factory here: the glow is not supported.
    ScreenEffectManager& rkManager = ScreenEffectManager::GetInstance();
    // The first GetInstance() already creates the glow and lists it as a holder, so the settings
    // can reach it without any further call.
    ASSERT_EQ(rkManager.GetEffects().size(), 1u);
    auto* pkGlow = dynamic_cast<CGlowScreenEffect*>(rkManager.GetEffects()[0].get());
    ASSERT_NE(pkGlow, nullptr);
    EXPECT_EQ(ScreenEffectProperties::GetInstance().Find("GlowScreenEffect"), pkGlow);
    EXPECT_FALSE(pkGlow->IsSupported());
    const std::string kPath = Write("Default.conf",
                                    "[GlowScreenEffect]\nEnable=TRUE\nGlowness=0.9\nBlendFactor=0.25\n"
                                    "GaussFactor=abc\nDownScaling=7\nNumBlurring=5\n");
    // A glow that cannot be switched on is not a load error: the properties are written and the
    // load returns true.
    ASSERT_TRUE(rkManager.LoadSettings(kPath.c_str()));
    EXPECT_FALSE(pkGlow->IsEnabled());
    EXPECT_FALSE(pkGlow->IsCreated());
    const CGlowScreenEffect::Settings& kShared = CGlowScreenEffect::Shared();
    // The values land in the shared settings even though the glow is off.
    EXPECT_FLOAT_EQ(kShared.fGlowness, 0.9f);
    EXPECT_FLOAT_EQ(kShared.fBlendFactor, 0.25f);
    EXPECT_FLOAT_EQ(kShared.fGaussFactor, 0.0f) << "atof of a text without digits";
    EXPECT_FLOAT_EQ(kShared.fDownScaling, 7.0f);
    EXPECT_EQ(kShared.uiNumBlurring, 5u);
    // This is the number that selects the chain, taken from NumBlurring, not the length of the
    // chain.
    EXPECT_EQ(pkGlow->GetPassChain(), 5u);
    // DownScaling=7 is stored above, but no textures exist to be resized.
    EXPECT_EQ(pkGlow->GetBlurSizeX(), 256u) << "the blur size changes only on a created glow";
    // GaussFactor=abc made the sigma 0. The Gauss exponent would then divide by zero, and 0 / 0 at
    // the centre tap would give NaN.
    for (float fWeight : pkGlow->GetBlurTaps().afWeights)
        EXPECT_FALSE(std::isnan(fWeight)) << "a sigma of 0 computes nothing";
    // The option's switch reaches the same property; unknown holders and properties answer 0.
    EXPECT_EQ(SetScreenEffectBool("GlowScreenEffect", "Enable", true), 1);
    EXPECT_FALSE(pkGlow->IsEnabled());
    // Glowness exists but is a float, so a bool is not written to it.
    EXPECT_EQ(SetScreenEffectBool("GlowScreenEffect", "Glowness", true), 0);
    EXPECT_EQ(SetScreenEffectBool("Nothing", "Enable", true), 0);

    // Recreation lists a new glow in place of the old one; destruction unlists it.
    rkManager.RecreateEffects();
    ASSERT_EQ(rkManager.GetEffects().size(), 1u);
    auto* pkNew = dynamic_cast<CGlowScreenEffect*>(rkManager.GetEffects()[0].get());
    ASSERT_NE(pkNew, nullptr);
    // Find returns the base class pointer, so the glow is converted to it before the two are
    // compared. The holder count of 1 below shows that the old glow did not stay listed.
    EXPECT_EQ(ScreenEffectProperties::GetInstance().Find("GlowScreenEffect"), static_cast<CBaseObject*>(pkNew));
    EXPECT_EQ(ScreenEffectProperties::GetInstance().GetHolders().size(), 1u);
    EXPECT_FALSE(pkNew->IsEnabled());
    // TearDown calls Destroy() once more, so it has to accept that there is no manager.
    ScreenEffectManager::Destroy();
    EXPECT_EQ(ScreenEffectProperties::GetInstance().Find("GlowScreenEffect"), nullptr);
    EXPECT_FALSE(ScreenEffectManager::Exists());
}

TEST_F(ScreenEffectTest, TheWorldSettingSwitchesTheGroundLight)
{
    // The node and the light are held outside the inner block and outlive the configuration object
    // that works on them.
    NiRefPtr<NiNode> spGround(new NiNode());
    NiRefPtr<NiDirectionalLight> spLight(new NiDirectionalLight());
    {
        // The inner block ends this object's life before the last check, which looks for its name
        // in the list.
        CWorldConfig kConfig;
        EXPECT_EQ(kConfig.GetHolderName(), "WorldSetting");
        // A light not yet affecting the node: under it, affecting it, off.
        kConfig.Attach(spGround.get(), spLight.get());
        // The light becomes a child of the node and also gets the node in its affected list. These
        // are two separate links, and both are counted again after the second Attach.
        EXPECT_EQ(spLight->GetParent(), spGround.get());
        EXPECT_EQ(spLight->GetAffectedNodeList().GetCount(), 1u);
        EXPECT_FALSE(spLight->GetSwitch());
        EXPECT_FALSE(kConfig.IsGroundLightEnabled());
        // Added directly, not through List(), because the constructor has already given it its
        // name.
        ASSERT_TRUE(ScreenEffectProperties::GetInstance().Add(&kConfig));
        const std::string kPath = Write("Zone.conf", "[WorldSetting]\nGround_DL_Enable=TRUE\n");
        ASSERT_TRUE(ScreenEffectManager::GetInstance().LoadSettings(kPath.c_str()));
        EXPECT_TRUE(spLight->GetSwitch());
        EXPECT_TRUE(kConfig.IsGroundLightEnabled());
        // Attached again to the node it already lights: on at once, not attached twice.
        kConfig.Attach(spGround.get(), spLight.get());
        EXPECT_TRUE(spLight->GetSwitch());
        // Both counts still being 1 shows that neither the affected list nor the child list took a
        // second entry.
        EXPECT_EQ(spLight->GetAffectedNodeList().GetCount(), 1u);
        EXPECT_EQ(spGround->GetChildCount(), 1u);
        // A zone file with the glow's section only leaves it as it was.
        const std::string kGlowOnly = Write("Glow.conf", "[GlowScreenEffect]\nGlowness=0.7\n");
        // A section that is absent from the file writes nothing to its holder, so a light switched
        // on by an earlier file stays on. The glow's own value is undone in TearDown.
        ASSERT_TRUE(ScreenEffectManager::GetInstance().LoadSettings(kGlowOnly.c_str()));
        EXPECT_TRUE(spLight->GetSwitch());
        // Switching off goes through the same property as the settings file, so the light follows
        // without another Attach.
        EXPECT_EQ(SetScreenEffectBool("WorldSetting", "Ground_DL_Enable", false), 1);
        EXPECT_FALSE(spLight->GetSwitch());
    }
    // A holder that goes leaves the list.
    EXPECT_EQ(ScreenEffectProperties::GetInstance().Find("WorldSetting"), nullptr);
}
