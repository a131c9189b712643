// The developer start options of the command line over the sample class and map tables: the
// first input byte picks the option, the rest is its value (any bytes, cut at the first NUL as a
// command-line word is). The record's map name is the value's first 12 bytes, zero-padded; the
// class is one the table holds (or 0); the slot is the value's number kept in a byte.
#include "client/app/application/DeveloperStartOptions.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string kFolder = FuzzWorkFolder() + "start_options/";
    if (!WriteSampleDataSet(kFolder))
        std::abort();
    const std::string kGame = os::ToGamePath(kFolder);
    if (!ClassNameTable::Load((kGame + ClassNameTable::kFileName).c_str()) ||
        !MapInfoTable::Load((kGame + MapInfoTable::kFileName).c_str()))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static const char* const apcOptions[] = {"-c", "-g", "-h", "-face", "-m", "-a", "-app", "c"};
    if (uiSize < 1 || uiSize > 4096)
        return 0;
    const std::string kOption = apcOptions[pucData[0] % (sizeof(apcOptions) / sizeof(apcOptions[0]))];
    const std::string kValue(reinterpret_cast<const char*>(pucData + 1), strnlen(reinterpret_cast<const char*>(pucData + 1), uiSize - 1));
    PlayerCharData& kChar = PlayerCharData::Get();
    kChar.Reset();
    ApplyDeveloperStartOption(kOption, kValue);
    if (kOption == "-m")
    {
        char acExpected[13] = {};
        std::memcpy(acExpected, kValue.data(), std::min<size_t>(kValue.size(), 12));
        FUZZ_CHECK(std::strcmp(kChar.GetMapName(), acExpected) == 0);
    }
    else if (kOption == "-c")
        FUZZ_CHECK(kChar.GetClass() <= 4);  // the sample table's classes are 1 to 4
    else if (kOption == "-a")
        FUZZ_CHECK(kChar.GetSelectedSlot() == static_cast<uint8_t>(std::atoi(kValue.c_str())));
    else if (kOption == "-app" || kOption == "c")
    {
        // Not a record option: the record keeps its start-up defaults.
        FUZZ_CHECK(kChar.GetClass() == 1 && std::strcmp(kChar.GetMapName(), "Rou") == 0);
    }
    return 0;
}
