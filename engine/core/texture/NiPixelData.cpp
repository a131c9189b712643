/*
 * Builds, copies, loads, saves and compares images that sit in one memory block. Construction,
 * copying and loading supply the per-level widths, heights and offsets from arrays outside the new
 * block and hand them to Allocate, which makes the block and points the members into it. The
 * accessors read those arrays, and the offset after the last level doubles as the face size.
 * Loading takes two steps: LoadBinary reads the palette's link id and the pixels, and ResolveLinks
 * later turns the link into the palette.
 */
#include "engine/core/texture/NiPixelData.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPalette.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Files older than this carry no face count; LoadBinary then takes one face.
constexpr uint32_t kPixelDataVersionFaces = NiObjectStream::PackVersion(10, 3, 0, 6);

// Whole bytes per pixel: 24 bits give 3. Compressed formats and formats below 8 bits have no whole
// byte per pixel and give 0. LoadBinary refuses a file whose stride differs from this.
uint32_t PixelDataStride(const PixelFormatDesc& kFormat)
{
    return IsCompressedFormat(kFormat) ? 0 : uint32_t(kFormat.m_ucBitsPerPixel) / 8;
}
} // namespace

NiPixelData::NiPixelData() = default;

NiPixelData::NiPixelData(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat, uint32_t uiLevels,
                         uint32_t uiFaces)
    : NiPixelData(uiWidth, uiHeight, kFormat, uiLevels, uiFaces, Fill::ZEROED)
{
}

NiPixelData::NiPixelData(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat, uint32_t uiLevels,
                         uint32_t uiFaces, Fill eFill)
    : m_kPixelFormat(kFormat)
{
    if (uiLevels == 0)
        uiLevels = ComputeMipmapLevels(uiWidth, uiHeight);
    // Returning here leaves the members at their defaults apart from the format, so callers must
    // ask IsValid. A 32768-pixel side with the full chain needs 16 levels and ends here.
    if (uiWidth == 0 || uiHeight == 0 || uiLevels == 0 || uiLevels > kMaxMipmapLevels || uiFaces == 0 ||
        uiFaces > kMaxFaces)
        return;

    uint32_t auiWidths[kMaxMipmapLevels];
    uint32_t auiHeights[kMaxMipmapLevels];
    uint32_t auiOffsets[kMaxMipmapLevels + 1];
    uint64_t ulOffset = 0;
    for (uint32_t i = 0; i < uiLevels; ++i)
    {
        // The shorter side reaches 1 first and stays there: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and 1
        // x 1.
        auiWidths[i] = std::max(uiWidth >> i, 1u);
        auiHeights[i] = std::max(uiHeight >> i, 1u);
        // The cast loses nothing, because the check at the end of the previous round kept the
        // running offset within 32 bits.
        auiOffsets[i] = uint32_t(ulOffset);
        ulOffset += ComputeLevelSize(kFormat, auiWidths[i], auiHeights[i]);
        // Offsets and the face size are 32-bit values of the layout and of scene files.
        if (ulOffset > UINT32_MAX)
            return;
    }
    auiOffsets[uiLevels] = uint32_t(ulOffset);
    if (!Allocate(uiLevels, uiFaces, auiWidths, auiHeights, auiOffsets, eFill == Fill::ZEROED))
        return;
    // Set after the allocation succeeded, so empty data keeps stride 0.
    m_uiPixelStride = PixelDataStride(kFormat);
}

NiPixelData::NiPixelData(const NiPixelData& kOther)
    : NiObject(kOther), m_kPixelFormat(kOther.m_kPixelFormat), m_uiPixelStride(kOther.m_uiPixelStride)
{
    // A deep copy, so later changes to one image's palette do not show in the other. It is made
    // even when the source has no pixels.
    if (kOther.m_spPalette)
        m_spPalette = new NiPalette(*kOther.m_spPalette);
    if (!kOther.IsValid())
        return;
    // Zeroing is skipped because the copy below overwrites the pixel bytes. On failure the stride
    // returns to 0, while the format and the palette stay.
    if (!Allocate(kOther.m_uiMipmapLevels, kOther.m_uiFaces, kOther.m_puiWidth, kOther.m_puiHeight,
                  kOther.m_puiOffsetInBytes, false))
    {
        m_uiPixelStride = 0;
        return;
    }
    // Every face is copied, so a copied cube map keeps all six images.
    std::memcpy(m_pucPixels, kOther.m_pucPixels, size_t(GetTotalSizeInBytes()));
}

NiPixelData::~NiPixelData() = default;

NiObject* NiPixelData::CreateObject()
{
    return new NiPixelData;
}

uint32_t NiPixelData::ComputeMipmapLevels(uint32_t uiWidth, uint32_t uiHeight)
{
    if (uiWidth == 0 || uiHeight == 0)
        return 0;
    uint32_t uiLevels = 1;
    // Counts the halvings of the longer side: 256 x 64 halves 256 eight times to reach 1, giving 9
    // levels.
    for (uint32_t uiSide = std::max(uiWidth, uiHeight); uiSide > 1; uiSide >>= 1)
        ++uiLevels;
    return uiLevels;
}

uint64_t NiPixelData::ComputeLevelSize(const PixelFormatDesc& kFormat, uint32_t uiWidth, uint32_t uiHeight)
{
    if (IsCompressedFormat(kFormat))
    {
        // Sides round up to whole blocks, so a 1 x 1 level still takes one. 10 x 6 pixels make 3 x
        // 2 blocks, 48 bytes in DXT1 and 96 in the other compressed formats.
        const uint64_t ulBlocksWide = (uint64_t(uiWidth) + 3) / 4;
        const uint64_t ulBlocksHigh = (uint64_t(uiHeight) + 3) / 4;
        return ulBlocksWide * ulBlocksHigh * (kFormat.m_uiFormat == PixelFormatDesc::FORMAT_DXT1 ? 8 : 16);
    }
    // Two pixels share a byte here: 16 x 16 pixels take 128 bytes.
    if (kFormat.m_ucBitsPerPixel < 8)
        return uint64_t(uiWidth) * uiHeight / 2;
    return uint64_t(kFormat.m_ucBitsPerPixel / 8) * uiWidth * uiHeight;
}

bool NiPixelData::Allocate(uint32_t uiLevels, uint32_t uiFaces, const uint32_t* puiWidths, const uint32_t* puiHeights,
                           const uint32_t* puiOffsets, bool bZero)
{
    // The old block goes first, so a failed allocation leaves the data empty. For the same reason
    // the arrays passed in must not be this object's own: they would be freed before they are
    // copied.
    Free();
    const uint64_t ulFaceSize = puiOffsets[uiLevels];
    // Example: 4 x 4 pixels of 24 bits with 3 levels take 48 + 12 + 3 = 63 bytes a face. One face
    // rounds up to 16 words, and the arrays add 3 x 3 + 1 = 10, so the block has 26 words.
    // Rounding to words keeps the arrays behind the pixels aligned.
    const uint64_t ulPixelWords = uiFaces * ((ulFaceSize + 3) / 4);
    const uint64_t ulWords = ulPixelWords + 3 * uint64_t(uiLevels) + 1;
    // The nothrow form turns lack of memory into a false answer, which the callers handle by
    // leaving the data empty or marking the file malformed.
    m_spBlock.reset(new (std::nothrow) uint32_t[size_t(ulWords)]);
    if (!m_spBlock)
        return false;
    if (bZero)
    {
        std::memset(m_spBlock.get(), 0, size_t(ulPixelWords) * 4);
    }
    else
    {
        // The pad bytes after the last face are never written by a caller; they are zeroed so
        // that the block holds no stale memory.
        const uint64_t ulUsed = ulFaceSize * uiFaces;
        std::memset(reinterpret_cast<uint8_t*>(m_spBlock.get()) + ulUsed, 0, size_t(ulPixelWords * 4 - ulUsed));
    }
    m_pucPixels = reinterpret_cast<uint8_t*>(m_spBlock.get());
    m_puiWidth = m_spBlock.get() + ulPixelWords;
    m_puiHeight = m_puiWidth + uiLevels;
    m_puiOffsetInBytes = m_puiHeight + uiLevels;
    std::memcpy(m_puiWidth, puiWidths, sizeof(uint32_t) * uiLevels);
    std::memcpy(m_puiHeight, puiHeights, sizeof(uint32_t) * uiLevels);
    std::memcpy(m_puiOffsetInBytes, puiOffsets, sizeof(uint32_t) * (uiLevels + 1));
    m_uiMipmapLevels = uiLevels;
    m_uiFaces = uiFaces;
    m_uiRevID = 1;
    return true;
}

// Clears the block and what describes it. Format, palette, stride and revision stay, so a caller
// that needs them reset must do so itself.
void NiPixelData::Free()
{
    m_spBlock.reset();
    m_pucPixels = nullptr;
    m_puiWidth = m_puiHeight = m_puiOffsetInBytes = nullptr;
    m_uiMipmapLevels = 0;
    m_uiFaces = 0;
}

void NiPixelData::SetPalette(NiPalette* pkPalette)
{
    m_spPalette = pkPalette;
}

uint32_t NiPixelData::GetWidth(uint32_t uiLevel) const
{
    return uiLevel < m_uiMipmapLevels ? m_puiWidth[uiLevel] : 0;
}

uint32_t NiPixelData::GetHeight(uint32_t uiLevel) const
{
    return uiLevel < m_uiMipmapLevels ? m_puiHeight[uiLevel] : 0;
}

uint32_t NiPixelData::GetSizeInBytes(uint32_t uiLevel) const
{
    // The last level needs no special case, because the extra offset at the end of the array holds
    // the face size.
    return uiLevel < m_uiMipmapLevels ? m_puiOffsetInBytes[uiLevel + 1] - m_puiOffsetInBytes[uiLevel] : 0;
}

uint32_t NiPixelData::GetOffsetInBytes(uint32_t uiLevel) const
{
    // The level count itself is allowed as an index here, unlike in the other accessors, since the
    // array has one more offset than levels.
    return m_puiOffsetInBytes && uiLevel <= m_uiMipmapLevels ? m_puiOffsetInBytes[uiLevel] : 0;
}

uint32_t NiPixelData::GetFaceSizeInBytes() const
{
    return m_puiOffsetInBytes ? m_puiOffsetInBytes[m_uiMipmapLevels] : 0;
}

uint8_t* NiPixelData::GetPixels(uint32_t uiLevel, uint32_t uiFace)
{
    if (!m_pucPixels || uiLevel >= m_uiMipmapLevels || uiFace >= m_uiFaces)
        return nullptr;
    // Faces follow each other at the exact face size, not the rounded one; the padding gathers
    // after the last face. With 63-byte faces, face 2 starts at byte 126.
    return m_pucPixels + size_t(uiFace) * GetFaceSizeInBytes() + m_puiOffsetInBytes[uiLevel];
}

const uint8_t* NiPixelData::GetPixels(uint32_t uiLevel, uint32_t uiFace) const
{
    return const_cast<NiPixelData*>(this)->GetPixels(uiLevel, uiFace);
}

void NiPixelData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    Free();
    m_kPixelFormat.LoadBinary(kStream);
    // The palette may not be loaded yet, so the id is just noted here and ResolveLinks fetches the
    // object. The reads must keep the order in which SaveBinary writes.
    kStream.ReadLinkId();

    uint32_t uiLevels = 0;
    uint32_t uiStride = 0;
    kStream.ReadUInt32(uiLevels);
    kStream.ReadUInt32(uiStride);
    // Must come before the loop, which fills fixed arrays of kMaxMipmapLevels elements.
    if (uiLevels > kMaxMipmapLevels)
    {
        kStream.SetMalformed("(pixel data has more mipmap levels than it can hold)");
        return;
    }
    uint32_t auiWidths[kMaxMipmapLevels];
    uint32_t auiHeights[kMaxMipmapLevels];
    uint32_t auiOffsets[kMaxMipmapLevels + 1];
    for (uint32_t i = 0; i < uiLevels; ++i)
    {
        kStream.ReadUInt32(auiWidths[i]);
        kStream.ReadUInt32(auiHeights[i]);
        kStream.ReadUInt32(auiOffsets[i]);
    }
    uint32_t uiFaceSize = 0;
    kStream.ReadUInt32(uiFaceSize);
    // The face size closes the offset array, so the level check below can treat the last level
    // like the others.
    auiOffsets[uiLevels] = uiFaceSize;
    uint32_t uiFaces = 1;
    if (kStream.GetFileVersion() >= kPixelDataVersionFaces)
        kStream.ReadUInt32(uiFaces);
    // Stops before any value from a stream already marked malformed is used to size memory.
    if (kStream.IsMalformed())
        return;

    m_uiPixelStride = uiStride;
    // A face count of 0 is accepted here, since that is what SaveBinary writes for empty data.
    if (uiLevels == 0)
    {
        // Empty pixel data: nothing follows.
        if (uiFaceSize != 0 || uiFaces > kMaxFaces)
            kStream.SetMalformed("(empty pixel data with a size)");
        return;
    }
    if (uiFaces == 0 || uiFaces > kMaxFaces)
    {
        kStream.SetMalformed("(pixel data with a face count other than 1 to 6)");
        return;
    }
    if (uiStride != PixelDataStride(m_kPixelFormat))
    {
        kStream.SetMalformed("(pixel data whose stride does not match its format)");
        return;
    }
    // Each level must hold its width x height pixels before the next level starts, so no reader
    // of a level leaves the face.
    for (uint32_t i = 0; i < uiLevels; ++i)
    {
        const uint64_t ulNeeded = ComputeLevelSize(m_kPixelFormat, auiWidths[i], auiHeights[i]);
        // The order comparison comes first because the unsigned subtraction would wrap if the
        // offsets went backwards. Levels may be larger than needed, but not smaller.
        if (auiOffsets[i + 1] < auiOffsets[i] || auiOffsets[i + 1] - auiOffsets[i] < ulNeeded)
        {
            kStream.SetMalformed("(pixel data whose level sizes do not match its format)");
            return;
        }
    }
    // Asked before allocating, so a false size in a damaged file does not lead to a large
    // allocation.
    if (!kStream.CheckReadCount(uiFaces, uiFaceSize))
        return;
    if (!Allocate(uiLevels, uiFaces, auiWidths, auiHeights, auiOffsets))
    {
        kStream.SetMalformed("(pixel data cannot be allocated)");
        return;
    }
    for (uint32_t uiFace = 0; uiFace < uiFaces; ++uiFace)
    {
        // Read face by face because one face's size fits 32 bits while the total of six may not.
        // Allocate zeroed the block, so a read that stops early leaves zeros in the faces not
        // reached.
        if (uiFaceSize > 0 && !kStream.ReadArray(m_pucPixels + size_t(uiFace) * uiFaceSize, uiFaceSize, 1))
            return;
    }
}

void NiPixelData::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    NiObject* pkLinked = kStream.GetObjectFromLinkId();
    NiPalette* pkPalette =
        IsKindOf(&NiPalette::ms_kTypeRecord, pkLinked) ? static_cast<NiPalette*>(pkLinked) : nullptr;
    // A missing link is fine and leaves the palette null; a link to an object of another class is
    // an error.
    if (pkLinked && !pkPalette)
    {
        kStream.SetMalformed("(pixel data links an object that is not a palette)");
        return;
    }
    if (pkPalette && (m_kPixelFormat.m_uiFormat == PixelFormatDesc::FORMAT_PAL ||
                      m_kPixelFormat.m_uiFormat == PixelFormatDesc::FORMAT_PALALPHA))
    {
        // Every index value of the format must name an entry.
        const uint32_t uiIndexBits = std::min<uint32_t>(m_kPixelFormat.m_ucBitsPerPixel, 8);
        if (pkPalette->GetNumEntries() < (1u << uiIndexBits))
        {
            kStream.SetMalformed("(a palette is shorter than its pixel data's format needs)");
            return;
        }
    }
    m_spPalette = pkPalette;
}

bool NiPixelData::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiObject::RegisterForSave(kStream))
        return false;
    // SaveBinary writes a link to the palette, so the palette has to be registered with the stream
    // as well. It is skipped when the base call answers false.
    if (m_spPalette)
        m_spPalette->RegisterForSave(kStream);
    return true;
}

void NiPixelData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    m_kPixelFormat.SaveBinary(kStream);
    // Written in the place where LoadBinary reads the link id; a change to the order on one side
    // needs the same change on the other.
    kStream.SaveLinkId(m_spPalette.get());
    kStream.WriteUInt32(m_uiMipmapLevels);
    kStream.WriteUInt32(m_uiPixelStride);
    for (uint32_t i = 0; i < m_uiMipmapLevels; ++i)
    {
        kStream.WriteUInt32(m_puiWidth[i]);
        kStream.WriteUInt32(m_puiHeight[i]);
        kStream.WriteUInt32(m_puiOffsetInBytes[i]);
    }
    const uint32_t uiFaceSize = GetFaceSizeInBytes();
    kStream.WriteUInt32(uiFaceSize);
    kStream.WriteUInt32(m_uiFaces);
    for (uint32_t uiFace = 0; uiFace < m_uiFaces && m_pucPixels; ++uiFace)
    {
        if (uiFaceSize > 0)
            kStream.WriteArray(m_pucPixels + size_t(uiFace) * uiFaceSize, uiFaceSize, 1);
    }
}

bool NiPixelData::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiPixelData* pkData = static_cast<const NiPixelData*>(pkOther);
    if (m_kPixelFormat.Differs(pkData->m_kPixelFormat))
        return false;
    if (m_spPalette && (!pkData->m_spPalette || !m_spPalette->IsEqual(pkData->m_spPalette.get())))
        return false;
    // The level counts must match before the loop below, which indexes both objects' arrays with
    // this one's count. The revision is not compared.
    if (m_uiMipmapLevels != pkData->m_uiMipmapLevels || m_uiPixelStride != pkData->m_uiPixelStride ||
        m_uiFaces != pkData->m_uiFaces || GetFaceSizeInBytes() != pkData->GetFaceSizeInBytes())
        return false;
    for (uint32_t i = 0; i < m_uiMipmapLevels; ++i)
    {
        if (m_puiWidth[i] != pkData->m_puiWidth[i] || m_puiHeight[i] != pkData->m_puiHeight[i] ||
            m_puiOffsetInBytes[i] != pkData->m_puiOffsetInBytes[i])
            return false;
    }
    // Two images without pixels are equal here; one with and one without are not. It also keeps
    // null pointers away from memcmp.
    if (!m_pucPixels || !pkData->m_pucPixels)
        return m_pucPixels == pkData->m_pucPixels;
    return std::memcmp(m_pucPixels, pkData->m_pucPixels, size_t(GetTotalSizeInBytes())) == 0;
}

void NiPixelData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiPixelData::ms_kTypeRecord.GetName()));
    // Empty data is listed with width and height 0, as the accessors check the level.
    kLines.Add(ViewerStringUInt("Width", GetWidth(0)));
    kLines.Add(ViewerStringUInt("Height", GetHeight(0)));
    kLines.Add(ViewerStringUInt("m_uiMipmapLevels", m_uiMipmapLevels));
    kLines.Add(ViewerStringUInt("m_uiFaces", m_uiFaces));
    kLines.Add(ViewerStringUInt("TotalSizeInBytes", uint32_t(GetTotalSizeInBytes())));
    kLines.Add(ViewerStringUInt("FaceSizeInBytes", GetFaceSizeInBytes()));
}
