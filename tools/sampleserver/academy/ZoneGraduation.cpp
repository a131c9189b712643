/*
 * Plays the two-step graduation reward: 37/60 makes the offer, 37/64 claims it and pays it into
 * the ZoneStorage purse. Two flags carry the state between requests: a claim needs an earlier
 * offer, and after one claim both requests are refused. They live in the ZoneGraduation object, so
 * a new object starts over.
 */
#include "tools/sampleserver/academy/ZoneGraduation.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneStorage.h"

#include <string>

namespace
{
constexpr int kDeptPromise = 37;

// One reserved byte of 0, nothing more.
bool ReservedByteOnly(ByteReader& rkPayload)
{
    // The byte is read before Ok and AtEnd are asked, so an empty body fails the first and a
    // longer one the second.
    const uint8_t ucReserved = rkPayload.U8();
    return rkPayload.Ok() && rkPayload.AtEnd() && ucReserved == 0;
}

ZoneViewMessage Refusal()
{
    std::vector<uint8_t> kCode;
    PutU16LE(kCode, kGraduationRefused);
    return {kDeptPromise, 65, kCode, "no graduation"};
}
}  // namespace

ZoneGatherAnswer ZoneGraduation::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneStorage& rkPurse)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != kDeptPromise || (iCommand != 60 && iCommand != 64))
        return kOut;
    kOut.bKnown = true;
    const bool bAsk = iCommand == 60;
    kOut.kLine = bAsk ? "graduation reward asked" : "graduation reward claimed";
    if (!ReservedByteOnly(rkPayload))
    {
        kOut.kMismatch = "37/" + std::to_string(iCommand) + " is not one reserved byte of 0";
        return kOut;
    }
    if (bAsk)
    {
        if (m_bClaimed)
        {
            kOut.kAnswers.push_back(Refusal());
            return kOut;
        }
        // Asking again before the claim repeats the same offer and changes nothing else.
        m_bOffered = true;
        std::vector<uint8_t> kOffer;
        PutU16LE(kOffer, kGraduationOffered);
        PutU32LE(kOffer, static_cast<uint32_t>(kGraduationSampleReward));
        PutU32LE(kOffer, static_cast<uint32_t>(kGraduationSampleReward >> 32));
        kOut.kAnswers.push_back(
            {kDeptPromise, 61, kOffer, "graduation reward " + std::to_string(kGraduationSampleReward)});
        return kOut;
    }
    // m_bOffered stays set after a claim, so m_bClaimed has to be tested as well, or the reward
    // could be claimed twice.
    if (!m_bOffered || m_bClaimed)
    {
        kOut.kAnswers.push_back(Refusal());
        return kOut;
    }
    m_bClaimed = true;
    std::vector<uint8_t> kNews;
    PutU32LE(kNews, static_cast<uint32_t>(kGraduationSampleReward));
    PutU32LE(kNews, static_cast<uint32_t>(kGraduationSampleReward >> 32));
    kOut.kAnswers.push_back({kDeptPromise, 69, kNews, "graduated with " + std::to_string(kGraduationSampleReward)});
    // The reward joins the purse (a full purse stays full).
    const uint64_t ulCarried = rkPurse.GetCarriedMoney();
    // Comparing with the room left avoids a sum that wraps round: with UINT64_MAX - 10 carried,
    // the purse becomes UINT64_MAX.
    const uint64_t ulPurse =
        ulCarried > UINT64_MAX - kGraduationSampleReward ? UINT64_MAX : ulCarried + kGraduationSampleReward;
    rkPurse.SetCarriedMoney(ulPurse);
    std::vector<uint8_t> kMoney;
    PutU32LE(kMoney, static_cast<uint32_t>(ulPurse));
    PutU32LE(kMoney, static_cast<uint32_t>(ulPurse >> 32));
    // Carries the new total of the purse, not the amount added, so it is built after the purse is
    // worked out.
    kOut.kAnswers.push_back({4, 51, kMoney, "money now " + std::to_string(ulPurse)});
    return kOut;
}
