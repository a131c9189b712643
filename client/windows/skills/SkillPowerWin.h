#pragma once
// SkillPowerWin: the skill empowerment window. A skill put into its target slot (dragged from the
// skill window, or by a row's empower button there) can have its four empowerment stats raised
// and lowered: a raise costs a skill point, lowering a level already bought gives the point back
// for a skill-reset item. Confirm hands the changes to the in-game state (SkillWindowOwner) as
// raise and lower nibbles. While it is visible the skill window shows its points and reset items
// left, which the window publishes every frame. Made by CreateSkillPowerWin; main thread only.
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class DragSlotIcon;
class ItemSlotButton;
class PgWinBut;
class PgWinText;
class SkillWindowOwner;
class SlideBarWin;
class SlideListWin;
class NiNode;

// The two counters the stat controls change.
struct EmpowerCounters
{
    int32_t iPointsLeft = 0;
    int32_t iResetItemsLeft = 0;
};

// One stat line: plus and minus buttons, name and description, the stat's icon.
class EmpowerStatControl : public PgWin
{
public:
    static constexpr uintptr_t kRaiseCommand = 8;
    static constexpr uintptr_t kLowerCommand = 9;
    static constexpr int32_t kLevelCap = 5;

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The control at the window's corner with its buttons, texts, slot frame and icon from the
    // scene's nodes of the stat (positions relative to the origin).
    bool Create(NiNode* pkScene, int32_t iOriginX, int32_t iOriginY, uint32_t uiStat, EmpowerCounters* pkCounters,
                PgWin* pkParent);

    // Refused (false, nothing changes) at level 5, without points, or at the maximum; raising a
    // lowered stat returns its reset item.
    bool Raise();
    // Refused at level 0, and below the stored level without a reset item.
    bool Lower();

    uint32_t m_uiStat = 0;
    int32_t m_iLevel = 0;
    EmpowerCounters* m_pkCounters = nullptr;
    int32_t m_iStored = 0;
    int32_t m_iMaximum = 20000;
    int32_t m_iChanges = 0;
    ItemSlotButton* m_pkIcon = nullptr;
};

// The target slot: takes only active skills below 20000 with a row, dragged from the skill window.
class EmpowerSlotButton : public IconMaterialBut
{
public:
    static constexpr uintptr_t kLoadCommand = 11;

    // The id is taken only when the skill has an active row and is below 20000 (a refused id
    // leaves the stored one); shown, and command 11 posted to the parent.
    bool SetSkill(uint16_t usSkillId);
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;
    // The drop test on the icon part itself (source 2, payload the skill id).
    bool AcceptIcon(const DragSlotIcon& kIcon);
    void ShowTooltip() override;

    int32_t GetSkillId() const { return m_iSkillId; }

private:
    int32_t m_iSkillId = -1;
};

class SkillPowerWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kConfirmCommand = 8;
    static constexpr uintptr_t kCloseCommand = 9;
    static constexpr uintptr_t kResetCommand = 10;
    static constexpr uintptr_t kLoadCommand = 11;
    static constexpr uintptr_t kCancelCommand = 12;
    static constexpr uintptr_t kScrollCommand = 13;
    static constexpr uint32_t kTitleKey = 1112884111u;
    static constexpr uint32_t kOkKey = 2728652274u;
    static constexpr uint32_t kCancelKey = 2292357089u;
    static constexpr uint32_t kNoChangeKey = 2344144878u;
    static constexpr uint32_t kHelpKey2 = 2525592208u;  // second text table
    static constexpr int kShowTextEvent = 24;

    ~SkillPowerWin() override;

    // "Game\ChrSkillPwr.nif", frame node "Plane01"; false without UI texture 4, the scene or the
    // frame.
    bool LoadFromScene(PgEventSink* pkOwner, SkillWindowOwner* pkGame);

    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void SetSkill(uint16_t usSkillId);
    // The server's answer: the clear flag stored, every changes counter back to 0.
    void OnEmpowerResult(int32_t iFlag);
    void LoadSkill();
    void ResetEdits();
    void Confirm();
    void Cancel();
    void ScrollHelp();

    EmpowerStatControl* GetStat(uint32_t uiStat) const { return uiStat < 4 ? m_apkStats[uiStat] : nullptr; }
    EmpowerSlotButton* GetSlot() const { return m_pkSlot; }
    PgWinText* GetNameText() const { return m_pkName; }
    SlideListWin* GetHelpList() const { return m_pkHelp; }
    const EmpowerCounters& GetCounters() const { return m_kCounters; }
    bool IsSlotShown() const { return m_bSlotShown; }
    bool GetClearFlag() const { return m_ucClear != 0; }
    // The four edited levels, stat 1 in the low byte (a disabled control gives 0).
    uint32_t PackLevels() const;

private:
    void ShowSlot(bool bShow);
    void EnableStats(bool bEnable);
    void UndimIcons();
    void ResetCounters();

    SkillWindowOwner* m_pkGame = nullptr;
    EmpowerStatControl* m_apkStats[4] = {};
    EmpowerSlotButton* m_pkSlot = nullptr;
    PgWinText* m_pkName = nullptr;
    EmpowerCounters m_kCounters;
    uint8_t m_ucClear = 0;
    bool m_bSlotShown = false;
    SlideListWin* m_pkHelp = nullptr;
    SlideBarWin* m_pkHelpBar = nullptr;
    int32_t m_iPointsAtLoad = 0;
    std::array<uint8_t, 4> m_aucStored = {0, 0, 0, 0};
};

SkillPowerWin* CreateSkillPowerWin(PgEventSink* pkOwner, SkillWindowOwner* pkGame);
