/*
 * Writes one command-line option and its value into the shared PlayerCharData record, so that a
 * repeated option replaces what the earlier one set.
 */
#include "client/app/application/DeveloperStartOptions.h"

#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

void ApplyDeveloperStartOption(const std::string& kOption, const std::string& kValue)
{
    PlayerCharData& kChar = PlayerCharData::Get();
    // Only the low eight bits of the number are kept: "300" becomes 44 and "-1" becomes 255.
    const auto ByteValue = [&kValue] { return static_cast<uint8_t>(std::atoi(kValue.c_str())); };
    if (kOption == "-c")
        kChar.SetClass(ClassNameTable::FindClassId(kValue.c_str()));
    else if (kOption == "-g")
        kChar.SetGenderBit(ByteValue());
    else if (kOption == "-h")
        kChar.SetHair(ByteValue());
    else if (kOption == "-face")
        kChar.SetFace(ByteValue());
    else if (kOption == "-m")
    {
        // The 12-byte map name: zero-filled, at most 12 characters of the text.
        uint8_t aucMapName[MapInfoTable::kMapNameSize] = {};
        std::memcpy(aucMapName, kValue.data(), std::min(kValue.size(), sizeof(aucMapName)));
        kChar.SetMapName(aucMapName);
        MapInfoRow kRow;
        // The lookup uses the name as cut to 12 bytes, the same bytes the record received. A map
        // without a row keeps its name in the record and leaves the position as it was.
        if (MapInfoTable::FindRowByName(reinterpret_cast<const char*>(aucMapName), kRow))
            kChar.SetPosition(static_cast<int32_t>(kRow.m_uiStartX), static_cast<int32_t>(kRow.m_uiStartY));
    }
    else if (kOption == "-a")
        kChar.SetSelectedSlot(ByteValue());
}
