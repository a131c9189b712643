/*
 * Builds the target record of a view player from the party's entry for that name, so both show the
 * same figures.
 */
#include "tools/sampleserver/ZoneTargetInfo.h"

#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/WorldParty.h"

#include <string>

bool ViewPlayerTargetInfo(uint16_t usHandle, ZoneViewMessage& rkOut)
{
    const char* pcName = usHandle == kViewPlayerA ? "Brenna" : usHandle == kViewPlayerB ? "Corwin" : nullptr;
    const SamplePartyMate* pkMate = pcName != nullptr ? FindSamplePartyMate(pcName) : nullptr;
    // The mate's own handle must match too; on failure rkOut is left untouched.
    if (pkMate == nullptr || pkMate->usHandle != usHandle)
        return false;
    // The finished record is 1 + 2 + 4 * 4 + 1 + 2 = 22 bytes.
    std::vector<uint8_t> kInfo = {0};
    PutU16LE(kInfo, usHandle);
    PutU32LE(kInfo, pkMate->uiHp);
    PutU32LE(kInfo, pkMate->uiMaxHp);
    PutU32LE(kInfo, pkMate->uiSp);
    PutU32LE(kInfo, pkMate->uiMaxSp);
    PutU8(kInfo, 0);
    PutU16LE(kInfo, 0);
    rkOut = {9, 2, kInfo, std::string("target: ") + pkMate->pcName + " at " + std::to_string(pkMate->uiHp) + " HP"};
    return true;
}
