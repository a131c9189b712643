#pragma once
// GuildTournamentMatches: the guild tournament's match messages on the client. The guild
// controller hands it the tournament messages of department 29 and 12/39 (entry
// results, the bracket and the stage, the current match of the player's guild with its dice
// rolls, scores and flags, kill and storage announcements, the final result) and turns them into
// window updates, lines for the player (event 24), notices for the notice window (event 45),
// start, win and lose scenes, and the boxes that ask the player to take part or to leave.
//
// It keeps the two records these messages fill: the bracket (31 slots of a 16-guild
// single-elimination contest, with the header the schedule window reads) and the current match
// (GuildTournamentMatch), plus the match's side of the guild information: the opponent, the match
// state, the storage count, the value the tournament map hands out and the on-map flag.
//
// Every message is read through one bounded reader: a body shorter than what a handler reads is
// dropped (taken, nothing changed); the 29/221 and 29/234 record counts and the 29/243 pair count
// are clamped to the records the message holds; the 29/148 storage slot is range-checked; names
// are 16-byte fields copied terminated; bracket look-ups answer copies. Server texts are never
// used as formats (table texts are filled by FormatTableText).
//
// The characters (the flag action) and the storage's money are called directly; the windows and
// the other features above the characters (status, dice, flag, schedule, skill, storage and
// tournament guild list windows, the mini map, the guild window's tournament line, scenes,
// announcements) through their owners below; the guild information, the main character and the
// requests through GuildTournamentHooks, whose unset requests are reported once. Its events go to
// its owner (the in-game state); the boxes it opens answer to it. One instance at a time
// (CreateGuildTournamentMatches / ReleaseGuildTournamentMatches). Main thread only.
#include "client/app/framework/PgEventSink.h"
#include "engine/core/object/NiRefObject.h"
#include "client/data/records/CommunityLists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class MessageWin;

// The current match of the player's guild.
struct GuildTournamentMatch
{
    static constexpr uint16_t kNoNumber = 0xFFFF;
    int32_t iOwnNumber = -1;
    uint32_t uiRollGuildA = 0;
    uint32_t uiRollValueA = 0;
    uint32_t uiRollGuildB = 0;
    uint32_t uiRollValueB = 0;
    uint32_t uiSideAGuild = 0;
    uint16_t usSideANumber = kNoNumber;
    CharNameKey kSideAName;
    uint32_t uiSideBGuild = 0;
    uint16_t usSideBNumber = kNoNumber;
    CharNameKey kSideBName;
    uint32_t uiMatchGuild1 = 0;
    uint32_t uiMatchGuild2 = 0;
};

// The bracket as 29/127 delivers it.
struct GuildTournamentBracket
{
    static constexpr size_t kSlots = 31;
    static constexpr size_t kSlotSize = 21;
    static constexpr size_t kHeaderValues = 9;
    struct Slot
    {
        uint8_t ucState = 0;
        uint32_t uiGuild = 0;
        CharNameKey kName;
    };
    std::array<uint32_t, kHeaderValues> auiHeader{};
    uint32_t uiCounterA = 0;
    uint32_t uiCounterB = 0;
    uint8_t ucStage = 0;
    std::array<Slot, kSlots> akSlots{};

    void ClearSlots();
    // The name of the first slot with the guild (a copy); empty for 0 or a guild not in it.
    std::string GuildName(uint32_t uiGuild) const;
};

// The match's part of the guild information.
struct GuildTournamentStanding
{
    static constexpr int32_t kNoMatchYet = 0;
    static constexpr int32_t kNoMatchRunning = 1;
    static constexpr int32_t kMatchRunning = 2;
    uint32_t uiOwnGuild = 0;
    uint32_t uiOpponent = 0;
    std::string kOpponentName;
    int32_t iMatchState = kNoMatchYet;
    uint32_t uiStorageCount = 0;
    int32_t iMapValue = -1;
    bool bOnTournamentMap = false;
};

// One 40-byte member line of 29/221.
struct TournamentMemberRecord
{
    static constexpr size_t kSize = 40;
    CharNameKey kName;
    std::array<uint32_t, 6> auiValues{};  // value1, value2, value3, value4, grade, value5
};

// One 29/221 status message as the status windows read it.
struct TournamentStatusMessage
{
    uint8_t ucMode = 0;
    uint32_t uiGuild = 0;
    int32_t iScore = 0;
    int32_t iFlags = 0;
    std::vector<TournamentMemberRecord> kMembers;
};

// What the match messages show above the characters, as one owner per receiver: the in-game
// state's match screen, the tournament's skill and storage windows, the guild page's tournament
// list and line, and the guild mode's schedule window. The program installs each through its own
// installation function (InstallGameTournament, InstallGameTournamentItems, InstallGameGuildWindows,
// InstallGuildMode); tests install through the same functions or their own owner. With no owner
// installed (the characters alone) a message still changes the records and shows its texts and
// boxes; only the receiver's part is left out. An owner outlives its installation (a static object
// of its side).

// The in-game state's match screen: the match's status, dice and flag windows, the mini map's
// leave panel and marks, the notices' colour, announcements and the start, win and lose scenes.
class GuildTournamentMatchOwner
{
public:
    virtual ~GuildTournamentMatchOwner() = default;
    // Status windows: both emptied (29/221 mode 1); a guild's score with one member line, or with
    // none (pkMember null); the compact window opened unless the full one is shown; both reset for
    // a new match (29/132); the final standings, the full window instead of the compact (29/226).
    virtual void ClearStatus() = 0;
    virtual void ShowStatus(const TournamentStatusMessage& kMessage, const TournamentMemberRecord* pkMember) = 0;
    virtual void OpenCompactStatusIfFullHidden() = 0;
    virtual void ResetStatusForNewMatch() = 0;
    virtual void ShowFinalStatus() = 0;
    // Dice window: reset and opened (29/210); the count-down started (29/214); a roll shown, 0 for
    // the own guild's and 1 for the other's (29/213); closed (29/226).
    virtual void OpenDice() = 0;
    virtual void StartDiceCountdown() = 0;
    virtual void ShowDiceResult(uint32_t uiKind) = 0;
    virtual void CloseDice() = 0;
    // Flag windows: side 0 or 1 shown or closed (29/242); both closed (29/132).
    virtual void ShowFlag(int iSide, bool bShow) = 0;
    virtual void CloseFlags() = 0;
    // Mini map: the tournament's leave panel (29/216); the marks cleared, one mark added (29/243).
    virtual void ShowQuitPanel(bool bShow) = 0;
    virtual void ClearMarks() = 0;
    virtual void AddMark(uint32_t uiX, uint32_t uiY) = 0;
    // The scene (0 start, 1 win, 2 lose) played, then its sound.
    virtual void PlayScene(int iScene, const char* pcSound) = 0;
    // A line of the announcement window (29/237).
    virtual void ShowAnnouncement(const std::string& kText) = 0;
    // The ColorInfo row whose colour the following notices take.
    virtual void SetNoticeColor(uint32_t uiColorRow) = 0;
};

// The tournament's skill windows (full and compact) and its storage.
class GuildTournamentItemOwner
{
public:
    virtual ~GuildTournamentItemOwner() = default;
    // Both skill windows closed (29/132).
    virtual void CloseSkills() = 0;
    // 29/206: the points; the compact icon comes up unless the full window is shown.
    virtual void SetSkillPoints(uint16_t usPoints) = 0;
    // 29/208: the used skill's cool time started.
    virtual void StartSkillCoolTime(uint16_t usSkill) = 0;
    // The skill's name for the used-skill notice (29/209); empty when it has no row.
    virtual std::string SkillName(uint16_t usSkill) const = 0;
    // The storage's item count (29/191, 29/194) and a slot below 36 emptied (29/148).
    virtual void SetStorageCount(uint32_t uiCount) = 0;
    virtual void ClearStorageSlot(uint8_t ucSlot) = 0;
};

// The guild page's part: the tournament's list of entered guilds (29/234) and the guild window's
// tournament line (29/196).
class GuildTournamentGuildPageOwner
{
public:
    virtual ~GuildTournamentGuildPageOwner() = default;
    virtual void ClearGuildList() = 0;
    // One 42-byte record of the list.
    virtual void AddGuildListRecord(std::span<const uint8_t> kRecord) = 0;
    virtual void ShowWholeGuildList() = 0;
    virtual void OpenGuildList() = 0;
    virtual void SetGuildWindowLine(const std::string& kText) = 0;
};

// The schedule window of the guild mode, filled from every bracket (29/127) and stage (29/128).
class GuildTournamentScheduleOwner
{
public:
    virtual ~GuildTournamentScheduleOwner() = default;
    virtual void ClearSchedule() = 0;
    virtual void ShowScheduleStage(uint8_t ucStage) = 0;
    // Fills the window from the whole 29/127 body; true when it was filled.
    virtual bool FillSchedule(std::span<const uint8_t> kBody) = 0;
    virtual void OpenSchedule() = 0;
};

// Installs the owner (null: none); answers the one installed before, for a test to put back.
GuildTournamentMatchOwner* SetGuildTournamentMatchOwner(GuildTournamentMatchOwner* pkOwner);
GuildTournamentItemOwner* SetGuildTournamentItemOwner(GuildTournamentItemOwner* pkOwner);
GuildTournamentGuildPageOwner* SetGuildTournamentGuildPageOwner(GuildTournamentGuildPageOwner* pkOwner);
GuildTournamentScheduleOwner* SetGuildTournamentScheduleOwner(GuildTournamentScheduleOwner* pkOwner);
// The installed owner, or null.
GuildTournamentMatchOwner* GetGuildTournamentMatchOwner();
GuildTournamentItemOwner* GetGuildTournamentItemOwner();
GuildTournamentGuildPageOwner* GetGuildTournamentGuildPageOwner();
GuildTournamentScheduleOwner* GetGuildTournamentScheduleOwner();

// What the match messages still ask of the program: the guild information's match state, the
// main character's guild and name, and the requests.
struct GuildTournamentHooks
{
    // The match state and opponent changed (29/131 with two guilds: running; 29/132: none): the
    // guild information that the relation tests read follows them.
    std::function<void(int32_t iMatchState, uint32_t uiOpponent, const std::string& kOpponentName)> kMatchStateChanged;
    // The main character: guild id and name.
    std::function<uint32_t()> kOwnGuild;
    std::function<std::string()> kOwnName;
    // Requests, replaced by tests; empty, they go to the zone and world servers.
    std::function<void(int iDepartment, int iCommand, std::span<const uint8_t> kBody)> kSendZone;
    std::function<void(int iDepartment, int iCommand, std::span<const uint8_t> kBody)> kSendWorld;
};

// The tournament's requests to the zone and the world server (through the hooks when a test
// replaced them).
void SendGuildTournamentZoneRequest(int iDepartment, int iCommand, std::span<const uint8_t> kBody);
void SendGuildTournamentWorldRequest(int iDepartment, int iCommand, std::span<const uint8_t> kBody);

// The money text: gem, gold, silver and copper parts that are not zero, each followed by its unit
// text; empty for 0.
std::string TournamentMoneyText(int64_t iAmount);

class ByteReader;

// The first GuildTournamentRequire row: its byte, 16-bit value and entry fee; false without a row.
bool FindTournamentEntryRow(uint8_t& rucByte, uint16_t& rusValue, int64_t& riFee);
// The first GTIView row of the kind: its text (byte 34, at most 32 bytes) and selector (byte 66).
bool FindGTIViewRow(uint16_t usKind, std::string& rkText, uint8_t& rucMode);

class GuildTournamentMatches final : public NiRefObject, public PgEventSink
{
public:
    static constexpr int kEventNotice = 24;
    static constexpr int kEventGuildRefresh = 40;
    static constexpr int kEventWarNotice = 45;
    static constexpr int kEventBoxAnswer = 26;

    static GuildTournamentHooks& GetHooks();

    GuildTournamentMatches();

    // One received message (the reader spans its payload); true when it is a tournament message.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload);
    // Answers of the invitation and result boxes (event 26 only).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSource) override;

    // One message by department, command and body; false when it is not a tournament message.
    bool Handle(int iDepartment, int iCommand, std::span<const uint8_t> kBody);

    const GuildTournamentMatch& GetMatch() const { return m_kMatch; }
    const GuildTournamentBracket& GetBracket() const { return m_kBracket; }
    const GuildTournamentStanding& GetStanding() const { return m_kStanding; }
    GuildTournamentStanding& GetStanding() { return m_kStanding; }
    void SetOpenScheduleOnAnswer(bool bOpen) { m_bOpenSchedule = bOpen; }
    bool IsInvitationPending() const { return m_bInvitationPending; }
    bool IsResultPending() const { return m_bResultPending; }
    bool IsTournamentOpponent(uint32_t uiGuild) const;
    bool IsMatchRunning() const { return m_kStanding.iMatchState == GuildTournamentStanding::kMatchRunning; }
    // Texts posted as events 24 and 45, in order (the last 32 of each).
    const std::vector<std::string>& GetPrinted() const { return m_kPrinted; }
    const std::vector<std::string>& GetNoticed() const { return m_kNoticed; }

    static void DecodeStatus(std::span<const uint8_t> kBody, TournamentStatusMessage& rkOut, bool& rbOk);

private:
    void Print(const std::string& kText);
    void Notice(const std::string& kText);
    void ErrorText(uint16_t usResult);
    void ResetMatch();
    void SetColor(uint32_t uiRow);
    void OpenBox(const std::string& kText, bool bInvitation);

    void OnEntryResult(uint16_t usResult);
    void OnBracket(std::span<const uint8_t> kBody);
    void OnStage(uint8_t ucStage);
    void OnMatchStart(ByteReader& rkBody);
    void OnMatchEnd();
    void OnAnnouncement(ByteReader& rkBody);
    void OnStorageNotice(ByteReader& rkBody);
    void OnGuildWindowLine(ByteReader& rkBody);
    void OnKill(ByteReader& rkBody);
    void OnDicePhase(ByteReader& rkBody);
    void OnDiceRoll(ByteReader& rkBody);
    void OnMapEntered(ByteReader& rkBody);
    void OnStatus(std::span<const uint8_t> kBody);
    void OnResult(ByteReader& rkBody);
    void OnGuildList(ByteReader& rkBody);
    void OnFlag(ByteReader& rkBody);
    void OnMarks(ByteReader& rkBody);

    GuildTournamentMatch m_kMatch;
    GuildTournamentBracket m_kBracket;
    GuildTournamentStanding m_kStanding;
    bool m_bOpenSchedule = false;
    bool m_bInvitationPending = false;
    bool m_bResultPending = false;
    MessageWin* m_pkInvitationBox = nullptr;
    MessageWin* m_pkResultBox = nullptr;
    std::string m_kEventText;
    std::vector<std::string> m_kPrinted;
    std::vector<std::string> m_kNoticed;
};

// Creates the controller when none exists (the program keeps one reference), sets the owner of
// its events and answers it.
GuildTournamentMatches* CreateGuildTournamentMatches(PgEventSink* pkOwner);
GuildTournamentMatches* GetGuildTournamentMatches();
// The current match record, or null without a controller.
const GuildTournamentMatch* GetGuildTournamentMatch();
// The guild's bracket name (a copy; empty without a controller or for a guild not in it).
std::string GetTournamentBracketName(uint32_t uiGuild);
// The on-tournament-map flag (false without a controller).
bool IsOnTournamentMap();
// Drops the program's reference.
void ReleaseGuildTournamentMatches();
