#pragma once
// Result codes of the input system and its devices. Every input operation answers one of these
// (0 success) and a failing step leaves its code in the object's last result; nothing is rolled
// back.
#include <cstdint>

namespace NiInputResult
{
constexpr uint32_t kOk = 0;
constexpr uint32_t kNotProvided = 0x80000001;      // operation not provided by this system
constexpr uint32_t kMissing = 0x80000002;          // no DirectInput, or a required argument, handle, window or device missing
constexpr uint32_t kCreateFailed = 0x80000003;     // DirectInput creation or a device enumeration failed
constexpr uint32_t kBadDevice = 0x80000004;        // bad device kind, no platform device, or pad acquire/poll failed
constexpr uint32_t kNoSuchDevice = 0x80000005;     // no described device of the requested kind
constexpr uint32_t kDeviceLost = 0x80000006;       // input lost, not acquired, or access denied
constexpr uint32_t kDeviceCreate = 0x80000007;     // making the platform device or the device object failed
constexpr uint32_t kDeviceSetUp = 0x80000008;      // data format, cooperative level or buffer size failed
constexpr uint32_t kDeviceRead = 0x80000009;       // other read failure, including a mouse buffer overflow
constexpr uint32_t kGamePadLost = 0x8000000A;      // game pad lost or unplugged (status 2)
constexpr uint32_t kNoGamePadSlot = 0x8000000B;    // all eight game-pad slots are used
constexpr uint32_t kActionMap = 0x8000000C;        // building or setting the DirectInput action map failed
constexpr uint32_t kEnumNotDone = 0x80000030;      // device enumeration has not completed
constexpr uint32_t kEnumDoneAlready = 0x80000031;  // devices were enumerated already
constexpr uint32_t kEnumFatal = 0x80000032;        // tested by the application after ConfirmEnumeration; never produced
}  // namespace NiInputResult
