// The sample zone's checks of the requests of the leave countdown and the mystery vault: a
// cancelled exit (4/114, no body) and the vault's flag (16/37, one byte 0 or 1). The server of
// the sample world keeps no countdown of its own and has no vault to open: both are logged and
// checked, not answered.
#include "tools/sampleserver/ZoneConnection.h"

#include "platform/os/ByteReader.h"

#include <string>

namespace
{
constexpr int kZlDeptCharacter = 4;
constexpr int kZlExitCancel = 114;
constexpr int kZlDeptVault = 16;
constexpr int kZlVaultFlag = 37;
}  // namespace

bool ZoneConnection::OnLeaveRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    if (iDepartment == kZlDeptCharacter && iCommand == kZlExitCancel)
    {
        Log(kName + " exit cancelled");
        if (rkPayload.Size() != 0)
            Mismatch("4/114 carries " + std::to_string(rkPayload.Size()) + " bytes, not 0");
        return true;
    }
    if (iDepartment == kZlDeptVault && iCommand == kZlVaultFlag)
    {
        const uint8_t ucFlag = rkPayload.U8();
        Log(kName + " vault flag " + std::to_string(ucFlag));
        if (rkPayload.Size() != 1 || !rkPayload.Ok())
            Mismatch("16/37 carries " + std::to_string(rkPayload.Size()) + " bytes, not 1");
        else if (ucFlag > 1)
            Mismatch("16/37 carries the flag " + std::to_string(ucFlag) + ", not 0 or 1");
        return true;
    }
    return false;
}
