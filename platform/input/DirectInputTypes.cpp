/*
 * Defines the identifiers and the two data formats that the header declares extern, plus the GUID
 * comparison that device lookup rests on. Every value is constant-initialized, so it is ready
 * before dynamic initialization runs in other files.
 */
#include "platform/input/DirectInputTypes.h"

#include <cstring>

namespace dinput
{
bool operator==(const GUID& a, const GUID& b)
{
    // Data4 is an array, so its eight bytes are compared by memcmp, and only when the three
    // leading fields agree.
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

namespace
{
// The object-type identifiers share their last eight bytes.
constexpr GUID MakeObjectGuid(uint32_t uiData1, uint16_t usData2, uint16_t usData3)
{
    return GUID{uiData1, usData2, usData3, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}
}  // namespace

const GUID GUID_NULL{};
// The last eight bytes differ from the shared tail, so this one is spelled out in full.
const GUID IID_IDirectInput8A{0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysMouse = MakeObjectGuid(0x6F1D2B60, 0xD5A0, 0x11CF);
const GUID GUID_SysKeyboard = MakeObjectGuid(0x6F1D2B61, 0xD5A0, 0x11CF);
const GUID GUID_XAxis = MakeObjectGuid(0xA36D02E0, 0xC9F3, 0x11CF);
const GUID GUID_YAxis = MakeObjectGuid(0xA36D02E1, 0xC9F3, 0x11CF);
const GUID GUID_ZAxis = MakeObjectGuid(0xA36D02E2, 0xC9F3, 0x11CF);
const GUID GUID_RxAxis = MakeObjectGuid(0xA36D02F4, 0xC9F3, 0x11CF);
const GUID GUID_RyAxis = MakeObjectGuid(0xA36D02F5, 0xC9F3, 0x11CF);
const GUID GUID_RzAxis = MakeObjectGuid(0xA36D02E3, 0xC9F3, 0x11CF);
const GUID GUID_Slider = MakeObjectGuid(0xA36D02E4, 0xC9F3, 0x11CF);
const GUID GUID_Button = MakeObjectGuid(0xA36D02F0, 0xC9F3, 0x11CF);
const GUID GUID_Key = MakeObjectGuid(0x55728220, 0xD33C, 0x11CF);
const GUID GUID_POV = MakeObjectGuid(0xA36D02F2, 0xC9F3, 0x11CF);
const GUID GUID_Unknown = MakeObjectGuid(0xA36D02F3, 0xC9F3, 0x11CF);

const DIDATAFORMAT c_dfDIKeyboard{sizeof(DIDATAFORMAT), 0, DIDF_RELAXIS, 256, 256};
// dwDataSize comes to 3 * 4 + 8 = 20 bytes; the 11 objects are three axes and eight buttons.
const DIDATAFORMAT c_dfDIMouse2{sizeof(DIDATAFORMAT), 0, DIDF_RELAXIS, sizeof(DIMOUSESTATE2), 11};
}  // namespace dinput
