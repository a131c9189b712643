/*
 * Recognises a request by its department and command, reads the body into a log line, and judges
 * whether the body keeps its layout. CheckActionCommand drives this: it tries CheckActionRequest
 * first and CheckHouseRequest second, logs the line, and then either reports the mismatch or sends
 * the answers the request calls for. The reader moves forward with each field, so fields are read
 * in wire order and the length is judged after them. The checks keep no state of their own;
 * replies leave through the connection's Answer.
 */
#include "tools/sampleserver/ActionRequestCheck.h"
#include "tools/sampleserver/HouseRequestCheck.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"

#include <cstring>
#include <string>

namespace
{
// The result of an activity (sitting) the zone lets the character take or end.
constexpr uint16_t kActivityTaken = 2689;

// For requests that carry no body: nothing is read, and a single byte of payload is already a
// mismatch.
ChatRequestCheck Empty(ByteReader& rkPayload, const char* pcWhat)
{
    ChatRequestCheck kCheck = KnownRequest(pcWhat);
    ExpectRequestSize(kCheck, rkPayload, 0);
    return kCheck;
}

}  // namespace

// A pair it does not know returns a default result, with bKnown false, before a byte is read.
// CheckActionCommand relies on this, because it hands the same reader to CheckHouseRequest next.
ChatRequestCheck CheckActionRequest(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload)
{
    if (!bZone)
    {
        if (iDepartment != 21 || iCommand != 4)
            return {};
        std::string kOwn;
        std::string kOther;
        // Both names are read in statements of their own. Joined by && in the condition below, a
        // bad first name would skip the second read, and the answer byte would then be taken from
        // the wrong place.
        const bool bOwn = ReadPaddedName(rkPayload, true, kOwn);
        const bool bOther = ReadPaddedName(rkPayload, false, kOther);
        const uint8_t ucAnswer = rkPayload.U8();
        ChatRequestCheck kCheck = KnownRequest("friend answer " + Printable(kOwn) + " " + Printable(kOther) + " " +
                                        std::to_string(ucAnswer));
        // An answer byte above 1 is a mismatch even when the length is right, and it is reported
        // with the same text that gives the body's size.
        if (!bOwn || !bOther || ucAnswer > 1 || rkPayload.Failed() || !rkPayload.AtEnd())
            kCheck.kMismatch = "friend answer of " + std::to_string(rkPayload.Size()) + " bytes";
        return kCheck;
    }
    // Packs the pair into one number for the switch, so 9/64 becomes 9 * 1024 + 64 = 9280. Pairs
    // stay distinct as long as the command is from 0 to 1023.
    switch (iDepartment * 1024 + iCommand)
    {
    case 9 * 1024 + 64:
    {
        // The fields go into locals first because the operands of + may be evaluated in any order;
        // reading inside the string expression could swap skill and target.
        const uint16_t usSkill = rkPayload.U16();
        const uint16_t usTarget = rkPayload.U16();
        ChatRequestCheck kCheck = KnownRequest("skill " + std::to_string(usSkill) + " on " + std::to_string(usTarget));
        ExpectRequestSize(kCheck, rkPayload, 4);
        return kCheck;
    }
    case 9 * 1024 + 65:
    {
        const uint16_t usSkill = rkPayload.U16();
        // Read as unsigned and turned to signed, so that a coordinate sent as 0xFFFFFFFF is logged
        // as -1.
        const int32_t iX = static_cast<int32_t>(rkPayload.U32());
        const int32_t iY = static_cast<int32_t>(rkPayload.U32());
        ChatRequestCheck kCheck =
            KnownRequest("skill " + std::to_string(usSkill) + " at " + std::to_string(iX) + "," + std::to_string(iY));
        // 2 bytes of skill and two coordinates of 4 bytes make 10.
        ExpectRequestSize(kCheck, rkPayload, 10);
        return kCheck;
    }
    case 9 * 1024 + 1:
    {
        const uint16_t usTarget = rkPayload.U16();
        ChatRequestCheck kCheck = KnownRequest("target " + std::to_string(usTarget));
        ExpectRequestSize(kCheck, rkPayload, 2);
        return kCheck;
    }
    case 8 * 1024 + 10:
    case 26 * 1024 + 7:
    {
        const uint16_t usHandle = rkPayload.U16();
        // Both pairs carry a single 16-bit handle, so the department is enough to choose the
        // wording: 8 is the talk, 26 the store.
        ChatRequestCheck kCheck = KnownRequest(std::string(iDepartment == 8 ? "talk to " : "visit store of ") + std::to_string(usHandle));
        ExpectRequestSize(kCheck, rkPayload, 2);
        return kCheck;
    }
    case 8 * 1024 + 8:
    {
        const uint8_t ucMode = rkPayload.U8();
        ChatRequestCheck kCheck = KnownRequest("act mode " + std::to_string(ucMode));
        ExpectRequestSize(kCheck, rkPayload, 1);
        // The value is judged only when the size held; otherwise this message would replace the
        // one about the length.
        if (kCheck.kMismatch.empty() && ucMode != 1 && ucMode != 2)
            kCheck.kMismatch = "act mode " + std::to_string(ucMode) + " is neither 1 nor 2";
        return kCheck;
    }
    case 8 * 1024 + 32:
    {
        const uint8_t ucAction = rkPayload.U8();
        ChatRequestCheck kCheck = KnownRequest("action " + std::to_string(ucAction));
        ExpectRequestSize(kCheck, rkPayload, 1);
        return kCheck;
    }
    case 8 * 1024 + 34:
    {
        const uint8_t ucAction = rkPayload.U8();
        const uint16_t usMs = rkPayload.U16();
        ChatRequestCheck kCheck = KnownRequest("timed action " + std::to_string(ucAction) + " " + std::to_string(usMs) + " ms");
        ExpectRequestSize(kCheck, rkPayload, 3);
        return kCheck;
    }
    case 35 * 1024 + 98:
    {
        const uint16_t usHandle = rkPayload.U16();
        const uint8_t ucPosition = rkPayload.U8();
        const uint8_t ucAction = rkPayload.U8();
        ChatRequestCheck kCheck = KnownRequest("furniture " + std::to_string(usHandle) + " place " + std::to_string(ucPosition) +
                                        " action " + std::to_string(ucAction));
        // 2 bytes of handle, then one each for place and action, make 4.
        ExpectRequestSize(kCheck, rkPayload, 4);
        return kCheck;
    }
    case 9 * 1024 + 68: return Empty(rkPayload, "skill cancel");
    case 9 * 1024 + 8: return Empty(rkPayload, "target cleared");
    case 9 * 1024 + 43: return Empty(rkPayload, "attack");
    case 8 * 1024 + 39: return Empty(rkPayload, "sit");
    case 8 * 1024 + 42: return Empty(rkPayload, "stand");
    case 20 * 1024 + 7: return Empty(rkPayload, "HP stone");
    case 20 * 1024 + 9: return Empty(rkPayload, "SP stone");
    case 2 * 1024 + 23: return Empty(rkPayload, "refusal on");
    case 2 * 1024 + 24: return Empty(rkPayload, "refusal off");
    case 19 * 1024 + 6: return Empty(rkPayload, "trade accepted");
    case 19 * 1024 + 3: return Empty(rkPayload, "trade declined");
    case 19 * 1024 + 7: return Empty(rkPayload, "trade step");
    case 19 * 1024 + 10: return Empty(rkPayload, "trade cancelled");
    case 4 * 1024 + 113: return Empty(rkPayload, "exit countdown");
    default: return {};
    }
}

// Returns true once a check has recognised the pair, also when the body was wrong, and false when
// neither check knows it; in that case nothing is logged or answered.
bool RoadConnection::CheckActionCommand(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload,
                                        const std::string& kName)
{
    // The action's id byte, for the zone's broadcast of it.
    const ByteReader kBody = rkPayload;
    ChatRequestCheck kCheck = CheckActionRequest(bZone, iDepartment, iCommand, rkPayload);
    // The reader still stands at the start of the body here, since an unknown pair leaves
    // CheckActionRequest without reading.
    if (!kCheck.bKnown)
        kCheck = CheckHouseRequest(bZone, iDepartment, iCommand, rkPayload);
    if (!kCheck.bKnown)
        return false;
    Log(kName + " " + kCheck.kLine);
    // A malformed request ends here, so the answers below go out only for bodies that kept their
    // layout.
    if (!kCheck.kMismatch.empty())
    {
        Mismatch(kCheck.kMismatch);
        return true;
    }
    // A skill request is taken at once: the game hears (9, 53) and waits for the skill's effect.
    if (bZone && iDepartment == 9 && (iCommand == 64 || iCommand == 65))
        Answer(9, 53, {}, "skill accepted");
    // A cancelled skill request ends the cast, so the game may ask for skills again.
    if (bZone && iDepartment == 9 && iCommand == 68)
        Answer(9, 69, {}, "cast ended");
    // An emote plays for everyone around, its doer among them: (8, 33) {handle, action id}.
    if (bZone && iDepartment == 8 && iCommand == 32)
    {
        // The check has already moved rkPayload past the id, so it is read again from the copy
        // taken before. The body is known to be one byte long at this point.
        ByteReader kAction = kBody;
        const uint8_t ucAction = kAction.U8();
        // The handle is sent low byte first, as are the result codes below: 2689 is 0x0A81 and
        // goes out as 0x81, 0x0A.
        Answer(8, 33, {uint8_t(kSampleOwnHandle & 0xFF), uint8_t(kSampleOwnHandle >> 8), ucAction}, "action shown");
    }
    // Sitting down and standing up are taken: the activity's acknowledgement and the end of it,
    // each with the result that lets the character sit (2689).
    if (bZone && iDepartment == 8 && (iCommand == 39 || iCommand == 42))
        Answer(8, iCommand == 39 ? 40 : 43, {uint8_t(kActivityTaken & 0xFF), uint8_t(kActivityTaken >> 8)},
               iCommand == 39 ? "sitting taken" : "standing taken");
    return true;
}
