#include "client/windows/ranking/RankingMessages.h"

#include "platform/os/ByteReader.h"

bool ReadKqRankingMessage(std::span<const uint8_t> kPayload, KqRankingMessage& rkOut)
{
    rkOut = KqRankingMessage();
    ByteReader kReader(kPayload);
    const uint8_t ucCount = kReader.U8();
    rkOut.uiMode = kReader.U32();
    if (!kReader.Ok())
        return false;
    const size_t uiCount = kReader.ClampCount(ucCount, kKqRankingEntryBytes, ucCount);
    rkOut.kEntries.reserve(uiCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        ByteReader kEntry = kReader.Sub(kKqRankingEntryBytes);
        KqRankingEntry kRow;
        kRow.kName = kEntry.FieldText(kKqRankNameBytes);
        kRow.ucFlag = kEntry.U8();
        kRow.ucExtra = kEntry.U8();
        for (uint32_t& ruiValue : kRow.auiValues)
            ruiValue = kEntry.U32();
        if (!kEntry.Ok())
            break;
        rkOut.kEntries.push_back(std::move(kRow));
    }
    return true;
}

bool ReadKqScoreUpdateMessage(std::span<const uint8_t> kPayload, std::vector<KqScoreUpdateEntry>& rkOut)
{
    rkOut.clear();
    ByteReader kReader(kPayload);
    const uint8_t ucCount = kReader.U8();
    // Bytes 1 to 17 are not read; the entries start at 18.
    if (!kReader.Ok() || !kReader.Seek(kKqScoreUpdateFirstEntry))
        return false;
    const size_t uiCount = kReader.ClampCount(ucCount, kKqScoreUpdateEntryBytes, ucCount);
    rkOut.reserve(uiCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        ByteReader kEntry = kReader.Sub(kKqScoreUpdateEntryBytes);
        KqScoreUpdateEntry kRow;
        kRow.kName = kEntry.FieldText(kKqRankNameBytes);
        kRow.uiSecond = kEntry.U32();
        kRow.uiThird = kEntry.U32();
        kRow.uiFirst = kEntry.U32();
        if (!kEntry.Ok())
            break;
        rkOut.push_back(std::move(kRow));
    }
    return true;
}
