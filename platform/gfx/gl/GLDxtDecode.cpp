/*
 * Unpacks DXT1, DXT3 and DXT5 images into 32-bit pixels in B, G, R, A byte order. DecodeDxtToBgra
 * walks the 4 by 4 blocks, gets a palette of four colours from DxtColors and, for DXT3 and DXT5,
 * 16 separate alpha values, then writes each texel that lies inside the image. The helpers keep no
 * state.
 */
#include "platform/gfx/gl/GLDxtDecode.h"

namespace d3d9
{
namespace
{
uint16_t DxtRead16(const uint8_t* puc) { return static_cast<uint16_t>(puc[0] | (puc[1] << 8)); }

// The four colours of a colour block, B, G, R, A each; three colours and transparent black when
// the first endpoint is not above the second (DXT1 only).
void DxtColors(const uint8_t* pucBlock, bool bThreeColorMode, uint8_t aaucColors[4][4])
{
    const uint16_t ausEnds[2] = {DxtRead16(pucBlock), DxtRead16(pucBlock + 2)};
    for (int i = 0; i < 2; ++i)
    {
        const uint32_t uiR = (ausEnds[i] >> 11) & 0x1F;
        const uint32_t uiG = (ausEnds[i] >> 5) & 0x3F;
        const uint32_t uiB = ausEnds[i] & 0x1F;
        // Repeating the top bits in the low ones stretches the value over the full range: 31
        // becomes 255 and 16 becomes 132, where a plain shift would stop at 248.
        aaucColors[i][0] = static_cast<uint8_t>((uiB << 3) | (uiB >> 2));
        aaucColors[i][1] = static_cast<uint8_t>((uiG << 2) | (uiG >> 4));
        aaucColors[i][2] = static_cast<uint8_t>((uiR << 3) | (uiR >> 2));
        aaucColors[i][3] = 255;
    }
    // The packed 16-bit values are compared, and equal endpoints select three colours.
    const bool bFour = !bThreeColorMode || ausEnds[0] > ausEnds[1];
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t uiA = aaucColors[0][c];
        const uint32_t uiB = aaucColors[1][c];
        // Endpoint values 255 and 0 give 170 and 85 with four colours, or 127 and 0 with three.
        aaucColors[2][c] = static_cast<uint8_t>(bFour ? (2 * uiA + uiB) / 3 : (uiA + uiB) / 2);
        aaucColors[3][c] = static_cast<uint8_t>(bFour ? (uiA + 2 * uiB) / 3 : 0);
    }
    aaucColors[2][3] = 255;
    aaucColors[3][3] = bFour ? 255 : 0;
}

// The 16 alpha values of a DXT5 alpha block.
void DxtInterpolatedAlpha(const uint8_t* pucBlock, uint8_t aucAlpha[16])
{
    uint8_t aucTable[8];
    aucTable[0] = pucBlock[0];
    aucTable[1] = pucBlock[1];
    // The order of the endpoints picks the table: 200 and 60 give six steps between, starting with
    // 180, while 60 and 200 give four, starting with 88, plus fixed 0 and 255.
    if (aucTable[0] > aucTable[1])
    {
        for (int i = 1; i < 7; ++i)
            aucTable[i + 1] = static_cast<uint8_t>(((7 - i) * aucTable[0] + i * aucTable[1]) / 7);
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            aucTable[i + 1] = static_cast<uint8_t>(((5 - i) * aucTable[0] + i * aucTable[1]) / 5);
        aucTable[6] = 0;
        aucTable[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 5 uses bits 15 to 17), so all 48 bits are
    // gathered first.
    uint64_t uiBits = 0;
    for (int i = 0; i < 6; ++i)
        uiBits |= static_cast<uint64_t>(pucBlock[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        aucAlpha[i] = aucTable[(uiBits >> (3 * i)) & 7];
}
} // namespace

// pucPixels must have room for width * height * 4 bytes, with no padding between rows. False means
// another format or too little block data, and nothing has been written.
bool DecodeDxtToBgra(D3DFORMAT eFormat, const uint8_t* pucBlocks, size_t uiBlockBytes, uint32_t uiWidth,
                     uint32_t uiHeight, uint8_t* pucPixels)
{
    if (eFormat != D3DFMT_DXT1 && eFormat != D3DFMT_DXT3 && eFormat != D3DFMT_DXT5)
        return false;
    const size_t uiBlockSize = eFormat == D3DFMT_DXT1 ? 8 : 16;
    // Partial blocks count whole: 5 by 5 pixels need 2 by 2 blocks, 32 bytes in DXT1.
    const uint32_t uiBlocksWide = (uiWidth + 3) / 4;
    const uint32_t uiBlocksHigh = (uiHeight + 3) / 4;
    if (uiBlockBytes < static_cast<size_t>(uiBlocksWide) * uiBlocksHigh * uiBlockSize)
        return false;
    for (uint32_t uiBy = 0; uiBy < uiBlocksHigh; ++uiBy)
    {
        for (uint32_t uiBx = 0; uiBx < uiBlocksWide; ++uiBx)
        {
            const uint8_t* pucBlock = pucBlocks + (static_cast<size_t>(uiBy) * uiBlocksWide + uiBx) * uiBlockSize;
            uint8_t aucAlpha[16];
            const uint8_t* pucColor = pucBlock;
            if (eFormat == D3DFMT_DXT3)
            {
                for (int i = 0; i < 16; ++i)
                {
                    // The low nibble comes first, and times 17 maps 15 to 255.
                    const uint32_t uiNibble = (pucBlock[i / 2] >> ((i % 2) * 4)) & 0xF;
                    aucAlpha[i] = static_cast<uint8_t>(uiNibble * 17);
                }
                pucColor = pucBlock + 8;
            }
            else if (eFormat == D3DFMT_DXT5)
            {
                DxtInterpolatedAlpha(pucBlock, aucAlpha);
                pucColor = pucBlock + 8;
            }
            uint8_t aaucColors[4][4];
            DxtColors(pucColor, eFormat == D3DFMT_DXT1, aaucColors);
            const uint32_t uiIndices = static_cast<uint32_t>(pucColor[4]) | (pucColor[5] << 8) |
                                       (pucColor[6] << 16) | (static_cast<uint32_t>(pucColor[7]) << 24);
            for (uint32_t i = 0; i < 16; ++i)
            {
                const uint32_t uiX = uiBx * 4 + i % 4;
                const uint32_t uiY = uiBy * 4 + i / 4;
                // Edge blocks reach past the image: at width 5, the second block keeps only its
                // first column.
                if (uiX >= uiWidth || uiY >= uiHeight)
                    continue;
                uint8_t* pucOut = pucPixels + (static_cast<size_t>(uiY) * uiWidth + uiX) * 4;
                const uint8_t* pucIn = aaucColors[(uiIndices >> (2 * i)) & 3];
                pucOut[0] = pucIn[0];
                pucOut[1] = pucIn[1];
                pucOut[2] = pucIn[2];
                pucOut[3] = eFormat == D3DFMT_DXT1 ? pucIn[3] : aucAlpha[i];
            }
        }
    }
    return true;
}
} // namespace d3d9
