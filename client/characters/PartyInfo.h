#pragma once
// PartyInfo: the client's one copy of the player's party — up to four other members with their
// live values, the leader's name, whether the player leads, a pending invitation and the party
// setting. The party messages fill it; the party windows and the main character's relation test
// read it. Members are named by their 16-byte character name, compared byte for byte (all 16
// bytes, also those after the terminating zero). Main thread only; Reset empties it for tests.
#include <array>
#include <cstddef>
#include <cstdint>

class ByteReader;

using PartyName = std::array<uint8_t, 16>;
// A 16-byte name field from a text: at most 16 bytes copied, the rest zero.
PartyName MakePartyName(const char* pcName);

struct PartyMember
{
    PartyName aucName{};
    uint8_t ucDovera = 0;  // 1 dovera, 0 offline
    uint32_t uiLevel = 0;
    uint32_t uiHp = 0;
    uint32_t uiSp = 0;
    uint32_t uiMaxHp = 0;
    uint32_t uiMaxSp = 0;
    uint8_t ucClass = 0;
    uint8_t ucExtra = 0;
    float fX = 0.0f;  // map position
    float fY = 0.0f;
    uint8_t ucValid = 0;  // 1 once live values arrived
};

class PartyInfo
{
public:
    static constexpr int kMaxOthers = 4;
    static constexpr int kEntryCount = 5;
    static constexpr size_t kListRecordSize = 17;

    static PartyInfo& Get();
    // Back to the start state: empty, the player leads, no invitation, setting 0.
    void Reset();

    // The first used entry with this name, or null.
    PartyMember* FindMember(const PartyName& kName);
    // The entry at the index when below the count, else null.
    PartyMember* GetMember(int iIndex);
    const PartyMember* GetMember(int iIndex) const;
    int GetMemberCount() const { return m_iMemberCount; }

    // The party list message: a byte n, then n records of a 16-byte name and a dovera byte (n
    // clamped to the records the message holds). The first record's name becomes the leader's
    // and the player-leads flag is cleared; every record but the player's own fills the next
    // entry (name and dovera byte, the rest zero), at most four; a name listed again is skipped.
    // Answers the new count, the number of entries filled.
    int ReadList(ByteReader& rkMessage);
    // A member joins: a listed member's own entry (unchanged); null when four are listed or the
    // name is the player's own. Into an empty
    // party the player comes in as leader. The entry gets the name, dovera 1 and position (0, 0).
    PartyMember* AddMember(const PartyName& kName);
    // The matching entry leaves, the later ones move down whole; nothing for the player's own
    // name or a name not listed.
    void RemoveMember(const PartyName& kName);
    PartyMember* SetMemberDovera(const PartyName& kName);
    PartyMember* SetMemberOffline(const PartyName& kName);

    // Leader name = name; the player leads when it is the player's own.
    void SetLeader(const PartyName& kName);
    const PartyName& GetLeaderName() const { return m_aucLeaderName; }
    bool IsLeaderMe() const;
    bool IsPlayerLeader() const { return m_bPlayerLeads; }
    // A character rename: the new name replaces the old in the member entry, the leader name and
    // the inviter name, wherever the old one stands.
    void RenameMember(const PartyName& kOldName, const PartyName& kNewName);

    // An invitation arrived at the frame time given (the current one).
    void SetInvitation(const PartyName& kInviter, float fFrameTime);
    void ClearInvitation();
    bool IsInvitationPending() const { return m_bInvitationPending; }
    const PartyName& GetInviterName() const { return m_aucInviterName; }
    float GetInvitationTime() const { return m_fInvitationTime; }

    void SetPartySetting(uint32_t uiSetting) { m_uiPartySetting = uiSetting; }
    uint32_t GetPartySetting() const { return m_uiPartySetting; }

    // The party is left or dissolved: the player does not lead, no members, no invitation.
    void Clear();

private:
    static PartyName OwnName();

    PartyName m_aucLeaderName{};
    bool m_bInvitationPending = false;
    PartyName m_aucInviterName{};
    float m_fInvitationTime = 0.0f;
    int m_iMemberCount = 0;
    std::array<PartyMember, kEntryCount> m_akMembers{};
    bool m_bPlayerLeads = true;
    uint32_t m_uiPartySetting = 0;
};
