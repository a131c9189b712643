#pragma once
// The party member list: up to five member records of 56 bytes (the 16-byte name first) and
// whether the own character leads the party. Filled by the party messages; main thread only.
#include <array>
#include <cstdint>

class PartyInfo
{
public:
    static constexpr int kMaxMembers = 5;
    static constexpr int kMemberSize = 56;

    // The member record at the index, null unless the index is below the member count.
    const uint8_t* GetMember(int iIndex) const;
    // Member count 0, own-leader flag cleared.
    void ClearMembers();

    // Appends a member record; false when five are held.
    bool AddMember(const uint8_t (&aucRecord)[kMemberSize]);
    int GetMemberCount() const { return m_iMemberCount; }
    bool IsOwnLeader() const { return m_bOwnLeader; }
    void SetOwnLeader(bool bLeader) { m_bOwnLeader = bLeader; }

private:
    int m_iMemberCount = 0;
    std::array<std::array<uint8_t, kMemberSize>, kMaxMembers> m_aaucMembers{};
    bool m_bOwnLeader = false;
};
