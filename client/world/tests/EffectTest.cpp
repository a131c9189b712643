/*
 * Tests the effect system from the single effect up to the manager that loads, clones, starts and
 * deletes them. Plain tests drive an Effect directly with Start, Update and IsFinished at absolute
 * times; fixture tests write the sample scenes to a temporary folder and go through the manager by
 * name and id. Owner characters are played by a small listing class that the effects query for
 * sequence, position and display rule. Hooks, options, the owner pointer and the world map are
 * global, so tests that change them put them back before their locals go. The last two tests run
 * through the world's own installation, for ground decals and the item slot flash.
 */
#include "client/app/options/OptionFiles.h"
#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/EffectOwner.h"
#include "client/world/map/WorldMap.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/tests/support/TestRenderer.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/ImageConverter.h"
#include "client/ui/controls/BlindOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace effecttest
{
// A node whose own controller runs over [0, fEnd].
NiRefPtr<NiNode> TimedScene(float fEnd)
{
    // An otherwise empty node is enough, because an effect takes its natural length from the
    // controllers in its scene: an end key time of 2 makes a two-second effect.
    NiRefPtr<NiNode> spScene(new NiNode());
    NiRefPtr<NiAlphaController> spController(new NiAlphaController());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(fEnd);
    spScene->PrependController(spController.get());
    return spScene;
}

// A scene with a "CamEffNode" carrying one text-key record.
NiRefPtr<NiNode> ShakeScene(const std::vector<TextKey>& kKeys)
{
    // The keys hang on a child with this exact name, not on the scene's root, since that is the
    // node whose keys an effect reads for its camera shakes.
    NiRefPtr<NiNode> spScene(new NiNode());
    NiRefPtr<NiNode> spCam(new NiNode());
    spCam->SetName("CamEffNode");
    NiRefPtr<NiTextKeyExtraData> spKeys(new NiTextKeyExtraData());
    spKeys->SetKeys(kKeys.data(), static_cast<uint32_t>(kKeys.size()));
    spCam->AddExtraData(spKeys.get());
    spScene->AttachChild(spCam.get());
    return spScene;
}

// The ASSERT in here leaves this helper and not the calling test. A failed save is reported, but
// the caller goes on without the file.
void SaveScene(const worldtest::TempFolder& kFolder, const std::string& kName, NiNode* pkScene)
{
    std::filesystem::create_directories(kFolder.Root() / "ResEffect");
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(pkScene);
    ASSERT_TRUE(kStream.SaveFile((kFolder.Root() / "ResEffect" / (kName + ".nif")).c_str()));
}

// Owner characters as a test lists them: the main character's handle, and by handle an animation
// sequence, a look-at point and a display rule.
class ListedOwner final : public EffectOwner
{
public:
    // Returns false for an unlisted handle and leaves the output untouched, so a character that is
    // gone differs from one whose sequence is 0.
    bool OwnerSequenceId(uint16_t usHandle, uint32_t& ruiSequenceId) override
    {
        auto kFound = kSequences.find(usHandle);
        if (kFound == kSequences.end())
            return false;
        ruiSequenceId = kFound->second;
        return true;
    }
    uint16_t MainCharHandle() override { return usMain; }
    bool OwnerPoint(uint16_t usHandle, NiPoint3& rkPoint) override
    {
        auto kFound = kPoints.find(usHandle);
        if (kFound == kPoints.end())
            return false;
        rkPoint = kFound->second;
        return true;
    }
    // Answers -1 for an unlisted handle, which the manager takes as an owner that is gone; 0 hides
    // the effect and 1 leaves it to the option.
    int OwnerDisplay(uint16_t usHandle) override
    {
        auto kFound = kDisplay.find(usHandle);
        return kFound == kDisplay.end() ? -1 : kFound->second;
    }

    // Starts as the no-character handle, so no real owner is the main character until a test sets
    // one.
    uint16_t usMain = kNoCharHandle;
    std::map<uint16_t, uint32_t> kSequences;
    std::map<uint16_t, NiPoint3> kPoints;
    // A reference to an entry stays valid while others are added, and the display rule test relies
    // on that by changing the rule through one.
    std::map<uint16_t, int> kDisplay;
};

// Gives a test a manager in its starting state, the sample effects on disk and a controllable
// clock. Failed ASSERTs in SetUp keep the test body from running.
class EffectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is a singleton, so effects, cached scenes and counts of an earlier test
        // would otherwise reach this one; the load counts below depend on a fresh start.
        EffectManager::Get().ResetForTest();
        ResetReportedSeams();
        GetEffectHooks() = EffectHooks();
        SetEffectOwner(&m_kOwner);
        GetGameOptions().ucCameraShake = 1;
        GetGameOptions().ucAuraEffects = 1;
        ASSERT_TRUE(WriteSampleEffects((m_kFolder.Root().string() + "/").c_str()));
        SaveScene(m_kFolder, "Timed2", TimedScene(2.0f).get());
        // Two names that differ by one trailing letter, used to show that the special treatment
        // goes by the whole name and not by its beginning.
        SaveScene(m_kFolder, "Sta_TimeAttackLast", TimedScene(1.0f).get());
        SaveScene(m_kFolder, "Sta_TimeAttackLastX", TimedScene(1.0f).get());
        EffectManager::Get().SetEffectFolder(m_kFolder.Path("ResEffect/").c_str());
        // Effects started through the manager take this time as their start. It stays 0 until a
        // test sets the field, independently of the time passed to Update.
        EffectManager::Get().GetHooks().kFrameTime = [this] { return m_fFrameTime; };
    }
    void TearDown() override
    {
        EffectManager::Get().ResetForTest();
        GetEffectHooks() = EffectHooks();
        // The pointer leads to a member of this fixture, which is about to be destroyed.
        SetEffectOwner(nullptr);
    }

    // Declared first and so destroyed last, after the other members have gone.
    EngineStartupScope m_kEngine;
    ListedOwner m_kOwner;
    worldtest::TempFolder m_kFolder;
    float m_fFrameTime = 0.0f;
};
}

using namespace effecttest;

TEST(EffectTest, FinishesByControllersDurationLoopAndKill)
{
    struct Case
    {
        const char* pcWhat;
        // The length of the controllers in seconds, counted from the effect's start.
        float fControllerEnd; // < 0: no controllers
        float fDuration;
        bool bLoop, bKilled;
        float fAt;
        bool bFinished;
    };
    // Started at 10, an effect ends after the shorter of its controllers and its duration: 5 and 2
    // give 12, 5 and 10 give 15. The limit itself is not yet the end, so a scene without
    // controllers is unfinished at 10.0 and finished at 10.001. Loop overrides both lengths, and
    // killed overrides loop.
    const Case akCases[] = {
        {"no controllers at the start", -1, Effect::kNoLimit, false, false, 10.0f, false},
        {"no controllers just after", -1, Effect::kNoLimit, false, false, 10.001f, true},
        {"duration shortens", 5, 2.0f, false, false, 12.01f, true},
        {"before the duration", 5, 2.0f, false, false, 11.99f, false},
        {"controllers bound a long duration", 5, 10.0f, false, false, 15.01f, true},
        {"within the controllers", 5, 10.0f, false, false, 14.9f, false},
        {"duration 0 ends at the first later check", 5, 0.0f, false, false, 10.001f, true},
        {"loop never ends", 5, 2.0f, true, false, 1000.0f, false},
        {"killed ends a loop", 5, 2.0f, true, true, 10.0f, true},
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiNode> spScene = kCase.fControllerEnd < 0 ? NiRefPtr<NiNode>(new NiNode()) : TimedScene(kCase.fControllerEnd);
        NiRefPtr<Effect> spEffect(new Effect(spScene.get(), false, kNoCharHandle));
        spEffect->SetDuration(kCase.fDuration);
        spEffect->loop = kCase.bLoop;
        spEffect->killed = kCase.bKilled;
        spEffect->Start(10.0f);
        EXPECT_EQ(spEffect->IsFinished(kCase.fAt), kCase.bFinished) << kCase.pcWhat;
    }
}

TEST(EffectTest, SchedulesCameraShakesByPrefixAtTheFirstKeyTime)
{
    using Schedule = std::vector<std::pair<float, uint32_t>>;
    {
        // One key names the kind of shake and a second key of two characters gives the row, so
        // "03" becomes row 3. A schedule entry is the pair of time and row.
        NiRefPtr<Effect> spEffect(new Effect(ShakeScene({TextKey(0.5f, "MyCamOsc"), TextKey(0.5f, "03")}).get(), false, 7));
        EXPECT_EQ(spEffect->GetShakeSchedule(Effect::kShakeMine), (Schedule{{0.5f, 3}}));
        EXPECT_TRUE(spEffect->GetShakeSchedule(Effect::kShakeAll).empty());
    }
    {
        NiRefPtr<Effect> spEffect(new Effect(
            ShakeScene({TextKey(0.2f, "AllCamOsc"), TextKey(0.7f, "FMyCamOsc"), TextKey(0.2f, "05")}).get(), false, 7));
        // Both kinds are scheduled at 0.2, the time of the first key, although the "FMyCamOsc" key
        // itself stands at 0.7.
        EXPECT_EQ(spEffect->GetShakeSchedule(Effect::kShakeAll), (Schedule{{0.2f, 5}}));
        EXPECT_EQ(spEffect->GetShakeSchedule(Effect::kShakeMineForce), (Schedule{{0.2f, 5}}));
        // "FMyCamOsc" contains "MyCamOsc" but does not begin with it, so the plain kind stays
        // empty.
        EXPECT_TRUE(spEffect->GetShakeSchedule(Effect::kShakeMine).empty());
    }
    {
        // No two-character key: id 0; "FAllCamOsc" goes to kind 3 only.
        NiRefPtr<Effect> spEffect(new Effect(ShakeScene({TextKey(0.1f, "FAllCamOsc"), TextKey(0.1f, "123")}).get(), false, 7));
        // "123" has three characters and is not read as a row, which leaves 0.
        EXPECT_EQ(spEffect->GetShakeSchedule(Effect::kShakeAllForce), (Schedule{{0.1f, 0}}));
        EXPECT_TRUE(spEffect->GetShakeSchedule(Effect::kShakeAll).empty());
    }
}

// Shakes go to the world's camera: the shake of row 3 moves it up and down (kind 1); a running
// shake is one of row 5 (kind 2).
TEST(EffectTest, ShakeKindsFireByOwnerAndOscillationAndAreDroppedEitherWay)
{
    EngineStartupScope kEngine;
    worldtest::TempFolder kFolder;
    DataTableWriter kWriter(EffectViewInfoTable::kLayoutId);
    // The first value is the row's id and the last its kind. The two rows differ in kind, so a
    // test can tell whose shake has the camera.
    kWriter.AddRow(TableRowBuilder().PutU16(3).PutU32(200).PutU32(10).PutU32(50).PutU32(1));
    kWriter.AddRow(TableRowBuilder().PutU16(5).PutU32(100).PutU32(10).PutU32(50).PutU32(2));
    ASSERT_TRUE(kWriter.WriteFile(kFolder.Path("EffectViewInfo.qzt").c_str()));
    ASSERT_TRUE(EffectViewInfoTable::Load(kFolder.Path("EffectViewInfo.qzt").c_str()));
    ListedOwner kOwner;
    kOwner.usMain = 1;
    SetEffectOwner(&kOwner);
    WorldMap& rkWorld = WorldMap::Get();
    // Being in motion is not enough, since the row 5 shake moves the camera as well; kind 1 shows
    // that the effect's row 3 has taken over.
    auto Fired = [&] { return rkWorld.IsCameraShaking() && rkWorld.GetCameraShakeKind() == 1; };
    struct Case
    {
        const char* pcKey;
        uint16_t usOwner;
        bool bOscillating;
        bool bFires;
    };
    // The two "My" kinds need the main character, handle 1, as the owner; the two "All" kinds fire
    // for handle 2 as well. Against a running shake, "FMyCamOsc" and "AllCamOsc" take over, while
    // "MyCamOsc" and "FAllCamOsc" are dropped. The leading F thus does not mean the same for both
    // pairs.
    const Case akCases[] = {
        {"MyCamOsc", 1, false, true},   {"MyCamOsc", 1, true, false},   {"MyCamOsc", 2, false, false},
        {"FMyCamOsc", 1, true, true},   {"FMyCamOsc", 2, false, false}, {"FAllCamOsc", 2, false, true},
        {"FAllCamOsc", 2, true, false}, {"AllCamOsc", 2, true, true},
    };
    for (const Case& kCase : akCases)
    {
        // A new world camera for every case: no shake runs.
        ASSERT_TRUE(rkWorld.Initialize(800.0f, 600.0f));
        if (kCase.bOscillating)
            rkWorld.CameraShake(FindCamShakeRow(5));
        // Confirms the starting state, because the results below mean nothing if the earlier shake
        // did not start or an old one still runs.
        ASSERT_EQ(rkWorld.IsCameraShaking(), kCase.bOscillating);
        NiRefPtr<Effect> spEffect(
            new Effect(ShakeScene({TextKey(0.5f, kCase.pcKey), TextKey(0.5f, "03")}).get(), false, kCase.usOwner));
        spEffect->Start(1.0f);
        // The key time counts from the effect's start: 1.0 plus 0.5 makes the shake due at 1.5.
        spEffect->Update(1.4f);
        EXPECT_FALSE(Fired()) << kCase.pcKey << " before its time";
        spEffect->Update(1.5f);
        EXPECT_EQ(Fired(), kCase.bFires) << kCase.pcKey << " owner " << kCase.usOwner;
        // Another shake takes the camera; the effect's does not come again.
        rkWorld.CameraShake(FindCamShakeRow(5));
        spEffect->Update(2.0f);
        EXPECT_FALSE(Fired()) << kCase.pcKey << " fires once at most";
        // Ends the world within the loop so that the next case initialises it again with a resting
        // camera.
        rkWorld.Shutdown();
    }
    // Without an owner nothing ever shakes; with the option off neither.
    ASSERT_TRUE(rkWorld.Initialize(800.0f, 600.0f));
    // The key stands at 0.0 and is due in the first update, so a missing shake cannot be a matter
    // of timing.
    NiRefPtr<Effect> spNoOwner(new Effect(ShakeScene({TextKey(0.0f, "AllCamOsc"), TextKey(0.0f, "03")}).get(), false, kNoCharHandle));
    spNoOwner->Start(0.0f);
    spNoOwner->Update(1.0f);
    GetGameOptions().ucCameraShake = 0;
    NiRefPtr<Effect> spOff(new Effect(ShakeScene({TextKey(0.0f, "AllCamOsc"), TextKey(0.0f, "03")}).get(), false, 1));
    spOff->Start(0.0f);
    spOff->Update(1.0f);
    GetGameOptions().ucCameraShake = 1;
    EXPECT_FALSE(rkWorld.IsCameraShaking());
    // The same effect with the option on does shake: the checks above could see it.
    NiRefPtr<Effect> spOn(new Effect(ShakeScene({TextKey(0.0f, "AllCamOsc"), TextKey(0.0f, "03")}).get(), false, 1));
    spOn->Start(0.0f);
    spOn->Update(1.0f);
    EXPECT_TRUE(Fired());
    rkWorld.Shutdown();
    // The owner is a local of this test, so the global pointer must be cleared before it goes out
    // of scope.
    SetEffectOwner(nullptr);
    EffectViewInfoTable::Release();
}

TEST(EffectTest, BoundSequenceChangeKillsAndHides)
{
    ListedOwner kOwner;
    kOwner.kSequences[9] = 5;
    SetEffectOwner(&kOwner);
    NiRefPtr<Effect> spEffect(new Effect(TimedScene(3.0f).get(), false, 9));
    // Ties the effect to sequence 5 of its owner, the one the owner reports at first, so the first
    // update changes nothing.
    spEffect->boundSequenceId = 5;
    spEffect->Start(0.0f);
    spEffect->Update(0.5f);
    EXPECT_FALSE(spEffect->killed);
    // The owner moves on to another sequence. The next update hides the scene and marks the effect
    // killed, which ends it long before its three seconds are over.
    kOwner.kSequences[9] = 6;
    spEffect->Update(0.6f);
    EXPECT_TRUE(spEffect->killed);
    EXPECT_TRUE(spEffect->GetSceneRoot()->GetAppCulled());
    EXPECT_TRUE(spEffect->IsFinished(0.6f));
    SetEffectOwner(nullptr);
}

TEST(EffectTest, TrailNodesStopAtTheFirstGap)
{
    int iMade = 0;
    std::vector<std::string> kNames;
    // The factory captures locals of this test by reference and is stored globally, so it has to
    // be removed before the test returns.
    Effect::SetTrailFactory([&](NiAVObject* pkNode, uint16_t) {
        ++iMade;
        kNames.emplace_back(pkNode->GetName());
        return NiRefPtr<Effect>(new Effect(nullptr, false, kNoCharHandle));
    });
    NiRefPtr<NiNode> spScene(new NiNode());
    // The numbers are looked up in order from 000. With 001 missing the search ends there, and 002
    // gets no trail although its node exists.
    for (const char* pcName : {"AfterImg000", "AfterImg002"})
    {
        NiRefPtr<NiNode> spTrail(new NiNode());
        spTrail->SetName(pcName);
        spScene->AttachChild(spTrail.get());
    }
    NiRefPtr<Effect> spEffect(new Effect(spScene.get(), true, kNoCharHandle));
    EXPECT_EQ(iMade, 1);
    EXPECT_EQ(kNames, std::vector<std::string>{"AfterImg000"});
    EXPECT_EQ(spEffect->GetChildEffects().size(), 1u);
    // The same scene without the trail flag makes none, so the flag decides and not the node names
    // alone.
    NiRefPtr<Effect> spNoTrails(new Effect(spScene.get(), false, kNoCharHandle));
    EXPECT_TRUE(spNoTrails->GetChildEffects().empty());
    Effect::SetTrailFactory(nullptr);
}

// A copy runs on its own clone of the scene with the original's duration and trail flag (its trails
// collected again from the clone); a null scene root changes nothing.
TEST(EffectTest, ACopyTakesTheDurationAndTrailsOnItsOwnSceneAndANullRootChangesNothing)
{
    int iMade = 0;
    Effect::SetTrailFactory([&](NiAVObject*, uint16_t) {
        ++iMade;
        return NiRefPtr<Effect>(new Effect(nullptr, false, kNoCharHandle));
    });
    NiRefPtr<NiNode> spScene = TimedScene(5.0f);
    NiRefPtr<NiNode> spTrail(new NiNode());
    spTrail->SetName("AfterImg000");
    spScene->AttachChild(spTrail.get());
    NiRefPtr<Effect> spEffect(new Effect(spScene.get(), true, kNoCharHandle));
    ASSERT_EQ(iMade, 1);
    spEffect->SetDuration(2.0f);
    // Cloning runs the factory a second time, on the trail node of the cloned scene, which takes
    // the count from 1 to 2.
    NiRefPtr<Effect> spCopy = spEffect->Clone();
    ASSERT_TRUE(spCopy);
    EXPECT_EQ(iMade, 2);
    EXPECT_EQ(spCopy->GetChildEffects().size(), 1u);
    EXPECT_FLOAT_EQ(spCopy->GetDuration(), 2.0f);
    ASSERT_NE(spCopy->GetSceneRoot(), nullptr);
    EXPECT_NE(spCopy->GetSceneRoot(), spEffect->GetSceneRoot());
    // The copy is started on its own; with the copied duration of 2 it ends after 12.0 rather than
    // at the scene's 15.0.
    spCopy->Start(10.0f);
    EXPECT_FALSE(spCopy->IsFinished(11.9f));
    EXPECT_TRUE(spCopy->IsFinished(12.1f));
    // A longer duration leaves the cloned controllers' 5 s as the length.
    spCopy->SetDuration(10.0f);
    EXPECT_FALSE(spCopy->IsFinished(14.9f));
    EXPECT_TRUE(spCopy->IsFinished(15.1f));

    NiNode* pkRoot = spEffect->GetSceneRoot();
    spEffect->SetSceneRoot(nullptr);
    EXPECT_EQ(spEffect->GetSceneRoot(), pkRoot);
    // After the refused null root the effect still runs with its old scene and its duration of 2,
    // so it is unfinished at 1.9.
    spEffect->Start(0.0f);
    EXPECT_FALSE(spEffect->IsFinished(1.9f));
    Effect::SetTrailFactory(nullptr);
}

TEST(EffectTest, PlacementTurnsAndVisibility)
{
    // An effect without a scene still has its own nodes, so it can be placed, turned and hidden.
    NiRefPtr<Effect> spEffect(new Effect(nullptr, false, kNoCharHandle));
    EXPECT_TRUE((spEffect->GetTranslate()).Equals(NiPoint3(0, 0, 0)));
    spEffect->SetTranslate(NiPoint3(1, 2, 3));
    EXPECT_TRUE((spEffect->GetTranslate()).Equals(NiPoint3(1, 2, 3)));
    // The direction is handed back as given, with its length of 2, while the node's rotation is
    // built from unit axes. Column 0 is the axis that follows the direction.
    spEffect->SetRotateB(NiPoint3(0, 0, 2));
    EXPECT_TRUE((spEffect->GetDirection()).Equals(NiPoint3(0, 0, 2)));
    const NiPoint3 kAxis = spEffect->GetPrimaryNode()->GetRotate().GetColumn(0);
    EXPECT_NEAR(kAxis.z, 1.0f, 1e-6f); // tilt kept: the first axis points straight up
    spEffect->SetVisible(false);
    EXPECT_TRUE(spEffect->GetPrimaryNode()->GetAppCulled());
    spEffect->SetVisible(true);
    EXPECT_FALSE(spEffect->GetSceneRoot()->GetAppCulled());
}

TEST_F(EffectFixture, SameNameLoadsOnceAndEffectsRunOnSeparateClones)
{
    EffectManager& kManager = EffectManager::Get();
    EffectId uiA = 0, uiB = 0;
    // A negative scale is taken by its size: -2 is checked as 2 further down.
    ASSERT_TRUE(kManager.PlayEffectAt("Eff_Burst", NiPoint3(1, 0, 0), NiPoint3(1, 0, 0), 0.0f, -2.0f, &uiA));
    ASSERT_TRUE(kManager.PlayEffectAt("Eff_Burst", NiPoint3(5, 0, 0), NiPoint3(1, 0, 0), 0.0f, 1.0f, &uiB));
    // The second play finds the scene in the cache, so the file was read once for two effects.
    EXPECT_EQ(kManager.GetLoadCount(), 1u);
    Effect* pkA = kManager.Find(uiA);
    Effect* pkB = kManager.Find(uiB);
    ASSERT_NE(pkA, nullptr);
    ASSERT_NE(pkB, nullptr);
    EXPECT_NE(pkA->GetPrimaryNode()->GetAt(0), pkB->GetPrimaryNode()->GetAt(0));
    // Neither effect may use the cached scene itself, or its animation would show in later clones.
    EXPECT_NE(pkA->GetPrimaryNode()->GetAt(0), kManager.LoadEffectNif("Eff_Burst"));
    EXPECT_EQ(pkA->GetPrimaryNode()->GetScale(), 2.0f);
    EXPECT_TRUE((pkB->GetTranslate()).Equals(NiPoint3(5, 0, 0)));
    // The burst's fade runs 1.5 s: both end in the first update after it.
    kManager.Update(1.5f);
    // At exactly 1.5 the effects still exist; the end needs a time past the length.
    EXPECT_EQ(kManager.GetCount(), 2u);
    kManager.Update(1.51f);
    EXPECT_EQ(kManager.GetCount(), 0u);
    // Update has deleted the effects, so the pointers from above are no longer usable. An id may
    // be kept, because looking up one that is gone gives null.
    EXPECT_EQ(kManager.Find(uiA), nullptr);
}

TEST_F(EffectFixture, MissingOrUnsafeNamesMakeNothingAndAreTriedAgain)
{
    EffectManager& kManager = EffectManager::Get();
    EXPECT_FALSE(kManager.PlayEffectAt("NoSuchEffect", NiPoint3(), NiPoint3(), 0.0f, 1.0f));
    EXPECT_FALSE(kManager.PlayEffectAt("NoSuchEffect", NiPoint3(), NiPoint3(), 0.0f, 1.0f));
    // Counts attempts and not successes: a failed load is not remembered, so a file that appears
    // later can still be found.
    EXPECT_EQ(kManager.GetLoadCount(), 2u);
    // The path would lead back to a scene that exists, so it is the name that gets refused and not
    // a missing file.
    EXPECT_EQ(kManager.LoadEffectNif("../ResEffect/Eff_Burst"), nullptr);
    EXPECT_EQ(kManager.LoadEffectNif(nullptr), nullptr);
    // A global switch that outlives the test, so it is turned on again right after the check.
    g_ucEffectsEnabled = 0;
    EXPECT_EQ(kManager.CreateEffect("Eff_Burst", NiPoint3(), NiPoint3()), nullptr);
    g_ucEffectsEnabled = 1;
    EXPECT_EQ(kManager.GetCount(), 0u);
}

// Effect scenes that name one texture file share one texture: the manager's palette, made at its
// start, serves every scene load.
TEST_F(EffectFixture, ScenesNamingOneTextureFileShareOneTexture)
{
    const std::string kImage = m_kFolder.Path("ResEffect/Glow.dds");
    std::filesystem::create_directories(m_kFolder.Root() / "ResEffect");
    // Four bytes are no complete image, but this test compares texture pointers and reads no
    // pixels.
    std::ofstream(m_kFolder.HostPath("ResEffect/Glow.dds"), std::ios::binary) << "DDS ";
    for (const char* pcName : {"GlowA", "GlowB"})
    {
        NiRefPtr<NiNode> spScene(new NiNode());
        NiRefPtr<NiTexturingProperty> spTexturing(new NiTexturingProperty(kImage.c_str()));
        ASSERT_NE(spTexturing->GetBaseMap(), nullptr);
        spScene->AttachProperty(spTexturing.get());
        SaveScene(m_kFolder, pcName, spScene.get());
    }
    EffectManager& kManager = EffectManager::Get();
    ASSERT_TRUE(kManager.Init());
    // Gives null as soon as a link in the chain is missing, so a broken scene fails the ASSERT
    // below instead of crashing.
    auto BaseTexture = [&kManager](const char* pcName) -> NiTexture* {
        NiNode* pkScene = kManager.LoadEffectNif(pcName);
        // The manager returns a node of its own with the saved scene as its first child, so the
        // property sits one level down.
        NiAVObject* pkTop = pkScene != nullptr ? pkScene->GetAt(0) : nullptr;
        auto* pkTexturing = pkTop != nullptr ? static_cast<NiTexturingProperty*>(pkTop->GetProperty(NiProperty::TEXTURING))
                                             : nullptr;
        return pkTexturing != nullptr && pkTexturing->GetBaseMap() != nullptr ? pkTexturing->GetBaseMap()->GetTexture()
                                                                              : nullptr;
    };
    NiTexture* pkFirst = BaseTexture("GlowA");
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_EQ(BaseTexture("GlowB"), pkFirst);
}

// The blinding overlay's picture is part of the sample effects: the scene shows through its
// middle (opaque) and the screen stays dark at its clamped rim (clear).
TEST_F(EffectFixture, SampleEffectsHoldTheBlindingPictureWithItsViewInTheMiddle)
{
    NiRefPtr<ImageConverter> spConverter(new ImageConverter());
    const std::string kPath = m_kFolder.HostPath(std::string("ResEffect/") + kBlindEffectTexture);
    NiRefPtr<NiPixelData> spPixels = spConverter->ReadImageFile(kPath.c_str(), nullptr);
    ASSERT_NE(spPixels, nullptr) << kPath;
    // The size and stride are asserted because the lambda below indexes the pixels with them and
    // would read outside the image otherwise.
    ASSERT_EQ(spPixels->GetWidth(), kSampleBlindEffectSide);
    ASSERT_EQ(spPixels->GetHeight(), kSampleBlindEffectSide);
    ASSERT_EQ(spPixels->GetPixelStride(), 4u);
    // Pixels are four bytes with alpha last: for x = 1, y = 0 that is byte 1 * 4 + 3 = 7.
    const auto Alpha = [&](uint32_t x, uint32_t y) {
        return spPixels->GetPixels()[(static_cast<size_t>(y) * kSampleBlindEffectSide + x) * 4 + 3];
    };
    const uint32_t uiMiddle = kSampleBlindEffectSide / 2;
    EXPECT_EQ(Alpha(uiMiddle, uiMiddle), 255);
    // Checks the first and last column and row, plus the two corners where both indices agree.
    for (const uint32_t uiEdge : {0u, kSampleBlindEffectSide - 1})
    {
        EXPECT_EQ(Alpha(uiEdge, uiMiddle), 0);
        EXPECT_EQ(Alpha(uiMiddle, uiEdge), 0);
        EXPECT_EQ(Alpha(uiEdge, uiEdge), 0);
    }
}

TEST_F(EffectFixture, FollowUpStartsInTheSameUpdateAndIsUpdated)
{
    EffectManager& kManager = EffectManager::Get();
    // Created effects are known to the manager by id but do not run until they are started; the
    // second one here is started by the first one's end.
    Effect* pkFirst = kManager.CreateEffect("Eff_HitNumber", NiPoint3(), NiPoint3(1, 0, 0));
    Effect* pkNext = kManager.CreateEffect("Eff_Burst", NiPoint3(), NiPoint3(1, 0, 0));
    ASSERT_NE(pkFirst, nullptr);
    ASSERT_NE(pkNext, nullptr);
    // Read while both effects exist, since the update below deletes the first.
    const EffectId uiFirst = pkFirst->GetId();
    const EffectId uiNext = pkNext->GetId();
    pkFirst->followUp = uiNext;
    kManager.AddAndStart(pkFirst);
    // The follow-up takes its start time from the frame-time hook, so the clock must be set before
    // the update. Start and last update both being 1.2 shows that it was started and updated in
    // the same call.
    m_fFrameTime = 1.2f;
    kManager.Update(1.2f);
    EXPECT_EQ(kManager.Find(uiFirst), nullptr);
    ASSERT_EQ(kManager.Find(uiNext), pkNext);
    EXPECT_EQ(pkNext->GetStartTime(), 1.2f);
    EXPECT_EQ(pkNext->GetLastUpdateTime(), 1.2f);

    // A follow-up removed before its predecessor ends is not started (nor touched).
    Effect* pkThird = kManager.CreateEffect("Eff_HitNumber", NiPoint3(), NiPoint3(1, 0, 0));
    Effect* pkGone = kManager.CreateEffect("Eff_HitNumber", NiPoint3(), NiPoint3(1, 0, 0));
    // The link is an id and not a pointer, so a successor that has been removed is just not found
    // when the predecessor ends.
    pkThird->followUp = pkGone->GetId();
    const EffectId uiGone = pkGone->GetId();
    kManager.RemoveEffect(uiGone);
    kManager.AddAndStart(pkThird);
    kManager.Update(5.0f);
    EXPECT_EQ(kManager.Find(uiGone), nullptr);
}

TEST_F(EffectFixture, ExclusiveEffectEndsSoftlyAndIsForgottenWhenDeleted)
{
    EffectManager& kManager = EffectManager::Get();
    Effect* pkFirst = kManager.CreateEffect("Eff_Burst", NiPoint3(), NiPoint3(1, 0, 0));
    Effect* pkSecond = kManager.CreateEffect("Eff_Burst", NiPoint3(), NiPoint3(1, 0, 0));
    // A looping effect would not end by itself, which makes its removal below the work of the
    // exclusive change.
    pkFirst->loop = true;
    kManager.AddAndStart(pkFirst);
    kManager.AddAndStart(pkSecond);
    kManager.SetExclusiveEffect(pkFirst->GetId());
    // Making the second effect exclusive marks the first as killed and takes its loop off, but
    // does not delete it. It goes in the next update, so the pointer is still good for the two
    // checks.
    kManager.SetExclusiveEffect(pkSecond->GetId());
    EXPECT_TRUE(pkFirst->killed);
    EXPECT_FALSE(pkFirst->loop);
    const EffectId uiFirst = pkFirst->GetId();
    const EffectId uiSecond = pkSecond->GetId();
    kManager.Update(0.1f);
    EXPECT_EQ(kManager.Find(uiFirst), nullptr);
    // Deleting the first must not clear the slot, which by now belongs to the second.
    EXPECT_EQ(kManager.GetExclusiveEffect(), uiSecond);
    kManager.Update(2.0f);
    EXPECT_EQ(kManager.Find(uiSecond), nullptr);
    // 0 stands for no exclusive effect. The burst, 1.5 seconds long, has ended by 2.0 and cleared
    // the slot on its deletion.
    EXPECT_EQ(kManager.GetExclusiveEffect(), 0u);
    // An exclusive id that is gone ends nothing.
    kManager.SetExclusiveEffect(uiSecond);
    kManager.SetExclusiveEffect(0);
    EXPECT_EQ(kManager.GetExclusiveEffect(), 0u);
}

TEST_F(EffectFixture, AttachedEffectFollowsItsNodeAndTimeAttackStaysFixed)
{
    EffectManager& kManager = EffectManager::Get();
    NiRefPtr<NiNode> spModel(new NiNode());
    NiRefPtr<NiNode> spBone(new NiNode());
    spModel->AttachChild(spBone.get());
    spBone->SetTranslate(1, 2, 3);
    // Brings the world positions up to date, since the bone's own translation alone does not
    // change where it lies in the world.
    spModel->Update(0.0f);
    CharEffectList kList;
    EffectId uiPlain = 0, uiFixed = 0, uiLonger = 0;
    // Three effects on one bone with the same owner handle and the same list, so that differences
    // in behaviour come from the effect's name alone.
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiPlain, "Eff_Burst", spBone.get(), &kList, 4, 0.0f, false, false, false, true));
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiFixed, "Sta_TimeAttackLast", spBone.get(), &kList, 4, 0.0f, false, false, false, true));
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiLonger, "Sta_TimeAttackLastX", spBone.get(), &kList, 4, 0.0f, false, false, false, true));
    EXPECT_EQ(kList.GetEffects().size(), 3u);
    spBone->SetTranslate(10, 0, 0);
    spBone->SetScale(-2.0f);
    spModel->Update(0.0f);
    kManager.Update(0.5f);
    // The cast relies on effects made by AttachEffectToNode being AttachEff objects.
    auto* pkPlain = static_cast<AttachEff*>(kManager.Find(uiPlain));
    auto* pkFixed = static_cast<AttachEff*>(kManager.Find(uiFixed));
    auto* pkLonger = static_cast<AttachEff*>(kManager.Find(uiLonger));
    EXPECT_TRUE((pkPlain->GetSceneRoot()->GetTranslate()).Equals(NiPoint3(10, 0, 0)));
    EXPECT_EQ(pkPlain->GetSceneRoot()->GetScale(), 2.0f);
    // The fixed effect keeps the place where it was attached, (1, 2, 3), but still takes the
    // bone's scale, by its size: -2 gives 2.
    EXPECT_TRUE((pkFixed->GetSceneRoot()->GetTranslate()).Equals(NiPoint3(1, 2, 3)));
    EXPECT_EQ(pkFixed->GetSceneRoot()->GetScale(), 2.0f);
    // The longer name follows the bone like the plain effect, so the exception needs the exact
    // name.
    EXPECT_TRUE((pkLonger->GetSceneRoot()->GetTranslate()).Equals(NiPoint3(10, 0, 0)));
    // Three effects belong to handle 4; the answer is the one attached first.
    EXPECT_EQ(kManager.FindByOwnerHandle(4), pkPlain);
    EXPECT_EQ(kManager.FindByOwnerHandle(5), nullptr);

    // The list hides them together; the effects that end leave it.
    kList.SetVisible(false);
    EXPECT_TRUE(pkPlain->GetSceneRoot()->GetAppCulled());
    kManager.Update(1.01f); // the two 1-second scenes end
    EXPECT_EQ(kList.GetEffects(), std::vector<EffectId>{uiPlain});

    // The model is rebuilt: only the effect holds the bone; it lets go and stays put.
    spModel->DetachChild(spBone.get());
    AttachEff* pkKeep = pkPlain;
    // Kept for comparing addresses, as the test is about to give up its own reference.
    NiAVObject* pkBone = spBone.get();
    // Leaves the effect as the last holder of the bone. The next update notices that and lets go,
    // after which the scene stays at its last position.
    spBone = nullptr;
    EXPECT_EQ(pkKeep->GetAttachNode(), pkBone);
    kManager.Update(1.2f);
    EXPECT_EQ(pkKeep->GetAttachNode(), nullptr);
    EXPECT_TRUE((pkKeep->GetSceneRoot()->GetTranslate()).Equals(NiPoint3(10, 0, 0)));
}

TEST_F(EffectFixture, DestroyingACharacterListRemovesItsEffects)
{
    EffectManager& kManager = EffectManager::Get();
    NiRefPtr<NiNode> spBone(new NiNode());
    EffectId uiId = 0;
    {
        // The inner scope ends the list's life while its looping effect still runs, so the removal
        // can come from nothing but the list's destructor.
        CharEffectList kList;
        ASSERT_TRUE(kManager.AttachEffectToNode(&uiId, "Eff_Burst", spBone.get(), &kList, 4, 0.0f, true, false, false, true));
        EXPECT_TRUE(kManager.IsRegistered(uiId));
    }
    EXPECT_FALSE(kManager.IsRegistered(uiId));
    // Removing an unknown id, or a list that outlived its effect, touches nothing.
    kManager.RemoveEffect(uiId);
    CharEffectList kList;
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiId, "Eff_Burst", spBone.get(), &kList, 4, 0.0f, false, false, false, true));
    // Removing an effect also takes its id out of the list it was attached with, so the list holds
    // no stale ids.
    kManager.RemoveEffect(uiId);
    EXPECT_TRUE(kList.GetEffects().empty());
    kList.SetVisible(false);
}

TEST_F(EffectFixture, AttachedTimingLoopAndDuration)
{
    EffectManager& kManager = EffectManager::Get();
    NiRefPtr<NiNode> spBone(new NiNode());
    NiRefPtr<NiNode> spHold = spBone; // keeps the node alive beyond the effect's reference
    EffectId uiLoop = 0, uiTimed = 0, uiNatural = 0;
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiLoop, "Timed2", spBone.get(), nullptr, 1, 0.0f, true, false, false, true));
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiTimed, "Eff_Burst", spBone.get(), nullptr, 1, 0.0f, false, false, false, true));
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiNatural, "Timed2", spBone.get(), nullptr, 1, 0.0f, false, false, false, true));
    // Shorter than the times checked below, to show that loop wins over the duration: the effect
    // is still there at 100.
    kManager.Find(uiLoop)->SetDuration(2.0f);
    kManager.Find(uiTimed)->SetDuration(1.0f); // shorter than its 1.5 s scene
    // A soft end (killed, loop off) does not end an attached effect before its controllers.
    kManager.Find(uiNatural)->killed = true;
    // The timed effect ends by its duration of 1 although its scene runs 1.5 seconds. The killed
    // one stays until its controllers end at 2, unlike a plain effect, which killed ends at once.
    kManager.Update(1.01f);
    EXPECT_FALSE(kManager.IsRegistered(uiTimed));
    EXPECT_TRUE(kManager.IsRegistered(uiNatural));
    kManager.Update(2.01f);
    EXPECT_FALSE(kManager.IsRegistered(uiNatural));
    kManager.Update(100.0f);
    EXPECT_TRUE(kManager.IsRegistered(uiLoop));
    // Its length is long past, so taking the loop off ends it in the very next update.
    kManager.Find(uiLoop)->loop = false;
    kManager.Update(100.1f);
    EXPECT_FALSE(kManager.IsRegistered(uiLoop));
}

TEST_F(EffectFixture, EffectWithoutNodeFollowsItsOwnerAhead)
{
    // The owner stands at x = 50 and the effect faces along x. It is expected 30 units ahead and
    // 35 up, at (80, 0, 35).
    m_kOwner.kPoints[3] = NiPoint3(50, 0, 0);
    EffectManager& kManager = EffectManager::Get();
    ASSERT_TRUE(kManager.PlayCharEffect("Eff_Burst", 3, NiPoint3(1, 0, 0), 0.0f));
    AttachEff* pkEffect = kManager.FindByOwnerHandle(3);
    ASSERT_NE(pkEffect, nullptr);
    kManager.Update(0.1f);
    EXPECT_TRUE((pkEffect->GetTranslate()).Equals(NiPoint3(80, 0, 35)));
    // Without the offset the effect sits on the owner's point itself, and the change takes hold in
    // the next update.
    pkEffect->followOffset = false;
    kManager.Update(0.2f);
    EXPECT_TRUE((pkEffect->GetTranslate()).Equals(NiPoint3(50, 0, 0)));
}

// The sample set holds the auras the game attaches to the high classes (below level 120 and at
// it): each plays on its owner as an aura and glows for a few seconds.
TEST_F(EffectFixture, TheSampleSetHoldsTheAurasOfBothLevels)
{
    m_kOwner.kPoints[3] = NiPoint3(50, 0, 0);
    EffectManager& kManager = EffectManager::Get();
    for (const char* pcAura : {"Aura100", "Aura120"})
    {
        SCOPED_TRACE(pcAura);
        // Clears the aura of the previous round, or the lookup by owner handle could find that one
        // instead.
        kManager.RemoveAll();
        // The final true marks the effect as an aura, which the optionControlled check reads back;
        // the option then decides whether it shows.
        ASSERT_TRUE(kManager.PlayCharEffect(pcAura, 3, NiPoint3(1, 0, 0), 0.0f, true));
        const AttachEff* pkAura = kManager.FindByOwnerHandle(3);
        ASSERT_NE(pkAura, nullptr);
        EXPECT_TRUE(pkAura->optionControlled);
        EXPECT_FALSE(pkAura->GetSceneRoot()->GetAppCulled());
        kManager.Update(3.0f);
        EXPECT_NE(kManager.FindByOwnerHandle(3), nullptr) << "still glowing after three seconds";
    }
}

TEST_F(EffectFixture, OwnerDisplayRuleFollowsTheOption)
{
    // Indexing creates the entry, and the reference lets the test change the owner's answer
    // between updates.
    int& iRule = m_kOwner.kDisplay[1];
    iRule = 1;
    EffectManager& kManager = EffectManager::Get();
    NiRefPtr<NiNode> spBone(new NiNode());
    NiRefPtr<NiNode> spHold = spBone;
    EffectId uiId = 0;
    // Two references keep the bone alive beside the effect's own, so the effect does not let go of
    // it while visibility is tested.
    ASSERT_TRUE(kManager.AttachEffectToNode(&uiId, "Timed2", spBone.get(), nullptr, 1, 0.0f, true, true, false, true));
    Effect* pkEffect = kManager.Find(uiId);
    GetGameOptions().ucAuraEffects = 0;
    // Asks for the flagged effects to be shown, yet with the option off the next update hides this
    // one: the rule is applied again in an update.
    kManager.SetFlaggedEffectsVisible(true);
    kManager.Update(0.1f);
    EXPECT_TRUE(pkEffect->GetSceneRoot()->GetAppCulled());
    GetGameOptions().ucAuraEffects = 1;
    kManager.Update(0.2f);
    EXPECT_FALSE(pkEffect->GetSceneRoot()->GetAppCulled());
    // A map of kind 2 shows none, whatever the owner's rule.
    WorldMap::Get().mapKind = 2;
    kManager.Update(0.25f);
    EXPECT_TRUE(pkEffect->GetSceneRoot()->GetAppCulled());
    // The world map is shared by the whole program, so its kind is set back at once; the effect
    // shows again in the next update.
    WorldMap::Get().mapKind = 0;
    kManager.Update(0.26f);
    EXPECT_FALSE(pkEffect->GetSceneRoot()->GetAppCulled());
    // Rule 0 hides the effect even with the option on.
    iRule = 0;
    kManager.Update(0.3f);
    EXPECT_TRUE(pkEffect->GetSceneRoot()->GetAppCulled());
    iRule = -1; // owner gone: untouched
    pkEffect->SetVisible(true);
    kManager.Update(0.4f);
    EXPECT_FALSE(pkEffect->GetSceneRoot()->GetAppCulled());
}

TEST_F(EffectFixture, AbnormalStateTimingStretchesControllersAndIsBounded)
{
    EffectManager& kManager = EffectManager::Get();
    // Stands in for the state table: 10000 as the full duration, 0 for state 77, and a rate of
    // 2000 at level 2 against 1000 otherwise. The false return marks a state the table does not
    // know.
    kManager.GetHooks().kSubAbStateTiming = [](uint32_t uiState, uint32_t uiLevel, uint32_t& ruiDuration, uint32_t& ruiRate) {
        ruiDuration = uiState == 77 ? 0 : 10000;
        ruiRate = uiLevel == 2 ? 2000 : 1000;
        return uiState != 99;
    };
    NiRefPtr<NiNode> spBone(new NiNode());
    NiRefPtr<NiNode> spHold = spBone;
    EffectId uiId = 0;
    ASSERT_TRUE(kManager.AttachAbStateEffect(&uiId, "Timed2", spBone.get(), nullptr, 8, 12));
    Effect* pkEffect = kManager.Find(uiId);
    NiTimeController* pkController = pkEffect->GetControllerSet().GetControllers().at(0);
    // An abnormal-state effect waits for its timing; attaching alone does not start it.
    EXPECT_FALSE(pkEffect->abStateStarted);
    m_fFrameTime = 3.0f;
    // The full 10000 is still left, so the animation begins at phase 0, and the start time is the
    // frame time of 3.
    kManager.SetAbStateTiming(12, 10000, 1, 8);
    EXPECT_NEAR(pkController->GetFrequency(), 0.6667f, 1e-4f);
    EXPECT_EQ(pkController->GetPhase(), 0.0f);
    EXPECT_TRUE(pkEffect->abStateStarted);
    EXPECT_EQ(pkEffect->GetStartTime(), 3.0f);
    m_fFrameTime = 4.0f;
    kManager.SetAbStateTiming(12, 4000, 1, 8);
    EXPECT_NEAR(pkController->GetFrequency(), 0.6667f, 1e-4f);
    // 4000 left of 10000 means that 6 seconds have passed; 6 times the frequency of 0.6667 gives
    // the phase of 4.0002.
    EXPECT_NEAR(pkController->GetPhase(), 4.0002f, 1e-3f);
    EXPECT_EQ(pkEffect->GetStartTime(), 3.0f); // started once
    // Level 2 doubles the rate from 1000 to 2000, and the frequency doubles with it, from 0.6667
    // to 1.3334.
    kManager.SetAbStateTiming(12, 4000, 2, 8); // rate 2000
    EXPECT_NEAR(pkController->GetFrequency(), 1.3334f, 1e-3f);
    // Three calls for one state and owner leave one record, so a repeat replaces the earlier
    // values.
    EXPECT_EQ(kManager.GetTimingRecords().size(), 1u);
    // Another owner's record does not touch this effect; a zero-length state is no division.
    kManager.SetAbStateTiming(12, 1000, 1, 9);
    EXPECT_NEAR(pkController->GetFrequency(), 1.3334f, 1e-3f);
    // The hook gives this state a total duration of 0, the value that would otherwise be divided
    // by.
    kManager.SetAbStateTiming(77, 0, 1, 8);
    EXPECT_TRUE(std::isfinite(pkController->GetFrequency()));
    // The records stay bounded however many owners the server names.
    for (uint32_t i = 0; i < EffectManager::kMaxTimingRecords + 50; ++i)
        kManager.SetAbStateTiming(1000 + i, 1, 1, 3);
    // The loop names 50 more states than the limit, and the count stops at the limit instead of
    // growing with its input.
    EXPECT_EQ(kManager.GetTimingRecords().size(), EffectManager::kMaxTimingRecords);
    kManager.RemoveAll();
    EXPECT_TRUE(kManager.GetTimingRecords().empty());
}

TEST_F(EffectFixture, SizeBoundRatio)
{
    // Builds a scene whose "SizeBound" child has a chosen radius. The bound is set by hand and the
    // scene is not updated afterwards, so the radius stays as given.
    auto MakeBound = [](float fRadius) {
        NiRefPtr<NiNode> spScene(new NiNode());
        NiRefPtr<NiNode> spBound(new NiNode());
        spBound->SetName("SizeBound");
        spScene->AttachChild(spBound.get());
        NiSphereBound kBound;
        kBound.m_fRadius = fRadius;
        spBound->SetWorldBound(kBound);
        return spScene;
    };
    NiRefPtr<NiNode> spSized = MakeBound(0.0f);
    EffectManager& kManager = EffectManager::Get();
    NiNode* pkCached = kManager.LoadEffectNif("Eff_Burst");
    ASSERT_NE(pkCached, nullptr);
    // Without a model to compare with, the ratio is 1, which leaves the effect's size unchanged.
    EXPECT_EQ(kManager.GetSizeBoundRatio("Eff_Burst", nullptr), 1.0f);
    EXPECT_EQ(kManager.GetSizeBoundRatio("Eff_Burst", MakeBound(4.0f).get()), 1.0f); // no node in the scene
    NiRefPtr<NiNode> spBound(new NiNode());
    spBound->SetName("SizeBound");
    NiSphereBound kBound;
    kBound.m_fRadius = 6.0f;
    spBound->SetWorldBound(kBound);
    // Changes the cached scene in place. The ratio picks the new node up without another load, as
    // it reads the cached scene and not the file.
    pkCached->AttachChild(spBound.get());
    // The effect's radius over the model's: 6 / 4 = 1.5.
    EXPECT_EQ(kManager.GetSizeBoundRatio("Eff_Burst", MakeBound(4.0f).get()), 1.5f);
    // A model radius of 0 cannot be divided by and falls back to 1.
    EXPECT_EQ(kManager.GetSizeBoundRatio("Eff_Burst", spSized.get()), 1.0f);
}

TEST(EffectTest, DecalNodeLeavesTheSceneAndIsProjectedUnderTheEffect)
{
    EngineStartupScope kEngine;
    // A "#Decal" node holding a 10-unit geometry with a fading material.
    auto MakeScene = [](bool bDecalIsNode) {
        NiRefPtr<NiNode> spScene(new NiNode());
        // The points span x from -10 to 10, a radius of 10 about the origin, which is where the
        // decal size of 20 below comes from.
        auto* pkPoints = new NiPoint3[3]{NiPoint3(-10, 0, 0), NiPoint3(10, 0, 0), NiPoint3(0, 0, 0)};
        NiRefPtr<NiTriShape> spMark(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
        NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
        // The fade runs on the material and not on the scene's nodes, so the effect has to take
        // the material along to know its length.
        NiRefPtr<NiAlphaController> spFade(new NiAlphaController());
        spFade->SetBeginKeyTime(0.0f);
        spFade->SetEndKeyTime(3.0f);
        spFade->SetTarget(spMaterial.get());
        spMark->AttachProperty(spMaterial.get());
        if (bDecalIsNode)
        {
            NiRefPtr<NiNode> spDecal(new NiNode());
            spDecal->SetName("#Decal");
            spDecal->AttachChild(spMark.get());
            spScene->AttachChild(spDecal.get());
        }
        else
        {
            spMark->SetName("#Decal");
            spScene->AttachChild(spMark.get());
        }
        return spScene;
    };
    std::vector<std::pair<NiPoint3, float>> kProjected;
    // Replaces the projection with a recorder. It captures locals by reference, so the hooks are
    // reset at the end of the test.
    GetEffectHooks().kProjectDecal = [&](NiNode* pkHolder, const NiPoint3& kPoint, float fSize) {
        EXPECT_NE(pkHolder->GetProperty(NiProperty::MATERIAL), nullptr);
        kProjected.emplace_back(kPoint, fSize);
    };
    NiRefPtr<NiNode> spScene = MakeScene(true);
    NiRefPtr<Effect> spEffect(new Effect(spScene.get(), false, kNoCharHandle));
    ASSERT_TRUE(spEffect->HasDecal());
    EXPECT_EQ(spScene->FindObjectByName("#Decal"), nullptr); // not drawn as part of the scene
    // The holder hangs below the second child of the effect's root, apart from the scene itself.
    EXPECT_EQ(spEffect->GetDecalHolder()->GetParent(), spEffect->GetSceneRoot()->GetAt(1));
    EXPECT_NEAR(spEffect->GetDecalSize(), 20.0f, 1e-3f);
    // The decal's fade (on the holder's material) gives the effect its length.
    EXPECT_FALSE(spEffect->IsFinished(2.9f));
    EXPECT_TRUE(spEffect->IsFinished(3.1f));
    spEffect->SetTranslate(NiPoint3(5, 6, 7));
    spEffect->Start(1.0f);
    spEffect->Update(1.5f);
    // One update asks for one projection, at the effect's own position and with the full decal
    // size.
    ASSERT_EQ(kProjected.size(), 1u);
    EXPECT_TRUE(kProjected[0].first.Equals(NiPoint3(5, 6, 7)));
    EXPECT_NEAR(kProjected[0].second, 20.0f, 1e-3f);
    // A copy carries its own decal.
    NiRefPtr<Effect> spCopy = spEffect->Clone();
    EXPECT_TRUE(spCopy->HasDecal());
    // Sharing one holder would make the original and the copy write their projected shapes into
    // the same node.
    EXPECT_NE(spCopy->GetDecalHolder(), spEffect->GetDecalHolder());

    // A "#Decal" that is not a node leaves the scene but makes no decal; no "#Decal", nothing.
    kProjected.clear();
    NiRefPtr<NiNode> spFlat = MakeScene(false);
    NiRefPtr<Effect> spNoDecal(new Effect(spFlat.get(), false, kNoCharHandle));
    EXPECT_FALSE(spNoDecal->HasDecal());
    EXPECT_EQ(spFlat->FindObjectByName("#Decal"), nullptr);
    spNoDecal->Update(0.5f);
    NiRefPtr<Effect> spPlain(new Effect(nullptr, false, kNoCharHandle));
    spPlain->Update(0.5f);
    EXPECT_TRUE(kProjected.empty());
    GetEffectHooks() = EffectHooks();
}

// Through the world's start-up installation an effect's decal is laid on what lies under the
// effect: the holder takes a shape of the floor triangle under the point (in the floor's place)
// and the ground patch's shape; away from the floor, only the ground patch shows.
TEST_F(EffectFixture, TheProgramLaysAnEffectsDecalOnWhatLiesUnderIt)
{
    WorldMap& rkWorld = WorldMap::Get();
    ASSERT_TRUE(rkWorld.Initialize(64.0f, 64.0f));
    // Installs the real projection in place of the empty hooks from SetUp; the world it works on
    // has been initialised just before.
    InstallWorldHooks();
    NiRefPtr<NiTriShape> spFloor(new NiTriShape(3, new NiPoint3[3]{NiPoint3(-5, -5, 0), NiPoint3(5, -5, 0), NiPoint3(0, 5, 0)},
                                                nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
    // The triangle reaches 5 units around its own origin, so after the move it covers x from 25 to
    // 35 and y from 35 to 45.
    spFloor->SetTranslate(NiPoint3(30, 40, 0));
    auto* pkFloorData = new NiCollisionData(spFloor.get());
    pkFloorData->SetCollisionMode(NiCollisionData::USE_OBB);
    pkFloorData->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    rkWorld.GetStaticObjectRoot()->AttachChild(spFloor.get());
    // The floor's world position and bounds are computed here; without this the triangle would not
    // yet lie at (30, 40) when the decal looks for it.
    rkWorld.GetPlacedObjectsNode()->Update(0.0f, true);

    NiRefPtr<NiNode> spScene(new NiNode());
    NiRefPtr<NiNode> spDecal(new NiNode());
    spDecal->SetName("#Decal");
    spDecal->AttachChild(NiRefPtr<NiTriShape>(new NiTriShape(3, new NiPoint3[3]{NiPoint3(-10, 0, 0), NiPoint3(10, 0, 0),
                                                                               NiPoint3(0, 0, 0)},
                                                             nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}))
                             .get());
    spScene->AttachChild(spDecal.get());
    NiRefPtr<Effect> spEffect(new Effect(spScene.get(), false, kNoCharHandle));
    ASSERT_TRUE(spEffect->HasDecal());
    NiNode* pkHolder = spEffect->GetDecalHolder();
    // Collects the shapes that would be drawn. Hidden ones are skipped, so a shape left in the
    // holder from an earlier update does not count. It reads the holder afresh on each call.
    auto Shown = [pkHolder] {
        std::vector<NiTriShape*> kShown;
        for (uint32_t i = 0; i < pkHolder->GetArrayCount(); ++i)
            if (auto* pkShape = dynamic_cast<NiTriShape*>(pkHolder->GetAt(i)); pkShape && !pkShape->GetAppCulled())
                kShown.push_back(pkShape);
        return kShown;
    };
    spEffect->SetTranslate(NiPoint3(30, 40, 0));
    spEffect->Start(0.0f);
    spEffect->Update(0.1f);
    std::vector<NiTriShape*> kShown = Shown();
    // Asserted because the next two checks read the first shape, which is the floor's and stands
    // in the floor's place.
    ASSERT_EQ(kShown.size(), 2u) << "the floor's shape and the ground patch";
    EXPECT_TRUE(kShown[0]->GetTranslate().Equals(NiPoint3(30, 40, 0)));
    EXPECT_EQ(static_cast<NiTriBasedGeomData*>(kShown[0]->GetModelData())->GetActiveTriangleCount(), 1u);
    // Far outside the floor triangle, so the floor's shape must drop out of the count while the
    // patch remains.
    spEffect->SetTranslate(NiPoint3(500, 500, 0));
    spEffect->Update(0.2f);
    EXPECT_EQ(Shown().size(), 1u) << "away from the floor only the ground patch";
    EXPECT_TRUE(GetReportedSeams().empty());

    rkWorld.Shutdown();
    SetAppWorldOwner(nullptr);
}

// A slot whose cool-down ends plays the sample "WeaponTitle" flash once on itself, through the
// world's start-up installation; the flash goes when it has run.
TEST_F(EffectFixture, ASlotsCoolDownEndPlaysTheFinishEffectOnTheSlot)
{
    // Created before the window manager and declared first, so it is still there when the windows
    // are released.
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    UiWindowManager& rkUi = UiWindowManager::Get();
    ASSERT_TRUE(rkUi.Init());
    InstallWorldHooks();
    PgWin* pkParent = CreatePgWin(0, 0, 100, 100, nullptr, nullptr, 0);
    rkUi.OpenWindow(pkParent);
    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 32, 32, pkParent);
    ASSERT_NE(pkSlot, nullptr);
    // Looks the flash up by name and also requires the slot as its direct parent, so a flash
    // placed elsewhere does not count.
    auto FlashOnSlot = [pkSlot] {
        NiAVObject* pkFlash = pkSlot->FindObjectByName(kSlotFinishEffectName);
        return pkFlash != nullptr && pkFlash->GetParent() == pkSlot;
    };
    // The cool-down starts at 10.0 and lasts 1 second. At exactly 11.0 it is not yet over; the
    // first update after that brings the flash.
    pkSlot->StartCoolTime(10.0f, 1.0f, 0.0f);
    rkUi.Update(10.0f);
    rkUi.Update(11.0f);
    EXPECT_FALSE(FlashOnSlot());
    rkUi.Update(11.1f);
    EXPECT_TRUE(FlashOnSlot());
    EXPECT_EQ(EffectManager::Get().GetLoadCount(), 1u);
    rkUi.Update(11.5f);
    EXPECT_TRUE(FlashOnSlot());
    // The flash has run out and is taken off the slot again, which lets the second cool-down below
    // show a new one.
    rkUi.Update(11.8f);
    EXPECT_FALSE(FlashOnSlot());
    // The next end plays the slot's own copy again; the scene is not loaded again.
    pkSlot->StartCoolTime(20.0f, 0.5f, 0.0f);
    rkUi.Update(20.0f);
    rkUi.Update(20.5f);
    rkUi.Update(20.6f);
    EXPECT_TRUE(FlashOnSlot());
    // Still one load after two flashes: the second came without reading the scene again.
    EXPECT_EQ(EffectManager::Get().GetLoadCount(), 1u);

    // The windows go before the manager instance is destroyed. The effect maker and the list of
    // cooling slots are global as well, and are cleared so that the next test starts without them.
    rkUi.Release();
    UiWindowManager::DestroyInstance();
    ItemSlotButton::SetFinishEffectMaker(nullptr);
    ClearCoolTimeSlots();
    SetAppWorldOwner(nullptr);
}
