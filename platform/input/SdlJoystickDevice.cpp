/*
 * Turns the state SDL keeps for a joystick or game controller into DirectInput action events. Open
 * finds the pad by its SDL instance id and builds the device; BuildActionMap then marks in the
 * caller's format the actions this pad can serve, and SetActionMap turns the marked ones into
 * bindings. Both choose controls through ControlIndex and ChooseControl, so they agree as long as
 * the action list keeps its order and semantics. After acquisition, Poll compares the bound
 * controls with their last seen values and queues the differences. Bindings, axis range and dead
 * zone change under the hub's lock.
 */
#include "platform/input/SdlJoystickDevice.h"

#include "platform/input/SdlInputHub.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace dinput
{
namespace
{
// Needs a value outside the angles, because 0 already means straight up.
constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
// About half of SDL's positive axis range (32767): a trigger counts as a pressed button from here
// on.
constexpr int kTriggerPressThreshold = 16384;
// Dead zones are given in ten-thousandths of the axis travel, so 2000 means 20 percent and 10000
// the whole travel.
constexpr uint32_t kMaxDeadZone = 10000;
constexpr uint32_t kAnyGenre = 0xFF;

// Instance identifiers of pads: Data1 is the SDL instance id, the rest this layer's constant.
constexpr GUID kPadGuidBase{0, 0x4D52, 0x5641, {'J', 'O', 'Y', 'P', 'A', 'D', 0, 0}};

// Runs parallel to kAxisNames; EnumObjects indexes both for the first six axes, so the two lists
// and its limit of 6 must change together.
const GUID* const kAxisGuids[] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis, &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
const char* const kAxisNames[] = {"X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation"};

// The button actions of a known layout, in action order; a trigger is read as a button.
struct PadButtonSource
{
    bool bAxis;
    // An SDL axis number when bAxis is set, otherwise an SDL button number; the two number ranges
    // overlap, so the index means nothing without the flag.
    int iIndex;
};
// The position in this list is the action ordinal: the first button action gets Y, the second A,
// the ninth the left trigger. Reordering entries changes which button serves existing actions.
const PadButtonSource kPadButtons[] = {
    {false, SDL_CONTROLLER_BUTTON_Y}, {false, SDL_CONTROLLER_BUTTON_A},
    {false, SDL_CONTROLLER_BUTTON_X}, {false, SDL_CONTROLLER_BUTTON_B},
    {false, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {false, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {false, SDL_CONTROLLER_BUTTON_START}, {false, SDL_CONTROLLER_BUTTON_BACK},
    {true, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {true, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
    {false, SDL_CONTROLLER_BUTTON_LEFTSTICK}, {false, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
};
// Indexed by the ordinal of an axis action; ChooseControl limits that ordinal to these four
// entries.
const int kPadStickAxes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY};

// Hundredths of a degree clockwise from up for the pressed directions; opposite directions cancel.
uint32_t HatAngle(bool bUp, bool bDown, bool bLeft, bool bRight)
{
    // Up together with right gives iY = 1 and iX = 1, hence kAngles[2][2] = 4500. Up with both
    // left and right gives iX = 0 and reads as plain up, 0.
    const int iY = (bUp ? 1 : 0) - (bDown ? 1 : 0);
    const int iX = (bRight ? 1 : 0) - (bLeft ? 1 : 0);
    if (iX == 0 && iY == 0)
        return kHatCentred;
    static const uint32_t kAngles[3][3] = {
        // iX = -1, 0, 1
        {22500, 18000, 13500},  // iY = -1
        {27000, 0, 9000},       // iY = 0 (the centre is handled above)
        {31500, 0, 4500},       // iY = 1
    };
    return kAngles[iY + 1][iX + 1];
}

// snprintf cuts a long name to the buffer and still terminates it, which a plain string copy would
// not do; a null source gives an empty string.
void CopyPadText(char* pcDest, size_t uiSize, const char* pcSource)
{
    std::snprintf(pcDest, uiSize, "%s", pcSource ? pcSource : "");
}
}  // namespace

// The id goes into Data1 bit for bit and InstanceIdFromGuid takes it back out, so the two must
// stay mirror images. SDL hands out a new instance id on each connection, so the identifier stands
// for this connection of the pad and not for the hardware.
GUID SdlJoystickDevice::MakeInstanceGuid(int32_t iInstanceId)
{
    GUID kGuid = kPadGuidBase;
    kGuid.Data1 = static_cast<uint32_t>(iInstanceId);
    return kGuid;
}

// Blanks Data1 in a copy and compares the rest with the constant base, so identifiers of the
// system keyboard or mouse are turned down. On false the output is left untouched.
bool SdlJoystickDevice::InstanceIdFromGuid(const GUID& kGuid, int32_t* piInstanceId)
{
    GUID kBase = kGuid;
    kBase.Data1 = 0;
    if (kBase != kPadGuidBase)
        return false;
    *piInstanceId = static_cast<int32_t>(kGuid.Data1);
    return true;
}

// Takes an SDL device index, which shifts as pads come and go, so it must be used right after the
// index was obtained. The record carries the instance id instead, which stays the same while the
// pad is connected.
DIDEVICEINSTANCEA SdlJoystickDevice::MakeInstance(int iDeviceIndex)
{
    DIDEVICEINSTANCEA kInstance;
    kInstance.guidInstance = MakeInstanceGuid(SDL_JoystickGetDeviceInstanceID(iDeviceIndex));
    const SDL_JoystickGUID kSdlGuid = SDL_JoystickGetDeviceGUID(iDeviceIndex);
    const uint8_t* pucBytes = kSdlGuid.data;
    // Packs SDL's 16 identifier bytes into the GUID with the low byte first, independent of the
    // host's byte order: bytes 03 00 00 00 give Data1 = 3. The fourth byte is cast before its
    // shift because shifting it as an int could run into the sign bit.
    kInstance.guidProduct.Data1 = static_cast<uint32_t>(pucBytes[0] | pucBytes[1] << 8 | pucBytes[2] << 16) |
                                  static_cast<uint32_t>(pucBytes[3]) << 24;
    kInstance.guidProduct.Data2 = static_cast<uint16_t>(pucBytes[4] | pucBytes[5] << 8);
    kInstance.guidProduct.Data3 = static_cast<uint16_t>(pucBytes[6] | pucBytes[7] << 8);
    std::memcpy(kInstance.guidProduct.Data4, pucBytes + 8, 8);

    uint32_t uiType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);
    switch (SDL_JoystickGetDeviceType(iDeviceIndex))
    {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: uiType = DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8); break;
    case SDL_JOYSTICK_TYPE_WHEEL: uiType = DI8DEVTYPE_DRIVING; break;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
    case SDL_JOYSTICK_TYPE_THROTTLE: uiType = DI8DEVTYPE_FLIGHT; break;
    default: break;
    }
    // A known controller layout outranks the reported type, so even a device typed as a wheel is
    // listed as a game pad when SDL can map it.
    if (SDL_IsGameController(iDeviceIndex))
        uiType = DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8);
    kInstance.dwDevType = uiType;
    const char* pcName = SDL_JoystickNameForIndex(iDeviceIndex);
    CopyPadText(kInstance.tszInstanceName, sizeof(kInstance.tszInstanceName), pcName ? pcName : "Game Pad");
    CopyPadText(kInstance.tszProductName, sizeof(kInstance.tszProductName), pcName ? pcName : "Game Pad");
    return kInstance;
}

// Searches the current device indices for the instance id, since SDL opens by index while callers
// hold the lasting id. Returns null when the pad part is not running, the pad is gone, or SDL
// cannot open it.
SdlJoystickDevice* SdlJoystickDevice::Open(std::shared_ptr<SdlInputHub> spHub, int32_t iInstanceId)
{
    if (!spHub->HasJoysticks())
        return nullptr;
    const int iCount = SDL_NumJoysticks();
    for (int i = 0; i < iCount; ++i)
    {
        if (SDL_JoystickGetDeviceInstanceID(i) != iInstanceId)
            continue;
        SDL_Joystick* pkJoystick = SDL_JoystickOpen(i);
        if (!pkJoystick)
            return nullptr;
        // A null pad handle is not an error: the device then falls back to the joystick's own
        // control numbering in ChooseControl.
        SDL_GameController* pkPad = SDL_IsGameController(i) ? SDL_GameControllerOpen(i) : nullptr;
        // The new device takes over both SDL handles and closes them in its destructor.
        return new SdlJoystickDevice(std::move(spHub), MakeInstance(i), pkJoystick, pkPad);
    }
    return nullptr;
}

SdlJoystickDevice::SdlJoystickDevice(std::shared_ptr<SdlInputHub> spHub, const DIDEVICEINSTANCEA& kInstance,
    SDL_Joystick* pkJoystick, SDL_GameController* pkPad)
    : SdlInputDevice(std::move(spHub), kInstance), m_pkJoystick(pkJoystick), m_pkPad(pkPad)
{
}

// SDL counts the openings of a joystick, and opening the controller added one of its own, so both
// handles need their close. The base part, with its reference to the hub, goes after this body, so
// SDL's pad part is still up here.
SdlJoystickDevice::~SdlJoystickDevice()
{
    if (m_pkPad)
        SDL_GameControllerClose(m_pkPad);
    SDL_JoystickClose(m_pkJoystick);
}

HRESULT SdlJoystickDevice::CheckAttached()
{
    return SDL_JoystickGetAttached(m_pkJoystick) ? DI_OK : DIERR_UNPLUGGED;
}

// Lists the joystick's raw controls, even for a pad with a known layout. Offsets follow the
// DirectInput joystick state: axes from 0 in steps of 4, hats from 32 in steps of 4, buttons from
// 48 in single bytes, so hat 1 is at 36 and button 2 at 50. A callback that stops the listing
// still yields DI_OK.
HRESULT SdlJoystickDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags)
{
    if (!pCallback)
        return DIERR_INVALIDPARAM;
    // Tests the kind bits of the filter; it sits in the loop conditions, so an unwanted kind is
    // skipped as a whole.
    const auto admits = [dwFlags](uint32_t uiKind) { return dwFlags == DIDFT_ALL || (DIDFT_GetType(dwFlags) & uiKind) != 0; };
    const int iAxes = SDL_JoystickNumAxes(m_pkJoystick);
    const int iHats = SDL_JoystickNumHats(m_pkJoystick);
    const int iButtons = SDL_JoystickNumButtons(m_pkJoystick);
    DIDEVICEOBJECTINSTANCEA kObject;
    for (int i = 0; admits(DIDFT_ABSAXIS) && i < iAxes; ++i)
    {
        kObject = DIDEVICEOBJECTINSTANCEA{};
        // From the seventh axis on they are listed as sliders: axis 6 becomes "Slider 1" at offset
        // 24.
        const bool bNamed = i < 6;
        kObject.guidType = bNamed ? *kAxisGuids[i] : GUID_Slider;
        kObject.dwOfs = static_cast<uint32_t>(i) * 4;
        kObject.dwType = DIDFT_ABSAXIS | DIDFT_MakeInstance(static_cast<uint32_t>(i));
        if (bNamed)
            CopyPadText(kObject.tszName, sizeof(kObject.tszName), kAxisNames[i]);
        else
            std::snprintf(kObject.tszName, sizeof(kObject.tszName), "Slider %d", i - 5);
        if (pCallback(&kObject, pvRef) == DIENUM_STOP)
            return DI_OK;
    }
    for (int i = 0; admits(DIDFT_POV) && i < iHats; ++i)
    {
        kObject = DIDEVICEOBJECTINSTANCEA{};
        kObject.guidType = GUID_POV;
        kObject.dwOfs = 32 + static_cast<uint32_t>(i) * 4;
        kObject.dwType = DIDFT_POV | DIDFT_MakeInstance(static_cast<uint32_t>(i));
        if (i == 0)
            CopyPadText(kObject.tszName, sizeof(kObject.tszName), "Hat Switch");
        else
            std::snprintf(kObject.tszName, sizeof(kObject.tszName), "Hat Switch %d", i + 1);
        if (pCallback(&kObject, pvRef) == DIENUM_STOP)
            return DI_OK;
    }
    for (int i = 0; admits(DIDFT_PSHBUTTON) && i < iButtons; ++i)
    {
        kObject = DIDEVICEOBJECTINSTANCEA{};
        kObject.guidType = GUID_Button;
        kObject.dwOfs = 48 + static_cast<uint32_t>(i);
        kObject.dwType = DIDFT_PSHBUTTON | DIDFT_MakeInstance(static_cast<uint32_t>(i));
        std::snprintf(kObject.tszName, sizeof(kObject.tszName), "Button %d", i + 1);
        if (pCallback(&kObject, pvRef) == DIENUM_STOP)
            return DI_OK;
    }
    return DI_OK;
}

// Handles the dead zone here and passes other properties to the base. A value above the maximum is
// rejected, not clamped, and the old one stays. The change works at the next axis read, without a
// new action map.
HRESULT SdlJoystickDevice::SetProperty(DIPROPID propId, const DIPROPHEADER* pHeader)
{
    if (propId != DIPROP_DEADZONE)
        return SdlInputDevice::SetProperty(propId, pHeader);
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    // The sizes must be checked before the header is cast to DIPROPDWORD, whose dwData lies behind
    // it. The dead zone is accepted for the device as a whole, not per axis.
    if (!pHeader || pHeader->dwHeaderSize != sizeof(DIPROPHEADER) || pHeader->dwSize != sizeof(DIPROPDWORD) ||
        pHeader->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    const uint32_t uiDeadZone = reinterpret_cast<const DIPROPDWORD*>(pHeader)->dwData;
    if (uiDeadZone > kMaxDeadZone)
        return DIERR_INVALIDPARAM;
    m_uiDeadZone = uiDeadZone;
    return DI_OK;
}

// The two structure sizes confirm that caller and layer agree on the layout before rgoAction is
// indexed. An empty action list may come with a null array.
bool SdlJoystickDevice::IsValidActionFormat(const DIACTIONFORMATA* pFormat)
{
    return pFormat && pFormat->dwSize == sizeof(DIACTIONFORMATA) && pFormat->dwActionSize == sizeof(DIACTIONA) &&
           (pFormat->dwNumActions == 0 || pFormat->rgoAction != nullptr);
}

// Must be called exactly once per action, in list order, even for actions that end up skipped,
// since it advances the counter of the action's type.
int SdlJoystickDevice::ControlIndex(uint32_t uiSemantic, int* piOrdinals)
{
    const uint32_t uiType = uiSemantic & DISEM_TYPE_MASK;
    // The two type bits shifted down give 0 to 3, which is why callers pass four counters. An "any
    // button" action uses up a position too: button, any button 5, button yields 0, 5, 2.
    const int iOrdinal = piOrdinals[uiType >> 9]++;
    // "Any button n" names its button; other semantics take the controls in action order.
    if (uiType == DISEM_TYPE_BUTTON && (uiSemantic >> 24) == kAnyGenre)
        return static_cast<int>(uiSemantic & DISEM_INDEX_MASK);
    return iOrdinal;
}

SdlJoystickDevice::Control SdlJoystickDevice::MakeControl(ControlKind eKind, SourceType eSource, int iIndex)
{
    Control kControl;
    kControl.eKind = eKind;
    kControl.kMain = Source{eSource, iIndex};
    return kControl;
}

// Leaves the kind at None when the ordinal is beyond the available controls or the pad lacks the
// control; callers take that as "not served". A missing button does not move later actions up, so
// the numbering stays the same across pads.
SdlJoystickDevice::Control SdlJoystickDevice::ChooseControl(uint32_t uiSemanticType, int iOrdinal) const
{
    Control kControl;
    if (m_pkPad)
    {
        if (uiSemanticType == DISEM_TYPE_AXIS && iOrdinal < 4)
        {
            const auto eAxis = static_cast<SDL_GameControllerAxis>(kPadStickAxes[iOrdinal]);
            if (SDL_GameControllerHasAxis(m_pkPad, eAxis))
                kControl = MakeControl(ControlKind::Axis, SourceType::PadAxis, eAxis);
        }
        else if (uiSemanticType == DISEM_TYPE_BUTTON && iOrdinal < static_cast<int>(std::size(kPadButtons)))
        {
            const PadButtonSource& kSource = kPadButtons[iOrdinal];
            const bool bPresent = kSource.bAxis
                ? SDL_GameControllerHasAxis(m_pkPad, static_cast<SDL_GameControllerAxis>(kSource.iIndex))
                : SDL_GameControllerHasButton(m_pkPad, static_cast<SDL_GameControllerButton>(kSource.iIndex));
            if (bPresent)
                kControl = MakeControl(ControlKind::Button,
                    kSource.bAxis ? SourceType::PadAxis : SourceType::PadButton, kSource.iIndex);
        }
        else if (uiSemanticType == DISEM_TYPE_POV && iOrdinal == 0 &&
                 SDL_GameControllerHasButton(m_pkPad, SDL_CONTROLLER_BUTTON_DPAD_UP))
        {
            // The order up, down, left, right must match the arguments ReadControl gives to
            // HatAngle. kMain stays unset here, so bDirections must be tested before it is used.
            kControl.eKind = ControlKind::Pov;
            kControl.bDirections = true;
            const int aiButtons[4] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
            for (int i = 0; i < 4; ++i)
                kControl.akDirections[i] = Source{SourceType::PadButton, aiButtons[i]};
        }
    }
    else
    {
        if (uiSemanticType == DISEM_TYPE_AXIS && iOrdinal < SDL_JoystickNumAxes(m_pkJoystick))
            kControl = MakeControl(ControlKind::Axis, SourceType::JoyAxis, iOrdinal);
        else if (uiSemanticType == DISEM_TYPE_BUTTON && iOrdinal < SDL_JoystickNumButtons(m_pkJoystick))
            kControl = MakeControl(ControlKind::Button, SourceType::JoyButton, iOrdinal);
        else if (uiSemanticType == DISEM_TYPE_POV && iOrdinal < SDL_JoystickNumHats(m_pkJoystick))
            kControl = MakeControl(ControlKind::Pov, SourceType::JoyHat, iOrdinal);
    }
    // The object id carries the action ordinal, not SDL's index: the left trigger, entry 8 of
    // kPadButtons, becomes push button 8.
    const uint32_t uiInstance = DIDFT_MakeInstance(static_cast<uint32_t>(iOrdinal));
    switch (kControl.eKind)
    {
    case ControlKind::Axis: kControl.uiObjectType = DIDFT_ABSAXIS | uiInstance; break;
    case ControlKind::Button: kControl.uiObjectType = DIDFT_PSHBUTTON | uiInstance; break;
    case ControlKind::Pov: kControl.uiObjectType = DIDFT_POV | uiInstance; break;
    case ControlKind::None: break;
    }
    return kControl;
}

// Writes the result into the caller's action list and leaves the device's own bindings alone;
// SetActionMap has to follow for them to change. A servable action is claimed whatever device it
// named before, so of several pads the last one to build gets it.
HRESULT SdlJoystickDevice::BuildActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!IsValidActionFormat(pFormat))
        return DIERR_INVALIDPARAM;
    int aiOrdinals[4] = {};
    for (uint32_t i = 0; i < pFormat->dwNumActions; ++i)
    {
        DIACTIONA& kAction = pFormat->rgoAction[i];
        const uint32_t uiType = kAction.dwSemantic & DISEM_TYPE_MASK;
        const Control kControl = ChooseControl(uiType, ControlIndex(kAction.dwSemantic, aiOrdinals));
        if (kControl.eKind != ControlKind::None)
        {
            kAction.guidInstance = m_kInstance.guidInstance;
            kAction.dwObjID = kControl.uiObjectType;
            kAction.dwHow = DIAH_DEFAULT;
        }
        else if (kAction.guidInstance == m_kInstance.guidInstance)
        {
            kAction.guidInstance = GUID_NULL;
            kAction.dwObjID = 0;
            kAction.dwHow = DIAH_UNMAPPED;
        }
    }
    return DI_OK;
}

// The old bindings are dropped only after the checks, so a refused call keeps the previous map. An
// axis range needs its minimum below its maximum.
HRESULT SdlJoystickDevice::SetActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags)
{
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!IsValidActionFormat(pFormat) || pFormat->lAxisMin >= pFormat->lAxisMax)
        return DIERR_INVALIDPARAM;
    if (m_bAcquired)
        return DIERR_ACQUIRED;
    m_kBindings.clear();
    int aiOrdinals[4] = {};
    for (uint32_t i = 0; i < pFormat->dwNumActions; ++i)
    {
        const DIACTIONA& kAction = pFormat->rgoAction[i];
        const uint32_t uiType = kAction.dwSemantic & DISEM_TYPE_MASK;
        // Counts before the skip below, so that unmapped actions and those of other devices still
        // use up their ordinals and the rest get the controls BuildActionMap promised.
        const Control kControl = ChooseControl(uiType, ControlIndex(kAction.dwSemantic, aiOrdinals));
        if (kAction.dwHow == DIAH_UNMAPPED || kAction.guidInstance != m_kInstance.guidInstance ||
            kControl.eKind == ControlKind::None)
            continue;
        Binding kBinding;
        // The index in the full action list, not among the bindings; Poll derives the event offset
        // from it.
        kBinding.uiActionIndex = i;
        kBinding.uAppData = kAction.uAppData;
        kBinding.kControl = kControl;
        m_kBindings.push_back(kBinding);
    }
    m_iAxisMin = pFormat->lAxisMin;
    m_iAxisMax = pFormat->lAxisMax;
    m_uiBufferSize = pFormat->dwBufferSize;
    m_pkFormat = nullptr;
    m_bActionMapped = true;
    // Must come after the axis range is stored, because the remembered values are already scaled
    // to it.
    Snapshot();
    return DI_OK;
}

int SdlJoystickDevice::ReadAxis(const Source& kSource) const
{
    switch (kSource.eType)
    {
    case SourceType::JoyAxis: return SDL_JoystickGetAxis(m_pkJoystick, kSource.iIndex);
    case SourceType::PadAxis: return SDL_GameControllerGetAxis(m_pkPad, static_cast<SDL_GameControllerAxis>(kSource.iIndex));
    default: return 0;
    }
}

// Lets an axis serve as a button through the threshold, which is how the triggers work. An unset
// source reads as released.
bool SdlJoystickDevice::ReadPressed(const Source& kSource) const
{
    switch (kSource.eType)
    {
    case SourceType::JoyButton: return SDL_JoystickGetButton(m_pkJoystick, kSource.iIndex) != 0;
    case SourceType::PadButton:
        return SDL_GameControllerGetButton(m_pkPad, static_cast<SDL_GameControllerButton>(kSource.iIndex)) != 0;
    case SourceType::PadAxis:
    case SourceType::JoyAxis: return ReadAxis(kSource) >= kTriggerPressThreshold;
    default: return false;
    }
}

// Maps a raw axis value to the action format's range. With a dead zone of 2000 and a range of 0 to
// 65535, raw 16384 is 0.5 of the travel, (0.5 - 0.2) / 0.8 = 0.375 after the dead zone, and ends
// up as 45056.
uint32_t SdlJoystickDevice::ScaleAxis(int iRaw) const
{
    double dPosition = iRaw / 32767.0;
    // SDL's lowest value is -32768, which would land slightly below -1 and so under the range's
    // minimum.
    if (dPosition < -1.0)
        dPosition = -1.0;
    const double dDeadZone = m_uiDeadZone / static_cast<double>(kMaxDeadZone);
    const double dMagnitude = std::fabs(dPosition);
    if (dMagnitude <= dDeadZone || dDeadZone >= 1.0)
        dPosition = 0.0;
    else
        dPosition = std::copysign((dMagnitude - dDeadZone) / (1.0 - dDeadZone), dPosition);
    // The subtraction is done in double, since the span of two 32-bit limits may not fit in an
    // int32_t.
    const double dValue = m_iAxisMin + (dPosition + 1.0) * 0.5 * (static_cast<double>(m_iAxisMax) - m_iAxisMin);
    // Negative results travel as their two's complement bits: full left in a range of -1000 to
    // 1000 gives 0xFFFFFC18, which the reader casts back.
    return static_cast<uint32_t>(static_cast<int32_t>(std::lround(dValue)));
}

uint32_t SdlJoystickDevice::ReadControl(const Control& kControl) const
{
    switch (kControl.eKind)
    {
    case ControlKind::Axis: return ScaleAxis(ReadAxis(kControl.kMain));
    case ControlKind::Button: return ReadPressed(kControl.kMain) ? 0x80u : 0u;
    case ControlKind::Pov:
        if (kControl.bDirections)
            return HatAngle(ReadPressed(kControl.akDirections[0]), ReadPressed(kControl.akDirections[1]),
                ReadPressed(kControl.akDirections[2]), ReadPressed(kControl.akDirections[3]));
        else
        {
            const uint8_t ucHat = SDL_JoystickGetHat(m_pkJoystick, kControl.kMain.iIndex);
            return HatAngle(ucHat & SDL_HAT_UP, ucHat & SDL_HAT_DOWN, ucHat & SDL_HAT_LEFT, ucHat & SDL_HAT_RIGHT);
        }
    case ControlKind::None: break;
    }
    return 0;
}

// Records the present values without queueing events, so Poll reports changes from here on. It
// reads what SDL last gathered and does not update SDL itself.
void SdlJoystickDevice::Snapshot()
{
    for (Binding& kBinding : m_kBindings)
        kBinding.uiLastData = ReadControl(kBinding.kControl);
}

// A button already held at this moment gives no press event, but letting it go later gives a
// release.
void SdlJoystickDevice::OnAcquired()
{
    Snapshot();
}

// Compares states, so a press and release between two calls goes unnoticed, and so does stick
// movement inside the dead zone.
HRESULT SdlJoystickDevice::Poll()
{
    // SDL's update takes SDL's joystick lock: run it before taking the hub's lock so that the two
    // locks are never held together.
    SDL_JoystickUpdate();
    std::lock_guard<std::recursive_mutex> kGuard(m_spHub->Lock());
    if (!HasFormat())
        return DIERR_INVALIDPARAM;
    HRESULT hrReadable = CheckReadable();
    if (Failed(hrReadable))
        return hrReadable;
    if (!SDL_JoystickGetAttached(m_pkJoystick))
    {
        // Gives up the acquisition first, so that CheckReadable then answers for the changed
        // state.
        LoseAcquisition();
        return CheckReadable();
    }
    const uint32_t uiNow = SDL_GetTicks();
    for (Binding& kBinding : m_kBindings)
    {
        const uint32_t uiData = ReadControl(kBinding.kControl);
        if (uiData == kBinding.uiLastData)
            continue;
        kBinding.uiLastData = uiData;
        DIDEVICEOBJECTDATA kEvent;
        // The offset is the action's index times 4, so action 3 reports 12. Events of one call
        // share the time stamp; the sequence number keeps their order.
        kEvent.dwOfs = kBinding.uiActionIndex * 4;
        kEvent.dwData = uiData;
        kEvent.dwTimeStamp = uiNow;
        kEvent.dwSequence = m_spHub->NextSequence();
        kEvent.uAppData = kBinding.uAppData;
        PushEvent(kEvent);
    }
    return DI_OK;
}
}  // namespace dinput
