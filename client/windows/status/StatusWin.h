#pragma once
// StatusWin: the player's own status gauge at the top left: the portrait, name and level, the HP and
// SP bars with their numbers and caps, the experience ring (the current tenth as a wipe) with nine
// pips for the tenths already filled, the party-leader mark, and the HP- and SP-stone buttons with
// their stock counts (blinking while fewer than two remain) and cool-time wipes. It reads the own
// character's figures from its owner every frame. A left click on it targets the own character, a
// right click opens the character menu for the own name. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class GaugeBar;
class PgWinBut;
class PgWinImage;
class PgWinText;
class StatusWindowsOwner;
class SweepGauge;
class GameWindowBuild;

class StatusWin final : public PgWinFrame
{
public:
    static constexpr uintptr_t kHpStoneCommand = 8;
    static constexpr uintptr_t kSpStoneCommand = 9;
    static constexpr uint32_t kPipCount = 9;
    // Tooltips of the stone buttons and the refusals of a stone use.
    static constexpr uint32_t kSpStoneTooltipKey = 0xF206404Fu;
    static constexpr uint32_t kHpStoneTooltipKey = 0xF2FB404Fu;
    static constexpr uint32_t kHpStoneTooSoonKey = 0xD9132D26u;
    static constexpr uint32_t kSpStoneTooSoonKey = 0xE4132D26u;
    static constexpr uint32_t kNoHpStoneKey = 0x3A4B3F55u;
    static constexpr uint32_t kNoSpStoneKey = 0x4F4C4F99u;
    // Seconds of the cool-time wipe, and the earliest next use after a confirmed one.
    static constexpr float kCoolSeconds = 7.0f;
    static constexpr float kReuseSeconds = 5.0f;
    static constexpr float kBlinkSeconds = 0.5f;

    bool LoadFromScene(PgEventSink* pkOwner, StatusWindowsOwner* pkGame);

    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiCommand, uintptr_t uiArg) override;
    void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) override;

    // The portrait and the name from the own character.
    void RefreshCharacter();
    // A confirmed stone use: the use time is now, the wipe shown full.
    void StartHpStoneCoolTime();
    void StartSpStoneCoolTime();
    // The use test, then the request (department 20, command 7 or 9).
    void UseHpStone();
    void UseSpStone();
    bool CanUseHpStone();
    bool CanUseSpStone();
    // The stone button's tooltip (the key map names the stone's key in it); nothing without the button.
    void SetStoneTooltip(bool bHp, const char* pcText);
    void SetHpGauge(uint32_t uiMaximum, uint32_t uiValue);
    void SetSpGauge(uint32_t uiMaximum, uint32_t uiValue);

    // Read access for the in-game state and tests (null for a control the scene lacks).
    GaugeBar* GetHpBar() const { return m_pkHpBar; }
    GaugeBar* GetSpBar() const { return m_pkSpBar; }
    SweepGauge* GetExpWipe() const { return m_pkExpWipe; }
    SweepGauge* GetCoolWipe(bool bHp) const { return bHp ? m_pkHpCool : m_pkSpCool; }
    PgWinImage* GetPip(uint32_t i) const { return i < kPipCount ? m_apkPips[i] : nullptr; }
    PgWinImage* GetLight(bool bHp) const { return bHp ? m_pkHpLight : m_pkSpLight; }
    PgWinText* GetStoneCount(bool bHp) const { return bHp ? m_pkHpCount : m_pkSpCount; }
    PgWinText* GetLevelText() const { return m_pkLevel; }
    PgWinText* GetNameText() const { return m_pkName; }
    PgWinText* GetHpText() const { return m_pkHpText; }
    PgWinText* GetSpText() const { return m_pkSpText; }
    PgWinImage* GetLeaderMark() const { return m_pkLeader; }
    PgWinImage* GetFace() const { return m_pkFace; }
    PgWinBut* GetStoneButton(bool bHp) const { return bHp ? m_pkHpButton : m_pkSpButton; }
    PgWinImage* GetCap(bool bHp, bool bLeft) const;
    bool IsBlinking(bool bHp) const { return (bHp ? m_ucHpBlinking : m_ucSpBlinking) != 0; }

private:
    struct Stone;
    bool BuildStone(GameWindowBuild& kBuild, bool bHp);
    void UpdateFigures(float fTime);
    void UpdateStoneCount(bool bHp, uint32_t uiCount, float fTime);
    void UpdateCoolWipe(bool bHp, float fTime);
    bool CanUseStone(bool bHp);

    StatusWindowsOwner* m_pkGame = nullptr;
    PgWinBut* m_pkHpButton = nullptr;
    PgWinBut* m_pkSpButton = nullptr;
    GaugeBar* m_pkHpBar = nullptr;
    GaugeBar* m_pkSpBar = nullptr;
    SweepGauge* m_pkExpWipe = nullptr;
    SweepGauge* m_pkHpCool = nullptr;
    SweepGauge* m_pkSpCool = nullptr;
    GaugeBar* m_pkHpLeftCap = nullptr;
    GaugeBar* m_pkHpRightCap = nullptr;
    GaugeBar* m_pkSpLeftCap = nullptr;
    GaugeBar* m_pkSpRightCap = nullptr;
    PgWinImage* m_pkFace = nullptr;
    PgWinText* m_pkHpText = nullptr;
    PgWinText* m_pkSpText = nullptr;
    PgWinText* m_pkName = nullptr;
    PgWinImage* m_pkLeader = nullptr;
    PgWinText* m_pkHpCount = nullptr;
    PgWinText* m_pkSpCount = nullptr;
    PgWinText* m_pkLevel = nullptr;
    PgWinImage* m_apkPips[kPipCount] = {};
    PgWinImage* m_pkHpLight = nullptr;
    PgWinImage* m_pkSpLight = nullptr;
    float m_fHpUseTime = -1.0f;
    float m_fSpUseTime = -1.0f;
    float m_fHpBlinkNext = 0.0f;
    float m_fSpBlinkNext = 0.0f;
    uint8_t m_ucHpBlinkOn = 0;
    uint8_t m_ucSpBlinkOn = 0;
    uint8_t m_ucHpBlinking = 0;
    uint8_t m_ucSpBlinking = 0;
    int32_t m_iHpCountX = 0;
    int32_t m_iHpCountY = 0;
    int32_t m_iSpCountX = 0;
    int32_t m_iSpCountY = 0;
};

// The status gauge from "Game\MainGauge.nif", registered and hidden; null when its scene, texture,
// frame or one of its text nodes is missing (nothing stays registered then).
StatusWin* CreateStatusWin(PgEventSink* pkOwner, StatusWindowsOwner* pkGame);
