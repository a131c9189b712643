/*
 * Turns typed arguments into GameRequest values: a department and command number, a route, and a
 * body laid out byte by byte. Builders start from Make, which sets the header, and append the
 * fields through BodyWriter, so the order of the chained calls is the layout on the wire. Shared
 * shapes such as a single byte, a counted text or a pair of coordinates have helpers in the
 * unnamed namespace. A builder that returns OptRequest can answer nullopt, meaning that there is
 * nothing to send. Nothing is sent or remembered here; the time limits and pending flags live in
 * objects the caller passes in and must keep between calls.
 */
#include "client/protocol/GameRequests.h"

#include "platform/os/CodePage.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends little-endian values to the body of one request. It holds only a reference to that body,
// so it must not outlive the request it was made from. Each call returns the writer itself, which
// lets a layout be read off as one chain.
class BodyWriter
{
public:
    explicit BodyWriter(GameRequest& rkRequest) : m_rkBody(rkRequest.kBody) {}
    BodyWriter& U8(uint8_t ucValue)
    {
        m_rkBody.push_back(ucValue);
        return *this;
    }
    BodyWriter& U16(uint16_t usValue)
    {
        // Low byte first: 0x1234 is stored as 34 12. The receiving layout depends on this order,
        // not on the host's.
        m_rkBody.push_back(static_cast<uint8_t>(usValue));
        m_rkBody.push_back(static_cast<uint8_t>(usValue >> 8));
        return *this;
    }
    BodyWriter& U32(uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            m_rkBody.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
        return *this;
    }
    BodyWriter& Bytes(const void* pData, size_t uiLength)
    {
        // A null pointer or zero length adds no bytes at all, so a caller that needs a fixed width
        // has to pad by itself, as Field does.
        if (pData != nullptr && uiLength != 0)
        {
            // Grown first, then copied: the range insert drew a false overflow warning.
            const size_t uiAt = m_rkBody.size();
            m_rkBody.resize(uiAt + uiLength);
            std::memcpy(m_rkBody.data() + uiAt, pData, uiLength);
        }
        return *this;
    }
    // The text's first bytes (at most uiWidth) in a zero-filled field of uiWidth bytes.
    BodyWriter& Field(const char* pcText, size_t uiWidth)
    {
        // strnlen stops at the field's width, so the text needs no terminator within that range. A
        // null text counts as length 0 and yields a field of zeros only.
        const size_t uiLength = pcText != nullptr ? strnlen(pcText, uiWidth) : 0;
        Bytes(pcText, uiLength);
        // With a width of 16, "Bob" is followed by 13 zeros. A text of 16 or more characters fills
        // the field and leaves no terminating zero.
        m_rkBody.insert(m_rkBody.end(), uiWidth - uiLength, 0);
        return *this;
    }
    // A world coordinate truncated toward zero; values beyond the 32-bit range are held at its
    // ends, a NaN travels as 0.
    BodyWriter& Coord(float fValue)
    {
        // NaN has to be tested first, because its comparisons are all false and it would otherwise
        // reach the cast, which is undefined for it. 2147483520 is the largest float below 2^31,
        // so from there on the value is sent as the maximum. In between, -12.9 becomes -12.
        int32_t iValue = 0;
        if (std::isnan(fValue))
            iValue = 0;
        else if (fValue >= 2147483520.0f)
            iValue = std::numeric_limits<int32_t>::max();
        else if (fValue <= -2147483648.0f)
            iValue = std::numeric_limits<int32_t>::min();
        else
            iValue = static_cast<int32_t>(fValue);
        // Negative coordinates travel in two's complement: -1 is written as FF FF FF FF.
        return U32(static_cast<uint32_t>(iValue));
    }

private:
    std::vector<uint8_t>& m_rkBody;
};

// Sets only the header fields. The body is left for BodyWriter, and bFlush keeps its default
// unless a builder changes it afterwards.
GameRequest Make(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute)
{
    GameRequest kRequest;
    kRequest.ucDepartment = ucDepartment;
    kRequest.usCommand = usCommand;
    kRequest.eRoute = eRoute;
    return kRequest;
}

bool IsEmpty(const char* pcText)
{
    return pcText == nullptr || pcText[0] == '\0';
}

// text8 with n = min(length, 128), cut without regard to character boundaries.
OptRequest CountedText(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute, const char* pcText)
{
    // Null and empty texts give no request, so a caller never sends a count of 0 through this
    // helper.
    if (IsEmpty(pcText))
        return std::nullopt;
    GameRequest kRequest = Make(ucDepartment, usCommand, eRoute);
    // The limit keeps the length within the single count byte. A text of 200 characters is sent as
    // a count of 128 and its first 128 bytes.
    const size_t uiLength = strnlen(pcText, kTextCut);
    BodyWriter(kRequest).U8(static_cast<uint8_t>(uiLength)).Bytes(pcText, uiLength);
    return kRequest;
}

OptRequest OneByte(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute, uint8_t ucValue)
{
    GameRequest kRequest = Make(ucDepartment, usCommand, eRoute);
    BodyWriter(kRequest).U8(ucValue);
    return kRequest;
}

OptRequest OneWord(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute, uint16_t usValue)
{
    GameRequest kRequest = Make(ucDepartment, usCommand, eRoute);
    BodyWriter(kRequest).U16(usValue);
    return kRequest;
}

// Shared body of the two movement commands: start x, start y, target x, target y, each a 32-bit
// whole number, 16 bytes in total.
OptRequest Movement(uint16_t usCommand, float fFromX, float fFromY, float fToX, float fToY)
{
    GameRequest kRequest = Make(8, usCommand, RequestRoute::Zone);
    BodyWriter(kRequest).Coord(fFromX).Coord(fFromY).Coord(fToX).Coord(fToY);
    return kRequest;
}

// The own name arrives as text and is padded with zeros, while the other name is already a fixed
// array and is copied as it is, including any bytes after a terminator.
OptRequest FriendNames(uint16_t usCommand, const char* pcOwn, const uint8_t (&aucOther)[kName16])
{
    GameRequest kRequest = Make(21, usCommand, RequestRoute::World);
    BodyWriter(kRequest).Field(pcOwn, kName16).Bytes(aucOther, kName16);
    return kRequest;
}

// True when at least uiInterval ms have passed since ruiLast (then ruiLast becomes uiNow).
bool TakeInterval(uint32_t& ruiLast, uint32_t uiNow, uint32_t uiInterval, bool bStrictlyMore)
{
    // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond clock:
    // last 0xFFFFFF00 and now 0x100 give 512.
    const uint32_t uiElapsed = uiNow - ruiLast;
    // The flag decides the boundary case. With an interval of 1000, exactly 1000 ms passes when
    // bStrictlyMore is false and is refused when it is true. A refusal leaves ruiLast alone, so
    // repeated early tries do not prolong the wait.
    if (bStrictlyMore ? uiElapsed <= uiInterval : uiElapsed < uiInterval)
        return false;
    ruiLast = uiNow;
    return true;
}
} // namespace

// Finds how many bytes of a chat text can be sent without splitting a two-byte character. The walk
// has to start at the beginning, since a byte in the middle does not show by itself whether it
// opens a character or ends one.
size_t ChatCutLength(const char* pcText)
{
    if (pcText == nullptr)
        return 0;
    const size_t uiLimit = strnlen(pcText, kChatCut);
    size_t uiCopied = 0;
    while (uiCopied < uiLimit)
    {
        const size_t uiChar = IsLeadByte(static_cast<uint8_t>(pcText[uiCopied])) ? 2 : 1;
        // A character that would cross the limit is dropped whole. With a limit of 4, one
        // single-byte character and two double-byte ones give 3, not 4. A lone lead byte at the
        // end of the text is dropped in the same way.
        if (uiCopied + uiChar > uiLimit)
            break;
        uiCopied += uiChar;
    }
    return uiCopied;
}

// Gives the route from the numbers alone, for callers that have no builder to name it: 8/12 goes
// to World, 8/1 to Zone. Whatever is not listed falls to Zone. It never answers Current or
// CurrentWorld; the builders pass those themselves, so a new command's route has to be set in its
// builder and, if it is a World command, here too.
RequestRoute RouteOfRequest(uint8_t ucDepartment, uint16_t usCommand)
{
    bool bWorld = false;
    switch (ucDepartment)
    {
    case 2: bWorld = usCommand == 27; break;
    case 8: bWorld = usCommand == 12 || usCommand == 16 || usCommand == 20; break;
    case 14: bWorld = usCommand != 72; break;
    case 21:
    case 22:
    case 28:
    case 31:
    case 32:
    case 42: bWorld = true; break;
    case 29: bWorld = usCommand == 115; break;
    case 38: bWorld = usCommand == 104; break;
    default: break;
    }
    return bWorld ? RequestRoute::World : RequestRoute::Zone;
}

GameRequest BuildEmptyRequest(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute)
{
    return Make(ucDepartment, usCommand, eRoute);
}

// The body is one zero byte, not empty, so it is not interchangeable with BuildEmptyRequest.
GameRequest BuildReservedByteRequest(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute)
{
    GameRequest kRequest = Make(ucDepartment, usCommand, eRoute);
    BodyWriter(kRequest).U8(0);
    return kRequest;
}

// The bytes go out exactly as given, so the caller is responsible for their layout and byte order.
// Null data or length 0 gives a request with an empty body.
GameRequest BuildRawRequest(uint8_t ucDepartment, uint16_t usCommand, RequestRoute eRoute, const void* pData,
                            size_t uiLength)
{
    GameRequest kRequest = Make(ucDepartment, usCommand, eRoute);
    if (pData != nullptr && uiLength > 0)
        BodyWriter(kRequest).Bytes(pData, uiLength);
    return kRequest;
}

OptRequest BuildPingTest(uint32_t uiClientTime)
{
    GameRequest kRequest = Make(2, 18, RequestRoute::Zone);
    // The first word is left 0 and the send time lands at offset 4, where ReadPingReport looks for
    // it in the returned record. That reader subtracts it from its own uiNow, so both times must
    // come from the same clock.
    BodyWriter(kRequest).U32(0).U32(uiClientTime);
    // The rest of the record is filled with zeros up to its fixed size.
    kRequest.kBody.resize(kPingBodySize, 0);
    return kRequest;
}

OptRequest BuildDept2Cmd70(uint8_t ucA, uint8_t ucB, uint8_t ucC)
{
    GameRequest kRequest = Make(2, 70, RequestRoute::CurrentWorld);
    BodyWriter(kRequest).U8(ucA).U8(ucB).U8(ucC);
    return kRequest;
}

OptRequest BuildDept6Cmd20(uint8_t ucIndex) { return OneByte(6, 20, RequestRoute::Zone, ucIndex); }
OptRequest BuildDept6Cmd22(uint8_t ucIndex) { return OneByte(6, 22, RequestRoute::Zone, ucIndex); }

OptRequest BuildDept7Cmd1(uint16_t usOwnHandle, uint16_t usOpcode, uint16_t usHandle)
{
    GameRequest kRequest = Make(7, 1, RequestRoute::Current);
    BodyWriter(kRequest).U16(usOwnHandle).U16(usOpcode).U16(usHandle);
    return kRequest;
}

OptRequest BuildChat(const char* pcText)
{
    // Texts that begin with '$' are not sent as chat. The empty test comes first because it also
    // covers null, which must not be indexed.
    if (IsEmpty(pcText) || pcText[0] == '$')
        return std::nullopt;
    // Chat is cut at a character boundary, unlike the texts that go through CountedText. The count
    // byte holds the length after the cut.
    const size_t uiLength = ChatCutLength(pcText);
    GameRequest kRequest = Make(8, 1, RequestRoute::Zone);
    BodyWriter(kRequest).U8(static_cast<uint8_t>(uiLength)).Bytes(pcText, uiLength);
    return kRequest;
}

OptRequest BuildDept8Cmd8(uint8_t ucMode) { return OneByte(8, 8, RequestRoute::Zone, ucMode); }
OptRequest BuildDept8Cmd10(uint16_t usHandle) { return OneWord(8, 10, RequestRoute::Zone, usHandle); }

// The target's name is a fixed field without a count, followed by a counted text as in
// CountedText. The text is cut at kTextCut bytes, even inside a two-byte character.
OptRequest BuildWhisper(const uint8_t (&aucName)[kName16], const char* pcText)
{
    if (IsEmpty(pcText))
        return std::nullopt;
    GameRequest kRequest = Make(8, 12, RequestRoute::World);
    const size_t uiLength = strnlen(pcText, kTextCut);
    BodyWriter(kRequest).Bytes(aucName, kName16).U8(static_cast<uint8_t>(uiLength)).Bytes(pcText, uiLength);
    return kRequest;
}

OptRequest BuildDept8Cmd16(const char* pcText)
{
    OptRequest kRequest = CountedText(8, 16, RequestRoute::World, pcText);
    // CountedText gives nullopt for an empty text, so the flag may be set only after this test.
    if (kRequest)
        kRequest->bFlush = true;
    return kRequest;
}

OptRequest BuildDept8Cmd18(float fX, float fY)
{
    GameRequest kRequest = Make(8, 18, RequestRoute::Zone);
    BodyWriter(kRequest).Coord(fX).Coord(fY);
    return kRequest;
}

OptRequest BuildPartyChat(const char* pcText) { return CountedText(8, 20, RequestRoute::World, pcText); }

OptRequest BuildDept8Cmd23(float fFromX, float fFromY, float fToX, float fToY)
{
    return Movement(23, fFromX, fFromY, fToX, fToY);
}

OptRequest BuildDept8Cmd25(float fFromX, float fFromY, float fToX, float fToY)
{
    return Movement(25, fFromX, fFromY, fToX, fToY);
}

OptRequest BuildDept8Cmd29(uint8_t ucValue) { return OneByte(8, 29, RequestRoute::Zone, ucValue); }

OptRequest BuildShout(const char* pcText, uint32_t uiNow, RequestTimers& rkTimers)
{
    // The empty test has to stay on the left: TakeInterval records the time as soon as it
    // succeeds, and an empty text would otherwise use up the interval without a shout being sent.
    if (IsEmpty(pcText) || !TakeInterval(rkTimers.uiLastShout, uiNow, kShoutIntervalMs, false))
        return std::nullopt;
    return CountedText(8, 30, RequestRoute::Zone, pcText);
}

OptRequest BuildActionRequest(uint8_t ucId) { return OneByte(8, 32, RequestRoute::Zone, ucId); }

OptRequest BuildDept8Cmd34(uint8_t ucId, uint16_t usMilliseconds)
{
    GameRequest kRequest = Make(8, 34, RequestRoute::Zone);
    BodyWriter(kRequest).U8(ucId).U16(usMilliseconds);
    return kRequest;
}

OptRequest BuildDept8Cmd75(uint8_t ucKind, const char* pcText)
{
    // At 254 characters the count, which includes the final zero, is 255 and still fits its byte.
    // "abc" is sent as 4, a, b, c, 0, and a null text as 1, 0.
    const size_t uiLength = pcText != nullptr ? strnlen(pcText, 254) : 0;
    GameRequest kRequest = Make(8, 75, RequestRoute::Zone);
    BodyWriter(kRequest).U8(ucKind).U8(static_cast<uint8_t>(uiLength + 1)).Bytes(pcText, uiLength).U8(0);
    return kRequest;
}

OptRequest BuildDept9Cmd1(uint16_t usHandle) { return OneWord(9, 1, RequestRoute::Zone, usHandle); }

OptRequest BuildSkillOnTarget(uint16_t usSkill, uint16_t usTarget)
{
    GameRequest kRequest = Make(9, 64, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usSkill).U16(usTarget);
    return kRequest;
}

// The position is already in whole units, so it is written directly and does not pass through
// Coord. Negative values keep their two's complement form.
OptRequest BuildSkillAtPosition(uint16_t usSkill, int32_t iX, int32_t iY)
{
    GameRequest kRequest = Make(9, 65, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usSkill).U32(static_cast<uint32_t>(iX)).U32(static_cast<uint32_t>(iY));
    return kRequest;
}

OptRequest BuildDept9Cmd84(uint16_t usState) { return OneWord(9, 84, RequestRoute::Zone, usState); }

OptRequest BuildItemSlotCount(uint16_t usId, uint32_t uiCount)
{
    GameRequest kRequest = Make(12, 3, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usId).U32(uiCount);
    return kRequest;
}

OptRequest BuildDept12Cmd6(uint8_t ucSlot, uint32_t uiValue)
{
    GameRequest kRequest = Make(12, 6, RequestRoute::Zone);
    BodyWriter(kRequest).U8(ucSlot).U32(uiValue);
    return kRequest;
}

// The flag lets only one such request be outstanding. It is set as soon as the request is built,
// and this function never clears it, so the caller has to reset it or further calls keep returning
// nullopt.
OptRequest BuildDept12Cmd9(uint16_t usId, bool& rbInventoryPending)
{
    if (rbInventoryPending)
        return std::nullopt;
    rbInventoryPending = true;
    return OneWord(12, 9, RequestRoute::Zone, usId);
}

OptRequest BuildItemSlotPair(uint16_t usSource, uint16_t usDestination)
{
    GameRequest kRequest = Make(12, 11, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usSource).U16(usDestination);
    return kRequest;
}

OptRequest BuildItemSlotPairCount(uint16_t usSource, uint16_t usDestination, uint32_t uiCount)
{
    GameRequest kRequest = Make(12, 13, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usSource).U16(usDestination).U32(uiCount);
    return kRequest;
}

OptRequest BuildUseItem(uint8_t ucSlot) { return OneByte(12, 15, RequestRoute::Zone, ucSlot); }

OptRequest BuildDept12Cmd16(uint8_t ucA, uint8_t ucB)
{
    GameRequest kRequest = Make(12, 16, RequestRoute::Zone);
    BodyWriter(kRequest).U8(ucA).U8(ucB);
    return kRequest;
}

OptRequest BuildDept12Cmd18(uint8_t ucA, uint8_t ucB)
{
    GameRequest kRequest = Make(12, 18, RequestRoute::Zone);
    BodyWriter(kRequest).U8(ucA).U8(ucB);
    return kRequest;
}

OptRequest BuildDept12Cmd23(uint8_t ucA1, uint8_t ucA2, uint8_t ucA3, uint8_t ucA4, uint8_t ucA5, uint32_t uiA6)
{
    GameRequest kRequest = Make(12, 23, RequestRoute::Zone);
    // The wire order is not the parameter order: uiA6 takes offsets 4 to 7 and ucA5 comes last, at
    // offset 8.
    BodyWriter(kRequest).U8(ucA1).U8(ucA2).U8(ucA3).U8(ucA4).U32(uiA6).U8(ucA5);
    return kRequest;
}

OptRequest BuildDept12Cmd42(uint8_t ucValue) { return OneByte(12, 42, RequestRoute::Current, ucValue); }

// The name is not checked here: null or empty still gives a request, with a field of zeros. Longer
// names are cut to kName16 bytes without a terminator.
OptRequest BuildPartyInvite(const char* pcName)
{
    GameRequest kRequest = Make(14, 2, RequestRoute::World);
    BodyWriter(kRequest).Field(pcName, kName16);
    return kRequest;
}

// Takes the name as raw bytes, so whatever follows a terminator in the array is sent too. The
// builders that take a char pointer pad with zeros instead.
OptRequest BuildDept14Cmd4(const uint8_t (&aucName)[kName16])
{
    return BuildRawRequest(14, 4, RequestRoute::World, aucName, kName16);
}

OptRequest BuildDept14Cmd5(const uint8_t (&aucName)[kName16])
{
    return BuildRawRequest(14, 5, RequestRoute::World, aucName, kName16);
}

OptRequest BuildDept14Cmd20(const char* pcName)
{
    GameRequest kRequest = Make(14, 20, RequestRoute::World);
    BodyWriter(kRequest).Field(pcName, kName16);
    return kRequest;
}

OptRequest BuildDept14Cmd40(const char* pcName)
{
    GameRequest kRequest = Make(14, 40, RequestRoute::World);
    BodyWriter(kRequest).Field(pcName, kName16);
    return kRequest;
}

OptRequest BuildDept14Cmd75(uint8_t ucFlag) { return OneByte(14, 75, RequestRoute::World, ucFlag); }

OptRequest BuildDept14Cmd80(const uint8_t (&aucText)[kPartyMatchTextSize])
{
    return BuildRawRequest(14, 80, RequestRoute::World, aucText, kPartyMatchTextSize);
}

OptRequest BuildDept14Cmd84(uint16_t usValue, uint8_t ucCount)
{
    GameRequest kRequest = Make(14, 84, RequestRoute::World);
    BodyWriter(kRequest).U16(usValue).U8(ucCount);
    return kRequest;
}

OptRequest BuildDept15Cmd2(uint8_t ucAnswer) { return OneByte(15, 2, RequestRoute::Zone, ucAnswer); }
OptRequest BuildDept16Cmd37(uint8_t ucFlag) { return OneByte(16, 37, RequestRoute::Zone, ucFlag); }

OptRequest BuildDept17Cmd17(uint16_t usQuest, uint32_t uiValue)
{
    GameRequest kRequest = Make(17, 17, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usQuest).U32(uiValue);
    return kRequest;
}

OptRequest BuildSkillEmpowerChange(uint16_t usSkill, const int8_t (&acChanges)[4])
{
    GameRequest kRequest = Make(18, 17, RequestRoute::Current);
    BodyWriter kWriter(kRequest);
    kWriter.U16(usSkill);
    // The signed changes are sent as their bit pattern, so -1 becomes 0xFF and +2 becomes 0x02.
    // The four bytes follow the skill id, for a body of 6 bytes.
    for (int8_t cChange : acChanges)
        kWriter.U8(static_cast<uint8_t>(cChange));
    return kRequest;
}

OptRequest BuildTradeRequest(uint16_t usHandle) { return OneWord(19, 1, RequestRoute::Zone, usHandle); }
OptRequest BuildDept19Cmd13(uint8_t ucSlot) { return OneByte(19, 13, RequestRoute::Zone, ucSlot); }
OptRequest BuildDept19Cmd17(uint8_t ucSlot) { return OneByte(19, 17, RequestRoute::Zone, ucSlot); }

OptRequest BuildDept19Cmd21(uint64_t ulMoney)
{
    GameRequest kRequest = Make(19, 21, RequestRoute::Zone);
    // The low half goes first, the same order in which ReadMoney takes a 64-bit amount apart.
    BodyWriter(kRequest).U32(static_cast<uint32_t>(ulMoney)).U32(static_cast<uint32_t>(ulMoney >> 32));
    return kRequest;
}

OptRequest BuildDept20Cmd1(uint16_t usCount)
{
    // A count of 0 gives no request, so callers need not test for it themselves.
    return usCount == 0 ? std::nullopt : OneWord(20, 1, RequestRoute::Zone, usCount);
}

OptRequest BuildDept20Cmd2(uint16_t usCount)
{
    return usCount == 0 ? std::nullopt : OneWord(20, 2, RequestRoute::Zone, usCount);
}

OptRequest BuildDept21Cmd1(const char* pcOwn, const uint8_t (&aucOther)[kName16])
{
    return FriendNames(1, pcOwn, aucOther);
}

OptRequest BuildDept21Cmd4(const char* pcOwn, const uint8_t (&aucOther)[kName16], uint8_t ucFlag)
{
    OptRequest kRequest = FriendNames(4, pcOwn, aucOther);
    // FriendNames returns a filled request on its only path, so the result is used without a test.
    // The flag follows directly after the two names.
    kRequest->kBody.push_back(ucFlag);
    return kRequest;
}

OptRequest BuildDept21Cmd5(const char* pcOwn, const uint8_t (&aucOther)[kName16])
{
    return FriendNames(5, pcOwn, aucOther);
}

OptRequest BuildDept22Cmd(uint16_t usCommand, uint32_t uiId)
{
    // Only these three commands share the body of a single 32-bit id; other numbers are refused so
    // that they cannot go out with the wrong layout.
    if (usCommand != 3 && usCommand != 5 && usCommand != 7)
        return std::nullopt;
    GameRequest kRequest = Make(22, usCommand, RequestRoute::World);
    BodyWriter(kRequest).U32(uiId);
    return kRequest;
}

OptRequest BuildDept24Cmd1(uint8_t ucKind, uint8_t ucLevel, uint16_t usExtra)
{
    GameRequest kRequest = Make(24, 1, RequestRoute::Zone);
    // Only the low six bits of the level are kept, so 70 would be sent as 6. The last word is
    // written for other kinds too, as 0, which keeps the body at 4 bytes.
    BodyWriter(kRequest).U8(ucKind).U8(ucLevel & 0x3F).U16(ucKind == 10 ? usExtra : 0);
    return kRequest;
}

OptRequest BuildStoreOpen(const uint8_t (&aucTitle)[kStoreTitleSize], uint8_t ucKind, const std::vector<StoreEntry>& kEntries)
{
    // The count shares its byte with the kind bit and has seven bits left: 127 entries with kind 1
    // give 255, the largest value that fits.
    if (kEntries.size() > 127)
        return std::nullopt;
    // All slots are checked before the request is started, so one slot out of range refuses the
    // whole store and no partial list is built.
    for (const StoreEntry& rkEntry : kEntries)
    {
        if (rkEntry.ucInventorySlot >= kStoreSlotLimit)
            return std::nullopt;
    }
    GameRequest kRequest = Make(26, 1, RequestRoute::Zone);
    BodyWriter kWriter(kRequest);
    // The count sits above the kind bit: 3 entries with kind 1 give 7, with kind 0 they give 6. An
    // empty list is accepted and leaves only the title and this byte.
    kWriter.Bytes(aucTitle, kStoreTitleSize).U8(static_cast<uint8_t>((kEntries.size() << 1) | (ucKind & 1)));
    for (const StoreEntry& rkEntry : kEntries)
    {
        // Every entry takes 12 bytes: two slot bytes, the price with its low half first, and the
        // count. For odd kinds the count is sent as 0, not left out, so the entry size stays the
        // same.
        kWriter.U8(rkEntry.ucInventorySlot)
            .U8(rkEntry.ucStoreSlot)
            .U32(static_cast<uint32_t>(rkEntry.ulPrice))
            .U32(static_cast<uint32_t>(rkEntry.ulPrice >> 32))
            .U16((ucKind & 1) == 0 ? rkEntry.usCount : 0);
    }
    return kRequest;
}

OptRequest BuildDept26Cmd7(uint16_t usHandle) { return OneWord(26, 7, RequestRoute::Zone, usHandle); }

OptRequest BuildDept26Cmd10(uint16_t usHandle, uint32_t uiNow, RequestTimers& rkTimers)
{
    if (!TakeInterval(rkTimers.uiLastStoreMessage, uiNow, kStoreMessageIntervalMs, false))
        return std::nullopt;
    // Cleared only once the interval test has passed, so a refused call leaves the state of an
    // earlier request untouched.
    rkTimers.bStoreReplied = false;
    return OneWord(26, 10, RequestRoute::Zone, usHandle);
}

OptRequest BuildDept26Cmd13(uint16_t usHandle, uint8_t ucSlot, uint16_t usCount, RequestTimers& rkTimers)
{
    // Uses the same reply flag as BuildDept26Cmd10 but has no time limit, so each call clears it.
    rkTimers.bStoreReplied = false;
    GameRequest kRequest = Make(26, 13, RequestRoute::Zone);
    BodyWriter(kRequest).U16(usHandle).U8(ucSlot).U16(usCount);
    return kRequest;
}

OptRequest BuildEventText(uint16_t usCommand, const char* pcText)
{
    // Both accepted commands carry one fixed field of kEventTextSize bytes. The text is padded or
    // cut to that width, and an empty one is still sent.
    if (usCommand != 6 && usCommand != 8)
        return std::nullopt;
    GameRequest kRequest = Make(27, usCommand, RequestRoute::Zone);
    BodyWriter(kRequest).Field(pcText, kEventTextSize);
    return kRequest;
}

OptRequest BuildGuildChat(const char* pcText) { return CountedText(29, 115, RequestRoute::World, pcText); }

OptRequest BuildDept29Cmd180(uint8_t ucKind, uint8_t ucValue)
{
    GameRequest kRequest = Make(29, 180, RequestRoute::Current);
    // The kind does not travel as given: 2 is written as 0 and any other value as 1, after the
    // value byte.
    BodyWriter(kRequest).U8(ucValue).U8(ucKind == 2 ? 0 : 1);
    return kRequest;
}

OptRequest BuildDept32Cmd3(uint32_t uiId)
{
    GameRequest kRequest = Make(32, 3, RequestRoute::World);
    BodyWriter(kRequest).U32(uiId);
    return kRequest;
}

OptRequest BuildDept35Cmd1(uint8_t ucSlot, uint32_t uiNow, RequestTimers& rkTimers)
{
    // Asks for strictly more than the interval, so a call at exactly kMiniHouseIntervalMs is still
    // refused, unlike the shout and store limits.
    if (!TakeInterval(rkTimers.uiLastMiniHouse, uiNow, kMiniHouseIntervalMs, true))
        return std::nullopt;
    return OneByte(35, 1, RequestRoute::Zone, ucSlot);
}

OptRequest BuildDept35Cmd77(uint16_t usId)
{
    // 0xFFFF is not sent as an id; it gives no request. BuildDept35Cmd80 treats its handle the
    // same way.
    return usId == 0xFFFF ? std::nullopt : OneWord(35, 77, RequestRoute::Current, usId);
}

OptRequest BuildDept35Cmd80(uint16_t usHandle)
{
    return usHandle == 0xFFFF ? std::nullopt : OneWord(35, 80, RequestRoute::Current, usHandle);
}

OptRequest BuildDept35Cmd83() { return OneByte(35, 83, RequestRoute::Current, 0); }

OptRequest BuildDept35Cmd98(uint16_t usHandle, uint8_t ucA, uint8_t ucB)
{
    GameRequest kRequest = Make(35, 98, RequestRoute::Current);
    BodyWriter(kRequest).U16(usHandle).U8(ucA).U8(ucB);
    return kRequest;
}

OptRequest BuildAcademyChat(const char* pcText) { return CountedText(38, 104, RequestRoute::World, pcText); }

OptRequest BuildDept14Cmd10()
{
    return BuildEmptyRequest(14, 10, RequestRoute::World);
}

OptRequest BuildDept42Cmd3(const uint8_t (&aucName)[kName16])
{
    return BuildRawRequest(42, 3, RequestRoute::World, aucName, kName16);
}

OptRequest BuildPrisonOrder(bool bRelease, const uint8_t (&aucName)[kName16], uint16_t usNumber, const char* pcReason,
                            const char* pcText)
{
    // Texts that are too long are refused, not cut. Because a length equal to the field size is
    // refused as well, Field always leaves at least one closing zero. The null tests stand first,
    // since strlen must not be given a null pointer. Empty texts are accepted.
    if (pcReason == nullptr || pcText == nullptr || std::strlen(pcReason) >= kPrisonReasonSize ||
        std::strlen(pcText) >= kPrisonTextSize)
        return std::nullopt;
    // Both orders share one layout and differ only in the command: 1 for a release, 9 otherwise.
    GameRequest kRequest = Make(31, bRelease ? 1 : 9, RequestRoute::World);
    BodyWriter(kRequest)
        .Bytes(aucName, kName16)
        .U16(usNumber)
        .Field(pcReason, kPrisonReasonSize)
        .Field(pcText, kPrisonTextSize);
    return kRequest;
}
