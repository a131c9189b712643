#pragma once
// The SEED block cipher (128-bit key, 16-byte blocks, each block by itself) in the launcher's
// byte order: every 32-bit word of the key, of the input block and of the output block is read
// and written little-endian (first byte lowest) instead of the published big-endian order.
// The cipher itself is the standard one from libcrypto.
//
// The hex helpers take the launcher token as key text: its first 16 bytes, zero-filled when
// shorter. They never write more than the output size they are given; key material and
// intermediate plain text are wiped before they return.
#include <cstddef>
#include <cstdint>

constexpr int kSeedBlockSize = 16;
constexpr int kSeedKeySize = 16;

// An expanded key (opaque round keys).
struct SeedRoundKeys
{
    alignas(8) unsigned char aucStorage[256];
};

// Expands a 16-byte key (launcher byte order) into round keys.
void SeedKeySchedule(const uint8_t aucKey[kSeedKeySize], SeedRoundKeys* pkRoundKeys);
// Enciphers / deciphers one 16-byte block (launcher byte order); in and out may be the same.
void SeedEncryptBlock(const SeedRoundKeys& kRoundKeys, const uint8_t aucIn[kSeedBlockSize], uint8_t aucOut[kSeedBlockSize]);
void SeedDecryptBlock(const SeedRoundKeys& kRoundKeys, const uint8_t aucIn[kSeedBlockSize], uint8_t aucOut[kSeedBlockSize]);
// Wipes round keys.
void SeedClearRoundKeys(SeedRoundKeys* pkRoundKeys);

// Plain text in 16-byte blocks (the last zero-filled), each enciphered under the key text and
// written as 32 lowercase hex digits; the output is terminated. Empty plain text: empty output.
// Answers 0; -1 for a null argument; -2 when the output (uiOutSize bytes) cannot hold the
// result (the output is then empty).
int SeedEncipherToHex(const char* pcPlain, const char* pcKeyText, char* pcOut, size_t uiOutSize);

// Hex text in groups of 32 digits, each group one block deciphered under the key text; each
// block contributes its bytes up to its first zero byte (all 16 when it has none); trailing
// blanks of the result are removed; the output is terminated. Answers 0; -1 when the length is
// not a multiple of 32, a character is not a hex digit, or an argument is null; -2 when the
// result does not fit uiOutSize bytes. On failure the output is empty.
int SeedDecipherHex(const char* pcHex, const char* pcKeyText, char* pcOut, size_t uiOutSize);

// Overwrites memory in a way the compiler keeps (for key material and plain hand-off texts).
void SeedWipe(void* pMemory, size_t uiSize);
