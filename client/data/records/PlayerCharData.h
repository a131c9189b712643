#pragma once
// What the servers told the client about the player's account and own character: the account
// name and password typed at login, the login key, the avatar list of the character-selection
// screen, and the own character's packed records (base record, shape, entry record with its
// stats block, trailing list, spent stat points). Records are kept byte for byte as the server
// sends them and read through their fixed little-endian offsets. One object for the process
// (Get); main thread only. The password and the login key are wiped by WipeCredentials, on
// Reset and at exit, and never written to any log.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class ByteReader;

// Money is a signed 64-bit count of copper coins, shown as gems, gold, silver and copper.
int64_t MoneyGemPart(int64_t iAmount);
int64_t MoneyGoldPart(int64_t iAmount);
int64_t MoneySilverPart(int64_t iAmount);
int64_t MoneyCopperPart(int64_t iAmount);
int64_t JoinMoney(int64_t iCopper, int64_t iSilver, int64_t iGold, int64_t iGem);

constexpr size_t kAvatarRecordSize = 121;
constexpr size_t kCharBaseRecordSize = 97;
constexpr size_t kShapeRecordSize = 4;
constexpr size_t kEntryRecordSize = 238;
constexpr size_t kStatsBlockSize = 228;
constexpr size_t kTrailingEntrySize = 31;
constexpr int kMaxAvatars = 4;
constexpr int kMaxTrailingEntries = 50;
constexpr int kFurtherStatCount = 10;

using AvatarRecord = std::array<uint8_t, kAvatarRecordSize>;
using CharBaseRecord = std::array<uint8_t, kCharBaseRecordSize>;
using ShapeRecord = std::array<uint8_t, kShapeRecordSize>;
using EntryRecord = std::array<uint8_t, kEntryRecordSize>;

// Copies one packed record whole.
void CopyAvatarRecord(AvatarRecord& rkDest, const AvatarRecord& kSource);
void CopyCharBase(CharBaseRecord& rkDest, const CharBaseRecord& kSource);

class PlayerCharData
{
public:
    PlayerCharData();
    ~PlayerCharData();
    PlayerCharData(const PlayerCharData&) = delete;
    PlayerCharData& operator=(const PlayerCharData&) = delete;

    static PlayerCharData& Get();
    // Back to the start-up state (tests; leaving the account). Wipes the credentials.
    void Reset();

    // Receives the maximum HP that SetMaxHP stores, for the player's character when it exists.
    static void SetMainCharMaxHpHook(std::function<void(int32_t)> kHook);

    // ---- Account ----
    // Copies the account name (at most 18 characters) and the password (at most 16); longer
    // texts are refused whole (false) and nothing is stored.
    bool SetAccount(const char* pcAccountName, const char* pcPassword);
    const char* GetAccountName() const { return m_acAccountName; }
    const char* GetPassword() const { return m_acPassword; }
    const uint8_t* GetLoginKey() const { return m_aucLoginKey.data(); }
    void SetLoginKey(const uint8_t (&aucKey)[64]);
    // Zeroes the password and the login key in a way the compiler keeps.
    void WipeCredentials();

    // ---- Avatars ----
    // Copies min(iCount, 4, uiBytes / 121) records; a negative count stores none.
    void SetAvatarList(const uint8_t* pucRecords, size_t uiBytes, int iCount);
    bool AddAvatar(const AvatarRecord& kRecord);
    void RemoveAvatarBySlot(uint8_t uiSlot);
    const AvatarRecord* GetAvatar(int iIndex) const;
    const AvatarRecord* FindAvatarBySlot(uint8_t uiSlot) const;
    // Overwrites the held avatar whose slot byte equals the record's; false when none does.
    bool ReplaceAvatar(const AvatarRecord& kRecord);
    // Compares the 16 name bytes of the held avatars with the name zero-padded to 16 bytes.
    const AvatarRecord* FindAvatarByName(const char* pcName) const;
    const AvatarRecord* GetSelectedAvatar() const;
    int GetAvatarCount() const { return m_iAvatarCount; }
    uint8_t GetSelectedSlot() const { return m_uiSelectedSlot; }
    void SetSelectedSlot(uint8_t uiSlot) { m_uiSelectedSlot = uiSlot; }
    // Lowest slot 0..3 no avatar uses, else -1.
    int FindFreeSlot() const;

    // ---- Own character records ----
    const CharBaseRecord& GetCharBase() const { return m_kBase; }
    void SetCharBase(const CharBaseRecord& kRecord) { CopyCharBase(m_kBase, kRecord); }
    const ShapeRecord& GetShape() const { return m_kShape; }
    void SetShape(const ShapeRecord& kShape) { m_kShape = kShape; }
    uint8_t GetClass() const;
    void SetClass(uint8_t uiClassId);
    uint8_t GetGenderBit() const;
    void SetGenderBit(uint8_t uiBit);
    void SetHair(uint8_t uiValue) { m_kShape[1] = uiValue; }
    void SetFace(uint8_t uiValue) { m_kShape[3] = uiValue; }
    const EntryRecord& GetEntryRecord() const { return m_kEntry; }
    void SetEntryRecord(const EntryRecord& kRecord) { m_kEntry = kRecord; }
    // Copies the 228-byte stats block into the entry record; nothing for null.
    void SetStats(const uint8_t* pucBlock);

    // The name and map name, terminated (the record fields are 16 and 12 bytes, zero-padded).
    const char* GetName() const;
    const char* GetMapName() const;
    void SetMapName(const uint8_t (&aucMapName)[12]);
    uint8_t GetLevel() const { return m_kBase[21]; }
    void SetLevel(uint8_t uiLevel) { m_kBase[21] = uiLevel; }
    uint64_t GetExp() const;
    void AddExp(uint32_t uiAmount);
    void SubExp(uint32_t uiAmount);
    uint64_t GetLevelStartExp() const;
    uint64_t GetNextLevelExp() const;
    int32_t GetHP() const;
    void SetHP(int32_t iValue);
    int32_t GetSP() const;
    void SetSP(int32_t iValue);
    int32_t GetMaxHP() const;
    void SetMaxHP(int32_t iValue);
    int32_t GetMaxSP() const;
    void SetMaxSP(int32_t iValue);
    uint16_t GetHPStoneCount() const;
    void SetHPStoneCount(uint16_t uiCount);
    uint16_t GetSPStoneCount() const;
    void SetSPStoneCount(uint16_t uiCount);
    int64_t GetMoney() const;
    void SetMoney(int64_t iCopper);
    void SetPosition(int32_t iX, int32_t iY);
    int32_t GetPositionX() const;
    int32_t GetPositionY() const;
    int32_t GetKillPoints() const;
    void SetKillPoints(int32_t iValue);
    int32_t GetHonourPoints() const;

    // ---- Stats ----
    // Base and bonus value of stat pair 0..15 (0 for other ids).
    int32_t GetStatBase(int iStatId) const;
    int32_t GetStatBonus(int iStatId) const;
    // Set the base or bonus value of stat pair 0..15 (other ids are ignored).
    void SetStatBase(int iStatId, int32_t iValue);
    void SetStatBonus(int iStatId, int32_t iValue);
    int32_t GetStr() const { return GetStatBase(0); }
    int32_t GetStrBonus() const { return GetStatBonus(0); }
    int32_t GetCon() const { return GetStatBase(1); }
    int32_t GetConBonus() const { return GetStatBonus(1); }
    int32_t GetDex() const { return GetStatBase(2); }
    int32_t GetDexBonus() const { return GetStatBonus(2); }
    int32_t GetInt() const { return GetStatBase(3); }
    int32_t GetIntBonus() const { return GetStatBonus(3); }
    int32_t GetMen() const { return GetStatBase(5); }
    int32_t GetMenBonus() const { return GetStatBonus(5); }
    int32_t GetWeaponClassMin() const { return GetStatBase(6); }
    int32_t GetWeaponClassMinBonus() const { return GetStatBonus(6); }
    int32_t GetWeaponClassMax() const { return GetStatBase(7); }
    int32_t GetWeaponClassMaxBonus() const { return GetStatBonus(7); }
    int32_t GetArmorClass() const { return GetStatBase(8); }
    int32_t GetArmorClassBonus() const { return GetStatBonus(8); }
    int32_t GetToHit() const { return GetStatBase(9); }
    int32_t GetToHitBonus() const { return GetStatBonus(9); }
    int32_t GetToBlock() const { return GetStatBase(10); }
    int32_t GetToBlockBonus() const { return GetStatBonus(10); }
    int32_t GetMagicAttackMin() const { return GetStatBase(11); }
    int32_t GetMagicAttackMinBonus() const { return GetStatBonus(11); }
    int32_t GetMagicAttackMax() const { return GetStatBase(12); }
    int32_t GetMagicAttackMaxBonus() const { return GetStatBonus(12); }
    int32_t GetMagicResistance() const { return GetStatBase(13); }
    int32_t GetMagicResistanceBonus() const { return GetStatBonus(13); }
    // Further stats, ids 18..27 (0 for other ids).
    int32_t GetFurtherStat(int iStatId) const;

    // ---- Charged flags ----
    // The own character's five charged-item flags (index 0-4; other indexes read 0 and are not
    // stored); the charged-level message clears them.
    static constexpr size_t kChargedFlagCount = 5;
    uint8_t GetChargedFlag(size_t uiIndex) const { return uiIndex < kChargedFlagCount ? m_aucChargedFlags[uiIndex] : 0; }
    void SetChargedFlag(size_t uiIndex, uint8_t ucValue)
    {
        if (uiIndex < kChargedFlagCount)
            m_aucChargedFlags[uiIndex] = ucValue;
    }
    void ClearChargedFlags() { m_aucChargedFlags.fill(0); }

    // Message: a count byte, then count entries {stat id byte, 32-bit value}; the count is
    // clamped to the entries the message holds.
    void ApplyStatList(ByteReader& rkMessage);
    void ApplyBonusStatList(ByteReader& rkMessage);
    // Ids 0..15 the pair's base (or bonus); 16 SetMaxHP; 17 maximum SP; 18..27 the further stat
    // (the same field for base and bonus); other ids ignored.
    void SetStatById(uint8_t uiStatId, int32_t iValue);
    void SetBonusStatById(uint8_t uiStatId, int32_t iValue);

    uint8_t GetSpentStatPoints(int iIndex) const;
    void AddSpentStatPoints(int iIndex, uint8_t uiPoints);
    void ClearSpentStatPoints();
    // One point taken back from a stat 0..4 (other indices: nothing): its spent byte and the total
    // spent go down by one, the free stat points up by one.
    void TakeBackSpentStatPoint(int iIndex);
    uint8_t GetTotalSpentStatPoints() const { return m_kBase[84]; }
    int32_t GetFreeStatPoints() const { return m_iFreeStatPoints; }
    void SetFreeStatPoints(int32_t iPoints) { m_iFreeStatPoints = iPoints; }
    // The own character's battle value as the server last gave it.
    void SetBattleValue(uint32_t uiValue) { m_uiBattleValue = uiValue; }
    uint32_t GetBattleValue() const { return m_uiBattleValue; }

    // ---- Trailing list ----
    // Message: count (16-bit) at byte 4, entries of 31 bytes from byte 6; the count is clamped to
    // the 50 places and to the entries the message holds.
    void SetTrailingList(ByteReader& rkMessage);
    int GetTrailingCount() const { return m_iTrailingCount; }
    const uint8_t* GetTrailingEntry(int iIndex) const;

private:
    void SetStatPairValue(uint8_t uiStatId, int32_t iValue, bool bBonus);
    void ApplyStatListTo(ByteReader& rkMessage, bool bBonus);
    uint8_t* StatsBlock() { return m_kEntry.data() + 2; }
    const uint8_t* StatsBlock() const { return m_kEntry.data() + 2; }

    char m_acAccountName[19] = {};
    char m_acPassword[17] = {};
    std::array<uint8_t, 64> m_aucLoginKey{};
    int m_iAvatarCount = 0;
    std::array<AvatarRecord, kMaxAvatars> m_akAvatars{};
    uint8_t m_uiSelectedSlot = 255;
    CharBaseRecord m_kBase{};
    ShapeRecord m_kShape{};
    EntryRecord m_kEntry{};
    int m_iTrailingCount = 0;
    std::array<std::array<uint8_t, kTrailingEntrySize>, kMaxTrailingEntries> m_aaucTrailing{};
    int32_t m_iFreeStatPoints = 0;
    uint32_t m_uiBattleValue = 0;
    std::array<int32_t, kFurtherStatCount> m_aiFurtherStats{};
    std::array<uint8_t, kChargedFlagCount> m_aucChargedFlags{};
    mutable char m_acNameText[17] = {};
    mutable char m_acMapNameText[13] = {};
};
