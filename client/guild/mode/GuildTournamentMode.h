#pragma once
// GuildTournamentMode: the guild controller of the in-game state. A node of the packet-listener
// tree that holds the player's own guild (GuildTournamentInfo), follows the guild-war list and its
// records, keeps the guild name cache and the guild map up to date, makes the guild and tournament
// windows at its start (by class name through the game window registry) and owns the guild member
// manager (GuildMgr) as its child. It reports to the in-game state by events sent through its
// sink: 24 a text for the player, 40 refresh the guild window, 44 open the guild-war board, 45 a
// war notice, 48 and 49 rebuild the war lists, 69 refresh the academy window.
//
// Guild and war messages are read with one bounded reader each: short messages change nothing,
// counts are clamped to the records a message holds, texts are copied within their fields and
// server names are never used as a format. The tournament's own messages and box answers go to
// the tournament handler (GuildTournamentMatches). The academy's data (GetGuildAcademyData) and
// menu are reached directly; what belongs to the in-game state goes through GuildModeOwner. One
// instance at a time; main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/guild/mode/GuildNameCache.h"
#include "client/guild/mode/GuildTournamentInfo.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <array>
#include <cstdint>
#include <string>

class ByteReader;
class Char;
class PgWin;

// What the controller asks of the in-game state that owns it: one implementation, installed by the
// program's installation of the guild features (SetGuildModeOwner); tests install their own.
// Without one the controller does nothing of these (a neutral answer, nothing reported).
class GuildModeOwner
{
public:
    virtual ~GuildModeOwner() = default;
    // The guild window's notice and tournament texts emptied (29/48 and leaving the guild).
    virtual void ClearGuildWinTexts() = 0;
    // A window the in-game state watches with the windows of NPC services (the guild NPC menu and
    // the tournament base, schedule and storage windows), handed over at the controller's start.
    virtual void AddStateWindow(PgWin* pkWin) = 0;
    // Interface sound by index (7 war started, 8 war ended).
    virtual void PlayUiSound(int32_t iIndex) = 0;
    // Whether the player has joined the dice game (guild and academy invitations are then
    // refused), and a line in the chat window and the chat log; asked for by the member manager.
    virtual bool DiceGameJoined() const = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
};
// Installs the owner (null: none); it must outlive its installation.
void SetGuildModeOwner(GuildModeOwner* pkOwner);
GuildModeOwner* GetGuildModeOwner();

class GuildTournamentMode final : public PgEventNode
{
public:
    static constexpr int kEventNotice = 24;
    static constexpr int kEventBoxAnswer = 26;
    static constexpr int kEventGuildRefresh = 40;
    static constexpr int kEventOpenMemberMenu = 41;
    static constexpr int kEventMemberMenu = 42;
    static constexpr int kEventRequest = 43;
    static constexpr int kEventOpenWarBoard = 44;
    static constexpr int kEventWarNotice = 45;
    static constexpr int kEventWarList = 48;
    static constexpr int kEventWarRecords = 49;
    static constexpr int kEventAcademyRefresh = 69;
    static constexpr float kWarRefreshPeriod = 10.0f;

    GuildTournamentMode();
    ~GuildTournamentMode() override;

    // Makes the windows (registry class names of GuildWindowClass), loads the tournament scenes
    // and makes the guild member manager its child.
    void OnStart() override;
    // The automatic war-list refresh (29/38, then 29/36 of the current page) more than ten
    // seconds after the last request, while in a guild and switched on.
    void Update(float fTime) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    GuildTournamentInfo& GetInfo() { return m_kInfo; }
    GuildNameCache* GetNameCache() const { return m_spNameCache.get(); }
    PgWin* GetWindow(GuildModeWindow eSlot) const;
    NiNode* GetScene(int iIndex) const { return iIndex >= 0 && iIndex < 3 ? m_aspScenes[iIndex].get() : nullptr; }

    void SetWarListAutoRefresh(bool bOn) { m_bAutoRefresh = bOn; }
    float GetWarListRefreshAge() const { return m_fNow - m_fLastRefresh; }
    uint32_t GetWarRecordTotal() const { return m_uiWarRecordTotal; }
    uint32_t GetWarRecordPage() const { return m_uiWarRecordPage; }
    void RequestNextWarRecordPage();
    void RequestPreviousWarRecordPage();
    bool IsCreationPending() const { return m_bCreationPending; }
    // Raises event 40 (the guild window refreshes).
    void RaiseGuildRefresh() { Raise(kEventGuildRefresh); }
    // The last text sent as event 24 (a copy the event points at).
    const std::string& GetLastNotice() const { return m_kNotice; }

private:
    void Raise(int iKind, uintptr_t uiData = 0, int iPhase = 1);
    void Print(const std::string& kText, int iPhase = 1);
    void PrintAndNotice(const std::string& kText);
    void ShowBox(const std::string& kText);
    void SendWarPage(uint32_t uiFirst);
    void TakeProfile(const uint8_t* pucProfile);
    void CloseCreateWin();

    void OnOwnProfile(ByteReader kReader);     // 4/18
    void OnNpcMenu();                         // 15/12
    void OnCreateResult(ByteReader kReader);  // 29/6
    void OnProfile(ByteReader kReader);       // 29/25
    void OnWarRequestResult(ByteReader kReader); // 29/35
    void OnWarRecords(ByteReader kReader);    // 29/37
    void OnWarList(ByteReader kReader);       // 29/39
    void OnValues(ByteReader kReader);        // 29/43, 29/44
    void OnNotice(ByteReader kReader);        // 29/45
    void OnProfileNote(ByteReader kReader);   // 29/47
    void OnGuildClosed();                     // 29/48
    void OnWarDeclared(ByteReader kReader);   // 29/50
    void OnWarStarted(ByteReader kReader);    // 29/51
    void OnWarEnded(ByteReader kReader);      // 29/52
    void OnWarCleared();                      // 29/53
    void OnRenamed(ByteReader kReader);       // 29/174

    GuildTournamentInfo m_kInfo;
    NiRefPtr<GuildNameCache> m_spNameCache;
    std::array<PgWin*, static_cast<size_t>(GuildModeWindow::kCount)> m_apkWindows{};
    std::array<NiRefPtr<NiNode>, 3> m_aspScenes;
    uint32_t m_uiWarRecordTotal = 0;
    uint32_t m_uiWarRecordPage = 0;
    bool m_bCreationPending = false;
    bool m_bAutoRefresh = false;
    float m_fLastRefresh = 0.0f;
    float m_fNow = 0.0f;
    std::string m_kNotice;
    std::string m_kWarNotice;
};

// Makes the controller when none exists (the program keeps one reference) with the owner of its
// sink (the in-game state); answers it.
GuildTournamentMode* CreateGuildTournamentMode(PgEventSink* pkOwner);
// Finishes the controller and drops the program's reference (nothing without one).
void ReleaseGuildTournamentMode();
GuildTournamentMode* GetGuildTournamentMode();
// The data part, or null without a controller.
GuildTournamentInfo* GetGuildTournamentInfo();
// The cached name of a guild id (null while unknown or without a controller); a miss asks once.
const char* GetGuildNameById(int32_t iGuildId);
void SetWarListAutoRefresh(bool bOn);
float GetWarListRefreshAge();
// The academy master's name in the academy data (empty without the data or a master).
CharNameKey GetGuildAcademyMasterName();
// The academy counters (members, the two values, the time) emptied, as when the guild closes or is
// left; nothing without academy data.
void ClearGuildAcademyCounters();
