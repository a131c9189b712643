#pragma once
// GuildNameCache: guild names by guild id for the name plates and the academy windows. A miss
// asks the world manager once (29/118) and answers null until the name arrives (29/119); a name
// that arrives unasked is not taken. Messages that carry the own or a renamed guild's name store
// it directly. A node of the packet-listener tree; main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/data/records/CommunityLists.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class GuildNameCache final : public PgEventNode
{
public:
    // Guild ids held at most; past it a new id is neither asked for nor stored.
    static constexpr size_t kCapacity = 4096;

    explicit GuildNameCache(PgEventNode* pkParent = nullptr) : PgEventNode(pkParent) {}

    // The name of the guild (a copy that stays valid until the next call), or null while it is not
    // known; the first miss of an id sends 29/118 {id}.
    const char* GetName(int32_t iGuildId);
    // Stores the name as known (creating or overwriting the entry).
    void StoreKnown(int32_t iGuildId, const CharNameKey& kName);
    bool IsAsked(int32_t iGuildId) const { return m_kEntries.count(iGuildId) != 0; }
    size_t GetCount() const { return m_kEntries.size(); }

    // 29/119 {32-bit id, 16-byte name}: only an entry still waiting for its name takes it.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

private:
    struct Entry
    {
        CharNameKey kName;
        bool bKnown = false;
    };
    std::map<int32_t, Entry> m_kEntries;
    std::string m_kAnswer;
};
