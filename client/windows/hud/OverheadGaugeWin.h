#pragma once
// OverheadGaugeWin: a small HP bar with an SP bar under it over a character in the 3-D scene,
// following it on the screen every frame. The in-game state keeps two: the first follows the
// player's own character, the second (follows-self cleared) the character the player targets,
// shown only while its switch is on and the target is a living monster. Update refreshes the bars
// and the visibility; Place, run after it each frame, puts the gauge's bottom edge centred over the
// character's name plate. No owner, no name, takes no input. Main thread only.
#include "client/ui/window/PgWinImage.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>

class GaugeBar;

// One followed character as the gauge sees it.
struct OverheadGaugeSubject
{
    bool bExists = false;        // false: no main character, or no target
    bool bIsMainChar = false;    // the target is the player's own character
    bool bIsMob = false;
    bool bIsNpc = false;
    int32_t iHp = 0;
    int32_t iMaxHp = 0;
    int32_t iSp = 0;
    int32_t iMaxSp = 0;
    NiPoint3 kNamePlate;         // the name plate's world point
};

// What the gauges read of the game: the main character (true) or its target (false), the
// projection of a world point to the screen with the current camera (false when it does not
// project), and the two game options of the HP and SP bars. Installed by the in-game side; with a
// hook missing there is no character, nothing projects, and both bars show.
struct OverheadGaugeHooks
{
    std::function<OverheadGaugeSubject(bool bMainChar)> kSubject;
    std::function<bool(const NiPoint3& kWorld, float& rfScreenX, float& rfScreenY)> kProject;
    std::function<bool()> kShowHpBars;
    std::function<bool()> kShowSpBars;
};
void SetOverheadGaugeHooks(OverheadGaugeHooks kHooks);
const OverheadGaugeHooks& GetOverheadGaugeHooks();

class OverheadGaugeWin final : public PgWinImage
{
public:
    ~OverheadGaugeWin() override;

    // The window at (0, 0) from "Game\PtyWin.nif": the HP row (the HP bar over a half-transparent
    // SP picture) and the SP row under it (the SP bar over a half-transparent HP picture), one row
    // high. False when UI texture 4, the scene or a picture is missing.
    bool LoadFromScene();
    // Per frame: hides the gauge when it follows nobody; else sets both bars and applies the
    // target switch and the two bar options.
    void Update(float fTime) override;
    // Per frame after Update: centres the gauge's bottom edge on the projected point 3 units over
    // the name plate; hides it when the point does not project, and hides a target gauge over a
    // dead target, a non-monster or an NPC.
    void Place();

    void SetTargetShown(bool bShown) { m_ucTargetShown = bShown ? 1 : 0; }
    bool IsTargetShown() const { return m_ucTargetShown != 0; }
    void SetFollowsSelf(bool bSelf) { m_ucFollowsSelf = bSelf ? 1 : 0; }
    bool FollowsSelf() const { return m_ucFollowsSelf != 0; }
    GaugeBar* GetHpGauge() const { return m_pkHpGauge; }
    GaugeBar* GetSpGauge() const { return m_pkSpGauge; }
    PgWinImage* GetHpBackground() const { return m_pkHpBackground; }
    PgWinImage* GetSpBackground() const { return m_pkSpBackground; }

private:
    uint8_t m_ucTargetShown = 0;
    GaugeBar* m_pkHpGauge = nullptr;
    PgWinImage* m_pkSpBackground = nullptr;
    GaugeBar* m_pkSpGauge = nullptr;
    PgWinImage* m_pkHpBackground = nullptr;
    uint8_t m_ucFollowsSelf = 1;
};

// Registered and built, or null.
OverheadGaugeWin* CreateOverheadGaugeWin();
