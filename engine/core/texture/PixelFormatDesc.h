#pragma once
// PixelFormatDesc: the pixel-format descriptor shared by pixel data, textures, buffers, the image
// readers and the renderers. A plain record: flags, bits per pixel, format code, tiling, renderer
// hint, extra data and four channel descriptors, channel 0 holding the least significant bits.
//
// The renderer hint (the device renderer keeps its device format code there) matches any value
// when it is -1; the extra data (the device renderer's format slot) is carried but never compared.
// The predefined descriptors below are constants, built before any code runs.
#include <cstdint>

class NiObjectStream;

struct PixelFormatDesc
{
    // Format codes.
    enum Format : uint32_t
    {
        FORMAT_RGB = 0,            // colour without alpha
        FORMAT_RGBA = 1,           // colour with alpha
        FORMAT_PAL = 2,            // palettized
        FORMAT_PALALPHA = 3,       // palettized with alpha
        FORMAT_DXT1 = 4,           // 8 bytes per 4 x 4 block
        FORMAT_DXT3 = 5,           // 16 bytes per block
        FORMAT_DXT5 = 6,           // 16 bytes per block
        FORMAT_BUMP = 8,           // two offset channels
        FORMAT_BUMPLUMA = 9,       // two offset channels, luminance and filler
        FORMAT_ONE_CHANNEL = 11,
        FORMAT_TWO_CHANNEL = 12,
        FORMAT_RGBX = 14,
        FORMAT_DEPTH_STENCIL = 15,
        FORMAT_UNKNOWN = 16,       // a description that could not be converted
    };
    // Channel component codes.
    enum Component : uint32_t
    {
        COMP_RED = 0,
        COMP_GREEN = 1,
        COMP_BLUE = 2,
        COMP_ALPHA = 3,
        COMP_COMPRESSED = 4,
        COMP_OFFSET_U = 5,
        COMP_OFFSET_V = 6,
        COMP_OFFSET_W = 7,
        COMP_OFFSET_Q = 8,
        COMP_LUMA = 9,
        COMP_FILLER = 14,
        COMP_INTENSITY = 15,
        COMP_INDEX = 16,
        COMP_DEPTH = 17,
        COMP_STENCIL = 18,
        COMP_EMPTY = 19,
    };
    // Channel representation codes.
    enum Representation : uint32_t
    {
        REP_NORM_INT = 0,
        REP_HALF = 1,
        REP_FLOAT = 2,
        REP_INDEX = 3,
        REP_COMPRESSED = 4,
        REP_UNKNOWN = 5,
    };

    struct Channel
    {
        uint32_t m_uiComponent = COMP_EMPTY;
        uint32_t m_uiRepresentation = REP_UNKNOWN;
        uint8_t m_ucBits = 0;
        uint8_t m_ucFlag = 1;

        friend constexpr bool operator==(const Channel& kA, const Channel& kB)
        {
            return kA.m_uiComponent == kB.m_uiComponent && kA.m_uiRepresentation == kB.m_uiRepresentation &&
                   kA.m_ucBits == kB.m_ucBits && kA.m_ucFlag == kB.m_ucFlag;
        }
    };

    static constexpr uint32_t kChannelCount = 4;
    // Bytes of the descriptor in scene files of version 10.3.0.3 and later.
    static constexpr uint32_t kStreamSize = 58;

    uint8_t m_ucFlags = 1;          // bit 0: channels stored lowest first (every descriptor built here)
    uint8_t m_ucBitsPerPixel = 8;   // 0 for block-compressed formats
    uint32_t m_uiFormat = FORMAT_PAL;
    uint32_t m_uiTiling = 0;
    int32_t m_iRendererHint = -1;
    uint32_t m_uiExtraData = 0;
    Channel m_akChannels[kChannelCount] = {{COMP_INDEX, REP_INDEX, 8, 1}, {}, {}, {}};

    // The default descriptor: flags 1, 8 bits, palettized, one 8-bit index channel.
    constexpr PixelFormatDesc() = default;

    // Copies every field.
    void Assign(const PixelFormatDesc& kOther) { *this = kOther; }

    // False exactly when flags, format code, tiling, bits per pixel and the four channels are
    // equal and the renderer hints are equal or either is -1. Extra data is not compared.
    bool Differs(const PixelFormatDesc& kOther) const;
    // The negation of Differs.
    bool Equals(const PixelFormatDesc& kOther) const { return !Differs(kOther); }
    friend bool operator==(const PixelFormatDesc& kA, const PixelFormatDesc& kB) { return kA.Equals(kB); }
    friend bool operator!=(const PixelFormatDesc& kA, const PixelFormatDesc& kB) { return kA.Differs(kB); }

    uint32_t GetFormat() const { return m_uiFormat; }
    uint8_t GetBitsPerPixel() const { return m_ucBitsPerPixel; }
    int32_t GetRendererHint() const { return m_iRendererHint; }
    void SetRendererHint(int32_t iHint) { m_iRendererHint = iHint; }
    uint32_t GetExtraData() const { return m_uiExtraData; }
    void SetExtraData(uint32_t uiData) { m_uiExtraData = uiData; }

    // The bits the component occupies in a pixel value: the first channel of that component,
    // shifted past the bits of the channels before it. 0 when there is no such channel or it has
    // 0 bits. With flags bit 0 clear the mask's bytes are reversed and shifted right by
    // (32 - bits per pixel) mod 32.
    uint32_t GetChannelMask(uint32_t uiComponent) const;
    // The bit position of the component's lowest bit (0 when there is no such channel). With
    // flags bit 0 clear: bits per pixel - channel bits - position.
    uint8_t GetChannelShift(uint32_t uiComponent) const;
    // The bit count of the first channel of the component; 0 when none.
    uint8_t GetChannelBits(uint32_t uiComponent) const;

    // A descriptor from a mask-based description: flags 1, the bits, tiling 0, hint -1, format
    // code 1 with a non-zero alpha mask else 0; red, green and blue in ascending mask order, then
    // alpha; zero masks skipped, the remaining channels empty.
    static PixelFormatDesc FromMasks(uint8_t ucBitsPerPixel, uint32_t uiRedMask, uint32_t uiGreenMask,
                                     uint32_t uiBlueMask, uint32_t uiAlphaMask);
    // The descriptor of an old scene-file description (format code, bits, masks): one of the
    // predefined descriptors, or the fields set so far with format code 16 when the combination
    // is not one the engine knows.
    static PixelFormatDesc FromOldDescription(uint32_t uiFormat, uint32_t uiBitsPerPixel, uint32_t uiRedMask,
                                              uint32_t uiGreenMask, uint32_t uiBlueMask, uint32_t uiAlphaMask);

    // Reads the descriptor in the layout of the stream's file version (the 58-byte form from
    // 10.3.0.3, the mask form before it, converted with FromOldDescription).
    void LoadBinary(NiObjectStream& kStream);
    // Writes the 58-byte form.
    void SaveBinary(NiObjectStream& kStream) const;

    // Predefined descriptors (flags 1, tiling 0, hint -1, extra 0; channels lowest first).
    static const PixelFormatDesc BGR565;     // 0, 16 bits: blue 5, green 6, red 5
    static const PixelFormatDesc RGB24;      // 0, 24 bits: red 8, green 8, blue 8
    static const PixelFormatDesc BGR24;      // 0, 24 bits: blue 8, green 8, red 8
    static const PixelFormatDesc RGBA5551;   // 1, 16 bits: red 5, green 5, blue 5, alpha 1
    static const PixelFormatDesc BGRA5551;   // 1, 16 bits: blue 5, green 5, red 5, alpha 1
    static const PixelFormatDesc BGRA4444;   // 1, 16 bits: blue 4, green 4, red 4, alpha 4
    static const PixelFormatDesc BGRA32;     // 1, 32 bits: blue 8, green 8, red 8, alpha 8
    static const PixelFormatDesc RGBA32;     // 1, 32 bits: red 8, green 8, blue 8, alpha 8
    static const PixelFormatDesc PAL4;       // 2, 4 bits: index 4
    static const PixelFormatDesc PALA4;      // 3, 4 bits: index 4
    static const PixelFormatDesc PAL8;       // 2, 8 bits: index 8
    static const PixelFormatDesc PALA8;      // 3, 8 bits: index 8
    static const PixelFormatDesc DXT1;       // 4, compressed
    static const PixelFormatDesc DXT3;       // 5, compressed
    static const PixelFormatDesc DXT5;       // 6, compressed
    static const PixelFormatDesc BUMP16;     // 8, 16 bits: offset u 8, offset v 8
    static const PixelFormatDesc BUMPLUMA32; // 9, 32 bits: offset u 8, offset v 8, luminance 8, filler 8
    static const PixelFormatDesc RGBA64H;    // 1, 64 bits: red, green, blue, alpha as 16-bit floats
    static const PixelFormatDesc RGBA128F;   // 1, 128 bits: red, green, blue, alpha as 32-bit floats
    static const PixelFormatDesc R16H;       // 11, 16 bits: red as a 16-bit float
    static const PixelFormatDesc R32F;       // 11, 32 bits: red as a 32-bit float
    static const PixelFormatDesc RG16H;      // 12, 32 bits: red, green as 16-bit floats
    static const PixelFormatDesc RG32F;      // 12, 64 bits: red, green as 32-bit floats

};

// True for the block-compressed format codes 4, 5 and 6.
inline bool IsCompressedFormat(const PixelFormatDesc& kDesc)
{
    return kDesc.m_uiFormat >= PixelFormatDesc::FORMAT_DXT1 && kDesc.m_uiFormat <= PixelFormatDesc::FORMAT_DXT5;
}

// True for the palettized format codes 2 and 3.
inline bool IsPalettized(const PixelFormatDesc& kDesc)
{
    return kDesc.m_uiFormat == PixelFormatDesc::FORMAT_PAL || kDesc.m_uiFormat == PixelFormatDesc::FORMAT_PALALPHA;
}
