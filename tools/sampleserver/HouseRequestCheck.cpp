/*
 * Turns a mini-house request into a ChatRequestCheck: the log line for it and, where the payload
 * breaks its layout, a mismatch text. CheckHouseRequest picks the layout by department and
 * command, Sized sets the line and checks the length, and TerminatedField looks for the zero
 * inside a fixed text field. A content fault is written only while kMismatch is still empty, so a
 * wrong size is reported in preference to what follows from it. The payload is read through copies
 * or by index, which leaves the caller's reader where it was.
 */
#include "tools/sampleserver/HouseRequestCheck.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"

#include <cstring>
#include <string>

namespace
{
// A text field of uiField bytes at the offset that must end within itself; its text.
std::string TerminatedField(const ByteReader& rkPayload, size_t uiAt, size_t uiField, bool& rbOk)
{
    // Seek moves this copy, so fields can be checked in any order.
    ByteReader kField = rkPayload;
    std::string kText;
    if (!kField.Seek(uiAt) || kField.Remaining() < uiField)
    {
        rbOk = false;
        return kText;
    }
    const std::span<const uint8_t> kBytes = kField.Span(uiField);
    const auto* pcText = reinterpret_cast<const char*>(kBytes.data());
    const size_t uiLength = strnlen(pcText, uiField);
    // No zero within the field. rbOk is only ever cleared here, so one flag can gather the result
    // of several fields; the text returned is then the whole field.
    if (uiLength == uiField)
        rbOk = false;
    kText.assign(pcText, uiLength);
    return kText;
}

ChatRequestCheck Sized(const ByteReader& rkPayload, const std::string& kLine, size_t uiSize)
{
    ChatRequestCheck kCheck = KnownRequest(kLine);
    ExpectRequestSize(kCheck, rkPayload, uiSize);
    return kCheck;
}
}  // namespace

ChatRequestCheck CheckHouseRequest(bool bZone, int iDepartment, int iCommand, ByteReader& rkPayload)
{
    if (!bZone)
        return {};
    bool bText = true;
    // Packs the pair as an opcode does, ten bits for the command: 35/3 becomes 35 * 1024 + 3 =
    // 35843.
    switch (iDepartment * 1024 + iCommand)
    {
    case 35 * 1024 + 3:
    {
        // The name fills bytes 10 to 30. It is read before the size is checked, so a short payload
        // also clears bText, but the size mismatch then takes precedence.
        ChatRequestCheck kCheck =
            Sized(rkPayload, "house made " + Printable(TerminatedField(rkPayload, 10, 21, bText)), 133);
        // Called for the flag alone; the texts at 1 to 9 and 32 to 131 stay out of the log.
        TerminatedField(rkPayload, 1, 9, bText);
        TerminatedField(rkPayload, 32, 100, bText);
        if (kCheck.kMismatch.empty() && !bText)
            kCheck.kMismatch = "35/3 holds a text without its terminator";
        return kCheck;
    }
    case 35 * 1024 + 46:
    {
        ChatRequestCheck kCheck = Sized(rkPayload, "house title " + Printable(TerminatedField(rkPayload, 0, 21, bText)), 21);
        if (kCheck.kMismatch.empty() && !bText)
            kCheck.kMismatch = "35/46 holds a title without its terminator";
        return kCheck;
    }
    case 35 * 1024 + 43:
    {
        ChatRequestCheck kCheck = Sized(rkPayload, "house password", 9);
        TerminatedField(rkPayload, 0, 9, bText);
        if (kCheck.kMismatch.empty() && !bText)
            kCheck.kMismatch = "35/43 holds a password without its terminator";
        return kCheck;
    }
    case 35 * 1024 + 72:
    {
        ByteReader kBody = rkPayload;
        const uint8_t ucLength = kBody.U8();
        ChatRequestCheck kCheck = KnownRequest("house greeting of " + std::to_string(ucLength) + " bytes");
        // The length byte counts itself out: a value of 5 needs a payload of 6 bytes.
        ExpectRequestSize(kCheck, rkPayload, 1u + ucLength);
        return kCheck;
    }
    case 35 * 1024 + 16: return Sized(rkPayload, "house password answer", 11);
    case 35 * 1024 + 50: return Sized(rkPayload, "house visitor limit", 1);
    case 35 * 1024 + 67: return Sized(rkPayload, "house open flag", 1);
    case 35 * 1024 + 18: return Sized(rkPayload, "house visit", 2);
    case 35 * 1024 + 14: return Sized(rkPayload, "guild house visit", 2);
    case 35 * 1024 + 24: return Sized(rkPayload, "house left", 0);
    case 35 * 1024 + 29:
    {
        ChatRequestCheck kCheck = Sized(rkPayload, "furniture loaded", 1);
        // The empty mismatch has to be tested first, since byte 0 may be read only once the size
        // is known to be 1.
        if (kCheck.kMismatch.empty() && rkPayload.Data()[0] != 1)
            kCheck.kMismatch = "35/29 carries " + std::to_string(rkPayload.Data()[0]) + ", not 1";
        return kCheck;
    }
    case 35 * 1024 + 86:
    {
        ChatRequestCheck kCheck = Sized(rkPayload, "house refused", 1);
        if (kCheck.kMismatch.empty() && rkPayload.Data()[0] != 0)
            kCheck.kMismatch = "35/86 carries a byte that is not zero";
        return kCheck;
    }
    case 12 * 1024 + 7: return Sized(rkPayload, "furniture stored", 14);
    case 12 * 1024 + 51: return Sized(rkPayload, "repair kit used", 3);
    default: return {};
    }
}
