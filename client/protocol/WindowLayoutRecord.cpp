/*
 * Decodes the stored window layout in one forward pass: the place count, the places, the panel
 * sizes, then the screen size. The output is reset first, so whatever is skipped as unusable or
 * not stored stays zero. Numbers are bounded here except the screen size, which is passed on as
 * read.
 */
#include "client/protocol/WindowLayoutRecord.h"

#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kLayoutCountAt = 6;
constexpr size_t kLayoutPanelsAt = 202;

int32_t LayoutPanelSide(uint32_t uiValue)
{
    // The value is taken as signed before clamping, so 0xFFFFFFFF counts as -1 and becomes 20, not
    // 4096.
    const auto iValue = static_cast<int64_t>(static_cast<int32_t>(uiValue));
    return static_cast<int32_t>(
        std::clamp<int64_t>(iValue, WindowLayoutPlaces::kMinPanelSide, WindowLayoutPlaces::kMaxPanelSide));
}
}  // namespace

bool ReadWindowLayoutRecord(std::span<const uint8_t> kRecord, WindowLayoutPlaces& rkOut)
{
    rkOut = WindowLayoutPlaces();
    if (kRecord.size() < WindowLayoutPlaces::kRecordSize)
        return false;
    ByteReader kReader(kRecord.data(), WindowLayoutPlaces::kRecordSize);
    kReader.Seek(kLayoutCountAt);
    rkOut.uiCount = std::min(kReader.U32(), WindowLayoutPlaces::kPlaceCount);
    // All 24 places are read whatever the count says, because the layout is fixed: 10 + 24 x 8 =
    // 202, where the panels begin.
    for (uint32_t i = 0; i < WindowLayoutPlaces::kPlaceCount; ++i)
    {
        const float fX = kReader.F32();
        const float fY = kReader.F32();
        // This test must come before the clamp, which would let a NaN through.
        rkOut.abUsable[i] = std::isfinite(fX) && std::isfinite(fY);
        if (!rkOut.abUsable[i])
            continue;
        rkOut.afX[i] = std::clamp(fX, WindowLayoutPlaces::kMinFraction, WindowLayoutPlaces::kMaxFraction);
        rkOut.afY[i] = std::clamp(fY, WindowLayoutPlaces::kMinFraction, WindowLayoutPlaces::kMaxFraction);
    }
    kReader.Seek(kLayoutPanelsAt);
    // Both widths precede both heights in the record; the braces guarantee left-to-right reading.
    const uint32_t auiWidth[2] = {kReader.U32(), kReader.U32()};
    const uint32_t auiHeight[2] = {kReader.U32(), kReader.U32()};
    for (uint32_t i = 0; i < 2; ++i)
    {
        // Both sides 0: no size stored (the restore stops there).
        if (auiWidth[i] == 0 && auiHeight[i] == 0)
            continue;
        rkOut.aiPanelWidth[i] = LayoutPanelSide(auiWidth[i]);
        rkOut.aiPanelHeight[i] = LayoutPanelSide(auiHeight[i]);
    }
    rkOut.iScreenWidth = kReader.I32();
    rkOut.iScreenHeight = kReader.I32();
    return kReader.Ok();
}
