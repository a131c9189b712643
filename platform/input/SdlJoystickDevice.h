#pragma once
// A game pad or joystick (one SDL joystick), read through an action map only: BuildActionMap
// serves the k-th axis action with the pad's k-th stick axis, an "any button n" action with its
// button n (other button actions by their order) and the k-th point-of-view action with hat k.
// A pad whose layout SDL knows (a game controller) is read in that layout: sticks left X, left Y, right X, right Y; buttons north, south,
// west, east, left and right shoulder, start, back, left and right trigger, left and right stick
// press; the D-pad as the hat. Other joysticks are read in their own control order. Poll reads the
// pad and buffers one event per changed action: axes scaled to the action format's range after the
// dead zone, buttons 0x80 or 0, the hat in hundredths of a degree clockwise from up
// (0xFFFFFFFF centred).
#include "platform/input/SdlInputDevice.h"

#include <SDL.h>

#include <vector>

namespace dinput
{
class SdlJoystickDevice final : public SdlInputDevice
{
public:
    // The device for the attached joystick with that SDL instance id, or null.
    static SdlJoystickDevice* Open(std::shared_ptr<SdlInputHub> spHub, int32_t iInstanceId);
    // The instance record of the joystick at an SDL device index.
    static DIDEVICEINSTANCEA MakeInstance(int iDeviceIndex);
    // Instance identifiers of pads carry the SDL instance id.
    static GUID MakeInstanceGuid(int32_t iInstanceId);
    static bool InstanceIdFromGuid(const GUID& kGuid, int32_t* piInstanceId);

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA pCallback, void* pvRef, uint32_t dwFlags) override;
    HRESULT SetProperty(DIPROPID propId, const DIPROPHEADER* pHeader) override;
    HRESULT Poll() override;
    HRESULT BuildActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags) override;
    HRESULT SetActionMap(DIACTIONFORMATA* pFormat, const char* pcUserName, uint32_t dwFlags) override;

protected:
    ~SdlJoystickDevice() override;
    bool AcceptsFormat(const DIDATAFORMAT* pFormat) const override { return false; }
    HRESULT CheckAttached() override;
    void OnAcquired() override;

private:
    enum class SourceType { None, JoyAxis, JoyButton, JoyHat, PadAxis, PadButton };
    struct Source
    {
        SourceType eType = SourceType::None;
        int iIndex = 0;
    };
    enum class ControlKind { None, Axis, Button, Pov };
    struct Control
    {
        ControlKind eKind = ControlKind::None;
        Source kMain;
        Source akDirections[4];  // up, down, left, right of a D-pad made of buttons
        bool bDirections = false;
        uint32_t uiObjectType = 0;
    };
    struct Binding
    {
        uint32_t uiActionIndex = 0;
        uintptr_t uAppData = 0;
        Control kControl;
        uint32_t uiLastData = 0;
    };

    SdlJoystickDevice(std::shared_ptr<SdlInputHub> spHub, const DIDEVICEINSTANCEA& kInstance,
        SDL_Joystick* pkJoystick, SDL_GameController* pkPad);
    // The number of the control an action's semantic asks for; piOrdinals counts the actions of
    // each semantic type seen so far.
    static int ControlIndex(uint32_t uiSemantic, int* piOrdinals);
    static Control MakeControl(ControlKind eKind, SourceType eSource, int iIndex);
    static bool IsValidActionFormat(const DIACTIONFORMATA* pFormat);
    // The control serving the ordinal-th action of a kind (semantic type bits), or none.
    Control ChooseControl(uint32_t uiSemanticType, int iOrdinal) const;
    uint32_t ReadControl(const Control& kControl) const;
    int ReadAxis(const Source& kSource) const;
    bool ReadPressed(const Source& kSource) const;
    uint32_t ScaleAxis(int iRaw) const;
    void Snapshot();

    SDL_Joystick* m_pkJoystick = nullptr;
    SDL_GameController* m_pkPad = nullptr;
    uint32_t m_uiDeadZone = 0;
    int32_t m_iAxisMin = 0;
    int32_t m_iAxisMax = 65535;
    std::vector<Binding> m_kBindings;
};
}  // namespace dinput
