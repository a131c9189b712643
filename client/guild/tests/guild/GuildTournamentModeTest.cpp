// The guild controller over the packet-listener tree: member pages and removals through its
// member manager, the profile and war messages, the name cache, the guild map, the war-list
// refresh clock and the one creation request at a time.
#include "client/characters/CharRequests.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildStanding.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/guild/mode/GuildModeInstall.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
// One request caught by the fixture's sender. SetUp fills it with a brace list in field order, so
// a field moved or inserted here must be moved there as well.
struct ModeSent
{
    bool bWorld;
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
};

// Stands in for the controller's owner and logs what it is told. Each event adds to kKinds, but a
// text is kept just for a notice with non-zero data, so a notice without text raises Count and
// leaves kTexts alone. The two lists are cleared separately.
struct ModeEvents : PgEventSink
{
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        kKinds.push_back(iKind);
        // uiData is a plain pointer to characters for this kind alone. The text is copied into a
        // std::string so that tests can compare it after the sending call has returned.
        if (iKind == GuildTournamentMode::kEventNotice && uiData != 0)
            kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    int Count(int iKind) const { return static_cast<int>(std::count(kKinds.begin(), kKinds.end(), iKind)); }
    std::vector<int> kKinds;
    std::vector<std::string> kTexts;
};

// Builds the fixed 16-byte name used in the messages. Short names are padded with zeros, longer
// ones are cut, and a name of exactly 16 characters fills the field with no terminator.
std::vector<uint8_t> ModeName(const char* pcName)
{
    std::vector<uint8_t> kName(16, 0);
    std::memcpy(kName.data(), pcName, std::min<size_t>(16, std::strlen(pcName)));
    return kName;
}

// Low byte first: 3137 is 0x0C41 and goes in as 0x41, 0x0C.
void PutU16(std::vector<uint8_t>& rkBody, uint16_t usValue)
{
    rkBody.push_back(static_cast<uint8_t>(usValue));
    rkBody.push_back(static_cast<uint8_t>(usValue >> 8));
}

// Low byte first as well, built by shifts so the result does not depend on the host's byte order:
// guild 77 becomes 77, 0, 0, 0.
void PutU32(std::vector<uint8_t>& rkBody, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        rkBody.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
}

void Append(std::vector<uint8_t>& rkBody, const std::vector<uint8_t>& kMore)
{
    rkBody.insert(rkBody.end(), kMore.begin(), kMore.end());
}

// The name takes the first 16 bytes, which is where the removal and grade messages' names are
// matched. Bytes other than the name, grade and level are zero.
std::vector<uint8_t> MemberRecord(const char* pcName, uint8_t ucGrade = 3, uint8_t ucLevel = 10)
{
    std::vector<uint8_t> kRecord = ModeName(pcName);
    kRecord.resize(GuildMemberField::kSize, 0);
    kRecord[GuildMemberField::kGrade] = ucGrade;
    kRecord[GuildMemberField::kValueB] = ucLevel;
    return kRecord;
}

// A 29/27 page: two bytes not read, first index, count, the records.
std::vector<uint8_t> MemberPage(uint16_t usFirst, const std::vector<std::string>& kNames)
{
    // The header is three 16-bit values, so the count stands at offset 4 and the first record at
    // offset 6. Tests that falsify the count change byte 4.
    std::vector<uint8_t> kBody;
    PutU16(kBody, 0);
    PutU16(kBody, usFirst);
    PutU16(kBody, static_cast<uint16_t>(kNames.size()));
    for (const std::string& kName : kNames)
        Append(kBody, MemberRecord(kName.c_str()));
    return kBody;
}

// Builds a whole guild profile as the server would send it. The guild id is at offset 0, and the
// name is copied by its own length, so it must not exceed the 16 bytes cleared for it.
std::vector<uint8_t> Profile(int32_t iGuildId, const char* pcName)
{
    std::vector<uint8_t> kProfile(GuildProfileField::kSize, 0);
    // Every byte non-zero, so a copy to the wrong place shows.
    for (size_t i = 0; i < kProfile.size(); ++i)
        kProfile[i] = static_cast<uint8_t>(0x40 + i % 31);
    CommunityDetail::WriteU32(kProfile.data(), static_cast<uint32_t>(iGuildId));
    // The filler has to be cleared first, or a short name would run on into the pattern bytes
    // behind it.
    std::memset(kProfile.data() + GuildProfileField::kName, 0, 16);
    std::memcpy(kProfile.data() + GuildProfileField::kName, pcName, std::strlen(pcName));
    // The three counters start at 5 rather than 0, so an added win shows as 6 and a reset to 0 in
    // a fresh profile can be told from a value left untouched.
    for (size_t uiCounter : {GuildProfileField::kWins, GuildProfileField::kLosses, GuildProfileField::kDraws})
        CommunityDetail::WriteU32(kProfile.data() + uiCounter, 5);
    return kProfile;
}

// Builds one war list entry. uiOtherId is the guild the entry is looked up by, while uiKey is what
// later start, end and clearing messages match; an entry whose key is the own guild id is the own
// war.
std::vector<uint8_t> WarEntry(uint32_t uiOtherId, const char* pcOther, uint32_t uiKey, uint8_t ucState)
{
    std::vector<uint8_t> kEntry(GuildWarEntryField::kSize, 0);
    // This filler runs from 0x90 to 0xA6 and the profile's from 0x40 to 0x5E. As the ranges do not
    // meet, a filler byte found in a profile tells which of the two it came from.
    for (size_t i = 0; i < kEntry.size(); ++i)
        kEntry[i] = static_cast<uint8_t>(0x90 + i % 23);
    CommunityDetail::WriteU32(kEntry.data() + GuildWarEntryField::kOtherId, uiOtherId);
    std::memset(kEntry.data() + GuildWarEntryField::kOtherName, 0, 16);
    std::memcpy(kEntry.data() + GuildWarEntryField::kOtherName, pcOther, std::strlen(pcOther));
    kEntry[GuildWarEntryField::kState] = ucState;
    // 3 hours, 25 minutes and 7 seconds make 12307, a value with no round part.
    CommunityDetail::WriteU32(kEntry.data() + GuildWarEntryField::kDuration, 3 * 3600 + 25 * 60 + 7);
    CommunityDetail::WriteU32(kEntry.data() + GuildWarEntryField::kKey, uiKey);
    return kEntry;
}

// Serves both as the guild id in the profile and as the war key of the own war, since the
// controller recognises the own war by comparing the two.
constexpr int32_t kOwnGuild = 77;

// A text table of the rows, loaded as the first or the second table, in a folder of its own.
class ModeTexts
{
public:
    // A constructor cannot report failure here, so callers must check Ready() before relying on a
    // text. The folder is named by process id: test processes running side by side do not collide,
    // but two objects in one process would share the folder and the global tables.
    ModeTexts(const std::vector<std::pair<uint32_t, const char*>>& kFirst,
              const std::vector<std::pair<uint32_t, const char*>>& kSecond)
        : m_kFolder(std::filesystem::temp_directory_path() / ("guild_mode_texts_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_kFolder);
        // The second table is not tried if the first fails, so Ready() means both are loaded.
        m_bReady = Load(kFirst, "TextData.qzt", false) && Load(kSecond, "TextData2.qzt", true);
    }
    ~ModeTexts()
    {
        // The tables are global and would carry their rows into later tests, so they are released
        // here, before their files are deleted.
        TextData::Release();
        TextData2::Release();
        std::filesystem::remove_all(m_kFolder);
    }
    bool Ready() const { return m_bReady; }

private:
    bool Load(const std::vector<std::pair<uint32_t, const char*>>& kRows, const char* pcFile, bool bSecond)
    {
        DataTableWriter kWriter(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : kRows)
        {
            TableRowBuilder kRow;
            // The column order and widths must match the layout the writer was opened with: key,
            // two 32-byte texts, then the text that the lookups return.
            kRow.PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText);
            kWriter.AddRow(kRow);
        }
        const std::string kPath = (m_kFolder / pcFile).string();
        if (!kWriter.WriteFile(kPath.c_str()))
            return false;
        return bSecond ? TextData2::Load(kPath.c_str()) : TextData::Load(kPath.c_str());
    }

    std::filesystem::path m_kFolder;
    bool m_bReady = false;
};

// Gives each test a fresh controller with a recording owner and a recording request sender.
// Packets go in through Offer; results are read from the owner's events, the sent requests and the
// guild information.
class GuildTournamentModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda holds a pointer to this fixture, so it has to be replaced before the fixture
        // dies; TearDown does that as its last step.
        SetCharRequestSender([this](bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
            m_kSent.push_back({bWorld, iDepartment, iCommand, kBody});
        });
        CharBaseRecord kBase{};
        // The own character's name sits at offset 4 of a zeroed record. Removing a member called
        // "Myself" is therefore the player's own removal.
        std::memcpy(kBase.data() + 4, "Myself", 6);
        PlayerCharData::Get().SetCharBase(kBase);
        InstallGuildMode();
        m_pkMode = CreateGuildTournamentMode(&m_kOwner);
        // One update at time 0 runs before each test body. The war list clock counts from there,
        // which is why its test expects nothing up to 10.0.
        UpdateEventTree(0.0f);
    }
    void TearDown() override
    {
        // Some tests have already released the controller or the map themselves, so these calls
        // must do no harm when repeated.
        ReleaseGuildTournamentMode();
        ReleaseGuildMgr();
        ReleaseGuildMap();
        FinishEventTree();
        SetGuildMemberOwner(nullptr);
        // The hooks are global and outlast the controller; clearing them keeps the next test from
        // reading through old ones.
        OverheadText::GetHooks() = {};
        SetCharRequestSender({});
    }
    // The result says whether a listener took the command, not whether its body was accepted: a
    // truncated message still gives true, and an unknown command gives false.
    bool Offer(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        const ByteReader kReader(kBody.data(), kBody.size());
        return OfferPacketToTree(iDepartment, iCommand, kReader);
    }
    // Puts the player into guild 77 by a 4/18 message: a non-zero 32-bit value, then the profile.
    // It also raises one guild refresh, which tests counting that event must allow for. A failed
    // ASSERT in here ends this helper alone, and the calling test runs on.
    void EnterGuild()
    {
        std::vector<uint8_t> kBody;
        PutU32(kBody, 1);
        Append(kBody, Profile(kOwnGuild, "Oakshield"));
        ASSERT_TRUE(Offer(4, 18, kBody));
        ASSERT_TRUE(GetGuildTournamentInfo()->IsRunning());
    }
    // Returns the names in table order, so a comparison checks the order and the count together.
    std::vector<std::string> MemberNames() const
    {
        std::vector<std::string> kNames;
        const GuildMemberTable* pkTable = GetGuildInfo();
        for (int i = 0; i < pkTable->GetCount(); ++i)
            kNames.push_back(CharNameKey::FromBytes(pkTable->GetAt(i)).Text());
        return kNames;
    }

    // The controller is given this object's address, so it must outlive the controller; TearDown
    // releases the controller while the fixture still exists.
    ModeEvents m_kOwner;
    // Not owned here: the Create and Release functions manage it. It goes stale as soon as a test
    // releases the controller.
    GuildTournamentMode* m_pkMode = nullptr;
    std::vector<ModeSent> m_kSent;
};

TEST_F(GuildTournamentModeTest, TheMemberManagerIsTheControllersChildAndItsEventsReachTheState)
{
    ASSERT_NE(GetGuildMgr(), nullptr);
    EXPECT_EQ(GetGuildMgr()->GetParent(), m_pkMode);
    // The packet is taken by the member manager, whose event climbs to the controller as its
    // parent and from there to the owner. One added member must give one refresh, not one per
    // step.
    ASSERT_TRUE(Offer(29, 54, MemberRecord("Arwen")));
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), 1);
    EXPECT_EQ(MemberNames(), std::vector<std::string>({"Arwen"}));
}

TEST_F(GuildTournamentModeTest, MemberPagesStayWithinFourHundredPlaces)
{
    // 390 + 10 fills the last places and makes 400 members.
    ASSERT_TRUE(Offer(29, 27, MemberPage(390, {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"})));
    // The count is the end of the highest page stored, not the number of records received: ten
    // records starting at 390 make 400.
    EXPECT_EQ(GetGuildInfo()->GetCount(), 400);
    EXPECT_EQ(CharNameKey::FromBytes(GetGuildInfo()->GetAt(399)).Text(), "a9");
    // 391 + 10 would reach place 401: the page is refused whole.
    ASSERT_TRUE(Offer(29, 27, MemberPage(391, {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"})));
    // "a1" was stored at 390 + 1 = 391. Had the refused page been stored in part, "b0" would stand
    // here.
    EXPECT_EQ(CharNameKey::FromBytes(GetGuildInfo()->GetAt(391)).Text(), "a1");
    // A page that says more records than it holds stores only those it holds.
    std::vector<uint8_t> kShort = MemberPage(0, {"c0", "c1"});
    // Byte 4 is the low byte of the count, so the page now claims nine records while its body
    // holds two.
    kShort[4] = 9;
    ASSERT_TRUE(Offer(29, 27, kShort));
    EXPECT_EQ(CharNameKey::FromBytes(GetGuildInfo()->GetAt(1)).Text(), "c1");
    EXPECT_EQ(GetGuildInfo()->GetCount(), 400);
    // Three pages give three refreshes, the refused one included: the refresh follows the message
    // and not a change in the table.
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), 3);
}

TEST_F(GuildTournamentModeTest, AFirstPageReplacesRecordsAndKeepsTheCount)
{
    std::vector<std::string> kTwenty;
    for (int i = 0; i < 20; ++i)
        kTwenty.push_back("m" + std::to_string(i));
    ASSERT_TRUE(Offer(29, 27, MemberPage(0, kTwenty)));
    ASSERT_TRUE(Offer(29, 27, MemberPage(0, {"n0", "n1", "n2", "n3", "n4"})));
    const std::vector<std::string> kNames = MemberNames();
    // The second page writes places 0 to 4 and leaves 5 to 19 as they were. A page starting at 0
    // does not shorten the list, so the count stays 20.
    ASSERT_EQ(kNames.size(), 20u);
    EXPECT_EQ(kNames[4], "n4");
    EXPECT_EQ(kNames[5], "m5");
}

TEST_F(GuildTournamentModeTest, RemovalClosesTheGapAndTheOwnRemovalLeavesTheGuild)
{
    // The player has to be in a guild first, or the check at the end that the own removal leaves
    // it would pass without anything happening.
    EnterGuild();
    ASSERT_TRUE(Offer(29, 27, MemberPage(0, {"Arwen", "Boromir", "Celeb", "Myself", "Eowyn"})));
    // Entering the guild and the member page have raised refreshes already; clearing them lets the
    // counts below start from zero.
    m_kOwner.kKinds.clear();
    ASSERT_TRUE(Offer(29, 56, ModeName("Celeb")));
    EXPECT_EQ(MemberNames(), std::vector<std::string>({"Arwen", "Boromir", "Myself", "Eowyn"}));
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), 1);
    // A grade change for a name not in the list changes nothing and still refreshes.
    std::vector<uint8_t> kGrade = ModeName("Nobody");
    // The grade message is the 16-byte name followed by one byte for the new grade.
    kGrade.push_back(1);
    ASSERT_TRUE(Offer(29, 57, kGrade));
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), 2);
    EXPECT_EQ(GetGuildInfo()->GetCount(), 4);

    // The own name does more than close a gap: the whole list is emptied, the player leaves the
    // guild and one notice is raised.
    ASSERT_TRUE(Offer(29, 55, ModeName("Myself")));
    EXPECT_EQ(GetGuildInfo()->GetCount(), 0);
    EXPECT_FALSE(GetGuildTournamentInfo()->IsRunning());
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventNotice), 1);
}

TEST_F(GuildTournamentModeTest, TheOwnProfileRenamesAndTheGuildsEnd)
{
    EnterGuild();
    EXPECT_EQ(GetGuildTournamentInfo()->GetGuildId(), kOwnGuild);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), 1);
    // The own guild renamed: the profile and the cache take the new name.
    std::vector<uint8_t> kRenamed;
    PutU32(kRenamed, kOwnGuild);
    Append(kRenamed, ModeName("Ironroot"));
    ASSERT_TRUE(Offer(29, 174, kRenamed));
    // The name is held in two places, the profile and the name cache, and one rename must reach
    // both, or windows and name plates would show different names.
    EXPECT_EQ(GetGuildTournamentInfo()->GetGuildName().Text(), "Ironroot");
    EXPECT_STREQ(GetGuildNameById(kOwnGuild), "Ironroot");
    // The guild closed (29/48): out of the guild, the member list emptied, the window refreshed.
    ASSERT_TRUE(Offer(29, 27, MemberPage(0, {"Myself", "Arwen"})));
    ASSERT_TRUE(Offer(29, 48, {}));
    EXPECT_FALSE(GetGuildTournamentInfo()->IsRunning());
    EXPECT_EQ(GetGuildInfo()->GetCount(), 0);
    // Outside a guild the profile's values stay as they were.
    const auto kProfile = GetGuildTournamentInfo()->GetProfile();
    // The two values lie behind 24 other bytes: PutU32 appends 5 at offset 24 and 6 at offset 28,
    // giving a body of 32 bytes.
    std::vector<uint8_t> kValues(24, 0);
    PutU32(kValues, 5);
    PutU32(kValues, 6);
    ASSERT_TRUE(Offer(29, 43, kValues));
    EXPECT_EQ(GetGuildTournamentInfo()->GetProfile(), kProfile);
    // 4/18 without a guild keeps the player outside.
    ASSERT_TRUE(Offer(4, 18, {0, 0, 0, 0}));
    EXPECT_FALSE(GetGuildTournamentInfo()->IsRunning());
    EnterGuild();
    // The same body that was ignored outside the guild is taken now, which shows that membership,
    // not the message's form, made the difference.
    ASSERT_TRUE(Offer(29, 43, kValues));
    EXPECT_EQ(GetGuildTournamentInfo()->GetProfileU32(GuildProfileField::kValueA), 5u);
    EXPECT_EQ(GetGuildTournamentInfo()->GetProfileU32(GuildProfileField::kValueB), 6u);
}

TEST_F(GuildTournamentModeTest, TheWarListRefreshesOnlyMoreThanTenSecondsAfterTheLastRequest)
{
    EnterGuild();
    m_pkMode->SetWarListAutoRefresh(true);
    // The values are absolute times, not steps: as steps they would add up to 19 and a request
    // would be due. Exactly 10.0 is still too early, as the limit is strict.
    for (float fTime : {0.0f, 9.0f, 10.0f})
    {
        UpdateEventTree(fTime);
        EXPECT_TRUE(m_kSent.empty()) << fTime;
    }
    UpdateEventTree(10.5f);
    ASSERT_EQ(m_kSent.size(), 2u);
    EXPECT_EQ(m_kSent[0].iCommand, 38);
    EXPECT_TRUE(m_kSent[0].kBody.empty());
    EXPECT_EQ(m_kSent[1].iCommand, 36);
    // Two 16-bit values, the first record and how many: start at 0 and send 10, which is the first
    // page.
    EXPECT_EQ(m_kSent[1].kBody, std::vector<uint8_t>({0, 0, 10, 0}));
    EXPECT_TRUE(m_kSent[1].bWorld);
    // The clock restarts at the request: 20.0 - 10.5 is 9.5, still within the ten seconds.
    UpdateEventTree(20.0f);
    EXPECT_EQ(m_kSent.size(), 2u);
    // Outside a guild nothing is asked.
    GetGuildTournamentInfo()->SetInGuild(false);
    // 29.5 seconds have passed since the last request, so time alone would allow another; the
    // missing membership is what stops it.
    UpdateEventTree(40.0f);
    EXPECT_EQ(m_kSent.size(), 2u);
}

TEST_F(GuildTournamentModeTest, TheNameCacheAsksOnceAndTakesOnlyAskedNames)
{
    EXPECT_EQ(GetGuildNameById(12), nullptr);
    // The first lookup sends the question and marks the id as asked. Without that mark a name
    // plate looking up its guild repeatedly would send a request each time.
    EXPECT_EQ(GetGuildNameById(12), nullptr);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iDepartment, 29);
    EXPECT_EQ(m_kSent[0].iCommand, 118);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>({12, 0, 0, 0}));

    std::vector<uint8_t> kUnasked;
    PutU32(kUnasked, 13);
    Append(kUnasked, ModeName("Stranger"));
    ASSERT_TRUE(Offer(29, 119, kUnasked));
    // The answer for 13 is accepted as a packet but dropped, as nobody asked for it. It must not
    // leave a mark behind either.
    EXPECT_FALSE(m_pkMode->GetNameCache()->IsAsked(13));

    std::vector<uint8_t> kAnswer;
    PutU32(kAnswer, 12);
    // A full 16-byte name has no terminator on the wire.
    Append(kAnswer, ModeName("SixteenLettersXY"));
    ASSERT_TRUE(Offer(29, 119, kAnswer));
    ASSERT_NE(GetGuildNameById(12), nullptr);
    // The lookup returns a C string, so the cache has to add the terminator that the 16 wire bytes
    // lack.
    EXPECT_STREQ(GetGuildNameById(12), "SixteenLettersXY");
    // The own guild's name is known from its profile without asking.
    EnterGuild();
    EXPECT_STREQ(GetGuildNameById(kOwnGuild), "Oakshield");
    EXPECT_EQ(m_kSent.size(), 1u);
}

// A rename (29/174) may add a guild nobody asked about, unlike an answer (29/119), so the cache's
// size limit has to hold on this path too.
TEST_F(GuildTournamentModeTest, RenamedGuildsFillTheNameCacheOnlyUpToItsCapacity)
{
    GuildNameCache& rkCache = *m_pkMode->GetNameCache();
    for (int32_t i = 0; i < static_cast<int32_t>(GuildNameCache::kCapacity) + 10; ++i)
    {
        std::vector<uint8_t> kRenamed;
        PutU32(kRenamed, static_cast<uint32_t>(1000 + i));
        Append(kRenamed, ModeName("Renamed"));
        ASSERT_TRUE(Offer(29, 174, kRenamed));
    }
    // Ten more renames than places were sent. The surplus is dropped and nothing older is pushed
    // out, so guild 1000, the first one, is still found.
    EXPECT_EQ(rkCache.GetCount(), GuildNameCache::kCapacity);
    EXPECT_STREQ(GetGuildNameById(1000), "Renamed");
    // A full cache asks for no further names.
    EXPECT_EQ(GetGuildNameById(1), nullptr);
    EXPECT_TRUE(m_kSent.empty());
}

TEST_F(GuildTournamentModeTest, TheGuildMapKeepsOneOwnerPerHandle)
{
    // The body is a 16-bit handle followed by a 32-bit guild id. The second message uses handle 7
    // again, so its guild 30 must replace 12 and not stand beside it.
    std::vector<uint8_t> kFirst;
    PutU16(kFirst, 7);
    PutU32(kFirst, 12);
    std::vector<uint8_t> kSecond;
    PutU16(kSecond, 7);
    PutU32(kSecond, 30);
    ASSERT_TRUE(Offer(29, 141, kFirst));
    ASSERT_TRUE(Offer(29, 141, kSecond));
    ASSERT_NE(GetGuildMapSingleton(), nullptr);
    EXPECT_EQ(GetGuildMapSingleton()->Find(7), 30);
    EXPECT_EQ(GetGuildMapSingleton()->GetCount(), 1u);
    // This lookup gives 0 for an unknown handle, while the name plate hook checked below turns the
    // same case into -1.
    EXPECT_EQ(FindGuildOfHandle(8), 0);
    // The name plates read the map through the installed hook: an owner by its id, a handle no
    // guild owns as -1, so that a player outside any guild (id 0) never sees it as the own guild's.
    const OverheadTextHooks& kPlates = OverheadText::GetHooks();
    ASSERT_TRUE(kPlates.kGuildOfMonster);
    EXPECT_EQ(kPlates.kGuildOfMonster(7), 30);
    EXPECT_EQ(kPlates.kGuildOfMonster(8), -1);
    GetGuildMapSingleton()->Clear();
    EXPECT_EQ(FindGuildOfHandle(7), 0);
    // Releasing twice must do no harm, and the next call of the getter must hand out a usable,
    // empty map.
    ReleaseGuildMap();
    ReleaseGuildMap();
    EXPECT_EQ(GetGuildMapSingleton()->GetCount(), 0u);
}

TEST_F(GuildTournamentModeTest, AnOwnWarDeclarationCopiesItsFieldsIntoTheProfileOnly)
{
    EnterGuild();
    // Copied into a vector of its own, because the message below changes the live profile in
    // place.
    const std::vector<uint8_t> kBefore(GetGuildTournamentInfo()->GetProfile().begin(),
                                       GetGuildTournamentInfo()->GetProfile().end());
    // The key is the own guild's id, which is what makes this declaration the own war and lets it
    // touch the profile.
    const std::vector<uint8_t> kEntry = WarEntry(55, "Rival", kOwnGuild, 2);
    ASSERT_TRUE(Offer(29, 50, kEntry));
    const auto& kProfile = GetGuildTournamentInfo()->GetProfile();
    // Where each profile byte must come from: the entry (its offset) or the old profile (-1).
    std::vector<int> kSource(GuildProfileField::kSize, -1);
    // The entry's bytes 0 to 19 land at 61 to 80, byte 20 at 81, byte 21 at 48 and bytes 26 to 37
    // at 49 to 60. The fields are not copied in one block, so a single memcpy could not replace
    // these steps.
    for (int i = 0; i < 20; ++i)
        kSource[61 + i] = i;
    kSource[81] = 20;
    kSource[48] = 21;
    for (int i = 0; i < 12; ++i)
        kSource[49 + i] = 26 + i;
    // Two runs of 42 bytes: entry 42 to 83 goes to profile 82 to 123, and entry 84 to 125 to
    // profile 124 to 165. Entry bytes 22 to 25 and 38 to 41 reach no profile byte.
    for (int i = 0; i < 42; ++i)
    {
        kSource[82 + i] = 42 + i;
        kSource[124 + i] = 84 + i;
    }
    // Checks the whole profile, so a copy that is one byte too long fails as surely as one that is
    // missing.
    for (size_t i = 0; i < GuildProfileField::kSize; ++i)
        EXPECT_EQ(kProfile[i], kSource[i] >= 0 ? kEntry[kSource[i]] : kBefore[i]) << "profile byte " << i;
    ASSERT_EQ(GetGuildTournamentInfo()->GetWars().size(), 1u);
    EXPECT_TRUE(GetGuildTournamentInfo()->IsAtWarWith(55));
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarList), 1);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarNotice), 1);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventNotice), 2);
    // Another guild's declaration leaves the profile alone.
    ASSERT_TRUE(Offer(29, 50, WarEntry(56, "Other", 91, 2)));
    EXPECT_EQ(GetGuildTournamentInfo()->GetProfile()[61], kEntry[0]);
    EXPECT_EQ(GetGuildTournamentInfo()->GetWars().size(), 2u);
}

// The relation of the player to other players reads the guild-war list the controller keeps: the
// controller publishes its information while it lives and withdraws it when it is released.
TEST_F(GuildTournamentModeTest, TheControllerPublishesItsWarListToTheRelationTest)
{
    // The published object is the controller's information itself, not a copy, so later war
    // messages show through it without publishing again.
    ASSERT_EQ(GetGuildStanding(), GetGuildTournamentInfo());
    EnterGuild();
    ASSERT_TRUE(Offer(29, 50, WarEntry(56, "Other", 91, 2)));
    // State 1 puts guild 57 on the list without being at war, which separates the two questions
    // asked below.
    ASSERT_TRUE(Offer(29, 50, WarEntry(57, "Calm", 92, 1)));
    const GuildStanding* pkStanding = GetGuildStanding();
    ASSERT_NE(pkStanding, nullptr);
    EXPECT_TRUE(pkStanding->IsAtWarWith(56));
    EXPECT_TRUE(pkStanding->IsInWarList(57));
    EXPECT_FALSE(pkStanding->IsAtWarWith(57)) << "listed, not at war";
    EXPECT_FALSE(pkStanding->IsInWarList(58));
    // The information goes with the controller, so pkStanding must not be used from here on.
    ReleaseGuildTournamentMode();
    EXPECT_EQ(GetGuildStanding(), nullptr);
    // A new controller publishes its own, empty list.
    CreateGuildTournamentMode(&m_kOwner);
    ASSERT_NE(GetGuildStanding(), nullptr);
    EXPECT_FALSE(GetGuildStanding()->IsAtWarWith(56));
}

TEST_F(GuildTournamentModeTest, WarEndsCountWinsLossesAndDraws)
{
    EnterGuild();
    // The list body is a 16-bit result, one byte, a 16-bit count and the entries. It lists one own
    // war (key 77) and one between other guilds (key 91).
    ASSERT_TRUE(Offer(29, 39, [] {
        std::vector<uint8_t> kBody;
        PutU16(kBody, 3137);
        kBody.push_back(1);
        PutU16(kBody, 2);
        Append(kBody, WarEntry(55, "Rival", kOwnGuild, 2));
        Append(kBody, WarEntry(56, "Other", 91, 2));
        return kBody;
    }()));
    const struct
    {
        uint8_t ucResult;
        size_t uiCounter; // 0: none
    } kCases[] = {{0, GuildProfileField::kWins}, {1, GuildProfileField::kLosses}, {2, GuildProfileField::kDraws}, {3, 0}};
    for (const auto& kCase : kCases)
    {
        // Taken anew in each round, since the counters add up over the rounds: a win moves 5 to 6
        // and must leave losses and draws as they were.
        const auto kProfileBefore = GetGuildTournamentInfo()->GetProfile();
        const int iTextsBefore = m_kOwner.Count(GuildTournamentMode::kEventNotice);
        std::vector<uint8_t> kBody = ModeName("Rival");
        PutU32(kBody, kOwnGuild);
        // The name and key fill 20 bytes, and padding to 28 puts the war value at offset 28 and
        // the result at 32, making 33 bytes in all.
        kBody.resize(28, 0);
        PutU32(kBody, 1000u + kCase.ucResult);
        kBody.push_back(kCase.ucResult);
        ASSERT_TRUE(Offer(29, 52, kBody));
        const GuildTournamentInfo& kInfo = *GetGuildTournamentInfo();
        for (size_t uiCounter : {GuildProfileField::kWins, GuildProfileField::kLosses, GuildProfileField::kDraws})
            EXPECT_EQ(kInfo.GetProfileU32(uiCounter),
                      CommunityDetail::ReadU32(kProfileBefore.data() + uiCounter) + (uiCounter == kCase.uiCounter ? 1 : 0))
                << int(kCase.ucResult);
        EXPECT_EQ(kInfo.GetProfileU32(GuildProfileField::kWarValue), 1000u + kCase.ucResult);
        // Results 0 to 2 each print one notice. Result 3 counts nothing and prints nothing, yet
        // its war value is stored.
        EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventNotice) - iTextsBefore, kCase.ucResult < 3 ? 1 : 0);
    }
    // The own war stays listed as ended (state 3); another guild's end removes its entry.
    ASSERT_EQ(GetGuildTournamentInfo()->GetWars().size(), 2u);
    EXPECT_FALSE(GetGuildTournamentInfo()->IsAtWarWith(55));
    std::vector<uint8_t> kOther = ModeName("Other");
    PutU32(kOther, 91);
    // The same 33 bytes with value and result left at zero. Key 91 is not the own guild, so the
    // entry goes away and no counter is involved.
    kOther.resize(33, 0);
    ASSERT_TRUE(Offer(29, 52, kOther));
    EXPECT_EQ(GetGuildTournamentInfo()->GetWars().size(), 1u);
}

TEST_F(GuildTournamentModeTest, WarListAndRecordCountsAreClampedToTheMessage)
{
    EnterGuild();
    // A list that claims 50 entries but holds one; a later one with the same key replaces it.
    std::vector<uint8_t> kList;
    // The claimed 50 entries must be cut to the one the body holds, or the reader would run past
    // its end.
    PutU16(kList, 3137);
    kList.push_back(0);
    PutU16(kList, 50);
    Append(kList, WarEntry(55, "Rival", 500, 2));
    ASSERT_TRUE(Offer(29, 39, kList));
    ASSERT_EQ(GetGuildTournamentInfo()->GetWars().size(), 1u);
    std::vector<uint8_t> kReplace;
    PutU16(kReplace, 3137);
    kReplace.push_back(0);
    PutU16(kReplace, 1);
    // The key 500 is the same as before and the state differs, so one entry in state 3 proves a
    // replacement and not a second entry or a skipped one.
    Append(kReplace, WarEntry(55, "Rival", 500, 3));
    ASSERT_TRUE(Offer(29, 39, kReplace));
    ASSERT_EQ(GetGuildTournamentInfo()->GetWars().size(), 1u);
    EXPECT_EQ(GetGuildTournamentInfo()->GetWars().front().GetState(), 3);

    std::vector<uint8_t> kRecords;
    PutU16(kRecords, 3137);
    // After the result come the total (35), the first record (20) and the count (60000). The body
    // holds three records, so three are stored; the page is 20 / 10 = 2.
    PutU16(kRecords, 35);
    PutU16(kRecords, 20);
    PutU16(kRecords, 60000);
    kRecords.resize(kRecords.size() + 3 * GuildWarRecord::kSize, 0x11);
    ASSERT_TRUE(Offer(29, 37, kRecords));
    EXPECT_EQ(GetGuildTournamentInfo()->GetWarRecords().size(), 3u);
    EXPECT_EQ(m_pkMode->GetWarRecordPage(), 2u);
    EXPECT_EQ(m_pkMode->GetWarRecordTotal(), 35u);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarRecords), 1);
    // Paging asks the server; the page moves with the answer.
    m_kSent.clear();
    m_pkMode->RequestNextWarRecordPage();
    // Both requests are worked out from page 2, as the first has not moved it: next starts at 30
    // and previous at 10. Had the page moved on sending, previous would ask for 20.
    m_pkMode->RequestPreviousWarRecordPage();
    ASSERT_EQ(m_kSent.size(), 2u);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>({30, 0, 10, 0}));
    EXPECT_EQ(m_kSent[1].kBody, std::vector<uint8_t>({10, 0, 10, 0}));
    EXPECT_EQ(m_pkMode->GetWarRecordPage(), 2u);
}

TEST_F(GuildTournamentModeTest, TheNoticeStaysWithinItsFieldAndIsOnlyTakenInAGuild)
{
    std::vector<uint8_t> kBody;
    PutU32(kBody, 1234);
    Append(kBody, ModeName("Writer"));
    // Time, writer's name and this 16-bit value take 4 + 16 + 2 = 22 bytes, so the text starts at
    // offset 22. It has no terminator; its length follows from the body's.
    PutU16(kBody, 0);
    kBody.insert(kBody.end(), 700, 'x');
    ASSERT_TRUE(Offer(29, 45, kBody));
    // Outside a guild the text is dropped, yet the refresh is still raised.
    EXPECT_EQ(GetGuildTournamentInfo()->GetNotice(), "");
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), 1);
    EnterGuild();
    ASSERT_TRUE(Offer(29, 45, kBody));
    // Of the 700 characters 511 are kept.
    EXPECT_EQ(GetGuildTournamentInfo()->GetNotice(), std::string(511, 'x'));
    EXPECT_EQ(GetGuildTournamentInfo()->GetProfileU32(GuildProfileField::kNoticeTime), 1234u);
    // A shorter notice leaves nothing of the longer one behind.
    kBody.resize(22 + 3);
    ASSERT_TRUE(Offer(29, 45, kBody));
    EXPECT_EQ(GetGuildTournamentInfo()->GetNotice(), "xxx");
}

TEST_F(GuildTournamentModeTest, OneCreationRequestAtATime)
{
    const uint8_t aucBody[29] = {'N', 'e', 'w'};
    // The record points to the body and does not hold it, and the event passes the record's own
    // address. Both are locals, so they must stay alive while SendEvent runs.
    GuildRequestRecord kRequest{29, 5, aucBody, sizeof(aucBody)};
    m_pkMode->SendEvent(GuildTournamentMode::kEventRequest, reinterpret_cast<uintptr_t>(&kRequest), nullptr);
    // The first request is still unanswered, so this one is dropped and not queued: one message is
    // sent in all.
    m_pkMode->SendEvent(GuildTournamentMode::kEventRequest, reinterpret_cast<uintptr_t>(&kRequest), nullptr);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>(aucBody, aucBody + sizeof(aucBody)));
    EXPECT_TRUE(m_kSent[0].bWorld);
    // Any other request record is not the controller's to send.
    GuildRequestRecord kOther{29, 9, aucBody, sizeof(aucBody)};
    m_pkMode->SendEvent(GuildTournamentMode::kEventRequest, reinterpret_cast<uintptr_t>(&kOther), nullptr);
    EXPECT_EQ(m_kSent.size(), 1u);
    // An unknown refusal code clears the pending flag without a box.
    std::vector<uint8_t> kAnswer;
    // The answer is a code, the guild id, the name and one byte. Code 1 has no text, yet it must
    // end the wait, or the player could not try again.
    PutU16(kAnswer, 1);
    PutU32(kAnswer, 0);
    Append(kAnswer, ModeName("New"));
    kAnswer.push_back(0);
    ASSERT_TRUE(Offer(29, 6, kAnswer));
    EXPECT_FALSE(m_pkMode->IsCreationPending());
    m_pkMode->SendEvent(GuildTournamentMode::kEventRequest, reinterpret_cast<uintptr_t>(&kRequest), nullptr);
    EXPECT_EQ(m_kSent.size(), 2u);
}

// Each answer to a war request prints the text of its code: the refusal text with the code, the
// plain texts, the second table's two; success and unknown codes print nothing.
TEST_F(GuildTournamentModeTest, WarRequestAnswersPrintTheTextOfTheirCode)
{
    // The keys must equal those the controller looks up, and the table matters too: the two texts
    // for codes 7104 and 7105 are found in the second one.
    ModeTexts kTexts({{4031062084u, "Refused"}, {1803776455u, "No such guild"}, {2900558907u, "Already at war"},
                      {3785254537u, "Not the master"}, {3981115271u, "Too few members"}},
                     {{52170156u, "Tournament running"}, {1499684240u, "Academy guild"}});
    ASSERT_TRUE(kTexts.Ready());
    // A null text means that nothing may be printed. Code 3369 uses the same text as 3360 but
    // without the number in brackets.
    const std::pair<uint16_t, const char*> akCases[] = {
        {3137, nullptr},           {3360, "Refused(3360)"},          {3361, "Refused(3361)"},
        {3362, "No such guild"},   {3363, "Already at war"},         {3364, "Not the master"},
        {3365, "Refused(3365)"},   {3366, "Refused(3366)"},          {3367, "Refused(3367)"},
        {3368, "Too few members"}, {3369, "Refused"},                {7104, "Tournament running"},
        {7105, "Academy guild"},   {3370, nullptr},
    };
    for (const auto& [usCode, pcText] : akCases)
    {
        // The texts pile up over the cases, so each case compares with the length before its own
        // message; one more entry also rules out a text printed twice.
        const size_t uiMark = m_kOwner.kTexts.size();
        std::vector<uint8_t> kBody;
        PutU16(kBody, usCode);
        ASSERT_TRUE(Offer(29, 35, kBody));
        if (pcText == nullptr)
        {
            EXPECT_EQ(m_kOwner.kTexts.size(), uiMark) << usCode;
            continue;
        }
        ASSERT_EQ(m_kOwner.kTexts.size(), uiMark + 1) << usCode;
        EXPECT_EQ(m_kOwner.kTexts.back(), pcText) << usCode;
    }
}

// A guild founded (29/6 result 3137): a fresh profile of the new guild (creation byte, the values
// 1 and 100, the times of now, no wins), the player inside with an empty war list, the name known
// to the cache, the academy refreshed. Result 3272 first prints its text.
TEST_F(GuildTournamentModeTest, AFoundedGuildStartsAFreshProfile)
{
    ModeTexts kTexts({{4197062783u, "Name taken"}}, {{52170156u, "Tournament running"}});
    ASSERT_TRUE(kTexts.Ready());
    // The old guild, with its 5 wins and one listed war, is there so that the checks below can see
    // both disappear.
    EnterGuild();
    std::vector<uint8_t> kWars;
    PutU16(kWars, 3137);
    kWars.push_back(1);
    PutU16(kWars, 1);
    Append(kWars, WarEntry(12, "Ashfall", 12, 2));
    ASSERT_TRUE(Offer(29, 39, kWars));
    ASSERT_EQ(GetGuildTournamentInfo()->GetWars().size(), 1u);

    // The answer's last byte, 7, is the one that must turn up as the new profile's creation byte.
    auto Answer = [](uint16_t usCode) {
        std::vector<uint8_t> kBody;
        PutU16(kBody, usCode);
        PutU32(kBody, 91);
        Append(kBody, ModeName("Newleaf"));
        kBody.push_back(7);
        return kBody;
    };
    // The profile takes the current time while the message is handled, so the test brackets it
    // between two readings and does not expect one exact second.
    const uint32_t uiBefore = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_TRUE(Offer(29, 6, Answer(3137)));
    const uint32_t uiAfter = static_cast<uint32_t>(std::time(nullptr));
    const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    EXPECT_TRUE(pkInfo->IsRunning());
    EXPECT_EQ(pkInfo->GetGuildId(), 91);
    EXPECT_EQ(pkInfo->GetGuildName().Text(), "Newleaf");
    const auto& kProfile = pkInfo->GetProfile();
    EXPECT_EQ(kProfile[GuildProfileField::kCreationByte], 7);
    EXPECT_EQ(kProfile[GuildProfileField::kByte29], 1);
    // Joins two bytes, low one first. The shift binds tighter than the bitwise or, so the high
    // byte is shifted before it is joined.
    EXPECT_EQ(kProfile[GuildProfileField::kValue44] | kProfile[GuildProfileField::kValue44 + 1] << 8, 1);
    EXPECT_EQ(kProfile[GuildProfileField::kValue46] | kProfile[GuildProfileField::kValue46 + 1] << 8, 100);
    for (size_t uiAt : {GuildProfileField::kWarTimes, GuildProfileField::kWarTimes + 4, GuildProfileField::kWarTimes + 8,
                        GuildProfileField::kNoteTime, GuildProfileField::kNoticeTime})
    {
        EXPECT_GE(pkInfo->GetProfileU32(uiAt), uiBefore) << uiAt;
        EXPECT_LE(pkInfo->GetProfileU32(uiAt), uiAfter) << uiAt;
    }
    EXPECT_EQ(pkInfo->GetProfileU32(GuildProfileField::kWins), 0u) << "the old guild's wins are gone";
    EXPECT_EQ(kProfile[GuildProfileField::kNotice], 0);
    EXPECT_TRUE(pkInfo->GetWars().empty());
    EXPECT_STREQ(GetGuildNameById(91), "Newleaf");
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventAcademyRefresh), 1);

    const size_t uiMark = m_kOwner.kTexts.size();
    // Guild 91 comes with the refusal as well, but the code decides: one text is printed and the
    // profile stays.
    ASSERT_TRUE(Offer(29, 6, Answer(3272)));
    ASSERT_EQ(m_kOwner.kTexts.size(), uiMark + 1);
    EXPECT_EQ(m_kOwner.kTexts.back(), "Name taken");
    EXPECT_EQ(pkInfo->GetGuildId(), 91) << "a refusal changes no profile";
}

TEST_F(GuildTournamentModeTest, ShortMessagesChangeNothing)
{
    EnterGuild();
    const auto kProfile = GetGuildTournamentInfo()->GetProfile();
    // Commands 46, 48 and 53 cannot stand in this list: one byte or an empty body is already a
    // whole message for them.
    for (int iCommand : {6, 25, 37, 39, 43, 45, 47, 50, 51, 52, 141, 174, 182})
        for (size_t uiLength : {0u, 1u, 3u})
            EXPECT_TRUE(Offer(29, iCommand, std::vector<uint8_t>(uiLength, 0xFF))) << iCommand;
    EXPECT_EQ(GetGuildTournamentInfo()->GetProfile(), kProfile);
    EXPECT_TRUE(GetGuildTournamentInfo()->GetWars().empty());
    // No listener knows this command, so the tree reports it as not taken, unlike a known command
    // that comes too short.
    EXPECT_FALSE(Offer(29, 250, {}));
}
}  // namespace

// The name plates' colours read the war list and the match state: a guild at war (state 2) is
// status 2, a listed guild in another state status 0, an unlisted one -1; the state follows the
// match.
TEST_F(GuildTournamentModeTest, ThePlatesTakeTheWarListsStatusAndTheMatchState)
{
    const OverheadTextHooks& kPlates = OverheadText::GetHooks();
    ASSERT_TRUE(kPlates.kTournamentStatus);
    ASSERT_TRUE(kPlates.kTournamentState);
    GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
    ASSERT_NE(pkInfo, nullptr);
    for (const auto& [iGuild, ucState] : {std::pair<int32_t, uint8_t>{9, 2}, {10, 1}})
    {
        GuildWarEntry kEntry;
        // The entry starts out zeroed and both ids are below 256, so setting the lowest byte of
        // each field is enough.
        kEntry.aucBytes[GuildWarEntryField::kOtherId] = static_cast<uint8_t>(iGuild);
        kEntry.aucBytes[GuildWarEntryField::kKey] = static_cast<uint8_t>(iGuild);
        kEntry.aucBytes[GuildWarEntryField::kState] = ucState;
        ASSERT_TRUE(pkInfo->AddOrReplaceWar(kEntry));
    }
    EXPECT_EQ(kPlates.kTournamentStatus(9), 2);
    EXPECT_EQ(kPlates.kTournamentStatus(10), 0);
    EXPECT_EQ(kPlates.kTournamentStatus(11), -1);
    EXPECT_EQ(kPlates.kTournamentState(), 0);
    pkInfo->SetMatchState(2);
    EXPECT_EQ(kPlates.kTournamentState(), 2);
    // The hooks stay installed after the controller is gone, so they must look for the information
    // on each call and cope with finding none.
    ReleaseGuildTournamentMode();
    m_pkMode = nullptr;
    EXPECT_EQ(kPlates.kTournamentStatus(9), -1) << "no tournament information";
    EXPECT_EQ(kPlates.kTournamentState(), 0);
}

// A war's start marks the entry of its key at war with the start's value; the own war's clearing
// empties the profile's war state and other guild and drops the own entry. Outside a guild both
// leave the list alone but still tell the board (event 48).
TEST_F(GuildTournamentModeTest, WarStartsAndTheOwnWarsClearingFollowTheirKeysOnlyInAGuild)
{
    // The body is a name, the war key and a value for the entry. The entry is found by the key,
    // not by the name.
    auto Start = [](uint32_t uiKey, uint32_t uiValue) {
        std::vector<uint8_t> kBody = ModeName("Rival");
        PutU32(kBody, uiKey);
        PutU32(kBody, uiValue);
        return kBody;
    };
    EnterGuild();
    std::vector<uint8_t> kList;
    PutU16(kList, 3137);
    kList.push_back(1);
    PutU16(kList, 2);
    // Both wars start in state 1, listed but not at war, so a change to state 2 can be pinned to
    // one key.
    Append(kList, WarEntry(55, "Rival", kOwnGuild, 1));
    Append(kList, WarEntry(56, "Other", 91, 1));
    ASSERT_TRUE(Offer(29, 39, kList));
    GuildTournamentInfo& rkInfo = *GetGuildTournamentInfo();
    const int iListEvents = m_kOwner.Count(GuildTournamentMode::kEventWarList);

    // Four different bytes make a wrong byte order or a shifted copy visible.
    ASSERT_TRUE(Offer(29, 51, Start(kOwnGuild, 0x01020304u)));
    EXPECT_TRUE(rkInfo.IsAtWarWith(55));
    EXPECT_FALSE(rkInfo.IsAtWarWith(56)) << "another key's entry keeps its state";
    const GuildWarEntry* pkOwn = rkInfo.FindWarKey(static_cast<uint32_t>(kOwnGuild));
    ASSERT_NE(pkOwn, nullptr);
    EXPECT_EQ(CommunityDetail::ReadU32(pkOwn->aucBytes.data() + GuildWarEntryField::kStateValue), 0x01020304u);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarList), iListEvents + 1);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarNotice), 1);

    const auto kBefore = rkInfo.GetProfile();
    // The filler must have left something to clear here, or the check of the clearing would prove
    // nothing.
    ASSERT_NE(kBefore[GuildProfileField::kWarState], 0);
    ASSERT_TRUE(Offer(29, 53, {}));
    const auto& kAfter = rkInfo.GetProfile();
    for (size_t i = 0; i < GuildProfileField::kSize; ++i)
    {
        // Five bytes become zero, the war state and the four of the other guild's id; the rest of
        // the profile has to stay byte for byte.
        const bool bCleared = i == GuildProfileField::kWarState ||
                              (i >= GuildProfileField::kWarOtherId && i < GuildProfileField::kWarOtherId + 4);
        EXPECT_EQ(kAfter[i], bCleared ? 0 : kBefore[i]) << "profile byte " << i;
    }
    EXPECT_EQ(rkInfo.FindWarKey(static_cast<uint32_t>(kOwnGuild)), nullptr);
    EXPECT_EQ(rkInfo.GetWars().size(), 1u);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarList), iListEvents + 2);

    // Out of the guild the list is kept as it is.
    ASSERT_TRUE(Offer(29, 48, {}));
    ASSERT_TRUE(Offer(29, 51, Start(91, 9)));
    ASSERT_TRUE(Offer(29, 53, {}));
    EXPECT_FALSE(rkInfo.IsAtWarWith(56));
    EXPECT_EQ(rkInfo.GetWars().size(), 1u);
    // Two more events than before leaving: the start and the clearing raise one each although
    // neither changes the list.
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventWarList), iListEvents + 4);
}

// The profile's single fields (29/46 byte 29, 29/47 note byte and time, 29/182 the kind byte of
// the own guild) change only while the player is in a guild; 29/182 for another guild changes
// nothing. The guild NPC's menu (15/12) asks the zone for 8/11.
TEST_F(GuildTournamentModeTest, ProfileFieldsChangeOnlyInTheGuildAndTheNpcMenuAsksTheZone)
{
    auto Kind = [](int32_t iGuild, uint8_t ucKind) {
        std::vector<uint8_t> kBody;
        PutU32(kBody, static_cast<uint32_t>(iGuild));
        kBody.push_back(ucKind);
        return kBody;
    };
    // Name, note byte at offset 16 and time at offset 17, 21 bytes together; the second round
    // below changes byte 16 in place.
    std::vector<uint8_t> kNote = ModeName("Elder");
    kNote.push_back(0x5A);
    PutU32(kNote, 1700000000u);

    EnterGuild();
    GuildTournamentInfo& rkInfo = *GetGuildTournamentInfo();
    const int iRefreshes = m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh);
    ASSERT_TRUE(Offer(29, 46, {0x21}));
    EXPECT_EQ(rkInfo.GetProfile()[GuildProfileField::kByte29], 0x21);
    ASSERT_TRUE(Offer(29, 47, kNote));
    EXPECT_EQ(rkInfo.GetProfile()[GuildProfileField::kNoteByte], 0x5A);
    EXPECT_EQ(rkInfo.GetProfileU32(GuildProfileField::kNoteTime), 1700000000u);
    ASSERT_TRUE(Offer(29, 182, Kind(91, 1)));
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), iRefreshes) << "another guild's kind";
    ASSERT_TRUE(Offer(29, 182, Kind(kOwnGuild, 1)));
    // This is the same profile byte that a guild's founding sets from the last byte of its answer.
    EXPECT_EQ(rkInfo.GetProfile()[GuildProfileField::kCreationByte], 1);
    EXPECT_EQ(m_kOwner.Count(GuildTournamentMode::kEventGuildRefresh), iRefreshes + 1);

    ASSERT_TRUE(Offer(29, 48, {}));
    const auto kLeft = rkInfo.GetProfile();
    // The values sent from here on differ from those stored, 0x22 against 0x21, 0x5B against 0x5A
    // and 2 against 1, so a write outside the guild would show.
    ASSERT_TRUE(Offer(29, 46, {0x22}));
    kNote[16] = 0x5B;
    ASSERT_TRUE(Offer(29, 47, kNote));
    ASSERT_TRUE(Offer(29, 182, Kind(kOwnGuild, 2)));
    EXPECT_EQ(rkInfo.GetProfile(), kLeft) << "no profile change outside a guild";

    m_kSent.clear();
    // The player is outside a guild at this point, and the menu still asks. The request goes to
    // the zone, so bWorld is false, unlike the creation and war list requests.
    ASSERT_TRUE(Offer(15, 12, {}));
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_FALSE(m_kSent[0].bWorld);
    EXPECT_EQ(m_kSent[0].iDepartment, 8);
    EXPECT_EQ(m_kSent[0].iCommand, 11);
    EXPECT_TRUE(m_kSent[0].kBody.empty());
}
