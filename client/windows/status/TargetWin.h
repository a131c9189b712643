#pragma once
// The target windows. TargetWin shows the character the player has targeted: its name in the colour
// of its relation and level band, its level, HP and SP bars (numbers for players), a grade-or-level
// mark and a kind-or-class mark, a portrait, and up to 15 buffs and 15 debuffs. TargetOfTheTargetWin
// shows that character's own target: name, level, HP bar and portrait; a click on its face makes it
// the new target. Both refresh themselves every frame from their owner while open (TargetWin stays
// open and hides itself without a target). Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/status/StatusWindowsOwner.h"

#include <cstdint>
#include <string>
#include <vector>

class AbStateIconBut;
class GaugeBar;
class GameWindowBuild;
class ItemSlotButton;
class PgWinBut;
class PgWinImage;
class PgWinText;
class TaggedTextWin;
class TargetOfTheTargetWin;

class TargetWin final : public PgWinFrame
{
public:
    static constexpr uintptr_t kMinimiseCommand = 10001;
    static constexpr uintptr_t kMaximiseCommand = 10002;
    static constexpr uint32_t kRowSize = 15;
    static constexpr uint32_t kBandCount = 5;  // orange, yellow, red, green, grey

    bool LoadFromScene(PgEventSink* pkOwner, StatusWindowsOwner* pkGame);

    // Refresh, then a target no longer visible (or a busy monster) is dropped.
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiCommand, uintptr_t uiArg) override;
    void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) override;

    void Refresh();
    void ShowGauges(bool bOn);
    // The level byte of a player target from the target information (0: none received).
    void SetTargetLevel(uint8_t ucLevel) { m_ucTargetLevel = ucLevel; }
    uint8_t GetTargetLevel() const { return m_ucTargetLevel; }
    bool IsTargetOfTargetShown() const { return m_ucShowTargetOfTarget != 0; }
    // The target-of-target window the buttons open and close.
    void SetTargetOfTheTargetWin(TargetOfTheTargetWin* pkWin) { m_pkTargetOfTarget = pkWin; }

    // Read access for tests (null for a control the scene lacks).
    PgWinText* GetNameText() const { return m_pkName; }
    PgWinText* GetLevelText() const { return m_pkLevel; }
    PgWinText* GetHpText() const { return m_pkHpText; }
    PgWinText* GetSpText() const { return m_pkSpText; }
    GaugeBar* GetHpBar() const { return m_pkHpBar; }
    GaugeBar* GetSpBar() const { return m_pkSpBar; }
    ItemSlotButton* GetGradeMark() const { return m_pkGradeMark; }
    ItemSlotButton* GetKindMark() const { return m_pkKindMark; }
    PgWinImage* GetBand(uint32_t i) const { return i < kBandCount ? m_apkBands[i] : nullptr; }
    PgWinImage* GetLevelOver() const { return m_pkLevelOver; }
    AbStateIconBut* GetBuffIcon(uint32_t i) const { return i < kRowSize ? m_apkBuffIcons[i] : nullptr; }
    AbStateIconBut* GetDebuffIcon(uint32_t i) const { return i < kRowSize ? m_apkDebuffIcons[i] : nullptr; }
    const std::vector<uint16_t>& GetShownStateIds() const { return m_kShownIds; }
    PgWinBut* GetMinimiseButton() const { return m_pkMinimise; }
    PgWinBut* GetMaximiseButton() const { return m_pkMaximise; }
    PgWinImage* GetFace() const { return m_pkFace; }
    PgWinImage* GetMonsterFace() const { return m_pkMonsterFace; }

private:
    void SetMarks(const TargetFacts& kTarget, uint32_t uiOwnLevel);
    void FillAbStateRows(const TargetFacts& kTarget);
    void SetPortrait(const TargetFacts& kTarget);

    StatusWindowsOwner* m_pkGame = nullptr;
    TargetOfTheTargetWin* m_pkTargetOfTarget = nullptr;
    GaugeBar* m_pkHpBar = nullptr;
    GaugeBar* m_pkSpBar = nullptr;
    PgWinText* m_pkName = nullptr;
    ItemSlotButton* m_pkGradeMark = nullptr;
    ItemSlotButton* m_pkKindMark = nullptr;
    PgWinImage* m_pkFace = nullptr;
    PgWinImage* m_pkMonsterFace = nullptr;
    GaugeBar* m_pkHpLeftCap = nullptr;   // "Fill_HP_01"
    GaugeBar* m_pkHpRightCap = nullptr;  // "Fill_HP_03"
    GaugeBar* m_pkSpRightCap = nullptr;  // "Fill_SP_03"
    GaugeBar* m_pkSpLeftCap = nullptr;   // "Fill_SP_01"
    std::vector<uint16_t> m_kShownIds;
    AbStateIconBut* m_apkBuffIcons[kRowSize] = {};
    AbStateIconBut* m_apkDebuffIcons[kRowSize] = {};
    PgWinImage* m_apkBuffBoxes[kRowSize] = {};
    PgWinImage* m_apkDebuffBoxes[kRowSize] = {};
    PgWinImage* m_apkBands[kBandCount] = {};
    PgWinText* m_pkHpText = nullptr;
    PgWinText* m_pkSpText = nullptr;
    PgWinText* m_pkLevel = nullptr;
    PgWinBut* m_pkMinimise = nullptr;
    PgWinBut* m_pkMaximise = nullptr;
    PgWinImage* m_pkLevelOver = nullptr;
    uint8_t m_ucShowTargetOfTarget = 1;
    uint8_t m_ucTargetLevel = 0;
    std::string m_kTargetName;
    bool m_bTargetIsCharacter = false;
};

class TargetOfTheTargetWin final : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, StatusWindowsOwner* pkGame);

    // The face click first; then the window follows the character or closes without one.
    void Update(float fTime) override;
    // A left release on the face: that character becomes the target (department 9, command 1).
    void OnChildMouse(uintptr_t uiCode, PgWin* pkSender) override;
    // The level from the target information (-1: hidden).
    void SetLevel(int32_t iLevel) { m_iLevel = iLevel; }
    int32_t GetLevel() const { return m_iLevel; }

    TaggedTextWin* GetNameText() const { return m_pkName; }
    PgWinText* GetLevelText() const { return m_pkLevel; }
    PgWinImage* GetLevelOver() const { return m_pkLevelOver; }
    GaugeBar* GetHpBar() const { return m_pkHpBar; }
    PgWinImage* GetFace() const { return m_pkFace; }

private:
    StatusWindowsOwner* m_pkGame = nullptr;
    PgWinImage* m_pkLevelOver = nullptr;
    PgWinImage* m_pkFace = nullptr;
    PgWinImage* m_pkMonsterFace = nullptr;
    PgWinText* m_pkLevel = nullptr;
    TaggedTextWin* m_pkName = nullptr;
    GaugeBar* m_pkHpBar = nullptr;
    GaugeBar* m_pkHpRightCap = nullptr;
    GaugeBar* m_pkHpLeftCap = nullptr;
    int32_t m_iLevel = -1;

    // Pixels of the bar's width the name leaves free before it is shortened.
    static constexpr int32_t kNameRightMargin = 30;
};

// From "Game\TargetWin.nif" and "Game\TargetOppositeWin.nif", registered and hidden; null when the
// scene, the frame or a required node is missing (nothing stays registered then).
TargetWin* CreateTargetWin(PgEventSink* pkOwner, StatusWindowsOwner* pkGame);
TargetOfTheTargetWin* CreateTargetOfTheTargetWin(PgEventSink* pkOwner, StatusWindowsOwner* pkGame);
