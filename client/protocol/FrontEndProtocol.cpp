/*
 * Converts between front-end messages and their byte layouts, in both directions. Builders zero
 * the caller's buffer where a field could be left short, then place values at fixed offsets
 * through the small put helpers. Readers take bytes from a ByteReader, whose position moves on as
 * they read, or from a raw pointer and size, and fill the caller's struct only once the length has
 * proved sufficient. The link record and the two login requests have both a builder and a reader
 * here, so their offsets must change together.
 */
#include "client/protocol/FrontEndProtocol.h"

#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kAvatarRecordBytes = 121;
constexpr size_t kAvatarSlotOffset = 22;

void PutU16(uint8_t* pucOut, uint16_t usValue)
{
    pucOut[0] = static_cast<uint8_t>(usValue & 0xFF);
    pucOut[1] = static_cast<uint8_t>(usValue >> 8);
}

void PutU32(uint8_t* pucOut, uint32_t uiValue)
{
    // Shifting fixes the byte order whatever the host uses: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        pucOut[i] = static_cast<uint8_t>(uiValue >> (8 * i));
}

uint16_t GetU16(const uint8_t* pucIn)
{
    return static_cast<uint16_t>(pucIn[0] | (pucIn[1] << 8));
}

uint32_t GetU32(const uint8_t* pucIn)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(pucIn[0]) | (static_cast<uint32_t>(pucIn[1]) << 8) |
           (static_cast<uint32_t>(pucIn[2]) << 16) | (static_cast<uint32_t>(pucIn[3]) << 24);
}

// Copies a fixed text field and terminates it (the field may fill all its bytes).
void CopyField(char* pcDest, const uint8_t* pucSource, size_t uiField)
{
    // The destination needs uiField + 1 bytes, which is why the text arrays in the structs are
    // declared one larger than their fields.
    std::memcpy(pcDest, pucSource, uiField);
    pcDest[uiField] = '\0';
}
} // namespace

size_t BuildWorldLoginReq(const char* pcAccountId, const uint8_t (&aucKey)[64], uint8_t (&aucOut)[kWorldLoginReqSize])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    // An ID of 18 or more characters fills the field with no terminator, while a null ID leaves it
    // all zero.
    if (pcAccountId != nullptr)
        std::memcpy(aucOut, pcAccountId, strnlen(pcAccountId, kAccountIdSize));
    std::memcpy(aucOut + kAccountIdSize, aucKey, 64);
    return kWorldLoginReqSize;
}

size_t BuildSlotReq(uint8_t ucSlot, uint8_t (&aucOut)[1])
{
    aucOut[0] = ucSlot;
    return 1;
}

size_t BuildRenameReq(uint8_t ucSlot, const char* pcName, uint8_t (&aucOut)[kRenameReqSize])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    aucOut[0] = ucSlot;
    if (pcName != nullptr)
        std::memcpy(aucOut + 1, pcName, strnlen(pcName, kAvatarNameSize));
    return kRenameReqSize;
}

size_t BuildZoneLoginReq(uint16_t usUserNumber, const uint8_t (&aucName)[kAvatarNameSize],
                         const char* const (&apcDigests)[kDigestCount], uint8_t (&aucOut)[kZoneLoginReqSize])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    PutU16(aucOut, usUserNumber);
    std::memcpy(aucOut + 2, aucName, kAvatarNameSize);
    // Digest i starts at 18 + 32 * i, so the last one (24) covers bytes 786 to 817. A null entry
    // stays as 32 zeros; any other must point to at least 32 readable bytes, because its length is
    // not measured.
    for (int i = 0; i < kDigestCount; ++i)
        if (apcDigests[i] != nullptr)
            std::memcpy(aucOut + 18 + i * kDigestTextSize, apcDigests[i], kDigestTextSize);
    return kZoneLoginReqSize;
}

bool ReadCharListAck(ByteReader& rkPayload, CharListAck& rkOut)
{
    CharListAck kAck;
    kAck.usUserNumber = rkPayload.U16();
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    // SIZE_MAX adds no cap of its own: the limit of four applies to records kept, not records
    // read, so a valid record after several skipped ones is still found.
    const size_t uiCount = rkPayload.ClampCount(ucCount, kAvatarRecordBytes, SIZE_MAX);
    bool abTaken[kAvatarSlotCount] = {};
    for (size_t i = 0; i < uiCount; ++i)
    {
        std::span<const uint8_t> kRecord = rkPayload.Span(kAvatarRecordBytes);
        if (kRecord.size() != kAvatarRecordBytes)
            break;
        const uint8_t ucSlot = kRecord[kAvatarSlotOffset];
        // A slot outside 0..3 (or one given twice) names no place on the selection screen.
        if (ucSlot >= kAvatarSlotCount || abTaken[ucSlot] || kAck.iCount >= kAvatarSlotCount)
            continue;
        // Slots arriving as 2, 2, 7, 0 keep the first and fourth records, giving iCount 2 and 242
        // bytes. kRecords therefore holds iCount * 121 bytes in message order, and a record's slot
        // must be read from its own byte, not from its position.
        abTaken[ucSlot] = true;
        kAck.kRecords.insert(kAck.kRecords.end(), kRecord.begin(), kRecord.end());
        ++kAck.iCount;
    }
    rkOut = std::move(kAck);
    return true;
}

bool ReadZoneAddressAck(ByteReader& rkPayload, ZoneAddressAck& rkOut)
{
    std::span<const uint8_t> kBytes = rkPayload.Span(kZoneAddressSize + 2);
    if (kBytes.size() != kZoneAddressSize + 2)
        return false;
    CopyField(rkOut.acAddress, kBytes.data(), kZoneAddressSize);
    rkOut.usPort = GetU16(kBytes.data() + kZoneAddressSize);
    return true;
}

bool ReadAvatarRenameAck(ByteReader& rkPayload, RenameAck& rkOut)
{
    std::span<const uint8_t> kBytes = rkPayload.Span(19);
    if (kBytes.size() != 19)
        return false;
    rkOut.ucSlot = kBytes[0];
    // The name is copied raw into exactly 16 bytes with no terminator added, so it must be handled
    // by length and not as a C string.
    std::memcpy(rkOut.aucName, kBytes.data() + 1, kAvatarNameSize);
    rkOut.usResult = GetU16(kBytes.data() + 17);
    return true;
}

bool ReadRenameResultAck(ByteReader& rkPayload, RenameAck& rkOut)
{
    std::span<const uint8_t> kBytes = rkPayload.Span(19);
    if (kBytes.size() != 19)
        return false;
    // Same 19 bytes as the other rename answer but with the result first, which moves the slot to
    // byte 2 and the name to bytes 3 to 18.
    rkOut.usResult = GetU16(kBytes.data());
    rkOut.ucSlot = kBytes[2];
    std::memcpy(rkOut.aucName, kBytes.data() + 3, kAvatarNameSize);
    return true;
}

bool ReadByte(ByteReader& rkPayload, uint8_t& rucOut)
{
    const uint8_t ucValue = rkPayload.U8();
    if (!rkPayload.Ok())
        return false;
    rucOut = ucValue;
    return true;
}

bool ReadZoneLoginFail(ByteReader& rkPayload, ZoneLoginFail& rkOut)
{
    ZoneLoginFail kFail;
    kFail.usCode = rkPayload.U16();
    kFail.ucFileIndex = rkPayload.U8();
    // One check after both reads covers them together, and the local copy keeps a half-read
    // message out of rkOut.
    if (!rkPayload.Ok())
        return false;
    rkOut = kFail;
    return true;
}

bool ReadPrisonState(ByteReader& rkPayload, PrisonState& rkOut)
{
    PrisonState kState;
    kState.usCode = rkPayload.U16();
    kState.usMinutes = rkPayload.U16();
    if (!rkPayload.Ok())
        return false;
    rkOut = kState;
    return true;
}

bool ReadMapChangeRecord(const uint8_t* pucBytes, size_t uiSize, LinkRecord& rkOut)
{
    if (pucBytes == nullptr || uiSize < kMapChangeRecordSize)
        return false;
    // Only the map index and position are written; the address, port and user number in rkOut keep
    // whatever they held before.
    rkOut.usMapIndex = GetU16(pucBytes);
    rkOut.uiX = GetU32(pucBytes + 2);
    rkOut.uiY = GetU32(pucBytes + 6);
    return true;
}

bool ReadLinkRecord(const uint8_t* pucBytes, size_t uiSize, LinkRecord& rkOut)
{
    if (pucBytes == nullptr || uiSize < kLinkRecordSize)
        return false;
    LinkRecord kRecord;
    // The result can be ignored: the pointer is not null and the 30 bytes checked above exceed the
    // 10 needed here.
    ReadMapChangeRecord(pucBytes, uiSize, kRecord);
    CopyField(kRecord.acAddress, pucBytes + 10, kZoneAddressSize);
    kRecord.usPort = GetU16(pucBytes + 26);
    kRecord.usUserNumber = GetU16(pucBytes + 28);
    rkOut = kRecord;
    return true;
}

size_t BuildLinkRecord(const LinkRecord& kRecord, uint8_t (&aucOut)[kLinkRecordSize])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    PutU16(aucOut, kRecord.usMapIndex);
    PutU32(aucOut + 2, kRecord.uiX);
    PutU32(aucOut + 6, kRecord.uiY);
    // Copying stops at the terminator or at 16 bytes, and the earlier memset supplies the padding:
    // a 9-character address is followed by 7 zeros.
    std::memcpy(aucOut + 10, kRecord.acAddress, strnlen(kRecord.acAddress, kZoneAddressSize));
    PutU16(aucOut + 26, kRecord.usPort);
    PutU16(aucOut + 28, kRecord.usUserNumber);
    return kLinkRecordSize;
}

bool ReadZoneLoginReq(ByteReader& rkPayload, ZoneLoginReq& rkOut)
{
    // The size must match exactly, so a longer request is refused too, and nothing has been
    // consumed when it is.
    if (rkPayload.Remaining() != kZoneLoginReqSize)
        return false;
    std::span<const uint8_t> kBytes = rkPayload.Span(kZoneLoginReqSize);
    if (kBytes.size() != kZoneLoginReqSize)
        return false;
    rkOut.usUserNumber = GetU16(kBytes.data());
    CopyField(rkOut.acName, kBytes.data() + 2, kAvatarNameSize);
    for (int i = 0; i < kDigestCount; ++i)
        CopyField(rkOut.aacDigests[i], kBytes.data() + 18 + i * kDigestTextSize, kDigestTextSize);
    return true;
}

bool ReadWorldLoginReq(ByteReader& rkPayload, WorldLoginReq& rkOut)
{
    if (rkPayload.Remaining() != kWorldLoginReqSize)
        return false;
    std::span<const uint8_t> kBytes = rkPayload.Span(kWorldLoginReqSize);
    if (kBytes.size() != kWorldLoginReqSize)
        return false;
    CopyField(rkOut.acAccountId, kBytes.data(), kAccountIdSize);
    // The key is binary and may contain zero bytes, so it is copied whole without a terminator.
    std::memcpy(rkOut.aucKey, kBytes.data() + kAccountIdSize, 64);
    return true;
}

bool ReadCreateSuccAck(ByteReader& rkPayload, std::array<uint8_t, 121>& rkRecord)
{
    // The payload must hold at least 122 bytes, the skipped one plus the record; otherwise
    // rkRecord is left untouched.
    rkPayload.Skip(1);
    const auto kBytes = rkPayload.Span(rkRecord.size());
    if (!rkPayload.Ok() || kBytes.size() != rkRecord.size())
        return false;
    std::copy(kBytes.begin(), kBytes.end(), rkRecord.begin());
    return true;
}
