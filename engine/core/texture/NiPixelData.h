#pragma once
// NiPixelData: one image as the engine holds it: a pixel format, a palette for palettized
// formats, and one block of pixels with every mipmap level of every face (1 face, or 6 for a
// cube map), with the per-level widths, heights and byte offsets.
//
// Layout: the pixels and the three per-level arrays live in one allocation: faces x (face size
// rounded up to a multiple of 4) bytes of pixels, then the widths, the heights and the offsets
// (3 x levels + 1 words). Face f, level l starts at pixels + f x face size + offset[l]; the last
// offset is the face size. The layout does not change after construction or loading; whoever
// changes the pixels raises the revision (MarkAsChanged). Main thread, except reference counting.
//
// Sizes are checked: a construction whose level count exceeds kMaxMipmapLevels or whose byte
// counts do not fit 32 bits leaves the data empty (IsValid false); a scene file with such values,
// inconsistent level sizes or a palette shorter than the format needs is refused as malformed.
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/PixelFormatDesc.h"

#include <cstdint>
#include <memory>

class NiPalette;

class NiPixelData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiPixelData, NiObject)

public:
    // Most mipmap levels one image may have (a longer side below 32768 pixels).
    static constexpr uint32_t kMaxMipmapLevels = 15;
    // Most faces (a cube map).
    static constexpr uint32_t kMaxFaces = 6;

    // Empty data: default format, no palette, no pixels, 0 levels, stride 0, 0 faces, revision 1.
    NiPixelData();
    // A block for width x height pixels in the format: uiLevels levels (0: the full chain down to
    // 1 x 1), uiFaces faces. The pixels are zeroed. Empty (IsValid false) when the level count
    // exceeds kMaxMipmapLevels, the size is 0, the faces are not 1 to 6 or the bytes do not fit.
    NiPixelData(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat, uint32_t uiLevels = 1,
                uint32_t uiFaces = 1);
    // Whether a new block is zeroed. UNFILLED is for callers that write every pixel byte of every
    // level and face at once (image readers, decompression), so the block is not written twice.
    enum class Fill : uint8_t
    {
        ZEROED,
        UNFILLED,
    };
    // As above, zeroing the pixels only when eFill is ZEROED.
    NiPixelData(uint32_t uiWidth, uint32_t uiHeight, const PixelFormatDesc& kFormat, uint32_t uiLevels,
                uint32_t uiFaces, Fill eFill);
    // Same format, levels, stride, faces and arrays; a new palette copied from the other's (when
    // it has one); a fresh pixel block holding a copy of all the other's faces; revision 1.
    NiPixelData(const NiPixelData& kOther);
    ~NiPixelData() override;
    NiPixelData& operator=(const NiPixelData&) = delete;

    static NiObject* CreateObject();

    // 0 when either side is 0; else the larger of floor(log2(side)) + 1 of the two sides.
    static uint32_t ComputeMipmapLevels(uint32_t uiWidth, uint32_t uiHeight);
    // Bytes of one level of w x h pixels in the format: whole 4 x 4 blocks for codes 4 to 6 (8
    // bytes each for code 4, else 16), w x h / 2 below 8 bits per pixel, else bytes per pixel x
    // w x h. 64-bit so that no product overflows.
    static uint64_t ComputeLevelSize(const PixelFormatDesc& kFormat, uint32_t uiWidth, uint32_t uiHeight);

    // Whether the data holds pixels (a construction or load that succeeded with at least 1 level).
    bool IsValid() const { return m_pucPixels != nullptr; }

    const PixelFormatDesc& GetPixelFormat() const { return m_kPixelFormat; }
    NiPalette* GetPalette() const { return m_spPalette.get(); }
    // Replaces the palette reference (old released, new referenced; nothing for the same one).
    void SetPalette(NiPalette* pkPalette);

    // Level-0 values when no level is given. 0 for a level at or beyond the level count.
    uint32_t GetWidth(uint32_t uiLevel = 0) const;
    uint32_t GetHeight(uint32_t uiLevel = 0) const;
    // Bytes of one level of one face; 0 beyond the levels.
    uint32_t GetSizeInBytes(uint32_t uiLevel = 0) const;
    // Byte offset of a level within a face (the face size for uiLevel == levels).
    uint32_t GetOffsetInBytes(uint32_t uiLevel) const;
    uint32_t GetFaceSizeInBytes() const;
    // Face size x faces.
    uint64_t GetTotalSizeInBytes() const { return uint64_t(GetFaceSizeInBytes()) * m_uiFaces; }
    uint32_t GetNumMipmapLevels() const { return m_uiMipmapLevels; }
    uint32_t GetNumFaces() const { return m_uiFaces; }
    uint32_t GetPixelStride() const { return m_uiPixelStride; }
    uint32_t GetRevisionID() const { return m_uiRevID; }
    void MarkAsChanged() { ++m_uiRevID; }

    // The first byte of a level of a face; null beyond the levels or faces or without pixels.
    uint8_t* GetPixels(uint32_t uiLevel = 0, uint32_t uiFace = 0);
    const uint8_t* GetPixels(uint32_t uiLevel = 0, uint32_t uiFace = 0) const;

    // After the NiObject part and the format: palette link, levels, stride, per-level width,
    // height and offset, the face size, faces (from 10.3.0.6) and face size x faces pixel bytes.
    void LoadBinary(NiObjectStream& kStream) override;
    // Takes the palette; a link to another class, or a palette shorter than a palettized format
    // needs, is dropped and marks the file malformed.
    void ResolveLinks(NiObjectStream& kStream) override;
    // Registers the palette too.
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // NiObject parts match, formats do not differ, palettes equal (when this one has one), levels,
    // stride, per-level arrays, face size and faces equal, and the bytes of every face equal.
    bool IsEqual(const NiObject* pkOther) const override;
    // The "NiPixelData" header, "Width", "Height", "m_uiMipmapLevels", "m_uiFaces",
    // "TotalSizeInBytes" and "FaceSizeInBytes".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // Allocates the block for the given arrays (levels + 1 offsets); false when it cannot hold
    // them. The arrays are copied in; the pixels are zeroed when bZero is set.
    bool Allocate(uint32_t uiLevels, uint32_t uiFaces, const uint32_t* puiWidths, const uint32_t* puiHeights,
                  const uint32_t* puiOffsets, bool bZero = true);
    void Free();

    PixelFormatDesc m_kPixelFormat;
    NiRefPtr<NiPalette> m_spPalette;
    std::unique_ptr<uint32_t[]> m_spBlock;
    uint8_t* m_pucPixels = nullptr;
    uint32_t* m_puiWidth = nullptr;
    uint32_t* m_puiHeight = nullptr;
    uint32_t* m_puiOffsetInBytes = nullptr;
    uint32_t m_uiMipmapLevels = 0;
    uint32_t m_uiPixelStride = 0;
    uint32_t m_uiRevID = 1;
    uint32_t m_uiFaces = 0;
};
