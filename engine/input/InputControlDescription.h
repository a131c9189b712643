#pragma once
// What the input system knows of one control (button or key, axis, point-of-view hat) of a found
// device. Plain record owned by its InputDeviceDescription.
#include <cstdint>
#include <string>

class InputControlDescription
{
public:
    enum Kind : int32_t
    {
        kButton = 0,  // button or key
        kAxis = 1,
        kPointOfView = 2,
    };
    static constexpr int32_t kAxisFlags = 0x12;
    static constexpr int32_t kButtonFlags = 0x11;  // buttons and hats

    int32_t m_iIndex = 0;             // the number of controls already listed when it was added
    std::string m_kName;
    int32_t m_iKind = kButton;
    int32_t m_iFlags = 0;
    uint32_t m_uiPlatformType = 0;    // the platform's object type word
};
