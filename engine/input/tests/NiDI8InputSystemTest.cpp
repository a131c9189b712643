// The input system over the SDL-backed DirectInput layer (synthetic events and virtual pads) and
// over a scripted DirectInput for platform failures.
#include "engine/input/DI8InputDeviceDescription.h"
#include "engine/input/InputRendererAccess.h"
#include "engine/input/NiDI8InputSystem.h"
#include "engine/input/NiInputDI8GamePad.h"
#include "engine/input/NiInputDI8Keyboard.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"
#include "engine/input/NiInputResult.h"
#include "engine/input/tests/FakeDirectInput.h"
#include "engine/core/tests/support/TestRenderer.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/SyntheticInput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using dinput::SyntheticInput;
using input_test::FakeDevice;
using input_test::FakeDeviceRef;
using input_test::FakeDirectInput;

namespace input_system_test
{
// The values of these two are never read. Their addresses stand in for the instance and window
// handles, so a test can compare pointers to prove that the system hands back and passes on
// exactly what it was given.
int s_iSystemInstance = 0;
int s_iSystemWindow = 0;

// Creation parameters as the application passes them.
std::unique_ptr<NiDI8InputSystem::DI8CreateParams> MakeParams()
{
    // The parameters live on the heap so that a test can drop them with reset() while the system
    // lives on. The renderer tests need this, because the parameters hold a counted reference of
    // their own to the renderer.
    auto pkParams = std::make_unique<NiDI8InputSystem::DI8CreateParams>();
    pkParams->m_uiKeyboardFlags = 0x90000000;
    pkParams->m_uiMouseFlags = 0x90000000;
    pkParams->m_uiGamePadFlags = 2;
    // This range sets what a pad axis reads at full deflection: the virtual joystick test expects
    // 100 and -100 at the two ends. DefaultActionSetAsGiven overrides both ends to show that they
    // reach the action format.
    pkParams->m_iAxisMin = -100;
    pkParams->m_iAxisMax = 100;
    pkParams->m_pvInstance = &s_iSystemInstance;
    pkParams->m_pvWindow = &s_iSystemWindow;
    return pkParams;
}

// Puts the new system under a counted reference at once, so it is released when the test's
// variable goes out of scope, before TearDown resets the static state. A refused creation gives an
// empty reference, which the callers check for.
NiRefPtr<NiInputSystem> Create(NiInputSystem::CreateParams* pkParams)
{
    return NiRefPtr<NiInputSystem>(NiInputSystemCreate(pkParams));
}

// The application's start-up order; true when it would succeed.
bool StartUp(NiInputSystem* pkSystem)
{
    // Confirmation has to come before the first open, or a result left over from enumeration
    // blocks the opening. Just two results stop the start-up here; others, such as the one a
    // failing pad leaves behind, are let through.
    const uint32_t uiConfirm = pkSystem->ConfirmEnumeration();
    if (uiConfirm == NiInputResult::kEnumNotDone || uiConfirm == NiInputResult::kEnumFatal)
        return false;
    if (!pkSystem->OpenMouse() || !pkSystem->OpenKeyboard())
        return false;
    // The answer is dropped on purpose: a machine without a pad still starts up, which the tests
    // with just a keyboard and a mouse depend on.
    pkSystem->GetGamePad(0, 0);
    return true;
}

// Key code of a scan code through the keyboard's table.
uint32_t Code(uint8_t ucScan)
{
    // Tests press keys by scan code, but the keyboard object is asked by key code, so each query
    // has to go through this conversion first.
    return static_cast<uint32_t>(NiInputDI8Keyboard::KeyCodeFromScanCode(ucScan));
}
}  // namespace input_system_test

using namespace input_system_test;

// Fixture for the tests over the SDL-backed layer. Events and pads are fed in through kInput,
// which is new for each test, and then read back through the system after a frame. The system's
// static state is reset before and after each test, because the window and instance handles and
// the remembered modifiers are static and would otherwise carry over into the next one.
class InputSystemTest : public ::testing::Test
{
protected:
    SyntheticInput kInput;
    void SetUp() override { NiInputSystem::ResetGlobalsForTests(); }
    void TearDown() override { NiInputSystem::ResetGlobalsForTests(); }

    // One frame: the system's update; a lost device is acquired again as the application does.
    static uint32_t Frame(NiInputSystem* pkSystem)
    {
        // The caller gets the result of the update, not that of the acquisition. A frame that
        // found a device lost therefore reports kDeviceLost even when AcquireAll then succeeds,
        // and the devices read normally from the next frame on.
        const uint32_t uiResult = pkSystem->UpdateAllDevices();
        if (uiResult == NiInputResult::kDeviceLost)
            pkSystem->AcquireAll();
        return uiResult;
    }
};

// Creation answers null for a null pointer, for parameters of the base type, and for DirectInput
// parameters that lack a window or an instance.
TEST_F(InputSystemTest, RefusesWrongOrIncompleteParameters)
{
    EXPECT_EQ(nullptr, NiInputSystemCreate(nullptr));
    NiInputSystem::CreateParams kBase;
    EXPECT_EQ(nullptr, NiInputSystemCreate(&kBase));

    // Each case starts from a complete set and takes out one handle, so the refusal can have no
    // other cause.
    auto pkParams = MakeParams();
    pkParams->m_pvWindow = nullptr;
    EXPECT_EQ(nullptr, NiInputSystemCreate(pkParams.get()));
    pkParams = MakeParams();
    pkParams->m_pvInstance = nullptr;
    EXPECT_EQ(nullptr, NiInputSystemCreate(pkParams.get()));
}

TEST_F(InputSystemTest, FindsDevicesAndOpensKeyboardMouseAndPad)
{
    // The pad has to be attached before the system is created, because creation itself runs the
    // enumeration.
    const int iPad = kInput.AttachPad(SyntheticInput::PadLayout::Joystick, 8, 12, 1);
    ASSERT_GE(iPad, 0);
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_TRUE(IsKindOf(&NiDI8InputSystem::ms_kTypeRecord, spSystem.get()));
    EXPECT_EQ(&s_iSystemWindow, NiInputSystem::GetWindowHandle());
    EXPECT_EQ(&s_iSystemInstance, NiInputSystem::GetInstanceHandle());
    EXPECT_EQ(0u, spSystem->GetLastResult());

    // The pad (semantic enumeration) first, then keyboard and mouse; the keyboard and mouse
    // offered to the semantic enumeration were rejected there and described once.
    ASSERT_EQ(3u, spSystem->GetDescriptionCount());
    // The descriptions are numbered through in one sequence over the device kinds: pad 0, keyboard
    // 1, mouse 2. The loop checks that sequence against GetIndex, and the lookups below use the
    // same numbers as the first argument of FindDescription.
    const int32_t kKinds[] = {InputDeviceDescription::kGamePad, InputDeviceDescription::kKeyboard, InputDeviceDescription::kMouse};
    int32_t iIndex = 0;
    for (InputDeviceDescription* pkDescription = spSystem->GetFirstDescription(); pkDescription;
         pkDescription = spSystem->GetNextDescription(), ++iIndex)
    {
        EXPECT_EQ(kKinds[iIndex], pkDescription->GetKind());
        EXPECT_EQ(iIndex, pkDescription->GetIndex());
        EXPECT_EQ(0, pkDescription->GetPort());
        EXPECT_NE(nullptr, pkDescription->GetProductName());
    }
    InputDeviceDescription* pkPadDescription = spSystem->FindDescription(0, 0);
    ASSERT_NE(nullptr, pkPadDescription);
    EXPECT_EQ(8, pkPadDescription->GetAxisCount());
    EXPECT_EQ(12, pkPadDescription->GetButtonCount());
    EXPECT_EQ(1, pkPadDescription->GetPointOfViewCount());
    // One control is listed for each axis, button and hat: 8 + 12 + 1 = 21.
    EXPECT_EQ(21u, pkPadDescription->GetControlCount());
    // A pad is opened during enumeration, so its description is in use before anything is
    // confirmed. The keyboard's is not in use until OpenKeyboard, and CloseDevice clears it again.
    EXPECT_TRUE(pkPadDescription->IsInUse());
    InputDeviceDescription* pkKeyboardDescription = spSystem->FindDescription(1, 0);
    ASSERT_NE(nullptr, pkKeyboardDescription);
    EXPECT_GT(pkKeyboardDescription->GetButtonCount(), 100);  // keys are counted, not listed
    EXPECT_EQ(0u, pkKeyboardDescription->GetControlCount());
    EXPECT_FALSE(pkKeyboardDescription->IsInUse());
    EXPECT_EQ(11u, spSystem->FindDescription(2, 0)->GetControlCount());

    // A confirmation can be taken once. The second call answers kEnumNotDone, the same as if no
    // enumeration had succeeded.
    EXPECT_EQ(0u, spSystem->ConfirmEnumeration());
    EXPECT_EQ(NiInputResult::kEnumNotDone, spSystem->ConfirmEnumeration());
    NiInputMouse* pkMouse = spSystem->OpenMouse();
    ASSERT_NE(nullptr, pkMouse);
    // Opening a device that is already open answers the same object, both here and through the
    // general OpenDevice call below.
    EXPECT_EQ(pkMouse, spSystem->OpenMouse());
    EXPECT_EQ(NiInputDevice::kStatusReady, pkMouse->GetStatus());
    NiInputKeyboard* pkKeyboard = spSystem->OpenKeyboard();
    ASSERT_NE(nullptr, pkKeyboard);
    EXPECT_TRUE(pkKeyboardDescription->IsInUse());
    EXPECT_EQ(pkKeyboard, spSystem->OpenDevice(InputDeviceDescription::kKeyboard, 0, 0));
    // 7 is not a device kind, so OpenDevice answers null and leaves kBadDevice as the last result.
    EXPECT_EQ(nullptr, spSystem->OpenDevice(7, 0, 0));
    EXPECT_EQ(NiInputResult::kBadDevice, spSystem->GetLastResult());

    NiInputGamePad* pkPad = spSystem->GetGamePad(0, 0);
    ASSERT_NE(nullptr, pkPad);
    // There are eight pad slots, ports 0 to 7. A port beyond them, such as 8 or 100, answers the
    // attached pad, whereas port 1 names a real but empty slot and answers null.
    EXPECT_EQ(pkPad, spSystem->GetGamePad(8, 0));
    EXPECT_EQ(pkPad, spSystem->GetGamePad(100, 0));
    EXPECT_EQ(nullptr, spSystem->GetGamePad(1, 0));
    EXPECT_EQ(pkPad, spSystem->OpenGamePadFor(pkPadDescription));
    EXPECT_EQ(nullptr, spSystem->OpenGamePadFor(nullptr));
    EXPECT_EQ(0, pkPad->GetPort());
    EXPECT_TRUE(pkPad->IsActionMapped());
    EXPECT_EQ(NiInputDevice::kStatusReady, pkPad->GetStatus());

    // After a close the test asks the system and the description instead of the old device
    // pointer, since that pointer does not keep the device alive.
    EXPECT_EQ(0u, spSystem->CloseDevice(pkKeyboard));
    EXPECT_EQ(nullptr, spSystem->GetKeyboard());
    EXPECT_FALSE(pkKeyboardDescription->IsInUse());
    EXPECT_EQ(0u, spSystem->CloseDevice(pkPad));
    EXPECT_EQ(nullptr, spSystem->GetGamePad(8, 0));
}

// Follows keys, buttons and movement over three frames and checks how the keyboard's modifiers
// reach the mouse.
TEST_F(InputSystemTest, UpdatesKeyboardAndMouseEveryFrame)
{
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    ASSERT_TRUE(StartUp(spSystem.get()));
    NiInputKeyboard* pkKeyboard = spSystem->GetKeyboard();
    NiInputMouse* pkMouse = spSystem->GetMouse();
    uint32_t uiModifiers = 0;

    kInput.PressKey(dinput::DIK_LCONTROL);
    kInput.PressKey(dinput::DIK_F);
    // Movement within one frame is summed: x is 3 - 1 = 2 and y is 4 + 0 = 4. The wheel counts 120
    // for each notch, so two notches read 240.
    kInput.MoveMouse(3, 4);
    kInput.MoveMouse(-1, 0);
    kInput.TurnWheel(2);
    kInput.PressMouseButton(0);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_TRUE(pkKeyboard->IsKeyJustPressed(Code(dinput::DIK_F), uiModifiers));
    EXPECT_EQ(0x1u, uiModifiers);
    EXPECT_EQ(2, pkMouse->GetAxisValue(NiInputMouse::kAxisX));
    EXPECT_EQ(4, pkMouse->GetAxisValue(NiInputMouse::kAxisY));
    EXPECT_EQ(240, pkMouse->GetAxisValue(NiInputMouse::kAxisWheel));
    // The keyboard's modifiers ride in bits 8..16 of the mouse's word and its button records.
    EXPECT_TRUE(pkMouse->GetButton(0).IsJustPressed(uiModifiers));
    // The left control key is 0x1 in the keyboard's own word. Shifted up by 8 bits it becomes
    // 0x100 in the mouse's records, and button 0 adds bit 0 to the whole word, giving 0x101.
    EXPECT_EQ(0x100u, uiModifiers);
    EXPECT_EQ(0x101u, pkMouse->GetModifiers());

    kInput.ReleaseKey(dinput::DIK_LCONTROL);
    kInput.PressKey(dinput::DIK_CAPITAL);
    kInput.ReleaseMouseButton(0);
    kInput.PressMouseButton(6);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    // F is still held from the first frame. It therefore counts as down but no longer as just
    // pressed, which holds for a single frame.
    EXPECT_FALSE(pkKeyboard->IsKeyJustPressed(Code(dinput::DIK_F), uiModifiers));
    EXPECT_TRUE(pkKeyboard->IsKeyDown(Code(dinput::DIK_F)));
    EXPECT_EQ(1, pkKeyboard->GetCapsLock());
    // Axis values are the movement of one frame, not a position, so a frame without movement reads
    // 0.
    EXPECT_EQ(0, pkMouse->GetAxisValue(NiInputMouse::kAxisX));
    EXPECT_TRUE(pkMouse->GetButton(0).IsJustReleased(uiModifiers));
    EXPECT_TRUE(pkMouse->GetButton(6).IsJustPressed(uiModifiers));
    // Caps lock is 0x100 in the keyboard's word and 0x10000 after the shift by 8. Left control has
    // gone from the word because it was released before this frame. Button 6 then adds 1 << 6 =
    // 0x40 to the mouse's word, while the remembered keyboard value stays unshifted at 0x100.
    EXPECT_EQ(0x10000u, uiModifiers);  // caps lock held
    EXPECT_EQ(0x10040u, pkMouse->GetModifiers());
    EXPECT_EQ(0x100u, NiInputSystem::GetRememberedKeyboardModifiers());

    kInput.ReleaseKey(dinput::DIK_F);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_TRUE(pkKeyboard->IsKeyJustReleased(Code(dinput::DIK_F), uiModifiers));
}

TEST_F(InputSystemTest, QuickClickBetweenTwoFramesIsSeenPressedThenReleased)
{
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
    NiInputMouse* pkMouse = spSystem->GetMouse();
    // An idle frame first, so that the click below is read by a mouse already running and the
    // frames can be counted from here.
    ASSERT_EQ(0u, Frame(spSystem.get()));
    uint32_t uiModifiers = 0;

    // A tap, and the pointer moved on at once: the window system delivers the press, the release
    // and the move before the next frame. The press is seen in that frame, the release in the
    // next, both where the pointer was (the move is held back), and the move in the third.
    kInput.PressMouseButton(0);
    kInput.ReleaseMouseButton(0);
    kInput.MoveMouse(4, -2);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_TRUE(pkMouse->GetButton(0).IsJustPressed(uiModifiers));
    EXPECT_EQ(0, pkMouse->GetAxisValue(NiInputMouse::kAxisX));
    // Held-back movement can be read before it is delivered. It stays at 4 and -2 through the
    // press and release frames and drops to 0 in the frame where the axes report it, so none of it
    // is lost or counted twice.
    EXPECT_EQ(4, pkMouse->GetHeldBackMovement(NiInputMouse::kAxisX));
    EXPECT_EQ(-2, pkMouse->GetHeldBackMovement(NiInputMouse::kAxisY));
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_TRUE(pkMouse->GetButton(0).IsJustReleased(uiModifiers));
    EXPECT_EQ(0, pkMouse->GetAxisValue(NiInputMouse::kAxisX));
    EXPECT_EQ(4, pkMouse->GetHeldBackMovement(NiInputMouse::kAxisX));
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_FALSE(pkMouse->GetButton(0).IsJustPressed(uiModifiers));
    EXPECT_FALSE(pkMouse->GetButton(0).IsJustReleased(uiModifiers));
    EXPECT_EQ(4, pkMouse->GetAxisValue(NiInputMouse::kAxisX));
    EXPECT_EQ(-2, pkMouse->GetAxisValue(NiInputMouse::kAxisY));
    EXPECT_EQ(0, pkMouse->GetHeldBackMovement(NiInputMouse::kAxisX));
    // The mask keeps the eight button bits and leaves out the keyboard's modifiers, which share
    // the word from bit 8 up.
    EXPECT_EQ(0u, pkMouse->GetModifiers() & 0xFF);
}

// The keyboard's modifiers are handed on, and remembered, only while there is a mouse to receive
// them.
TEST_F(InputSystemTest, ModifiersWaitForTheMouse)
{
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    spSystem->ConfirmEnumeration();
    ASSERT_NE(nullptr, spSystem->OpenKeyboard());
    // The key is never released, so the second frame can pass the modifier on from the held state,
    // without a new key press. Right shift is 0x80 for the keyboard and 0x80 << 8 = 0x8000 for the
    // mouse.
    kInput.PressKey(dinput::DIK_RSHIFT);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_EQ(0u, NiInputSystem::GetRememberedKeyboardModifiers());  // no mouse: nothing propagated
    NiInputMouse* pkMouse = spSystem->OpenMouse();
    ASSERT_NE(nullptr, pkMouse);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_EQ(0x8000u, pkMouse->GetModifiers());
    EXPECT_EQ(0x80u, NiInputSystem::GetRememberedKeyboardModifiers());
}

TEST_F(InputSystemTest, MouseOverflowReleasesButtonsAndReports)
{
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
    NiInputMouse* pkMouse = spSystem->GetMouse();
    // With all eight buttons down the low byte is full, 0xFF, so the checks after the overflow
    // cover each button bit.
    for (int i = 0; i < 8; ++i)
        kInput.PressMouseButton(i);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    ASSERT_EQ(0xFFu, pkMouse->GetModifiers() & 0xFF);
    // Seventy separate movements with no frame between them are more than the mouse's event buffer
    // holds.
    for (int i = 0; i < 70; ++i)
        kInput.MoveMouse(1, 0);
    EXPECT_EQ(0u, spSystem->UpdateAllDevices());  // an overflow is not a loss
    EXPECT_EQ(NiInputResult::kDeviceRead, pkMouse->GetLastResult());
    // The buttons read as up although no release was sent. Events are lost in an overflow, and a
    // release among them would otherwise leave a button held down for good.
    for (uint32_t i = 0; i < NiInputMouse::kButtonCount; ++i)
        EXPECT_EQ(0, pkMouse->GetButton(i).m_ucDown) << i;
    EXPECT_EQ(0u, pkMouse->GetModifiers() & 0xFF);
    // The next frame acquires again (movement while unacquired is not buffered), then the mouse
    // reads normally.
    ASSERT_EQ(0u, Frame(spSystem.get()));
    // Sent after the mouse has been acquired again, so the axis reads exactly 5 and shows nothing
    // of the seventy movements before it.
    kInput.MoveMouse(5, 0);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_EQ(0u, pkMouse->GetLastResult());
    EXPECT_EQ(5, pkMouse->GetAxisValue(NiInputMouse::kAxisX));
}

// A lost focus is reported by each update until the window is in front again and AcquireAll
// succeeds; keys pressed after that are read as usual.
TEST_F(InputSystemTest, ReacquiresAfterLosingFocus)
{
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
    NiInputKeyboard* pkKeyboard = spSystem->GetKeyboard();
    kInput.PressKey(dinput::DIK_A);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    ASSERT_TRUE(pkKeyboard->IsKeyDown(Code(dinput::DIK_A)));

    kInput.LoseFocus();
    EXPECT_EQ(NiInputResult::kDeviceLost, spSystem->UpdateAllDevices());
    // Called directly instead of through Frame, so that the result of the acquisition itself can
    // be checked. It fails as long as the focus is away, and the keyboard keeps the loss as its
    // own last result.
    EXPECT_EQ(NiInputResult::kDeviceLost, spSystem->AcquireAll());  // still in the background
    EXPECT_EQ(NiInputResult::kDeviceLost, pkKeyboard->GetLastResult());
    EXPECT_EQ(NiInputResult::kDeviceLost, spSystem->UpdateAllDevices());

    kInput.GainFocus();
    EXPECT_EQ(0u, spSystem->AcquireAll());
    EXPECT_EQ(0u, pkKeyboard->GetLastResult());
    ASSERT_EQ(0u, Frame(spSystem.get()));
    uint32_t uiModifiers = 0;
    // The key went up while the window was in the background.
    EXPECT_FALSE(pkKeyboard->IsKeyDown(Code(dinput::DIK_A)));
    // A new press after the return shows that events flow again, not merely that the old key state
    // was cleared.
    kInput.PressKey(dinput::DIK_B);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_TRUE(pkKeyboard->IsKeyJustPressed(Code(dinput::DIK_B), uiModifiers));
}

// Drives a virtual joystick through axes, hat and buttons, checks where each control arrives on
// the engine's pad, and then unplugs it.
TEST_F(InputSystemTest, PadFollowsVirtualJoystickThroughDefaultActions)
{
    const int iPad = kInput.AttachPad(SyntheticInput::PadLayout::Joystick, 8, 12, 1);
    ASSERT_GE(iPad, 0);
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
    NiInputGamePad* pkPad = spSystem->GetGamePad(0, 0);
    ASSERT_NE(nullptr, pkPad);

    // Full deflection reaches the ends of the axis range; the platform dead zone (25%) and the
    // engine dead zone (0.2) centre a small one.
    kInput.SetPadAxis(iPad, 0, 32767);
    kInput.SetPadAxis(iPad, 1, -32768);
    // 5000 of 32768 is about 0.15 of the full deflection. That lies below both dead zones, so the
    // axis reads 0 and not 15.
    kInput.SetPadAxis(iPad, 7, 5000);
    kInput.SetPadHat(iPad, 0, 0);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_EQ(100, pkPad->GetAxisValue(0));
    EXPECT_EQ(-100, pkPad->GetAxisValue(1));
    EXPECT_EQ(0, pkPad->GetAxisValue(7));
    EXPECT_EQ(0x1u, pkPad->GetButtonsDown());

    // Hat positions are in hundredths of a degree, clockwise from up. 4500 is 45 degrees, up and
    // right together: button 0 stays down from the last frame, and button 3 is new.
    // GetButtonsPressed holds the new ones alone, 1 << 3 = 0x8.
    kInput.SetPadHat(iPad, 0, 4500);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    uint32_t uiModifiers = 0;
    EXPECT_TRUE(pkPad->IsButtonDown(0));
    EXPECT_FALSE(pkPad->GetButton(0).IsJustPressed(uiModifiers));
    EXPECT_TRUE(pkPad->GetButton(3).IsJustPressed(uiModifiers));
    EXPECT_EQ(0x8u, pkPad->GetButtonsPressed());
    // All bits set is the centred position of a hat; it releases both directions at once.
    kInput.SetPadHat(iPad, 0, 0xFFFFFFFF);
    ASSERT_EQ(0u, Frame(spSystem.get()));
    EXPECT_EQ(0u, pkPad->GetButtonsDown());

    // The default actions "any button n" follow the joystick's buttons in order: R UP, R DOWN,
    // R LEFT, R RIGHT, L1, R1, START, SELECT, L2, R2, A, B.
    const int32_t kPadButtons[] = {8, 9, 10, 11, 4, 6, 14, 15, 5, 7, 12, 13};
    for (int i = 0; i < 12; ++i)
    {
        // One button at a time, so the word must equal a single bit. For example, joystick button
        // 0 maps to pad button 8 and gives 0x100, and joystick button 11 maps to 13 and gives
        // 0x2000. The release before the next round keeps the bits from adding up.
        kInput.SetPadButton(iPad, i, true);
        ASSERT_EQ(0u, Frame(spSystem.get()));
        EXPECT_EQ(1u << kPadButtons[i], pkPad->GetButtonsDown()) << i;
        // A plain button has no pressure to report, so its value is the full 255 while it is held.
        EXPECT_EQ(255, pkPad->GetButton(kPadButtons[i]).m_ucValue);
        kInput.SetPadButton(iPad, i, false);
        ASSERT_EQ(0u, Frame(spSystem.get()));
        EXPECT_EQ(0u, pkPad->GetButtonsDown()) << i;
    }

    // Unplugged: the pad reports its loss without making the frame a device loss.
    ASSERT_TRUE(kInput.DetachPad(iPad));
    // The result is 0, so Frame does not acquire anything again; the loss shows only in the pad's
    // own result and status.
    EXPECT_EQ(0u, Frame(spSystem.get()));
    EXPECT_EQ(NiInputResult::kGamePadLost, pkPad->GetLastResult());
    EXPECT_EQ(NiInputDevice::kStatusLost, pkPad->GetStatus());
}

// Checks the table of 21 default actions and the format that is passed to DirectInput, with some
// names and the axis range set by the caller.
TEST_F(InputSystemTest, DefaultActionSetAsGiven)
{
    auto pkParams = MakeParams();
    const std::string kLong(600, 'x');
    // A name from the caller takes the place of the default one and arrives whole, even at 600
    // characters. The string is declared before the system and so outlives it.
    pkParams->m_apcActionNames[0] = kLong.c_str();
    pkParams->m_apcActionNames[13] = "";
    pkParams->m_iAxisMin = -50;
    pkParams->m_iAxisMax = 75;
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    // The action table and format belong to the DirectInput system, not to the base class that
    // Create returns.
    auto* pkSystem = static_cast<NiDI8InputSystem*>(spSystem.get());
    struct Expected
    {
        // Row 0 has no name here because the loop compares that action with the caller's long name
        // instead.
        uint32_t uiSemantic;
        const char* pcName;
    };
    // The rows stand in action order: 0 to 7 are the stick axes, 8 is the hat, and 9 to 20 are the
    // twelve buttons. A button's semantic is 0xFF004400 plus its number, so row 20 is button 11,
    // 0xFF00440B.
    const Expected kExpected[21] = {{0x09024204, nullptr}, {0x09010202, "Stick 1 Vert"}, {0x09008201, "Stick 2 Horz"},
        {0x09018203, "Stick 2 Vert"}, {0xFF004201, "Stick 3 Horz"}, {0xFF004202, "Stick 3 Vert"},
        {0xFF004203, "Stick 4 Horz"}, {0xFF004204, "Stick 4 Vert"}, {0x09004601, "D-Pad (LUP/DOWN/LEFT/RIGHT)"},
        {0xFF004400, "R UP"}, {0xFF004401, "R DOWN"}, {0xFF004402, "R LEFT"}, {0xFF004403, "R RIGHT"},
        {0xFF004404, ""}, {0xFF004405, "R1"}, {0xFF004406, "START"}, {0xFF004407, "SELECT"}, {0xFF004408, "L2"},
        {0xFF004409, "R2"}, {0xFF00440A, "A"}, {0xFF00440B, "B"}};
    const dinput::DIACTIONA* pkActions = pkSystem->GetActions();
    ASSERT_NE(nullptr, pkActions);
    for (int i = 0; i < 21; ++i)
    {
        // DirectInput returns this value with the events of an action. It has to equal the index,
        // so that an event can be traced back to its row.
        EXPECT_EQ(static_cast<uintptr_t>(i), pkActions[i].uAppData);
        EXPECT_EQ(kExpected[i].uiSemantic, pkActions[i].dwSemantic) << i;
        EXPECT_EQ(0u, pkActions[i].dwFlags);
        EXPECT_STREQ(i == 0 ? kLong.c_str() : kExpected[i].pcName, pkActions[i].lptszActionName) << i;
    }
    const dinput::DIACTIONFORMATA& kFormat = pkSystem->GetActionFormat();
    EXPECT_EQ(21u, kFormat.dwNumActions);
    // Each action delivers 4 bytes, and 21 * 4 = 84. The data size has to change together with the
    // number of actions.
    EXPECT_EQ(84u, kFormat.dwDataSize);
    EXPECT_EQ(21u, kFormat.dwBufferSize);
    EXPECT_EQ(0x09000000u, kFormat.dwGenre);
    EXPECT_EQ(-50, kFormat.lAxisMin);
    EXPECT_EQ(75, kFormat.lAxisMax);
    EXPECT_STREQ("NiInput Default", kFormat.tszActionMap);
    const dinput::GUID kMapGuid{0xC0619DE4, 0x8481, 0x4211, {0x88, 0x29, 0xB8, 0xF5, 0xE2, 0xCD, 0xEF, 0x93}};
    EXPECT_EQ(kMapGuid, kFormat.guidActionMap);
    EXPECT_EQ(pkActions, kFormat.rgoAction);
    // Valid action indexes run from 0 to 20. 21 and -1 are refused on either side of the range.
    EXPECT_FALSE(pkSystem->SetActionName(21, "x"));
    EXPECT_FALSE(pkSystem->SetActionName(-1, "x"));
    // The getter answers null for a name that the caller did not set, although the action itself
    // carries its default, here "Stick 1 Vert".
    EXPECT_EQ(nullptr, pkSystem->GetActionName(1));
    // Creation has already enumerated the devices, so a second run is refused.
    EXPECT_EQ(NiInputResult::kEnumDoneAlready, pkSystem->EnumerateDevices());
}

TEST_F(InputSystemTest, ShutdownReleasesDevicesAndDescriptions)
{
    // Taken before anything is created. The comparison at the end stands outside the inner block,
    // because the system itself counts as a live object until its reference goes out of scope
    // there.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    {
        kInput.AttachPad(SyntheticInput::PadLayout::GameController, 6, 15, 0);
        auto pkParams = MakeParams();
        NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
        ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
        ASSERT_NE(nullptr, spSystem->GetGamePad(8, 0));
        EXPECT_EQ(0u, spSystem->Shutdown());
        EXPECT_EQ(nullptr, spSystem->GetKeyboard());
        EXPECT_EQ(0u, spSystem->GetDescriptionCount());
        EXPECT_EQ(nullptr, spSystem->GetFirstDescription());
        // A system that was shut down can still be called: its getters answer null and opening is
        // refused with kMissing.
        EXPECT_EQ(nullptr, spSystem->OpenMouse());
        EXPECT_EQ(NiInputResult::kMissing, spSystem->GetLastResult());
    }
    EXPECT_EQ(uiLive, NiRefObject::GetLiveObjectCount());
}

// Scripted platform: failing pads, full slots, refused devices.
class InputSystemFakeTest : public ::testing::Test
{
protected:
    // Handed out by the factory below and used by the tests to script results and read back what
    // was called. It is a plain member, so the system must be gone before the fixture is, which
    // holds because each test keeps its system in a local variable.
    FakeDirectInput kDirectInput;
    // Holds one reference to each fake device for the length of the test. A device's count of 1
    // therefore means that the input system does not hold it, and 2 means that one engine device
    // does.
    std::vector<std::unique_ptr<FakeDeviceRef>> kDevices;
    // The factory that was in place before the test. The one set in SetUp captures this fixture,
    // so it must be taken out again before the fixture is destroyed.
    dinput::DirectInput8Factory kPrevious;

    void SetUp() override
    {
        NiInputSystem::ResetGlobalsForTests();
        kPrevious = dinput::SetDirectInput8Factory([this](void*, uint32_t, dinput::IDirectInput8A** ppOut) {
            // By the COM rule a returned interface carries a reference for its receiver, so the
            // count goes up for each system that is created.
            kDirectInput.AddRef();
            *ppOut = &kDirectInput;
            return dinput::DI_OK;
        });
    }
    void TearDown() override
    {
        dinput::SetDirectInput8Factory(kPrevious);
        NiInputSystem::ResetGlobalsForTests();
    }

    // Makes a device and puts it into the scripted enumerations: bSemantic offers it to the one by
    // action semantics, bAttached to the one of attached devices, and both may be set. The
    // returned pointer stays owned by kDevices and is meant for scripting failures and reading
    // counts.
    FakeDevice* Add(uint32_t uiType, const char* pcName, bool bSemantic, bool bAttached)
    {
        // The number of devices so far makes the id unique; the third device, for example, gets
        // 0x1002. Keyboard and mouse get the fixed system ids of DirectInput instead.
        dinput::GUID kGuid{static_cast<uint32_t>(0x1000 + kDevices.size()), 1, 2, {}};
        if (uiType == dinput::DI8DEVTYPE_KEYBOARD)
            kGuid = dinput::GUID_SysKeyboard;
        else if (uiType == dinput::DI8DEVTYPE_MOUSE)
            kGuid = dinput::GUID_SysMouse;
        FakeDevice* pkDevice = new FakeDevice(uiType, kGuid, pcName);
        kDevices.push_back(std::make_unique<FakeDeviceRef>(pkDevice));
        if (bSemantic)
            kDirectInput.kSemantic.push_back(pkDevice);
        if (bAttached)
            kDirectInput.kAttached.push_back(pkDevice);
        return pkDevice;
    }
    // Both are in both lists, so each is offered to the semantic enumeration as well, which turns
    // it down, and is then described from the attached devices.
    void AddKeyboardAndMouse()
    {
        Add(dinput::DI8DEVTYPE_KEYBOARD, "Keyboard", true, true);
        Add(dinput::DI8DEVTYPE_MOUSE, "Mouse", true, true);
    }
};

TEST_F(InputSystemFakeTest, FailingPadDoesNotFailStartUp)
{
    FakeDevice* pkBad = Add(dinput::DI8DEVTYPE_GAMEPAD, "Broken pad", true, false);
    // Building the action map fails for this pad. The system is still created, and the failure
    // remains in its last result as kActionMap.
    pkBad->hrBuild = dinput::DIERR_INVALIDPARAM;
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(NiInputResult::kActionMap, spSystem->GetLastResult());
    EXPECT_EQ(nullptr, spSystem->GetGamePad(8, 0));
    EXPECT_EQ(1u, pkBad->uiRefs);  // not kept
    // The leftover result does not stop StartUp, because it confirms the enumeration before
    // opening anything.
    EXPECT_TRUE(StartUp(spSystem.get()));
    EXPECT_NE(nullptr, spSystem->GetKeyboard());
    EXPECT_NE(nullptr, spSystem->GetMouse());
}

TEST_F(InputSystemFakeTest, LeftoverResultStillBlocksOpeningWithoutConfirmation)
{
    FakeDevice* pkBad = Add(dinput::DI8DEVTYPE_JOYSTICK, "Broken pad", true, false);
    // Here the map can be built but not set on the device. The attempt is made once, and
    // kDeviceCreate is left as the last result.
    pkBad->hrSet = dinput::DIERR_GENERIC;
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(1, pkBad->iSetCalls);
    // No ConfirmEnumeration comes before this call, so the pad's failure still stands and the
    // mouse is refused, although nothing is wrong with the mouse itself.
    EXPECT_EQ(nullptr, spSystem->OpenMouse());
    EXPECT_EQ(NiInputResult::kDeviceCreate, spSystem->GetLastResult());
}

TEST_F(InputSystemFakeTest, NinthPadFindsNoSlot)
{
    std::vector<FakeDevice*> kPads;
    // One pad more than the eight slots. The pads fill the slots in the order in which they are
    // offered, so pad i lands on port i.
    for (int i = 0; i < 9; ++i)
        kPads.push_back(Add(dinput::DI8DEVTYPE_GAMEPAD, "Pad", true, false));
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(NiInputResult::kNoGamePadSlot, spSystem->GetLastResult());
    for (int32_t i = 0; i < 8; ++i)
    {
        NiInputGamePad* pkPad = spSystem->GetGamePadSlot(i);
        ASSERT_NE(nullptr, pkPad);
        EXPECT_EQ(i, pkPad->GetPort());
        EXPECT_EQ(pkPad, spSystem->GetGamePad(i, 0));
        EXPECT_EQ(2u, kPads[static_cast<size_t>(i)]->uiRefs);  // the test's and the pad's
    }
    EXPECT_EQ(1u, kPads[8]->uiRefs);
    // The search for a slot comes before the action map, so a pad without a slot is never
    // configured and its count stays at the test's own 1. It gets no description either: 8 pads +
    // keyboard + mouse = 10.
    EXPECT_EQ(0, kPads[8]->iBuildCalls);
    // Enumeration went on: keyboard and mouse were described and open after confirmation.
    EXPECT_EQ(10u, spSystem->GetDescriptionCount());
    EXPECT_TRUE(StartUp(spSystem.get()));
}

TEST_F(InputSystemFakeTest, SemanticEnumerationRejectsOtherDevices)
{
    // Added first but described last: the semantic enumeration with its pads runs before the one
    // that finds keyboard and mouse.
    AddKeyboardAndMouse();
    Add(dinput::DI8DEVTYPE_SCREENPOINTER, "Pen", true, false);
    // This one is in both lists and is turned down by both. The wheel below is in both lists too,
    // but it is described once and its action map is built once.
    Add(dinput::DI8DEVTYPE_DEVICE, "Something", true, true);
    FakeDevice* pkWheel = Add(dinput::DI8DEVTYPE_DRIVING, "Wheel", true, true);
    FakeDevice* pkSupplement = Add(dinput::DI8DEVTYPE_SUPPLEMENTAL, "Pedals", true, false);
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(0u, spSystem->GetLastResult());
    // Two game pads (wheel and pedals), then keyboard and mouse; the other devices are dropped.
    ASSERT_EQ(4u, spSystem->GetDescriptionCount());
    EXPECT_EQ(1, pkWheel->iBuildCalls);
    EXPECT_EQ(1, pkSupplement->iBuildCalls);
    EXPECT_EQ(InputDeviceDescription::kGamePad, spSystem->FindDescription(1, 0)->GetKind());
    EXPECT_EQ(InputDeviceDescription::kKeyboard, spSystem->FindDescription(2, 0)->GetKind());
    EXPECT_EQ(InputDeviceDescription::kMouse, spSystem->FindDescription(3, 0)->GetKind());
}

TEST_F(InputSystemFakeTest, EnumerationFailuresAndMissingDevices)
{
    // A failed enumeration does not prevent the system's creation. It shows in the last result and
    // in the confirmation, which answers kEnumNotDone.
    kDirectInput.hrEnumSemantics = dinput::DIERR_GENERIC;
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(NiInputResult::kCreateFailed, spSystem->GetLastResult());
    EXPECT_EQ(NiInputResult::kEnumNotDone, spSystem->ConfirmEnumeration());

    kDirectInput.hrEnumSemantics = dinput::DI_OK;
    NiRefPtr<NiInputSystem> spEmpty = Create(pkParams.get());
    ASSERT_TRUE(spEmpty);
    // Finding no devices counts as a completed enumeration. The lack shows later, when a keyboard
    // is asked for, as kNoSuchDevice.
    EXPECT_EQ(0u, spEmpty->ConfirmEnumeration());
    EXPECT_EQ(nullptr, spEmpty->OpenKeyboard());
    EXPECT_EQ(NiInputResult::kNoSuchDevice, spEmpty->GetLastResult());
}

TEST_F(InputSystemFakeTest, DirectInputCreationFailureGivesNoSystem)
{
    // Replaces the fixture's own factory for this test. TearDown still puts back the one from
    // before SetUp, since kPrevious is not changed here.
    dinput::SetDirectInput8Factory([](void*, uint32_t, dinput::IDirectInput8A** ppOut) {
        *ppOut = nullptr;
        return dinput::DIERR_GENERIC;
    });
    auto pkParams = MakeParams();
    EXPECT_EQ(nullptr, NiInputSystemCreate(pkParams.get()));
}

TEST_F(InputSystemFakeTest, DeviceThatCannotBeCreatedIsSkipped)
{
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    ASSERT_EQ(2u, spSystem->GetDescriptionCount());
    spSystem->ConfirmEnumeration();
    // Set after the enumeration has been confirmed, so the failure strikes while the mouse is
    // being opened and not while devices are being described.
    kDirectInput.hrCreateDevice = dinput::DIERR_OUTOFMEMORY;
    EXPECT_EQ(nullptr, spSystem->OpenMouse());
    EXPECT_EQ(NiInputResult::kDeviceCreate, spSystem->GetLastResult());
    // The failure stays in the last result, which blocks opening until an update clears it.
    kDirectInput.hrCreateDevice = dinput::DI_OK;
    EXPECT_EQ(nullptr, spSystem->OpenMouse());
    spSystem->UpdateAllDevices();
    NiInputMouse* pkMouse = spSystem->OpenMouse();
    EXPECT_NE(nullptr, pkMouse);
    // Opening again answers the same mouse without asking the platform.
    const int iCreates = kDirectInput.iCreateCalls;
    EXPECT_EQ(pkMouse, spSystem->OpenMouse());
    EXPECT_EQ(iCreates, kDirectInput.iCreateCalls);
}

// Controls are listed in the order in which the device reports them, and one that repeats the
// name, kind and flags of another is left out.
TEST_F(InputSystemFakeTest, DuplicateControlsListedOnce)
{
    FakeDevice* pkPad = Add(dinput::DI8DEVTYPE_GAMEPAD, "Pad", true, false);
    pkPad->AddObject(dinput::GUID_XAxis, dinput::DIDFT_ABSAXIS, "Axis");
    // The differing id does not make it a new control. It is neither listed nor counted, so the
    // axis count stays at 1.
    pkPad->AddObject(dinput::GUID_Slider, dinput::DIDFT_ABSAXIS, "Axis");  // same name, kind, flags
    pkPad->AddObject(dinput::GUID_Button, dinput::DIDFT_PSHBUTTON, "Axis");  // another kind
    pkPad->AddObject(dinput::GUID_POV, dinput::DIDFT_POV, "Hat");
    // A key counts as a button but is not listed. That gives two buttons, yet only three controls:
    // the axis, the button and the hat.
    pkPad->AddObject(dinput::GUID_Key, dinput::DIDFT_PSHBUTTON, "Key");
    pkPad->AddObject(dinput::GUID_Unknown, 0, "Other");
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    InputDeviceDescription* pkDescription = spSystem->FindDescription(0, 0);
    ASSERT_NE(nullptr, pkDescription);
    EXPECT_EQ(3u, pkDescription->GetControlCount());
    EXPECT_EQ(1, pkDescription->GetAxisCount());
    EXPECT_EQ(2, pkDescription->GetButtonCount());
    EXPECT_EQ(1, pkDescription->GetPointOfViewCount());
    const InputControlDescription* pkControl = pkDescription->GetFirstControl();
    ASSERT_NE(nullptr, pkControl);
    EXPECT_EQ(0, pkControl->m_iIndex);
    EXPECT_EQ(InputControlDescription::kAxis, pkControl->m_iKind);
    EXPECT_EQ(0x12, pkControl->m_iFlags);
    pkControl = pkDescription->GetNextControl();
    ASSERT_NE(nullptr, pkControl);
    EXPECT_EQ(1, pkControl->m_iIndex);
    EXPECT_EQ(0x11, pkControl->m_iFlags);
    pkControl = pkDescription->GetNextControl();
    ASSERT_NE(nullptr, pkControl);
    EXPECT_EQ(InputControlDescription::kPointOfView, pkControl->m_iKind);
    // The walk ends with null after the third control, which confirms that neither the key nor the
    // unknown object was listed.
    EXPECT_EQ(nullptr, pkDescription->GetNextControl());
}

// Adding, finding and removing descriptions, and what a removal does to a walk through the list.
TEST_F(InputSystemFakeTest, DescriptionListOperations)
{
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    NiRefPtr<InputDeviceDescription> spExtra = new InputDeviceDescription();
    spExtra->SetIndex(7);
    spExtra->SetPort(3);
    // The id holds the port in the upper 16 bits and the index in the lower ones: 3 << 16 is
    // 0x30000, plus 7 gives 0x30007. A lookup has to match both parts, so index 7 with port 0
    // finds nothing.
    EXPECT_EQ(0x30007u, spExtra->GetDeviceId());
    EXPECT_EQ(3u, spSystem->AddDescription(spExtra.get()));
    EXPECT_EQ(spExtra.get(), spSystem->FindDescription(7, 3));
    EXPECT_EQ(nullptr, spSystem->FindDescription(7, 0));
    // Removing the description under the cursor moves the cursor on.
    ASSERT_NE(nullptr, spSystem->GetFirstDescription());
    ASSERT_NE(nullptr, spSystem->GetNextDescription());
    // Two of the three descriptions have been answered, so the extra one is next in the walk. Once
    // it is removed the next step answers null instead of a description that is no longer in the
    // list.
    spSystem->RemoveDescription(7, 3);
    // No description has this index and port, so the call changes nothing and the count below is
    // still 2.
    spSystem->RemoveDescription(9, 9);
    EXPECT_EQ(nullptr, spSystem->GetNextDescription());
    EXPECT_EQ(2u, spSystem->GetDescriptionCount());
    // The list has given up its reference, and the test's own is the one left.
    EXPECT_EQ(1u, spExtra->GetRefCount());
}

namespace input_system_test
{
// Answers the input system's renderer questions for one renderer and records the re-creations.
class RecordingRendererAccess final : public InputRendererAccess
{
public:
    bool IsDefaultOnscreenWindowed(NiRenderer* pkRenderer) override
    {
        EXPECT_EQ(pkExpected, pkRenderer);
        return bWindowed;
    }
    void GetDefaultTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight) override
    {
        // The same check is made in each of the three methods, so a question about any other
        // renderer fails the test. The size written here is the one the system has to restore
        // after the dialog.
        EXPECT_EQ(pkExpected, pkRenderer);
        ruiWidth = 1280;
        ruiHeight = 1024;
    }
    bool Recreate(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFlags, void* pvWindow,
        const std::array<uint32_t, 7>& kTrailing) override
    {
        EXPECT_EQ(pkExpected, pkRenderer);
        // Width, height and flags are recorded for the test to compare. The window and the
        // trailing values must be the same in each call, so they are checked here directly.
        kCalls.push_back({uiWidth, uiHeight, uiFlags});
        EXPECT_EQ(&s_iSystemWindow, pvWindow);
        EXPECT_EQ((std::array<uint32_t, 7>{0, 0, 1, 0, 0, 1, 0}), kTrailing);
        return true;
    }

    // Has to be set before the access is used; left null, the checks would fail for a real
    // renderer.
    NiRenderer* pkExpected = nullptr;
    bool bWindowed = true;
    std::vector<std::array<uint32_t, 3>> kCalls;
};

// Installs an access for the scope and puts the previous one back.
class RendererAccessScope
{
public:
    // Set answers the access that was installed before, which is kept for the destructor. Scopes
    // can therefore be nested, as long as they end in reverse order.
    explicit RendererAccessScope(InputRendererAccess* pkAccess) : m_pkPrevious(InputRendererAccess::Set(pkAccess)) {}
    ~RendererAccessScope() { InputRendererAccess::Set(m_pkPrevious); }
    // A copy would put the previous access back a second time, possibly over one that was
    // installed since.
    RendererAccessScope(const RendererAccessScope&) = delete;
    RendererAccessScope& operator=(const RendererAccessScope&) = delete;

private:
    InputRendererAccess* m_pkPrevious;
};
}  // namespace input_system_test

TEST_F(InputSystemFakeTest, ConfigureDevicesSwitchesFullScreenRendererAndReappliesActions)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer();
    RecordingRendererAccess kAccess;
    kAccess.pkExpected = spRenderer.get();
    // Declared after the access it installs, so it is destroyed first and the installed pointer
    // never outlives its object.
    RendererAccessScope kScope(&kAccess);
    {
        FakeDevice* pkPad = Add(dinput::DI8DEVTYPE_GAMEPAD, "Pad", true, false);
        AddKeyboardAndMouse();
        auto pkParams = MakeParams();
        pkParams->m_kRenderer.Assign(spRenderer.get());
        NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
        // From here on the system depends on its own reference to the renderer, not on the one in
        // the parameters.
        pkParams.reset();
        ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
        EXPECT_EQ(spRenderer.get(), spSystem->GetRenderer());

        // Windowed: the dialog runs over the window as it is.
        const int iBuilds = pkPad->iBuildCalls;
        EXPECT_EQ(0u, spSystem->ConfigureDevices());
        EXPECT_TRUE(kAccess.kCalls.empty());
        EXPECT_EQ(1, kDirectInput.iConfigureCalls);
        EXPECT_EQ(dinput::DICD_EDIT, kDirectInput.uiLastConfigureFlags);
        EXPECT_EQ(1u, kDirectInput.kLastConfigure.dwcUsers);
        EXPECT_EQ(1u, kDirectInput.kLastConfigure.dwcFormats);
        EXPECT_EQ(&s_iSystemWindow, kDirectInput.kLastConfigure.hwnd);
        // A completed dialog may have changed the mapping, so the action map is built once more
        // for the pad.
        EXPECT_EQ(iBuilds + 1, pkPad->iBuildCalls);

        // Full screen: 640 x 480 windowed for the dialog, then back at the old size.
        kAccess.bWindowed = false;
        EXPECT_EQ(0u, spSystem->ConfigureDevices());
        // Each entry is width, height and flags. The first call has flags 0 for the windowed
        // dialog; the second uses 1280 x 1024, as GetDefaultTargetSize answered, and flags 4 for
        // full screen.
        const std::vector<std::array<uint32_t, 3>> kExpected = {{640, 480, 0}, {1280, 1024, 4}};
        EXPECT_EQ(kExpected, kAccess.kCalls);

        // A cancelled dialog still gets the full-screen device back, and changes nothing else.
        kDirectInput.hrConfigure = dinput::DIERR_GENERIC;
        kAccess.kCalls.clear();
        // Read again here because the full-screen run above went through the dialog as well; the
        // comparison must cover the cancelled run alone.
        const int iBuildsBefore = pkPad->iBuildCalls;
        EXPECT_EQ(0u, spSystem->ConfigureDevices());
        EXPECT_EQ(kExpected, kAccess.kCalls);
        EXPECT_EQ(iBuildsBefore, pkPad->iBuildCalls);
    }
}

TEST_F(InputSystemFakeTest, ConfigureDevicesWithoutRendererAccessLeavesTheRendererAlone)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer();
    // Takes out whatever access is installed, so the test runs without one in any case.
    RendererAccessScope kScope(nullptr);
    FakeDevice* pkPad = Add(dinput::DI8DEVTYPE_GAMEPAD, "Pad", true, false);
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    pkParams->m_kRenderer.Assign(spRenderer.get());
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    pkParams.reset();
    ASSERT_TRUE(spSystem && StartUp(spSystem.get()));
    // Without an access the renderer reads as windowed: the dialog runs and the actions are
    // applied again, and the renderer is not touched.
    spRenderer->ClearCalls();
    const int iBuilds = pkPad->iBuildCalls;
    EXPECT_EQ(0u, spSystem->ConfigureDevices());
    EXPECT_EQ(1, kDirectInput.iConfigureCalls);
    EXPECT_EQ(iBuilds + 1, pkPad->iBuildCalls);
    EXPECT_TRUE(spRenderer->Calls().empty());

    // Any value but 0 will do here. The checks then show that GetTargetSize writes zeros when no
    // access is installed, and does not leave the caller's variables as they were.
    uint32_t uiWidth = 7;
    uint32_t uiHeight = 7;
    InputRendererAccess::GetTargetSize(spRenderer.get(), uiWidth, uiHeight);
    EXPECT_EQ(0u, uiWidth);
    EXPECT_EQ(0u, uiHeight);
    EXPECT_TRUE(InputRendererAccess::IsWindowed(spRenderer.get()));
    EXPECT_FALSE(InputRendererAccess::RecreateRenderer(spRenderer.get(), 640, 480, 0, nullptr, {}));
}

// Follows the renderer's count through each owner: 1 for the test, 2 with the parameters, 3 with
// the system, 2 once the parameters are gone and 1 after the system.
TEST_F(InputSystemFakeTest, RendererCountFollowsTheInputSystemReference)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer();
    ASSERT_EQ(1u, spRenderer->GetRefCount());
    AddKeyboardAndMouse();
    auto pkParams = MakeParams();
    pkParams->m_kRenderer.Assign(spRenderer.get());
    EXPECT_EQ(2u, spRenderer->GetRefCount());
    NiRefPtr<NiInputSystem> spSystem = Create(pkParams.get());
    ASSERT_TRUE(spSystem);
    EXPECT_EQ(3u, spRenderer->GetRefCount());
    pkParams.reset();
    EXPECT_EQ(2u, spRenderer->GetRefCount());
    EXPECT_EQ(spRenderer.get(), spSystem->GetRenderer());
    spSystem = nullptr;
    EXPECT_EQ(1u, spRenderer->GetRefCount());
}

namespace input_system_test
{
// A renderer that reports its destruction.
class DestructionReportingRenderer final : public TestRenderer
{
public:
    // The flag belongs to the test and is written from the destructor, so it has to be declared
    // before the renderer and outlive it.
    explicit DestructionReportingRenderer(bool& rbDestroyed) : m_rbDestroyed(rbDestroyed) {}
    ~DestructionReportingRenderer() override { m_rbDestroyed = true; }

private:
    bool& m_rbDestroyed;
};
}  // namespace input_system_test

TEST(InputRendererRefTest, TakesTheNewReferenceBeforeReleasingTheOld)
{
    // The reference may hold the only count: re-assigning the same renderer must not destroy it,
    // and replacing it destroys the old one.
    bool bFirstDestroyed = false;
    // A bare pointer on purpose: Assign then takes the first reference, and the count of 1 belongs
    // to kRef alone.
    auto* pkFirst = new DestructionReportingRenderer(bFirstDestroyed);
    InputRendererRef kRef;
    kRef.Assign(pkFirst);
    EXPECT_EQ(1u, pkFirst->GetRefCount());
    // Releasing first would take the count from 1 to 0 and destroy the renderer before it could be
    // taken again. Taking first moves it from 1 to 2 and back to 1.
    kRef.Assign(pkFirst);
    EXPECT_FALSE(bFirstDestroyed);
    EXPECT_EQ(1u, pkFirst->GetRefCount());
    EXPECT_EQ(pkFirst, kRef.Get());

    bool bSecondDestroyed = false;
    NiRefPtr<TestRenderer> spSecond = new DestructionReportingRenderer(bSecondDestroyed);
    // The old renderer goes from 1 to 0 and is destroyed. The new one is held by spSecond and
    // kRef, which makes 2. pkFirst must not be used from here on.
    kRef.Assign(spSecond.get());
    EXPECT_TRUE(bFirstDestroyed);
    EXPECT_EQ(2u, spSecond->GetRefCount());
    EXPECT_EQ(spSecond.get(), kRef.Get());

    // Assigning null is the way to let go: the count falls back to 1, and the renderer lives until
    // spSecond releases it too.
    kRef.Assign(nullptr);
    EXPECT_EQ(nullptr, kRef.Get());
    EXPECT_EQ(1u, spSecond->GetRefCount());
    spSecond = nullptr;
    EXPECT_TRUE(bSecondDestroyed);
}
