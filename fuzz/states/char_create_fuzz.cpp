// Character creation's readers of outside input (first byte picks): the new avatar answer (5/6),
// the refusal code (5/4), and "HairInfo.qzt", "FaceInfo.qzt" or "HairColorInfo.qzt" images through
// the appearance option lists and their display names.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "client/states/select/AppearanceLists.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <array>
#include <string>
#include <vector>

namespace
{
// Positions are listed once each, rising, and name rows the table holds.
void CheckList(const std::vector<int32_t>& kList, uint32_t uiRows)
{
    // With no rows, any entry fails the range check, so the list must be empty.
    for (size_t i = 0; i < kList.size(); ++i)
    {
        FUZZ_CHECK(kList[i] >= 0 && static_cast<uint32_t>(kList[i]) < uiRows);
        // Strictly greater also rules out duplicates: 2, 5, 5 fails at the third entry. The test
        // for 0 comes first so that the first entry never reads before the list.
        FUZZ_CHECK(i == 0 || kList[i] > kList[i - 1]);
    }
}

// The image goes through a file because the table loads by path. Load's own result is not looked
// at: without an instance the row count is 0. Callers release the table when done, as GetInstance
// shares it between inputs.
template <class T>
uint32_t LoadTable(const char* pcFile, const uint8_t* pucData, size_t uiSize)
{
    const std::string kPath = FuzzWorkFolder() + pcFile;
    os::WriteWholeFile(kPath.c_str(), pucData, uiSize);
    T::Load(kPath.c_str());
    return T::GetInstance() != nullptr ? T::GetInstance()->GetRowCount() : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    // The remainder is 0 to 4, so default takes only 4, for example from a first byte of 9.
    const uint8_t ucPick = pucData[0] % 5;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBody = uiSize - 1;
    switch (ucPick)
    {
    case 0:
    {
        ByteReader kReader(pucBody, uiBody);
        std::array<uint8_t, 121> kRecord{};
        const bool bRead = ReadCreateSuccAck(kReader, kRecord);
        // Checked both ways: 121 bytes, the record's size alone, must be refused, and 122 or more
        // must be read.
        FUZZ_CHECK(bRead == (uiBody >= 122));
        break;
    }
    case 1:
    {
        ByteReader kReader(pucBody, uiBody);
        uint16_t usCode = 0;
        if (ReadResultCode(kReader, usCode))
            FUZZ_CHECK(uiBody >= 2);
        // Runs after a failed read too, which is why the code starts at 0.
        CharCreateFrameWork::RefusalText(usCode);
        break;
    }
    case 2:
    {
        const uint32_t uiRows = LoadTable<HairInfoTable>("HairInfo.qzt", pucBody, uiBody);
        for (uint8_t ucClass : {1, 8, 15, 22, 6})
            for (uint8_t ucGender : {0, 1})
            {
                std::vector<int32_t> kList;
                BuildHairListInRange(ucClass, ucGender, 0, 255, kList);
                CheckList(kList, uiRows);
            }
        // Steps of 17 reach both ends, 0 and 255. The counter is wider than the id, since a byte
        // would wrap before 256 and loop forever.
        for (uint32_t uiId = 0; uiId < 256; uiId += 17)
            FUZZ_CHECK(HairName(static_cast<uint8_t>(uiId)).size() <= 32);
        HairInfoTable::Release();
        break;
    }
    case 3:
    {
        const uint32_t uiRows = LoadTable<FaceInfoTable>("FaceInfo.qzt", pucBody, uiBody);
        std::vector<int32_t> kList;
        BuildFaceListInRange(0, 255, kList);
        CheckList(kList, uiRows);
        // Up to 63 rows, this also asks for the position just past the last one.
        for (uint32_t i = 0; i <= uiRows && i < 64; ++i)
            FUZZ_CHECK(FaceName(i).size() <= 32);
        FaceInfoTable::Release();
        break;
    }
    default:
    {
        const uint32_t uiRows = LoadTable<HairColorInfoTable>("HairColorInfo.qzt", pucBody, uiBody);
        std::vector<int32_t> kList;
        BuildHairColorListInRange(0, 255, kList);
        CheckList(kList, uiRows);
        for (uint32_t i = 0; i <= uiRows && i < 64; ++i)
            FUZZ_CHECK(HairColorName(i).size() <= 45);
        HairColorInfoTable::Release();
        break;
    }
    }
    return 0;
}
