// The sample zone's side of the weapon title windows: the register and delete request (23/1, 7
// bytes: the title item's or the "LicenseClear" item's bag location, the weapon's bag or
// equipment location, the title id (0 when registering), 1 register or 0 delete). A well-formed
// request is granted (23/2 with code 2489); the sample world keeps no titles of its own, so the
// weapon's record is not changed.
#include "tools/sampleserver/ZoneConnection.h"

#include "platform/os/ByteReader.h"

#include <string>

namespace
{
constexpr int kZwtDepartment = 23;
constexpr int kZwtRequest = 1;
constexpr int kZwtAnswer = 2;
constexpr uint16_t kZwtGranted = 2489;
constexpr size_t kZwtSize = 7;

bool ZwtBagLocation(uint16_t usLocation) { return (usLocation >> 10) == 9 && (usLocation & 0x3FF) < 96; }
bool ZwtWeaponLocation(uint16_t usLocation)
{
    return ZwtBagLocation(usLocation) || ((usLocation >> 10) == 8 && (usLocation & 0x3FF) < 29);
}
}  // namespace

bool ZoneConnection::OnWeaponTitleRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    if (iDepartment != kZwtDepartment || iCommand != kZwtRequest)
        return false;
    const size_t uiSize = rkPayload.Size();
    const uint16_t usItem = rkPayload.U16();
    const uint16_t usWeapon = rkPayload.U16();
    const uint16_t usTitle = rkPayload.U16();
    const uint8_t ucRegister = rkPayload.U8();
    Log(kName + " weapon title " + (ucRegister != 0 ? "register" : "delete") + " item " + std::to_string(usItem) +
        " weapon " + std::to_string(usWeapon) + " title " + std::to_string(usTitle));
    if (uiSize != kZwtSize || !rkPayload.Ok())
        return Mismatch("23/1 carries " + std::to_string(uiSize) + " bytes, not 7"), true;
    if (ucRegister > 1)
        return Mismatch("23/1 ends with " + std::to_string(ucRegister) + ", not 0 or 1"), true;
    if (ucRegister == 1 && usTitle != 0)
        return Mismatch("23/1 registers with bytes 4-5 " + std::to_string(usTitle) + ", not 0"), true;
    if (!ZwtBagLocation(usItem) || !ZwtWeaponLocation(usWeapon))
        return Mismatch("23/1 names a location outside the bag or the equipment"), true;
    std::vector<uint8_t> kAnswer;
    PutU16LE(kAnswer, usItem);
    PutU16LE(kAnswer, usWeapon);
    PutU8(kAnswer, ucRegister);
    PutU16LE(kAnswer, kZwtGranted);
    Answer(kZwtDepartment, kZwtAnswer, kAnswer, "weapon title granted");
    return true;
}
