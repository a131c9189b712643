/*
 * Checks two settings bodies field by field and returns a text naming the first fault found. Each
 * check works on its own copy of the reader, so the caller's read position does not move.
 */
#include "tools/sampleserver/WorldOptions.h"

#include "platform/os/ByteReader.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr size_t kBodyBytes = 64;
constexpr size_t kRecordBytes = 49;
constexpr uint8_t kTag[] = {0xD6, 0x07, 0x0B, 0x18, 0x00};
// Offsets of the on/off switches of the record.
constexpr size_t kSwitches[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 46, 47, 48};
}  // namespace

std::string CheckSystemOptionsBody(const ByteReader& kPayload)
{
    ByteReader kCopy = kPayload;
    if (kCopy.Size() != kBodyBytes)
        return "the option record is " + std::to_string(kCopy.Size()) + " bytes, not 64";
    // The size was checked first, so the fixed offsets used below lie within these 64 bytes.
    std::vector<uint8_t> kBytes(kBodyBytes);
    for (uint8_t& ucByte : kBytes)
        ucByte = kCopy.U8();
    if (!kCopy.Ok())
        return "the option record cannot be read";
    for (size_t i = 0; i < sizeof(kTag); ++i)
        if (kBytes[i] != kTag[i])
            return "the option record's tag byte " + std::to_string(i) + " is " + std::to_string(kBytes[i]);
    // Only the listed offsets must be 0 or 1; byte 5 and bytes 22 to 45 are not tested, so other
    // values there pass.
    for (size_t uiOffset : kSwitches)
        if (kBytes[uiOffset] > 1)
            return "the option switch at " + std::to_string(uiOffset) + " is " + std::to_string(kBytes[uiOffset]);
    // The record ends at byte 48, so bytes 49 to 63 must be zero.
    for (size_t i = kRecordBytes; i < kBodyBytes; ++i)
        if (kBytes[i] != 0)
            return "the option record's padding byte " + std::to_string(i) + " is not zero";
    return "";
}

std::string CheckSpamSettingsBody(const ByteReader& kPayload)
{
    ByteReader kCopy = kPayload;
    if (kCopy.Size() != 3)
        return "the spam-filter settings are " + std::to_string(kCopy.Size()) + " bytes, not 3";
    const uint8_t ucShowFiltered = kCopy.U8();
    const uint8_t ucSpamCheck = kCopy.U8();
    const uint8_t ucPercent = kCopy.U8();
    if (!kCopy.Ok())
        return "the spam-filter settings cannot be read";
    if (ucShowFiltered > 1)
        return "the show-filtered flag is " + std::to_string(ucShowFiltered);
    if (ucSpamCheck > 1)
        return "the spam-check flag is " + std::to_string(ucSpamCheck);
    // Range and step are both needed: 75 passes, 72 fails the step, and 45 and 105 fail the range.
    if (ucPercent < 50 || ucPercent > 100 || ucPercent % 5 != 0)
        return "the spam threshold is " + std::to_string(ucPercent) + " percent";
    return "";
}
