#pragma once
// The guild's member and master menus and the leave request. GuildMenuWin (the member menu) leaves
// the guild and switches the guild login notice on and off; it owns the guild creation window (by
// its registered class name, when one is registered) and the master menu. GuildMasterMenuWin
// opens the guild-war board (event 44); its five other entries are shown disabled. The guild
// controller makes the member menu at its start with itself as the menu's owner; its events 41 and
// 42 open the member menu and, through the menu's handler, the master menu.
//
// Leaving is a one-shot request node (GuildLeaveRequest) under the event-tree root: it sends 29/28
// at its start and reads the answer 29/29 without claiming it. A request whose answer never comes
// gives up after kAnswerWaitSeconds of frame time, so that the player can ask again without
// leaving the game first. What the menus need of the guild comes through GuildMenuHooks (the guild
// controller installs them). Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <functional>
#include <string>

class PgWinText;

struct GuildMenuHooks
{
    // The in-guild flag; the player is the guild master (grade 0); the guild's name.
    std::function<bool()> kInGuild;
    std::function<bool()> kIsGuildMaster;
    std::function<std::string()> kGuildName;
    // 29/28 (no body) to the world manager.
    std::function<void()> kSendLeave;
    // After a successful leave: the in-guild flag and member count cleared, the guild window
    // refreshed (event 40) and emptied, the academy member table and flag cleared.
    std::function<void()> kLeftGuild;
    // A line for the player (the in-game state prints it).
    std::function<void(const char* pcText)> kPrint;
};
GuildMenuHooks& GetGuildMenuHooks();

// Only while set does a guild member's log-in print a line (clear at start, not stored).
bool& GuildLoginNoticeOn();
// The text of the last one-button box the menus and the leave request opened.
std::string& GuildMenuLastBoxText();

class GuildMasterMenuWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdWarBoard = 6;
    static constexpr int kEventOpenWarBoard = 44;

    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
};
GuildMasterMenuWin* CreateGuildMasterMenuWin(PgEventSink* pkOwner);

class GuildMenuWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdLeave = 6;
    static constexpr uintptr_t kCmdLoginNotice = 7;
    static constexpr uintptr_t kCmdMasterMenu = 8;
    static constexpr int kEventMemberMenu = 42;

    bool LoadFromScene(PgEventSink* pkOwner);
    void OpenMasterMenu();
    GuildMasterMenuWin* GetMasterMenu() const { return m_pkMasterMenu; }
    PgWin* GetCreateWin() const { return m_pkCreateWin; }
    PgWinText* GetLoginNoticeLabel() const { return m_pkLoginLabel; }
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Event 42 of the guild controller opens the master menu; the rest is the window's.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void PlayCloseSound() override { SilenceChildWindows(); }

private:
    void RebuildLoginLabel();

    GuildMasterMenuWin* m_pkMasterMenu = nullptr;
    PgWin* m_pkCreateWin = nullptr;
    PgWinText* m_pkLoginLabel = nullptr;
    std::string m_kLoginLabel;
};
GuildMenuWin* CreateGuildMenuWin(PgEventSink* pkOwner);

class GuildLeaveRequest final : public PgEventNode
{
public:
    static constexpr int kEventNotice = 24;
    static constexpr uint16_t kResultDone = 3137;
    static constexpr uint16_t kResultRefused = 3302;
    static constexpr float kAnswerWaitSeconds = 30.0f;

    GuildLeaveRequest();
    ~GuildLeaveRequest() override;
    void OnStart() override;
    void Update(float fTime) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    const std::string& GetLastNotice() const { return m_kNotice; }

private:
    float m_fStarted = -1.0f;
    std::string m_kNotice;
};
// The leave request, created under the event-tree root on the first call.
GuildLeaveRequest* GetGuildLeaveRequest();
// The leave request while one exists (null otherwise).
GuildLeaveRequest* FindGuildLeaveRequest();

// Registers the member menu's class with the game window registry.
void RegisterGuildMenuWindows();
