#pragma once
// GameDisplaySizes: the in-game state's owner of the display sizes: the fixed list of sizes, the
// menu of those the adapter offers (message 136) and the size chosen there (messages 137-150) or
// on the graphic option page. Made with the state (GameFrameWork) and destroyed with it; it
// reaches the state's core and the other concerns' owners through the state. Main thread only.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class GameFrameWork;

class GameDisplaySizes final
{
public:
    static constexpr uint32_t kDisplayModeCount = 14;
    struct DisplayMode
    {
        uint32_t uiWidth;
        uint32_t uiHeight;
        uint8_t ucAvailable;
    };

    explicit GameDisplaySizes(GameFrameWork& rkGame);
    GameDisplaySizes(const GameDisplaySizes&) = delete;
    GameDisplaySizes& operator=(const GameDisplaySizes&) = delete;

    // Message 136: the sizes the adapter offers (each once, 800x600 never), in windowed mode only
    // those that fit the desktop, in a popup menu.
    void ShowDisplayModeMenu();
    // The popup of the offered display-mode indexes: one entry per size with its menu label
    // ("1024x768", "1280x768(wide)", ...), posting the framework message 137 + its index, then the
    // cancel entry, opened at the mouse. An index past the 14 sizes is skipped.
    void ShowDisplaySizeMenu(const std::vector<uint32_t>& kOffered);
    // The display-mode indexes the menu offers for the adapter's modes and the desktop size.
    std::vector<uint32_t> ListDisplayModes(const std::vector<std::pair<uint32_t, uint32_t>>& kAdapterModes,
                                           bool bWindowed, uint32_t uiDesktopWidth, uint32_t uiDesktopHeight);
    // Messages 137-150: the option record's size, the changed flag, the option panel, the layout.
    void SetDisplaySize(uint32_t uiWidth, uint32_t uiHeight);
    // The same without the re-layout (the state's update).
    void StoreDisplaySize(uint32_t uiWidth, uint32_t uiHeight);
    // Set when the display size changed (the update re-lays out the windows).
    static bool& DisplayChanged();
    const DisplayMode& GetDisplayMode(uint32_t uiIndex) const { return m_akDisplayModes[uiIndex % kDisplayModeCount]; }

private:
    GameFrameWork& m_rkGame;
    std::array<DisplayMode, kDisplayModeCount> m_akDisplayModes{};
};
