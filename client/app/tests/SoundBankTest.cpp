// Sound banks over the engine audio system, rendered through the loopback driver: the voice
// pool, slots kept loaded, named sounds with their data cache and free lists, nearer sounds
// taking the farthest voice, the interface and footstep banks, the bank list and the master
// volume, and names that would leave the sound folder.
#include "SoundTestSupport.h"

#include "client/app/sound/FootstepBank.h"
#include "client/app/sound/IndexedSoundBank.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/NamedSoundBank.h"
#include "client/app/sound/NearestSoundBank.h"

#include "engine/core/scene/nodes/NiNode.h"

using audiotest::MakeRamp;
using audiotest::MaxAbs;
using audiotest::ToFloat;

namespace
{
SoundKey BankSlotKey(int32_t iIndex)
{
    SoundKey kKey;
    kKey.iIndex = iIndex;
    return kKey;
}

SoundKey BankNameKey(const char* pcName)
{
    SoundKey kKey;
    kKey.pcName = pcName;
    return kKey;
}
}

class SoundBankTest : public SoundTest
{
};

TEST_F(SoundBankTest, VoicePoolGrantsWhatIsLeftAndInitGivesTheOldLimitBack)
{
    SoundVoicePool kPool(10);
    struct Case
    {
        int32_t iAsk;
        int32_t iGranted;
        int32_t iLeft;
    };
    for (const Case& kCase : {Case{4, 4, 6}, Case{0, 0, 6}, Case{-3, 0, 6}, Case{9, 6, 0}, Case{1, 0, 0}})
    {
        EXPECT_EQ(kPool.Take(kCase.iAsk), kCase.iGranted) << kCase.iAsk;
        EXPECT_EQ(kPool.GetCount(), kCase.iLeft) << kCase.iAsk;
    }

    SoundVoicePool kSmall(5);
    IndexedSoundBank kBank;
    EXPECT_FALSE(kBank.Init(kSmall, 8));  // only 5 left: the bank works with what it got
    EXPECT_EQ(kBank.GetVoiceLimit(), 5);
    EXPECT_EQ(kSmall.GetCount(), 0);
    EXPECT_TRUE(kBank.Init(kSmall, 2));  // the 5 go back first
    EXPECT_EQ(kBank.GetVoiceLimit(), 2);
    EXPECT_EQ(kSmall.GetCount(), 3);

    // Without an audio system nothing changes.
    UnregisterAudioLoaders();
    IndexedSoundBank kSilent;
    EXPECT_FALSE(kSilent.Init(kSmall, 1));
    EXPECT_EQ(kSilent.GetVoiceLimit(), 0);
    EXPECT_EQ(kSmall.GetCount(), 3);
    RegisterAudioLoaders();
}

TEST_F(SoundBankTest, IndexedSlotPlaysItsFileExactlyAndStaysLoaded)
{
    StartAudio();
    const std::vector<int16_t> kSound = MakeRamp(2000, 2);
    WriteSound("a.wav", kSound);
    auto spBank = MakeBank<IndexedSoundBank>(2);
    spBank->AllocateSlots(3);
    spBank->SetName(0, "a.wav");
    spBank->SetName(1, "late.wav");
    spBank->SetName(5, "ignored.wav");  // outside the table: nothing

    NiAudioSource* pkSource = spBank->Play(BankSlotKey(0), false, false);
    ASSERT_NE(pkSource, nullptr);
    EXPECT_EQ(spBank->GetSourceAt(0), pkSource);
    EXPECT_EQ(spBank->GetInstanceCount(), 1u);
    const std::vector<float> kOut = Render(2400);
    for (size_t i = 0; i < kSound.size(); ++i)
        ASSERT_EQ(kOut[i], ToFloat(kSound[i])) << i;
    EXPECT_EQ(MaxAbs(kOut, kSound.size()), 0.0);

    // Finished instances are dropped; the slot keeps its loaded source.
    m_pkSystem->UpdateAllSources(1.0f);
    spBank->Update(1.0f);
    EXPECT_EQ(spBank->GetInstanceCount(), 0u);
    EXPECT_EQ(spBank->GetSourceAt(0), pkSource);
    EXPECT_TRUE(pkSource->IsLoaded());

    // A missing file leaves the slot empty and is tried again on the next play.
    EXPECT_EQ(spBank->Play(BankSlotKey(1), false, false), nullptr);
    EXPECT_EQ(spBank->GetSourceAt(1), nullptr);
    WriteSound("late.wav", kSound);
    EXPECT_NE(spBank->Play(BankSlotKey(1), false, false), nullptr);

    // Keys with a name, slots without a name or outside the table, and a full bank play nothing.
    EXPECT_EQ(spBank->Play(BankNameKey("a.wav"), false, false), nullptr);
    for (int32_t iSlot : {2, 3, -1})
        EXPECT_EQ(spBank->Play(BankSlotKey(iSlot), false, false), nullptr) << iSlot;
    EXPECT_NE(spBank->Play(BankSlotKey(0), false, false), nullptr);
    EXPECT_TRUE(spBank->IsFull());
    EXPECT_EQ(spBank->Play(BankSlotKey(0), false, false), nullptr);

    // ReleaseSlot stops the slot's source and empties the slot.
    spBank->ReleaseSlot(BankSlotKey(0));
    EXPECT_EQ(spBank->GetSourceAt(0), nullptr);
    EXPECT_EQ(spBank->GetInstanceCount(), 1u);
}

TEST_F(SoundBankTest, IndexedSlotPlayedWhilePlayingCountsTwice)
{
    StartAudio();
    const std::vector<int16_t> kSound = MakeRamp(4000, 2);
    WriteSound("a.wav", kSound);
    auto spBank = MakeBank<IndexedSoundBank>(3);
    spBank->AllocateSlots(1);
    spBank->SetName(0, "a.wav");
    NiAudioSource* pkSource = spBank->Play(BankSlotKey(0), true, false);
    ASSERT_NE(pkSource, nullptr);
    EXPECT_EQ(pkSource->GetLoopCount(), 0);
    Render(1000);
    EXPECT_EQ(spBank->Play(BankSlotKey(0), false, false), pkSource);
    EXPECT_EQ(pkSource->GetLoopCount(), 1);
    EXPECT_EQ(spBank->GetInstanceCount(), 2u);
    EXPECT_EQ(pkSource->GetStatus(), NiAudioSource::PLAYING);
    // Both entries go once it stops.
    pkSource->Stop();
    spBank->Update(1.0f);
    EXPECT_EQ(spBank->GetInstanceCount(), 0u);
}

TEST_F(SoundBankTest, NamedBankPlaysOnceSharesDataAndRecyclesSources)
{
    StartAudio();
    const std::vector<int16_t> kSound = MakeRamp(500, 2);
    WriteSound("a.wav", kSound);
    auto spBank = MakeBank<NamedSoundBank>(3);
    spBank->SetCacheSize(4);

    // Asked to loop, a named bank still plays once.
    NiAudioSource* pkFirst = spBank->Play(BankNameKey("a.wav"), true, true);
    NiAudioSource* pkSecond = spBank->Play(BankNameKey("a.wav"), false, false);
    ASSERT_NE(pkFirst, nullptr);
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_FALSE(pkFirst->GetStreamed());
    EXPECT_EQ(static_cast<NiMilesSource*>(pkFirst)->GetDataHandle(),
        static_cast<NiMilesSource*>(pkSecond)->GetDataHandle());
    EXPECT_EQ(spBank->GetDataCount(), 1u);
    EXPECT_EQ(spBank->Play(BankSlotKey(0), false, false), nullptr);  // no file name
    const std::vector<float> kOut = Render(1200);
    for (size_t i = 0; i < kSound.size(); ++i)
        ASSERT_FLOAT_EQ(kOut[i], 2.0f * ToFloat(kSound[i])) << i;
    EXPECT_EQ(MaxAbs(kOut, kSound.size()), 0.0);

    // Of two finished holders of one data, the first is recycled and the last stays cached.
    m_pkSystem->UpdateAllSources(1.0f);
    spBank->Update(1.0f);
    EXPECT_EQ(spBank->GetInstanceCount(), 0u);
    EXPECT_FALSE(spBank->IsCached(pkFirst));
    EXPECT_TRUE(spBank->IsCached(pkSecond));
    EXPECT_EQ(spBank->GetFreeCount(NiAudioSource::TYPE_PLAIN), 1u);
    EXPECT_TRUE(pkSecond->IsLoaded());

    // The next plain play reuses the free source.
    EXPECT_EQ(spBank->Play(BankNameKey("a.wav"), false, false), pkFirst);
    EXPECT_EQ(spBank->GetFreeCount(NiAudioSource::TYPE_PLAIN), 0u);
}

TEST_F(SoundBankTest, CacheTrimFreesTheLeastRecentlyUsedDataOnceNoneOfItsSourcesPlays)
{
    StartAudio();
    WriteSound("a.wav", MakeRamp(48000, 2));
    WriteSound("b.wav", MakeRamp(300, 2, 5));
    auto spBank = MakeBank<NamedSoundBank>(3);
    spBank->SetCacheSize(1);

    NiAudioSource* pkA = spBank->Play(BankNameKey("a.wav"), false, false);
    NiAudioSource* pkB = spBank->Play(BankNameKey("b.wav"), false, false);
    ASSERT_NE(pkA, nullptr);
    ASSERT_NE(pkB, nullptr);
    ASSERT_EQ(spBank->GetDataCount(), 2u);
    const void* pvA = static_cast<NiMilesSource*>(pkA)->GetDataHandle();
    EXPECT_EQ(spBank->GetDataList().back(), pvA);

    // a is the least recently used but still plays: it stays.
    Render(600);
    m_pkSystem->UpdateAllSources(1.0f);
    spBank->Update(1.0f);
    EXPECT_EQ(spBank->GetDataCount(), 2u);
    EXPECT_TRUE(spBank->IsCached(pkA));
    EXPECT_TRUE(pkA->IsLoaded());

    // Once it no longer plays, the next update frees it (one entry per update).
    pkA->Stop();
    spBank->Update(2.0f);
    EXPECT_EQ(spBank->GetDataCount(), 1u);
    EXPECT_FALSE(spBank->IsCached(pkA));
    EXPECT_FALSE(pkA->IsLoaded());
    EXPECT_EQ(spBank->GetFreeCount(NiAudioSource::TYPE_PLAIN), 1u);
    EXPECT_TRUE(pkB->IsLoaded());
    EXPECT_EQ(spBank->GetDataList().front(), static_cast<NiMilesSource*>(pkB)->GetDataHandle());
    spBank->Update(3.0f);
    EXPECT_EQ(spBank->GetDataCount(), 1u);
}

TEST_F(SoundBankTest, NearerPositionedSoundTakesTheFarthestVoice)
{
    StartAudio();
    WriteSound("p.wav", audiotest::MakeSine(48000, 440.0), 1);
    auto spBank = MakeBank<NearestSoundBank>(2);
    spBank->SetCacheSize(10);

    NiAudioSource* pkNear = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 1000.0f, 0.0f), false);
    NiAudioSource* pkFar = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 2000.0f, 0.0f), false);
    ASSERT_NE(pkNear, nullptr);
    ASSERT_NE(pkFar, nullptr);
    EXPECT_EQ(pkFar->GetWorldTranslate().y, 2000.0f);
    ASSERT_TRUE(spBank->IsFull());

    // Farther than every instance, beyond the audible range, or plain: refused.
    EXPECT_EQ(spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 3000.0f, 0.0f), false), nullptr);
    EXPECT_EQ(spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 6000.0f, 0.0f), false), nullptr);
    EXPECT_EQ(spBank->Play(BankNameKey("p.wav"), false, false), nullptr);
    EXPECT_EQ(spBank->GetInstanceCount(), 2u);
    EXPECT_EQ(pkFar->GetStatus(), NiAudioSource::PLAYING);

    // Nearer: the farthest instance stops and, its data being shared, is recycled; the free
    // list hands that very source to the new sound, which plays at the nearer position.
    NiAudioSource* pkNew = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 500.0f, 0.0f), false);
    ASSERT_NE(pkNew, nullptr);
    EXPECT_EQ(pkNew, pkFar);
    EXPECT_EQ(pkNew->GetWorldTranslate().y, 500.0f);
    EXPECT_EQ(pkNew->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_EQ(spBank->GetFreeCount(NiAudioSource::TYPE_POSITIONED), 0u);
    EXPECT_TRUE(spBank->HasInstance(pkNear));
    EXPECT_EQ(spBank->GetInstanceCount(), 2u);
    EXPECT_GT(MaxAbs(Render(2400)), 0.0);

}

TEST_F(SoundBankTest, PositionedInstanceThatMovesOutOfRangeStopsAtTheNextUpdate)
{
    StartAudio();
    WriteSound("p.wav", audiotest::MakeSine(48000, 440.0), 1);
    auto spBank = MakeBank<NamedSoundBank>(2);
    EXPECT_EQ(spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 5001.0f, 0.0f), false), nullptr);
    NiAudioSource* pkSource = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 4999.0f, 0.0f), false);
    ASSERT_NE(pkSource, nullptr);
    float fMin = 0.0f;
    float fMax = 0.0f;
    pkSource->GetMinMaxDistance(fMin, fMax);
    EXPECT_EQ(fMin, SoundBank::kDefaultMinDistance);
    EXPECT_EQ(fMax, SoundBank::kMaxDistance);
    spBank->Update(0.5f);
    EXPECT_TRUE(spBank->HasInstance(pkSource));

    pkSource->SetTranslate(NiPoint3(0.0f, 5100.0f, 0.0f));
    pkSource->UpdateWorldTransform();
    spBank->Update(1.0f);
    EXPECT_FALSE(spBank->HasInstance(pkSource));
    EXPECT_NE(pkSource->GetStatus(), NiAudioSource::PLAYING);
}

TEST_F(SoundBankTest, PlayAttachedFollowsTheNode)
{
    StartAudio();
    WriteSound("p.wav", audiotest::MakeSine(48000, 440.0), 1);
    auto spBank = MakeBank<NamedSoundBank>(2);
    NiRefPtr<NiNode> spNode = new NiNode();
    spNode->SetTranslate(NiPoint3(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(spBank->PlayAttached(BankNameKey("p.wav"), nullptr, false), nullptr);
    NiAudioSource* pkSource = spBank->PlayAttached(BankNameKey("p.wav"), spNode.get(), false);
    ASSERT_NE(pkSource, nullptr);
    EXPECT_EQ(pkSource->GetParent(), spNode.get());
    EXPECT_EQ(pkSource->GetWorldTranslate().y, 20.0f);
    spBank->ReleaseAll();
    EXPECT_EQ(spNode->GetChildCount(), 0u);
    EXPECT_EQ(spBank->GetInstanceCount(), 0u);

    // A source reused from the free list after a positioned play stands at the node, not at the
    // node plus its old position.
    spBank->SetCacheSize(10);
    NiAudioSource* pkFirst = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 3000.0f, 0.0f), false);
    NiAudioSource* pkSecond = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(0.0f, 3000.0f, 0.0f), false);
    ASSERT_NE(pkFirst, nullptr);
    ASSERT_NE(pkSecond, nullptr);
    pkFirst->Stop();
    pkSecond->Stop();
    spBank->Update(1.0f);
    ASSERT_EQ(spBank->GetFreeCount(NiAudioSource::TYPE_POSITIONED), 1u);
    EXPECT_EQ(spBank->PlayAttached(BankNameKey("p.wav"), spNode.get(), false), pkFirst);
    EXPECT_EQ(pkFirst->GetWorldTranslate().y, 20.0f);
}

TEST_F(SoundBankTest, InterfaceAndFootstepBanksFillTheirTables)
{
    StartAudio();
    auto spInterface = MakeBank<InterfaceSoundBank>(6);
    EXPECT_EQ(m_kPool.GetCount(), 100 - 6 - 5);
    EXPECT_EQ(spInterface->GetInner().GetVoiceLimit(), 5);
    EXPECT_EQ(spInterface->GetInner().GetCacheSize(), 7);
    EXPECT_EQ(spInterface->GetNameCount(), 47);
    EXPECT_STREQ(spInterface->GetName(4), "interface\\SFX_CLICK.wav");
    EXPECT_STREQ(spInterface->GetName(27), "interface\\SFX_WDClosed.wav");
    EXPECT_STREQ(spInterface->GetName(46), "interface\\MysteryVaultAlarm.wav");
    EXPECT_EQ(spInterface->GetName(10), nullptr);

    // Volume and the enabled switch reach the inner bank.
    spInterface->SetVolume(0.25f);
    EXPECT_EQ(spInterface->GetInner().GetVolume(), 0.25f);
    spInterface->SetEnabled(false);
    EXPECT_FALSE(spInterface->GetInner().IsEnabled());
    spInterface->SetEnabled(true);

    const std::vector<int16_t> kSound = MakeRamp(300, 2);
    WriteSound("interface/Hello.wav", kSound);
    NiAudioSource* pkSource = spInterface->PlayByName("Hello");
    ASSERT_NE(pkSource, nullptr);
    EXPECT_TRUE(spInterface->GetInner().HasInstance(pkSource));
    EXPECT_EQ(Render(10)[0], 0.25f * ToFloat(kSound[0]));
    EXPECT_EQ(spInterface->PlayByName("Missing"), nullptr);
    EXPECT_EQ(spInterface->PlayByName(nullptr), nullptr);

    auto spFootsteps = MakeBank<FootstepBank>(1);
    EXPECT_EQ(spFootsteps->GetNameCount(), 2);
    EXPECT_STREQ(spFootsteps->GetName(0), "run_nor.wav");
    EXPECT_EQ(spFootsteps->GetName(1), nullptr);
}

TEST_F(SoundBankTest, BankListWalksEveryBankAndTheMasterVolumeScalesEveryGain)
{
    StartAudio();
    const size_t uiBefore = SoundBankList::GetCount();
    {
        auto spInterface = MakeBank<InterfaceSoundBank>(6);
        auto spNamed = MakeBank<NamedSoundBank>(2);
        EXPECT_EQ(SoundBankList::GetCount(), uiBefore + 3);  // the inner bank is a bank of the list

        const std::vector<int16_t> kSound = Constant(48000, 8000);
        WriteSound("c.wav", kSound);
        spNamed->SetVolume(0.5f);
        NiAudioSource* pkSource = spNamed->Play(BankNameKey("c.wav"), false, false);
        ASSERT_NE(pkSource, nullptr);
        EXPECT_FLOAT_EQ(pkSource->GetGain(), 0.5f);
        SetSoundMasterVolume(0.5f);
        EXPECT_EQ(GetSoundMasterVolume(), 0.5f);
        EXPECT_EQ(GetMasterVolume(), 0.5f);
        EXPECT_FLOAT_EQ(pkSource->GetGain(), 0.25f);
        EXPECT_FLOAT_EQ(Render(10)[0], 0.25f * ToFloat(8000));

        SoundBankList::EnableAll(false);
        EXPECT_FALSE(spInterface->GetInner().IsEnabled());
        EXPECT_EQ(spNamed->Play(BankNameKey("c.wav"), false, false), nullptr);
        SoundBankList::StopAll();
        EXPECT_NE(pkSource->GetStatus(), NiAudioSource::PLAYING);
        EXPECT_EQ(MaxAbs(Render(100)), 0.0);
    }
    EXPECT_EQ(SoundBankList::GetCount(), uiBefore);

    // A bank nothing owns is deleted by DeleteAll.
    new NamedSoundBank();
    EXPECT_EQ(SoundBankList::GetCount(), uiBefore + 1);
    SoundBankList::DeleteAll();
    EXPECT_EQ(SoundBankList::GetCount(), 0u);
}

TEST_F(SoundBankTest, NamesThatLeaveTheSoundFolderOrDoNotFitAreRefused)
{
    StartAudio();
    const std::vector<int16_t> kSound = MakeRamp(300, 2);
    audiotest::WriteBytes(HostPath("outside.wav"), audiotest::MakeWaveBytes(kSound, 2, kRate));
    WriteSound("inside.wav", kSound);
    auto spBank = MakeBank<NamedSoundBank>(4);
    const std::string kLong(600, 'x');
    const std::string kAbsolute = os::ToGamePath(HostPath("outside.wav"));
    for (const char* pcName : {"..\\outside.wav", "interface\\..\\..\\outside.wav", kAbsolute.c_str(), kLong.c_str(), ""})
    {
        EXPECT_EQ(spBank->Play(BankNameKey(pcName), false, false), nullptr) << pcName;
        EXPECT_EQ(spBank->PlayAt(BankNameKey(pcName), NiPoint3(), false), nullptr) << pcName;
    }
    EXPECT_NE(spBank->Play(BankNameKey("inside.wav"), false, false), nullptr);
}

TEST_F(SoundBankTest, BanksPlayNothingBeforeTheAudioSystemStartsOrWhileDisabled)
{
    WriteSound("a.wav", MakeRamp(300, 2));
    auto spBank = MakeBank<NamedSoundBank>(2);
    EXPECT_EQ(spBank->Play(BankNameKey("a.wav"), false, false), nullptr);  // no provider yet
    StartAudio();
    spBank->SetEnabled(false);
    EXPECT_EQ(spBank->Play(BankNameKey("a.wav"), false, false), nullptr);
    spBank->SetEnabled(true);
    EXPECT_NE(spBank->Play(BankNameKey("a.wav"), false, false), nullptr);
}

TEST_F(SoundBankTest, IndexedSlotPlaysPositionedAndMovesBetweenNodes)
{
    StartAudio();
    WriteSound("p.wav", audiotest::MakeSine(48000, 440.0), 1);
    auto spBank = MakeBank<IndexedSoundBank>(3);
    spBank->AllocateSlots(2);
    spBank->SetName(0, "p.wav");

    // Beyond the audible range, with a name key or an empty slot: nothing is loaded or played.
    EXPECT_EQ(spBank->PlayAt(BankSlotKey(0), NiPoint3(0.0f, 6000.0f, 0.0f), false), nullptr);
    EXPECT_EQ(spBank->GetSourceAt(0), nullptr);
    EXPECT_EQ(spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(), false), nullptr);
    EXPECT_EQ(spBank->PlayAt(BankSlotKey(1), NiPoint3(), false), nullptr);

    NiAudioSource* pkSource = spBank->PlayAt(BankSlotKey(0), NiPoint3(0.0f, 300.0f, 0.0f), true);
    ASSERT_NE(pkSource, nullptr);
    EXPECT_EQ(pkSource->GetType(), NiAudioSource::TYPE_POSITIONED);
    EXPECT_EQ(pkSource->GetLoopCount(), 0);
    EXPECT_EQ(pkSource->GetWorldTranslate().y, 300.0f);
    EXPECT_EQ(spBank->GetSourceAt(0), pkSource);

    // The slot's one source follows the node it is played on, leaving the node it was on.
    NiRefPtr<NiNode> spFirst = new NiNode();
    NiRefPtr<NiNode> spSecond = new NiNode();
    spFirst->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
    spSecond->SetTranslate(NiPoint3(0.0f, 40.0f, 0.0f));
    EXPECT_EQ(spBank->PlayAttached(BankSlotKey(0), nullptr, false), nullptr);
    EXPECT_EQ(spBank->PlayAttached(BankSlotKey(0), spFirst.get(), false), pkSource);
    EXPECT_EQ(pkSource->GetParent(), spFirst.get());
    EXPECT_EQ(pkSource->GetWorldTranslate().x, 10.0f);
    EXPECT_EQ(spBank->PlayAttached(BankSlotKey(0), spSecond.get(), false), pkSource);
    EXPECT_EQ(pkSource->GetLoopCount(), 1);
    EXPECT_EQ(spFirst->GetChildCount(), 0u);
    EXPECT_EQ(pkSource->GetParent(), spSecond.get());
    EXPECT_EQ(pkSource->GetWorldTranslate().y, 40.0f);
    EXPECT_EQ(spBank->GetInstanceCount(), 3u);
    EXPECT_GT(MaxAbs(Render(2400)), 0.0);

    // Releasing detaches the slot's source and empties the slots.
    spBank->ReleaseAll();
    EXPECT_EQ(spSecond->GetChildCount(), 0u);
    EXPECT_EQ(spBank->GetSourceAt(0), nullptr);
    EXPECT_EQ(spBank->GetInstanceCount(), 0u);
}

TEST_F(SoundBankTest, NearestBankKeepsUniqueDataCachedAndRefusesWhenNoInstanceIsFarther)
{
    StartAudio();
    WriteSound("p.wav", audiotest::MakeSine(48000, 440.0), 1);
    WriteSound("q.wav", audiotest::MakeSine(48000, 220.0), 1);
    auto spBank = MakeBank<NearestSoundBank>(2);
    spBank->SetCacheSize(10);

    // Two instances at the listener: no instance is farther than 0, so nothing gives way.
    NiAudioSource* pkP = spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(), false);
    NiAudioSource* pkQ = spBank->PlayAt(BankNameKey("q.wav"), NiPoint3(), false);
    ASSERT_NE(pkP, nullptr);
    ASSERT_NE(pkQ, nullptr);
    EXPECT_EQ(spBank->PlayAt(BankNameKey("p.wav"), NiPoint3(), false), nullptr);

    // At equal distances the first instance met gives way; its data being the only copy, it
    // stays cached and loaded instead of going to the free list.
    for (NiAudioSource* pkSource : {pkP, pkQ})
    {
        pkSource->SetTranslate(NiPoint3(0.0f, 1000.0f, 0.0f));
        pkSource->UpdateWorldTransform();
    }
    NiAudioSource* pkNew = spBank->PlayAt(BankNameKey("q.wav"), NiPoint3(0.0f, 100.0f, 0.0f), false);
    ASSERT_NE(pkNew, nullptr);
    EXPECT_FALSE(spBank->HasInstance(pkP));
    EXPECT_NE(pkP->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_TRUE(spBank->IsCached(pkP));
    EXPECT_TRUE(pkP->IsLoaded());
    EXPECT_EQ(spBank->GetFreeCount(NiAudioSource::TYPE_POSITIONED), 0u);
    EXPECT_TRUE(spBank->HasInstance(pkQ));
    EXPECT_TRUE(spBank->HasInstance(pkNew));
}
