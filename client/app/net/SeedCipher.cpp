/*
 * Wraps libcrypto's SEED block calls so that keys and blocks can be given in little-endian word
 * order, and builds two text helpers on top. Each helper checks its arguments, expands the key
 * text into round keys on the stack, works through the text block by block and wipes the round
 * keys before it returns a result. Blocks are not chained, so equal plain blocks under one key
 * give equal hex groups.
 */
#include "client/app/net/SeedCipher.h"
#include "client/app/helpers/HexText.h"

#include <cstring>

#include <openssl/crypto.h>
#include <openssl/seed.h>

// The block-level SEED calls are marked deprecated by libcrypto 3 in favour of its provider
// interface, where SEED sits only in the optional legacy provider; the block calls are the
// plain cipher we need and are always present.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

static_assert(sizeof(SEED_KEY_SCHEDULE) <= sizeof(SeedRoundKeys::aucStorage), "round keys do not fit");
// The schedule is placed by cast in aucStorage, which is aligned to 8 bytes, so both its size and
// its alignment have to fit there.
static_assert(alignof(SEED_KEY_SCHEDULE) <= 8, "round keys need a larger alignment");

namespace
{
// Reverses the bytes of each 32-bit word: launcher order <-> published order.
void SwapWords16(const uint8_t* pucIn, uint8_t* pucOut)
{
    // The temporary lets pucIn and pucOut be the same buffer. Bytes 01 02 03 04 of a word come out
    // as 04 03 02 01, and a second swap restores them.
    uint8_t aucTemp[16];
    for (int iWord = 0; iWord < 4; ++iWord)
    {
        for (int i = 0; i < 4; ++i)
            aucTemp[iWord * 4 + i] = pucIn[iWord * 4 + 3 - i];
    }
    std::memcpy(pucOut, aucTemp, sizeof(aucTemp));
    SeedWipe(aucTemp, sizeof(aucTemp));
}

SEED_KEY_SCHEDULE* Schedule(SeedRoundKeys* pkRoundKeys)
{
    return reinterpret_cast<SEED_KEY_SCHEDULE*>(pkRoundKeys->aucStorage);
}

const SEED_KEY_SCHEDULE* Schedule(const SeedRoundKeys& kRoundKeys)
{
    return reinterpret_cast<const SEED_KEY_SCHEDULE*>(kRoundKeys.aucStorage);
}

// Round keys from the first 16 bytes of the key text, zero-filled when it is shorter.
void KeyFromText(const char* pcKeyText, SeedRoundKeys* pkRoundKeys)
{
    // Zero-filled first, so a key text shorter than 16 characters leaves zeros behind it;
    // characters after the sixteenth have no effect.
    uint8_t aucKey[kSeedKeySize] = {};
    for (int i = 0; i < kSeedKeySize && pcKeyText[i] != '\0'; ++i)
        aucKey[i] = static_cast<uint8_t>(pcKeyText[i]);
    SeedKeySchedule(aucKey, pkRoundKeys);
    SeedWipe(aucKey, sizeof(aucKey));
}

}

void SeedWipe(void* pMemory, size_t uiSize)
{
    // OPENSSL_cleanse is used because a plain memset of memory that is not read again may be
    // optimised away.
    if (pMemory && uiSize)
        OPENSSL_cleanse(pMemory, uiSize);
}

void SeedKeySchedule(const uint8_t aucKey[kSeedKeySize], SeedRoundKeys* pkRoundKeys)
{
    uint8_t aucStandardKey[kSeedKeySize];
    SwapWords16(aucKey, aucStandardKey);
    SEED_set_key(aucStandardKey, Schedule(pkRoundKeys));
    SeedWipe(aucStandardKey, sizeof(aucStandardKey));
}

void SeedEncryptBlock(const SeedRoundKeys& kRoundKeys, const uint8_t aucIn[kSeedBlockSize], uint8_t aucOut[kSeedBlockSize])
{
    uint8_t aucBlock[kSeedBlockSize];
    // The input is swapped into the published order, ciphered in place, and the result is swapped
    // back. Working in a local block is what allows aucIn and aucOut to be the same.
    SwapWords16(aucIn, aucBlock);
    SEED_encrypt(aucBlock, aucBlock, Schedule(kRoundKeys));
    SwapWords16(aucBlock, aucOut);
    SeedWipe(aucBlock, sizeof(aucBlock));
}

void SeedDecryptBlock(const SeedRoundKeys& kRoundKeys, const uint8_t aucIn[kSeedBlockSize], uint8_t aucOut[kSeedBlockSize])
{
    uint8_t aucBlock[kSeedBlockSize];
    SwapWords16(aucIn, aucBlock);
    SEED_decrypt(aucBlock, aucBlock, Schedule(kRoundKeys));
    SwapWords16(aucBlock, aucOut);
    SeedWipe(aucBlock, sizeof(aucBlock));
}

void SeedClearRoundKeys(SeedRoundKeys* pkRoundKeys)
{
    SeedWipe(pkRoundKeys->aucStorage, sizeof(pkRoundKeys->aucStorage));
}

int SeedEncipherToHex(const char* pcPlain, const char* pcKeyText, char* pcOut, size_t uiOutSize)
{
    if (!pcPlain || !pcKeyText || !pcOut || uiOutSize == 0)
        return -1;
    // The output is emptied before the plain text is measured, so the two buffers must not
    // overlap.
    pcOut[0] = '\0';
    const size_t uiPlainLength = std::strlen(pcPlain);
    // Rounds up to whole blocks: 20 characters give (20 + 15) / 16 = 2 blocks, hence 64 digits and
    // a terminator, 65 bytes in all. Empty text gives 0 blocks and needs 1 byte.
    const size_t uiBlocks = (uiPlainLength + kSeedBlockSize - 1) / kSeedBlockSize;
    if (uiBlocks * kSeedBlockSize * 2 + 1 > uiOutSize)
        return -2;

    SeedRoundKeys kRoundKeys;
    KeyFromText(pcKeyText, &kRoundKeys);
    static const char s_acDigits[] = "0123456789abcdef";
    char* pcWrite = pcOut;
    for (size_t uiBlock = 0; uiBlock < uiBlocks; ++uiBlock)
    {
        uint8_t aucBlock[kSeedBlockSize] = {};
        const size_t uiOffset = uiBlock * kSeedBlockSize;
        // Only the last block can be short; for 20 characters it takes 4 and the other 12 bytes
        // stay zero.
        const size_t uiTake = uiPlainLength - uiOffset < kSeedBlockSize ? uiPlainLength - uiOffset : kSeedBlockSize;
        std::memcpy(aucBlock, pcPlain + uiOffset, uiTake);
        SeedEncryptBlock(kRoundKeys, aucBlock, aucBlock);
        for (uint8_t ucByte : aucBlock)
        {
            *pcWrite++ = s_acDigits[ucByte >> 4];
            *pcWrite++ = s_acDigits[ucByte & 0x0F];
        }
    }
    *pcWrite = '\0';
    SeedClearRoundKeys(&kRoundKeys);
    return 0;
}

int SeedDecipherHex(const char* pcHex, const char* pcKeyText, char* pcOut, size_t uiOutSize)
{
    if (!pcHex || !pcKeyText || !pcOut || uiOutSize == 0)
        return -1;
    pcOut[0] = '\0';
    const size_t uiHexLength = std::strlen(pcHex);
    if (uiHexLength % (kSeedBlockSize * 2) != 0)
        return -1;
    // All digits are checked before any deciphering, so the conversion below never meets a
    // negative digit value.
    for (size_t i = 0; i < uiHexLength; ++i)
    {
        if (HexDigitValue(pcHex[i]) < 0)
            return -1;
    }

    SeedRoundKeys kRoundKeys;
    KeyFromText(pcKeyText, &kRoundKeys);
    size_t uiWritten = 0;
    int iResult = 0;
    for (size_t uiGroup = 0; uiGroup < uiHexLength; uiGroup += kSeedBlockSize * 2)
    {
        uint8_t aucBlock[kSeedBlockSize];
        for (int i = 0; i < kSeedBlockSize; ++i)
        {
            const char* pcPair = pcHex + uiGroup + i * 2;
            aucBlock[i] = static_cast<uint8_t>(HexDigitValue(pcPair[0]) * 16 + HexDigitValue(pcPair[1]));
        }
        SeedDecryptBlock(kRoundKeys, aucBlock, aucBlock);
        // Counts the bytes before the first zero, which drops the zero fill of a short last block.
        // The scan is repeated for each block, so a zero in an earlier block does not end the
        // text.
        size_t uiTake = 0;
        while (uiTake < kSeedBlockSize && aucBlock[uiTake] != 0)
            ++uiTake;
        // The extra 1 keeps room for the terminator: with 16 bytes already written and 4 to add,
        // uiOutSize must be at least 21.
        if (uiWritten + uiTake + 1 > uiOutSize)
        {
            iResult = -2;
            SeedWipe(aucBlock, sizeof(aucBlock));
            break;
        }
        std::memcpy(pcOut + uiWritten, aucBlock, uiTake);
        uiWritten += uiTake;
        SeedWipe(aucBlock, sizeof(aucBlock));
    }
    SeedClearRoundKeys(&kRoundKeys);
    if (iResult != 0)
    {
        // Blocks that did fit are already in the output as plain text, so they are wiped before
        // the failure is reported.
        SeedWipe(pcOut, uiWritten);
        pcOut[0] = '\0';
        return iResult;
    }
    // Trimming comes after the size check, so the output must have room for the trailing blanks
    // too, even though they are removed.
    while (uiWritten > 0)
    {
        const char c = pcOut[uiWritten - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            break;
        --uiWritten;
    }
    pcOut[uiWritten] = '\0';
    return 0;
}

#pragma GCC diagnostic pop
