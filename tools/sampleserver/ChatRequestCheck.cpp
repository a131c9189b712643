/*
 * Reads the bodies of chat lines, party, friend and block commands, reports and prison orders, and
 * turns each into a log line with the name or text it holds. CheckChatRequest picks the layout by
 * session and pair and leaves the reading to a few helpers for counted texts, padded names and
 * terminated fields. CheckChatCommand logs the result, stops at a mismatch, acknowledges a report,
 * and sends whispers, party lines and shouts back. KnownRequest and ExpectRequestSize are also
 * used by the action checks.
 */
#include "tools/sampleserver/ChatRequestCheck.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"

#include <cstring>

namespace
{
// The count byte could announce up to 255 bytes; a text of 129 or more is treated as a mismatch.
constexpr size_t kTextLimit = 128;

// A text8 of 1..uiLimit bytes that ends the body.
bool ReadCountedText(ByteReader& rkPayload, size_t uiLimit, std::string& rkText)
{
    const size_t uiCount = rkPayload.U8();
    rkText.clear();
    // Stops once the reader fails, so a count larger than the body does not run on. The failing
    // read still appends a character, which makes the text fit for the log only when the result is
    // false.
    for (size_t i = 0; i < uiCount && rkPayload.Ok(); ++i)
        rkText.push_back(static_cast<char>(rkPayload.U8()));
    // A count of 3 followed by exactly three bytes passes; a count of 0, a missing byte or a byte
    // left over does not.
    return rkPayload.Ok() && uiCount > 0 && uiCount <= uiLimit && rkPayload.AtEnd();
}


// A zero-filled field of uiSize bytes holding a terminated text.
bool ReadTerminatedField(ByteReader& rkPayload, size_t uiSize, std::string& rkText)
{
    std::string kField(uiSize, '\0');
    if (!rkPayload.Bytes(kField.data(), uiSize))
        return false;
    const size_t uiLength = strnlen(kField.data(), uiSize);
    // No terminator was found within the field, so a 16-byte field holds at most 15 characters.
    if (uiLength == uiSize)
        return false;
    rkText.assign(kField.data(), uiLength);
    // Everything behind the terminator must be zero too: "ab\0x" fails although its text ends
    // properly. The text is already assigned by then, so the log line can still show it.
    for (size_t i = uiLength; i < uiSize; ++i)
        if (kField[i] != '\0')
            return false;
    return true;
}

// The line and the text are filled in even on a mismatch, so that the log shows what arrived;
// CheckChatCommand returns before such a text could be echoed.
ChatRequestCheck Text(ByteReader& rkPayload, const char* pcWhat, size_t uiLimit = kTextLimit)
{
    ChatRequestCheck kCheck;
    kCheck.bKnown = true;
    std::string kText;
    if (!ReadCountedText(rkPayload, uiLimit, kText))
        kCheck.kMismatch = std::string(pcWhat) + " of " + std::to_string(rkPayload.Size()) + " bytes does not hold its count";
    kCheck.kLine = std::string(pcWhat) + " " + Printable(kText);
    kCheck.kText = kText;
    return kCheck;
}

// With iNames 0 the loop does not run and the body must be empty, which is how a party leave is
// checked.
ChatRequestCheck Names(ByteReader& rkPayload, const char* pcWhat, int iNames)
{
    ChatRequestCheck kCheck;
    kCheck.bKnown = true;
    kCheck.kLine = pcWhat;
    for (int i = 0; i < iNames; ++i)
    {
        std::string kName;
        // The own name of a friend request may be empty before the character data arrives.
        const bool bRead = ReadPaddedName(rkPayload, false, kName);
        // Only the first of two names is excused, which covers both the friend request and the
        // friend removal; a single name, or the second of two, must be readable.
        if (!bRead && !(iNames == 2 && i == 0))
            kCheck.kMismatch = std::string(pcWhat) + ": name field " + std::to_string(i + 1) + " is not a padded name";
        kCheck.kLine += ' ';
        kCheck.kLine += Printable(kName);
    }
    // Replaces a message about a name field, since a wrong length is the likelier reason for that
    // field being unreadable.
    if (rkPayload.Failed() || !rkPayload.AtEnd())
        kCheck.kMismatch = std::string(pcWhat) + " of " + std::to_string(rkPayload.Size()) + " bytes";
    return kCheck;
}
}  // namespace

ChatRequestCheck KnownRequest(const std::string& kLine)
{
    ChatRequestCheck kCheck;
    kCheck.bKnown = true;
    kCheck.kLine = kLine;
    return kCheck;
}

// Call it after the fields are read and the line is set: the message starts with that line. Size
// counts the whole body, not the rest, so a body that is too long is caught although each read
// succeeded.
void ExpectRequestSize(ChatRequestCheck& rkCheck, const ByteReader& rkPayload, size_t uiSize)
{
    if (rkPayload.Failed() || rkPayload.Size() != uiSize)
        rkCheck.kMismatch = rkCheck.kLine + ": " + std::to_string(rkPayload.Size()) + " bytes, not " + std::to_string(uiSize);
}

ChatRequestCheck CheckChatRequest(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload)
{
    if (bZone)
    {
        if (iDepartment == 8 && iCommand == 30)
            return Text(rkPayload, "shout");
        return {};
    }
    // The same packing as in the action checks: 8/12 becomes 8 * 1024 + 12 = 8204.
    const int iPair = iDepartment * 1024 + iCommand;
    switch (iPair)
    {
    case 8 * 1024 + 12:
    {
        ChatRequestCheck kCheck;
        kCheck.bKnown = true;
        std::string kName;
        std::string kText;
        // Name and text are read one after the other before either is judged, so a bad name still
        // leaves the text in the log. ReadCountedText also makes sure that nothing follows.
        const bool bName = ReadPaddedName(rkPayload, false, kName);
        const bool bText = ReadCountedText(rkPayload, kTextLimit, kText);
        kCheck.kLine = "whisper " + Printable(kName) + " " + Printable(kText);
        kCheck.kName = kName;
        kCheck.kText = kText;
        if (!bName || !bText)
            kCheck.kMismatch = "whisper of " + std::to_string(rkPayload.Size()) + " bytes";
        return kCheck;
    }
    case 8 * 1024 + 16: return Text(rkPayload, "command line");
    case 8 * 1024 + 20: return Text(rkPayload, "party chat");
    case 29 * 1024 + 115: return Text(rkPayload, "guild chat");
    case 38 * 1024 + 104: return Text(rkPayload, "academy chat");
    case 14 * 1024 + 2: return Names(rkPayload, "party invite", 1);
    case 14 * 1024 + 20: return Names(rkPayload, "party command 20", 1);
    case 14 * 1024 + 40: return Names(rkPayload, "party command 40", 1);
    case 14 * 1024 + 10: return Names(rkPayload, "party leave", 0);
    case 21 * 1024 + 1: return Names(rkPayload, "friend request", 2);
    case 21 * 1024 + 5: return Names(rkPayload, "friend removal", 2);
    case 42 * 1024 + 3: return Names(rkPayload, "block", 1);
    case 2 * 1024 + 95: return Names(rkPayload, "report", 1);
    case 31 * 1024 + 1:
    case 31 * 1024 + 9:
    {
        ChatRequestCheck kCheck;
        kCheck.bKnown = true;
        std::string kName;
        std::string kReason;
        std::string kText;
        const bool bName = ReadPaddedName(rkPayload, false, kName);
        const uint16_t usNumber = rkPayload.U16();
        const bool bReason = ReadTerminatedField(rkPayload, 16, kReason);
        const bool bText = ReadTerminatedField(rkPayload, 64, kText);
        kCheck.kLine = std::string(iCommand == 1 ? "release " : "prison ") + Printable(kName) + " " +
                       std::to_string(usNumber) + " " + Printable(kReason) + Printable(kText);
        // The number may be 0 in a prison order (31/9) but not in a release (31/1).
        if (!bName || !bReason || !bText || !rkPayload.AtEnd() || (iCommand == 1 && usNumber == 0))
            kCheck.kMismatch = "prison order of " + std::to_string(rkPayload.Size()) + " bytes";
        return kCheck;
    }
    default: return {};
    }
}

// True means the pair was recognised and dealt with, well formed or not; false leaves it unlogged
// and unanswered.
bool RoadConnection::CheckChatCommand(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload,
                                      const std::string& kName)
{
    const ChatRequestCheck kCheck = CheckChatRequest(bZone, iDepartment, iCommand, rkPayload);
    if (!kCheck.bKnown)
        return false;
    Log(kName + " " + kCheck.kLine);
    // Returning here also guards the echo below: past this point a chat text is known to hold 1 to
    // 128 bytes.
    if (!kCheck.kMismatch.empty())
    {
        Mismatch(kCheck.kMismatch);
        return true;
    }
    // A report of a character is taken: the generic result (2/96) with 8544. No other reply to a
    // report exists, and the client prints the text of every result code but 8544, the one code
    // the result table gives no text of its own (printed, it would read as the generic error
    // heading with the number): a taken report shows the player no error. The neighbouring codes
    // 8545 to 8547 carry texts and are a server's refusals.
    if (!bZone && iDepartment == 2 && iCommand == 95)
    {
        constexpr uint16_t kReportTaken = 8544;
        // Low byte first: 8544 is 0x2160 and goes out as 0x60, 0x21.
        Answer(2, 96, {uint8_t(kReportTaken & 0xFF), uint8_t(kReportTaken >> 8)}, "report taken");
        return true;
    }
    // The lines a server passes on, back to the speaker.
    const bool bWhisper = !bZone && iDepartment == 8 && iCommand == 12;
    const bool bParty = !bZone && iDepartment == 8 && iCommand == 20;
    const bool bShout = bZone && iDepartment == 8 && iCommand == 30;
    // The other requests, guild and academy chat among them, end with their log line and get no
    // reply from here.
    if (!bWhisper && !bParty && !bShout)
        return true;
    // Stays null while no slot is started; the speaker's name is then sent as an empty text.
    const ScenarioCharacter* pkOwn =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    std::vector<uint8_t> kEcho;
    // A whisper carries the partner's name from the request, a party line or shout the speaker's
    // own.
    PutFixedText(kEcho, bWhisper ? kCheck.kName : pkOwn != nullptr ? pkOwn->kName : std::string(), kNameBytes);
    if (bShout)
        PutU8(kEcho, 0);
    // The count fits its byte because the check let through at most 128 bytes of text.
    PutU8(kEcho, static_cast<uint8_t>(kCheck.kText.size()));
    kEcho.insert(kEcho.end(), kCheck.kText.begin(), kCheck.kText.end());
    Answer(8, bWhisper ? 15 : bParty ? 21 : 31, kEcho,
           bWhisper ? "whisper delivered" : bParty ? "party line to the party" : "shout to the zone");
    return true;
}
