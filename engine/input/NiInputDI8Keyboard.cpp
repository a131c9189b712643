/*
 * Reads the whole keyboard state through DirectInput and turns it into key-down and key-up calls
 * by key code. A table built once from the scan-code runs supplies the numbering, and each
 * keyboard copies it at construction. The constructor sets data format and cooperative level
 * before it acquires the device. Update first saves the current keys as the previous ones, then
 * reads the 256 state bytes and applies them through that copy.
 */
#include "engine/input/NiInputDI8Keyboard.h"

#include "engine/input/NiInputResult.h"
#include "engine/input/NiInputSystem.h"

#include <array>

namespace
{
// Scan-code runs in key-code order: key codes 1..144 number these runs consecutively.
struct ScanRun
{
    uint8_t ucFirst;
    uint8_t ucLast;
};
// Both ends of a run are included. 0x01 to 0x53 take codes 1 to 83, so 0x56 gets 84 and 0x64 gets
// 87. Inserting or moving a run renumbers every code after it.
constexpr ScanRun kScanRuns[] = {
    {0x01, 0x53}, {0x56, 0x58}, {0x64, 0x66}, {0x70, 0x70}, {0x73, 0x73}, {0x79, 0x79}, {0x7B, 0x7B},
    {0x7D, 0x7E}, {0x8D, 0x8D}, {0x90, 0x97}, {0x99, 0x99}, {0x9C, 0x9D}, {0xA0, 0xA2}, {0xA4, 0xA4},
    {0xAE, 0xAE}, {0xB0, 0xB0}, {0xB2, 0xB3}, {0xB5, 0xB5}, {0xB7, 0xB8}, {0xC5, 0xC5}, {0xC7, 0xC9},
    {0xCB, 0xCB}, {0xCD, 0xCD}, {0xCF, 0xD3}, {0xDB, 0xDF}, {0xE3, 0xE3}, {0xE5, 0xED},
};

const std::array<int32_t, 256>& ScanCodeTable()
{
    static const std::array<int32_t, 256> s_kTable = [] {
        // Starts at zero, so a scan code outside the runs maps to 0 and real codes begin at 1.
        std::array<int32_t, 256> kTable{};
        int32_t iCode = 1;
        for (const ScanRun& kRun : kScanRuns)
            for (uint32_t uiScan = kRun.ucFirst; uiScan <= kRun.ucLast; ++uiScan)
                kTable[uiScan] = iCode++;
        return kTable;
    }();
    return s_kTable;
}
}  // namespace

int32_t NiInputDI8Keyboard::KeyCodeFromScanCode(uint8_t ucScanCode)
{
    return ScanCodeTable()[ucScanCode];
}

NiInputDI8Keyboard::NiInputDI8Keyboard(InputDeviceDescription* pkDescription, dinput::IDirectInputDevice8A* pkDevice,
    uint32_t uiKeyboardFlags)
    : NiInputKeyboard(pkDescription), m_kDevice(pkDevice)
{
    const std::array<int32_t, 256>& kTable = ScanCodeTable();
    for (size_t i = 0; i < kTable.size(); ++i)
        m_aiKeyCodes[i] = kTable[i];
    if (!pkDevice)
        return;
    // DirectInput needs the data format before the device can be acquired, so a failure here
    // returns without trying.
    if (dinput::Failed(pkDevice->SetDataFormat(&dinput::c_dfDIKeyboard)) ||
        dinput::Failed(pkDevice->SetCooperativeLevel(NiInputSystem::GetWindowHandle(),
            NiInputSystem::CooperativeLevelFromFlags(uiKeyboardFlags))))
    {
        m_uiLastResult = NiInputResult::kDeviceSetUp;
        return;
    }
    if (dinput::Failed(pkDevice->Acquire()))
        m_uiLastResult = NiInputResult::kDeviceLost;
}

uint32_t NiInputDI8Keyboard::AcquireDevice()
{
    m_uiLastResult = m_kDevice.Acquire();
    return m_uiLastResult;
}

uint32_t NiInputDI8Keyboard::UnacquireDevice()
{
    return m_kDevice.Unacquire();
}

uint32_t NiInputDI8Keyboard::Update()
{
    m_uiLastResult = 0;
    SaveState();
    if (!m_kDevice)
    {
        m_uiLastResult = NiInputResult::kBadDevice;
        return m_uiLastResult;
    }
    const dinput::HRESULT hr = m_kDevice.Get()->GetDeviceState(sizeof(m_aucState), m_aucState);
    if (dinput::Failed(hr))
    {
        if (DI8DeviceHandle::IsLoss(hr))
        {
            AcquireDevice();
            // Written after AcquireDevice, which overwrites the last result. Even a successful
            // reacquire therefore reports the loss for this update, and keys are read again in the
            // next.
            m_uiLastResult = NiInputResult::kDeviceLost;
            return m_uiLastResult;
        }
        // Keys stay as they were; with the previous set just copied, nothing changes this frame.
        m_uiLastResult = 0;
        return m_uiLastResult;
    }
    for (uint32_t uiScan = 0; uiScan < 256; ++uiScan)
    {
        const uint32_t uiCode = static_cast<uint32_t>(m_aiKeyCodes[uiScan]);
        if (m_aucState[uiScan] != 0)
            KeyDown(uiCode);
        else
            KeyUp(uiCode);
    }
    return m_uiLastResult;
}
