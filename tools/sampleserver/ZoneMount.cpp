/*
 * Answers the use of one bag slot with up to three messages and hands any other request back as
 * unknown. The mounted flag is the only state: nothing here clears it, so the mount and hunger
 * messages go out once per ZoneMount object.
 */
#include "tools/sampleserver/ZoneMount.h"

#include "client/characters/SampleCharacters.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"

#include <string>

namespace
{
constexpr int kZmtItemDepartment = 12;
constexpr int kZmtUseRequest = 21;
constexpr int kZmtUseAccepted = 22;
constexpr int kZmtActDepartment = 8;
constexpr int kZmtMountAck = 63;
constexpr int kZmtRideValue = 70;
}  // namespace

ZoneGatherAnswer ZoneMount::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != kZmtItemDepartment || iCommand != kZmtUseRequest)
        return kOut;
    // A look at the slot without taking it: other slots go on to the other item uses.
    ByteReader kPeek = rkPayload;
    const uint8_t ucSlot = kPeek.U8();
    // Only a payload of exactly one byte, 14, is taken; a shorter or longer one is left unknown,
    // not reported as a mismatch.
    if (!kPeek.Ok() || !kPeek.AtEnd() || ucSlot != kSampleMountItemCell)
        return kOut;
    kOut.bKnown = true;
    kOut.kLine = "use the pony whistle in bag slot " + std::to_string(ucSlot);
    // Queued ahead of the mounted test, so a repeated use still gets its accept.
    kOut.kAnswers.push_back({kZmtItemDepartment, kZmtUseAccepted, {}, "item use accepted"});
    if (m_bMounted)
        return kOut;
    m_bMounted = true;
    std::vector<uint8_t> kRide;
    PutU16LE(kRide, sample_char::kPonyRiding);
    kOut.kAnswers.push_back({kZmtActDepartment, kZmtMountAck, kRide, "mounted on the pony"});
    std::vector<uint8_t> kHunger;
    PutU16LE(kHunger, kSampleMountHunger);
    kOut.kAnswers.push_back({kZmtActDepartment, kZmtRideValue, kHunger, "pony hunger " + std::to_string(kSampleMountHunger)});
    return kOut;
}
