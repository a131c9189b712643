// The music bank (crossfades, fades, map music and its replays) and the environment bank (the
// ambience table of a map, its areas started and stopped as the character moves), rendered
// through the loopback driver.
#include "SoundTestSupport.h"

#include "client/app/sound/EnvironmentBank.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/SampleSounds.h"
#include "platform/audio/WaveImage.h"
#include "platform/os/File.h"

#include <deque>

using audiotest::MaxAbs;
using audiotest::ToFloat;

namespace
{
// A relative tolerance: it is multiplied by the level of the louder track where it is used, so for
// a level of 3000 it allows a difference of 0.002 * 3000 = 6.
constexpr float kMusicTolerance = 0.002f;

// A MapViewInfoTable row: three track names, the replay delay and the music volume.
SoundTableRow MapRow(uint16_t usId, const char* pcA, const char* pcB, const char* pcC, uint16_t usDelayMs,
    uint32_t uiVolume)
{
    // The row starts at the shortest length the table takes and the fields are set at fixed byte
    // offsets. The three names lie 32 bytes apart (14, 46, 78), and the delay follows the last one
    // at 78 + 32 = 110. A name of "-" means no track.
    SoundTableRow kRow(MapViewInfoTable::kMinRowLength);
    kRow.U16(0, usId).Text(14, pcA).Text(46, pcB).Text(78, pcC).U16(110, usDelayMs).U32(164, uiVolume);
    return kRow;
}

// One area of an ambience table, in the order the tests' brace lists use: sound, x, y, radius,
// marker, volume, kind. The members have no defaults, and a new one in the middle would shift the
// values of every list below.
struct AreaRow
{
    const char* pcSound;
    float fX;
    float fY;
    float fRadius;
    // A row with 1.0 here gives no area; the areas that are loaded have 0.0.
    float fMarker;
    // A percentage: 50 becomes a volume factor of 0.5.
    int32_t iVolume;
    // 0 plays as a plain loop in one of the bank's slots, 1 as a positioned sound with its own
    // record. An area of kind 2 is loaded, but it has no id while the character stands in it.
    int32_t iKind;
};

// Builds a full row first and then copies its leading bytes into a row of uiLength, so a test can
// cut a valid row anywhere. The kind fills bytes 152 to 155, so a length of 155 loses just its
// last byte.
SoundTableRow AmbienceRow(const AreaRow& kArea, size_t uiLength = AmbienceTableFile::kMinRowLength)
{
    SoundTableRow kRow(AmbienceTableFile::kMinRowLength);
    // The name field runs from byte 32 up to the x coordinate at 128, which is 96 bytes.
    kRow.Text(32, kArea.pcSound).F32(128, kArea.fX).F32(132, kArea.fY).F32(136, kArea.fRadius);
    kRow.F32(140, kArea.fMarker).I32(148, kArea.iVolume).I32(152, kArea.iKind);
    SoundTableRow kCut(uiLength);
    // The string is built from a pointer and a length because the row holds zero bytes that would
    // end a C string early. The minimum keeps the copy inside the full row when uiLength is
    // larger.
    kCut.Text(0, std::string(reinterpret_cast<const char*>(kRow.Bytes().data()), std::min(uiLength, kRow.Bytes().size())));
    return kCut;
}
}

// Runs a music bank on time that the tests hand in: UpdateAllSources moves the fades of the
// sources, the bank's Update moves its own state, and Render gives the sound that results. Nothing
// advances by the real clock alone, so a test must call both updates where it expects a finished
// fade to be cleaned up.
class MusicBankTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        StartAudio();
        m_spMusic = MakeBank<MusicBank>(2);
        // The bank's random draws come from m_kRandom, front first, and are 0 once it is empty. A
        // test can therefore fix each choice, and the size of the queue shows how many draws were
        // made.
        GetSoundServices().random = [this]() {
            const int iValue = m_kRandom.empty() ? 0 : m_kRandom.front();
            if (!m_kRandom.empty())
                m_kRandom.pop_front();
            return iValue;
        };
    }
    void TearDown() override
    {
        // The bank goes before the base fixture takes its part down, the reverse of the order in
        // SetUp.
        m_spMusic.reset();
        SoundTest::TearDown();
    }
    // A sample of the next rendered frames, late enough that the library's gain ramp is done.
    float NextSample() { return Render(1024).back(); }

    std::unique_ptr<MusicBank> m_spMusic;
    // The draws still to be handed out, the next one in front.
    std::deque<int> m_kRandom;
};

TEST_F(MusicBankTest, NewTrackCrossfadesOverTheFadeTimeAndTheOldOneEnds)
{
    // A constant signal makes every rendered sample equal to its level times the gain, so one
    // sample is enough to read the gain.
    WriteSound("m1.wav", Constant(48000, 1000));
    WriteSound("m2.wav", Constant(48000, 3000));
    EXPECT_EQ(m_spMusic->GetNameCount(), 2);
    EXPECT_STREQ(m_spMusic->GetName(1), "bogus");

    m_spMusic->PlayMusic("m1.wav", true, 1.0f);
    NiAudioSource* pkFirst = m_spMusic->GetSourceAt(0);
    ASSERT_NE(pkFirst, nullptr);
    EXPECT_TRUE(pkFirst->GetStreamed());
    EXPECT_EQ(m_spMusic->GetState(), MusicBank::STATE_STARTED);
    EXPECT_TRUE(m_spMusic->IsPlaying());
    EXPECT_EQ(pkFirst->GetFadeStartGain(), 0.0f);
    EXPECT_EQ(pkFirst->GetFadeDuration(), MusicBank::kDefaultFadeSeconds);
    EXPECT_TRUE(HasDebugLine("*************** namem1.wav**************************\n"));
    const float fStart = pkFirst->GetFadeStartTime();
    // Times are counted from the start the source itself reports. Half the level after 3 seconds
    // fits a linear fade of 6 seconds, and 6.5 seconds lies past its end.
    m_pkSystem->UpdateAllSources(fStart + 3.0f);
    EXPECT_NEAR(NextSample(), 0.5f * ToFloat(1000), 1e-4f);
    m_pkSystem->UpdateAllSources(fStart + 6.5f);
    EXPECT_FLOAT_EQ(NextSample(), ToFloat(1000));

    // The same name in any letter case changes nothing.
    m_spMusic->PlayMusic("M1.WAV", true, 1.0f);
    EXPECT_EQ(m_spMusic->GetSourceAt(0), pkFirst);
    // The finished fade left no start time, and -1 shows that the repeated request began no new
    // one.
    EXPECT_EQ(pkFirst->GetFadeStartTime(), -1.0f);

    // A new name: the first fades out in the other slot while the second fades in.
    m_spMusic->PlayMusic("m2.wav", true, 1.0f);
    EXPECT_EQ(m_spMusic->GetCurrentSlot(), 1);
    EXPECT_EQ(m_spMusic->GetOtherSlot(), 0);
    NiAudioSource* pkSecond = m_spMusic->GetSourceAt(1);
    ASSERT_NE(pkSecond, nullptr);
    EXPECT_EQ(pkFirst->GetFadeTargetGain(), 0.0f);
    // In a crossfade the new track begins at 0.0001, not at 0 as the very first track did. This
    // shifts the mix at half time only by about 0.5 * 0.0001 * 3000 = 0.15, well inside the
    // tolerance.
    EXPECT_FLOAT_EQ(pkSecond->GetFadeStartGain(), 0.0001f);
    EXPECT_FLOAT_EQ(pkSecond->GetFadeTargetGain(), 1.0f);
    const float fCross = pkSecond->GetFadeStartTime();
    // Both fades share one start time, so a single clock value puts them at the same point: at 3
    // seconds the mix is 500 + 1500 = 2000.
    EXPECT_EQ(pkFirst->GetFadeStartTime(), fCross);
    m_pkSystem->UpdateAllSources(fCross + 3.0f);
    EXPECT_NEAR(NextSample(), 0.5f * ToFloat(1000) + 0.5f * ToFloat(3000), kMusicTolerance * ToFloat(3000));

    // At the end of the fade the old slot is stopped and released.
    m_pkSystem->UpdateAllSources(fCross + 6.5f);
    // The sources get the new time first and the bank after them. Idle means here that no fade is
    // under way: the second track goes on playing, as the next sample shows.
    m_spMusic->Update(fCross + 6.5f);
    EXPECT_EQ(m_spMusic->GetSourceAt(0), nullptr);
    EXPECT_EQ(m_spMusic->GetState(), MusicBank::STATE_IDLE);
    EXPECT_FLOAT_EQ(NextSample(), ToFloat(3000));
}

TEST_F(MusicBankTest, WithoutFadesANewTrackStartsAtOnceInTheCurrentSlot)
{
    WriteSound("m1.wav", Constant(48000, 1000));
    WriteSound("m2.wav", Constant(48000, 3000));
    // Without a fade time there is nothing to overlap, so the new track replaces the old one in
    // slot 0 and slot 1 stays empty.
    m_spMusic->SetFadeTime(0.0f);
    m_spMusic->PlayMusic("m1.wav", true, 1.0f);
    EXPECT_FLOAT_EQ(NextSample(), ToFloat(1000));
    m_spMusic->PlayMusic("m2.wav", true, 1.0f);
    EXPECT_EQ(m_spMusic->GetCurrentSlot(), 0);
    EXPECT_EQ(m_spMusic->GetSourceAt(1), nullptr);
    EXPECT_FLOAT_EQ(NextSample(), ToFloat(3000));

    m_spMusic->StopMusic();
    // With no fade the stop is complete at once and the fading-out state is skipped.
    EXPECT_EQ(m_spMusic->GetState(), MusicBank::STATE_IDLE);
    EXPECT_FALSE(m_spMusic->IsPlaying());
    EXPECT_EQ(MaxAbs(Render(256)), 0.0);
    // The name is kept: the same track is not started again.
    m_spMusic->PlayMusic("m2.wav", true, 1.0f);
    EXPECT_EQ(MaxAbs(Render(256)), 0.0);
}

TEST_F(MusicBankTest, StopFadesOutAndAMissingFileLeavesTheMusicStopped)
{
    WriteSound("m1.wav", Constant(48000, 1000));
    m_spMusic->PlayMusic("m1.wav", true, 1.0f);
    NiAudioSource* pkSource = m_spMusic->GetSourceAt(0);
    ASSERT_NE(pkSource, nullptr);
    m_spMusic->StopMusic();
    EXPECT_EQ(m_spMusic->GetState(), MusicBank::STATE_FADING_OUT);
    // The bank counts as not playing from the moment of the stop, although the source still has
    // its fade to finish.
    EXPECT_FALSE(m_spMusic->IsPlaying());
    const float fStop = pkSource->GetFadeStartTime();
    m_pkSystem->UpdateAllSources(fStop + 6.0f);
    m_spMusic->Update(fStop + 6.0f);
    EXPECT_EQ(m_spMusic->GetState(), MusicBank::STATE_IDLE);
    EXPECT_NE(pkSource->GetStatus(), NiAudioSource::PLAYING);
    // A stop that was asked for is not an end of the track by itself, so no replay is awaited.
    EXPECT_FALSE(m_spMusic->IsWaitingToReplay());

    m_spMusic->PlayMusic("none.mp3", true, 1.0f);
    EXPECT_FALSE(m_spMusic->IsPlaying());
    EXPECT_EQ(m_spMusic->GetState(), MusicBank::STATE_IDLE);
    EXPECT_EQ(m_spMusic->GetSourceAt(m_spMusic->GetCurrentSlot()), nullptr);
    // The name is recorded even when the file cannot be opened and the slot stays empty.
    EXPECT_EQ(m_spMusic->GetMusicName(), "none.mp3");
}

TEST_F(MusicBankTest, MapMusicIsChosenAtRandomAndReplaysAfterTheMapsDelay)
{
    // The tracks are short so that Render(4800), twice their 2400 samples, runs past the end of
    // one that does not loop.
    WriteSound("t1.wav", Constant(2400, 1000));
    WriteSound("t2.wav", Constant(2400, 2000));
    // Map 7 offers two tracks at half volume and map 9 three. Map 8 has "-" as its first name and
    // counts as having no choice, although two names follow.
    ASSERT_TRUE(MapViewInfoTable::Load(WriteTable("MapViewInfo.qzt", MapViewInfoTable::kLayoutId,
        {MapRow(7, "t1.wav", "t2.wav", "-", 2500, 50), MapRow(8, "-", "t1.wav", "t2.wav", 0, 100),
            MapRow(9, "a", "b", "c", 0, 100)}).c_str()));
    m_spMusic->SetFadeTime(0.0f);

    // The draw is taken modulo the number of choices: 3 mod 2 is 1, the second name.
    m_kRandom = {3};
    m_spMusic->PlayMapMusic(7, false);
    EXPECT_EQ(m_spMusic->GetMapId(), 7);
    EXPECT_EQ(m_spMusic->GetChoiceCount(), 2);
    EXPECT_EQ(m_spMusic->GetLastChoice(), 1);
    EXPECT_EQ(m_spMusic->GetMusicName(), "t2.wav");
    EXPECT_FLOAT_EQ(m_spMusic->GetVolumeFactor(), 0.5f);
    NiAudioSource* pkSource = m_spMusic->GetSourceAt(0);
    ASSERT_NE(pkSource, nullptr);
    EXPECT_FLOAT_EQ(pkSource->GetFadeTargetGain(), 0.5f);
    // The gain of 0.5 is so far only the target of the fade; the sources must be updated once
    // before it can be heard.
    m_pkSystem->UpdateAllSources(pkSource->GetFadeStartTime());
    EXPECT_FLOAT_EQ(NextSample(), 0.5f * ToFloat(2000));

    // The track ends by itself: the bank waits for more than 2 whole seconds (2500 ms).
    Render(4800);
    m_spMusic->Update(100.0f);
    EXPECT_TRUE(m_spMusic->IsWaitingToReplay());
    EXPECT_FALSE(m_spMusic->IsPlaying());
    EXPECT_EQ(m_spMusic->GetStoppedAt(), 100.0f);
    // 102 - 100 is 2 seconds, which is not above the 2 whole seconds of the delay; the 2.5 seconds
    // of the next update are.
    m_spMusic->Update(102.0f);
    EXPECT_TRUE(m_spMusic->IsWaitingToReplay());
    // 4 mod 2 is 0, so the replay draws anew and may take another track than the one that ended.
    m_kRandom = {4};
    m_spMusic->Update(102.5f);
    EXPECT_FALSE(m_spMusic->IsWaitingToReplay());
    EXPECT_TRUE(m_spMusic->IsPlaying());
    EXPECT_EQ(m_spMusic->GetLastChoice(), 0);
    EXPECT_EQ(m_spMusic->GetMusicName(), "t1.wav");
    // The sources have had no update since the replay, and the level expected here is the full one
    // of the file, not the half of map 7.
    EXPECT_FLOAT_EQ(NextSample(), ToFloat(1000));

    // Three names without "-" are three choices.
    m_kRandom = {2};
    m_spMusic->PlayMapMusic(9, false);
    EXPECT_EQ(m_spMusic->GetChoiceCount(), 3);
    EXPECT_EQ(m_spMusic->GetMusicName(), "c");

    // A map without choices is remembered and what plays goes on; its replay does nothing.
    m_spMusic->PlayMusic("t2.wav", false, 1.0f);
    m_spMusic->PlayMapMusic(8, false);
    EXPECT_EQ(m_spMusic->GetMapId(), 8);
    EXPECT_EQ(m_spMusic->GetChoiceCount(), 0);
    EXPECT_EQ(m_spMusic->GetMusicName(), "t2.wav");
    Render(4800);
    m_spMusic->Update(200.0f);
    EXPECT_TRUE(m_spMusic->IsWaitingToReplay());
    // 300 seconds have passed, more than the map's delay of 0 and more than the 180 seconds used
    // without a map, and still nothing is started.
    m_spMusic->Update(500.0f);
    EXPECT_TRUE(m_spMusic->IsWaitingToReplay());
    EXPECT_FALSE(m_spMusic->IsPlaying());
    EXPECT_EQ(MaxAbs(Render(256)), 0.0);
}

TEST_F(MusicBankTest, WithoutAMapEndedMusicReplaysAfter180SecondsOnAOneInThreeDraw)
{
    WriteSound("t1.wav", Constant(2400, 1000));
    m_spMusic->SetFadeTime(0.0f);
    m_spMusic->PlayMusic("t1.wav", false, 1.0f);
    Render(4800);
    m_spMusic->Update(10.0f);
    ASSERT_TRUE(m_spMusic->IsWaitingToReplay());

    // Each draw removes one value, so the queue's size tells whether an update drew at all. Only a
    // remainder of 1 starts the track.
    m_kRandom = {0, 2, 4};
    // 190 - 10 is exactly 180, so no draw is made.
    m_spMusic->Update(190.0f);  // not above 180 seconds
    EXPECT_EQ(m_kRandom.size(), 3u);
    // A failed draw moves the stop time to now, which starts the wait over: 300 is only 109.5
    // seconds later and draws nothing, while 371 is 180.5 seconds later and does.
    m_spMusic->Update(190.5f);  // 0 mod 3: tried again 180 seconds later
    EXPECT_EQ(m_spMusic->GetStoppedAt(), 190.5f);
    EXPECT_TRUE(m_spMusic->IsWaitingToReplay());
    m_spMusic->Update(300.0f);
    EXPECT_EQ(m_kRandom.size(), 2u);
    m_spMusic->Update(371.0f);  // 2 mod 3
    EXPECT_TRUE(m_spMusic->IsWaitingToReplay());
    m_spMusic->Update(552.0f);  // 4 mod 3 is 1
    EXPECT_FALSE(m_spMusic->IsWaitingToReplay());
    EXPECT_TRUE(m_spMusic->IsPlaying());
    EXPECT_FLOAT_EQ(NextSample(), ToFloat(1000));
}

TEST_F(MusicBankTest, DisabledBankPlaysNoMusic)
{
    WriteSound("m1.wav", Constant(48000, 1000));
    m_spMusic->SetEnabled(false);
    m_spMusic->PlayMusic("m1.wav", true, 1.0f);
    // PlayMusic records the name even while the bank is disabled; only the source is missing.
    EXPECT_EQ(m_spMusic->GetMusicName(), "m1.wav");
    EXPECT_EQ(m_spMusic->GetSourceAt(0), nullptr);
    EXPECT_FALSE(m_spMusic->IsPlaying());
}

TEST_F(MusicBankTest, VolumeIsTheBankVolumeTimesTheMasterVolumeTimesTheTracksFactor)
{
    WriteSound("m1.wav", Constant(48000, 1000));
    SetSoundMasterVolume(0.5f);
    m_spMusic->SetFadeTime(0.0f);
    m_spMusic->PlayMusic("m1.wav", true, 0.8f);
    EXPECT_TRUE(HasDebugLine("-----------------------enable skipeed---------------------\n"));
    NiAudioSource* pkSource = m_spMusic->GetSourceAt(0);
    ASSERT_NE(pkSource, nullptr);
    // 0.5 from the master volume times 0.8 from the track, with the bank's own volume still at 1.
    EXPECT_FLOAT_EQ(pkSource->GetFadeTargetGain(), 0.4f);
    m_spMusic->SetVolume(0.25f);
    // A change of the bank's volume reaches the gain of the playing source without an update: 0.25
    // * 0.5 * 0.8 = 0.1.
    EXPECT_FLOAT_EQ(pkSource->GetGain(), 0.25f * 0.5f * 0.8f);
}

TEST_F(MusicBankTest, DisabledBankNeitherReplaysNorTakesMapMusic)
{
    ASSERT_TRUE(MapViewInfoTable::Load(WriteTable("MapViewInfo.qzt", MapViewInfoTable::kLayoutId,
        {MapRow(7, "t1.wav", "-", "-", 0, 50)}).c_str()));
    WriteSound("t1.wav", Constant(2400, 1000));
    m_spMusic->SetFadeTime(0.0f);
    m_spMusic->PlayMusic("t1.wav", false, 1.0f);
    Render(4800);
    // The track has already run out, but the bank has not been updated since, so it is disabled
    // before it can see the end.
    m_spMusic->SetEnabled(false);
    m_spMusic->Update(10.0f);
    EXPECT_FALSE(m_spMusic->IsWaitingToReplay());  // the end of the track is not even noticed
    m_spMusic->PlayMapMusic(7, false);
    // Unlike PlayMusic, PlayMapMusic keeps nothing while the bank is disabled: neither the map nor
    // a new name.
    EXPECT_EQ(m_spMusic->GetMapId(), MusicBank::kNoMap);
    EXPECT_EQ(m_spMusic->GetMusicName(), "t1.wav");
}

// Runs an environment bank against ambience tables written to disk. A test writes a map's table,
// loads it, and then moves the character with MoveTo; each move updates the bank, which compares
// the position with the areas and starts or stops their sounds.
class EnvironmentBankTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        StartAudio();
        m_spBank = MakeBank<EnvironmentBank>(8);
        SoundBankList::EnableAll(true);
        // Answers false and leaves the position untouched when there is no character; the bank
        // then tests no areas.
        GetSoundServices().getPlayerPosition = [this](NiPoint3* pkPosition) {
            if (!m_bPlayer)
                return false;
            *pkPosition = m_kPlayer;
            return true;
        };
    }
    void TearDown() override
    {
        m_spBank.reset();
        SoundTest::TearDown();
    }
    // Writes the table under the folder and name that LoadAmbience looks up for the map. 1054 is
    // the layout the loader accepts; another value makes a table it refuses.
    void WriteAmbience(const char* pcMap, const std::vector<AreaRow>& kAreas, uint32_t uiLayout = 1054)
    {
        std::vector<SoundTableRow> kRows;
        for (const AreaRow& kArea : kAreas)
            kRows.push_back(AmbienceRow(kArea));
        WriteTable(std::string("ResSystem/AmbienceSound/") + pcMap + ".qzt", uiLayout, kRows);
    }
    void MoveTo(float fX, float fY, float fZ = 0.0f)
    {
        m_kPlayer = NiPoint3(fX, fY, fZ);
        // The time stays at 0 for every move, so what starts or stops depends on the position
        // alone.
        m_spBank->Update(0.0f);
    }

    std::unique_ptr<EnvironmentBank> m_spBank;
    NiPoint3 m_kPlayer;
    // Set to false to play the case without a character.
    bool m_bPlayer = true;
};

TEST_F(EnvironmentBankTest, InitReservesThreePlainVoicesAndTheInnerBanksFive)
{
    // The 8 voices given to MakeBank are split into 3 for the plain sounds and 5 for the inner
    // bank of positioned ones. With the 92 left in the pool they make 100.
    EXPECT_EQ(m_spBank->GetVoiceLimit(), 3);
    EXPECT_EQ(m_spBank->GetSlotCount(), 3);
    EXPECT_EQ(m_spBank->GetInner().GetVoiceLimit(), 5);
    EXPECT_EQ(m_spBank->GetInner().GetCacheSize(), 10);
    EXPECT_EQ(m_kPool.GetCount(), 92);
}

TEST_F(EnvironmentBankTest, AreasFromTheMapsTableStartAndStopTheirSounds)
{
    WriteSound("amb/wind.wav", Constant(48000, 4000));
    WriteSound("amb/bird.wav", audiotest::MakeSine(48000, 440.0), 1);
    // The fourth row is dropped for its marker, so areas 0 to 2 are the first three rows and area
    // 3 is the fifth. The two bird areas overlap between x = 950 and x = 1100.
    WriteAmbience("Field01", {{"amb\\wind.wav", 0.0f, 0.0f, 100.0f, 0.0f, 50, 0},
                                 {"amb\\bird.wav", 1000.0f, 0.0f, 100.0f, 0.0f, 100, 1},
                                 {"amb\\bird.wav", 1050.0f, 0.0f, 100.0f, 0.0f, 80, 1},
                                 {"amb\\wind.wav", 0.0f, 0.0f, 100.0f, 1.0f, 100, 0},
                                 {"amb\\wind.wav", 0.0f, 0.0f, 100.0f, 0.0f, 100, 2}});
    m_spBank->LoadAmbience("Field01");
    ASSERT_EQ(m_spBank->GetAreaCount(), 4u);  // the row marked 1.0 gives no area
    EXPECT_EQ(GetAmbienceTable(), nullptr);   // the holder is gone once the areas are read
    const AmbienceArea* pkWind = m_spBank->GetArea(0);
    EXPECT_EQ(pkWind->m_kSoundName, "amb\\wind.wav");
    EXPECT_EQ(pkWind->m_iVolumePercent, 50);
    EXPECT_EQ(pkWind->GetRadius(), 100.0f);
    EXPECT_EQ(pkWind->m_pkListener, m_spBank.get());
    EXPECT_EQ(m_spBank->GetArea(3)->m_iKind, 2);

    // Inside the plain area: its sound loops in slot 0 at half volume.
    MoveTo(5.0f, 5.0f);
    EXPECT_TRUE(m_spBank->GetArea(0)->m_bInside);
    EXPECT_EQ(m_spBank->GetArea(0)->m_iId, 0);
    // Area 3 has the same circle as area 0, so the character is in it too, but its kind of 2
    // starts nothing and the id stays -1.
    EXPECT_EQ(m_spBank->GetArea(3)->m_iId, -1);
    NiAudioSource* pkSlot = m_spBank->GetSourceAt(0);
    ASSERT_NE(pkSlot, nullptr);
    EXPECT_EQ(pkSlot->GetLoopCount(), 0);
    EXPECT_FLOAT_EQ(m_spBank->GetSlotVolume(0), 0.5f);
    EXPECT_FLOAT_EQ(Render(64)[0], 0.5f * ToFloat(4000));

    // Into the two positioned areas: each sound gets its own id and record.
    MoveTo(1025.0f, 0.0f, 7.0f);
    EXPECT_EQ(m_spBank->GetSourceAt(0), nullptr);
    ASSERT_EQ(m_spBank->GetRecordCount(), 2u);
    const int32_t iFirst = m_spBank->GetArea(1)->m_iId;
    const int32_t iSecond = m_spBank->GetArea(2)->m_iId;
    // Positioned sounds have ids above 0, while a plain area's id is its slot number, which may be
    // 0. An id therefore has to be read together with the area's kind, and -1 means that nothing
    // was started.
    EXPECT_GT(iFirst, 0);
    EXPECT_GT(iSecond, 0);
    EXPECT_NE(iFirst, iSecond);
    const AreaSoundRecord* pkRecord = m_spBank->GetRecord(0);
    EXPECT_EQ(pkRecord->iId, iFirst);
    EXPECT_FLOAT_EQ(pkRecord->fVolume, 1.0f);
    NiAudioSource* pkFirst = pkRecord->spSource.get();
    NiAudioSource* pkSecond = m_spBank->GetRecord(1)->spSource.get();
    EXPECT_EQ(pkFirst->GetWorldTranslate().x, 1000.0f);
    // A row has only x and y; the height comes from the character, who stood at z = 7 on entering.
    EXPECT_EQ(pkFirst->GetWorldTranslate().z, 7.0f);
    float fMin = 0.0f;
    float fMax = 0.0f;
    pkFirst->GetMinMaxDistance(fMin, fMax);
    // The inner distance is 130/256 of the radius, about 50.8 for a radius of 100, and the outer
    // one is the radius itself.
    EXPECT_FLOAT_EQ(fMin, 100.0f * 130.0f / 256.0f);
    EXPECT_EQ(fMax, 100.0f);
    EXPECT_FLOAT_EQ(pkSecond->GetGain(), 0.8f);
    EXPECT_EQ(m_spBank->GetInner().GetInstanceCount(), 2u);

    // Leaving the second area stops its own sound only.
    MoveTo(940.0f, 0.0f);
    ASSERT_EQ(m_spBank->GetRecordCount(), 1u);
    EXPECT_EQ(m_spBank->GetRecord(0)->iId, iFirst);
    EXPECT_EQ(pkFirst->GetStatus(), NiAudioSource::PLAYING);
    EXPECT_NE(pkSecond->GetStatus(), NiAudioSource::PLAYING);
    MoveTo(500.0f, 0.0f);
    EXPECT_EQ(m_spBank->GetRecordCount(), 0u);
    EXPECT_NE(pkFirst->GetStatus(), NiAudioSource::PLAYING);

    // Without a character the areas are not tested.
    m_bPlayer = false;
    m_spBank->Update(0.0f);
    EXPECT_FALSE(m_spBank->GetArea(0)->m_bInside);
}

TEST_F(EnvironmentBankTest, FailedPlainStartAnswersMinusOneAndAFullBankStartsNothing)
{
    WriteSound("wind.wav", Constant(48000, 4000));
    // All areas share one centre and differ in radius, so moving outwards leaves them in order:
    // the missing sound at 100, the first wind at 200, the rest at 300.
    WriteAmbience("Field02", {{"missing.wav", 0.0f, 0.0f, 100.0f, 0.0f, 100, 0},
                                 {"wind.wav", 0.0f, 0.0f, 200.0f, 0.0f, 100, 0},
                                 {"wind.wav", 0.0f, 0.0f, 300.0f, 0.0f, 100, 0},
                                 {"wind.wav", 0.0f, 0.0f, 300.0f, 0.0f, 100, 0},
                                 {"wind.wav", 0.0f, 0.0f, 300.0f, 0.0f, 100, 0}});
    m_spBank->LoadAmbience("Field02");
    ASSERT_EQ(m_spBank->GetAreaCount(), 5u);
    MoveTo(0.0f, 0.0f);
    // The failed start takes no slot, which is why the next area gets slot 0.
    EXPECT_EQ(m_spBank->GetArea(0)->m_iId, -1);
    EXPECT_EQ(m_spBank->GetArea(1)->m_iId, 0);
    EXPECT_EQ(m_spBank->GetArea(2)->m_iId, 1);
    EXPECT_EQ(m_spBank->GetArea(3)->m_iId, 2);
    EXPECT_EQ(m_spBank->GetArea(4)->m_iId, -1);  // three plain areas already sound

    // Leaving the failed area stops nothing (slot 0 belongs to another area).
    MoveTo(150.0f, 0.0f);
    NiAudioSource* pkSlot0 = m_spBank->GetSourceAt(0);
    ASSERT_NE(pkSlot0, nullptr);
    EXPECT_EQ(pkSlot0->GetStatus(), NiAudioSource::PLAYING);
    MoveTo(250.0f, 0.0f);
    // At 250 only the area with radius 200 is left. The last area is still around the character
    // but does not move into the freed slot.
    EXPECT_EQ(m_spBank->GetSourceAt(0), nullptr);
}

TEST_F(EnvironmentBankTest, VolumeRefreshRestoresThePerAreaFactors)
{
    WriteSound("wind.wav", Constant(48000, 4000));
    WriteAmbience("Field03", {{"wind.wav", 0.0f, 0.0f, 100.0f, 0.0f, 50, 0}});
    m_spBank->LoadAmbience("Field03");
    MoveTo(0.0f, 0.0f);
    NiAudioSource* pkSlot = m_spBank->GetSourceAt(0);
    ASSERT_NE(pkSlot, nullptr);
    EXPECT_FLOAT_EQ(pkSlot->GetGain(), 0.5f);
    // The volume goes to 0 and back so that the gain is computed anew, now without the area's 50
    // percent.
    SetSoundMasterVolume(0.0f);
    SetSoundMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(pkSlot->GetGain(), 1.0f);  // a plain volume change loses the area's factor
    // Applies the factors of the areas again: 50 percent of 1.0 gives 0.5.
    m_spBank->RefreshVolumes();
    EXPECT_FLOAT_EQ(pkSlot->GetGain(), 0.5f);
}

TEST_F(EnvironmentBankTest, BadTablesAndMapNamesLeaveTheMapWithoutAreas)
{
    WriteSound("wind.wav", Constant(48000, 4000));
    // Every file is built from this valid row, so each differs from a loadable table only in the
    // one point it tests.
    const AreaRow kGood = {"wind.wav", 0.0f, 0.0f, 100.0f, 0.0f, 100, 0};
    WriteAmbience("Good", {kGood});
    WriteAmbience("Layout", {kGood}, 77);
    // The first row is complete and only the second is cut to 155 bytes; the table must still give
    // no areas, not just the first one.
    WriteTable("ResSystem/AmbienceSound/Short.qzt", 1054, {AmbienceRow(kGood), AmbienceRow(kGood, 155)});
    SoundTableRow kUnterminated = AmbienceRow(kGood);
    // 96 characters fill the whole name field, leaving no room for a terminating zero before the x
    // coordinate.
    kUnterminated.Text(32, std::string(96, 'n'));
    WriteTable("ResSystem/AmbienceSound/Unterm.qzt", 1054, {kUnterminated});
    std::filesystem::create_directories(m_kRoot / "ResSystem" / "Secret");
    // A valid table outside the ambience folder: if a map name could lead out of that folder, this
    // one would load and the count would not be 0.
    WriteTable("ResSystem/Secret/Map.qzt", 1054, {AmbienceRow(kGood)});

    m_spBank->LoadAmbience("Good");
    ASSERT_EQ(m_spBank->GetAreaCount(), 1u);
    for (const char* pcMap : {"Layout", "Short", "Unterm", "Missing", "..\\Secret\\Map", "..", "", "a/b"})
    {
        // The good map is loaded before each bad one, so a count of 0 proves that the failed load
        // also cleared the earlier areas.
        m_spBank->LoadAmbience("Good");
        m_spBank->LoadAmbience(pcMap);
        EXPECT_EQ(m_spBank->GetAreaCount(), 0u) << pcMap;
    }
    // The message gives the expected layout first and then the one found in the file.
    EXPECT_TRUE(HasDebugLine("1054, 77"));
    // The holder is kept while a load fails.
    m_spBank->LoadAmbience("Short");
    EXPECT_NE(GetAmbienceTable(), nullptr);
    // A map name is at most 12 characters.
    WriteAmbience("Twelve_Chars", {kGood});
    // The name is cut to its first 12 characters, "Twelve_Chars", and so finds the table written
    // above.
    m_spBank->LoadAmbience("Twelve_CharsAndMore");
    EXPECT_EQ(m_spBank->GetAreaCount(), 1u);
}

TEST_F(MusicBankTest, TheSampleMusicPlaysUnderItsGameNameThoughItIsAWaveImage)
{
    ASSERT_TRUE(WriteSampleSounds(m_kRoot.string(), HostPath("ResSystem")));
    m_spMusic->SetFadeTime(0.0f);
    m_spMusic->PlayMusic("Title01.mp3", true, 1.0f);
    NiAudioSource* pkTitle = m_spMusic->GetSourceAt(m_spMusic->GetCurrentSlot());
    ASSERT_NE(pkTitle, nullptr) << "the file is read by its content";
    EXPECT_GT(MaxAbs(Render(4096)), 0.01f);
}

TEST_F(EnvironmentBankTest, TheSampleMeadowBlowsItsWindOverTheWholeMap)
{
    ASSERT_TRUE(WriteSampleSounds(m_kRoot.string(), HostPath("ResSystem")));
    m_spBank->LoadAmbience("Hollowmere");
    ASSERT_EQ(m_spBank->GetAreaCount(), 1u);
    EXPECT_EQ(m_spBank->GetArea(0)->m_kSoundName, "amb\\MeadowWind.wav");
    // The points lie on a diagonal, from near one corner through the middle to near the opposite
    // one.
    for (const float fCorner : {5.0f, 400.0f, 795.0f})
    {
        MoveTo(fCorner, fCorner);
        ASSERT_NE(m_spBank->GetSourceAt(0), nullptr) << fCorner;
        // The wind is no constant signal, so the test takes the peak of 2048 frames and not a
        // single sample.
        EXPECT_GT(MaxAbs(Render(2048)), 0.005f) << "the wind is heard at " << fCorner;
    }
    MoveTo(2000.0f, 2000.0f);
    EXPECT_EQ(m_spBank->GetSourceAt(0), nullptr) << "far outside the map the wind stops";
}

// Needs no running audio: the files are written, read back and parsed as waves, and the samples
// are also taken straight from MakeSampleSound.
TEST_F(SoundTest, EverySampleSoundIsAnAudibleWaveWrittenAlikeEachTime)
{
    const std::vector<std::string> kFiles = GetSampleSoundFiles();
    for (const char* pcMust : {"interface/SFX_CLICK.wav", "interface/SFX_WDClosed.wav", "s_title.wav",
                               "field_day.mp3", "EFX_Total_master.mp3"})
        EXPECT_NE(std::find(kFiles.begin(), kFiles.end(), pcMust), kFiles.end()) << pcMust;
    ASSERT_TRUE(WriteSampleSounds(m_kRoot.string(), HostPath("ResSystem")));
    for (const std::string& kFile : kFiles)
    {
        // Reads at most 1 << 22 bytes, which is 4 MiB.
        const auto kImage = os::ReadWholeFile(HostPath("ResSound/" + kFile).c_str(), 1u << 22);
        ASSERT_TRUE(kImage) << kFile;
        // The files named .mp3 go through the same check, as they too hold wave images.
        const auto kLayout = miles::WaveImage::Parse(kImage->data(), kImage->size());
        ASSERT_TRUE(kLayout) << kFile;
        EXPECT_EQ(kLayout->usChannels, 1) << kFile;
        EXPECT_GT(kLayout->uiFrames, 1000u) << kFile;
        const std::vector<int16_t> kSamples = MakeSampleSound(kFile);
        EXPECT_GT(*std::max_element(kSamples.begin(), kSamples.end()), 3000) << kFile << " is not silent";
        // A second call must give equal samples, so the generator may not depend on time, on
        // unseeded random values or on state left by an earlier call.
        EXPECT_EQ(kSamples, MakeSampleSound(kFile)) << kFile;
    }
    // A name outside the set gives an empty result, which callers can test for.
    EXPECT_TRUE(MakeSampleSound("interface/None.wav").empty());
}
