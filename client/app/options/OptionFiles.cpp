/*
 * Holds the process-wide option records and moves the game and sound options between memory and
 * their files. A load reads the stamp first, then the whole record into a local buffer, decodes it
 * into the global and sanitizes it; a save encodes the global as it stands. The getters return
 * references to these same globals, so a change made through them is what the next save writes.
 */
#include "client/app/options/OptionFiles.h"

#include <cstdio>
#include <memory>
#include <string>

#include "client/app/options/OptionFileIo.h"
#include "client/app/options/OptionServices.h"
#include "client/app/options/WindowPositionList.h"

namespace
{
GameOptions g_kGameOptions;
SoundOptions g_kSoundOptions;
SystemOptions g_kSystemOptions;
KeyMapRecord g_kKeyMapRecord;
CharacterOptionRecord g_kCharacterOptionRecord;

// Reads the stamp at the start of a file; false when the file is missing or too short.
bool ReadOptionFileStamp(const char* pcFileName, OptionVersionStamp* pkStamp, bool* pbExists)
{
    uint8_t aucBytes[kOptionVersionStampBytes];
    const long lRead = ReadOptionFile(pcFileName, aucBytes, sizeof(aucBytes), pbExists);
    // A file shorter than the stamp also gives false, but with *pbExists true; LoadSoundOptions
    // relies on that difference.
    if (lRead != static_cast<long>(sizeof(aucBytes)))
        return false;
    OptionStampFromBytes(aucBytes, pkStamp);
    return true;
}
}

// Created on first call and shared by all callers, who test a hook before calling it since it may
// be unset.
OptionServices& GetOptionServices()
{
    static OptionServices s_kServices;
    return s_kServices;
}

// The result is true even when neither file could be read, so it says nothing about success.
bool LoadOptionFiles()
{
    LoadGameOptions();
    LoadSoundOptions();
    return true;
}

bool SaveOptionFiles()
{
    SaveGameOptions();
    SaveSoundOptions();
    return true;
}

void LoadGameOptions()
{
    bool bExists = false;
    OptionVersionStamp kStamp;
    // The file is compared with the stamp held in memory, which starts as kGameOptionsStamp.
    if (!ReadOptionFileStamp("Option.mco", &kStamp, &bExists) || !kStamp.Matches(g_kGameOptions.kStamp))
        return;
    uint8_t aucBytes[kGameOptionsBytes];
    // Reading into a local buffer means a short file cannot leave the global half overwritten.
    if (ReadOptionFile("Option.mco", aucBytes, sizeof(aucBytes), &bExists) != static_cast<long>(sizeof(aucBytes)))
        return;
    GameOptionsFromBytes(aucBytes, &g_kGameOptions);
    // Whatever distances the file holds are dropped, so a changed value lasts only until the next
    // successful load.
    g_kGameOptions.fCharDisplayDistance1 = 200.0f;
    g_kGameOptions.fCharDisplayDistance2 = 500.0f;
    SanitizeGameOptions(&g_kGameOptions);
}

void SaveGameOptions()
{
    uint8_t aucBytes[kGameOptionsBytes];
    GameOptionsToBytes(g_kGameOptions, aucBytes);
    WriteOptionFile("Option.mco", aucBytes, sizeof(aucBytes));
}

void LoadSoundOptions()
{
    bool bExists = false;
    OptionVersionStamp kStamp;
    const bool bStamp = ReadOptionFileStamp("OptionSound.mco", &kStamp, &bExists);
    if (!bExists)
        return;
    uint8_t aucBytes[kSoundOptionsBytes];
    // The conditions run left to right, so the full record is read only once the stamp matches.
    // Unlike LoadGameOptions, a failure here discards the values in memory.
    if (!bStamp || !kStamp.Matches(g_kSoundOptions.kStamp) ||
        ReadOptionFile("OptionSound.mco", aucBytes, sizeof(aucBytes), &bExists) != static_cast<long>(sizeof(aucBytes)))
    {
        g_kSoundOptions = SoundOptions();
        return;
    }
    SoundOptionsFromBytes(aucBytes, &g_kSoundOptions);
    SanitizeSoundOptions(&g_kSoundOptions);
}

void SaveSoundOptions()
{
    uint8_t aucBytes[kSoundOptionsBytes];
    SoundOptionsToBytes(g_kSoundOptions, aucBytes);
    WriteOptionFile("OptionSound.mco", aucBytes, sizeof(aucBytes));
}

void ResetGameOptions(GameOptions* pkOptions)
{
    if (pkOptions)
        *pkOptions = GameOptions();
}

void ResetSystemOptions(SystemOptions* pkOptions)
{
    if (pkOptions)
        *pkOptions = SystemOptions();
}

void ResetKeyMapRecord(KeyMapRecord* pkRecord)
{
    if (pkRecord)
        *pkRecord = KeyMapRecord();
}

void SetInterfaceStateWord(int iIndex, int32_t iValue)
{
    // An index outside the array would write over neighbouring memory, so it is dropped silently.
    if (iIndex < 0 || iIndex >= kInterfaceStateWordCount)
        return;
    g_kSystemOptions.aiInterfaceState[iIndex] = iValue;
}

void SetLastInterfaceStateWord(int32_t iValue)
{
    g_kSystemOptions.aiInterfaceState[kInterfaceStateWordCount - 1] = iValue;
}

GameOptions& GetGameOptions()
{
    return g_kGameOptions;
}

SoundOptions& GetSoundOptions()
{
    return g_kSoundOptions;
}

SystemOptions& GetSystemOptions()
{
    return g_kSystemOptions;
}

KeyMapRecord& GetKeyMapRecord()
{
    return g_kKeyMapRecord;
}

CharacterOptionRecord& GetCharacterOptionRecord()
{
    return g_kCharacterOptionRecord;
}

// The hooks in GetOptionServices are left as they are; a test that sets them must clear them
// itself.
void ResetOptionStateForTest()
{
    g_kGameOptions = GameOptions();
    g_kSoundOptions = SoundOptions();
    g_kSystemOptions = SystemOptions();
    g_kKeyMapRecord = KeyMapRecord();
    g_kCharacterOptionRecord = CharacterOptionRecord();
    ClearWindowPositions();
}
