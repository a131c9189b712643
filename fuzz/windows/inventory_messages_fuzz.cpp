// The inventory's server messages: the first input byte picks the reader (0 the academy storage
// contents, 38/110; 1 the charged-item take answer, 12/35), the rest is the message body. The item
// tables are the item tests' own small set. Checks beyond "no crash": a storage body too short for
// its money leaves the table empty with no money; stored items are at most one per whole entry the
// body can hold past its header, each of class 0-27 in a slot below 72; the take answer is read
// exactly when the body holds its 6 bytes, as the little-endian key and result.
#include "client/characters/tests/ItemTestTables.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/items/inventory/InventoryPages.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace
{
constexpr size_t kStorageHeaderBytes = 11;
constexpr size_t kEntryHeaderBytes = 5;

void CheckStorage(std::span<const uint8_t> kBody)
{
    AcademyStorageSlots& rkSlots = AcademyStorageSlots::Get();
    FUZZ_CHECK(rkSlots.ReadMessage(kBody));
    uint32_t uiStored = 0;
    for (uint32_t i = 0; i < AcademyStorageSlots::kSlotCount; ++i)
        if (const ItemObject* pkItem = rkSlots.GetSlot(i))
        {
            FUZZ_CHECK(pkItem->GetItemClass() <= kLastItemClass);
            ++uiStored;
        }
    FUZZ_CHECK(rkSlots.GetSlot(AcademyStorageSlots::kSlotCount) == nullptr);
    if (kBody.size() < kStorageHeaderBytes)
    {
        FUZZ_CHECK(rkSlots.GetMoney() == 0);
        FUZZ_CHECK(uiStored == 0);
    }
    else
        FUZZ_CHECK(uiStored <= (kBody.size() - kStorageHeaderBytes) / kEntryHeaderBytes);
    rkSlots.Clear();
}

void CheckTakeAnswer(std::span<const uint8_t> kBody)
{
    uint32_t uiKey = 0;
    uint16_t usResult = 0;
    const bool bRead = ReadChargedTakeAnswer(ByteReader(kBody.data(), kBody.size()), uiKey, usResult);
    FUZZ_CHECK(bRead == (kBody.size() >= 6));
    if (!bRead)
        return;
    FUZZ_CHECK(uiKey == (uint32_t(kBody[0]) | uint32_t(kBody[1]) << 8 | uint32_t(kBody[2]) << 16 | uint32_t(kBody[3]) << 24));
    FUZZ_CHECK(usResult == (kBody[4] | kBody[5] << 8));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static ItemTableScope s_kTables;
    FUZZ_CHECK(s_kTables.Ready());
    if (uiSize < 1)
        return 0;
    const std::span<const uint8_t> kBody(pucData + 1, uiSize - 1);
    if (pucData[0] % 2 == 0)
        CheckStorage(kBody);
    else
        CheckTakeAnswer(kBody);
    return 0;
}
