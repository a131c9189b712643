/*
 * Checks a 29/180 request in stages (size, choice byte, item in the named cell) and changes the
 * inventory once all of them have passed. A failed stage returns with a mismatch and the scroll
 * still in the bag. The choice shows up in the log line alone; both choices get the same answers.
 */
#include "tools/sampleserver/guild/ZoneGuildTendency.h"

#include "client/characters/SampleCharacters.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneInventory.h"

#include <string>

namespace
{
// The bag's inventory type in item locations (type << 10 | cell).
constexpr uint16_t kTendencyBagType = 9;
}  // namespace

ZoneGatherAnswer AnswerGuildTendency(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneInventory& rkInventory)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != 29 || iCommand != 180)
        return kOut;
    kOut.bKnown = true;
    ByteReader kBody(rkPayload.Data(), rkPayload.Size());
    const uint8_t ucCell = kBody.U8();
    const uint8_t ucFirst = kBody.U8();
    kOut.kLine = "guild tendency " + std::string(ucFirst == 1 ? "1" : "2") + " by bag cell " + std::to_string(ucCell);
    if (rkPayload.Size() != 2 || !kBody.Ok())
    {
        kOut.kMismatch = "29/180 of " + std::to_string(rkPayload.Size()) + " bytes (2 expected)";
        return kOut;
    }
    if (ucFirst > 1)
    {
        kOut.kMismatch = "29/180 with the choice byte " + std::to_string(ucFirst) + " (0 or 1 expected)";
        return kOut;
    }
    // Cell 5 gives 9 << 10 | 5 = 9221; a one-byte cell cannot reach the type bits above bit 9.
    const uint16_t usLocation = static_cast<uint16_t>(kTendencyBagType << 10 | ucCell);
    const SampleHeldItem* pkItem = rkInventory.Find(usLocation);
    // The client names the cell, so its content is checked before anything is taken.
    if (pkItem == nullptr || pkItem->usItemId != sample_char::kGuildTendencyItem)
    {
        kOut.kMismatch = kOut.kLine + ": the cell holds no guild tendency scroll";
        return kOut;
    }
    // The scroll must go before CellChange builds its message, which reports the emptied cell.
    // pkItem is not to be used after this.
    rkInventory.Take(usLocation);
    kOut.kAnswers.push_back(rkInventory.CellChange(usLocation));
    std::vector<uint8_t> kResult;
    PutU16LE(kResult, kGuildTendencyChanged);
    kOut.kAnswers.push_back({29, 181, kResult, "guild tendency changed"});
    return kOut;
}
