#pragma once
// The four skill tables (active, active view, passive, passive view; rows keyed by the skill id,
// the u16 at byte 0) and the skill rules other subsystems share: a skill's family of levels, its
// learned upgrade levels, its cool-down, and the starting of cool-downs with their groups. Also
// the learned-skill lists and the running cool-downs that the server's skill list fills.
// Loaded once at start-up; main thread only.
#include "client/data/catalogue/CatalogueTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/TableRows.h"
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
    std::array<uint8_t, 4> aucUpgrades{};  // the four empowerment bytes
};
struct ProductionSkill
{
    uint16_t uiSkillId = 0;
    uint32_t uiValue = 0;
};

// The own character's learned skills in three fixed-capacity lists: active skills with their
// empowerment bytes, production skills with a value, and passive skill ids. Entries keep the
// order in which they were added; an id is stored once by the adding code.
class LearnedSkillList
{
public:
    static constexpr size_t kCapacity = 300;
    static LearnedSkillList& Get();

    // Empties the active and production lists (the passive list stays).
    void Clear();
    // Refused (false) while the active list is full. Ids 20000..29199 and 29206..29208 go to the
    // production list with the value (while it has room); other ids below 29200 to the active
    // list with the empowerment bytes; 29200..29205 and ids above 29208 are not stored (true).
    bool Add(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucUpgrades, uint32_t uiValue);
    // The first learned entry of the id, or null.
    const LearnedSkill* FindLearned(uint16_t uiSkillId) const;
    const std::vector<LearnedSkill>& GetLearned() const { return m_kLearned; }
    const std::vector<ProductionSkill>& GetProduction() const { return m_kProduction; }

    // Active skills.
    int GetActiveSkillCount() const { return static_cast<int>(m_kLearned.size()); }
    const LearnedSkill* GetActiveSkillEntry(int iIndex) const;
    bool HasActiveSkill(uint16_t uiSkillId) const { return FindLearned(uiSkillId) != nullptr; }
    LearnedSkill* FindActiveSkill(uint16_t uiSkillId);
    // True when an entry was removed; the later entries move up.
    bool RemoveActiveSkill(uint16_t uiSkillId);
    // Every active entry's empowerment bytes become 0.
    void ClearEmpowerment();
    // The four empowerment bytes as one value (byte 0 lowest); 0 for ids above 19999 and for
    // skills not learned.
    uint32_t GetEmpowerment(uint16_t uiSkillId) const;

    // Production skills.
    int GetSkillEntryCount() const { return static_cast<int>(m_kProduction.size()); }
    const ProductionSkill* GetSkillEntry(int iIndex) const;
    const ProductionSkill* FindSkillEntry(uint16_t uiSkillId) const;
    // Stores the value in the production entry of the id; false when there is none.
    bool SetSkillEntryValue(uint16_t uiSkillId, uint32_t uiValue);
    bool RemoveSkillEntry(uint16_t uiSkillId);

    // Passive skills.
    int GetPassiveSkillCount() const { return static_cast<int>(m_kPassive.size()); }
    // 0xFFFF when the index is not below the count.
    uint16_t GetPassiveSkillId(int iIndex) const;
    bool HasPassiveSkill(uint16_t uiSkillId) const;
    // False when 300 are held already, else appended.
    bool AddPassiveSkill(uint16_t uiSkillId);
    bool RemovePassiveSkill(uint16_t uiSkillId);
    void ClearPassiveSkills() { m_kPassive.clear(); }

private:
    std::vector<LearnedSkill> m_kLearned;
    std::vector<ProductionSkill> m_kProduction;
    std::vector<uint16_t> m_kPassive;
};

// Stores a learned skill in the list its id belongs to (LearnedSkillList::Add).
bool AddLearnedSkill(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucUpgrades, uint32_t uiValue);
// Empties the active and production lists and the running cool-downs.
void ClearLearnedSkills();
// Replaces the passive list by a message's list: a u16 count, then the ids (the count clamped to
// the ids the message holds); at most 300 are kept.
void SetPassiveSkills(ByteReader& rkMessage);

// The free empowerment points (set by the skill messages).
uint32_t GetSkillPoints();
void SetSkillPoints(uint32_t uiPoints);
// Two values the empowerment window stores for the skill window, and the skill state flag.
void SetSkillViewA(uint32_t uiValue);
uint32_t GetSkillViewA();
void SetSkillViewB(uint32_t uiValue);
uint32_t GetSkillViewB();
void SetSkillStateFlag(uint8_t ucFlag);
uint8_t GetSkillStateFlag();

// Skill id ranges with a meaning of their own.
constexpr bool IsSpecialSkillId(uint32_t uiId) { return uiId >= 29100 && uiId <= 29199; }
constexpr bool IsHighSkillId(uint32_t uiId) { return uiId > 19999; }
constexpr bool IsSkillId29000Range(uint32_t uiId) { return uiId >= 29000 && uiId <= 29099; }
constexpr bool IsSkillId29206(uint32_t uiId) { return uiId == 29206; }

// Gathering and production tests. A gathering skill's active row is named "Herbing" or
// "WoodCutting", or the production list holds the id.
bool IsGatheringSkill(uint16_t uiSkillId);
// Some id of 29100..29199 is a gathering skill.
bool HasProductionSkill();
// How many of the ids 29100..29105 are gathering skills.
int CountProductionSkills();
// The active row exists and its usable-while-moving byte is not 0.
bool IsSkillUsableWhileMoving(uint16_t uiSkillId);
// The active row exists and gives the skill a ground radius (it strikes an area of the ground).
bool HasSkillGroundRadius(uint16_t uiSkillId);
// The ground radius of the skill's active row in world units; 0 without a row or radius.
uint32_t GetSkillGroundRadius(uint16_t uiSkillId);
// The active row named "MiniRoomSkill" exists and carries this id.
bool IsMiniRoomSkill(uint16_t uiSkillId);

// ---- Empowerment requests ----
// Requests sent to the server wait here, in request order, for its answer.
void AddEmpowermentRequest(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucIncrements);
// Accepted: the first request of the id leaves the list; a learned skill gains its increments and
// the free points lose their sum. Nothing without a pending request.
void ConfirmEmpowermentRequest(uint16_t uiSkillId);
// Refused: the first request of the id leaves the list.
void CancelEmpowermentRequest(uint16_t uiSkillId);
size_t GetPendingEmpowermentCount();
void ClearEmpowermentRequests();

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
// cool-down (StartCoolTimeForKey) and the level bars (RefreshAllLevelBars); kTakeRefreshMarks
// clears the refresh mark of every skill slot button and answers whether any was set.
struct SkillHooks
{
    std::function<float()> kGetFrameTime;
    std::function<void(uint16_t uiSkillId, float fNow, float fDuration, float fElapsed)> kStartCoolTimeForKey;
    std::function<void()> kRefreshAllLevelBars;
    std::function<bool()> kTakeRefreshMarks;
};
void SetSkillHooks(SkillHooks kHooks);

// False while a cool-down of the skill runs for longer than 0.3 s more (its elapsed time is below
// duration - 0.3); true otherwise, also for a skill without a row.
bool IsSkillReady(uint16_t uiSkillId);
// Duration - elapsed of the skill's first cool-down; 0 when there is none.
float GetCooldownRemaining(uint16_t uiSkillId);
// Starts every cool-down's timer on the slot buttons again (now, duration, elapsed).
void RestartCooldownTimers();
// Removes the cool-downs that have run their duration at the time; then, when a slot button had
// its refresh mark set, restarts the timers.
void UpdateCooldowns(float fNow);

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
