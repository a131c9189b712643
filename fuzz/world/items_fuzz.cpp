// Item messages and quick-slot data from the server: the input's first byte picks the reader
// (0 inventory message, 1 storage-layout entries, 2 compact entries, 3 quick-slot block,
// 4 quick-slot image, 5 charged-effect list), the rest is the message. The item tables are the
// item tests' own small set. Properties beyond "no crash": an inventory message never uses more
// bytes than it holds; every entry read reports a length that is the bytes it advanced, and its
// object's class is 0-27; a quick-slot image that was read builds an image that reads back to the
// same image; the charged-effect list holds no more records than the message.
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/tests/ItemTestTables.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
void ReadEntries(ByteReader kReader, bool bStorage)
{
    while (!kReader.AtEnd())
    {
        const size_t uiStart = kReader.Position();
        uint16_t usLocation = 0;
        uint32_t uiLength = 0;
        ItemObjectPtr spItem = bStorage ? ReadStorageItemEntry(kReader, usLocation, uiLength)
                                        : CreateItem(kReader, uiLength);
        if (kReader.Failed())
            return;
        FUZZ_CHECK(kReader.Position() - uiStart == uiLength);
        FUZZ_CHECK(uiLength >= (bStorage ? 5u : 2u));
        if (spItem)
            FUZZ_CHECK(spItem->GetItemClass() <= kLastItemClass);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static ItemTableScope s_kTables;
    FUZZ_CHECK(s_kTables.Ready());
    if (uiSize < 1)
        return 0;
    const ByteReader kMessage(pucData + 1, uiSize - 1);
    switch (pucData[0] % 6)
    {
    case 0:
        FUZZ_CHECK(Inventory::Get().ReadInventoryMessage(kMessage) <= uiSize - 1);
        Inventory::Reset();
        break;
    case 1: ReadEntries(kMessage, true); break;
    case 2: ReadEntries(kMessage, false); break;
    case 3:
    case 4:
    {
        ShortcutData& rkData = ShortcutData::Get();
        const bool bRead = pucData[0] % 6 == 3 ? rkData.ReadFromStream(kMessage)
                                                : rkData.ParseImage(std::span<const uint8_t>(pucData + 1, uiSize - 1));
        if (bRead)
        {
            const std::vector<uint8_t> kFirst = rkData.BuildImage();
            FUZZ_CHECK(rkData.ParseImage(kFirst));
            FUZZ_CHECK(rkData.BuildImage() == kFirst);
        }
        ShortcutData::Reset();
        break;
    }
    default:
        FUZZ_CHECK(ReadChargedEffectList(kMessage) * kChargedEffectRecordSize <= uiSize - 1);
        ClearChargedEffects();
        break;
    }
    return 0;
}
