// Option files read from the ResSystem folder: the first input byte picks the file ("Option.mco",
// "OptionSound.mco" or "FPLIST.pvk"), the rest is its content. After any load, saving the own
// character's record leaves a file that loads back to the same record.
#include "client/app/options/CharacterOptionRecord.h"
#include "client/app/options/OptionFileIo.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/app/helpers/ResourcePaths.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/OsServices.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    os::SetModuleFileNameOverride(os::ToGamePath(FuzzWorkFolder() + "Marova"));
    ResetResourcePathsForTest();
    GetOptionServices().getOwnCharacterName = [] { return "Hero"; };
    GetOptionServices().getScreenSize = [](int* piW, int* piH) {
        *piW = 1024;
        *piH = 768;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 64 * 1024)
        return 0;
    static const char* const s_apcFiles[] = {"Option.mco", "OptionSound.mco", "FPLIST.pvk"};
    const char* pcFile = s_apcFiles[pucData[0] % 3];
    ResetOptionStateForTest();
    FUZZ_CHECK(WriteOptionFile(pcFile, pucData + 1, uiSize - 1));
    LoadOptionFiles();
    LoadCharacterOptionRecord();

    // The save keys the record by the own name, NUL-padded: bytes after a loaded name's
    // terminator are not kept.
    CharacterOptionRecord kExpected = GetCharacterOptionRecord();
    SetCharacterOptionRecordName(&kExpected, "Hero");
    uint8_t aucSaved[kCharacterOptionRecordBytes];
    CharacterOptionRecordToBytes(kExpected, aucSaved);
    SaveCharacterOptionRecord();
    ResetOptionStateForTest();
    FUZZ_CHECK(LoadCharacterOptionRecord());
    uint8_t aucLoaded[kCharacterOptionRecordBytes];
    CharacterOptionRecordToBytes(GetCharacterOptionRecord(), aucLoaded);
    for (uint32_t i = 0; i < kCharacterOptionRecordBytes; ++i)
    {
        if (aucSaved[i] != aucLoaded[i])
            std::fprintf(stderr, "record byte %u: saved %02x, loaded %02x\n", i, aucSaved[i], aucLoaded[i]);
    }
    FUZZ_CHECK(std::memcmp(aucSaved, aucLoaded, sizeof(aucSaved)) == 0);
    // Leave no record behind for the next input.
    WriteOptionFile("FPLIST.pvk", nullptr, 0);
    return 0;
}
