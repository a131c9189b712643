#pragma once
// The quest definitions of "QuestData.qzt" (a file of its own format) and the quest texts of the
// dialog table. Records are found by id, by position or by an NPC that starts them or is one of
// their targets. Every record and its three blocks are checked against the file image when it is
// loaded; a file whose records do not fit is refused whole. Main thread only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class DataTable;

// A loaded quest record: the 592-byte fixed part and its three blocks, all inside the image.
// Field reads are at fixed offsets of the fixed part, little-endian.
class QuestRecord
{
public:
    static constexpr size_t kFixedSize = 592;
    static constexpr int kTargetObjectiveCount = 5;
    static constexpr int kItemObjectiveCount = 5;

    const uint8_t* GetBytes() const { return m_pucFixed; }
    std::span<const uint8_t> GetBlockA() const { return m_kBlockA; }
    std::span<const uint8_t> GetBlockB() const { return m_kBlockB; }
    std::span<const uint8_t> GetBlockC() const { return m_kBlockC; }

    uint8_t U8(size_t uiOffset) const { return m_pucFixed[uiOffset]; }
    uint16_t U16(size_t uiOffset) const;
    int32_t I32(size_t uiOffset) const;
    int64_t I64(size_t uiOffset) const;

    uint16_t GetId() const { return U16(4); }
    uint16_t GetNameTextId() const { return U16(6); }
    bool IsRepeatable() const { return U8(12) != 0; }
    bool HasLevelRange() const { return U8(16) != 0; }
    uint8_t GetMinLevel() const { return U8(17); }
    uint8_t GetMaxLevel() const { return U8(18); }
    bool HasStartNpc() const { return U8(19) != 0; }
    uint16_t GetStartNpc() const { return U16(20); }
    bool HasItemCondition() const { return U8(22) != 0; }
    uint16_t GetConditionItem() const { return U16(24); }
    uint16_t GetConditionItemCount() const { return U16(26); }
    bool HasPlaceCondition() const { return U8(28) != 0; }
    uint16_t GetConditionMap() const { return U16(30); }
    int32_t GetConditionX() const { return I32(32); }
    int32_t GetConditionY() const { return I32(36); }
    int32_t GetConditionRadius() const { return I32(40); }
    bool HasPreviousQuest() const { return U8(44) != 0; }
    uint16_t GetPreviousQuest() const { return U16(46); }
    bool HasClassRankCondition() const { return U8(48) != 0; }
    uint8_t GetConditionClassRank() const { return U8(49); }
    bool HasClassCondition() const { return U8(50) != 0; }
    uint8_t GetConditionClass() const { return U8(51); }
    bool HasGenderCondition() const { return U8(52) != 0; }
    uint8_t GetConditionGender() const { return U8(53); }
    bool HasDateWindow() const { return U8(54) != 0; }
    uint8_t GetDateWindowKind() const { return U8(55); }
    int64_t GetWindowStart() const { return I64(56); }
    int64_t GetWindowEnd() const { return I64(64); }
    bool HasLevelObjective() const { return U8(72) != 0; }
    uint8_t GetObjectiveLevel() const { return U8(73); }
    // Target objective i (0-4): used, target id, type, count.
    bool IsTargetUsed(int i) const { return U8(74 + 6 * i) != 0; }
    bool IsTargetUsedExactly(int i) const { return U8(74 + 6 * i) == 1; }
    uint16_t GetTargetId(int i) const { return U16(76 + 6 * i); }
    uint8_t GetTargetType(int i) const { return U8(78 + 6 * i); }
    uint8_t GetTargetCount(int i) const { return U8(79 + 6 * i); }
    // Item objective i (0-4): used, item id, count.
    bool IsItemUsed(int i) const { return U8(104 + 6 * i) != 0; }
    uint16_t GetItemId(int i) const { return U16(106 + 6 * i); }
    uint16_t GetItemCount(int i) const { return U16(108 + 6 * i); }
    bool HasPlaceObjective() const { return U8(134) != 0; }
    uint16_t GetObjectiveMap() const { return U16(136); }
    int32_t GetObjectiveX() const { return I32(140); }
    int32_t GetObjectiveY() const { return I32(144); }
    int32_t GetObjectiveRadius() const { return I32(148); }
    bool HasTalkObjective() const { return U8(152) != 0; }
    uint16_t GetTalkNpc() const { return U16(154); }
    bool HasClassRankObjective() const { return U8(156) != 0; }
    uint8_t GetObjectiveClassRank() const { return U8(157); }
    bool HasClassObjective() const { return U8(158) != 0; }
    uint8_t GetObjectiveClass() const { return U8(159); }
    // Reward entry i (0-9): 12 bytes from byte 448.
    static constexpr int kRewardCount = 10;
    static constexpr size_t kRewardSize = 12;
    std::span<const uint8_t, kRewardSize> GetReward(int i) const
    {
        return std::span<const uint8_t, kRewardSize>(m_pucFixed + 448 + kRewardSize * i, kRewardSize);
    }
    // Item drop entries (28 bytes each from byte 168): the number in use is byte 164, never more
    // than the ten that exist, and the list ends at the first entry whose flag is 0.
    static constexpr int kDropEntryCount = 10;
    static constexpr size_t kDropEntrySize = 28;
    int GetDropCount() const
    {
        const int iClaimed = U8(164) < kDropEntryCount ? U8(164) : kDropEntryCount;
        int i = 0;
        while (i < iClaimed && U8(168 + kDropEntrySize * i) != 0)
            ++i;
        return i;
    }
    int32_t GetDropMobId(int i) const { return I32(168 + kDropEntrySize * i + 4); }
    int32_t GetDropItemId(int i) const { return I32(168 + kDropEntrySize * i + 12); }
    bool HasTimeLimit() const { return U8(160) != 0; }
    uint16_t GetTimeLimit() const { return U16(162); }

private:
    friend class QuestDataTable;

    const uint8_t* m_pucFixed = nullptr;
    std::span<const uint8_t> m_kBlockA;
    std::span<const uint8_t> m_kBlockB;
    std::span<const uint8_t> m_kBlockC;
};

// The outcome of reading a quest file.
enum class QuestLoadStatus
{
    Success = 0,
    OpenFailed = 1,
    BadHeader = 2,
    BadVersion = 3,
    BadBody = 4,
};

class QuestDataTable
{
public:
    static constexpr uint16_t kFormatKind = 2;
    static constexpr uint16_t kNoStartNpc = 0xFFFF;
    static constexpr size_t kHeaderSize = 4;
    // The largest quest file read (the whole file is held in memory).
    static constexpr uint64_t kMaxFileSize = 64ull * 1024 * 1024;

    explicit QuestDataTable(const DataTable* pkDialogTable = nullptr) : m_pkDialogTable(pkDialogTable) {}

    void SetDialogTable(const DataTable* pkDialogTable) { m_pkDialogTable = pkDialogTable; }

    // Reads the quest file at the game path whole (uiMode 1, the only mode). False, leaving the
    // table empty, when it cannot be read, its kind is not 2, or a record or block runs past the
    // end of the file.
    bool Load(const char* pcPath, int iMode = 1);
    // The same from a file image in memory.
    bool LoadImage(std::span<const uint8_t> kFile);
    // Load and LoadImage, saying why a file was refused.
    QuestLoadStatus LoadWithStatus(const char* pcPath);
    QuestLoadStatus LoadImageWithStatus(std::span<const uint8_t> kFile);
    void Clear();

    uint16_t GetQuestCount() const { return m_uiQuestCount; }
    const QuestRecord* GetQuestByIndex(uint32_t uiIndex) const;
    const QuestRecord* GetQuest(uint16_t uiQuestId) const;
    // The quest's name text; empty when the quest or its text is missing.
    std::string GetQuestName(uint16_t uiQuestId) const;
    // The text of the first dialog row with this id; empty when there is none.
    std::string GetDialogText(uint16_t uiTextId) const;
    // The same text where it stands in the loaded table (zero-terminated inside its row, valid
    // while the table stays loaded); null when there is none.
    const char* FindDialogText(uint16_t uiTextId) const;
    // Every record filed under the NPC (file order); false when there is none.
    bool GetQuestsForNpc(uint16_t uiNpcId, std::vector<const QuestRecord*>& kOut) const;

private:
    void BuildIndexes();

    const DataTable* m_pkDialogTable = nullptr;
    std::vector<uint8_t> m_kImage;
    uint16_t m_uiKind = 0;
    uint16_t m_uiQuestCount = 0;
    std::vector<QuestRecord> m_kRecords;
    std::unordered_map<uint16_t, const QuestRecord*> m_kIdIndex;
    std::unordered_map<uint16_t, std::vector<const QuestRecord*>> m_kNpcIndex;
};
