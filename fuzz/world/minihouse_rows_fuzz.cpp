// The mini-house's rows of the item and furniture tables: the input is cut into rows (a length
// byte, then that many bytes), written as the ItemInfo, MiniHouseFurniture, MiniHouseObjAni and
// MiniHouseEndure tables and searched by names and ids taken from the input. Rows too short for a
// field are passed over; names copied out stay terminated inside their fields.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/OsServices.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
template <class TTable>
void WriteAndLoad(const std::vector<std::vector<uint8_t>>& kRows, const std::string& kPath)
{
    DataTableWriter kWriter(TTable::kLayoutId);
    for (const std::vector<uint8_t>& kRow : kRows)
        kWriter.AddRow(kRow.data(), kRow.size());
    if (kWriter.WriteFile(kPath.c_str()))
        TTable::Load(kPath.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 4 || uiSize > 1u << 16)
        return 0;
    const uint16_t usId = static_cast<uint16_t>(pucData[0] | (pucData[1] << 8));
    std::vector<std::vector<uint8_t>> kRows;
    for (size_t i = 2; i < uiSize;)
    {
        const size_t uiLength = std::min<size_t>(pucData[i], uiSize - i - 1);
        kRows.emplace_back(pucData + i + 1, pucData + i + 1 + uiLength);
        i += 1 + uiLength;
    }
    static const std::string s_kFolder = os::ToGamePath(FuzzWorkFolder());
    DataFileChecksums::GetInstance().Reset();
    WriteAndLoad<ItemInfoTable>(kRows, s_kFolder + "I.qzt");
    WriteAndLoad<MiniHouseFurnitureTable>(kRows, s_kFolder + "F.qzt");
    WriteAndLoad<MiniHouseObjAniTable>(kRows, s_kFolder + "A.qzt");
    WriteAndLoad<MiniHouseEndureTable>(kRows, s_kFolder + "E.qzt");

    // A name from the first row (up to its first zero byte, at most 40 bytes).
    std::string kName;
    if (!kRows.empty())
        for (uint8_t ucByte : kRows.front())
        {
            if (ucByte == 0 || kName.size() == 40)
                break;
            kName.push_back(static_cast<char>(ucByte));
        }
    FurnitureItemRow kItem;
    if (minihouse_rows::FindItem(usId, kItem))
        FUZZ_CHECK(std::strlen(kItem.acName) < sizeof(kItem.acName));
    MiniHouseFurnitureRow kRow;
    for (bool bFound : {minihouse_rows::FindFurnitureByName(kName.c_str(), kRow),
                        minihouse_rows::FindFurnitureByModelName(kName.c_str(), kRow),
                        minihouse_rows::FindFurnitureOfItem(usId, kRow)})
        if (bFound)
        {
            FUZZ_CHECK(std::strlen(kRow.acItemName) < sizeof(kRow.acItemName));
            FUZZ_CHECK(std::strlen(kRow.acModelName) < sizeof(kRow.acModelName));
        }
    MiniHouseObjAniRow kAni;
    minihouse_rows::FindObjAniById(usId, kAni);
    minihouse_rows::FindObjAni(usId, static_cast<uint16_t>(uiSize), 1, kAni);
    uint16_t usHours = 0;
    minihouse_rows::FindEndureHours(usId, usHours);
    ItemInfoTable::Release();
    MiniHouseFurnitureTable::Release();
    MiniHouseObjAniTable::Release();
    MiniHouseEndureTable::Release();
    return 0;
}
