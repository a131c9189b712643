#pragma once
// The four skill tables (active, active view, passive, passive view; rows keyed by the skill id,
// the u16 at byte 0) and the skill rules other subsystems share: a skill's family of levels, its
// learned upgrade levels, its cool-down, and the starting of cool-downs with their groups. Also
// the learned-skill lists and the running cool-downs that the server's skill list fills.
// Loaded once at start-up; main thread only.
#include "client/data/CatalogueTable.h"
#include "client/data/CatalogueTables.h"
#include "client/data/TableRows.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class ByteReader;

// "ActiveSkill.qzt" (catalogue entry TableId::ActiveSkill); rows read as ActiveSkillRow.
class ActiveSkillTable final : public CatalogueTableBase<TableId::ActiveSkill, ActiveSkillTable>
{
public:
    // Builds the id index, then maps every row's name to the row (a name met again keeps its
    // first row).
    bool OnLoaded() override;

    // The row whose name is the text; null when none.
    const uint8_t* FindByName(const std::string& kName) const;
    // The row with this id read whole; false when there is none.
    bool ReadSkill(uint16_t uiId, ActiveSkillRow& kRow) const;

protected:
    void ReleaseRowViews() override;

private:
    std::unordered_map<std::string, const uint8_t*> m_kNameMap;
};

// Loads the four tables from the system data folder in order; false at the first failure (no
// message of its own).
bool LoadSkillTables();
// The skill-name map of the active table: the row named so, or null.
const uint8_t* LookupNamedRecord(const char* pcName);

// ---- Learned skills ----
struct LearnedSkill
{
    uint16_t uiSkillId = 0;
    std::array<uint8_t, 4> aucUpgrades{};
};
struct ProductionSkill
{
    uint16_t uiSkillId = 0;
    uint32_t uiValue = 0;
};

class LearnedSkillList
{
public:
    static constexpr size_t kCapacity = 300;
    static LearnedSkillList& Get();

    void Clear();
    // Ids 20000..29199 and 29206..29208 go to the production list with the value; other ids below
    // 29200 to the learned list with the upgrade levels; at most 300 entries each.
    void Add(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucUpgrades, uint32_t uiValue);
    // The first learned entry of the id, or null.
    const LearnedSkill* FindLearned(uint16_t uiSkillId) const;
    const std::vector<LearnedSkill>& GetLearned() const { return m_kLearned; }
    const std::vector<ProductionSkill>& GetProduction() const { return m_kProduction; }

private:
    std::vector<LearnedSkill> m_kLearned;
    std::vector<ProductionSkill> m_kProduction;
};

void AddLearnedSkill(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucUpgrades, uint32_t uiValue);
// The skill points of the last skill list.
uint32_t GetSkillPoints();

// ---- Cool-downs ----
class SkillCoolDown : public NiRefObject
{
public:
    uint16_t m_uiSkillId = 0;
    uint32_t m_uiGroup = 0;
    float m_fDurationSeconds = 0.0f;
    float m_fStartTime = 0.0f;
};

class SkillCoolDownList
{
public:
    static SkillCoolDownList& Get();
    void Clear() { m_kRecords.clear(); }
    // The first record of the skill, or null.
    SkillCoolDown* Find(uint16_t uiSkillId) const;
    void Append(SkillCoolDown* pkRecord) { m_kRecords.emplace_back(pkRecord); }
    // Removes every record whose frame time minus start time has reached its duration.
    void Expire(float fNow);
    const std::vector<NiRefPtr<SkillCoolDown>>& GetRecords() const { return m_kRecords; }

private:
    std::vector<NiRefPtr<SkillCoolDown>> m_kRecords;
};

// What the cool-downs need of the game: the frame clock, and the slot buttons that show a
// cool-down (StartCoolTimeForKey) and the level bars (RefreshAllLevelBars).
struct SkillHooks
{
    std::function<float()> kGetFrameTime;
    std::function<void(uint16_t uiSkillId, float fNow, float fDuration, float fElapsed)> kStartCoolTimeForKey;
    std::function<void()> kRefreshAllLevelBars;
};
void SetSkillHooks(SkillHooks kHooks);

// The family's first skill id and, in ruiLevelCount, the levels found + 1; 0xFFFF when the
// family cannot be resolved (the count is 1 for an id without a row, else untouched).
uint16_t GetSkillFamily(uint16_t uiSkillId, uint32_t& ruiLevelCount);
// The upgrade levels of the learned levels of the family, summed byte by byte (each wraps at
// 256); zeros for ids of 20000 and above and for skills without a family.
std::array<uint8_t, 4> GetSkillUpgradeLevels(uint16_t uiSkillId);
// The cool-down in ms after the reduction of upgrade level 3; 0 for an id without a row. A
// reduction column beyond the row counts as 0; the result never wraps below 0.
uint32_t GetSkillCooldownMs(uint16_t uiSkillId);
// Starts the cool-down of the skill (and, when its row shares its group, of every other skill of
// the group). Times in seconds; a duration override above 0 replaces the table's.
void StartSkillCooldown(uint16_t uiSkillId, float fNow, float fElapsed, float fDurationOverride);
// Applies the server's skill list: skill points, learned skills and running cool-downs. Counts
// are clamped to the entries the message holds.
void ApplySkillList(ByteReader& rkMessage);
// Makes the skill's cool-down end the given seconds after now.
void SetSkillCooldownRemaining(uint16_t uiSkillId, float fSeconds);
