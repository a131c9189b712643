/*
 * Builds quest file images in memory so that tests can place single bytes at known offsets.
 * Setters chain on a record and write straight into its fixed part, while the variable blocks are
 * kept apart until the record is appended. Sizes are worked out at that point, and the file
 * builder puts a four-byte header in front of the records.
 */
#pragma once
// Builders of quest files and progress entries for the quest tests, written with the byte writer.
#include "client/data/records/QuestBook.h"
#include "platform/os/ByteWriter.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The fixed part starts as zeros, which leaves each condition and objective switched off. The
// named setters for them write 1 to a flag byte and then the values behind it.
class QuestRecordBytes
{
public:
    // The id sits at offset 4 because the first four bytes hold the record size, which AppendTo
    // fills in.
    explicit QuestRecordBytes(uint16_t uiQuestId) { Put16(4, uiQuestId); }

    QuestRecordBytes& Put8(size_t uiOffset, uint8_t uiValue) { Writer(uiOffset, 1).U8(uiValue); return *this; }
    QuestRecordBytes& Put16(size_t uiOffset, uint16_t uiValue) { Writer(uiOffset, 2).U16(uiValue); return *this; }
    QuestRecordBytes& Put32(size_t uiOffset, int32_t iValue) { Writer(uiOffset, 4).I32(iValue); return *this; }
    QuestRecordBytes& Put64(size_t uiOffset, int64_t iValue) { Writer(uiOffset, 8).I64(iValue); return *this; }

    QuestRecordBytes& Name(uint16_t uiTextId) { return Put16(6, uiTextId); }
    QuestRecordBytes& Repeatable() { return Put8(12, 1); }
    QuestRecordBytes& Levels(uint8_t uiMin, uint8_t uiMax) { return Put8(16, 1).Put8(17, uiMin).Put8(18, uiMax); }
    QuestRecordBytes& StartNpc(uint16_t uiNpc) { return Put8(19, 1).Put16(20, uiNpc); }
    // Slots are six bytes wide: slot 1 has its flag at 80, id at 82, type at 84 and count at 85.
    // Items begin at 104, so i must stay within 0 to 4 or it writes over them.
    QuestRecordBytes& Target(int i, uint16_t uiId, uint8_t uiType, uint8_t uiCount)
    {
        return Put8(74 + 6 * i, 1).Put16(76 + 6 * i, uiId).Put8(78 + 6 * i, uiType).Put8(79 + 6 * i, uiCount);
    }
    // Same slot width as the targets, but with a 16-bit count; slot 5 would run into the place
    // objective at 134.
    QuestRecordBytes& Item(int i, uint16_t uiId, uint16_t uiCount)
    {
        return Put8(104 + 6 * i, 1).Put16(106 + 6 * i, uiId).Put16(108 + 6 * i, uiCount);
    }
    QuestRecordBytes& PlaceObjective(uint16_t uiMap, int32_t iX, int32_t iY, int32_t iRadius)
    {
        return Put8(134, 1).Put16(136, uiMap).Put32(140, iX).Put32(144, iY).Put32(148, iRadius);
    }
    QuestRecordBytes& PlaceCondition(uint16_t uiMap, int32_t iX, int32_t iY, int32_t iRadius)
    {
        return Put8(28, 1).Put16(30, uiMap).Put32(32, iX).Put32(36, iY).Put32(40, iRadius);
    }
    QuestRecordBytes& Talk(uint16_t uiNpc) { return Put8(152, 1).Put16(154, uiNpc); }
    QuestRecordBytes& TimeLimit(uint16_t uiSeconds) { return Put8(160, 1).Put16(162, uiSeconds); }
    QuestRecordBytes& DateWindow(uint8_t uiKind, int64_t iStart, int64_t iEnd)
    {
        return Put8(54, 1).Put8(55, uiKind).Put64(56, iStart).Put64(64, iEnd);
    }
    QuestRecordBytes& Blocks(std::vector<uint8_t> kA, std::vector<uint8_t> kB, std::vector<uint8_t> kC)
    {
        m_kA = std::move(kA);
        m_kB = std::move(kB);
        m_kC = std::move(kC);
        return *this;
    }

    // The record as the file holds it: fixed part, then blocks A, B and C.
    void AppendTo(ByteWriter& kOut) const
    {
        std::array<uint8_t, QuestRecord::kFixedSize> kFixed = m_kFixed;
        // The size covers the whole record, including these four bytes and the three blocks.
        ByteWriter(std::span<uint8_t>(kFixed).subspan(0, 4))
            .U32(static_cast<uint32_t>(kFixed.size() + m_kA.size() + m_kB.size() + m_kC.size()));
        // The lengths are stored in the order A, C, B although the blocks follow as A, B, C.
        // Blocks of 3, 1 and 2 bytes give the lengths 3, 2, 1.
        ByteWriter kLengths(std::span<uint8_t>(kFixed).subspan(568, 6));
        kLengths.U16(static_cast<uint16_t>(m_kA.size()));
        kLengths.U16(static_cast<uint16_t>(m_kC.size()));
        kLengths.U16(static_cast<uint16_t>(m_kB.size()));
        kOut.Bytes(kFixed.data(), kFixed.size());
        kOut.Bytes(m_kA.data(), m_kA.size());
        kOut.Bytes(m_kB.data(), m_kB.size());
        kOut.Bytes(m_kC.data(), m_kC.size());
    }

private:
    // The writer covers just the field's own bytes. Offset plus width must stay within the fixed
    // size, since subspan does not check it.
    ByteWriter Writer(size_t uiOffset, size_t uiWidth) { return ByteWriter(std::span<uint8_t>(m_kFixed).subspan(uiOffset, uiWidth)); }

    std::array<uint8_t, QuestRecord::kFixedSize> m_kFixed{};
    std::vector<uint8_t> m_kA, m_kB, m_kC;
};

// Kind 2 is the one the table accepts. A negative iCount writes the real number of records;
// another value makes the header disagree with the content, as in the test that claims two records
// and supplies one.
inline std::vector<uint8_t> BuildQuestFile(const std::vector<QuestRecordBytes>& kRecords, uint16_t uiKind = 2,
                                           int iCount = -1)
{
    ByteWriter kOut;
    kOut.U16(uiKind);
    kOut.U16(static_cast<uint16_t>(iCount < 0 ? kRecords.size() : static_cast<size_t>(iCount)));
    for (const QuestRecordBytes& kRecord : kRecords)
        kRecord.AppendTo(kOut);
    return kOut.Release();
}
