#pragma once
// MainMenuWin: the row of menu buttons at the bottom right of the screen (System, MiniHouse,
// Action, Comu, Quest, Skill, Inventory, ItemMall, Status, Question) and two panel buttons that
// cycle the bar through three widths. A menu button opens nothing itself: it posts its framework
// message to the owner, the in-game state, and plays its particle effect once when the particle
// scene is present. Made by CreateMainMenuWin (hidden, registered); main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTimeController.h"

#include <array>
#include <cstdint>

class NiNode;
class NiTimeController;

// A menu button: normal and hover states, a resting position and a hover offset. Pressed or
// hovered it moves by the offset (when its offset flag is set); normal it returns to rest.
class MenuHoverButton : public PgWinBut
{
public:
    void OnButtonState(uint32_t uiLook) override;

    // Home and resting position at once.
    void SetHome(int32_t iX, int32_t iY);
    // The resting position (the home stays).
    void SetRest(int32_t iX, int32_t iY);
    void SetHoverOffset(int32_t iDX, int32_t iDY)
    {
        m_iOffsetX = iDX;
        m_iOffsetY = iDY;
    }
    void SetOffsetFlag(bool bOn) { m_bOffset = bOn; }

    int32_t GetHomeX() const { return m_iHomeX; }
    int32_t GetHomeY() const { return m_iHomeY; }
    int32_t GetRestX() const { return m_iRestX; }
    int32_t GetRestY() const { return m_iRestY; }

private:
    int32_t m_iHomeX = 0;
    int32_t m_iHomeY = 0;
    int32_t m_iRestX = 0;
    int32_t m_iRestY = 0;
    int32_t m_iOffsetX = 0;
    int32_t m_iOffsetY = 0;
    bool m_bOffset = false;
};

class MainMenuWin : public PgWinFrame
{
public:
    static constexpr uint32_t kButtonCount = 12;
    static constexpr uint32_t kMenuButtonCount = 10;

    MainMenuWin();
    ~MainMenuWin() override;

    // Loads "Game\Menu.nif" (texture 4) and "Game\Menu01.nif" (texture 19), makes the buttons
    // walking the bar leftwards by their nodes' reported left coordinates, the panel buttons, and
    // the effects of "Game\Menu_Particle.nif" when present; placed at (screen width - 44,
    // screen height + base y - 3), not movable. False when a scene or texture is missing, or the
    // particle scene lacks the "dummy_noise" transform controller.
    bool LoadFromScene(PgEventSink* pkOwner);

    // 0-9: the framework message of the button to the owner, then the button's effect; 10 and
    // 11: the next layout.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Ends effects whose time is up; the holders follow their animated nodes.
    void Update(float fTime) override;
    void SetButtonTooltip(uint32_t uiIndex, const char* pcText);
    void PlayButtonEffect(uint32_t uiIndex);
    void CycleLayout();

    // The framework message of menu command 0-9.
    static uint32_t MessageOf(uint32_t uiCommand);

    MenuHoverButton* GetButton(uint32_t uiIndex) const { return uiIndex < kButtonCount ? m_apkButtons[uiIndex] : nullptr; }
    uint32_t GetLayoutMode() const { return m_uiLayoutMode; }
    bool IsEffectActive(uint32_t uiIndex) const { return uiIndex < kButtonCount && m_akEffects[uiIndex].bActive; }
    NiNode* GetParticleNode(uint32_t uiIndex) const
    {
        return uiIndex < kButtonCount ? m_aspParticles[uiIndex].get() : nullptr;
    }

private:
    struct EffectRecord
    {
        bool bActive = false;
        OneShotTimer kTimer;
        SceneControllerSet kControllers;
        NiRefPtr<NiTimeController> spController;
        PgWin* pkHolder = nullptr;
        NiRefPtr<NiNode> spAnimated;
    };

    bool LoadParticles();

    std::array<MenuHoverButton*, kButtonCount> m_apkButtons{};
    uint32_t m_uiLayoutMode = 0;
    int32_t m_iPanel2Left = 0;
    std::array<EffectRecord, kButtonCount> m_akEffects{};
    std::array<NiRefPtr<NiNode>, kButtonCount> m_aspParticles{};
};

MainMenuWin* CreateMainMenuWin(PgEventSink* pkOwner);
