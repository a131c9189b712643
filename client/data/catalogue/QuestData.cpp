/*
 * Parses the quest file into records that point into one in-memory image, then indexes them by
 * quest id and by NPC. Both load paths end in LoadImageWithStatus, which copies the image, cuts it
 * into records and calls BuildIndexes last. The indexes point at the records and the records at
 * the image, so none of the three may change without the others. Quest texts come from a separate
 * dialog table that is only borrowed and searched on demand.
 */
#include "client/data/catalogue/QuestData.h"

#include "client/data/format/DataTable.h"
#include "client/data/format/TableRows.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <cstring>

uint16_t QuestRecord::U16(size_t uiOffset) const
{
    return static_cast<uint16_t>(m_pucFixed[uiOffset] | (m_pucFixed[uiOffset + 1] << 8));
}

int32_t QuestRecord::I32(size_t uiOffset) const
{
    // Runs from the highest byte down, so bytes 01 02 00 00 give 0x201, or 513.
    uint32_t uiValue = 0;
    for (int i = 3; i >= 0; --i)
        uiValue = (uiValue << 8) | m_pucFixed[uiOffset + i];
    return static_cast<int32_t>(uiValue);
}

int64_t QuestRecord::I64(size_t uiOffset) const
{
    uint64_t uiValue = 0;
    for (int i = 7; i >= 0; --i)
        uiValue = (uiValue << 8) | m_pucFixed[uiOffset + i];
    return static_cast<int64_t>(uiValue);
}

bool QuestDataTable::Load(const char* pcPath, int iMode)
{
    if (iMode != 1)
    {
        Clear();
        return false;
    }
    return LoadWithStatus(pcPath) == QuestLoadStatus::Success;
}

bool QuestDataTable::LoadImage(std::span<const uint8_t> kFile)
{
    return LoadImageWithStatus(kFile) == QuestLoadStatus::Success;
}

QuestLoadStatus QuestDataTable::LoadWithStatus(const char* pcPath)
{
    // Cleared before reading, so a file that cannot be opened also leaves the table empty.
    Clear();
    std::optional<std::vector<uint8_t>> kFile = os::ReadWholeFile(pcPath, kMaxFileSize);
    if (!kFile)
        return QuestLoadStatus::OpenFailed;
    return LoadImageWithStatus(*kFile);
}

QuestLoadStatus QuestDataTable::LoadImageWithStatus(std::span<const uint8_t> kFile)
{
    Clear();
    ByteReader kHeader(kFile);
    const uint16_t uiKind = kHeader.U16();
    const uint16_t uiCount = kHeader.U16();
    if (!kHeader.Ok())
        return QuestLoadStatus::BadHeader;
    if (uiKind != kFormatKind)
        return QuestLoadStatus::BadVersion;

    // The image is kept without its 4 header bytes, and as a copy, so the caller's buffer may go
    // away after the call.
    m_kImage.assign(kFile.begin() + kHeaderSize, kFile.end());
    // Sized once up front: BuildIndexes stores addresses of these elements, which a later resize
    // could move.
    m_kRecords.resize(uiCount);
    ByteReader kWalk(m_kImage.data(), m_kImage.size());
    for (QuestRecord& kRecord : m_kRecords)
    {
        ByteReader kFixed = kWalk.Sub(QuestRecord::kFixedSize);
        // The lengths are stored in the order A, C, B, while the blocks themselves follow the
        // fixed part as A, B, C. With A 10, C 3 and B 5 bytes long, the record takes 592 + 18 =
        // 610 bytes and the next one starts there.
        kFixed.Seek(568);
        const uint16_t uiLengthA = kFixed.U16();
        const uint16_t uiLengthC = kFixed.U16();
        const uint16_t uiLengthB = kFixed.U16();
        if (!kFixed.Ok())
        {
            Clear();
            return QuestLoadStatus::BadBody;
        }
        kRecord.m_pucFixed = kFixed.Data();
        kRecord.m_kBlockA = kWalk.Span(uiLengthA);
        kRecord.m_kBlockB = kWalk.Span(uiLengthB);
        kRecord.m_kBlockC = kWalk.Span(uiLengthC);
        // One test covers the three blocks; a single record that does not fit empties the whole
        // table.
        if (!kWalk.Ok())
        {
            Clear();
            return QuestLoadStatus::BadBody;
        }
    }
    m_uiKind = uiKind;
    m_uiQuestCount = uiCount;
    BuildIndexes();
    return QuestLoadStatus::Success;
}

void QuestDataTable::Clear()
{
    m_kImage.clear();
    m_kImage.shrink_to_fit();
    m_kRecords.clear();
    m_uiKind = 0;
    m_uiQuestCount = 0;
    m_kIdIndex.clear();
    m_kNpcIndex.clear();
}

void QuestDataTable::BuildIndexes()
{
    m_kIdIndex.clear();
    m_kNpcIndex.clear();
    for (const QuestRecord& kRecord : m_kRecords)
    {
        // For a repeated id the first record stays in the id index, and its start NPC also decides
        // where the later ones are filed. If two records have id 7 and start NPCs 100 and 200,
        // both go under 100. Records whose first one has no start NPC are filed under 0xFFFF.
        const QuestRecord* pkFirst = m_kIdIndex.try_emplace(kRecord.GetId(), &kRecord).first->second;
        const uint16_t uiNpc = pkFirst->HasStartNpc() ? pkFirst->GetStartNpc() : kNoStartNpc;
        m_kNpcIndex[uiNpc].push_back(&kRecord);
        for (int i = 0; i < QuestRecord::kTargetObjectiveCount; ++i)
        {
            const uint8_t uiType = kRecord.GetTargetType(i);
            // Only used targets of type 0 or 3 are filed by target id. A record whose start NPC is
            // also such a target appears twice in that NPC's list.
            if (kRecord.IsTargetUsed(i) && (uiType == 0 || uiType == 3))
                m_kNpcIndex[kRecord.GetTargetId(i)].push_back(&kRecord);
        }
    }
}

const QuestRecord* QuestDataTable::GetQuestByIndex(uint32_t uiIndex) const
{
    return uiIndex < m_uiQuestCount ? &m_kRecords[uiIndex] : nullptr;
}

const QuestRecord* QuestDataTable::GetQuest(uint16_t uiQuestId) const
{
    const auto kFound = m_kIdIndex.find(uiQuestId);
    return kFound != m_kIdIndex.end() ? kFound->second : nullptr;
}

std::string QuestDataTable::GetQuestName(uint16_t uiQuestId) const
{
    const QuestRecord* pkRecord = GetQuest(uiQuestId);
    return pkRecord ? GetDialogText(pkRecord->GetNameTextId()) : std::string();
}

std::string QuestDataTable::GetDialogText(uint16_t uiTextId) const
{
    const char* pcText = FindDialogText(uiTextId);
    return pcText ? std::string(pcText) : std::string();
}

const char* QuestDataTable::FindDialogText(uint16_t uiTextId) const
{
    if (!m_pkDialogTable)
        return nullptr;
    const uint32_t uiRows = m_pkDialogTable->GetRowCount();
    for (uint32_t i = 0; i < uiRows; ++i)
    {
        const uint8_t* pucRow = m_pkDialogTable->GetRow(i);
        const uint32_t uiLength = m_pkDialogTable->GetRowLength(i);
        // Too short to hold the two-byte text id.
        if (!pucRow || uiLength < 2)
            continue;
        ByteReader kRow(pucRow, uiLength);
        QuestDialogRow kDialog;
        // The result is kept until the id has been compared: a matching row with unreadable text
        // ends the search with null instead of letting a later row with the same id answer.
        const bool bRead = QuestDialogRow::Read(kRow, kDialog);
        if (kDialog.m_usTextId != uiTextId)
            continue;
        // A row whose text runs past its end holds no text.
        return bRead ? kDialog.m_kText.data() : nullptr;
    }
    return nullptr;
}

bool QuestDataTable::GetQuestsForNpc(uint16_t uiNpcId, std::vector<const QuestRecord*>& kOut) const
{
    kOut.clear();
    kOut.reserve(50);
    const auto kFound = m_kNpcIndex.find(uiNpcId);
    if (kFound == m_kNpcIndex.end() || kFound->second.empty())
        return false;
    // Copies the list, so the caller may reorder it, but the records it points to last only until
    // the next load or Clear.
    kOut = kFound->second;
    return true;
}
