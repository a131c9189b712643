/*
 * Plays one gathering bush as a small state machine in ZoneGathering, beside free functions that
 * build its login, spawn and target messages. A start request sets m_bGathering and a deadline;
 * the hit request, or a Tick at or past that deadline, then ends in Finish, which gives the herb.
 * A cancel clears m_bGathering alone, so the bush can be started again, while Finish also sets
 * m_bGathered, which refuses later starts. The messages are returned, not sent, so the caller must
 * pass on what OnRequest and Tick give back.
 */
#include "tools/sampleserver/ZoneGathering.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"

namespace
{
// 12/10's result of an item taken into the bag.
constexpr uint16_t kGatherObtained = 833;
// Has to agree with the type held in the upper bits of the bag locations: 0x2400 >> 10 is 9.
constexpr uint8_t kGatherBagType = 9;

// An item entry of a class-0 item (one data byte: the count).
void PutClass0Entry(std::vector<uint8_t>& rkOut, uint16_t usLocation, uint16_t usItemId)
{
    // This size byte counts the class data alone, not the location and the item id, so the whole
    // entry takes six bytes.
    rkOut.push_back(1);
    PutU16LE(rkOut, usLocation);
    PutU16LE(rkOut, usItemId);
    rkOut.push_back(1);
}
}  // namespace

ZoneGatherAnswer KnownAnswer(const std::string& kLine)
{
    ZoneGatherAnswer kOut;
    kOut.bKnown = true;
    kOut.kLine = kLine;
    return kOut;
}

std::vector<ZoneViewMessage> GatherLoginBlocks()
{
    // 4/61: skill points, 4 reserved bytes, count, then per skill its id, the cool-down's remaining
    // seconds, two upgrade-level bytes and a 32-bit value.
    std::vector<uint8_t> kSkills = {0, 0, 0, 0, 0};
    PutU16LE(kSkills, 1);
    PutU16LE(kSkills, kGatherSkillId);
    PutU32LE(kSkills, 0);
    kSkills.push_back(0);
    kSkills.push_back(0);
    PutU32LE(kSkills, 0);
    // 4/71: count, inventory type, the entries.
    std::vector<uint8_t> kBag = {1, kGatherBagType};
    PutClass0Entry(kBag, kGatherToolLocation, kGatherToolId);
    return {{4, 61, kSkills, "skills (the gathering skill)"}, {4, 71, kBag, "bag (the gathering tool)"}};
}

ZoneViewMessage GatherBushSpawn(uint32_t uiX, uint32_t uiY)
{
    return ViewMobSpawn(kGatherBushHandle, kGatherBushMobId, kGatherBushDx, kGatherBushDy, uiX, uiY, "view: a gathering bush");
}

// On false rkOut is left as it was, so the caller may try another target with it.
bool GatherBushTargetInfo(uint16_t usHandle, ZoneViewMessage& rkOut)
{
    if (usHandle != kGatherBushHandle)
        return false;
    std::vector<uint8_t> kInfo = {0};
    PutU16LE(kInfo, usHandle);
    // Current and maximum hit points are the same: the bush is shown whole, 10 of 10.
    PutU32LE(kInfo, kGatherBushHp);
    PutU32LE(kInfo, kGatherBushHp);
    PutU32LE(kInfo, 0);
    PutU32LE(kInfo, 0);
    kInfo.push_back(0);
    PutU16LE(kInfo, 1);
    rkOut = {9, 2, kInfo, "target: the gathering bush"};
    return true;
}

ZoneGatherAnswer ZoneGathering::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow)
{
    ZoneGatherAnswer kOut;
    // Other requests leave before the payload is read, with bKnown still false.
    if (iDepartment != 8 || (iCommand != 45 && iCommand != 48 && iCommand != 50))
        return kOut;
    kOut.bKnown = true;
    if (iCommand == 45)
    {
        const uint16_t usHandle = rkPayload.U16();
        kOut.kLine = "gather " + std::to_string(usHandle);
        if (rkPayload.Failed() || !rkPayload.AtEnd())
        {
            kOut.kMismatch = "8/45 of " + std::to_string(rkPayload.Size()) + " bytes (2 expected)";
            return kOut;
        }
        // A wrong handle is noted as a mismatch but still gets the refusal below; a body of the
        // wrong size gets no answer.
        if (usHandle != kGatherBushHandle)
            kOut.kMismatch = "8/45 names " + std::to_string(usHandle) + ", no gathering object";
        // A second start while one runs is refused too, and leaves the running deadline where it
        // is.
        const bool bStarts = usHandle == kGatherBushHandle && !m_bGathering && !m_bGathered;
        std::vector<uint8_t> kAnswer;
        PutU16LE(kAnswer, kGatherToolId);
        PutU16LE(kAnswer, usHandle);
        PutU16LE(kAnswer, bStarts ? kGatherResultOk : kGatherResultRefused);
        kOut.kAnswers.push_back({8, 46, kAnswer, bStarts ? "gathering started" : "gathering refused"});
        if (bStarts)
        {
            m_bGathering = true;
            // Started at 100.0 it ends at 103.0: Tick(102.9) gives nothing, Tick(103.0) finishes
            // it.
            m_dEndsAt = dNow + kGatherSeconds;
        }
        return kOut;
    }
    kOut.kLine = iCommand == 50 ? "gathering hit" : "gathering cancelled";
    if (rkPayload.Failed() || rkPayload.Size() != 0)
    {
        kOut.kMismatch = "8/" + std::to_string(iCommand) + " of " + std::to_string(rkPayload.Size()) + " bytes (0 expected)";
        return kOut;
    }
    // A hit that comes after Tick has already finished the gathering stops here, so the herb is
    // not given twice.
    if (!m_bGathering)
        return kOut;  // nothing runs: nothing to end
    if (iCommand == 50)
    {
        // The hit ends the gathering at once, whatever time is left.
        kOut.kAnswers = Finish();
        return kOut;
    }
    // m_bGathered stays false, so a new 8/45 can start over. The old deadline may stay, as Tick
    // looks at it just while a gathering runs.
    m_bGathering = false;
    std::vector<uint8_t> kEnded;
    PutU16LE(kEnded, kSampleOwnHandle);
    PutU16LE(kEnded, kGatherBushHandle);
    kOut.kAnswers.push_back({8, 49, kEnded, "gathering ended"});
    return kOut;
}

std::vector<ZoneViewMessage> ZoneGathering::Tick(double dNow)
{
    if (!m_bGathering || dNow < m_dEndsAt)
        return {};
    return Finish();
}

std::vector<ZoneViewMessage> ZoneGathering::Finish()
{
    // Both callers check m_bGathering first, so clearing it here makes one start give at most one
    // finish.
    m_bGathering = false;
    m_bGathered = true;
    std::vector<uint8_t> kDone;
    PutU16LE(kDone, kGatherResultOk);
    PutU16LE(kDone, kGatherBushHandle);
    // The herb into the bag, and the item-obtained answer (12/10: item, count, 833 taken, no
    // ground handle) that tells the player what came in.
    std::vector<uint8_t> kObtained;
    PutU16LE(kObtained, kGatheredItemId);
    PutU32LE(kObtained, 1);
    PutU16LE(kObtained, kGatherObtained);
    PutU16LE(kObtained, 0xFFFF);
    return {{8, 51, kDone, "gathering done"},
            {12, 1, ItemCellPayload(kGatheredLocation, kGatheredItemId), "gathered item to the bag"},
            {12, 10, kObtained, "gathered item obtained"}};
}
