/*
 * Answers the wedding requests of a sample zone from a single piece of state, the partner's
 * handle, where 0 means unmarried. A request outside this set comes back with bKnown unset. A
 * recognised one gets a log line and the packets to send, or a mismatch text and no packets. An
 * accepted proposal or a yes stores the partner, and that changes later replies: using the ring no
 * longer opens the proposal window, and a refresh starts to return partner information.
 */
#include "tools/sampleserver/wedding/ZoneWedding.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ZoneView.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t kProposalBytes = 39;
// Only the first three bytes are read: the handle and the answer byte.
constexpr size_t kAnswerBytes = 40;
constexpr uint16_t kAccepted = 4800;
// The entry code: with 8/87 the entry window's names and dates; with 8/89 the hall entry taken,
// which the game passes over in silence.
constexpr uint16_t kEntryTaken = 4928;
// 2024-05-17 13:45 as a packed wedding date.
constexpr uint32_t kWeddingDay = 24u | (5u << 8) | (17u << 13) | (13u << 19) | (45u << 25);

// Doubles as the membership test for the view set: nullptr means the handle belongs to neither
// player, and OnRequest turns that into a mismatch.
const char* ViewName(uint16_t usHandle)
{
    return usHandle == kViewPlayerA ? "Brenna" : usHandle == kViewPlayerB ? "Corwin" : nullptr;
}

void PutName(std::vector<uint8_t>& rk, const char* pcName)
{
    // The field is always 16 bytes, zero padded: "Brenna" gives 6 letters and 10 zeros. A name of
    // 16 or more characters would be cut and carry no terminator.
    char ac[16] = {};
    std::memcpy(ac, pcName, std::min<size_t>(std::strlen(pcName), sizeof(ac)));
    rk.insert(rk.end(), ac, ac + sizeof(ac));
}

// The proposal record: state 2 at byte 8, the day at 9, the partner's name at 17, -1 at 33.
std::vector<uint8_t> WeddingRecord(const char* pcPartner)
{
    // The parts add up to 8 + 1 + 4 + 4 + 16 + 4 = 37 bytes, so changing one width shifts each
    // offset after it.
    std::vector<uint8_t> kRecord(8, 0);
    kRecord.push_back(2);
    PutU32LE(kRecord, kWeddingDay);
    PutU32LE(kRecord, 0);
    PutName(kRecord, pcPartner);
    PutU32LE(kRecord, 0xFFFFFFFFu);
    return kRecord;
}
}  // namespace

ZoneGatherAnswer ZoneWedding::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    if (iDepartment == 12 && iCommand == 21)
    {
        // A look at the slot without taking it: other cells go on to the other item uses.
        ByteReader kPeek = rkPayload;
        const uint8_t ucSlot = kPeek.U8();
        if (!kPeek.Ok() || !kPeek.AtEnd() || ucSlot != kSampleProposeRingCell)
            return kOut;
        kOut.bKnown = true;
        kOut.kLine = "use the proposal ring in bag slot " + std::to_string(ucSlot);
        kOut.kAnswers.push_back({12, 22, {}, "item use accepted"});
        // The item use is accepted either way; only the window depends on having no partner yet.
        if (m_usPartner == 0)
            kOut.kAnswers.push_back({8, 78, {}, "the proposal window opened"});
        return kOut;
    }
    const bool bProposal = iDepartment == 8 && iCommand == 79;
    const bool bAnswer = iDepartment == 8 && iCommand == 81;
    const bool bEntry = iDepartment == 8 && iCommand == 88;
    const bool bRefresh = iDepartment == 4 && iCommand == 147;
    if (!bProposal && !bAnswer && !bEntry && !bRefresh)
        return kOut;
    kOut.bKnown = true;
    if (bEntry || bRefresh)
    {
        if (rkPayload.Size() != 0)
        {
            kOut.kMismatch = std::to_string(iDepartment) + "/" + std::to_string(iCommand) + " with " +
                             std::to_string(rkPayload.Size()) + " bytes, expected none";
            return kOut;
        }
        if (bEntry)
        {
            kOut.kLine = "wedding hall entry";
            std::vector<uint8_t> kTaken;
            PutU16LE(kTaken, kEntryTaken);
            kOut.kAnswers.push_back({8, 89, kTaken, "the wedding hall entry taken"});
            return kOut;
        }
        kOut.kLine = "wedding information asked";
        // Without a partner the refresh is still known and logged, but no packet goes out.
        if (m_usPartner == 0)
            return kOut;
        std::vector<uint8_t> kInfo(6, 0);
        kInfo.push_back(1);  // anniversary count
        kInfo.push_back(1);  // present
        PutU32LE(kInfo, 0);
        PutU16LE(kInfo, kSampleWeddingMap);
        // ViewName can't return nullptr here, because a handle is stored in m_usPartner only after
        // passing the view check below.
        kOut.kAnswers.push_back({4, 148, kInfo, std::string(ViewName(m_usPartner)) + " is on map 1"});
        return kOut;
    }
    const size_t uiExpected = bProposal ? kProposalBytes : kAnswerBytes;
    ByteReader kReader = rkPayload;
    const uint16_t usHandle = kReader.U16();
    const char* pcName = ViewName(usHandle);
    // Both body layouts start with the handle, so one check serves both. It must stay ahead of the
    // direct reads from Data() below, which rely on the exact size.
    if (rkPayload.Size() != uiExpected || pcName == nullptr)
    {
        kOut.kMismatch = "8/" + std::to_string(iCommand) + " of " + std::to_string(rkPayload.Size()) +
                         " bytes for handle " + std::to_string(usHandle) + ", expected " +
                         std::to_string(uiExpected) + " bytes for a player of the view";
        return kOut;
    }
    if (bAnswer)
    {
        // The proposer hears the answer (8/82) on her own connection; the one who said yes is
        // engaged to her as the proposer would be.
        const bool bYes = rkPayload.Data()[2] == 1;
        kOut.kLine = "wedding answer to " + std::string(pcName) + (bYes ? ": yes" : ": no");
        // A yes while already married is logged but changes nothing, so the first partner stays.
        if (!bYes || m_usPartner != 0)
            return kOut;
        kOut.kAnswers.push_back({4, 129, WeddingRecord(pcName), "engaged to " + std::string(pcName)});
        m_usPartner = usHandle;
        return kOut;
    }
    const char* pcText = reinterpret_cast<const char*>(rkPayload.Data() + 2);
    // The text may fill all 37 bytes (39 less the handle) without a terminator, hence the bounded
    // length.
    kOut.kLine = "wedding proposal to " + std::string(pcName) + ": " + std::string(pcText, strnlen(pcText, 37));
    std::vector<uint8_t> kResult;
    // Handle, code, reply text and a closing zero: 2 + 2 + 12 + 1 = 17 bytes.
    PutU16LE(kResult, usHandle);
    PutU16LE(kResult, kAccepted);
    const std::string kReply = "Yes, gladly!";
    kResult.insert(kResult.end(), kReply.begin(), kReply.end());
    kResult.push_back(0);
    kOut.kAnswers.push_back({8, 82, kResult, std::string(pcName) + " says yes"});
    kOut.kAnswers.push_back({4, 129, WeddingRecord(pcName), "married to " + std::string(pcName)});
    m_usPartner = usHandle;
    return kOut;
}
