/*
 * Turns login values into payload bytes and payload bytes back into values. The fixed-layout
 * readers fill a local first, test Ok() once after the last field and copy to the caller's object
 * only then, so a short payload leaves the caller's old value in place. The counted text works
 * differently: its output is emptied up front and Ok() is tested after the count and again after
 * the bytes.
 */
#include "client/protocol/LoginProtocol.h"

#include "platform/os/ByteReader.h"

#include <cstring>

size_t BuildVersionReq(uint8_t (&aucOut)[kVersionReqSize])
{
    aucOut[0] = static_cast<uint8_t>(kClientVersionYear & 0xFF);
    aucOut[1] = static_cast<uint8_t>(kClientVersionYear >> 8);
    for (size_t i = 0; i < 3; ++i)
        aucOut[2 + i] = kClientVersionBytes[i];
    return kVersionReqSize;
}

size_t BuildBuildTextReq(uint8_t (&aucOut)[kBuildTextReqSize])
{
    // The count includes the terminator: 28 digits give 29, and with the count byte itself the
    // message is 30 bytes.
    aucOut[0] = static_cast<uint8_t>(kBuildTextLength + 1);
    std::memcpy(aucOut + 1, kClientBuildText, kBuildTextLength + 1);
    return kBuildTextReqSize;
}

size_t BuildTokenLoginReq(const char* pcToken, uint8_t (&aucOut)[kTokenLoginSize])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    // The bounded length keeps a long token inside the field; one of 65 bytes or more fills it
    // completely and leaves no terminator.
    if (pcToken != nullptr)
        std::memcpy(aucOut, pcToken, strnlen(pcToken, kTokenLoginSize));
    return kTokenLoginSize;
}

size_t BuildWorldSelectReq(uint8_t ucWorld, uint8_t (&aucOut)[1])
{
    aucOut[0] = ucWorld;
    return 1;
}

bool ReadVersionStamp(ByteReader& rkPayload, VersionStamp& rkOut)
{
    VersionStamp kStamp;
    kStamp.usYear = rkPayload.U16();
    for (uint8_t& rucByte : kStamp.aucBytes)
        rucByte = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    rkOut = kStamp;
    return true;
}

bool ReadSeedAck(ByteReader& rkPayload, uint16_t& rusSeed)
{
    const uint16_t usSeed = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    rusSeed = usSeed;
    return true;
}

bool ReadResultCode(ByteReader& rkPayload, uint16_t& rusCode)
{
    return ReadSeedAck(rkPayload, rusCode);
}

bool ReadWorldSelectAck(ByteReader& rkPayload, WorldSelectAck& rkOut)
{
    WorldSelectAck kAck;
    kAck.ucResult = rkPayload.U8();
    rkPayload.FieldText(kAck.acAddress, sizeof(kAck.acAddress), kWorldAddressSize);
    kAck.usPort = rkPayload.U16();
    rkPayload.Bytes(kAck.aucWorldKey, sizeof(kAck.aucWorldKey));
    if (!rkPayload.Ok())
        return false;
    rkOut = kAck;
    return true;
}

bool ReadBuildTextReq(ByteReader& rkPayload, char* pcOut, size_t uiOutSize)
{
    if (pcOut == nullptr || uiOutSize == 0)
        return false;
    pcOut[0] = '\0';
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok() || ucCount == 0)
        return false;
    // A zero count has been refused above, so once the span is known to be complete, back() has a
    // byte to look at.
    const std::span<const uint8_t> kText = rkPayload.Span(ucCount);
    if (!rkPayload.Ok() || kText.back() != 0)
        return false;
    // The text ends at its terminator, which must be the last counted byte.
    const size_t uiLength = strnlen(reinterpret_cast<const char*>(kText.data()), kText.size());
    // An earlier zero inside the counted bytes is refused too: with a count of 29 the first zero
    // must stand at index 28.
    if (uiLength != kText.size() - 1)
        return false;
    const size_t uiCopy = uiLength < uiOutSize - 1 ? uiLength : uiOutSize - 1;
    std::memcpy(pcOut, kText.data(), uiCopy);
    pcOut[uiCopy] = '\0';
    return true;
}

bool IsValidBuildText(const char* pcText)
{
    if (pcText == nullptr || std::strlen(pcText) != kBuildTextLength)
        return false;
    for (size_t i = 0; i < kBuildTextLength; ++i)
    {
        const char c = pcText[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}
