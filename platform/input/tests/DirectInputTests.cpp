/*
 * Exercises the DirectInput layer from end to end: SyntheticInput puts input in at the SDL side,
 * and the tests read it back through the DirectInput 8 interfaces. DirectInputFixture creates the
 * DirectInput object and owns the devices a test opens; PadFixture adds an action map, through
 * which pad controls come back as events tagged with the action's number. A device is set up first
 * (data format or action map, then level and properties) and acquired last. Pad input also needs a
 * Poll before its events can be read.
 */
#include "platform/input/DirectInput8.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/SyntheticInput.h"
#include "platform/window/EventPump.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dinput;

namespace dinput_test
{
// Its address stands in for both the program instance and the window handle, which have to be
// non-null; its value is not used.
int s_iInstanceToken = 0;

// Copies the record, so that the test can look at it after the enumeration has returned. pvRef
// must point to a vector of exactly this element type.
int CollectInstances(const DIDEVICEINSTANCEA* pInstance, void* pvRef)
{
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(pvRef)->push_back(*pInstance);
    return DIENUM_CONTINUE;
}

int CollectObjects(const DIDEVICEOBJECTINSTANCEA* pObject, void* pvRef)
{
    static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(pvRef)->push_back(*pObject);
    return DIENUM_CONTINUE;
}
}  // namespace dinput_test

using namespace dinput_test;

// kInput is a member, so it is built before SetUp creates the DirectInput object and destroyed
// after TearDown has released the devices. SDL's parts therefore stay held for the whole life of
// the devices.
struct DirectInputFixture : ::testing::Test
{
    SyntheticInput kInput;
    IDirectInput8A* pkInput = nullptr;
    std::vector<IDirectInputDevice8A*> kDevices;

    void SetUp() override { ASSERT_EQ(DI_OK, DirectInput8Create(&s_iInstanceToken, DIRECTINPUT_VERSION, IID_IDirectInput8A, &pkInput, nullptr)); }
    void TearDown() override
    {
        for (IDirectInputDevice8A* pkDevice : kDevices)
            pkDevice->Release();
        // A test that releases the object itself sets pkInput to null, and this check then
        // prevents a second Release.
        if (pkInput)
            pkInput->Release();
    }

    // The fixture keeps the reference and releases it in TearDown; a test must not release the
    // returned device unless it also takes it out of kDevices.
    IDirectInputDevice8A* Create(const GUID& kGuid)
    {
        IDirectInputDevice8A* pkDevice = nullptr;
        EXPECT_EQ(DI_OK, pkInput->CreateDevice(kGuid, &pkDevice, nullptr));
        if (pkDevice)
            kDevices.push_back(pkDevice);
        return pkDevice;
    }

    // The data format has to be set before Acquire, which is refused without one. The default
    // level ties the keyboard to the window's focus; the focus test passes DISCL_BACKGROUND to get
    // one that outlives a focus loss.
    IDirectInputDevice8A* OpenKeyboard(uint32_t uiLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)
    {
        IDirectInputDevice8A* pkKeyboard = Create(GUID_SysKeyboard);
        EXPECT_EQ(DI_OK, pkKeyboard->SetDataFormat(&c_dfDIKeyboard));
        EXPECT_EQ(DI_OK, pkKeyboard->SetCooperativeLevel(&s_iInstanceToken, uiLevel));
        EXPECT_EQ(DI_OK, pkKeyboard->Acquire());
        return pkKeyboard;
    }

    IDirectInputDevice8A* OpenMouse(uint32_t uiBufferSize)
    {
        IDirectInputDevice8A* pkMouse = Create(GUID_SysMouse);
        EXPECT_EQ(DI_OK, pkMouse->SetDataFormat(&c_dfDIMouse2));
        EXPECT_EQ(DI_OK, pkMouse->SetCooperativeLevel(&s_iInstanceToken, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
        DIPROPDWORD kProp;
        // DIPH_DEVICE with object 0 addresses the device as a whole. The buffer size is set while
        // the device is not yet acquired.
        kProp.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        kProp.dwData = uiBufferSize;
        EXPECT_EQ(DI_OK, pkMouse->SetProperty(DIPROP_BUFFERSIZE, &kProp.diph));
        EXPECT_EQ(DI_OK, pkMouse->Acquire());
        return pkMouse;
    }

    // Drains up to 256 buffered events in one call. A failed read gives an empty vector, just as
    // an empty buffer does, so a caller that must tell the two apart passes phr.
    static std::vector<DIDEVICEOBJECTDATA> ReadAll(IDirectInputDevice8A* pkDevice, HRESULT* phr = nullptr)
    {
        std::vector<DIDEVICEOBJECTDATA> kEvents(256);
        // In and out: the room in the array on the way in, the number of events delivered on the
        // way out.
        uint32_t uiCount = static_cast<uint32_t>(kEvents.size());
        const HRESULT hr = pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), kEvents.data(), &uiCount, 0);
        if (phr)
            *phr = hr;
        kEvents.resize(Failed(hr) ? 0 : uiCount);
        return kEvents;
    }
};

TEST(DirectInputKeys, HostKeysMapToScanCodes)
{
    // A scan code of 0 stands for "none". The last two cases, -1 and 100000, lie outside the range
    // of host keys and must give 0 too, not read beyond a table.
    struct Case
    {
        int iHost;
        uint8_t ucScan;
    };
    // Host key numbers (USB usage numbers): A 4, 1 30, Return 40, Left Ctrl 224, Right Ctrl 228,
    // Right Alt 230, Keypad Enter 88, Up 82, Left GUI 227, Print Screen 70, Korean Hangul 144.
    const Case kCases[] = {{4, DIK_A}, {30, DIK_1}, {40, DIK_RETURN}, {224, DIK_LCONTROL}, {228, DIK_RCONTROL},
        {230, DIK_RMENU}, {88, DIK_NUMPADENTER}, {82, DIK_UP}, {227, DIK_LWIN}, {70, DIK_SYSRQ}, {144, 0},
        {-1, 0}, {100000, 0}};
    for (const Case& kCase : kCases)
        EXPECT_EQ(kCase.ucScan, ScanCodeFromHostKey(kCase.iHost)) << kCase.iHost;
    EXPECT_EQ(4, HostKeyFromScanCode(DIK_A));
    EXPECT_EQ(0, HostKeyFromScanCode(0x54));
    // Every scan code with a host key maps back to itself.
    for (int i = 1; i < 256; ++i)
    {
        // The round trip is checked from scan code to host key and back, since the other way
        // cannot hold for host keys such as 144, which have no scan code. The loop starts at 1
        // because 0 is the "none" value.
        const int iHost = HostKeyFromScanCode(static_cast<uint8_t>(i));
        if (iHost != 0)
        {
            EXPECT_EQ(i, ScanCodeFromHostKey(iHost));
        }
    }
}

TEST(DirectInputCreate, RefusesWrongVersionInterfaceOrInstance)
{
    SyntheticInput kInput;
    // Starts as a non-null junk pointer, so that the null check after the first refused call
    // proves that the call itself cleared it.
    IDirectInput8A* pkInput = reinterpret_cast<IDirectInput8A*>(&s_iInstanceToken);
    // 0x0700 lies below the supported version and 0x0900 above it; the two get different error
    // codes.
    EXPECT_EQ(DIERR_OLDDIRECTINPUTVERSION, DirectInput8Create(&s_iInstanceToken, 0x0700, IID_IDirectInput8A, &pkInput, nullptr));
    EXPECT_EQ(nullptr, pkInput);
    EXPECT_EQ(DIERR_BETADIRECTINPUTVERSION, DirectInput8Create(&s_iInstanceToken, 0x0900, IID_IDirectInput8A, &pkInput, nullptr));
    // GUID_SysMouse is a valid identifier, but of a device and not of an interface.
    EXPECT_EQ(DIERR_NOINTERFACE, DirectInput8Create(&s_iInstanceToken, DIRECTINPUT_VERSION, GUID_SysMouse, &pkInput, nullptr));
    EXPECT_EQ(DIERR_INVALIDPARAM, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &pkInput, nullptr));
    EXPECT_EQ(nullptr, pkInput);
}

TEST_F(DirectInputFixture, EnumeratesKeyboardMouseAndPads)
{
    const int iPad = kInput.AttachPad(SyntheticInput::PadLayout::GameController, 6, 15, 0);
    ASSERT_GE(iPad, 0);
    std::vector<DIDEVICEINSTANCEA> kAll;
    ASSERT_EQ(DI_OK, pkInput->EnumDevices(DI8DEVCLASS_ALL, &CollectInstances, &kAll, DIEDFL_ATTACHEDONLY));
    // Keyboard and mouse come first and pads follow, and the indices below rely on that order. The
    // count also assumes that the machine running the test has no other pad attached.
    ASSERT_EQ(3u, kAll.size());
    EXPECT_EQ(GUID_SysKeyboard, kAll[0].guidInstance);
    // The low byte of dwDevType holds the main type; the bytes above it carry more detail and are
    // masked off.
    EXPECT_EQ(DI8DEVTYPE_KEYBOARD, kAll[0].dwDevType & 0xFF);
    EXPECT_EQ(GUID_SysMouse, kAll[1].guidInstance);
    EXPECT_EQ(DI8DEVTYPE_MOUSE, kAll[1].dwDevType & 0xFF);
    EXPECT_EQ(DI8DEVTYPE_GAMEPAD, kAll[2].dwDevType & 0xFF);
    EXPECT_STRNE("", kAll[2].tszProductName);

    std::vector<DIDEVICEINSTANCEA> kKeyboards;
    pkInput->EnumDevices(DI8DEVTYPE_KEYBOARD, &CollectInstances, &kKeyboards, DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(1u, kKeyboards.size());
    EXPECT_EQ(GUID_SysKeyboard, kKeyboards[0].guidInstance);

    // The pad can be created from its instance identifier; an unknown identifier cannot.
    EXPECT_NE(nullptr, Create(kAll[2].guidInstance));
    IDirectInputDevice8A* pkNone = nullptr;
    // GUID_XAxis names a kind of control, so no device is registered under it. The out pointer has
    // to stay null.
    EXPECT_EQ(DIERR_DEVICENOTREG, pkInput->CreateDevice(GUID_XAxis, &pkNone, nullptr));
    EXPECT_EQ(nullptr, pkNone);
}

TEST_F(DirectInputFixture, KeyboardStateFollowsKeyEvents)
{
    IDirectInputDevice8A* pkKeyboard = OpenKeyboard();
    uint8_t aucKeys[256];
    // The state size has to be exactly 256 bytes, one per scan code; one byte less is refused.
    EXPECT_EQ(DIERR_INVALIDPARAM, pkKeyboard->GetDeviceState(255, aucKeys));

    ASSERT_TRUE(kInput.PressKey(DIK_A));
    ASSERT_TRUE(kInput.PressKey(DIK_RCONTROL));
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x80, aucKeys[DIK_A]);
    EXPECT_EQ(0x80, aucKeys[DIK_RCONTROL]);
    EXPECT_EQ(0x00, aucKeys[DIK_B]);

    kInput.ReleaseKey(DIK_A);
    kInput.PushHostKey(144, true);  // a key without a scan code changes nothing
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x00, aucKeys[DIK_A]);
    EXPECT_EQ(0x80, aucKeys[DIK_RCONTROL]);
    // Counts the keys that are down over the whole array, so that the key without a scan code
    // would be noticed in whatever slot it landed, slot 0 included. Right Ctrl alone should
    // remain.
    int iDown = 0;
    for (uint8_t ucKey : aucKeys)
        iDown += ucKey != 0;
    EXPECT_EQ(1, iDown);
}

// The device has to remember a press until a read has shown it. If it kept just the current
// position of the key, a press and release that both fall between two reads would go unseen.
TEST_F(DirectInputFixture, AKeyTappedBetweenTwoReadsIsSeenDownOnceThenUp)
{
    IDirectInputDevice8A* pkKeyboard = OpenKeyboard();
    uint8_t aucKeys[256];
    // This first read shows the key up, so the 0x80 further down can come from nothing but the
    // tap.
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x00, aucKeys[DIK_DOWN]);
    // Pressed and released within one frame (a slow frame, or a quick tap).
    ASSERT_TRUE(kInput.PressKey(DIK_DOWN));
    kInput.ReleaseKey(DIK_DOWN);
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    // The key is already up at this point; the read reports the remembered press and uses it up,
    // so the next read shows 0x00.
    EXPECT_EQ(0x80, aucKeys[DIK_DOWN]);
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x00, aucKeys[DIK_DOWN]);
    // A key held across reads stays down; other keys are untouched.
    ASSERT_TRUE(kInput.PressKey(DIK_RETURN));
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x80, aucKeys[DIK_RETURN]);
    EXPECT_EQ(0x00, aucKeys[DIK_DOWN]);
    kInput.ReleaseKey(DIK_RETURN);
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x00, aucKeys[DIK_RETURN]);
}

TEST_F(DirectInputFixture, SystemEventsArriveWhenTheMessageLoopPumps)
{
    IDirectInputDevice8A* pkKeyboard = OpenKeyboard();
    // The DirectInput object and the keyboard are both alive, yet the pump counts one subscriber:
    // they share a single subscription.
    EXPECT_EQ(1u, wnd::EventPump::Get().GetSubscriberCount());
    SDL_Event kEvent{};
    kEvent.type = SDL_KEYDOWN;
    kEvent.key.keysym.scancode = SDL_SCANCODE_Q;
    // Posts straight to the pump because kInput would pump at once, and the test needs the moment
    // in which the event is queued but not yet delivered.
    ASSERT_TRUE(wnd::EventPump::Get().Post(kEvent));
    uint8_t aucKeys[256];
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x00, aucKeys[DIK_Q]);  // still in SDL's queue
    // Pump returns the number of events it handled, so the queue must hold nothing but the posted
    // key here.
    EXPECT_EQ(1u, wnd::EventPump::Get().Pump());
    ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(0x80, aucKeys[DIK_Q]);

    // The layer's subscription ends with the last DirectInput object and device.
    for (IDirectInputDevice8A* pkDevice : kDevices)
        pkDevice->Release();
    // Clearing the list, and setting pkInput to null below, keeps TearDown from releasing the same
    // objects again.
    kDevices.clear();
    pkInput->Release();
    pkInput = nullptr;
    EXPECT_EQ(0u, wnd::EventPump::Get().GetSubscriberCount());
}

// Walks one keyboard through its states: no format, format set, acquired, unacquired. The order of
// the checks matters, since the same call gives different results in different states.
TEST_F(DirectInputFixture, DeviceSetUpRules)
{
    IDirectInputDevice8A* pkKeyboard = Create(GUID_SysKeyboard);
    uint8_t aucKeys[256];
    EXPECT_EQ(DIERR_INVALIDPARAM, pkKeyboard->Acquire());  // no data format yet
    EXPECT_EQ(DIERR_INVALIDPARAM, pkKeyboard->SetDataFormat(&c_dfDIMouse2));
    ASSERT_EQ(DI_OK, pkKeyboard->SetDataFormat(&c_dfDIKeyboard));
    // One of exclusive and non-exclusive has to be chosen: neither is refused here, and both
    // together are refused on the next line.
    EXPECT_EQ(DIERR_INVALIDPARAM, pkKeyboard->SetCooperativeLevel(&s_iInstanceToken, DISCL_FOREGROUND));
    EXPECT_EQ(DIERR_INVALIDPARAM, pkKeyboard->SetCooperativeLevel(&s_iInstanceToken, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DIERR_INVALIDHANDLE, pkKeyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DIERR_NOTACQUIRED, pkKeyboard->GetDeviceState(256, aucKeys));
    // All three attempts to set a cooperative level failed, so this shows that a data format alone
    // is enough for Acquire.
    ASSERT_EQ(DI_OK, pkKeyboard->Acquire());
    // Acquiring twice is harmless and answers DI_NOEFFECT; the same goes for Unacquire below.
    // Changing the data format while acquired is an error, though.
    EXPECT_EQ(DI_NOEFFECT, pkKeyboard->Acquire());
    EXPECT_EQ(DIERR_ACQUIRED, pkKeyboard->SetDataFormat(&c_dfDIKeyboard));
    EXPECT_EQ(DI_OK, pkKeyboard->Unacquire());
    EXPECT_EQ(DI_NOEFFECT, pkKeyboard->Unacquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, pkKeyboard->GetDeviceState(256, aucKeys));

    std::vector<DIDEVICEOBJECTINSTANCEA> kObjects;
    ASSERT_EQ(DI_OK, pkKeyboard->EnumObjects(&CollectObjects, &kObjects, DIDFT_ALL));
    ASSERT_GT(kObjects.size(), 100u);
    for (const DIDEVICEOBJECTINSTANCEA& kObject : kObjects)
    {
        EXPECT_EQ(GUID_Key, kObject.guidType);
        EXPECT_STRNE("", kObject.tszName);
    }
}

TEST_F(DirectInputFixture, MouseBuffersMovementWheelAndButtons)
{
    IDirectInputDevice8A* pkMouse = OpenMouse(64);
    kInput.MoveMouse(5, -3);
    kInput.TurnWheel(-1);
    kInput.PressMouseButton(1);
    kInput.ReleaseMouseButton(1);
    // Button 7 is left down on purpose, so that the immediate state read at the end has a held
    // button to show beside the released button 1.
    kInput.PressMouseButton(7);
    kInput.MoveMouse(0, 2);

    HRESULT hr = DIERR_GENERIC;
    const std::vector<DIDEVICEOBJECTDATA> kEvents = ReadAll(pkMouse, &hr);
    EXPECT_EQ(DI_OK, hr);
    struct Expected
    {
        uint32_t uiOffset;
        int32_t iData;
    };
    // Six calls give seven events: a movement yields one event for each axis that changed, so (5,
    // -3) gives two and (0, 2) gives one. A wheel notch counts 120, so -1 becomes -120.
    const Expected kExpected[] = {{DIMOFS_X, 5}, {DIMOFS_Y, -3}, {DIMOFS_Z, -120}, {DIMOFS_BUTTON0 + 1, 0x80},
        {DIMOFS_BUTTON0 + 1, 0}, {DIMOFS_BUTTON7, 0x80}, {DIMOFS_Y, 2}};
    ASSERT_EQ(std::size(kExpected), kEvents.size());
    for (size_t i = 0; i < kEvents.size(); ++i)
    {
        EXPECT_EQ(kExpected[i].uiOffset, kEvents[i].dwOfs) << i;
        EXPECT_EQ(kExpected[i].iData, static_cast<int32_t>(kEvents[i].dwData)) << i;
        if (i > 0)
        {
            // Sequence numbers rise strictly, even between the X and Y events that came from the
            // same movement.
            EXPECT_GT(kEvents[i].dwSequence, kEvents[i - 1].dwSequence);
        }
    }
    EXPECT_TRUE(ReadAll(pkMouse).empty());

    // The immediate state sums the movement since its last read.
    DIMOUSESTATE2 kState;
    // Reading the buffer does not touch the sums of the immediate state: Y is still -3 + 2 = -1
    // here. This read resets the movement, so X is 0 in the next one.
    ASSERT_EQ(DI_OK, pkMouse->GetDeviceState(sizeof(kState), &kState));
    EXPECT_EQ(5, kState.lX);
    EXPECT_EQ(-1, kState.lY);
    EXPECT_EQ(-120, kState.lZ);
    EXPECT_EQ(0x80, kState.rgbButtons[7]);
    EXPECT_EQ(0, kState.rgbButtons[1]);
    ASSERT_EQ(DI_OK, pkMouse->GetDeviceState(sizeof(kState), &kState));
    EXPECT_EQ(0, kState.lX);
}

TEST_F(DirectInputFixture, MouseBufferOverflowKeepsOldestAndReportsOnce)
{
    // The buffer has room for 4 events and 6 arrive: movements 1 to 4 are kept, 5 and 6 are
    // dropped.
    IDirectInputDevice8A* pkMouse = OpenMouse(4);
    for (int i = 1; i <= 6; ++i)
        kInput.MoveMouse(i, 0);
    DIDEVICEOBJECTDATA kEvent;
    uint32_t uiCount = 1;
    // The overflow is reported together with a valid event, the oldest one. Reporting it clears
    // it, so the next read returns plain DI_OK and movement 2.
    EXPECT_EQ(DI_BUFFEROVERFLOW, pkMouse->GetDeviceData(sizeof(kEvent), &kEvent, &uiCount, 0));
    EXPECT_EQ(1u, uiCount);
    EXPECT_EQ(1, static_cast<int32_t>(kEvent.dwData));
    uiCount = 1;
    EXPECT_EQ(DI_OK, pkMouse->GetDeviceData(sizeof(kEvent), &kEvent, &uiCount, 0));
    EXPECT_EQ(2, static_cast<int32_t>(kEvent.dwData));
    // Discard the rest.
    uiCount = INFINITE_COUNT;
    // With a null array the events are removed without being copied, and the count comes back as
    // the number removed: 4 kept less 2 read makes 2.
    EXPECT_EQ(DI_OK, pkMouse->GetDeviceData(sizeof(kEvent), nullptr, &uiCount, 0));
    EXPECT_EQ(2u, uiCount);
    EXPECT_TRUE(ReadAll(pkMouse).empty());
    uiCount = 1;
    // The caller's element size is checked before the array is used; a size other than the
    // structure's own is refused.
    EXPECT_EQ(DIERR_INVALIDPARAM, pkMouse->GetDeviceData(20, &kEvent, &uiCount, 0));
}

TEST_F(DirectInputFixture, FocusLossLosesForegroundDevicesUntilRegained)
{
    IDirectInputDevice8A* pkKeyboard = OpenKeyboard();
    IDirectInputDevice8A* pkMouse = OpenMouse(64);
    // A second device on the same keyboard, differing from the first just in its level, so the two
    // can be compared after one and the same focus loss.
    IDirectInputDevice8A* pkBackground = OpenKeyboard(DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    kInput.PressKey(DIK_W);
    kInput.LoseFocus();

    uint8_t aucKeys[256];
    // The loss is reported once as DIERR_INPUTLOST; after that the device is simply not acquired.
    // The mouse below still gets its own DIERR_INPUTLOST, so the report is kept per device.
    EXPECT_EQ(DIERR_INPUTLOST, pkKeyboard->GetDeviceState(256, aucKeys));
    EXPECT_EQ(DIERR_NOTACQUIRED, pkKeyboard->GetDeviceState(256, aucKeys));
    HRESULT hr = DI_OK;
    ReadAll(pkMouse, &hr);
    EXPECT_EQ(DIERR_INPUTLOST, hr);
    // A foreground device cannot be acquired while the window is without focus, so a program has
    // to keep trying until the focus is back.
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, pkKeyboard->Acquire());
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, pkMouse->Acquire());
    // A background device stays acquired; keys held when the focus went are released.
    ASSERT_EQ(DI_OK, pkBackground->GetDeviceState(256, aucKeys));
    // No release was sent for W; the focus loss itself let it go. The press had not been read yet
    // either, so unlike a quick tap it is not shown once afterwards.
    EXPECT_EQ(0, aucKeys[DIK_W]);

    kInput.GainFocus();
    EXPECT_EQ(DI_OK, pkKeyboard->Acquire());
    EXPECT_EQ(DI_OK, pkMouse->Acquire());
    kInput.MoveMouse(3, 0);
    // A movement along X alone makes one event. A count of 1 also shows that nothing older was
    // left in the buffer when the mouse was acquired again.
    EXPECT_EQ(1u, ReadAll(pkMouse).size());
}

TEST_F(DirectInputFixture, AKeyOrAClickThatReachesTheWindowAfterAFocusLossGivesTheFocusBack)
{
    // A box of another program took the focus and went away, and nothing sent the focus back:
    // the player's next key or click reaches the window, which then takes its devices again.
    IDirectInputDevice8A* pkKeyboard = OpenKeyboard();
    IDirectInputDevice8A* pkMouse = OpenMouse(64);
    // Both passes use the same two devices, so the second one also checks that the first left no
    // focus or key state behind.
    for (const bool bKey : {true, false})
    {
        SCOPED_TRACE(bKey ? "a key" : "a click");
        kInput.LoseFocus();
        EXPECT_EQ(DIERR_OTHERAPPHASPRIO, pkKeyboard->Acquire());
        EXPECT_EQ(DIERR_OTHERAPPHASPRIO, pkMouse->Acquire());
        // Movement is not enough to take the focus back: the mouse still cannot be acquired after
        // it.
        kInput.MoveMouse(3, 0);
        EXPECT_EQ(DIERR_OTHERAPPHASPRIO, pkMouse->Acquire());
        if (bKey)
            kInput.PressKey(DIK_A);
        else
            kInput.PressMouseButton(0);
        // Either kind of input brings back both devices: a key also frees the mouse, and a click
        // also frees the keyboard.
        EXPECT_EQ(DI_OK, pkKeyboard->Acquire());
        EXPECT_EQ(DI_OK, pkMouse->Acquire());
        if (bKey)
            kInput.ReleaseKey(DIK_A);
        else
            kInput.ReleaseMouseButton(0);
        // The key that gave the focus back is not lost: the next read shows it once.
        uint8_t aucKeys[256];
        // A was pressed before the keyboard was acquired again and released after it, yet this
        // read has to show it down. In the click pass no key was touched, so the same slot has to
        // be 0.
        ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
        EXPECT_EQ(bKey ? 0x80 : 0, aucKeys[DIK_A]);
        ASSERT_EQ(DI_OK, pkKeyboard->GetDeviceState(256, aucKeys));
        EXPECT_EQ(0, aucKeys[DIK_A]);
    }
}

namespace dinput_test
{
// The action set a game pad is mapped with: stick axes, a hat, buttons (semantic type bits decide).
struct PadActions
{
    // kFormat points into this vector, so a PadActions must not be copied: the copy's format would
    // still refer to the original's actions. Adding actions later could move the storage and leave
    // the pointer stale.
    std::vector<DIACTIONA> kActions;
    DIACTIONFORMATA kFormat;

    PadActions()
    {
        const uint32_t kSemantics[] = {0x09024204, 0x09010202, 0xFF004201, 0x09004601, 0xFF004400, 0xFF004401,
            0xFF004408, 0xFF00440B};
        for (uint32_t i = 0; i < std::size(kSemantics); ++i)
        {
            DIACTIONA kAction;
            // The tag that comes back with an event. It names the action by its place in the list:
            // 100 to 102 are the axes, 103 the hat and 104 to 107 the buttons.
            kAction.uAppData = 100 + i;
            kAction.dwSemantic = kSemantics[i];
            kActions.push_back(kAction);
        }
        kFormat.dwSize = sizeof(DIACTIONFORMATA);
        kFormat.dwActionSize = sizeof(DIACTIONA);
        // Four bytes of data per action, so the eight actions make 32.
        kFormat.dwDataSize = static_cast<uint32_t>(kActions.size() * 4);
        kFormat.dwNumActions = static_cast<uint32_t>(kActions.size());
        kFormat.rgoAction = kActions.data();
        kFormat.dwBufferSize = 16;
        // Axis values are scaled to this range, so full deflection reads as -100 or 100 whatever
        // the raw value was.
        kFormat.lAxisMin = -100;
        kFormat.lAxisMax = 100;
    }
};

// Keeps just the two fields the tests can predict; time stamps and sequence numbers would make
// whole events differ from run to run.
struct PadEvent
{
    uintptr_t uAppData;
    uint32_t uiData;
    bool operator==(const PadEvent& kOther) const { return uAppData == kOther.uAppData && uiData == kOther.uiData; }
};

std::ostream& operator<<(std::ostream& kOut, const PadEvent& kEvent)
{
    // Used by the test framework to print values that differ. The signed cast makes an axis at its
    // low end appear as -100 and not as 4294967196.
    return kOut << "{" << kEvent.uAppData << ", " << static_cast<int32_t>(kEvent.uiData) << "}";
}
}  // namespace dinput_test

struct PadFixture : DirectInputFixture
{
    PadActions kActions;

    // Attaches a pad, finds it by enumeration and maps it, then acquires it. Returns null when no
    // pad is enumerated, so callers check the result before using it; piPad receives the id that
    // the setters of kInput need.
    IDirectInputDevice8A* OpenPad(SyntheticInput::PadLayout eLayout, int iAxes, int iButtons, int iHats, int* piPad)
    {
        *piPad = kInput.AttachPad(eLayout, iAxes, iButtons, iHats);
        EXPECT_GE(*piPad, 0);
        std::vector<DIDEVICEINSTANCEA> kPads;
        pkInput->EnumDevices(4, &CollectInstances, &kPads, DIEDFL_ATTACHEDONLY);
        // The pad just attached has to be the sole match; another pad on the machine would make
        // this fail.
        EXPECT_EQ(1u, kPads.size());
        if (kPads.empty())
            return nullptr;
        IDirectInputDevice8A* pkPad = Create(kPads[0].guidInstance);
        // Building the map picks a control for each action and notes the outcome in its dwHow;
        // setting it then applies that choice to the device. The map takes the place of
        // SetDataFormat, so it has to come before Acquire.
        EXPECT_EQ(DI_OK, pkPad->BuildActionMap(&kActions.kFormat, nullptr, 0));
        EXPECT_EQ(DI_OK, pkPad->SetActionMap(&kActions.kFormat, nullptr, 0));
        EXPECT_EQ(DI_OK, pkPad->Acquire());
        return pkPad;
    }

    std::vector<PadEvent> PollEvents(IDirectInputDevice8A* pkPad)
    {
        // Changes on a virtual pad reach the event buffer through Poll; without it ReadAll would
        // find nothing new.
        EXPECT_EQ(DI_OK, pkPad->Poll());
        std::vector<PadEvent> kResult;
        for (const DIDEVICEOBJECTDATA& kEvent : ReadAll(pkPad))
            kResult.push_back({kEvent.uAppData, kEvent.dwData});
        return kResult;
    }
};

TEST_F(PadFixture, JoystickActionsFollowControlOrder)
{
    int iPad = -1;
    IDirectInputDevice8A* pkPad = OpenPad(SyntheticInput::PadLayout::Joystick, 3, 9, 1, &iPad);
    ASSERT_NE(nullptr, pkPad);
    // Three axes serve the three axis actions, the hat the point-of-view action, buttons 0, 1 and 8
    // the actions "any button" 0, 1 and 8; "any button 11" has no control.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(DIAH_DEFAULT, kActions.kActions[i].dwHow) << i;
    EXPECT_EQ(DIAH_UNMAPPED, kActions.kActions[7].dwHow);

    // A pad at rest gives no events on its first poll, so the later lists hold nothing but what
    // the test changed.
    EXPECT_TRUE(PollEvents(pkPad).empty());
    kInput.SetPadAxis(iPad, 0, 32767);
    kInput.SetPadAxis(iPad, 2, -32768);
    kInput.SetPadButton(iPad, 1, true);
    kInput.SetPadHat(iPad, 0, 13500);
    // Axis 1 was not moved, so tag 101 is missing. Button 1 serves the sixth action, hence tag
    // 105.
    const std::vector<PadEvent> kExpected = {{100, 100}, {102, static_cast<uint32_t>(-100)}, {103, 13500}, {105, 0x80}};
    EXPECT_EQ(kExpected, PollEvents(pkPad));
    // The controls are still held, but a poll reports changes and not positions, so nothing comes.
    EXPECT_TRUE(PollEvents(pkPad).empty());

    kInput.SetPadButton(iPad, 1, false);
    kInput.SetPadHat(iPad, 0, 0xFFFFFFFF);
    const std::vector<PadEvent> kReleased = {{103, 0xFFFFFFFF}, {105, 0}};
    EXPECT_EQ(kReleased, PollEvents(pkPad));

    std::vector<DIDEVICEOBJECTINSTANCEA> kObjects;
    pkPad->EnumObjects(&CollectObjects, &kObjects, DIDFT_ALL);
    // 3 axes, 1 hat and 9 buttons make 13, listed in that order: the hat sits at index 3 and the
    // buttons start at index 4.
    ASSERT_EQ(13u, kObjects.size());
    EXPECT_EQ(GUID_XAxis, kObjects[0].guidType);
    EXPECT_EQ(GUID_POV, kObjects[3].guidType);
    EXPECT_EQ(GUID_Button, kObjects[6].guidType);
}

TEST_F(PadFixture, DeadZoneCentresSmallDeflections)
{
    int iPad = -1;
    IDirectInputDevice8A* pkPad = OpenPad(SyntheticInput::PadLayout::Joystick, 1, 0, 0, &iPad);
    ASSERT_NE(nullptr, pkPad);
    // OpenPad returns an acquired device; it is released here so that the property can be changed,
    // and acquired again afterwards.
    ASSERT_EQ(DI_OK, pkPad->Unacquire());
    DIPROPDWORD kProp;
    kProp.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    kProp.dwData = 2500;
    ASSERT_EQ(DI_OK, pkPad->SetProperty(DIPROP_DEADZONE, &kProp.diph));
    // The dead zone runs up to 10000, the full range, so 2500 is a quarter and 10001 is just too
    // large. The refused value must leave the 2500 in force, because the cases below count on it.
    kProp.dwData = 10001;
    EXPECT_EQ(DIERR_INVALIDPARAM, pkPad->SetProperty(DIPROP_DEADZONE, &kProp.diph));
    ASSERT_EQ(DI_OK, pkPad->Acquire());

    struct Case
    {
        int16_t sRaw;
        int32_t iExpected;
    };
    // 25% dead zone: 8000/32767 is inside; half deflection is (0.5 - 0.25) / 0.75 of the range.
    const Case kCases[] = {{8000, 0}, {16384, 33}, {-32768, -100}, {32767, 100}};
    // The axis starts centred, so the last reported value is 0. The first case, 8000 / 32767 =
    // 0.244, stays inside the dead zone, scales to 0 again and must give no event.
    int32_t iLast = 0;
    for (const Case& kCase : kCases)
    {
        kInput.SetPadAxis(iPad, 0, kCase.sRaw);
        const std::vector<PadEvent> kEvents = PollEvents(pkPad);
        if (kCase.iExpected == iLast)
        {
            EXPECT_TRUE(kEvents.empty()) << kCase.sRaw;
        }
        else
        {
            ASSERT_EQ(1u, kEvents.size()) << kCase.sRaw;
            EXPECT_EQ(kCase.iExpected, static_cast<int32_t>(kEvents[0].uiData)) << kCase.sRaw;
        }
        iLast = kCase.iExpected;
    }
}

TEST_F(PadFixture, GameControllerLayoutReadsDpadAndTriggers)
{
    int iPad = -1;
    IDirectInputDevice8A* pkPad = OpenPad(SyntheticInput::PadLayout::GameController, 6, 15, 0, &iPad);
    ASSERT_NE(nullptr, pkPad);
    for (const DIACTIONA& kAction : kActions.kActions)
        EXPECT_EQ(DIAH_DEFAULT, kAction.dwHow);
    // Virtual controller layout: buttons a 0, b 1, x 2, y 3, ..., D-pad 11..14; triggers axes 4, 5.
    kInput.SetPadButton(iPad, 11, true);  // D-pad up
    kInput.SetPadButton(iPad, 14, true);  // D-pad right
    kInput.SetPadButton(iPad, 3, true);   // north: the first button action
    kInput.SetPadAxis(iPad, 4, 30000);    // left trigger: "any button 8"
    // This layout has no hat, so the D-pad buttons are joined into one: up and right together make
    // a single event of 4500. The trigger, an axis, is reported as a button that is down.
    const std::vector<PadEvent> kExpected = {{103, 4500}, {104, 0x80}, {106, 0x80}};
    EXPECT_EQ(kExpected, PollEvents(pkPad));
    kInput.SetPadButton(iPad, 11, false);
    kInput.SetPadAxis(iPad, 4, -32768);  // a trigger's raw axis rests at its low end
    // With up released, right alone remains and the direction turns to 9000. The north button is
    // still held, so tag 104 does not appear again.
    const std::vector<PadEvent> kAfter = {{103, 9000}, {106, 0}};
    EXPECT_EQ(kAfter, PollEvents(pkPad));
}

TEST_F(PadFixture, UnpluggedPadCannotBeAcquired)
{
    int iPad = -1;
    IDirectInputDevice8A* pkPad = OpenPad(SyntheticInput::PadLayout::Joystick, 2, 2, 0, &iPad);
    ASSERT_NE(nullptr, pkPad);
    ASSERT_TRUE(kInput.DetachPad(iPad));
    // The device object outlives its pad and stays valid to call: polling reports the loss, and
    // acquiring names the reason, DIERR_UNPLUGGED, which differs from the error for a lost focus.
    EXPECT_EQ(DIERR_INPUTLOST, pkPad->Poll());
    EXPECT_EQ(DIERR_UNPLUGGED, pkPad->Acquire());
}

TEST_F(DirectInputFixture, SemanticEnumerationOffersEveryDeviceWithCountdown)
{
    kInput.AttachPad(SyntheticInput::PadLayout::Joystick, 2, 2, 0);
    PadActions kActions;
    struct Seen
    {
        std::vector<uint32_t> kTypes;
        std::vector<uint32_t> kRemaining;
        IDirectInputDevice8A* pkKept = nullptr;
    } kSeen;
    // The lambda captures nothing, so that it converts to the plain function pointer the interface
    // takes; its results travel through pvRef.
    auto callback = [](const DIDEVICEINSTANCEA* pInstance, IDirectInputDevice8A* pDevice, uint32_t, uint32_t dwRemaining,
                        void* pvRef) -> int {
        Seen* pkSeen = static_cast<Seen*>(pvRef);
        pkSeen->kTypes.push_back(pInstance->dwDevType & 0xFF);
        pkSeen->kRemaining.push_back(dwRemaining);
        if ((pInstance->dwDevType & 0xFF) == DI8DEVTYPE_JOYSTICK)
        {
            // The device passed in belongs to the enumeration; keeping it beyond the callback
            // needs a reference of its own.
            pDevice->AddRef();
            pkSeen->pkKept = pDevice;
        }
        return DIENUM_CONTINUE;
    };
    ASSERT_EQ(DI_OK, pkInput->EnumDevicesBySemantics(nullptr, &kActions.kFormat, callback, &kSeen, 0));
    EXPECT_EQ((std::vector<uint32_t>{DI8DEVTYPE_KEYBOARD, DI8DEVTYPE_MOUSE, DI8DEVTYPE_JOYSTICK}), kSeen.kTypes);
    // The number counts the devices still to come, so three devices give 2, 1, 0 and the last one
    // can be recognised by its 0.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 0}), kSeen.kRemaining);
    ASSERT_NE(nullptr, kSeen.pkKept);
    // The kept device holds exactly the callback's reference.
    EXPECT_EQ(0u, kSeen.pkKept->Release());
    DIACTIONFORMATA kBad;
    EXPECT_EQ(DIERR_INVALIDPARAM, pkInput->EnumDevicesBySemantics(nullptr, &kBad, callback, &kSeen, 0));
}
