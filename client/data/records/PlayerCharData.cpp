/*
 * Holds the player's account, avatar list and character as raw byte records, and reads or writes
 * single fields at fixed offsets. Whole records are copied in, after which the getters decode a
 * field on each call, so there is no second copy of the values to keep in step. Avatars are packed
 * at the front of their array and are found by the slot byte inside the record, not by their
 * index. Stat messages pass through one dispatcher that picks the stats block or the further stats
 * by id. Reset brings everything but the maximum HP hook back to the start-up state.
 */
#include "client/data/records/PlayerCharData.h"

#include "platform/os/ByteReader.h"
#include "platform/os/PackedFields.h"

#include <algorithm>
#include <cstring>

namespace
{
// Base record offsets.
constexpr size_t kBaseName = 4;
constexpr size_t kBaseExp = 22;
constexpr size_t kBaseHpStones = 34;
constexpr size_t kBaseSpStones = 36;
constexpr size_t kBaseHp = 38;
constexpr size_t kBaseSp = 42;
constexpr size_t kBaseHonour = 46;
constexpr size_t kBaseMoney = 50;
// The 12 name bytes fill 58 to 69 and end right before the X position, so a full-length name has
// no terminator.
constexpr size_t kBaseMapName = 58;
constexpr size_t kBasePosX = 70;
constexpr size_t kBasePosY = 74;
// Five one-byte counters at 79 to 83, one for each stat index; the byte at 84 holds their running
// total.
constexpr size_t kBaseSpentPoints = 79;
constexpr size_t kBaseTotalSpent = 84;
constexpr size_t kBaseKillPoints = 86;
// Avatar record offsets.
constexpr size_t kAvatarName = 4;
constexpr size_t kAvatarSlot = 22;
// Stats block offsets.
constexpr size_t kStatsLevelStartExp = 0;
constexpr size_t kStatsNextLevelExp = 8;
constexpr size_t kStatsPairs = 16;
constexpr size_t kStatsMaxHp = 144;
constexpr size_t kStatsMaxSp = 148;
// A pair is two int32 values, base then bonus. 16 pairs of 8 bytes fill 16 to 143 and end where
// kStatsMaxHp begins.
constexpr int kStatPairCount = 16;

// One hook shared by all instances. The function-local static is constructed on first use, so it
// can be set at any point of start-up.
std::function<void(int32_t)>& MainCharMaxHpHook()
{
    static std::function<void(int32_t)> s_kHook;
    return s_kHook;
}

// Writes through a volatile pointer because the compiler may drop a plain memset on memory that is
// not read again, which would leave the password in place.
void WipeBytes(void* pv, size_t uiSize)
{
    volatile uint8_t* puc = static_cast<volatile uint8_t*>(pv);
    for (size_t i = 0; i < uiSize; ++i)
        puc[i] = 0;
}

// A text padded with zeros to 16 bytes (cut at 16).
std::array<uint8_t, 16> PaddedName(const char* pcName)
{
    std::array<uint8_t, 16> aucName{};
    if (pcName != nullptr)
        std::memcpy(aucName.data(), pcName, strnlen(pcName, aucName.size()));
    return aucName;
}
}  // namespace

int64_t MoneyGemPart(int64_t iAmount)
{
    return iAmount / 100000000;
}

// The gem share is taken off in gold units. For 123456789 the parts are 1 gem, 123 - 100 = 23
// gold, 123456 - 123000 = 456 silver and 789 copper.
int64_t MoneyGoldPart(int64_t iAmount)
{
    return iAmount / 1000000 - (iAmount / 100000000) * 100;
}

int64_t MoneySilverPart(int64_t iAmount)
{
    return iAmount / 1000 - (iAmount / 1000000) * 1000;
}

int64_t MoneyCopperPart(int64_t iAmount)
{
    return iAmount - (iAmount / 1000) * 1000;
}

// Reverses the four part functions: 100 gold make a gem, 1000 silver a gold, 1000 copper a silver.
// ((1 * 100 + 23) * 1000 + 456) * 1000 + 789 gives 123456789 again.
int64_t JoinMoney(int64_t iCopper, int64_t iSilver, int64_t iGold, int64_t iGem)
{
    return ((iGem * 100 + iGold) * 1000 + iSilver) * 1000 + iCopper;
}

void CopyAvatarRecord(AvatarRecord& rkDest, const AvatarRecord& kSource)
{
    rkDest = kSource;
}

void CopyCharBase(CharBaseRecord& rkDest, const CharBaseRecord& kSource)
{
    rkDest = kSource;
}

PlayerCharData::PlayerCharData()
{
    Reset();
}

PlayerCharData::~PlayerCharData()
{
    WipeCredentials();
}

PlayerCharData& PlayerCharData::Get()
{
    static PlayerCharData s_kData;
    return s_kData;
}

void PlayerCharData::SetMainCharMaxHpHook(std::function<void(int32_t)> kHook)
{
    MainCharMaxHpHook() = std::move(kHook);
}

void PlayerCharData::Reset()
{
    WipeCredentials();
    std::memset(m_acAccountName, 0, sizeof(m_acAccountName));
    m_iAvatarCount = 0;
    for (AvatarRecord& rkAvatar : m_akAvatars)
        rkAvatar.fill(0);
    // 255 lies outside the slots FindFreeSlot hands out, so it stands for no selection.
    m_uiSelectedSlot = 255;
    m_kBase.fill(0);
    m_kShape.fill(0);
    m_kEntry.fill(0);
    // Only the count is cleared; GetTrailingEntry checks against it, so the old entry bytes can no
    // longer be reached.
    m_iTrailingCount = 0;
    m_iFreeStatPoints = 0;
    m_uiBattleValue = 0;
    m_aiFurtherStats.fill(0);
    ClearChargedFlags();
    // Start-up defaults, used by developer start options before a zone login fills the record.
    std::memcpy(m_kBase.data() + kBaseName, "Tester", 6);
    std::memcpy(m_kBase.data() + kBaseMapName, "Rou", 3);
    SetClass(1);
    SetPosition(3550, 3634);
}

// Both lengths are checked before anything is written, so a refused call leaves the former account
// and password intact. A text that fills its whole buffer is refused too, since the last byte must
// stay zero as terminator.
bool PlayerCharData::SetAccount(const char* pcAccountName, const char* pcPassword)
{
    if (pcAccountName == nullptr || pcPassword == nullptr)
        return false;
    const size_t uiNameLength = strnlen(pcAccountName, sizeof(m_acAccountName));
    const size_t uiPasswordLength = strnlen(pcPassword, sizeof(m_acPassword));
    if (uiNameLength >= sizeof(m_acAccountName) || uiPasswordLength >= sizeof(m_acPassword))
        return false;
    std::memset(m_acAccountName, 0, sizeof(m_acAccountName));
    std::memcpy(m_acAccountName, pcAccountName, uiNameLength);
    // The old password is cleared first; otherwise a shorter new one would keep the tail of the
    // old one behind it.
    WipeBytes(m_acPassword, sizeof(m_acPassword));
    std::memcpy(m_acPassword, pcPassword, uiPasswordLength);
    return true;
}

void PlayerCharData::SetLoginKey(const uint8_t (&aucKey)[64])
{
    std::memcpy(m_aucLoginKey.data(), aucKey, sizeof(aucKey));
}

void PlayerCharData::WipeCredentials()
{
    WipeBytes(m_acPassword, sizeof(m_acPassword));
    WipeBytes(m_aucLoginKey.data(), m_aucLoginKey.size());
}

// Replaces the list with as many records as the count, the whole records in uiBytes and
// kMaxAvatars all allow. A null pointer or a negative count empties it.
void PlayerCharData::SetAvatarList(const uint8_t* pucRecords, size_t uiBytes, int iCount)
{
    int iKept = std::clamp(iCount, 0, kMaxAvatars);
    if (pucRecords == nullptr)
        iKept = 0;
    // The limit is applied in size_t before the cast, so a huge byte size cannot turn into a
    // negative int.
    iKept = std::min<int>(iKept, static_cast<int>(std::min<size_t>(uiBytes / kAvatarRecordSize, kMaxAvatars)));
    for (int i = 0; i < iKept; ++i)
        std::memcpy(m_akAvatars[i].data(), pucRecords + i * kAvatarRecordSize, kAvatarRecordSize);
    m_iAvatarCount = iKept;
}

// Does not compare slots: if two records carry the same one, the slot lookups and the removal meet
// the earlier record.
bool PlayerCharData::AddAvatar(const AvatarRecord& kRecord)
{
    if (m_iAvatarCount >= kMaxAvatars)
        return false;
    CopyAvatarRecord(m_akAvatars[m_iAvatarCount++], kRecord);
    return true;
}

void PlayerCharData::RemoveAvatarBySlot(uint8_t uiSlot)
{
    for (int i = 0; i < m_iAvatarCount; ++i)
    {
        if (m_akAvatars[i][kAvatarSlot] != uiSlot)
            continue;
        // Closes the gap by moving the later records down one place: with four avatars and i = 1,
        // records 2 and 3 move to 1 and 2. Pointers from GetAvatar or the Find methods then show a
        // different avatar or a cleared record.
        std::move(m_akAvatars.begin() + i + 1, m_akAvatars.begin() + m_iAvatarCount, m_akAvatars.begin() + i);
        --m_iAvatarCount;
        // The vacated place holds no stale copy that a later search could find.
        m_akAvatars[m_iAvatarCount].fill(0);
        return;
    }
}

const AvatarRecord* PlayerCharData::GetAvatar(int iIndex) const
{
    return (iIndex >= 0 && iIndex < m_iAvatarCount) ? &m_akAvatars[iIndex] : nullptr;
}

const AvatarRecord* PlayerCharData::FindAvatarBySlot(uint8_t uiSlot) const
{
    for (int i = 0; i < m_iAvatarCount; ++i)
        if (m_akAvatars[i][kAvatarSlot] == uiSlot)
            return &m_akAvatars[i];
    return nullptr;
}

// The slot byte of the new record picks the one to overwrite. When no avatar has that slot,
// nothing is added and the answer is false.
bool PlayerCharData::ReplaceAvatar(const AvatarRecord& kRecord)
{
    for (int i = 0; i < m_iAvatarCount; ++i)
        if (m_akAvatars[i][kAvatarSlot] == kRecord[kAvatarSlot])
        {
            CopyAvatarRecord(m_akAvatars[i], kRecord);
            return true;
        }
    return false;
}

// Compares all 16 bytes, so a stored name matches only if it is zero-padded as well. A longer
// search text is cut and matches on its first 16 characters.
const AvatarRecord* PlayerCharData::FindAvatarByName(const char* pcName) const
{
    const std::array<uint8_t, 16> aucName = PaddedName(pcName);
    for (int i = 0; i < m_iAvatarCount; ++i)
        if (std::memcmp(m_akAvatars[i].data() + kAvatarName, aucName.data(), aucName.size()) == 0)
            return &m_akAvatars[i];
    return nullptr;
}

const AvatarRecord* PlayerCharData::GetSelectedAvatar() const
{
    return FindAvatarBySlot(m_uiSelectedSlot);
}

// Returns the lowest slot number that no avatar carries, or -1 when all are taken. This is a slot,
// not an index: avatars in slots 0 and 2 give 1.
int PlayerCharData::FindFreeSlot() const
{
    for (int iSlot = 0; iSlot < kMaxAvatars; ++iSlot)
        if (FindAvatarBySlot(static_cast<uint8_t>(iSlot)) == nullptr)
            return iSlot;
    return -1;
}

uint8_t PlayerCharData::GetClass() const
{
    return static_cast<uint8_t>((m_kShape[0] >> 2) & 0x1F);
}

// The class sits in bits 2 to 6 of the first shape byte. Mask 0x83 keeps the gender bit and the
// two lowest bits; class 5 is stored as 5 << 2 = 20.
void PlayerCharData::SetClass(uint8_t uiClassId)
{
    m_kShape[0] = static_cast<uint8_t>((m_kShape[0] & 0x83) | ((uiClassId & 0x1F) << 2));
}

uint8_t PlayerCharData::GetGenderBit() const
{
    return static_cast<uint8_t>(m_kShape[0] >> 7);
}

void PlayerCharData::SetGenderBit(uint8_t uiBit)
{
    m_kShape[0] = static_cast<uint8_t>((m_kShape[0] & 0x7F) | ((uiBit & 1) << 7));
}

// Copies the block as a whole, so a new maximum HP arriving this way does not call the hook; only
// SetMaxHP does.
void PlayerCharData::SetStats(const uint8_t* pucBlock)
{
    if (pucBlock != nullptr)
        std::memcpy(StatsBlock(), pucBlock, kStatsBlockSize);
}

// The record's 16 name bytes may lack a terminator, so they are copied to a member buffer that
// adds one. The next call on the same object overwrites that buffer.
const char* PlayerCharData::GetName() const
{
    std::memcpy(m_acNameText, m_kBase.data() + kBaseName, 16);
    m_acNameText[16] = '\0';
    return m_acNameText;
}

const char* PlayerCharData::GetMapName() const
{
    std::memcpy(m_acMapNameText, m_kBase.data() + kBaseMapName, 12);
    m_acMapNameText[12] = '\0';
    return m_acMapNameText;
}

void PlayerCharData::SetMapName(const uint8_t (&aucMapName)[12])
{
    std::memcpy(m_kBase.data() + kBaseMapName, aucMapName, sizeof(aucMapName));
}

uint64_t PlayerCharData::GetExp() const
{
    return LoadPacked<uint64_t>(m_kBase.data() + kBaseExp);
}

void PlayerCharData::AddExp(uint32_t uiAmount)
{
    StorePacked<uint64_t>(m_kBase.data() + kBaseExp, GetExp() + uiAmount);
}

void PlayerCharData::SubExp(uint32_t uiAmount)
{
    // A loss larger than what is held leaves none, not a wrapped-around total.
    const uint64_t uiHeld = GetExp();
    StorePacked<uint64_t>(m_kBase.data() + kBaseExp, uiAmount < uiHeld ? uiHeld - uiAmount : 0);
}

uint64_t PlayerCharData::GetLevelStartExp() const
{
    return LoadPacked<uint64_t>(StatsBlock() + kStatsLevelStartExp);
}

uint64_t PlayerCharData::GetNextLevelExp() const
{
    return LoadPacked<uint64_t>(StatsBlock() + kStatsNextLevelExp);
}

int32_t PlayerCharData::GetHP() const { return LoadPacked<int32_t>(m_kBase.data() + kBaseHp); }
void PlayerCharData::SetHP(int32_t iValue) { StorePacked(m_kBase.data() + kBaseHp, iValue); }
int32_t PlayerCharData::GetSP() const { return LoadPacked<int32_t>(m_kBase.data() + kBaseSp); }
void PlayerCharData::SetSP(int32_t iValue) { StorePacked(m_kBase.data() + kBaseSp, iValue); }
int32_t PlayerCharData::GetMaxHP() const { return LoadPacked<int32_t>(StatsBlock() + kStatsMaxHp); }
int32_t PlayerCharData::GetMaxSP() const { return LoadPacked<int32_t>(StatsBlock() + kStatsMaxSp); }
void PlayerCharData::SetMaxSP(int32_t iValue) { StorePacked(StatsBlock() + kStatsMaxSp, iValue); }

void PlayerCharData::SetMaxHP(int32_t iValue)
{
    StorePacked(StatsBlock() + kStatsMaxHp, iValue);
    // Calling an empty std::function throws, so an unset hook is skipped. The value is already
    // stored, so the hook sees it through GetMaxHP.
    if (MainCharMaxHpHook())
        MainCharMaxHpHook()(iValue);
}

uint16_t PlayerCharData::GetHPStoneCount() const { return LoadPacked<uint16_t>(m_kBase.data() + kBaseHpStones); }
void PlayerCharData::SetHPStoneCount(uint16_t uiCount) { StorePacked(m_kBase.data() + kBaseHpStones, uiCount); }
uint16_t PlayerCharData::GetSPStoneCount() const { return LoadPacked<uint16_t>(m_kBase.data() + kBaseSpStones); }
void PlayerCharData::SetSPStoneCount(uint16_t uiCount) { StorePacked(m_kBase.data() + kBaseSpStones, uiCount); }
int64_t PlayerCharData::GetMoney() const { return LoadPacked<int64_t>(m_kBase.data() + kBaseMoney); }
void PlayerCharData::SetMoney(int64_t iCopper) { StorePacked(m_kBase.data() + kBaseMoney, iCopper); }
int32_t PlayerCharData::GetPositionX() const { return LoadPacked<int32_t>(m_kBase.data() + kBasePosX); }
int32_t PlayerCharData::GetPositionY() const { return LoadPacked<int32_t>(m_kBase.data() + kBasePosY); }
int32_t PlayerCharData::GetKillPoints() const { return LoadPacked<int32_t>(m_kBase.data() + kBaseKillPoints); }
void PlayerCharData::SetKillPoints(int32_t iValue) { StorePacked(m_kBase.data() + kBaseKillPoints, iValue); }
int32_t PlayerCharData::GetHonourPoints() const { return LoadPacked<int32_t>(m_kBase.data() + kBaseHonour); }

void PlayerCharData::SetPosition(int32_t iX, int32_t iY)
{
    StorePacked(m_kBase.data() + kBasePosX, iX);
    StorePacked(m_kBase.data() + kBasePosY, iY);
}

int32_t PlayerCharData::GetStatBase(int iStatId) const
{
    if (iStatId < 0 || iStatId >= kStatPairCount)
        return 0;
    return LoadPacked<int32_t>(StatsBlock() + kStatsPairs + 8 * iStatId);
}

int32_t PlayerCharData::GetStatBonus(int iStatId) const
{
    if (iStatId < 0 || iStatId >= kStatPairCount)
        return 0;
    return LoadPacked<int32_t>(StatsBlock() + kStatsPairs + 8 * iStatId + 4);
}

void PlayerCharData::SetStatBase(int iStatId, int32_t iValue)
{
    if (iStatId >= 0 && iStatId < kStatPairCount)
        StorePacked<int32_t>(StatsBlock() + kStatsPairs + 8 * iStatId, iValue);
}

void PlayerCharData::SetStatBonus(int iStatId, int32_t iValue)
{
    if (iStatId >= 0 && iStatId < kStatPairCount)
        StorePacked<int32_t>(StatsBlock() + kStatsPairs + 8 * iStatId + 4, iValue);
}

// Further stats continue the id range after the pairs (0 to 15), maximum HP (16) and maximum SP
// (17), so id 18 is index 0. Other ids answer 0.
int32_t PlayerCharData::GetFurtherStat(int iStatId) const
{
    const int iIndex = iStatId - 18;
    return (iIndex >= 0 && iIndex < kFurtherStatCount) ? m_aiFurtherStats[iIndex] : 0;
}

// Routes a stat id to its storage; unknown ids are ignored. Bonus of stat 3 lands at 16 + 8 * 3 +
// 4 = 44 in the stats block. From id 16 on there is one value per stat, so bBonus has no effect
// and the later write wins.
void PlayerCharData::SetStatPairValue(uint8_t uiStatId, int32_t iValue, bool bBonus)
{
    if (uiStatId < kStatPairCount)
        StorePacked(StatsBlock() + kStatsPairs + 8 * uiStatId + (bBonus ? 4 : 0), iValue);
    else if (uiStatId == 16)
        SetMaxHP(iValue);
    else if (uiStatId == 17)
        SetMaxSP(iValue);
    else if (uiStatId >= 18 && uiStatId < 18 + kFurtherStatCount)
        m_aiFurtherStats[uiStatId - 18] = iValue;
}

void PlayerCharData::SetStatById(uint8_t uiStatId, int32_t iValue)
{
    SetStatPairValue(uiStatId, iValue, false);
}

void PlayerCharData::SetBonusStatById(uint8_t uiStatId, int32_t iValue)
{
    SetStatPairValue(uiStatId, iValue, true);
}

void PlayerCharData::ApplyStatListTo(ByteReader& rkMessage, bool bBonus)
{
    const uint8_t uiCount = rkMessage.U8();
    // An entry takes 5 bytes on the wire: one id byte and a four-byte value.
    const size_t uiEntries = rkMessage.ClampCount(uiCount, 5, uiCount);
    for (size_t i = 0; i < uiEntries; ++i)
    {
        const uint8_t uiId = rkMessage.U8();
        const int32_t iValue = rkMessage.I32();
        // An entry whose read failed is not applied, so a truncated message cannot overwrite a
        // stat with a made-up value.
        if (rkMessage.Ok())
            SetStatPairValue(uiId, iValue, bBonus);
    }
}

void PlayerCharData::ApplyStatList(ByteReader& rkMessage)
{
    ApplyStatListTo(rkMessage, false);
}

void PlayerCharData::ApplyBonusStatList(ByteReader& rkMessage)
{
    ApplyStatListTo(rkMessage, true);
}

uint8_t PlayerCharData::GetSpentStatPoints(int iIndex) const
{
    return (iIndex >= 0 && iIndex < 5) ? m_kBase[kBaseSpentPoints + iIndex] : 0;
}

// Moves points from the free pool to a stat, keeping the total byte in step. The counters are
// single bytes, so the sums are cut back to 8 bits.
void PlayerCharData::AddSpentStatPoints(int iIndex, uint8_t uiPoints)
{
    m_kBase[kBaseTotalSpent] = static_cast<uint8_t>(m_kBase[kBaseTotalSpent] + uiPoints);
    m_iFreeStatPoints -= uiPoints;
    if (iIndex >= 0 && iIndex < 5)
        m_kBase[kBaseSpentPoints + iIndex] = static_cast<uint8_t>(m_kBase[kBaseSpentPoints + iIndex] + uiPoints);
}

// Undoes one point of AddSpentStatPoints: total and counter go down, the free pool goes up. A bad
// index changes nothing.
void PlayerCharData::TakeBackSpentStatPoint(int iIndex)
{
    if (iIndex < 0 || iIndex >= 5)
        return;
    m_kBase[kBaseTotalSpent] = static_cast<uint8_t>(m_kBase[kBaseTotalSpent] - 1);
    m_kBase[kBaseSpentPoints + iIndex] = static_cast<uint8_t>(m_kBase[kBaseSpentPoints + iIndex] - 1);
    ++m_iFreeStatPoints;
}

void PlayerCharData::ClearSpentStatPoints()
{
    std::memset(m_kBase.data() + kBaseSpentPoints, 0, 5);
}

// Skips four bytes, then reads a 16-bit count and the entries. If the message ends before the
// count, the former list stays.
void PlayerCharData::SetTrailingList(ByteReader& rkMessage)
{
    if (!rkMessage.Seek(4))
        return;
    const uint16_t uiCount = rkMessage.U16();
    if (!rkMessage.Ok())
        return;
    const size_t uiKept = rkMessage.ClampCount(uiCount, kTrailingEntrySize, kMaxTrailingEntries);
    for (size_t i = 0; i < uiKept; ++i)
        rkMessage.Bytes(m_aaucTrailing[i].data(), kTrailingEntrySize);
    m_iTrailingCount = static_cast<int>(uiKept);
}

// Points into the stored list, so the bytes change with the next SetTrailingList; null for an
// index outside the current count.
const uint8_t* PlayerCharData::GetTrailingEntry(int iIndex) const
{
    return (iIndex >= 0 && iIndex < m_iTrailingCount) ? m_aaucTrailing[iIndex].data() : nullptr;
}
