#pragma once
// The in-game window set on a screen of its own for pixel tests: the sample window scenes written
// to the test's folder, the offscreen OpenGL renderer, the interface and its textures at the
// screen's size, the game options sized to it and the built window classes registered, and a
// game state that makes the windows. Start() in the fixture's SetUp, Stop() in its TearDown.
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/tests/RenderReadBack.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gamescreen
{
inline uint32_t Red(uint32_t p) { return p >> 16; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
// The texts' white; the texture below never looks white (its blue is 128).
inline bool IsWhite(uint32_t p) { return Red(p) > 235 && Green(p) > 235 && Blue(p) > 235; }
// The numbers' and titles' yellow; never a colour of the texture below either.
inline bool IsYellow(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) < 60; }

// The game windows' texture for these tests: each texel says where it is (red x / 2, green y / 2,
// blue 128), so a drawn pixel tells which cell of the skin layout its node shows.
inline std::array<uint8_t, 4> WhereTexel(uint32_t x, uint32_t y)
{
    return {uint8_t(x / 2), uint8_t(y / 2), 128, 255};
}
// The skin cell a drawn pixel of that texture comes from (none for text, other textures or the
// background): the cell holding its texel, at least two texels inside.
inline std::optional<UiSkinPart> PartOf(uint32_t p)
{
    if (Blue(p) < 120 || Blue(p) > 136)
        return std::nullopt;
    const int32_t iX = static_cast<int32_t>(Red(p)) * 2 + 1;
    const int32_t iY = static_cast<int32_t>(Green(p)) * 2 + 1;
    for (uint8_t i = 0; i < static_cast<uint8_t>(UiSkinPart::Count); ++i)
    {
        const UiSkinCell k = GetUiSkinCell(static_cast<UiSkinPart>(i));
        if (iX >= static_cast<int32_t>(k.uiX) - 2 && iX <= static_cast<int32_t>(k.uiX + k.uiW) + 2 &&
            iY >= static_cast<int32_t>(k.uiY) - 2 && iY <= static_cast<int32_t>(k.uiY + k.uiH) + 2)
            return static_cast<UiSkinPart>(i);
    }
    return std::nullopt;
}
}  // namespace gamescreen

class GameWindowsScreenTest : public windowtest::RenderWindowTest
{
protected:
    void Start(uint32_t uiW, uint32_t uiH)
    {
        m_uiW = uiW;
        m_uiH = uiH;
        ASSERT_TRUE(statessets::CopySampleHudScenes(m_kDir));
        StartRenderer(m_uiW, m_uiH, true);
        if (HasFatalFailure())
            return;
        m_kOptions = GetGameOptions();
        GetGameOptions().iScreenWidth = static_cast<int32_t>(m_uiW);
        GetGameOptions().iScreenHeight = static_cast<int32_t>(m_uiH);
        ClearGameWindowRegistry();
        GetGameSeams() = GameSeams();
        RegisterBuiltGameWindows();
        m_upGame = std::make_unique<GameFrameWork>();
    }
    void Stop()
    {
        if (m_upGame)
            m_upGame->Interface().ClearGameWindows();
        m_upGame.reset();
        ClearGameWindowRegistry();
        GetGameOptions() = m_kOptions;
        Ui().Release();
        ReleaseAllPopupMenus();
        StopRenderer();
    }
    // The interface texture drawn from the where-texels above.
    static void UseWhereTexture(uint32_t uiTexture)
    {
        windowtest::Textures()[uiTexture] = MakeTexture(kUiSkinSide, kUiSkinSide, &gamescreen::WhereTexel);
    }
    // Two interface updates of a quarter second with the pointer at the screen's centre, then one
    // frame of the interface; the presented pixels.
    std::vector<uint32_t> Draw()
    {
        return DrawFrame(static_cast<int32_t>(m_uiW / 2), static_cast<int32_t>(m_uiH / 2));
    }

    std::unique_ptr<GameFrameWork> m_upGame;
    GameOptions m_kOptions;
    uint32_t m_uiW = 0;
    uint32_t m_uiH = 0;
};
