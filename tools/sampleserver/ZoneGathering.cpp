#include "tools/sampleserver/ZoneGathering.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"

namespace
{
constexpr size_t kGatherMobRecordSize = 64;
constexpr uint8_t kGatherBagType = 9;

void GatherPut16(std::vector<uint8_t>& rkOut, uint32_t uiValue)
{
    rkOut.push_back(static_cast<uint8_t>(uiValue & 0xFF));
    rkOut.push_back(static_cast<uint8_t>(uiValue >> 8 & 0xFF));
}

void GatherPut32(std::vector<uint8_t>& rkOut, uint32_t uiValue)
{
    GatherPut16(rkOut, uiValue & 0xFFFF);
    GatherPut16(rkOut, uiValue >> 16);
}

uint32_t GatherOffset(uint32_t uiValue, int32_t iDelta)
{
    return static_cast<uint32_t>(static_cast<int64_t>(uiValue) + iDelta);
}

// An item entry of a class-0 item (one data byte: the count).
void PutClass0Entry(std::vector<uint8_t>& rkOut, uint16_t usLocation, uint16_t usItemId)
{
    rkOut.push_back(1);
    GatherPut16(rkOut, usLocation);
    GatherPut16(rkOut, usItemId);
    rkOut.push_back(1);
}
}  // namespace

std::vector<ZoneViewMessage> GatherLoginBlocks()
{
    // 4/61: skill points, 4 reserved bytes, count, then per skill its id, the cool-down's remaining
    // seconds, two upgrade-level bytes and a 32-bit value.
    std::vector<uint8_t> kSkills = {0, 0, 0, 0, 0};
    GatherPut16(kSkills, 1);
    GatherPut16(kSkills, kGatherSkillId);
    GatherPut32(kSkills, 0);
    kSkills.push_back(0);
    kSkills.push_back(0);
    GatherPut32(kSkills, 0);
    // 4/71: count, inventory type, the entries.
    std::vector<uint8_t> kBag = {1, kGatherBagType};
    PutClass0Entry(kBag, kGatherToolLocation, kGatherToolId);
    return {{4, 61, kSkills, "skills (the gathering skill)"}, {4, 71, kBag, "bag (the gathering tool)"}};
}

ZoneViewMessage GatherBushSpawn(uint32_t uiX, uint32_t uiY)
{
    // The 64-byte monster record: handle, mode, monster id, place, heading, extra kind 0 and zeros.
    std::vector<uint8_t> kList = {1};
    GatherPut16(kList, kGatherBushHandle);
    kList.push_back(0);
    GatherPut16(kList, kGatherBushMobId);
    GatherPut32(kList, GatherOffset(uiX, kGatherBushDx));
    GatherPut32(kList, GatherOffset(uiY, kGatherBushDy));
    kList.resize(1 + kGatherMobRecordSize, 0);
    return {7, 9, kList, "view: a gathering bush"};
}

bool GatherBushTargetInfo(uint16_t usHandle, ZoneViewMessage& rkOut)
{
    if (usHandle != kGatherBushHandle)
        return false;
    std::vector<uint8_t> kInfo = {0};
    GatherPut16(kInfo, usHandle);
    GatherPut32(kInfo, kGatherBushHp);
    GatherPut32(kInfo, kGatherBushHp);
    GatherPut32(kInfo, 0);
    GatherPut32(kInfo, 0);
    kInfo.push_back(0);
    GatherPut16(kInfo, 1);
    rkOut = {9, 2, kInfo, "target: the gathering bush"};
    return true;
}

ZoneGatherAnswer ZoneGathering::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, double dNow)
{
    ZoneGatherAnswer kOut;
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
        if (usHandle != kGatherBushHandle)
            kOut.kMismatch = "8/45 names " + std::to_string(usHandle) + ", no gathering object";
        const bool bStarts = usHandle == kGatherBushHandle && !m_bGathering && !m_bGathered;
        std::vector<uint8_t> kAnswer;
        GatherPut16(kAnswer, kGatherToolId);
        GatherPut16(kAnswer, usHandle);
        GatherPut16(kAnswer, bStarts ? kGatherResultOk : kGatherResultRefused);
        kOut.kAnswers.push_back({8, 46, kAnswer, bStarts ? "gathering started" : "gathering refused"});
        if (bStarts)
        {
            m_bGathering = true;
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
    if (!m_bGathering)
        return kOut;  // nothing runs: nothing to end
    if (iCommand == 50)
    {
        kOut.kAnswers = Finish();
        return kOut;
    }
    m_bGathering = false;
    std::vector<uint8_t> kEnded;
    GatherPut16(kEnded, kSampleOwnHandle);
    GatherPut16(kEnded, kGatherBushHandle);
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
    m_bGathering = false;
    m_bGathered = true;
    std::vector<uint8_t> kDone;
    GatherPut16(kDone, kGatherResultOk);
    GatherPut16(kDone, kGatherBushHandle);
    // 12/1: the herb appears in its cell (source and destination the same: a new item).
    std::vector<uint8_t> kCell;
    GatherPut16(kCell, kGatheredLocation);
    GatherPut16(kCell, kGatheredLocation);
    GatherPut16(kCell, kGatheredItemId);
    kCell.push_back(1);
    return {{8, 51, kDone, "gathering done"}, {12, 1, kCell, "gathered item to the bag"}};
}
