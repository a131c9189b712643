/*
 * Decodes block by block. Each block header resets the predictor and step index of every channel,
 * so blocks do not depend on each other, and the 4-bit codes that follow move that state on one
 * sample at a time.
 */
#include "platform/audio/ImaAdpcmDecoder.h"

#include <algorithm>

#include "platform/os/ByteReader.h"

namespace miles
{
namespace
{
constexpr int kImaStepTable[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408,
    449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066,
    2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794,
    32767};
constexpr int kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannelState
{
    int iPredictor = 0;
    int iIndex = 0;

    // Adds step/8 plus step/4, step/2 and step for code bits 1, 2 and 4; bit 8 makes the change
    // negative. From predictor 0 and index 0 (step 7), code 7 adds 0+1+3+7 = 11 and moves the
    // index to 8 (step 16); code 9 then subtracts 2+4 = 6, giving 5 and index 7.
    int16_t Step(unsigned uiCode)
    {
        const int iStep = kImaStepTable[iIndex];
        int iDiff = iStep >> 3;
        if (uiCode & 1)
            iDiff += iStep >> 2;
        if (uiCode & 2)
            iDiff += iStep >> 1;
        if (uiCode & 4)
            iDiff += iStep;
        if (uiCode & 8)
            iPredictor -= iDiff;
        else
            iPredictor += iDiff;
        // Both clamps matter: the first keeps the cast from wrapping, the second keeps the next
        // table lookup in bounds.
        iPredictor = std::clamp(iPredictor, -32768, 32767);
        iIndex = std::clamp(iIndex + kImaIndexTable[uiCode & 15], 0, 88);
        return static_cast<int16_t>(iPredictor);
    }
};
}  // namespace

std::vector<int16_t> ImaAdpcmDecoder::Decode(const uint8_t* pucData, size_t uiSize, uint16_t usChannels,
    uint32_t uiBlockAlign, uint32_t uiMaxFrames)
{
    std::vector<int16_t> kOut;
    const size_t uiHeader = 4u * usChannels;
    if (pucData == nullptr || usChannels == 0 || usChannels > 8 || uiBlockAlign <= uiHeader)
        return kOut;

    ImaChannelState akState[8];
    ByteReader kData(pucData, uiSize);
    while (kData.Remaining() >= uiHeader && kOut.size() / usChannels < uiMaxFrames)
    {
        ByteReader kBlock = kData.Sub(std::min<size_t>(uiBlockAlign, kData.Remaining()));

        // The header's sample is the block's first frame.
        for (uint16_t c = 0; c < usChannels; ++c)
        {
            akState[c].iPredictor = kBlock.I16();
            // The index comes from the file and may exceed the table's last entry, 88.
            akState[c].iIndex = std::min<int>(kBlock.U8(), 88);
            kBlock.Skip(1); // reserved
            kOut.push_back(static_cast<int16_t>(akState[c].iPredictor));
        }

        // Groups: 4 bytes of channel 0, 4 of channel 1, ... each giving that channel 8 frames.
        const size_t uiGroupBytes = 4u * usChannels;
        // Codes arrive channel by channel but the output is interleaved by frame, so a group is
        // collected here first. A mono block of 36 bytes has 8 groups and gives 1 + 64 = 65
        // frames.
        int16_t asFrames[8][8];
        while (kBlock.Remaining() >= uiGroupBytes)
        {
            for (uint16_t c = 0; c < usChannels; ++c)
            {
                for (int b = 0; b < 4; ++b)
                {
                    const uint8_t ucByte = kBlock.U8();
                    asFrames[c][2 * b] = akState[c].Step(ucByte & 0x0F);
                    asFrames[c][2 * b + 1] = akState[c].Step(ucByte >> 4);
                }
            }
            for (int f = 0; f < 8; ++f)
                for (uint16_t c = 0; c < usChannels; ++c)
                    kOut.push_back(asFrames[c][f]);
        }
    }
    // The loop checks the limit only between blocks, so the last one may overshoot.
    const size_t uiLimit = size_t(uiMaxFrames) * usChannels;
    if (kOut.size() > uiLimit)
        kOut.resize(uiLimit);
    return kOut;
}
}  // namespace miles
