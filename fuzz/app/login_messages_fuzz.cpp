// The login road's readers of server messages: the first input byte picks the message (seed,
// version stamp, result code, world choice answer, world list), the rest is its payload. Readers
// take only what the payload holds; a read world list never holds more worlds than its bytes; a
// world manager's address stays terminated inside its field; a refused read leaves the stored
// list as it was.
#include "client/app/net/LoginServerInfo.h"
#include "client/protocol/LoginProtocol.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const uint8_t ucKind = pucData[0] % 6;
    ByteReader kPayload(pucData + 1, uiSize - 1);
    switch (ucKind)
    {
    case 0:
    {
        uint16_t usSeed = 0;
        FUZZ_CHECK(ReadSeedAck(kPayload, usSeed) == (uiSize - 1 >= 2));
        break;
    }
    case 1:
    {
        VersionStamp kStamp;
        FUZZ_CHECK(ReadVersionStamp(kPayload, kStamp) == (uiSize - 1 >= 5));
        break;
    }
    case 2:
    {
        uint16_t usCode = 0;
        ReadResultCode(kPayload, usCode);
        break;
    }
    case 3:
    {
        WorldSelectAck kAck;
        const bool bRead = ReadWorldSelectAck(kPayload, kAck);
        FUZZ_CHECK(bRead == (uiSize - 1 >= kWorldSelectAckSize));
        FUZZ_CHECK(std::memchr(kAck.acAddress, 0, sizeof(kAck.acAddress)) != nullptr);
        break;
    }
    case 4:
    {
        LoginServerInfo& kInfo = LoginServerInfo::Instance();
        kInfo.Reset();
        const bool bRead = kInfo.SetWorldList(kPayload);
        if (bRead)
            FUZZ_CHECK(static_cast<size_t>(kInfo.GetWorldCount()) * LoginServerInfo::kWorldEntryWireSize + 1 <= uiSize - 1);
        else
            FUZZ_CHECK(kInfo.GetWorldCount() == 0);
        break;
    }
    default:
    {
        char acText[16];
        if (ReadBuildTextReq(kPayload, acText, sizeof(acText)))
            FUZZ_CHECK(std::memchr(acText, 0, sizeof(acText)) != nullptr);
        break;
    }
    }
    return 0;
}
