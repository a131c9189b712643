/*
 * Converts a character's option record to and from a fixed-size byte block and repairs what was
 * read. Writing and reading share one field order: name, toggle byte, two chat layouts, tip bits.
 * Reading does no range checks, so SanitizeCharacterOptionRecord has to run afterwards to replace
 * unusable layouts. The name serves as a fixed-width key.
 */
#include "client/app/CharacterOptionRecord.h"

#include <cmath>
#include <cstring>

#include "client/app/OptionRecordStream.h"

namespace
{
// The order must match GetChatLayout, since the bytes carry no field tags.
void PutChatLayout(EngineMemoryStream& kStream, const ChatWindowLayout& kLayout)
{
    PutOptionField(kStream, kLayout.fLeftFraction);
    PutOptionField(kStream, kLayout.fTopFraction);
    PutOptionField(kStream, kLayout.usWidth);
    PutOptionField(kStream, kLayout.usHeight);
}

void GetChatLayout(EngineMemoryStream& kStream, ChatWindowLayout* pkLayout)
{
    GetOptionField(kStream, &pkLayout->fLeftFraction);
    GetOptionField(kStream, &pkLayout->fTopFraction);
    GetOptionField(kStream, &pkLayout->usWidth);
    GetOptionField(kStream, &pkLayout->usHeight);
}

// Both ends count as valid; NaN and infinities fail.
bool IsFraction(float fValue)
{
    return std::isfinite(fValue) && fValue >= 0.0f && fValue <= 1.0f;
}

// A layout is kept or replaced as a whole: a left fraction of 1.5 also discards a good width and
// height.
bool ReplaceChatLayout(ChatWindowLayout* pkLayout, const ChatWindowLayout& kDefault)
{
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
    EngineMemoryStream kStream;
    PutOptionBytes(kStream, kRecord.acName, kCharacterOptionNameChars);
    PutOptionField(kStream, kRecord.ucFriendListToggle);
    PutChatLayout(kStream, kRecord.kChat1);
    PutChatLayout(kStream, kRecord.kChat2);
    PutOptionField(kStream, kRecord.uiTipBits);
    CopyOptionBytes(kStream, pucBytes, kCharacterOptionRecordBytes);
}

void CharacterOptionRecordFromBytes(const uint8_t* pucBytes, CharacterOptionRecord* pkRecord)
{
    EngineMemoryStream kStream(pucBytes, kCharacterOptionRecordBytes);
    GetOptionBytes(kStream, pkRecord->acName, kCharacterOptionNameChars);
    GetOptionField(kStream, &pkRecord->ucFriendListToggle);
    GetChatLayout(kStream, &pkRecord->kChat1);
    GetChatLayout(kStream, &pkRecord->kChat2);
    GetOptionField(kStream, &pkRecord->uiTipBits);
}

int SanitizeCharacterOptionRecord(CharacterOptionRecord* pkRecord)
{
    const CharacterOptionRecord kDefaults;
    // Each bool adds as 0 or 1, so the result is the number of layouts replaced, 0 to 2.
    return ReplaceChatLayout(&pkRecord->kChat1, kDefaults.kChat1) + ReplaceChatLayout(&pkRecord->kChat2, kDefaults.kChat2);
}

bool CharacterOptionRecordHasName(const CharacterOptionRecord& kRecord, const char* pcName)
{
    // The length limit keeps the compare inside a full-width name that has no terminator.
    return std::strncmp(kRecord.acName, pcName ? pcName : "", kCharacterOptionNameChars) == 0;
}

void SetCharacterOptionRecordName(CharacterOptionRecord* pkRecord, const char* pcName)
{
    // Clearing first keeps the tail of a longer previous name out of the key; a null pcName leaves
    // the field all zero.
    std::memset(pkRecord->acName, 0, sizeof(pkRecord->acName));
    // The key is NUL-padded, not terminated: a 64-character name fills it.
    for (uint32_t i = 0; pcName && i < kCharacterOptionNameChars && pcName[i] != '\0'; ++i)
        pkRecord->acName[i] = pcName[i];
}
