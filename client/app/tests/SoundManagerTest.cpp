// The game sound manager over the engine audio system, rendered through the loopback driver:
// start-up and shut-down, interface sounds, voices, volumes, mute and unmute, item, action and
// monster sounds from tables written by the table writer, the listener and the text-sound hooks.
#include "SoundTestSupport.h"

#include "client/app/sound/EnvironmentBank.h"
#include "client/app/sound/FootstepBank.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/NearestSoundBank.h"
#include "client/app/sound/SoundActor.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundSettings.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/helpers/ClientHelpers.h"

#include "engine/core/scene/nodes/NiNode.h"

using audiotest::MakeRamp;
using audiotest::MaxAbs;
using audiotest::ToFloat;

namespace
{
// Suffix test used to check which file a source was opened from without knowing the path in front
// of it. A null name counts as empty, and the size comparison comes first because the unsigned
// subtraction would wrap for a name shorter than the ending.
bool SoundNameEndsWith(const char* pcText, const std::string& kEnd)
{
    const std::string kText = pcText ? pcText : "";
    return kText.size() >= kEnd.size() && kText.compare(kText.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

// A character with a root node and effect attachment nodes 1 to 5 (any may be missing).
class TestActor final : public SoundActor
{
public:
    // Places node i at (0, 10 * i, 0) under a root at (fBase, 0, 0), so a world position tells
    // both the actor and the node: x = 100, y = 30 is node 3 of the actor built with 100, and y =
    // 0 is a root.
    explicit TestActor(float fBase)
    {
        m_spRoot = new NiNode();
        m_spRoot->SetTranslate(NiPoint3(fBase, 0.0f, 0.0f));
        for (int i = 1; i <= 5; ++i)
        {
            m_aspAttach[i] = new NiNode();
            m_aspAttach[i]->SetTranslate(NiPoint3(0.0f, float(i) * 10.0f, 0.0f));
            m_spRoot->AttachChild(m_aspAttach[i].get());
        }
        // World positions are derived from the local ones by this update. It has to follow the
        // attaching, or the nodes would not yet carry the root's offset.
        m_spRoot->Update(0.0f, true);
    }
    NiAVObject* GetSoundRootNode() const override { return m_spRoot.get(); }
    NiAVObject* GetEffectAttachNode(int iIndex) const override
    {
        // The range test comes before the array read, so an index outside 1 to 5 gives null
        // instead of reading past the arrays. Slot 0 is never filled. A node marked missing stays
        // in the scene graph and is only withheld here.
        return iIndex >= 1 && iIndex <= 5 && !m_abMissing[iIndex] ? m_aspAttach[iIndex].get() : nullptr;
    }
    // The index is not checked, so callers must pass 1 to 5.
    void SetMissing(int iIndex) { m_abMissing[iIndex] = true; }

private:
    NiRefPtr<NiNode> m_spRoot;
    NiRefPtr<NiNode> m_aspAttach[6];
    bool m_abMissing[6] = {};
};
}

// Fixture for tests that own their manager through Started(). Tests of free functions that take no
// manager use the shared instance instead, leave the pointer empty and shut that instance down
// themselves.
class SoundManagerTest : public SoundTest
{
protected:
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, so its destructor still runs with
        // the fixture's set-up in place. The reset does nothing for tests that never called
        // Started().
        m_spManager.reset();
        SoundTest::TearDown();
    }
    // Creates and starts a manager owned by the fixture, so the returned reference is valid until
    // TearDown. The check is an EXPECT because the fatal ASSERT form cannot be used in a function
    // that returns a value. Service hooks that start-up reads must be set before this call.
    SoundManager& Started()
    {
        m_spManager = std::make_unique<SoundManager>();
        EXPECT_TRUE(m_spManager->Initialize());
        return *m_spManager;
    }
    std::unique_ptr<SoundManager> m_spManager;
};

TEST_F(SoundManagerTest, StartUpCreatesTheBanksAndOpensTheListenerAndShutdownEndsAll)
{
    // Set before start-up, which passes the handle on to the audio system, where it is read back
    // below.
    GetSoundServices().getWindowHandle = []() { return uintptr_t(0x42); };
    SoundManager& kManager = Started();
    EXPECT_EQ(kManager.GetVoicePool().GetCount(), 100 - 32);
    EXPECT_EQ(kManager.GetMusicBank()->GetVoiceLimit(), 2);
    EXPECT_EQ(kManager.GetInterfaceBank()->GetVoiceLimit(), 6);
    EXPECT_EQ(kManager.GetInterfaceBank()->GetInner().GetVoiceLimit(), 5);
    EXPECT_EQ(kManager.GetEffectBank()->GetVoiceLimit(), 6);
    EXPECT_EQ(kManager.GetEffectBank()->GetCacheSize(), 30);
    EXPECT_EQ(kManager.GetEnvironmentBank()->GetVoiceLimit(), 3);
    EXPECT_EQ(kManager.GetEnvironmentBank()->GetInner().GetVoiceLimit(), 5);
    EXPECT_EQ(kManager.GetSpareBank()->GetVoiceLimit(), 3);
    EXPECT_EQ(kManager.GetSpareBank()->GetCacheSize(), 10);
    EXPECT_EQ(kManager.GetFootstepBank()->GetVoiceLimit(), 1);
    EXPECT_EQ(kManager.GetVoiceBank()->GetVoiceLimit(), 1);
    EXPECT_EQ(kManager.GetVoiceBank()->GetCacheSize(), 2);
    // Seven banks have their own getter, and the interface and environment banks each hold an
    // inner one that registers too: 7 + 2 = 9.
    EXPECT_EQ(SoundBankList::GetCount(), 9u);
    for (size_t i = 0; i < SoundBankList::GetCount(); ++i)
        EXPECT_TRUE(SoundBankList::GetAt(i)->IsEnabled()) << i;

    EXPECT_EQ(kManager.GetAudioSystem(), m_pkSystem);
    EXPECT_EQ(m_pkSystem->GetWindowHandle(), 0x42u);
    ASSERT_NE(m_pkSystem->GetCurrentProvider(), nullptr);
    EXPECT_STREQ(m_pkSystem->GetCurrentProvider()->GetName(), "Miles Fast 2D Positional Audio");
    // The cast is unchecked and relies on the fixture's audio system creating listeners of this
    // type. The null test after it only catches an absent listener.
    auto* pkListener = static_cast<NiMilesListener*>(kManager.GetListener());
    ASSERT_NE(pkListener, nullptr);
    EXPECT_NE(pkListener->GetHandle(), nullptr);
    // The starting orientation looks along +y with +z up.
    EXPECT_TRUE(pkListener->GetDirectionVector().Equals(NiPoint3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(pkListener->GetUpVector().Equals(NiPoint3(0.0f, 0.0f, 1.0f)));
    EXPECT_NE(kManager.GetSoundRoot(), nullptr);

    // Ends the banks, the sound root and the digital driver while the manager object itself lives
    // on, so the calls below exercise a manager that exists but has no banks.
    kManager.Shutdown();
    EXPECT_EQ(kManager.GetMusicBank(), nullptr);
    EXPECT_EQ(kManager.GetSoundRoot(), nullptr);
    EXPECT_EQ(SoundBankList::GetCount(), 0u);
    EXPECT_EQ(m_pkSystem->GetDigitalDriver(), nullptr);
    // Without banks every operation does nothing.
    EXPECT_EQ(kManager.PlayUiSound(4), nullptr);
    EXPECT_EQ(kManager.Play3DSound("x", NiPoint3()), nullptr);
    EXPECT_EQ(kManager.PlayTextVoice("x"), nullptr);
    kManager.PlayMusic("x.wav");
    kManager.StopMusic();
    kManager.SetMuted(true);
    EXPECT_FALSE(kManager.IsMuted());
}

TEST_F(SoundManagerTest, InterfaceSoundsByIndexAndByName)
{
    const std::vector<int16_t> kClick = MakeRamp(1000, 2);
    WriteSound("interface/SFX_CLICK.wav", kClick);
    WriteSound("interface/SFX_SlotOne.wav", MakeRamp(1000, 2, 3));
    SoundManager& kManager = Started();
    NiAudioSource* pkClick = kManager.PlayUiSound(4);
    ASSERT_NE(pkClick, nullptr);
    const std::vector<float> kOut = Render(1200);
    // Exact equality is possible because no volume has been changed, so the samples reach the
    // output unscaled. The rendered block must be at least as long as the sound, since the loop
    // runs over the sound's length.
    for (size_t i = 0; i < kClick.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kClick[i])) << i;
    // An index without a playable sound, a negative one included, gives null and not an error.
    for (int32_t iIndex : {10, 47, -1, 3})
        EXPECT_EQ(kManager.PlayUiSound(iIndex), nullptr) << iIndex;
    // The caller passes a bare name; the interface folder and the .wav ending are added by the
    // manager, as the file name below shows.
    NiAudioSource* pkNamed = kManager.PlaySoundByName("SFX_SlotOne");
    ASSERT_NE(pkNamed, nullptr);
    EXPECT_TRUE(SoundNameEndsWith(pkNamed->GetFilename(), "interface\\SFX_SlotOne.wav"));
    EXPECT_EQ(kManager.PlaySoundByName("Unknown"), nullptr);
    EXPECT_EQ(kManager.PlaySoundByName("..\\..\\outside"), nullptr);
}

// The interface-sound shortcuts of the windows: the click is sound 4; opening and closing play
// sound 27 each only while its own window-sound switch of the framework manager is on.
TEST_F(SoundManagerTest, WindowSoundShortcutsFollowTheirSwitches)
{
    WriteSound("interface/SFX_CLICK.wav", Constant(9600, 1000));
    WriteSound("interface/SFX_WDClosed.wav", Constant(9600, 3000));
    // The shortcuts are plain functions without a manager argument, so the shared instance is
    // started here in place of a fixture-owned one.
    SoundManager& kManager = SoundManager::GetInstance();
    ASSERT_TRUE(kManager.Initialize());
    struct Case
    {
        bool bSwitchA;
        bool bSwitchB;
        void (*pfnPlay)();
        int16_t sExpected;  // 0: silence
    };
    // Switch A governs opening and switch B closing. The rows with only the other switch on expect
    // silence, which shows that neither switch leaks into the other's sound, and the click plays
    // with both off.
    const Case akCases[] = {
        {false, false, &PlayClickSound, 1000},      {false, false, &PlayWindowOpenSound, 0},
        {false, true, &PlayWindowOpenSound, 0},     {true, false, &PlayWindowOpenSound, 3000},
        {false, false, &PlayWindowCloseSound, 0},   {true, false, &PlayWindowCloseSound, 0},
        {false, true, &PlayWindowCloseSound, 3000},
    };
    for (size_t i = 0; i < std::size(akCases); ++i)
    {
        const Case& kCase = akCases[i];
        SetWindowSoundSwitchA(kCase.bSwitchA);
        SetWindowSoundSwitchB(kCase.bSwitchB);
        kCase.pfnPlay();
        EXPECT_EQ(Render(64)[0], kCase.sExpected == 0 ? 0.0f : ToFloat(kCase.sExpected)) << i;
        // The sounds are far longer than the 64 samples rendered, so one left running would mix
        // into the next case and change its first sample.
        kManager.StopAllBanks();
        kManager.Update(1.0f, nullptr);
    }
    // The switches are global state that outlives the test, so they go back to off for whatever
    // runs next.
    SetWindowSoundSwitchA(false);
    SetWindowSoundSwitchB(false);
    // TearDown only handles the fixture's own manager, so the shared one has to be shut down here.
    kManager.Shutdown();
}

TEST_F(SoundManagerTest, VoicesFollowTheGenderAndASecondVoiceIsRefused)
{
    WriteSound("FemaleVoice/hello.wav", Constant(9600, 1000));
    WriteSound("MaleVoice/hello.wav", Constant(9600, 2000));
    // Bit 0 selects the FemaleVoice folder and bit 1 the MaleVoice folder. The bit is read at each
    // play and not at start-up: changing it further down takes effect on the running manager.
    PlayerCharData::Get().SetGenderBit(0);
    SoundManager& kManager = Started();

    ASSERT_NE(kManager.PlayTextVoice("hello"), nullptr);
    EXPECT_EQ(Render(64)[0], ToFloat(1000));
    // The voice bank has a limit of one. While the first voice plays, a second is refused and does
    // not replace it.
    EXPECT_EQ(kManager.PlayTextVoice("hello"), nullptr);  // one voice
    EXPECT_EQ(kManager.PlayTextVoice(nullptr), nullptr);
    // Frees the single voice. Without this the male voice below would be refused for the same
    // reason as the second call above.
    kManager.StopAllBanks();
    kManager.Update(1.0f, nullptr);
    PlayerCharData::Get().SetGenderBit(1);
    NiAudioSource* pkMale = kManager.PlayTextVoice("hello");
    ASSERT_NE(pkMale, nullptr);
    EXPECT_TRUE(SoundNameEndsWith(pkMale->GetFilename(), "MaleVoice\\hello.wav"));
    EXPECT_EQ(Render(64)[0], ToFloat(2000));
}

TEST_F(SoundManagerTest, AVoiceFileIsTheNamedFileOfTheSoundFolder)
{
    WriteSound("s_title.wav", Constant(9600, 1500));
    SoundManager& kManager = Started();

    // This call takes a file name complete with its ending, relative to the sound folder, whereas
    // PlayTextVoice takes a bare name and adds the gender folder and the ending. The checks below
    // make sure the ending is not added twice.
    NiAudioSource* pkTitle = kManager.PlayVoiceFile("s_title.wav");
    ASSERT_NE(pkTitle, nullptr);
    EXPECT_TRUE(SoundNameEndsWith(pkTitle->GetFilename(), "s_title.wav"));
    EXPECT_FALSE(SoundNameEndsWith(pkTitle->GetFilename(), ".wav.wav"));
    EXPECT_EQ(Render(64)[0], ToFloat(1500));
    EXPECT_EQ(kManager.PlayVoiceFile(nullptr), nullptr);
}

TEST_F(SoundManagerTest, EachVolumeSettingScalesItsOwnBanks)
{
    SoundManager& kManager = Started();
    // Three different values, so a bank that follows the wrong setting shows up at once.
    kManager.SetMusicVolume(0.2f);
    kManager.SetEffectVolume(0.3f);
    kManager.SetVolumeGroup3(0.4f);
    EXPECT_EQ(kManager.GetMusicBank()->GetVolume(), 0.2f);
    // The effect setting also covers interface sounds, voices and footsteps, inner interface bank
    // included.
    for (SoundBank* pkBank : std::initializer_list<SoundBank*>{kManager.GetEffectBank(), kManager.GetInterfaceBank(),
             &kManager.GetInterfaceBank()->GetInner(), kManager.GetVoiceBank(), kManager.GetFootstepBank()})
        EXPECT_EQ(pkBank->GetVolume(), 0.3f);
    for (SoundBank* pkBank : std::initializer_list<SoundBank*>{kManager.GetEnvironmentBank(),
             &kManager.GetEnvironmentBank()->GetInner(), kManager.GetSpareBank()})
        EXPECT_EQ(pkBank->GetVolume(), 0.4f);

    WriteSound("interface/SFX_CLICK.wav", Constant(48000, 10000));
    NiAudioSource* pkClick = kManager.PlayUiSound(4);
    ASSERT_NE(pkClick, nullptr);
    // The bank volume scales the samples: 0.3 of 10000 gives the level of 3000. The last sample is
    // compared, so a gain change at the start of the block would not matter.
    EXPECT_FLOAT_EQ(Render(1024).back(), 0.3f * ToFloat(10000));
    // The master volume reaches sources that are already playing, not just those started later.
    kManager.SetMasterVolume(0.0f);
    EXPECT_EQ(pkClick->GetGain(), 0.0f);
    EXPECT_EQ(MaxAbs(Render(2048), 2048), 0.0);
}

TEST_F(SoundManagerTest, SoundOptionsBecomeVolumesOnceTheBanksExist)
{
    SoundOptions kOptions;
    // Option values are divided by 50 to give a volume: 25 becomes 0.5, 10 becomes 0.2, 0 stays 0
    // and 40 becomes 0.8.
    kOptions.iMasterVolume = 25;
    kOptions.iMusicVolume = 10;
    kOptions.iEffectVolume = 0;
    kOptions.iEnvironmentVolume = 40;
    SoundManager kUnstarted;
    ApplySoundOptions(kUnstarted, kOptions);  // no banks yet: nothing
    EXPECT_EQ(GetSoundMasterVolume(), 1.0f);

    SoundManager& kManager = Started();
    ApplySoundOptions(kManager, kOptions);
    EXPECT_FLOAT_EQ(GetSoundMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(kManager.GetMusicBank()->GetVolume(), 0.2f);
    // The effect option reaches the voice bank and the environment option the spare bank, the same
    // grouping as for the direct volume setters.
    EXPECT_FLOAT_EQ(kManager.GetVoiceBank()->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(kManager.GetSpareBank()->GetVolume(), 0.8f);

    SetSoundOptions(kOptions);
    EXPECT_EQ(GetSoundOptions().iMusicVolume, 10);
    ResetSoundOptions();
    // Both records are turned into their byte form before the comparison, so every stored byte is
    // compared and any padding inside the struct cannot affect the result.
    uint8_t aucBytes[kSoundOptionsBytes];
    SoundOptionsToBytes(GetSoundOptions(), aucBytes);
    uint8_t aucDefaults[kSoundOptionsBytes];
    SoundOptions kDefaults;
    MakeSoundOptionsRecord(&kDefaults);
    SoundOptionsToBytes(kDefaults, aucDefaults);
    EXPECT_EQ(std::memcmp(aucBytes, aucDefaults, kSoundOptionsBytes), 0);
    // The default of 50 is full volume on the scale of 50 used above.
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 50);
    EXPECT_EQ(GetSoundOptions().iEnvironmentVolume, 50);
}

TEST_F(SoundManagerTest, MuteRemembersTheMasterVolumeAndUnmuteOnlyUndoesAMute)
{
    SoundManager kUnstarted;
    kUnstarted.SetMuted(true);  // before the banks exist: nothing
    EXPECT_EQ(GetSoundMasterVolume(), 1.0f);
    EXPECT_FALSE(kUnstarted.IsMuted());

    WriteSound("interface/SFX_CLICK.wav", Constant(48000, 10000));
    SoundManager& kManager = Started();
    // A value other than the initial 1.0, so that restoring the saved volume can be told from
    // resetting to the default.
    kManager.SetMasterVolume(0.7f);
    NiAudioSource* pkClick = kManager.PlayUiSound(4);
    ASSERT_NE(pkClick, nullptr);

    // Unmute without a mute leaves the master volume as it is.
    kManager.SetMuted(false);
    EXPECT_EQ(GetSoundMasterVolume(), 0.7f);

    // Muting saves the current master volume and then sets it to 0, which silences the click that
    // is already playing.
    kManager.SetMuted(true);
    EXPECT_EQ(GetSoundMasterVolume(), 0.0f);
    EXPECT_EQ(kManager.GetSavedMasterVolume(), 0.7f);
    EXPECT_EQ(pkClick->GetGain(), 0.0f);
    // This block is rendered and dropped. Silence is only asserted on the next one, so the check
    // does not depend on how quickly the output takes up the new gain.
    Render(1024);
    EXPECT_EQ(MaxAbs(Render(1024)), 0.0);
    // Saving again here would store the muted 0, and the later unmute would then stay silent.
    kManager.SetMuted(true);  // a second mute keeps the first's volume
    EXPECT_EQ(kManager.GetSavedMasterVolume(), 0.7f);

    kManager.SetMuted(false);
    EXPECT_EQ(GetSoundMasterVolume(), 0.7f);
    EXPECT_FLOAT_EQ(pkClick->GetGain(), 0.7f);
    EXPECT_FLOAT_EQ(Render(1024).back(), 0.7f * ToFloat(10000));
    // The mute has already been undone, so the saved 0.7 is stale. Another unmute must leave the
    // new 0.6 alone.
    kManager.SetMasterVolume(0.6f);
    kManager.SetMuted(false);
    EXPECT_EQ(GetSoundMasterVolume(), 0.6f);
}

TEST_F(SoundManagerTest, ItemSoundsComeFromTheItemViewTable)
{
    SoundTableRow kRow(ItemViewInfoTable::kMinRowLength);
    // The id is a 16-bit value at offset 0. The names for dropping, equipping and using the item
    // lie 32 bytes apart, at 536, 568 and 600.
    kRow.U16(0, 3).Text(536, "drop").Text(568, "equip").Text(600, "use");
    SoundTableRow kEscape(ItemViewInfoTable::kMinRowLength);
    // Item 5 has names that climb out of the sound folder. The loop at the end expects them to
    // play nothing.
    kEscape.U16(0, 5).Text(536, "..\\..\\outside").Text(600, "..\\..\\outside");
    ASSERT_TRUE(ItemViewInfoTable::Load(WriteTable("ItemViewInfo.qzt", ItemViewInfoTable::kLayoutId, {kRow, kEscape}).c_str()));
    WriteSound("interface/use.wav", MakeRamp(2000, 2));
    WriteSound("interface/equip.wav", MakeRamp(2000, 2));
    WriteSound("drop.wav", audiotest::MakeSine(4800, 440.0), 1);
    audiotest::WriteBytes(HostPath("outside.wav"), audiotest::MakeWaveBytes(MakeRamp(100, 2), 2, kRate));
    SoundManager& kManager = Started();
    // Use and equip sounds land in the interface bank's inner bank, while drop sounds go to the
    // effect bank. The play calls are made without looking at a result, so instance counts show
    // whether something was started.
    NamedSoundBank& kInner = kManager.GetInterfaceBank()->GetInner();

    kManager.PlayItemSound(3);
    ASSERT_EQ(kInner.GetInstanceCount(), 1u);
    EXPECT_TRUE(SoundNameEndsWith(kInner.GetInstanceAt(0)->GetFilename(), "interface\\use.wav"));
    kManager.PlayEquipSound(3);
    ASSERT_EQ(kInner.GetInstanceCount(), 2u);
    EXPECT_TRUE(SoundNameEndsWith(kInner.GetInstanceAt(1)->GetFilename(), "interface\\equip.wav"));
    kManager.PlayItemDropSound(3, NiPoint3(0.0f, 50.0f, 0.0f));
    ASSERT_EQ(kManager.GetEffectBank()->GetInstanceCount(), 1u);
    EXPECT_EQ(kManager.GetEffectBank()->GetInstanceAt(0)->GetWorldTranslate().y, 50.0f);

    // Id 4 has no row and 5 has the climbing names. 0x10003 has 3 in its low 16 bits and would
    // wrongly find item 3 if ids were cut to the width of the table's field.
    for (uint32_t uiId : {4u, 5u, 0x10003u})
    {
        kManager.PlayItemSound(uiId);
        kManager.PlayItemWorldSound(uiId, NiPoint3());
    }
    EXPECT_EQ(kInner.GetInstanceCount(), 2u);
    EXPECT_EQ(kManager.GetEffectBank()->GetInstanceCount(), 1u);
}

TEST_F(SoundManagerTest, ActionSoundsPlayAtTheNodeTheirCodeNames)
{
    WriteSound("hitA.wav", audiotest::MakeSine(4800, 440.0), 1);
    WriteSound("hitB.wav", audiotest::MakeSine(4800, 220.0), 1);
    int iRandom = 0;
    // The hook captures the variable by reference, so the test picks each draw by assigning to it.
    GetSoundServices().random = [&iRandom]() { return iRandom; };
    SoundManager& kManager = Started();
    TestActor kActor(100.0f);
    TestActor kTarget(200.0f);
    TestActor kPartial(300.0f);
    kPartial.SetMissing(3);

    struct Case
    {
        int32_t iCode;
        const TestActor* pkActor;
        const TestActor* pkTarget;
        float fX;
        float fY;
    };
    // Codes 0 and 3 give the actor's node 1, and 1, 2, 4 and 5 its nodes 2, 3, 4 and 5. Codes 6, 7
    // and 10 give the target's node 2, 8 the actor's root and 9 the target's root. An unknown code
    // such as 42 falls back to the actor's root. Without a target, code 7 uses the actor's own
    // node 2, and a missing node falls back to the root, as for code 2 at x = 300.
    const Case akCases[] = {
        {0, &kActor, &kTarget, 100.0f, 10.0f}, {3, &kActor, &kTarget, 100.0f, 10.0f},
        {1, &kActor, &kTarget, 100.0f, 20.0f}, {2, &kActor, &kTarget, 100.0f, 30.0f},
        {4, &kActor, &kTarget, 100.0f, 40.0f}, {5, &kActor, &kTarget, 100.0f, 50.0f},
        {6, &kActor, &kTarget, 200.0f, 20.0f}, {7, &kActor, &kTarget, 200.0f, 20.0f},
        {10, &kActor, &kTarget, 200.0f, 20.0f}, {8, &kActor, &kTarget, 100.0f, 0.0f},
        {9, &kActor, &kTarget, 200.0f, 0.0f}, {42, &kActor, &kTarget, 100.0f, 0.0f},
        {7, &kActor, nullptr, 100.0f, 20.0f}, {2, &kPartial, &kTarget, 300.0f, 0.0f},
    };
    for (const Case& kCase : akCases)
    {
        // The zero fill matters: it ends the two names, which are copied without a terminator, and
        // keeps the random flag at 348 off, so the first sound and first code are used.
        std::vector<uint8_t> kRecord(SoundManager::kActionRecordSize, 0);
        std::memcpy(kRecord.data() + 264, "hitA", 4);
        std::memcpy(kRecord.data() + 297, "hitB", 4);
        std::memcpy(kRecord.data() + 332, &kCase.iCode, 4);
        NiAudioSource* pkSource = kManager.PlayActionSound(kRecord, 0, kCase.pkActor, kCase.pkTarget);
        ASSERT_NE(pkSource, nullptr) << kCase.iCode;
        EXPECT_TRUE(SoundNameEndsWith(pkSource->GetFilename(), "hitA.wav")) << kCase.iCode;
        EXPECT_EQ(pkSource->GetWorldTranslate().x, kCase.fX) << kCase.iCode;
        EXPECT_EQ(pkSource->GetWorldTranslate().y, kCase.fY) << kCase.iCode;
        kManager.StopAllBanks();
        kManager.Update(1.0f, nullptr);
    }

    // The random flag: an even draw takes the second sound and code, an odd one the first.
    std::vector<uint8_t> kRecord(SoundManager::kActionRecordSize, 0);
    std::memcpy(kRecord.data() + 264, "hitA", 4);
    std::memcpy(kRecord.data() + 297, "hitB", 4);
    // The codes lie next to each other at 332 and 336. Code 1 is the actor's node 2 (y = 20) and
    // code 9 the target's root (x = 200), so the position shows which code was taken along with
    // its sound.
    const int32_t aiCodes[2] = {1, 9};
    std::memcpy(kRecord.data() + 332, aiCodes, 8);
    kRecord[348] = 1;
    iRandom = 4;
    NiAudioSource* pkSecond = kManager.PlayActionSound(kRecord, 0, &kActor, &kTarget);
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_TRUE(SoundNameEndsWith(pkSecond->GetFilename(), "hitB.wav"));
    EXPECT_EQ(pkSecond->GetWorldTranslate().x, 200.0f);
    iRandom = 7;
    NiAudioSource* pkFirst = kManager.PlayActionSound(kRecord, 1, &kActor, &kTarget);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_TRUE(SoundNameEndsWith(pkFirst->GetFilename(), "hitA.wav"));
    EXPECT_EQ(pkFirst->GetWorldTranslate().y, 20.0f);

    // A short record or no actor plays nothing.
    kRecord.resize(351);
    // The record is refused as a whole for its length, although both names, both codes and the
    // flag still lie within the 351 bytes.
    EXPECT_EQ(kManager.PlayActionSound(kRecord, 0, &kActor, &kTarget), nullptr);
    EXPECT_EQ(kManager.PlayActionSound({}, 0, nullptr, nullptr), nullptr);
}

TEST_F(SoundManagerTest, MonsterVoicesCountConsecutiveNumberedFiles)
{
    // The folder is looked up even on a manager that was never started, so this has to run before
    // the first voice file is written.
    EXPECT_FALSE(SoundManager().HasMonsterVoices());  // no resvoice folder yet
    WriteSound("resvoice/Orc/Orc01.wav", Constant(4800, 1000));
    WriteSound("resvoice/Orc/Orc02.wav", Constant(4800, 2000));
    // Number 03 is left out on purpose. Counting stops at the first gap, so 04 is never reached
    // and the count is 2.
    WriteSound("resvoice/Orc/Orc04.wav", Constant(4800, 4000));
    std::vector<SoundTableRow> kRows;
    for (const auto& [usId, pcName] : std::initializer_list<std::pair<uint16_t, const char*>>{
             {5, "Orc"}, {6, ".."}, {7, "a\\b"}, {8, "Ghost"}})
    {
        // Each row is just as long as its content: 2 bytes of id, the name and its terminator, so
        // 2 + 3 + 1 = 6 for Orc.
        SoundTableRow kRow(2 + std::strlen(pcName) + 1);
        kRow.U16(0, usId).Text(2, pcName);
        kRows.push_back(kRow);
    }
    ASSERT_TRUE(MobInfoTable::Load(WriteTable("MobInfo.qzt", MobInfoTable::kLayoutId, kRows).c_str()));
    EXPECT_EQ(SoundManager::CountNumberedSoundFiles("resvoice\\Orc\\Orc"), 2);
    EXPECT_EQ(SoundManager::CountNumberedSoundFiles("resvoice\\Ghost\\Ghost"), 0);

    GetSoundServices().random = []() { return 3; };
    SoundManager& kManager = Started();
    EXPECT_TRUE(kManager.HasMonsterVoices());
    NiAudioSource* pkVoice = kManager.PlayMonsterVoice(5);  // 3 mod 2 + 1: the second file
    ASSERT_NE(pkVoice, nullptr);
    EXPECT_TRUE(SoundNameEndsWith(pkVoice->GetFilename(), "resvoice\\Orc\\Orc02.wav"));
    EXPECT_EQ(Render(64)[0], ToFloat(2000));
    kManager.StopAllBanks();
    kManager.Update(1.0f, nullptr);
    // Ids 6 and 7 have names that are not plain folder names, 8 has no files and 9 no row. 0x10005
    // would match monster 5 if it were cut to 16 bits.
    for (uint32_t uiId : {6u, 7u, 8u, 9u, 0x10005u})
        EXPECT_EQ(kManager.PlayMonsterVoice(uiId), nullptr) << uiId;
}

TEST_F(SoundManagerTest, TheListenerFollowsTheCamera)
{
    SoundManager& kManager = Started();
    // The scale multiplies the camera's position on its way to the listener: (10, 20, 30) becomes
    // (20, 40, 60). The rotation is taken over unscaled.
    kManager.SetListenerScale(2.0f);
    NiRefPtr<NiNode> spCamera = new NiNode();
    spCamera->SetTranslate(NiPoint3(10.0f, 20.0f, 30.0f));
    NiMatrix3x3 kTurn;
    kTurn.FromZAngle(0.5f);
    spCamera->SetRotate(kTurn);
    // Brings the camera's world transform up to date with the position and rotation just set,
    // before the manager follows it.
    spCamera->Update(0.0f, true);
    kManager.Update(1.0f, spCamera.get());
    NiAudioListener* pkListener = kManager.GetListener();
    EXPECT_TRUE(pkListener->GetWorldTranslate().Equals(NiPoint3(20.0f, 40.0f, 60.0f)));
    EXPECT_TRUE(pkListener->GetRotate().Equals(kTurn));
    const NiPoint3 kEar = pkListener->GetLibraryPosition();
    EXPECT_EQ(kEar.x, 20.0f);
    EXPECT_EQ(kEar.z, 60.0f);
    // Without a camera the listener stays.
    kManager.Update(2.0f, nullptr);
    EXPECT_TRUE(pkListener->GetWorldTranslate().Equals(NiPoint3(20.0f, 40.0f, 60.0f)));
}

TEST_F(SoundManagerTest, TextFetchesPlayTheirVoiceAndSoundThroughTheInstalledHooks)
{
    WriteSound("FemaleVoice/greet.wav", Constant(4800, 1000));
    WriteSound("interface/ding.wav", Constant(4800, 2000));
    DataTableWriter kWriter(385);
    // A row holds the id, a voice name and a sound name of 32 bytes each, and then the text. The
    // name None in the second row stands for no sound.
    kWriter.AddRow(TableRowBuilder().PutU32(1).PutText("greet", 32).PutText("ding", 32).PutTerminatedText("Hello"));
    kWriter.AddRow(TableRowBuilder().PutU32(2).PutText("None", 32).PutText("None", 32).PutTerminatedText("Quiet"));
    const std::string kPath = HostPath("TextData.qzt");
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(TextData::Load(kPath.c_str()));

    // Text is fetched through a free function, so the installed hooks have no manager passed to
    // them and the shared instance is started for them.
    SoundManager& kManager = SoundManager::GetInstance();
    ASSERT_TRUE(kManager.Initialize());
    InstallTextSoundHooks();
    // The quiet text is fetched first, while the voice bank is still empty, so a count of 0 proves
    // that None starts no voice.
    EXPECT_STREQ(GetTextByHash(2), "Quiet");
    EXPECT_EQ(kManager.GetVoiceBank()->GetInstanceCount(), 0u);
    EXPECT_STREQ(GetTextByHash(1), "Hello");
    ASSERT_EQ(kManager.GetVoiceBank()->GetInstanceCount(), 1u);
    EXPECT_TRUE(SoundNameEndsWith(kManager.GetVoiceBank()->GetInstanceAt(0)->GetFilename(), "FemaleVoice\\greet.wav"));
    ASSERT_EQ(kManager.GetInterfaceBank()->GetInner().GetInstanceCount(), 1u);
    // The voice and the interface sound come from different banks and play together, so the output
    // is their sum, the level of 3000.
    EXPECT_FLOAT_EQ(Render(1024).back(), ToFloat(1000) + ToFloat(2000));
    kManager.Shutdown();
    EXPECT_STREQ(GetTextByHash(1), "Hello");  // without banks the hooks play nothing
}

namespace
{
// An audio system of no library the sound manager can start: its start-up fails.
class UnstartableAudioSystem final : public NiAudioSystem
{
public:
    // This is the result the test depends on. The remaining overrides are inert answers that make
    // the class complete.
    bool Startup(const char*) override { return false; }
    NiAudioSource* CreateSource(uint32_t) override { return nullptr; }
    int32_t GetSpeakerType() override { return 0; }
    bool SetSpeakerType(int32_t) override { return false; }
    bool SetBestSpeakerType() override { return false; }
    const char* GetLastError() override { return "no library"; }
    bool QueryCapability() override { return false; }
    bool SetRoomType(int32_t) override { return false; }
    int32_t GetRoomType() override { return 0; }
};
}  // namespace

// When the audio library cannot start, start-up reports false, the banks stay (with their voices)
// but every one is disabled, and every play operation plays nothing.
TEST_F(SoundManagerTest, AnAudioLibraryThatCannotStartLeavesEveryBankDisabledAndSilent)
{
    // Holds a reference to the fixture's audio system, so it stays alive while another one is
    // installed in its place.
    NiRefPtr<NiAudioSystem> spLibrary(NiAudioSystem::GetAudioSystem());
    NiAudioSystem::SetAudioSystem(new UnstartableAudioSystem());
    // Puts the library back from a destructor, because a failing ASSERT leaves the test early. It
    // is declared after the pointer it refers to and is therefore destroyed before it.
    struct Restore
    {
        NiRefPtr<NiAudioSystem>& rspLibrary;
        ~Restore() { NiAudioSystem::SetAudioSystem(rspLibrary.get()); }
    } kRestore{spLibrary};
    // Started() cannot be used here, since it expects start-up to succeed. The manager still goes
    // to the fixture, which destroys it after the library has been put back.
    m_spManager = std::make_unique<SoundManager>();
    EXPECT_FALSE(m_spManager->Initialize());
    ASSERT_NE(m_spManager->GetMusicBank(), nullptr);
    EXPECT_EQ(m_spManager->GetVoicePool().GetCount(), 100 - 32);
    EXPECT_EQ(SoundBankList::GetCount(), 9u);
    for (size_t i = 0; i < SoundBankList::GetCount(); ++i)
        EXPECT_FALSE(SoundBankList::GetAt(i)->IsEnabled()) << i;
    // Unlike after a shutdown, the banks exist here, so these nulls come from banks that are
    // disabled and not from absent ones.
    EXPECT_EQ(m_spManager->PlayUiSound(4), nullptr);
    EXPECT_EQ(m_spManager->Play3DSound("x", NiPoint3()), nullptr);
    EXPECT_EQ(m_spManager->PlayTextVoice("x"), nullptr);
}
