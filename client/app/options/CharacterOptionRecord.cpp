/*
 * Converts the per-character window layout between its struct and its fixed 93-byte record, and
 * repairs layouts that hold unusable values. Reading does no checking of its own, so a record from
 * a file should go through SanitizeCharacterOptionRecord before its layouts are used. The name key
 * has its own compare and store functions because it may lack a terminator.
 */
#include "client/app/options/CharacterOptionRecord.h"

#include <cmath>
#include <cstring>

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

namespace
{
void PutChatLayout(ByteWriter& kOut, const ChatWindowLayout& kLayout)
{
    kOut.F32(kLayout.fLeftFraction);
    kOut.F32(kLayout.fTopFraction);
    kOut.U16(kLayout.usWidth);
    kOut.U16(kLayout.usHeight);
}

// Must read in the order PutChatLayout writes; each layout takes 4 + 4 + 2 + 2 = 12 bytes.
void GetChatLayout(ByteReader& kIn, ChatWindowLayout* pkLayout)
{
    pkLayout->fLeftFraction = kIn.F32();
    pkLayout->fTopFraction = kIn.F32();
    pkLayout->usWidth = kIn.U16();
    pkLayout->usHeight = kIn.U16();
}

bool IsFraction(float fValue)
{
    // Both ends are accepted; NaN and infinities are not.
    return std::isfinite(fValue) && fValue >= 0.0f && fValue <= 1.0f;
}

bool ReplaceChatLayout(ChatWindowLayout* pkLayout, const ChatWindowLayout& kDefault)
{
    // One bad value replaces the whole layout: a width of 10 also discards a good position and
    // height.
    if (IsFraction(pkLayout->fLeftFraction) && IsFraction(pkLayout->fTopFraction) &&
        pkLayout->usWidth >= kMinChatWindowSide && pkLayout->usWidth <= kMaxChatWindowSide &&
        pkLayout->usHeight >= kMinChatWindowSide && pkLayout->usHeight <= kMaxChatWindowSide)
        return false;
    *pkLayout = kDefault;
    return true;
}
}

void CharacterOptionRecordToBytes(const CharacterOptionRecord& kRecord, uint8_t* pucBytes)
{
    ByteWriter kOut(std::span<uint8_t>(pucBytes, kCharacterOptionRecordBytes));
    kOut.Bytes(kRecord.acName, kCharacterOptionNameChars);
    kOut.U8(kRecord.ucFriendListToggle);
    PutChatLayout(kOut, kRecord.kChat1);
    PutChatLayout(kOut, kRecord.kChat2);
    kOut.U32(kRecord.uiTipBits);
}

void CharacterOptionRecordFromBytes(const uint8_t* pucBytes, CharacterOptionRecord* pkRecord)
{
    ByteReader kIn(pucBytes, kCharacterOptionRecordBytes);
    kIn.Bytes(pkRecord->acName, kCharacterOptionNameChars);
    pkRecord->ucFriendListToggle = kIn.U8();
    GetChatLayout(kIn, &pkRecord->kChat1);
    GetChatLayout(kIn, &pkRecord->kChat2);
    pkRecord->uiTipBits = kIn.U32();
}

int SanitizeCharacterOptionRecord(CharacterOptionRecord* pkRecord)
{
    const CharacterOptionRecord kDefaults;
    // Each call's bool counts as 0 or 1, so the sum is 0 to 2.
    return ReplaceChatLayout(&pkRecord->kChat1, kDefaults.kChat1) + ReplaceChatLayout(&pkRecord->kChat2, kDefaults.kChat2);
}

bool CharacterOptionRecordHasName(const CharacterOptionRecord& kRecord, const char* pcName)
{
    // The limit keeps the compare inside a key that fills all 64 characters. A null name matches
    // only an empty key.
    return std::strncmp(kRecord.acName, pcName ? pcName : "", kCharacterOptionNameChars) == 0;
}

void SetCharacterOptionRecordName(CharacterOptionRecord* pkRecord, const char* pcName)
{
    // Clearing first removes the tail of a longer earlier name, which would otherwise stay in the
    // key.
    std::memset(pkRecord->acName, 0, sizeof(pkRecord->acName));
    // The key is NUL-padded, not terminated: a 64-character name fills it.
    for (uint32_t i = 0; pcName && i < kCharacterOptionNameChars && pcName[i] != '\0'; ++i)
        pkRecord->acName[i] = pcName[i];
}
