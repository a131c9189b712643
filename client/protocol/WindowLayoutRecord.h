#pragma once
// The window layout record the server stores for the player (226 bytes): a version stamp, the
// number of places, 24 places as (x, y) fractions of the screen, the panel sizes of the chat
// display and system-message windows and the screen size the layout was made at. The reader takes
// it as outside input: the place count is held to 24, a place whose fractions are not finite is
// marked unusable and usable fractions are held to [-1, 2] (so that a fraction times a screen side
// always fits an integer), and a panel side is held to 20..4096 unless both sides are 0 (which
// stops a restore). Pure; any thread.
#include <array>
#include <cstdint>
#include <span>

struct WindowLayoutPlaces
{
    static constexpr uint32_t kPlaceCount = 24;
    static constexpr uint32_t kRecordSize = 226;
    static constexpr float kMinFraction = -1.0f;
    static constexpr float kMaxFraction = 2.0f;
    static constexpr int32_t kMinPanelSide = 20;
    static constexpr int32_t kMaxPanelSide = 4096;

    uint32_t uiCount = 0;
    std::array<float, kPlaceCount> afX{};
    std::array<float, kPlaceCount> afY{};
    std::array<bool, kPlaceCount> abUsable{};
    // Index 0: the chat display window, 1: the system-message window.
    std::array<int32_t, 2> aiPanelWidth{};
    std::array<int32_t, 2> aiPanelHeight{};
    int32_t iScreenWidth = 0;
    int32_t iScreenHeight = 0;
};

// False (the places left empty) for a record shorter than 226 bytes.
bool ReadWindowLayoutRecord(std::span<const uint8_t> kRecord, WindowLayoutPlaces& rkOut);
