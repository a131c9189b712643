/*
 * Converts the system option record to and from its raw bytes. Both directions take the sixteen
 * leading switches from one shared list of field pointers, so their order cannot differ between
 * writing and reading. The remaining fields are written out in each function and must be kept in
 * step by hand.
 */
#include "client/app/options/SystemOptions.h"

#include <array>

#include "client/app/options/OptionRecordFields.h"

namespace
{
// The on/off bytes at offsets 6 to 21, in order.
std::array<uint8_t*, 16> SystemSwitchFields(SystemOptions& kO)
{
    // The order here is the byte order of the record: moving an entry changes the format.
    return {&kO.ucMyChrName,  &kO.ucOtChrName,        &kO.ucNpcName, &kO.ucMonName,  &kO.ucItName,
            &kO.ucHpName,     &kO.ucSpName,           &kO.ucInterfaceName, &kO.ucSpeechName,
            &kO.ucInterfacePosName, &kO.ucWisRej,     &kO.ucTrdRej,  &kO.ucParRej,   &kO.ucAgRej,
            &kO.ucSystemMsgRej, &kO.ucOKMsgBoxRej};
}
}

void SystemOptionsToBytes(const SystemOptions& kOptions, uint8_t* pucBytes)
{
    // The pointer list needs a mutable record, so a copy is used.
    SystemOptions kO = kOptions;
    const std::array<uint8_t*, 16> apucFields = SystemSwitchFields(kO);
    ByteWriter kOut(std::span<uint8_t>(pucBytes, kSystemOptionsBytes));
    PutOptionStamp(kOut, kO.kStamp);
    for (uint8_t* puc : apucFields)
        PutOptionField(kOut, *puc);
    for (int32_t iWord : kO.aiInterfaceState)
        PutOptionField(kOut, iWord);
    PutOptionField(kOut, kO.ucChattingHideName);
    PutOptionField(kOut, kO.ucUnsetSwitch);
    PutOptionField(kOut, kO.ucChatInputRej);
    PadOptionRecord(kOut, kSystemOptionsBytes);
}

void SystemOptionsFromBytes(const uint8_t* pucBytes, SystemOptions* pkO)
{
    // The pointers lead into the caller's record, so the loop below fills it directly.
    const std::array<uint8_t*, 16> apucFields = SystemSwitchFields(*pkO);
    ByteReader kIn(pucBytes, kSystemOptionsBytes);
    GetOptionStamp(kIn, &pkO->kStamp);
    for (uint8_t* puc : apucFields)
        GetOptionField(kIn, puc);
    for (int32_t& iWord : pkO->aiInterfaceState)
        GetOptionField(kIn, &iWord);
    GetOptionField(kIn, &pkO->ucChattingHideName);
    GetOptionField(kIn, &pkO->ucUnsetSwitch);
    GetOptionField(kIn, &pkO->ucChatInputRej);
}
