#pragma once
// GuildMgr: the player's guild on the client: a node of the packet-listener tree holding the
// guild's member list (its GuildMemberTable part). It takes the world-manager server's guild
// result, invitation and member messages (29/10, 29/11, 29/13, 29/55, 29/56, 29/61, 29/62) and
// the academy's (38/42, 38/43, 38/45, 38/46), answers invitations through two-button boxes, and
// tells the player through notices: event 24 with the text, raised from the manager's sink (its
// owner's SendEvent and the owner's and its own BubbleUp). Invitations are refused at once while
// the "AgRej" option is on or the player is in the dice game.
//
// Short messages are dropped; names are 16-byte fields, copied terminated before use in texts;
// a text from the server is never used as a format. The academy's data and member table are
// reached directly; what the manager needs of the guild controller that holds it (the player's
// guild, the academy selection window, the login notice switch, and through it the in-game
// state's dice game and system messages) comes through GuildMemberOwner.
//
// One instance at a time (EnsureGuildMgr / ReleaseGuildMgr; GetGuildMgr, GetGuildInfo). Main
// thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/data/records/CommunityLists.h"
#include "client/data/records/GuildTables.h"

#include <cstdint>
#include <span>
#include <string>

class Char;
class MessageWin;

// What the member manager asks of the guild controller above it: one implementation, installed
// by the guild features' installation (SetGuildMemberOwner); tests install their own. Without
// one every question answers no (an empty name) and nothing is done or reported.
class GuildMemberOwner
{
public:
    virtual ~GuildMemberOwner() = default;
    // The player's guild as the controller holds it: whether the player is in it, leaving it
    // (its running flag cleared) and its 16-byte name.
    virtual bool IsInGuild() const = 0;
    virtual void LeaveGuild() = 0;
    virtual CharNameKey GetGuildName() const = 0;
    // The academy selection window is shown.
    virtual bool AcademySelectWinShown() const = 0;
    // The guild member menu's login notice switch is on.
    virtual bool LoginNoticeOn() const = 0;
    // The player has joined the dice game.
    virtual bool DiceGameJoined() const = 0;
    // A line in the chat window and the chat log.
    virtual void PrintSystemMessage(const char* pcText) = 0;
};
// Installs the owner (null: none); it must outlive its installation.
void SetGuildMemberOwner(GuildMemberOwner* pkOwner);
GuildMemberOwner* GetGuildMemberOwner();

class GuildMgr final : public PgEventNode, public GuildMemberTable
{
public:
    static constexpr int kEventNotice = 24;
    static constexpr int kEventMemberLeft = 40;
    static constexpr int kEventAcademyJoined = 69;
    static constexpr int kEventBoxAnswer = 26;

    explicit GuildMgr(PgEventNode* pkParent = nullptr);

    // The guild and academy messages named above (true); any other: false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    // Drops the program's reference (the global is cleared).
    void OnFinish() override;
    // Answers of the invitation boxes (event 26 only).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSource) override;

    // Member-list operations with the client's reactions.
    bool Handle0(std::span<const uint8_t> kBody) override;   // 29/10
    bool Handle1(std::span<const uint8_t> kBody) override;   // 29/11
    bool Remove(std::span<const uint8_t> kBody) override;    // 29/55
    bool SetDovera(std::span<const uint8_t> kBody) override; // 29/61

    bool OnGuildResult(std::span<const uint8_t> kBody);        // 29/13
    bool OnMemberRemoved(std::span<const uint8_t> kBody);      // 29/56
    bool OnAcademyResult42(std::span<const uint8_t> kBody);    // 38/42
    bool OnAcademyInvitation(std::span<const uint8_t> kBody);  // 38/43
    bool OnAcademyResult45(std::span<const uint8_t> kBody);    // 38/45
    bool OnAcademyMemberJoined(std::span<const uint8_t> kBody); // 38/46

    // Empties the member list.
    void ClearMembers() { m_uiCount = 0; }
    // The number of members whose status word marks them connected.
    int CountDoveraMembers() const;

    MessageWin* GetPendingGuildBox() const { return m_pkGuildBox; }
    MessageWin* GetPendingAcademyBox() const { return m_pkAcademyBox; }
    const CharNameKey& GetFirstInvitationName() const { return m_kFirstName; }
    const CharNameKey& GetSecondInvitationName() const { return m_kSecondName; }
    // The text of the last notice posted.
    const std::string& GetLastNotice() const { return m_kNotice; }

private:
    void PostNotice(const std::string& kText);
    void RaiseEvent(int iKind);
    MessageWin* ShowInvitationBox(const CharNameKey& kFirst, const CharNameKey& kSecond);
    bool IsOwnName(const CharNameKey& kName) const;
    bool RemoveAndForgetAcademyName(std::span<const uint8_t> kBody);
    bool RefuseAutomatically() const;

    MessageWin* m_pkGuildBox = nullptr;
    MessageWin* m_pkAcademyBox = nullptr;
    CharNameKey m_kFirstName;
    CharNameKey m_kSecondName;
    std::string m_kNotice;
};

// Creates the manager when none exists (the program keeps one reference) and answers it.
GuildMgr* EnsureGuildMgr();
GuildMgr* GetGuildMgr();
// The manager's member list, or null without a manager.
GuildMemberTable* GetGuildInfo();
// Finishes the manager (it leaves the tree at the next update) and drops the reference.
void ReleaseGuildMgr();

// The academy master's mark: the effect "GuildAcademyBuff" on the character's body, started now,
// made the effect manager's one exclusive effect (the previous mark fades out). Null only takes
// the mark away.
void AttachAcademyBuff(Char* pkChar);
