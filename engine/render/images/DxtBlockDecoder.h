#pragma once
// DxtBlockDecoder: the state of one DXT decompression: the alpha-block routine of the current
// format (none for DXT1), the colour-block routine, a cursor into the compressed data and the
// destination row pitch. Each whole 4 x 4 block is decoded straight into the destination; a
// block cut by the level's right or bottom edge goes through a 64-byte scratch block of R, G, B,
// A bytes and is copied row by row. Not synchronised: the
// converter that owns it uses it on one thread.
#include "engine/core/object/NiRefPtr.h"

#include <cstddef>
#include <cstdint>

class NiPixelData;

class DxtBlockDecoder
{
public:
    // No alpha routine and the four-colour routine.
    DxtBlockDecoder();

    // New RGBA32 pixel data of the source's size, levels and faces holding the decoded blocks;
    // null unless the source's format code is 4, 5 or 6, or when a level of the source is shorter
    // than its blocks need.
    NiRefPtr<NiPixelData> Decompress(const NiPixelData& kSource);

    // Each routine writes 4 rows of 4 R, G, B, A pixels, uiPitch bytes apart (16: one packed
    // 64-byte block).
    // Decodes one 8-byte DXT1 colour block (punch-through alpha) into 16 R, G, B, A pixels.
    static void DecodeDxt1ColorBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch = 16);
    // Decodes the 8-byte colour block of DXT3 and DXT5 (always four colours) into R, G and B of
    // 16 pixels; alpha is left as it is.
    static void DecodeFourColorBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch = 16);
    // Writes the alpha of 16 pixels from an 8-byte explicit (4-bit) alpha block.
    static void DecodeExplicitAlphaBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch = 16);
    // Writes the alpha of 16 pixels from an 8-byte interpolated alpha block.
    static void DecodeInterpolatedAlphaBlock(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch = 16);

private:
    using BlockRoutine = void (*)(const uint8_t* pucBlock, uint8_t* pucRgba, size_t uiPitch);

    // Chooses the routines for a format code; false for codes other than 4, 5 and 6.
    bool SelectRoutines(uint32_t uiFormat);
    // Decodes one level of uiWidth x uiHeight pixels from the cursor into pucDest.
    void DecodeLevel(uint32_t uiWidth, uint32_t uiHeight, uint8_t* pucDest);

    BlockRoutine m_pfnAlphaBlock = nullptr;
    BlockRoutine m_pfnColorBlock = nullptr;
    const uint8_t* m_pucCursor = nullptr;
    uint32_t m_uiDestPitch = 0;
};
