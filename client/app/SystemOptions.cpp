/*
 * Converts the system options to and from a fixed-size byte block. Both directions take the 16
 * switch bytes from SystemSwitchFields, so their order is defined in one place; the interface
 * state words and three more bytes follow. Values are passed through without range checks.
 */
#include "client/app/SystemOptions.h"

#include <array>

#include "client/app/OptionRecordStream.h"

namespace
{
// The on/off bytes at offsets 6 to 21, in order.
std::array<uint8_t*, 16> SystemSwitchFields(SystemOptions& kO)
{
    // The position in this list sets the file offset: ucHpName has index 5 and lands at 6 + 5 =
    // 11. Reordering would change the meaning of stored files.
    return {&kO.ucMyChrName,  &kO.ucOtChrName,        &kO.ucNpcName, &kO.ucMonName,  &kO.ucItName,
            &kO.ucHpName,     &kO.ucSpName,           &kO.ucInterfaceName, &kO.ucSpeechName,
            &kO.ucInterfacePosName, &kO.ucWisRej,     &kO.ucTrdRej,  &kO.ucParRej,   &kO.ucAgRej,
            &kO.ucSystemMsgRej, &kO.ucOKMsgBoxRej};
}
}

void SystemOptionsToBytes(const SystemOptions& kOptions, uint8_t* pucBytes)
{
    // SystemSwitchFields needs a non-const object, so a local copy supplies the pointers.
    SystemOptions kO = kOptions;
    const std::array<uint8_t*, 16> apucFields = SystemSwitchFields(kO);
    EngineMemoryStream kStream;
    PutOptionStamp(kStream, kO.kStamp);
    for (uint8_t* puc : apucFields)
        PutOptionField(kStream, *puc);
    for (int32_t iWord : kO.aiInterfaceState)
        PutOptionField(kStream, iWord);
    PutOptionField(kStream, kO.ucChattingHideName);
    PutOptionField(kStream, kO.ucUnsetSwitch);
    PutOptionField(kStream, kO.ucChatInputRej);
    CopyOptionBytes(kStream, pucBytes, kSystemOptionsBytes);
}

void SystemOptionsFromBytes(const uint8_t* pucBytes, SystemOptions* pkO)
{
    // These pointers lead into *pkO, so reading through them fills the caller's record directly.
    const std::array<uint8_t*, 16> apucFields = SystemSwitchFields(*pkO);
    EngineMemoryStream kStream(pucBytes, kSystemOptionsBytes);
    GetOptionStamp(kStream, &pkO->kStamp);
    for (uint8_t* puc : apucFields)
        GetOptionField(kStream, puc);
    for (int32_t& iWord : pkO->aiInterfaceState)
        GetOptionField(kStream, &iWord);
    GetOptionField(kStream, &pkO->ucChattingHideName);
    GetOptionField(kStream, &pkO->ucUnsetSwitch);
    GetOptionField(kStream, &pkO->ucChatInputRej);
}
