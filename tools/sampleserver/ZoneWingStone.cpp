/*
 * Checks a goddess wing request for size and place, then answers a well-formed one with a fixed
 * refusal code. No state is kept and no place is stored, so repeating a request gives the same
 * result.
 */
#include "tools/sampleserver/ZoneWingStone.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"

namespace
{
constexpr int kDeptMap = 6;
constexpr int kSaveRequest = 20;
constexpr int kSaveAnswer = 21;
constexpr int kFlyRequest = 22;
constexpr int kFlyAnswer = 23;
constexpr uint16_t kCodeWingUnusable = 4422;
constexpr uint16_t kCodeNoStone = 4421;
constexpr uint8_t kPlaces = 5;
}  // namespace

ZoneGatherAnswer AnswerWingStoneRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    if (iDepartment != kDeptMap || (iCommand != kSaveRequest && iCommand != kFlyRequest))
        return kOut;
    kOut.bKnown = true;
    const bool bSave = iCommand == kSaveRequest;
    const std::string kOpcode = bSave ? "6/20" : "6/22";
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucPlace = rkPayload.U8();
    // Built before the checks, so a malformed request still has its line beside the mismatch.
    kOut.kLine = (bSave ? "wing save place " : "wing flight to place ") + std::to_string(ucPlace);
    if (uiSize != 1)
    {
        kOut.kMismatch = kOpcode + " is " + std::to_string(uiSize) + " bytes, not 1";
        return kOut;
    }
    // Places count from 0: with kPlaces at 5, place 4 passes and 5 is a mismatch, which returns
    // with bKnown true but no answer message.
    if (ucPlace >= kPlaces)
    {
        kOut.kMismatch = kOpcode + " names place " + std::to_string(ucPlace) + ", not 0-4";
        return kOut;
    }
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, bSave ? kCodeWingUnusable : kCodeNoStone);
    kOut.kAnswers.push_back({kDeptMap, bSave ? kSaveAnswer : kFlyAnswer, kPayload,
                             bSave ? "wing save refused: no goddess wing" : "wing flight refused: no wing stone"});
    return kOut;
}
