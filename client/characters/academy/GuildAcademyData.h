#pragma once
// The guild academy as the client knows it: the 672-byte academy record (master, counters, two
// values, a time, a text and the notice), the academy and membership flags, and the relation
// table that marks hostile guilds. The academy controller owns one instance while the in-game
// state lives and publishes it through GetGuildAcademyData; windows, name plates and the relation
// test read it there. Main thread only.
//
// The data tables hold another record type of the same name in the global namespace (the guild
// record's academy view); this one lives in namespace academy so that both can exist.
#include "client/data/records/CommunityLists.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ByteReader;

namespace academy
{
// The academy record, the same layout in 4/151 and in memory (little-endian, no padding).
struct GuildAcademyInfo
{
    static constexpr size_t kSize = 672;
    static constexpr size_t kTextSize = 128;
    static constexpr size_t kNoticeSize = 512;

    CharNameKey kMaster;
    uint16_t usMemberCount = 0;
    uint16_t usMemberLimit = 0;
    uint32_t uiValueA = 0;
    uint32_t uiValueB = 0;
    uint32_t uiTime = 0;
    char acText[kTextSize] = {};
    char acNotice[kNoticeSize] = {};

    // Reads the 672 bytes; false (nothing changed) when fewer remain. Both texts stay terminated
    // within their fields whatever the bytes hold.
    bool Read(ByteReader& rkReader);
    // The notice replaced by a text, cut to 511 bytes and terminated.
    void SetNotice(const char* pcText, size_t uiLength);
};

class GuildAcademyData
{
public:
    static constexpr uint8_t kHostile = 2;

    GuildAcademyData() = default;
    virtual ~GuildAcademyData() = default;

    bool IsAcademyMember() const { return m_uiMemberFlag != 0; }
    void SetAcademyMember(bool bMember) { m_uiMemberFlag = bMember ? 1 : 0; }
    bool HasAcademy() const { return m_uiAcademyFlag != 0; }
    void SetAcademy(bool bOn) { m_uiAcademyFlag = bOn ? 1 : 0; }
    bool IsRelationCheckOn() const { return m_ucRelationFlag != 0; }
    void SetRelationCheck(bool bOn) { m_ucRelationFlag = bOn ? 1 : 0; }

    // The master name against the own character's name (all 16 bytes).
    bool IsOwnCharMaster() const;
    bool IsMaster(const CharNameKey& kName) const { return kName == m_kInfo.kMaster; }
    // Any entry of the guild id with state 2.
    bool IsHostileGuild(int32_t iGuildId) const;

    // Relation table changes: an insertion that never looks for the key, a change of the first
    // entry of the key (inserted when absent and bInsert), and the count of entries of a key.
    void InsertRelation(int32_t iGuildId, uint8_t ucState) { m_kRelations.emplace(iGuildId, ucState); }
    void SetRelation(int32_t iGuildId, uint8_t ucState, bool bInsert);
    size_t CountRelations(int32_t iGuildId) const { return m_kRelations.count(iGuildId); }
    const std::multimap<int32_t, uint8_t>& GetRelations() const { return m_kRelations; }

    GuildAcademyInfo& GetInfo() { return m_kInfo; }
    const GuildAcademyInfo& GetInfo() const { return m_kInfo; }
    // The academy's guild name field (never filled by the messages; stays empty).
    const CharNameKey& GetGuildName() const { return m_kGuildName; }

private:
    uint32_t m_uiMemberFlag = 0;
    uint32_t m_uiAcademyFlag = 0;
    uint8_t m_ucRelationFlag = 0;
    GuildAcademyInfo m_kInfo;
    CharNameKey m_kGuildName;
    std::multimap<int32_t, uint8_t> m_kRelations;
};
}  // namespace academy

// The data of the academy controller while one exists, else null.
academy::GuildAcademyData* GetGuildAcademyData();
// Set by the controller when it is made and cleared (null) when it goes.
void SetGuildAcademyData(academy::GuildAcademyData* pkData);
