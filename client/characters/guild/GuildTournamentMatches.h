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
// The windows and the other features the messages reach (status, dice, flag, schedule, skill,
// storage and tournament guild list windows, the mini map, the guild window's tournament line,
// scenes, announcements, characters) are reached through GuildTournamentHooks; an unset hook is
// reported once and skipped. Its events go to its owner (the in-game state); the boxes it opens
// answer to it. One instance at a time (CreateGuildTournamentMatches /
// ReleaseGuildTournamentMatches). Main thread only.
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

struct GuildTournamentHooks
{
    // Status windows.
    std::function<void()> kStatusClear;                                                   // both windows emptied
    std::function<void(const TournamentStatusMessage&, const TournamentMemberRecord*)> kStatusShow;
    std::function<void()> kStatusOpenCompactIfFullHidden;
    std::function<void()> kStatusResetForNewMatch;                                         // 29/132
    std::function<void()> kStatusShowFinal;                                                // 29/226
    // Dice window.
    std::function<void()> kDiceOpen;                                                       // reset and open
    std::function<void()> kDiceStartCountdown;
    std::function<void(uint32_t uiKind)> kDiceShowResult;                                  // 0 own, 1 other
    std::function<void()> kDiceClose;
    // Flag windows: side 0 or 1, shown or closed.
    std::function<void(int iSide, bool bShow)> kFlagShow;
    std::function<void()> kFlagsClose;
    // Schedule window: clear, stage, fill from the whole 29/127 body (true when filled), open.
    std::function<void()> kScheduleClear;
    std::function<void(uint8_t ucStage)> kScheduleStage;
    std::function<bool(std::span<const uint8_t> kBody)> kScheduleFill;
    std::function<void()> kScheduleOpen;
    // Skill windows: closed; the 29/206 value; the 29/208 value.
    std::function<void()> kSkillsClose;
    std::function<void(uint16_t usValue)> kSkillsCompactValue;
    std::function<void(uint16_t usValue)> kSkillValue;
    std::function<std::string(uint16_t usSkill)> kSkillName;                               // empty: no row
    // Storage: money, count, emptied slot.
    std::function<void(uint32_t uiLow, uint32_t uiHigh)> kStorageMoney;
    std::function<void(uint32_t uiCount)> kStorageCount;
    std::function<void(uint8_t ucSlot)> kStorageSlotEmptied;
    // Tournament guild list window (29/234): cleared, a 42-byte record added, all shown, opened.
    std::function<void()> kGuildListClear;
    std::function<void(std::span<const uint8_t> kRecord)> kGuildListAdd;
    std::function<void()> kGuildListShowAll;
    std::function<void()> kGuildListOpen;
    // Mini map: the leave panel, the marks.
    std::function<void(bool bShow)> kMiniMapQuitPanel;
    std::function<void()> kMiniMapClearMarks;
    // The match state and opponent changed (29/131 with two guilds: running; 29/132: none): the
    // guild information that the relation tests read follows them.
    std::function<void(int32_t iMatchState, uint32_t uiOpponent, const std::string& kOpponentName)> kMatchStateChanged;
    std::function<void(uint32_t uiA, uint32_t uiB)> kMiniMapAddMark;
    // The guild window's tournament line.
    std::function<void(const std::string& kText)> kGuildWindowLine;
    // Characters: by handle the flag action (true) or idle; by name back to idle.
    std::function<void(uint16_t usHandle, bool bFlag)> kCharacterAction;
    std::function<void(const std::string& kName)> kCharacterIdle;
    // Scenes (0 start, 1 win, 2 lose) with their sound; announcements; notice colour (ColorInfo row).
    std::function<void(int iScene, const char* pcSound)> kScene;
    std::function<void(const std::string& kText)> kAnnouncement;
    std::function<void(uint32_t uiColorRow)> kNoticeColor;
    // The main character: guild id and name.
    std::function<uint32_t()> kOwnGuild;
    std::function<std::string()> kOwnName;
    // Requests.
    std::function<void(int iDepartment, int iCommand, std::span<const uint8_t> kBody)> kSendZone;
    std::function<void(int iDepartment, int iCommand, std::span<const uint8_t> kBody)> kSendWorld;
};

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
