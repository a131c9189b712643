#pragma once
// NiTextureFormatPrefs: the three preferences a texture hands to the renderer when it chooses
// the pixel format of its device copy (NiRenderer::FindClosestPixelFormat). Only the renderer
// gives the values other than the defaults their meaning.
#include <cstdint>

struct NiTextureFormatPrefs
{
    // Requested layout of the renderer's copy.
    enum PixelLayout : uint32_t
    {
        PALETTIZED_8 = 0,
        HIGH_COLOR_16 = 1,
        TRUE_COLOR_32 = 2,
        COMPRESSED = 3,
        BUMPMAP = 4,
        PALETTIZED_4 = 5,
        PIX_DEFAULT = 6,
        SINGLE_COLOR_8 = 7,
        SINGLE_COLOR_16 = 8,
        SINGLE_COLOR_32 = 9,
        DOUBLE_COLOR_32 = 10,
        DOUBLE_COLOR_64 = 11,
        FLOAT_COLOR_64 = 12,
        FLOAT_COLOR_128 = 13,
    };
    // Requested alpha handling.
    enum AlphaFormat : uint32_t
    {
        ALPHA_NONE = 0,
        ALPHA_BINARY = 1,
        ALPHA_SMOOTH = 2,
        ALPHA_DEFAULT = 3,
    };
    // Whether mipmaps are built.
    enum MipMapFormat : uint32_t
    {
        MIP_NO = 0,
        MIP_YES = 1,
        MIP_DEFAULT = 2,
    };

    uint32_t m_ePixelLayout = PIX_DEFAULT;
    uint32_t m_eAlphaFormat = ALPHA_DEFAULT;
    uint32_t m_eMipMapped = MIP_DEFAULT;

    friend bool operator==(const NiTextureFormatPrefs& kA, const NiTextureFormatPrefs& kB)
    {
        return kA.m_ePixelLayout == kB.m_ePixelLayout && kA.m_eAlphaFormat == kB.m_eAlphaFormat &&
               kA.m_eMipMapped == kB.m_eMipMapped;
    }

    // The process-wide default preferences {6, 3, 2}, used wherever a texture is made without
    // explicit preferences.
    static const NiTextureFormatPrefs ms_kDefault;
};

inline constexpr NiTextureFormatPrefs NiTextureFormatPrefs::ms_kDefault{};
