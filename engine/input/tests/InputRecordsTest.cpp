// Key-state, mouse and game-pad records: the device objects over scripted platform devices.
#include "engine/input/InputAxis.h"
#include "engine/input/InputButton.h"
#include "engine/input/InputDeviceDescription.h"
#include "engine/input/NiInputDI8GamePad.h"
#include "engine/input/NiInputDI8Keyboard.h"
#include "engine/input/NiInputDI8Mouse.h"
#include "engine/input/NiInputResult.h"
#include "engine/input/NiInputSystem.h"
#include "engine/input/tests/FakeDirectInput.h"
#include "platform/input/DirectInputKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using input_test::FakeDevice;

namespace input_records_test
{
// Its address alone matters, as a non-null instance and window handle.
int s_iRecordsWindow = 0;

// The returned device carries one reference. The device object it is given to releases that
// reference when it is destroyed, so a test that wants to look at the device later calls AddRef
// first.
FakeDevice* NewKeyboardDevice()
{
    return new FakeDevice(dinput::DI8DEVTYPE_KEYBOARD, dinput::GUID_SysKeyboard, "Keyboard");
}

FakeDevice* NewMouseDevice()
{
    return new FakeDevice(dinput::DI8DEVTYPE_MOUSE, dinput::GUID_SysMouse, "Mouse");
}
}  // namespace input_records_test

using namespace input_records_test;

TEST(InputAxisTest, DeadZoneScalingMatchesWorkedExamples)
{
    struct Case
    {
        int32_t iReading;
        bool bInverted;
        int32_t iValue;
    };
    // With a dead zone of 0.2 on a range of 100, the expected values fit (reading - 20) / 80 *
    // 100, rounded down: 50 gives 37.5 and so 37, 21 gives 1.25 and so 1. Below zero rounding down
    // moves away from zero, hence -21 gives -1.25 and so -2. Inverting 21 lands on the same -1.25
    // and also shows -2.
    const Case kCases[] = {
        {0, false, 0}, {100, false, 100}, {-100, false, -100}, {20, false, 0}, {-20, false, 0}, {21, false, 1},
        {-21, false, -2}, {50, false, 37}, {21, true, -2}, {-100, true, 100},
    };
    for (const Case& kCase : kCases)
    {
        InputAxis kAxis;
        kAxis.m_iRawLow = -100;
        kAxis.m_iRawHigh = 100;
        kAxis.m_iLow = -100;
        kAxis.m_iHigh = 100;
        // Marks the current reading and value with 7 and 9, so the checks below can tell that
        // SetRaw moved both into the previous fields before it overwrote them.
        kAxis.m_iRaw = 7;
        kAxis.m_iValue = 9;
        kAxis.SetRaw(kCase.iReading, kCase.bInverted, 0.2f);
        EXPECT_EQ(kCase.iValue, kAxis.m_iValue) << kCase.iReading << (kCase.bInverted ? " inverted" : "");
        EXPECT_EQ(kCase.iReading, kAxis.m_iRaw);
        EXPECT_EQ(7, kAxis.m_iPrevRaw);
        EXPECT_EQ(9, kAxis.m_iPrevValue);
    }
}

TEST(InputAxisTest, DefaultsAndDegenerateRange)
{
    InputAxis kAxis;
    EXPECT_EQ(0, kAxis.m_iRawLow);
    EXPECT_EQ(255, kAxis.m_iRawHigh);
    EXPECT_EQ(-1, kAxis.m_iLow);
    EXPECT_EQ(1, kAxis.m_iHigh);
    // The top of the default raw range 0..255 must reach the top of the default output range
    // -1..1.
    kAxis.SetRaw(255, false, 0.0f);
    EXPECT_EQ(1, kAxis.m_iValue);
    // An empty raw range reads as the centre; a reading far outside stays in range of the type.
    kAxis.m_iRawLow = kAxis.m_iRawHigh = 5;
    kAxis.m_iLow = -100;
    kAxis.m_iHigh = 100;
    kAxis.SetRaw(5, false, 0.2f);
    EXPECT_EQ(0, kAxis.m_iValue);
    kAxis.m_iRawLow = 0;
    kAxis.m_iRawHigh = 1;
    kAxis.m_iLow = -2000000000;
    kAxis.m_iHigh = 2000000000;
    // The reading lies about four billion half ranges from the centre, so the scaled value is far
    // too big for an int32_t. The result stops at INT32_MAX, not at m_iHigh, so a reading outside
    // the raw range is not held to the output range.
    kAxis.SetRaw(2000000000, false, 0.2f);
    EXPECT_EQ(INT32_MAX, kAxis.m_iValue);
}

TEST(InputButtonTest, JustPressedAndReleasedReportModifiers)
{
    InputButton kButton;
    kButton.m_ucDown = 1;
    kButton.m_uiModifiers = 0x104;
    uint32_t uiModifiers = 0;
    EXPECT_TRUE(kButton.IsJustPressed(uiModifiers));
    EXPECT_EQ(0x104u, uiModifiers);
    EXPECT_FALSE(kButton.IsJustReleased(uiModifiers));
    // Makes the down state the previous state as well, which ends the press edge although the
    // button is still down.
    kButton.SaveState();
    EXPECT_FALSE(kButton.IsJustPressed(uiModifiers));
    kButton.m_ucDown = 0;
    kButton.m_uiModifiers = 0;
    // A value the button never held, so the 0 checked below must have been written by the call.
    uiModifiers = 77;
    EXPECT_TRUE(kButton.IsJustReleased(uiModifiers));
    EXPECT_EQ(0u, uiModifiers);
}

class KeyboardRecordTest : public ::testing::Test
{
protected:
    // The handles are static and shared by the whole test program. They are set before any device
    // object is made and reset afterwards, so that no test inherits another's handles or
    // remembered modifier word.
    void SetUp() override { NiInputSystem::SetEngineHandles(&s_iRecordsWindow, &s_iRecordsWindow); }
    void TearDown() override { NiInputSystem::ResetGlobalsForTests(); }

    // One frame with the given scan codes down.
    static uint32_t Frame(NiInputDI8Keyboard& kKeyboard, FakeDevice* pkDevice, std::initializer_list<uint8_t> kDown)
    {
        // Clears all keys first, so a frame names the keys that are down, not those that changed:
        // a key left out of the list is released. When hrState is a failure the fake does not hand
        // these bytes out.
        std::memset(pkDevice->aucState, 0, sizeof(pkDevice->aucState));
        for (uint8_t ucScan : kDown)
            pkDevice->aucState[ucScan] = 0x80;
        return kKeyboard.Update();
    }
};

TEST(InputKeyCodeTest, ScanCodeTableNumbersKeys1To144)
{
    struct Case
    {
        uint8_t ucScan;
        int32_t iCode;
    };
    // The pairs sit on the edges of the gaps in the table: 0x53 is still 83, 0x54 has no code, and
    // 0x56 continues with 84. Code 0 means that a scan code has no key.
    const Case kCases[] = {{0x00, 0}, {0x01, 1}, {0x53, 83}, {0x54, 0}, {0x56, 84}, {0x58, 86}, {0x64, 87},
        {0x70, 90}, {0x73, 91}, {0x79, 92}, {0x7B, 93}, {0x7E, 95}, {0x8D, 96}, {0x90, 97}, {0x97, 104},
        {0x99, 105}, {0x9C, 106}, {0x9D, 107}, {0xA0, 108}, {0xA4, 111}, {0xAE, 112}, {0xB0, 113}, {0xB3, 115},
        {0xB5, 116}, {0xB7, 117}, {0xB8, 118}, {0xC5, 119}, {0xC7, 120}, {0xCB, 123}, {0xCD, 124}, {0xCF, 125},
        {0xD3, 129}, {0xDB, 130}, {0xDF, 134}, {0xE3, 135}, {0xE5, 136}, {0xED, 144}, {0xEE, 0}, {0xFF, 0}};
    for (const Case& kCase : kCases)
        EXPECT_EQ(kCase.iCode, NiInputDI8Keyboard::KeyCodeFromScanCode(kCase.ucScan)) << std::hex << int(kCase.ucScan);
    // Counts how many scan codes lead to each key code. A count of exactly one for 1..144 shows
    // that no two scan codes share a key and none is left out; the other 112 scan codes gather at
    // index 0, which is not checked.
    std::vector<int> kSeen(145, 0);
    for (int i = 0; i < 256; ++i)
        ++kSeen[static_cast<size_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(static_cast<uint8_t>(i)))];
    for (int iCode = 1; iCode <= 144; ++iCode)
        EXPECT_EQ(1, kSeen[static_cast<size_t>(iCode)]) << iCode;
}

TEST_F(KeyboardRecordTest, SetUpUsesFlagsAndReportsFailures)
{
    FakeDevice* pkDevice = NewKeyboardDevice();
    // One reference for the keyboard to release and one for the test, so the count can still be
    // read after the keyboard is gone.
    pkDevice->AddRef();
    {
        // The flags have bits 28 and 31 set, which gives level 6, the foreground and non-exclusive
        // pair expected below.
        NiRefPtr<NiInputDI8Keyboard> spKeyboard = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
        NiInputDI8Keyboard& kKeyboard = *spKeyboard;
        EXPECT_EQ(dinput::DISCL_NONEXCLUSIVE | dinput::DISCL_FOREGROUND, pkDevice->uiCooperation);
        EXPECT_EQ(0u, kKeyboard.GetLastResult());
        EXPECT_EQ(1, pkDevice->iAcquireCalls);
    }
    EXPECT_EQ(1u, pkDevice->uiRefs);  // the keyboard released its reference

    pkDevice->hrCooperation = dinput::DIERR_INVALIDPARAM;
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spRefused = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kRefused = *spRefused;
    EXPECT_EQ(NiInputResult::kDeviceSetUp, kRefused.GetLastResult());

    // The cooperative level works again, so the code checked next can come from the refused
    // Acquire alone.
    pkDevice->hrCooperation = dinput::DI_OK;
    pkDevice->hrAcquire = dinput::DIERR_OTHERAPPHASPRIO;
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spUnacquired = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kUnacquired = *spUnacquired;
    EXPECT_EQ(NiInputResult::kDeviceLost, kUnacquired.GetLastResult());
    // Gives up the test's own reference. From here the keyboards' references keep the device
    // alive, so pkDevice is not used again.
    pkDevice->Release();

    // Without a platform device the object can still be made; its Update then answers kBadDevice.
    NiRefPtr<NiInputDI8Keyboard> spNone = new NiInputDI8Keyboard(nullptr, nullptr, 0);
    NiInputDI8Keyboard& kNone = *spNone;
    EXPECT_EQ(NiInputResult::kBadDevice, kNone.Update());
}

TEST_F(KeyboardRecordTest, HeldKeyIsJustPressedOnceAndJustReleasedOnce)
{
    FakeDevice* pkDevice = NewKeyboardDevice();
    // Takes the reference from new, while the AddRef below pays for the one the keyboard will
    // release.
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spKeyboard = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kKeyboard = *spKeyboard;
    const uint32_t uiW = 17;  // scan code 0x11
    uint32_t uiModifiers = 0;

    // W and left Control go down in the same read. W has the lower scan code, yet its press must
    // report Control, so the modifiers have to cover the whole frame and not just the keys before
    // W.
    ASSERT_EQ(0u, Frame(kKeyboard, pkDevice, {dinput::DIK_W, dinput::DIK_LCONTROL}));
    EXPECT_TRUE(kKeyboard.IsKeyDown(uiW));
    EXPECT_TRUE(kKeyboard.IsKeyJustPressed(uiW, uiModifiers));
    EXPECT_EQ(0x1u, uiModifiers);
    EXPECT_FALSE(kKeyboard.IsKeyJustReleased(uiW, uiModifiers));

    Frame(kKeyboard, pkDevice, {dinput::DIK_W, dinput::DIK_LCONTROL, dinput::DIK_RSHIFT});
    EXPECT_TRUE(kKeyboard.IsKeyDown(uiW));
    EXPECT_FALSE(kKeyboard.IsKeyJustPressed(uiW, uiModifiers));
    // Left Control is bit 0 and right Shift bit 7, together 0x81.
    EXPECT_EQ(0x81u, kKeyboard.GetModifiers());

    // W and Control go up together while Shift stays down. The release reports 0x80, the word of
    // this frame, and not the 0x81 of the frame before.
    Frame(kKeyboard, pkDevice, {dinput::DIK_RSHIFT});
    EXPECT_FALSE(kKeyboard.IsKeyDown(uiW));
    uiModifiers = 0;
    EXPECT_TRUE(kKeyboard.IsKeyJustReleased(uiW, uiModifiers));
    EXPECT_EQ(0x80u, uiModifiers);
    // One more frame with the key up must end the release edge.
    Frame(kKeyboard, pkDevice, {});
    EXPECT_FALSE(kKeyboard.IsKeyJustReleased(uiW, uiModifiers));
    EXPECT_EQ(0u, kKeyboard.GetModifiers());
}

TEST_F(KeyboardRecordTest, ModifierBitsByKeyCode)
{
    FakeDevice* pkDevice = NewKeyboardDevice();
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spKeyboard = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kKeyboard = *spKeyboard;
    struct Case
    {
        uint8_t ucScan;
        uint32_t uiBit;
    };
    // The last two entries are ordinary keys that must leave the word at 0.
    const Case kCases[] = {{dinput::DIK_LCONTROL, 1}, {dinput::DIK_RCONTROL, 2}, {dinput::DIK_LMENU, 4},
        {dinput::DIK_RMENU, 8}, {dinput::DIK_LWIN, 16}, {dinput::DIK_RWIN, 32}, {dinput::DIK_LSHIFT, 64},
        {dinput::DIK_RSHIFT, 128}, {dinput::DIK_CAPITAL, 256}, {dinput::DIK_A, 0}, {dinput::DIK_APPS, 0}};
    for (const Case& kCase : kCases)
    {
        Frame(kKeyboard, pkDevice, {kCase.ucScan});
        EXPECT_EQ(kCase.uiBit, kKeyboard.GetModifiers()) << std::hex << int(kCase.ucScan);
        // The empty frame clears the word before the next key. After Caps Lock it also shows that
        // bit 8 follows the held key, unlike the lock state, which stays on after the release.
        Frame(kKeyboard, pkDevice, {});
        EXPECT_EQ(0u, kKeyboard.GetModifiers());
    }
}

TEST_F(KeyboardRecordTest, CapsLockTogglesOnPressOnly)
{
    FakeDevice* pkDevice = NewKeyboardDevice();
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spKeyboard = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kKeyboard = *spKeyboard;
    // The lock state flips on the press edge alone, so the frames below read 1, 1, 1 and then 0 on
    // the second press.
    EXPECT_EQ(0, kKeyboard.GetCapsLock());
    Frame(kKeyboard, pkDevice, {dinput::DIK_CAPITAL});
    EXPECT_EQ(1, kKeyboard.GetCapsLock());
    Frame(kKeyboard, pkDevice, {dinput::DIK_CAPITAL});  // held: no toggle
    EXPECT_EQ(1, kKeyboard.GetCapsLock());
    Frame(kKeyboard, pkDevice, {});  // released: no toggle
    EXPECT_EQ(1, kKeyboard.GetCapsLock());
    Frame(kKeyboard, pkDevice, {dinput::DIK_CAPITAL});
    EXPECT_EQ(0, kKeyboard.GetCapsLock());
}

TEST_F(KeyboardRecordTest, ScanCodeWithoutKeyCodeNeverShows)
{
    FakeDevice* pkDevice = NewKeyboardDevice();
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spKeyboard = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kKeyboard = *spKeyboard;
    Frame(kKeyboard, pkDevice, {0x54});
    uint32_t uiModifiers = 0;
    // Starts at 0 on purpose: scan code 0x54 translates to key code 0, and that code must not show
    // up as a pressed key.
    for (uint32_t uiCode = 0; uiCode < 256; ++uiCode)
    {
        EXPECT_FALSE(kKeyboard.IsKeyDown(uiCode)) << uiCode;
        EXPECT_FALSE(kKeyboard.IsKeyJustPressed(uiCode, uiModifiers)) << uiCode;
    }
    // A code far past the last key must answer false.
    EXPECT_FALSE(kKeyboard.IsKeyDown(100000));
    EXPECT_EQ(0u, kKeyboard.GetModifiers());
}

TEST_F(KeyboardRecordTest, LostReadReacquiresOtherFailureKeepsKeys)
{
    FakeDevice* pkDevice = NewKeyboardDevice();
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Keyboard> spKeyboard = new NiInputDI8Keyboard(nullptr, pkDevice, 0x90000000);
    NiInputDI8Keyboard& kKeyboard = *spKeyboard;
    Frame(kKeyboard, pkDevice, {dinput::DIK_SPACE});
    const uint32_t uiSpace = 57;
    ASSERT_TRUE(kKeyboard.IsKeyDown(uiSpace));

    // A failure that is not a loss answers 0 and keeps the keys. The empty state prepared by Frame
    // never reaches the keyboard, so Space stays down.
    pkDevice->hrState = dinput::DIERR_GENERIC;
    EXPECT_EQ(0u, Frame(kKeyboard, pkDevice, {}));
    uint32_t uiModifiers = 0;
    EXPECT_TRUE(kKeyboard.IsKeyDown(uiSpace));
    // Space went down just one frame earlier, so this holds only if the failed update still copied
    // the current keys to the previous ones. Otherwise the press would be seen twice.
    EXPECT_FALSE(kKeyboard.IsKeyJustPressed(uiSpace, uiModifiers));
    EXPECT_FALSE(kKeyboard.IsKeyJustReleased(uiSpace, uiModifiers));

    const dinput::HRESULT kLossCodes[] = {dinput::DIERR_INPUTLOST, dinput::DIERR_NOTACQUIRED, dinput::DIERR_OTHERAPPHASPRIO};
    for (dinput::HRESULT hr : kLossCodes)
    {
        pkDevice->hrState = hr;
        // Taken before the update, to show that one lost read leads to exactly one new Acquire.
        const int iAcquires = pkDevice->iAcquireCalls;
        // The Acquire succeeds here, yet the update still answers kDeviceLost, because this
        // frame's read gave no keys.
        EXPECT_EQ(NiInputResult::kDeviceLost, Frame(kKeyboard, pkDevice, {}));
        EXPECT_EQ(iAcquires + 1, pkDevice->iAcquireCalls);
        EXPECT_EQ(NiInputResult::kDeviceLost, kKeyboard.GetLastResult());
    }
}

class MouseRecordTest : public ::testing::Test
{
protected:
    // Same set-up as for the keyboard: static handles for the device objects, put back after each
    // test.
    void SetUp() override { NiInputSystem::SetEngineHandles(&s_iRecordsWindow, &s_iRecordsWindow); }
    void TearDown() override { NiInputSystem::ResetGlobalsForTests(); }
};

TEST_F(MouseRecordTest, SetUpAsksForSixtyFourEvents)
{
    FakeDevice* pkDevice = NewMouseDevice();
    pkDevice->AddRef();
    {
        NiRefPtr<NiInputDI8Mouse> spMouse = new NiInputDI8Mouse(nullptr, pkDevice, 0x90000000);
        NiInputDI8Mouse& kMouse = *spMouse;
        // The fake remembers the last property set, so the buffer size has to be the final one of
        // the set-up.
        EXPECT_EQ(dinput::DIPROP_BUFFERSIZE, pkDevice->uiLastProperty);
        EXPECT_EQ(64u, pkDevice->uiLastPropertyValue);
        EXPECT_EQ(0u, kMouse.GetLastResult());
    }
    // A refused buffer size counts as a failed set-up, unlike the pad's refused dead zone, which
    // leaves the pad's last result at 0.
    pkDevice->hrProperty = dinput::DIERR_INVALIDPARAM;
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Mouse> spRefused = new NiInputDI8Mouse(nullptr, pkDevice, 0x90000000);
    NiInputDI8Mouse& kRefused = *spRefused;
    EXPECT_EQ(NiInputResult::kDeviceSetUp, kRefused.GetLastResult());
    pkDevice->Release();
}

TEST_F(MouseRecordTest, EventsOfOneFrameSumAndButtonsFollow)
{
    FakeDevice* pkDevice = NewMouseDevice();
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8Mouse> spMouse = new NiInputDI8Mouse(nullptr, pkDevice, 0x90000000);
    NiInputDI8Mouse& kMouse = *spMouse;
    // All movement is queued ahead of the buttons, since movement after a button change would wait
    // for the next update. X adds up as 4 - 1 + 10 = 13, and Y carries -2 as an unsigned bit
    // pattern.
    pkDevice->PushEvent(0, dinput::DIMOFS_X, 4);
    pkDevice->PushEvent(0, dinput::DIMOFS_Y, static_cast<uint32_t>(-2));
    pkDevice->PushEvent(0, dinput::DIMOFS_X, static_cast<uint32_t>(-1));
    pkDevice->PushEvent(0, dinput::DIMOFS_Z, 120);
    pkDevice->PushEvent(0, dinput::DIMOFS_X, 10);
    pkDevice->PushEvent(0, dinput::DIMOFS_BUTTON0 + 2, 0x80);
    pkDevice->PushEvent(0, dinput::DIMOFS_BUTTON7, 0x80);
    pkDevice->PushEvent(0, 40, 0x80);  // unknown offset: ignored
    ASSERT_EQ(0u, kMouse.Update());
    EXPECT_EQ(13, kMouse.GetAxisValue(NiInputMouse::kAxisX));
    EXPECT_EQ(-2, kMouse.GetAxisValue(NiInputMouse::kAxisY));
    EXPECT_EQ(120, kMouse.GetAxisValue(NiInputMouse::kAxisWheel));
    uint32_t uiModifiers = 0;
    EXPECT_TRUE(kMouse.GetButton(2).IsJustPressed(uiModifiers));
    EXPECT_EQ(255, kMouse.GetButton(7).m_ucValue);
    EXPECT_TRUE(kMouse.GetButton(7).IsJustPressed(uiModifiers));
    EXPECT_EQ(0x4u, uiModifiers);  // the word as before button 7's press: button 2 down
    // Bits 2 and 7 for the two held buttons: 0x04 + 0x80.
    EXPECT_EQ(0x84u, kMouse.GetModifiers());
    EXPECT_TRUE(pkDevice->kEvents.empty());

    // Next frame: no movement, held buttons carry over and are no longer just pressed.
    ASSERT_EQ(0u, kMouse.Update());
    EXPECT_EQ(0, kMouse.GetAxisValue(NiInputMouse::kAxisX));
    // The sum of the last frame moves to the previous value while the current one starts again
    // from 0.
    EXPECT_EQ(13, kMouse.GetAxis(NiInputMouse::kAxisX).m_iPrevValue);
    EXPECT_EQ(1, kMouse.GetButton(7).m_ucDown);
    EXPECT_FALSE(kMouse.GetButton(7).IsJustPressed(uiModifiers));
    EXPECT_EQ(1, kMouse.GetButton(2).m_ucDown);
    EXPECT_FALSE(kMouse.GetButton(2).IsJustPressed(uiModifiers));
}

// Clicks however short: each frame's edges of the left button, written "P" (just pressed), "R"
// (just released) or "." (neither), the X movement each frame shows and the X movement it holds
// back. A button changes once per frame and the pointer does not move after a change: the event
// that would change a button a second time, or move the pointer after a change, waits with the
// events after it for the next frame, so no edge is lost, none is seen twice, and each is seen
// where the pointer was at its moment.
TEST_F(MouseRecordTest, ClicksShorterThanAFrameAreSeenDownThenUp)
{
    constexpr uint32_t kLeft = dinput::DIMOFS_BUTTON0;
    constexpr uint32_t kRight = dinput::DIMOFS_BUTTON0 + 1;
    constexpr uint32_t kX = dinput::DIMOFS_X;
    struct Event
    {
        int iFrame;  // the frame before whose update the event arrives
        uint32_t uiOffset;
        uint32_t uiData;
    };
    struct Case
    {
        const char* pcName;
        std::vector<Event> kEvents;
        const char* pcLeftEdges;
        std::vector<int32_t> kMoves;
        std::vector<int32_t> kHeldBack;
        uint32_t uiRightPressFrame;  // frame whose update shows the right button's press (0: none)
    };
    const std::vector<int32_t> kNone = {0, 0, 0, 0};
    // Traced for the pointer case: frame 0 applies X 5 and the press, then stops at the release,
    // so 3 is held back. Frame 1 applies the release; the move behind it still waits, so 3 is held
    // back again. Frame 2 shows the 3. In the drag case 4 + 4 waits as 8 and joins the 2 that
    // arrives for frame 1, giving 10.
    const Case kCases[] = {
        {"a click inside one frame", {{0, kLeft, 0x80}, {0, kLeft, 0x00}}, "PR..", kNone, kNone, 0},
        {"a click held across frames", {{0, kLeft, 0x80}, {2, kLeft, 0x00}}, "P.R.", kNone, kNone, 0},
        {"the pointer's move after the quick click waits for the frame after its release",
            {{0, kX, 5}, {0, kLeft, 0x80}, {0, kLeft, 0x00}, {0, kX, 3}}, "PR..", {5, 0, 3, 0}, {3, 3, 0, 0}, 0},
        {"two clicks inside one frame are two clicks",
            {{0, kLeft, 0x80}, {0, kLeft, 0x00}, {0, kLeft, 0x80}, {0, kLeft, 0x00}}, "PRPR", kNone, kNone, 0},
        {"another button's press in the same frame is not held back",
            {{0, kLeft, 0x80}, {0, kRight, 0x80}, {0, kLeft, 0x00}}, "PR..", kNone, kNone, 1},
        {"the held-back release comes before later events of the next frame",
            {{0, kLeft, 0x80}, {0, kLeft, 0x00}, {1, kX, 7}, {1, kLeft, 0x80}}, "PRP.", {0, 0, 7, 0}, {0, 7, 0, 0}, 0},
        {"a drag: the move after the press comes in the next frame",
            {{0, kLeft, 0x80}, {0, kX, 4}, {0, kX, 4}, {1, kX, 2}, {2, kLeft, 0x00}}, "P.R.", {0, 10, 0, 0},
            {8, 0, 0, 0}, 0},
    };
    for (const Case& kCase : kCases)
    {
        SCOPED_TRACE(kCase.pcName);
        FakeDevice* pkDevice = NewMouseDevice();
        input_test::FakeDeviceRef kKeep(pkDevice);
        pkDevice->AddRef();
        NiRefPtr<NiInputDI8Mouse> spMouse = new NiInputDI8Mouse(nullptr, pkDevice, 0x90000000);
        std::string kEdges;
        std::vector<int32_t> kMoves;
        std::vector<int32_t> kHeldBack;
        uint32_t uiRightPressFrame = 0;
        // Four frames are enough for the longest case, two whole clicks with one edge per frame.
        for (int iFrame = 0; iFrame < 4; ++iFrame)
        {
            // Events arrive before the update of their frame and queue behind anything that an
            // earlier update held back.
            for (const Event& kEvent : kCase.kEvents)
                if (kEvent.iFrame == iFrame)
                    pkDevice->PushEvent(0, kEvent.uiOffset, kEvent.uiData);
            ASSERT_EQ(0u, spMouse->Update());
            uint32_t uiModifiers = 0;
            const InputButton& kButton = spMouse->GetButton(0);
            // Press is asked first; since a button changes at most once per frame, the two edges
            // do not meet in one frame.
            kEdges += kButton.IsJustPressed(uiModifiers) ? 'P' : kButton.IsJustReleased(uiModifiers) ? 'R' : '.';
            kMoves.push_back(spMouse->GetAxisValue(NiInputMouse::kAxisX));
            kHeldBack.push_back(spMouse->GetHeldBackMovement(NiInputMouse::kAxisX));
            // None of the cases moves along Y, so a held-back X move must not leak into the other
            // axis.
            EXPECT_EQ(0, spMouse->GetHeldBackMovement(NiInputMouse::kAxisY));
            // Frames are counted from 1 here, which leaves 0 free to mean that the right button
            // was never pressed.
            if (spMouse->GetButton(1).IsJustPressed(uiModifiers))
                uiRightPressFrame = static_cast<uint32_t>(iFrame) + 1;
        }
        EXPECT_EQ(kCase.pcLeftEdges, kEdges);
        EXPECT_EQ(kCase.kMoves, kMoves);
        EXPECT_EQ(kCase.kHeldBack, kHeldBack);
        EXPECT_EQ(kCase.uiRightPressFrame, uiRightPressFrame);
        // By the last frame the device queue has to be drained, so no event was left behind
        // unread.
        EXPECT_TRUE(pkDevice->kEvents.empty());
    }
}

TEST_F(MouseRecordTest, PressAndClearKeepModifierWordInStep)
{
    // Made without a platform device: pressing and clearing work on the records alone, and just
    // the Update at the end needs one.
    NiRefPtr<NiInputDI8Mouse> spMouse = new NiInputDI8Mouse(nullptr, nullptr, 0);
    NiInputDI8Mouse& kMouse = *spMouse;
    // Mouse bit 8 is keyboard bit 0, left Control.
    kMouse.SetModifiers(0x100);  // a keyboard bit carried by the mouse
    kMouse.PressButton(0);
    EXPECT_EQ(0x100u, kMouse.GetButton(0).m_uiModifiers);  // the word as before the press
    EXPECT_EQ(0x101u, kMouse.GetModifiers());
    kMouse.PressButton(3);
    EXPECT_EQ(0x101u, kMouse.GetButton(3).m_uiModifiers);
    kMouse.PressButton(8);  // ignored
    // 0x100 from the keyboard, bit 0 and bit 3 from the buttons. Button 8 must add nothing: its
    // bit would be bit 8, which belongs to the keyboard's part of the word.
    EXPECT_EQ(0x109u, kMouse.GetModifiers());
    kMouse.ClearButton(0);
    EXPECT_EQ(0u, kMouse.GetButton(0).m_uiModifiers);
    // Clearing first moves the current fields to the previous ones, which is what makes the
    // release edge visible.
    EXPECT_EQ(1, kMouse.GetButton(0).m_ucPrevDown);
    // Clearing takes out bit 0 alone; the other button and the keyboard bit stay.
    EXPECT_EQ(0x108u, kMouse.GetModifiers());
    EXPECT_EQ(NiInputResult::kBadDevice, kMouse.Update());
}

TEST_F(MouseRecordTest, FailedReadsReleaseAllButtons)
{
    struct Case
    {
        dinput::HRESULT hrRead;
        uint32_t uiResult;
    };
    // DI_BUFFEROVERFLOW is a success code in DirectInput, but events were dropped, so the mouse
    // has to treat it as a failed read. The two loss codes answer kDeviceLost, the others
    // kDeviceRead.
    const Case kCases[] = {{dinput::DI_BUFFEROVERFLOW, NiInputResult::kDeviceRead},
        {dinput::DIERR_INPUTLOST, NiInputResult::kDeviceLost}, {dinput::DIERR_NOTACQUIRED, NiInputResult::kDeviceLost},
        {dinput::DIERR_GENERIC, NiInputResult::kDeviceRead}};
    for (const Case& kCase : kCases)
    {
        FakeDevice* pkDevice = NewMouseDevice();
        pkDevice->AddRef();
        NiRefPtr<NiInputDI8Mouse> spMouse = new NiInputDI8Mouse(nullptr, pkDevice, 0x90000000);
        NiInputDI8Mouse& kMouse = *spMouse;
        // Eight different buttons may change in a single update, since the limit of one change per
        // frame holds for each button separately. That fills bits 0..7, 0xFF.
        for (uint32_t i = 0; i < 8; ++i)
            pkDevice->PushEvent(0, dinput::DIMOFS_BUTTON0 + i, 0x80);
        ASSERT_EQ(0u, kMouse.Update());
        ASSERT_EQ(0xFFu, kMouse.GetModifiers());
        pkDevice->hrData = kCase.hrRead;
        // Counted from here so that an Unacquire made during set-up does not satisfy the check
        // below.
        const int iUnacquires = pkDevice->iUnacquireCalls;
        EXPECT_EQ(kCase.uiResult, kMouse.Update()) << std::hex << kCase.hrRead;
        // Released, and (no button event having been read) the release becomes the previous
        // state as well.
        for (uint32_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ(0, kMouse.GetButton(i).m_ucDown);
            EXPECT_EQ(0, kMouse.GetButton(i).m_ucValue);
            // With the previous state cleared as well, a failed read leaves no release edge for
            // the game to see.
            EXPECT_EQ(0, kMouse.GetButton(i).m_ucPrevDown);
        }
        EXPECT_EQ(0u, kMouse.GetModifiers());
        EXPECT_GT(pkDevice->iUnacquireCalls, iUnacquires);
        // Drops the test's reference; the mouse's own goes with spMouse at the end of this pass.
        pkDevice->Release();
    }
}

class GamePadRecordTest : public ::testing::Test
{
protected:
    // Declared before the pad because the pad's initializer uses it. Members are destroyed in
    // reverse order, so the pad also goes first.
    NiRefPtr<InputDeviceDescription> spDescription = new InputDeviceDescription();
    // No platform device: these tests feed events to the pad directly, on an axis range of
    // -100..100.
    NiRefPtr<NiInputDI8GamePad> spPad = new NiInputDI8GamePad(spDescription.get(), nullptr, -100, 100);

    // For tests that do not care which buttons or axes an event reports as touched; both masks are
    // thrown away.
    void Event(uint32_t uiValue, uint32_t uiData)
    {
        uint32_t uiButtons = 0;
        uint32_t uiAxes = 0;
        spPad->HandleEvent(uiValue, uiData, uiButtons, uiAxes);
    }
    // Builds the set from the single button records, so it does not depend on the pad's own
    // GetButtonsDown word.
    uint32_t DownSet() const
    {
        uint32_t uiSet = 0;
        for (int32_t i = 0; i < NiInputGamePad::kButtonCount; ++i)
            if (spPad->IsButtonDown(i))
                uiSet |= 1u << i;
        return uiSet;
    }
};

TEST_F(GamePadRecordTest, DescriptionInUseWhileHeld)
{
    EXPECT_TRUE(spDescription->IsInUse());
    // This was the sole reference, so the pad is destroyed here and the description becomes free
    // again.
    spPad = nullptr;
    EXPECT_FALSE(spDescription->IsInUse());
}

TEST_F(GamePadRecordTest, ButtonThresholdAndSets)
{
    // Just below the threshold: the value 31 is stored, but the button does not count as down.
    // From 32 on it does.
    spPad->SetButton(3, 31);
    EXPECT_FALSE(spPad->IsButtonDown(3));
    EXPECT_EQ(31, spPad->GetButton(3).m_ucValue);
    EXPECT_EQ(0u, spPad->GetButtonsDown());
    spPad->SetButton(3, 32);
    EXPECT_TRUE(spPad->IsButtonDown(3));
    EXPECT_EQ(0x8u, spPad->GetButtonsDown());
    EXPECT_EQ(0x8u, spPad->GetButtonsPressed());
    EXPECT_EQ(0x8u, spPad->GetModifiers());
    spPad->SetButton(5, 255);
    EXPECT_EQ(0x8u, spPad->GetButton(5).m_uiModifiers);  // the word before the change
    // Releasing a button clears its bit from the modifiers stored with the other buttons too, so
    // button 5 goes from 0x8 to 0 without an event of its own.
    spPad->ReleaseButton(3);
    EXPECT_EQ(0x20u, spPad->GetButtonsDown());
    EXPECT_EQ(0u, spPad->GetButton(5).m_uiModifiers);  // bit 3 gone from the other buttons too
    EXPECT_EQ(0x20u, spPad->GetModifiers());
    // Valid buttons are 0..15; an index on either side answers false, and setting one is ignored.
    EXPECT_FALSE(spPad->IsButtonDown(16));
    EXPECT_FALSE(spPad->IsButtonDown(-1));
    spPad->SetButton(16, 255);  // ignored
    EXPECT_EQ(0x20u, spPad->GetButtonsDown());
}

TEST_F(GamePadRecordTest, ButtonActionsMapOntoPadButtons)
{
    // Application values 9..20: R UP, R DOWN, R LEFT, R RIGHT, L1, R1, START, SELECT, L2, R2, A, B.
    const int32_t kButtons[] = {8, 9, 10, 11, 4, 6, 14, 15, 5, 7, 12, 13};
    for (uint32_t i = 0; i < 12; ++i)
    {
        // Fresh masks for each action, so the check sees the bits of this event and nothing from
        // an earlier one.
        uint32_t uiButtons = 0;
        uint32_t uiAxes = 0;
        spPad->HandleEvent(9 + i, 0x80, uiButtons, uiAxes);
        EXPECT_EQ(1u << kButtons[i], DownSet()) << i;
        EXPECT_EQ(1u << kButtons[i], uiButtons);
        // Digital data 0x80 is stored as the full value 255, well above the threshold of 32.
        EXPECT_EQ(255, spPad->GetButton(kButtons[i]).m_ucValue);
        spPad->HandleEvent(9 + i, 0, uiButtons, uiAxes);
        EXPECT_EQ(0u, DownSet());
    }
    uint32_t uiButtons = 0;
    uint32_t uiAxes = 0;
    // One past the last mapped action: no button, no axis and no reported bit may change.
    spPad->HandleEvent(21, 0x80, uiButtons, uiAxes);
    EXPECT_EQ(0u, uiButtons | uiAxes | DownSet());
}

TEST_F(GamePadRecordTest, DPadDirectionsBecomeButtonsZeroToThree)
{
    struct Case
    {
        int32_t iData;
        uint32_t uiDown;  // bits 0 up, 1 down, 2 left, 3 right
    };
    // DirectInput gives the direction in hundredths of a degree, clockwise from up, and -1 for
    // centred. 4500 is therefore up and right together, 0x1 + 0x8 = 0x9, and 22500 is down and
    // left, 0x2 + 0x4 = 0x6.
    const Case kCases[] = {{0, 0x1}, {4500, 0x9}, {9000, 0x8}, {13500, 0xA}, {18000, 0x2}, {22500, 0x6},
        {27000, 0x4}, {31500, 0x5}, {-1, 0x0}};
    // There is no centre event between the directions, so an event must also release the buttons
    // that its direction no longer includes.
    for (const Case& kCase : kCases)
    {
        Event(8, static_cast<uint32_t>(kCase.iData));
        EXPECT_EQ(kCase.uiDown, DownSet()) << kCase.iData;
    }
    // An unknown direction changes nothing.
    Event(8, 9000);
    // Between two of the eight directions. The pad keeps the right button from the event before
    // instead of rounding or releasing.
    Event(8, 1234);
    EXPECT_EQ(0x8u, DownSet());
}

TEST_F(GamePadRecordTest, DPadUpToUpRightKeepsUpAndPressesRight)
{
    Event(8, 0);
    // Turns the press of up into a held button, so a wrongly repeated press would show as a new
    // edge below.
    spPad->SaveState();
    Event(8, 4500);
    uint32_t uiModifiers = 0;
    EXPECT_TRUE(spPad->IsButtonDown(0));
    EXPECT_FALSE(spPad->GetButton(0).IsJustPressed(uiModifiers));
    EXPECT_TRUE(spPad->GetButton(3).IsJustPressed(uiModifiers));
    spPad->SaveState();
    // Returning to the centre releases both buttons in one event, each with its own release edge.
    Event(8, static_cast<uint32_t>(-1));
    EXPECT_EQ(0u, DownSet());
    EXPECT_TRUE(spPad->GetButton(0).IsJustReleased(uiModifiers));
    EXPECT_TRUE(spPad->GetButton(3).IsJustReleased(uiModifiers));
}

TEST_F(GamePadRecordTest, AxesTakeRawReadingsWithEngineDeadZone)
{
    struct Case
    {
        uint32_t uiAxis;
        int32_t iRaw;
        int32_t iValue;
    };
    // The values match those of the axis test with a dead zone of 0.2 on -100..100: 21 becomes 1,
    // -21 becomes -2, and 20 still reads as 0.
    const Case kCases[] = {{0, 21, 1}, {1, -21, -2}, {2, 20, 0}, {3, -20, 0}, {4, 100, 100}, {7, -100, -100}};
    for (const Case& kCase : kCases)
    {
        uint32_t uiButtons = 0;
        uint32_t uiAxes = 0;
        spPad->HandleEvent(kCase.uiAxis, static_cast<uint32_t>(kCase.iRaw), uiButtons, uiAxes);
        EXPECT_EQ(kCase.iValue, spPad->GetAxisValue(static_cast<int32_t>(kCase.uiAxis))) << kCase.uiAxis;
        // Bit n of the axis mask reports axis n as touched.
        EXPECT_EQ(1u << kCase.uiAxis, uiAxes);
    }
    // Bit 0 inverts axis 0, so the reading 21 that gave 1 above now gives -2.
    spPad->SetInvertedAxes(0x1);
    spPad->SetAxis(0, 21);
    EXPECT_EQ(-2, spPad->GetAxisValue(0));
}

TEST_F(GamePadRecordTest, SetUpSetsDeadZoneAndRanges)
{
    // The GUID has no effect here, as the pad receives the device directly and nobody looks it up.
    FakeDevice* pkDevice = new FakeDevice(dinput::DI8DEVTYPE_GAMEPAD, dinput::GUID_XAxis, "Pad");
    pkDevice->AddRef();
    {
        // Hides the fixture's pad of the same name, which has no device.
        NiRefPtr<NiInputDI8GamePad> spPad = new NiInputDI8GamePad(nullptr, pkDevice, -50, 70);
        NiInputDI8GamePad& kPad = *spPad;
        EXPECT_EQ(dinput::DIPROP_DEADZONE, pkDevice->uiLastProperty);
        // DirectInput counts dead zones in ten-thousandths, so this is 25 percent. It is set on
        // the platform device, apart from the 0.2 applied when an axis takes a reading.
        EXPECT_EQ(2500u, pkDevice->uiLastPropertyValue);
        EXPECT_EQ(1, pkDevice->iAcquireCalls);
        // Raw and output limits are the same, and the uneven pair -50 and 70 would show swapped or
        // fixed limits.
        for (int32_t i = 0; i < NiInputGamePad::kAxisCount; ++i)
        {
            EXPECT_EQ(-50, kPad.GetAxis(i).m_iRawLow);
            EXPECT_EQ(70, kPad.GetAxis(i).m_iRawHigh);
            EXPECT_EQ(-50, kPad.GetAxis(i).m_iLow);
            EXPECT_EQ(70, kPad.GetAxis(i).m_iHigh);
        }
    }
    // A refused dead zone: only a diagnostic, and no acquire.
    pkDevice->hrProperty = dinput::DIERR_UNSUPPORTED;
    // Starts the count again, since the first pad has already acquired this device.
    pkDevice->iAcquireCalls = 0;
    pkDevice->AddRef();
    {
        NiRefPtr<NiInputDI8GamePad> spPad = new NiInputDI8GamePad(nullptr, pkDevice, -100, 100);
        NiInputDI8GamePad& kPad = *spPad;
        EXPECT_EQ(0, pkDevice->iAcquireCalls);
        EXPECT_EQ(0u, kPad.GetLastResult());
    }
    pkDevice->Release();
}

TEST_F(GamePadRecordTest, UpdateReadsEventsAndKeepsValuesWithoutEvents)
{
    FakeDevice* pkDevice = new FakeDevice(dinput::DI8DEVTYPE_GAMEPAD, dinput::GUID_XAxis, "Pad");
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8GamePad> spDevicePad = new NiInputDI8GamePad(nullptr, pkDevice, -100, 100);
    // The first argument is the action value: 0 is axis 0 and 9 is pad button 8.
    pkDevice->PushEvent(0, 0, 100);
    pkDevice->PushEvent(9, 0, 0x80);
    ASSERT_EQ(0u, spDevicePad->Update());
    EXPECT_EQ(100, spDevicePad->GetAxisValue(0));
    EXPECT_TRUE(spDevicePad->IsButtonDown(8));
    EXPECT_EQ(1u << 8, spDevicePad->GetButtonsPressed());

    ASSERT_EQ(0u, spDevicePad->Update());  // no events: everything kept and copied to previous
    EXPECT_EQ(100, spDevicePad->GetAxisValue(0));
    EXPECT_EQ(100, spDevicePad->GetAxis(0).m_iPrevValue);
    EXPECT_TRUE(spDevicePad->IsButtonDown(8));
    EXPECT_EQ(1, spDevicePad->GetButton(8).m_ucPrevDown);
    // The button is still down, but the pressed set holds new presses, and this update had none.
    EXPECT_EQ(0u, spDevicePad->GetButtonsPressed());

    // At most 17 events per update; the rest waits.
    for (int i = 0; i < 20; ++i)
        pkDevice->PushEvent(1, 0, static_cast<uint32_t>(i));
    spDevicePad->Update();
    // 20 queued less 17 read leaves 3 for the next update.
    EXPECT_EQ(3u, pkDevice->kEvents.size());
}

TEST_F(GamePadRecordTest, UpdateFailuresByPlatformCode)
{
    FakeDevice* pkDevice = new FakeDevice(dinput::DI8DEVTYPE_GAMEPAD, dinput::GUID_XAxis, "Pad");
    input_test::FakeDeviceRef kKeep(pkDevice);
    pkDevice->AddRef();
    NiRefPtr<NiInputDI8GamePad> spDevicePad = new NiInputDI8GamePad(nullptr, pkDevice, -100, 100);
    struct Case
    {
        dinput::HRESULT hrAcquire;
        dinput::HRESULT hrPoll;
        uint32_t uiResult;
        int32_t iStatus;
    };
    // The rows run in order on one pad, so the status carries over: three losses leave it at 2,
    // and the good row after them must bring it back to 0. DI_NOEFFECT is a success code and
    // passes like DI_OK. The last row shows that a loss code from Poll answers kBadDevice and
    // leaves the status alone, whereas the same code from Acquire means a lost pad.
    const Case kCases[] = {
        {dinput::DI_OK, dinput::DI_OK, 0, 0},
        {dinput::DI_NOEFFECT, dinput::DI_NOEFFECT, 0, 0},
        {dinput::DIERR_UNPLUGGED, dinput::DI_OK, NiInputResult::kGamePadLost, 2},
        {dinput::DIERR_INPUTLOST, dinput::DI_OK, NiInputResult::kGamePadLost, 2},
        {dinput::DIERR_NOTACQUIRED, dinput::DI_OK, NiInputResult::kGamePadLost, 2},
        {dinput::DI_OK, dinput::DI_OK, 0, 0},  // acquired again: status back to 0
        {dinput::DIERR_GENERIC, dinput::DI_OK, NiInputResult::kBadDevice, 0},
        {dinput::DI_OK, dinput::DIERR_INPUTLOST, NiInputResult::kBadDevice, 0},
    };
    for (const Case& kCase : kCases)
    {
        pkDevice->hrAcquire = kCase.hrAcquire;
        pkDevice->hrPoll = kCase.hrPoll;
        EXPECT_EQ(kCase.uiResult, spDevicePad->Update()) << std::hex << kCase.hrAcquire << " " << kCase.hrPoll;
        EXPECT_EQ(kCase.iStatus, spDevicePad->GetStatus());
    }
}
