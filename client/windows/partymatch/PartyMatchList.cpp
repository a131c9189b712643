/*
 * Turns the raw bytes of a list message into a page head and a vector of fixed-size entries,
 * limited by the bytes present.
 */
#include "client/windows/partymatch/PartyMatchList.h"

#include "platform/os/ByteReader.h"

#include <algorithm>

bool ReadPartyMatchList(std::span<const uint8_t> kMessage, PartyMatchListMessage& rkOut)
{
    rkOut = PartyMatchListMessage();
    ByteReader kReader(kMessage);
    const uint16_t usPage = kReader.U16();
    kReader.Skip(1);
    const uint8_t ucRegistered = kReader.U8();
    const uint16_t usPageCount = kReader.U16();
    const uint16_t usCount = kReader.U16();
    if (!kReader.Ok())
        return false;
    rkOut.usPage = usPage;
    rkOut.ucRegistered = ucRegistered;
    rkOut.usPageCount = usPageCount;
    rkOut.usStatedCount = usCount;
    const size_t uiHeld = kReader.Remaining() / PartyMatchingRecord::kSize;
    // A stated count of 10 with 320 bytes left gives 320 / 150 = 2 entries; the last 20 bytes are
    // ignored.
    const size_t uiCount = std::min<size_t>(usCount, uiHeld);
    rkOut.kEntries.resize(uiCount);
    for (PartyMatchingRecord& rkEntry : rkOut.kEntries)
    {
        kReader.Bytes(rkEntry.aucBytes, PartyMatchingRecord::kSize);
        // Byte 22 + 128 - 1 = 149, the entry's last.
        rkEntry.aucBytes[PartyMatchListMessage::kTextAt + PartyMatchListMessage::kTextBytes - 1] = 0;
    }
    return true;
}
