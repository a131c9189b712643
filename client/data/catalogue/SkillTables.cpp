/*
 * Answers questions about skills from the loaded tables and keeps the player's skill state:
 * learned, production and passive skills, skill points, pending upgrade requests and running
 * cool-downs. ApplySkillList rebuilds the learned skills and cool-downs from a message, adding
 * each skill before its cool-down is worked out, since the duration depends on the upgrades.
 * Cool-down records live in SkillCoolDownList and are mirrored to the outside through the hooks,
 * which may be unset. UpdateCooldowns drops the records that have run out. The state is held in
 * globals and function-local statics without locking.
 */
#include "client/data/catalogue/SkillTables.h"

#include "client/data/catalogue/DataFolder.h"
#include "platform/os/ByteReader.h"
#include "platform/os/PackedFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kMaxFamilyNameLength = 31;

uint32_t g_uiSkillPoints = 0;
uint32_t g_uiSkillViewA = 0;
uint32_t g_uiSkillViewB = 0;
uint8_t g_ucSkillStateFlag = 0;

struct EmpowermentRequest
{
    uint16_t uiSkillId = 0;
    std::array<uint8_t, 4> aucIncrements{};
};
// The list is built on first use, so it does not depend on the initialisation order of other
// static objects.
std::vector<EmpowermentRequest>& EmpowermentRequests()
{
    static std::vector<EmpowermentRequest> s_kRequests;
    return s_kRequests;
}

// Takes the first request of the id out of the list; false when there is none.
bool TakeEmpowermentRequest(uint16_t uiSkillId, EmpowermentRequest& rkRequest)
{
    std::vector<EmpowermentRequest>& rkRequests = EmpowermentRequests();
    const auto kFound = std::find_if(rkRequests.begin(), rkRequests.end(),
                                     [uiSkillId](const EmpowermentRequest& kRequest) { return kRequest.uiSkillId == uiSkillId; });
    if (kFound == rkRequests.end())
        return false;
    rkRequest = *kFound;
    rkRequests.erase(kFound);
    return true;
}

// Removes the first entry whose id matches, keeping the order of the others.
template <class Entry, class IdOf>
bool RemoveFirst(std::vector<Entry>& rkEntries, uint16_t uiSkillId, IdOf&& kIdOf)
{
    const auto kFound = std::find_if(rkEntries.begin(), rkEntries.end(),
                                     [&](const Entry& kEntry) { return kIdOf(kEntry) == uiSkillId; });
    if (kFound == rkEntries.end())
        return false;
    rkEntries.erase(kFound);
    return true;
}

SkillHooks& SkillHookStore()
{
    static SkillHooks s_kHooks;
    return s_kHooks;
}

// Without the hook the time stands at 0, so cool-downs started and checked through this function
// do not advance.
float FrameTime()
{
    return SkillHookStore().kGetFrameTime ? SkillHookStore().kGetFrameTime() : 0.0f;
}

void StartCoolTimeForKey(uint16_t uiSkillId, float fNow, float fDuration, float fElapsed)
{
    if (SkillHookStore().kStartCoolTimeForKey)
        SkillHookStore().kStartCoolTimeForKey(uiSkillId, fNow, fDuration, fElapsed);
}

bool ReadActiveSkill(uint16_t uiSkillId, ActiveSkillRow& kRow)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    return pkTable != nullptr && pkTable->ReadSkill(uiSkillId, kRow);
}

bool HasActiveSkillRow(uint16_t uiSkillId)
{
    ActiveSkillRow kRow;
    return ReadActiveSkill(uiSkillId, kRow);
}

// Pads the level to at least two digits: level 3 of base "Fire" gives "Fire03", and level 12 gives
// "Fire12".
std::string LevelName(const std::string& kBase, uint32_t uiLevel)
{
    char acLevel[16];
    std::snprintf(acLevel, sizeof(acLevel), "%02u", uiLevel);
    return kBase + acLevel;
}

// The family of a skill: its base name and first id; false when it cannot be resolved.
// bRowMissing tells whether the skill itself has no row.
bool ResolveFamily(uint16_t uiSkillId, std::string& rkBase, uint16_t& ruiFirstId, bool& rbRowMissing)
{
    rbRowMissing = false;
    ActiveSkillRow kRow;
    if (!ReadActiveSkill(uiSkillId, kRow))
    {
        rbRowMissing = true;
        return false;
    }
    const size_t uiLength = kRow.m_kName.size();
    // The last two characters are taken as the level number, so a shorter name has no base. A name
    // of exactly two characters passes with an empty base.
    if (uiLength > kMaxFamilyNameLength || uiLength < 2)
        return false;
    rkBase.assign(kRow.m_kName.substr(0, uiLength - 2));
    // The first id comes from the row of level 1: for "Fire07" the base is "Fire" and the row
    // looked up is "Fire01". Without that row the skill has no family, though rbRowMissing stays
    // false.
    const uint8_t* pucFirst = LookupNamedRecord(LevelName(rkBase, 1).c_str());
    if (pucFirst == nullptr)
        return false;
    ruiFirstId = LoadPacked<uint16_t>(pucFirst);
    return true;
}

// Walks the levels of a family from level 1; calls kVisit(level id) for each level found until
// it answers false. Answers the level at which the walk stopped.
template <class Visit>
uint32_t WalkFamily(const std::string& kBase, uint16_t uiFirstId, Visit&& kVisit)
{
    uint32_t uiLevel = 1;
    // The levels of a family must have consecutive ids and matching names; a gap or a foreign name
    // ends the walk. With rows for levels 1 to 5 and a visitor that agrees each time, the walk
    // stops at 6 and answers 6. If the visitor refuses level 3, it answers 3. The id 0xFFFF is not
    // visited, as it stands for no skill.
    for (uint32_t uiId = uiFirstId; uiId < 0xFFFF; ++uiId, ++uiLevel)
    {
        ActiveSkillRow kRow;
        if (!ReadActiveSkill(static_cast<uint16_t>(uiId), kRow) || LevelName(kBase, uiLevel) != kRow.m_kName)
            break;
        if (!kVisit(static_cast<uint16_t>(uiId)))
            break;
    }
    return uiLevel;
}
}  // namespace

// ---- Tables ----

bool ActiveSkillTable::OnLoaded()
{
    if (!CatalogueTableBase::OnLoaded())
        return false;
    m_kNameMap.clear();
    for (uint32_t i = 0; i < GetRowCount(); ++i)
    {
        ActiveSkillRow kRow;
        // Rows that cannot be read get no name entry. With a duplicate name emplace keeps the
        // earlier row, so the first one in table order wins.
        if (ReadRow(i, kRow))
            m_kNameMap.emplace(std::string(kRow.m_kName), GetRow(i));
    }
    return true;
}

void ActiveSkillTable::ReleaseRowViews()
{
    // The map's values point into the rows, so it is emptied before the base class gives the rows
    // up.
    m_kNameMap.clear();
    CatalogueTableBase::ReleaseRowViews();
}

const uint8_t* ActiveSkillTable::FindByName(const std::string& kName) const
{
    const auto kFound = m_kNameMap.find(kName);
    return kFound != m_kNameMap.end() ? kFound->second : nullptr;
}

bool ActiveSkillTable::ReadSkill(uint16_t uiId, ActiveSkillRow& kRow) const
{
    return ReadById(uiId, kRow);
}

bool LoadSkillTables()
{
    // The loads run in this order and the first failure skips the rest, leaving the tables already
    // loaded in place.
    return LoadSystemDataTable<ActiveSkillTable>() && LoadSystemDataTable<ActiveSkillViewTable>() &&
           LoadSystemDataTable<PassiveSkillTable>() && LoadSystemDataTable<PassiveSkillViewTable>();
}

const uint8_t* LookupNamedRecord(const char* pcName)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    return (pkTable && pcName) ? pkTable->FindByName(pcName) : nullptr;
}

// ---- Learned skills ----

LearnedSkillList& LearnedSkillList::Get()
{
    static LearnedSkillList s_kList;
    return s_kList;
}

// The passive skills stay; they have their own clearing step in SetPassiveSkills.
void LearnedSkillList::Clear()
{
    m_kLearned.clear();
    m_kProduction.clear();
}

bool LearnedSkillList::Add(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucUpgrades, uint32_t uiValue)
{
    if (m_kLearned.size() >= kCapacity)
        return false;
    // Ids 20000 to 29199 and 29206 to 29208 are kept with their value, and ids below 20000 with
    // their upgrades. Other ids, such as 29200, are stored in neither list, yet the answer is
    // still true. Duplicates are not checked for.
    const bool bProduction = (uiSkillId >= 20000 && uiSkillId <= 29199) || (uiSkillId >= 29206 && uiSkillId <= 29208);
    if (bProduction)
    {
        if (m_kProduction.size() < kCapacity)
            m_kProduction.push_back({uiSkillId, uiValue});
    }
    else if (uiSkillId < 29200)
    {
        m_kLearned.push_back({uiSkillId, aucUpgrades});
    }
    return true;
}

const LearnedSkill* LearnedSkillList::FindLearned(uint16_t uiSkillId) const
{
    for (const LearnedSkill& kSkill : m_kLearned)
        if (kSkill.uiSkillId == uiSkillId)
            return &kSkill;
    return nullptr;
}

const LearnedSkill* LearnedSkillList::GetActiveSkillEntry(int iIndex) const
{
    return (iIndex >= 0 && iIndex < GetActiveSkillCount()) ? &m_kLearned[static_cast<size_t>(iIndex)] : nullptr;
}

// The pointer leads into the vector and is good only until the list is next added to, erased from
// or cleared.
LearnedSkill* LearnedSkillList::FindActiveSkill(uint16_t uiSkillId)
{
    for (LearnedSkill& kSkill : m_kLearned)
        if (kSkill.uiSkillId == uiSkillId)
            return &kSkill;
    return nullptr;
}

bool LearnedSkillList::RemoveActiveSkill(uint16_t uiSkillId)
{
    return RemoveFirst(m_kLearned, uiSkillId, [](const LearnedSkill& kSkill) { return kSkill.uiSkillId; });
}

void LearnedSkillList::ClearEmpowerment()
{
    for (LearnedSkill& kSkill : m_kLearned)
        kSkill.aucUpgrades = {};
}

// Packs the four upgrade bytes into one 32-bit value. An answer of 0 can mean a high id, a skill
// not learned or one without upgrades.
uint32_t LearnedSkillList::GetEmpowerment(uint16_t uiSkillId) const
{
    if (IsHighSkillId(uiSkillId))
        return 0;
    const LearnedSkill* pkSkill = FindLearned(uiSkillId);
    if (pkSkill == nullptr)
        return 0;
    return LoadPacked<uint32_t>(pkSkill->aucUpgrades.data());
}

const ProductionSkill* LearnedSkillList::GetSkillEntry(int iIndex) const
{
    return (iIndex >= 0 && iIndex < GetSkillEntryCount()) ? &m_kProduction[static_cast<size_t>(iIndex)] : nullptr;
}

const ProductionSkill* LearnedSkillList::FindSkillEntry(uint16_t uiSkillId) const
{
    for (const ProductionSkill& kSkill : m_kProduction)
        if (kSkill.uiSkillId == uiSkillId)
            return &kSkill;
    return nullptr;
}

bool LearnedSkillList::SetSkillEntryValue(uint16_t uiSkillId, uint32_t uiValue)
{
    for (ProductionSkill& kSkill : m_kProduction)
        if (kSkill.uiSkillId == uiSkillId)
        {
            kSkill.uiValue = uiValue;
            return true;
        }
    return false;
}

bool LearnedSkillList::RemoveSkillEntry(uint16_t uiSkillId)
{
    return RemoveFirst(m_kProduction, uiSkillId, [](const ProductionSkill& kSkill) { return kSkill.uiSkillId; });
}

uint16_t LearnedSkillList::GetPassiveSkillId(int iIndex) const
{
    // 0xFFFF marks an index out of range.
    return (iIndex >= 0 && iIndex < GetPassiveSkillCount()) ? m_kPassive[static_cast<size_t>(iIndex)] : 0xFFFF;
}

bool LearnedSkillList::HasPassiveSkill(uint16_t uiSkillId) const
{
    return std::find(m_kPassive.begin(), m_kPassive.end(), uiSkillId) != m_kPassive.end();
}

bool LearnedSkillList::AddPassiveSkill(uint16_t uiSkillId)
{
    if (m_kPassive.size() >= kCapacity)
        return false;
    m_kPassive.push_back(uiSkillId);
    return true;
}

bool LearnedSkillList::RemovePassiveSkill(uint16_t uiSkillId)
{
    return RemoveFirst(m_kPassive, uiSkillId, [](uint16_t uiId) { return uiId; });
}

bool AddLearnedSkill(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucUpgrades, uint32_t uiValue)
{
    return LearnedSkillList::Get().Add(uiSkillId, aucUpgrades, uiValue);
}

// Cool-downs go together with the skills, so no record outlasts the list it was started for.
void ClearLearnedSkills()
{
    LearnedSkillList::Get().Clear();
    SkillCoolDownList::Get().Clear();
}

void SetPassiveSkills(ByteReader& rkMessage)
{
    LearnedSkillList& rkList = LearnedSkillList::Get();
    rkList.ClearPassiveSkills();
    const uint16_t uiCount = rkMessage.U16();
    // The count comes from the message, so it is limited by an entry size of two bytes before the
    // loop trusts it.
    const size_t uiIds = rkMessage.ClampCount(uiCount, 2, uiCount);
    for (size_t i = 0; i < uiIds; ++i)
    {
        const uint16_t uiId = rkMessage.U16();
        // A failed read or a full list ends the loop; the ids added before that stay.
        if (!rkMessage.Ok() || !rkList.AddPassiveSkill(uiId))
            break;
    }
}

uint32_t GetSkillPoints()
{
    return g_uiSkillPoints;
}

void SetSkillPoints(uint32_t uiPoints)
{
    g_uiSkillPoints = uiPoints;
}

void SetSkillViewA(uint32_t uiValue) { g_uiSkillViewA = uiValue; }
uint32_t GetSkillViewA() { return g_uiSkillViewA; }
void SetSkillViewB(uint32_t uiValue) { g_uiSkillViewB = uiValue; }
uint32_t GetSkillViewB() { return g_uiSkillViewB; }
void SetSkillStateFlag(uint8_t ucFlag) { g_ucSkillStateFlag = ucFlag; }
uint8_t GetSkillStateFlag() { return g_ucSkillStateFlag; }

// Two ways lead to true: a table row with one of the two names, whether or not the skill is
// learned, or an entry in the production list, whatever its name.
bool IsGatheringSkill(uint16_t uiSkillId)
{
    ActiveSkillRow kRow;
    if (ReadActiveSkill(uiSkillId, kRow) && (kRow.m_kName == "Herbing" || kRow.m_kName == "WoodCutting"))
        return true;
    return LearnedSkillList::Get().FindSkillEntry(uiSkillId) != nullptr;
}

bool HasProductionSkill()
{
    for (uint16_t uiId = 29100; uiId <= 29199; ++uiId)
        if (IsGatheringSkill(uiId))
            return true;
    return false;
}

// Counts only ids 29100 to 29105, a narrower range than the one HasProductionSkill tests, so this
// can be 0 while that answers true.
int CountProductionSkills()
{
    int iCount = 0;
    for (uint16_t uiId = 29100; uiId <= 29105; ++uiId)
        if (IsGatheringSkill(uiId))
            ++iCount;
    return iCount;
}

bool IsSkillUsableWhileMoving(uint16_t uiSkillId)
{
    ActiveSkillRow kRow;
    return ReadActiveSkill(uiSkillId, kRow) && kRow.m_ucUsableWhileMoving != 0;
}

bool HasSkillGroundRadius(uint16_t uiSkillId)
{
    return GetSkillGroundRadius(uiSkillId) != 0;
}

uint32_t GetSkillGroundRadius(uint16_t uiSkillId)
{
    ActiveSkillRow kRow;
    return ReadActiveSkill(uiSkillId, kRow) ? kRow.m_uiGroundRadius : 0;
}

bool IsMiniRoomSkill(uint16_t uiSkillId)
{
    // The id is taken from the first two bytes of the row with this name; without such a row no
    // skill matches.
    const uint8_t* pucRow = LookupNamedRecord("MiniRoomSkill");
    return pucRow != nullptr && LoadPacked<uint16_t>(pucRow) == uiSkillId;
}

// ---- Empowerment requests ----

void AddEmpowermentRequest(uint16_t uiSkillId, const std::array<uint8_t, 4>& aucIncrements)
{
    // Requests for the same skill queue up, and each confirmation or cancellation takes the oldest
    // one.
    EmpowermentRequests().push_back({uiSkillId, aucIncrements});
}

void ConfirmEmpowermentRequest(uint16_t uiSkillId)
{
    EmpowermentRequest kRequest;
    // The request is used up even if the skill is no longer learned; in that case neither upgrades
    // nor points change.
    if (!TakeEmpowermentRequest(uiSkillId, kRequest))
        return;
    LearnedSkill* pkSkill = LearnedSkillList::Get().FindActiveSkill(uiSkillId);
    if (pkSkill == nullptr)
        return;
    // The increments are signed: a lowered stat (0xFF is -1) gives its point back.
    int64_t iSum = 0;
    for (size_t i = 0; i < kRequest.aucIncrements.size(); ++i)
    {
        // The byte sum wraps, which is what makes a signed increment work: 3 plus 0xFF gives 2.
        pkSkill->aucUpgrades[i] = static_cast<uint8_t>(pkSkill->aucUpgrades[i] + kRequest.aucIncrements[i]);
        iSum += static_cast<int8_t>(kRequest.aucIncrements[i]);
    }
    // Computed in 64 bits so that neither end wraps. With 10 points and increments 2, 0xFF, 0, 0
    // the sum is 1 and 9 points remain; a result below 0 becomes 0.
    const int64_t iPoints = static_cast<int64_t>(g_uiSkillPoints) - iSum;
    g_uiSkillPoints = iPoints < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(iPoints, UINT32_MAX));
}

void CancelEmpowermentRequest(uint16_t uiSkillId)
{
    EmpowermentRequest kRequest;
    // The result is dropped on purpose: cancelling an id without a request changes nothing.
    TakeEmpowermentRequest(uiSkillId, kRequest);
}

size_t GetPendingEmpowermentCount()
{
    return EmpowermentRequests().size();
}

void ClearEmpowermentRequests()
{
    EmpowermentRequests().clear();
}

// ---- Cool-downs ----

SkillCoolDownList& SkillCoolDownList::Get()
{
    static SkillCoolDownList s_kList;
    return s_kList;
}

// Answers the first record of the id. The list keeps the ownership, so the pointer must not be
// held past Expire or Clear.
SkillCoolDown* SkillCoolDownList::Find(uint16_t uiSkillId) const
{
    for (const NiRefPtr<SkillCoolDown>& spRecord : m_kRecords)
        if (spRecord->m_uiSkillId == uiSkillId)
            return &*spRecord;
    return nullptr;
}

void SkillCoolDownList::Expire(float fNow)
{
    // A record goes as soon as its elapsed time reaches its duration, so one with a duration of 0
    // is removed at the first call that is not before its start.
    std::erase_if(m_kRecords, [fNow](const NiRefPtr<SkillCoolDown>& spRecord) {
        return fNow - spRecord->m_fStartTime >= spRecord->m_fDurationSeconds;
    });
}

void SetSkillHooks(SkillHooks kHooks)
{
    // Replaces the whole set, so a hook left empty in the new set is switched off.
    SkillHookStore() = std::move(kHooks);
}

uint16_t GetSkillFamily(uint16_t uiSkillId, uint32_t& ruiLevelCount)
{
    std::string kBase;
    uint16_t uiFirstId = 0;
    bool bRowMissing = false;
    if (!ResolveFamily(uiSkillId, kBase, uiFirstId, bRowMissing))
    {
        // Only a skill without a row sets the level count to 1. If the row exists but its family
        // cannot be resolved, the caller's value is left untouched, so it should be initialised
        // beforehand.
        if (bRowMissing)
            ruiLevelCount = 1;
        return 0xFFFF;
    }
    ruiLevelCount = WalkFamily(kBase, uiFirstId, [](uint16_t) { return true; });
    return uiFirstId;
}

// Adds up the upgrades of the family's learned levels, whichever level is asked for. Levels 1 and
// 2 with 1, 0, 0, 2 and 0, 1, 0, 1 give 1, 1, 0, 3. The first level not learned ends the sum, even
// if a higher one is learned.
std::array<uint8_t, 4> GetSkillUpgradeLevels(uint16_t uiSkillId)
{
    std::array<uint8_t, 4> aucSum{};
    if (uiSkillId >= 20000)
        return aucSum;
    std::string kBase;
    uint16_t uiFirstId = 0;
    bool bRowMissing = false;
    if (!ResolveFamily(uiSkillId, kBase, uiFirstId, bRowMissing))
        return aucSum;
    const LearnedSkillList& rkLearned = LearnedSkillList::Get();
    WalkFamily(kBase, uiFirstId, [&](uint16_t uiLevelId) {
        const LearnedSkill* pkLearned = rkLearned.FindLearned(uiLevelId);
        if (pkLearned == nullptr)
            return false;
        for (size_t i = 0; i < aucSum.size(); ++i)
            aucSum[i] = static_cast<uint8_t>(aucSum[i] + pkLearned->aucUpgrades[i]);
        return true;
    });
    return aucSum;
}

uint32_t GetSkillCooldownMs(uint16_t uiSkillId)
{
    const std::array<uint8_t, 4> aucUpgrades = GetSkillUpgradeLevels(uiSkillId);
    ActiveSkillRow kRow;
    if (!ReadActiveSkill(uiSkillId, kRow))
        return 0;
    // The fourth upgrade picks the reduction. A cool-down of 5000 ms with a reduction of 1200
    // leaves 3800, and one with a reduction of 6000 leaves 0.
    if (aucUpgrades[3] == 0)
        return kRow.m_uiCooldownMs;
    // A reduction column beyond the row counts as none; the duration never wraps below 0.
    const uint32_t uiReduction = kRow.GetReduction(aucUpgrades[3]);
    return uiReduction >= kRow.m_uiCooldownMs ? 0 : kRow.m_uiCooldownMs - uiReduction;
}

void StartSkillCooldown(uint16_t uiSkillId, float fNow, float fElapsed, float fDurationOverride)
{
    ActiveSkillRow kRow;
    if (!ReadActiveSkill(uiSkillId, kRow))
        return;
    SkillCoolDownList& rkList = SkillCoolDownList::Get();
    SkillCoolDown* pkRecord = rkList.Find(uiSkillId);
    if (pkRecord == nullptr)
    {
        pkRecord = new SkillCoolDown;
        // The list takes the new record into its reference-counted pointers, so nothing here
        // deletes it. An existing record is reused and overwritten below.
        rkList.Append(pkRecord);
    }
    const uint32_t uiGroup = kRow.m_uiGroup;
    // Only a positive override counts; 0 or less selects the table's cool-down, turned from
    // milliseconds into seconds.
    const float fDuration =
        fDurationOverride > 0.0f ? fDurationOverride : static_cast<float>(GetSkillCooldownMs(uiSkillId)) * 0.001f;
    // Time already spent moves the start into the past: at 100 with 3 elapsed the start is 97, and
    // a duration of 10 ends at 107.
    const float fStart = fNow - fElapsed;
    pkRecord->m_uiSkillId = uiSkillId;
    pkRecord->m_uiGroup = uiGroup;
    pkRecord->m_fDurationSeconds = fDuration;
    pkRecord->m_fStartTime = fStart;
    StartCoolTimeForKey(uiSkillId, fNow, fDuration, fElapsed);

    if (kRow.m_uiGroupSharing == 0)
        return;
    // The table needs no null test here, because the row read above already came from it.
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ActiveSkillRow kOther;
        // The other skills of the group get the same start and duration as this one; their own
        // cool-down values are not consulted.
        if (!pkTable->ReadRow(i, kOther) || kOther.m_usSkillId == uiSkillId || kOther.m_uiGroup != uiGroup)
            continue;
        const uint16_t uiOtherId = kOther.m_usSkillId;
        SkillCoolDown* pkShared = new SkillCoolDown;
        pkShared->m_uiSkillId = uiOtherId;
        pkShared->m_uiGroup = uiGroup;
        pkShared->m_fDurationSeconds = fDuration;
        pkShared->m_fStartTime = fStart;
        // Appended without a search for an earlier record, so one id can have several records at
        // the same time.
        rkList.Append(pkShared);
        StartCoolTimeForKey(uiOtherId, fNow, fDuration, fElapsed);
    }
}

void ApplySkillList(ByteReader& rkMessage)
{
    LearnedSkillList::Get().Clear();
    SkillCoolDownList::Get().Clear();
    g_uiSkillPoints = rkMessage.U8();
    rkMessage.Skip(4);
    const uint16_t uiCount = rkMessage.U16();
    // An entry takes 12 bytes: id 2, remaining seconds 4, two level bytes and a value of 4. The
    // field reads below must keep this order and these widths.
    const size_t uiEntries = rkMessage.ClampCount(uiCount, 12, uiCount);
    for (size_t i = 0; i < uiEntries; ++i)
    {
        const uint16_t uiSkillId = rkMessage.U16();
        const uint32_t uiRemainingSeconds = rkMessage.U32();
        const uint8_t uiLevels01 = rkMessage.U8();
        const uint8_t uiLevels23 = rkMessage.U8();
        const uint32_t uiValue = rkMessage.U32();
        if (!rkMessage.Ok())
            break;
        // Each byte carries two levels of 0 to 15, the low half first: 0x31 gives 1 and then 3.
        const std::array<uint8_t, 4> aucUpgrades = {
            static_cast<uint8_t>(uiLevels01 & 0x0F), static_cast<uint8_t>(uiLevels01 >> 4),
            static_cast<uint8_t>(uiLevels23 & 0x0F), static_cast<uint8_t>(uiLevels23 >> 4)};
        AddLearnedSkill(uiSkillId, aucUpgrades, uiValue);
        if (uiRemainingSeconds != 0)
        {
            // The message gives the time left, but StartSkillCooldown wants the time spent. With a
            // cool-down of 10000 ms and 4 seconds left, 6 seconds have elapsed. If more is left
            // than the computed cool-down, the elapsed time is held at 0 and the full computed
            // duration runs. The skill must already be in the list, as its upgrades shorten that
            // duration.
            const int64_t iElapsedMs = static_cast<int64_t>(GetSkillCooldownMs(uiSkillId)) -
                                       1000 * static_cast<int64_t>(uiRemainingSeconds);
            const float fElapsed = static_cast<float>(std::max<int64_t>(0, iElapsedMs)) * 0.001f;
            StartSkillCooldown(uiSkillId, FrameTime(), fElapsed, 0.0f);
        }
    }
    // Runs once after the loop, when the skills and cool-downs read from the message are in place.
    if (SkillHookStore().kRefreshAllLevelBars)
        SkillHookStore().kRefreshAllLevelBars();
}

void SetSkillCooldownRemaining(uint16_t uiSkillId, float fSeconds)
{
    if (!HasActiveSkillRow(uiSkillId))
        return;
    const float fNow = FrameTime();
    SkillCoolDown* pkRecord = SkillCoolDownList::Get().Find(uiSkillId);
    if (pkRecord == nullptr)
    {
        // With no record yet, this starts one with the given seconds, which also reaches the
        // skill's group if it shares. An existing record is changed alone.
        StartSkillCooldown(uiSkillId, fNow, 0.0f, fSeconds);
        pkRecord = SkillCoolDownList::Get().Find(uiSkillId);
        if (pkRecord == nullptr)
            return;
    }
    // The start stays and the duration is stretched to fit: started at 90, now 100 and 5 seconds
    // left gives 15, so it ends at 105.
    pkRecord->m_fDurationSeconds = fNow + fSeconds - pkRecord->m_fStartTime;
    StartCoolTimeForKey(uiSkillId, fNow, pkRecord->m_fDurationSeconds, fNow - pkRecord->m_fStartTime);
}

bool IsSkillReady(uint16_t uiSkillId)
{
    // A skill without a table row has no cool-down to wait for and counts as ready.
    if (!HasActiveSkillRow(uiSkillId))
        return true;
    const float fNow = FrameTime();
    // Checks all records of the id, since group sharing can leave more than one. A skill counts as
    // ready 0.3 seconds before its cool-down ends: with a duration of 10 it is ready from 9.7 on.
    for (const NiRefPtr<SkillCoolDown>& spRecord : SkillCoolDownList::Get().GetRecords())
        if (spRecord->m_uiSkillId == uiSkillId && fNow - spRecord->m_fStartTime < spRecord->m_fDurationSeconds - 0.3f)
            return false;
    return true;
}

float GetCooldownRemaining(uint16_t uiSkillId)
{
    const SkillCoolDown* pkRecord = SkillCoolDownList::Get().Find(uiSkillId);
    if (pkRecord == nullptr)
        return 0.0f;
    // Turns negative once the duration has passed, until Expire removes the record; callers that
    // show it must allow for that.
    return pkRecord->m_fDurationSeconds - (FrameTime() - pkRecord->m_fStartTime);
}

void RestartCooldownTimers()
{
    const float fNow = FrameTime();
    // Sends the stored timing to the hook again; the records themselves do not change.
    for (const NiRefPtr<SkillCoolDown>& spRecord : SkillCoolDownList::Get().GetRecords())
        StartCoolTimeForKey(spRecord->m_uiSkillId, fNow, spRecord->m_fDurationSeconds, fNow - spRecord->m_fStartTime);
}

void UpdateCooldowns(float fNow)
{
    // Expiry comes first, so cool-downs that have run out are not sent again by the restart below.
    SkillCoolDownList::Get().Expire(fNow);
    if (SkillHookStore().kTakeRefreshMarks && SkillHookStore().kTakeRefreshMarks())
        RestartCooldownTimers();
}
