#pragma once
// SkillWin: the character's skill book. Three tabs (active, passive, production skills) list the
// learned skills eight rows to a page: icon, name and level, the levels of a family merged into
// one row whose level buttons choose which learned level the icon stands for. An active skill is
// dragged from its icon onto a quick-slot bar or the empowerment window's slot; a row's empower
// button opens the empowerment window (SkillPowerWin) with its skill; a production base skill's
// right click opens the production window (event 32). The point texts show the free skill points
// and the skill-reset items carried, or while the empowerment window is visible what it has left.
// The window makes and owns the production skill choice and reset windows and makes the
// empowerment window on first use. Made by CreateSkillWin; main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class PgWinBut;
class PgWinText;
class ProductInitWin;
class ProductSelectWin;
class SkillPowerWin;
class SkillSlotButton;
class SkillWindowOwner;

class SkillWin : public PgWinFrame
{
public:
    static constexpr uint32_t kRowCount = 8;
    enum Command : uintptr_t
    {
        CMD_DRAG = 8,
        CMD_SECOND = 9,
        CMD_ACTIVE_TAB = 10,
        CMD_PASSIVE_TAB = 11,
        CMD_SHOW_POINTS = 12,
        CMD_PRODUCTION_TAB = 13,
        CMD_PREV_PAGE = 14,
        CMD_NEXT_PAGE = 15,
        CMD_OPEN_POWER = 16,
        CMD_SKILL_POINTS_REQUEST = 17,
        CMD_NEXT_LEVEL = 18,
        CMD_PREV_LEVEL = 19,
        CMD_EMPOWER = 20,
    };
    static constexpr uint32_t kTitleKey = 2667508968u;
    static constexpr uint32_t kHeaderKey2 = 3772896728u;  // second text table
    static constexpr uint32_t kActiveTipKey = 3690394099u;
    static constexpr uint32_t kPassiveTipKey = 3942185783u;
    static constexpr uint32_t kProductionTipKey = 4075155515u;
    static constexpr uint32_t kPointsLabelKey = 1262961548u;
    static constexpr uint32_t kResetItemsLabelKey = 912271154u;
    static constexpr int kProductionEvent = 32;

    struct Row
    {
        SkillSlotButton* pkSkill = nullptr;
        PgWinText* pkName = nullptr;
        PgWinText* pkLevel = nullptr;
        PgWinBut* pkNext = nullptr;
        PgWinBut* pkPrev = nullptr;
        PgWinBut* pkEmpower = nullptr;
        uint8_t ucHighest = 0;
    };

    ~SkillWin() override;

    // "Game\ChrSkill.nif"; false without UI texture 4, the scene, the frame, or one of the
    // rectangles "WinTitle", "IconTxtPro", "IconLevelPro", "NextLevelNor", "PreLevelNor".
    bool LoadFromScene(PgEventSink* pkOwner, SkillWindowOwner* pkGame);

    void Update(float fTime) override;
    // Closes the empowerment window too.
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnDestroy() override;

    // Rebuilds the page for the current mode and page.
    void Refresh();
    void ShowActiveTab();
    void ShowPassiveTab();
    void ShowProductionTab();
    void ShowEmpowerColumn(bool bShow);
    void ShowPointTexts(bool bShow);
    void PrevPage();
    void NextPage();
    void NextLevel(uint32_t uiRow);
    void PrevLevel(uint32_t uiRow);
    void ShowFamilyLevel(uint32_t uiRow, uint8_t ucLevel);
    void BeginSkillDrag(uint32_t uiRow);
    void OnSkillSecondClick(uint32_t uiRow);
    void EmpowerRow(uint32_t uiRow);
    void OpenSkillPowerWin();

    void OpenProductSelect();
    void CloseProductSelect();
    void OpenProductInit(uint8_t ucMode);
    void OnEmpowerResult(int32_t iFlag);

    ProductSelectWin* GetProductSelectWin() const { return m_pkProductSelect; }
    ProductInitWin* GetProductInitWin() const { return m_pkProductInit; }
    SkillPowerWin* GetSkillPowerWin() const { return m_pkPower; }
    int32_t GetMode() const { return m_iMode; }
    uint32_t GetPage() const { return m_uiPage; }
    const Row& GetRow(uint32_t uiRow) const { return m_akRows[uiRow < kRowCount ? uiRow : 0]; }
    PgWinText* GetPointText(uint32_t uiIndex) const { return uiIndex < 4 ? m_apkPoints[uiIndex] : nullptr; }
    PgWinText* GetHeader() const { return m_pkHeader; }
    const DragSlotIcon& GetDragIcon() const { return m_kDragIcon; }
    const DragSlotRecord& GetDrag() const { return m_kDrag; }

private:
    void ClearRows();

    PgEventSink* m_pkOwnerSink = nullptr;
    SkillWindowOwner* m_pkGame = nullptr;
    int32_t m_iMode = 0;
    uint32_t m_uiPage = 0;
    Row m_akRows[kRowCount];
    DragSlotRecord m_kDrag;
    DragSlotIcon m_kDragIcon;
    SkillPowerWin* m_pkPower = nullptr;
    // First value, second value, first label, second label.
    PgWinText* m_apkPoints[4] = {};
    PgWinText* m_pkHeader = nullptr;
    ProductSelectWin* m_pkProductSelect = nullptr;
    ProductInitWin* m_pkProductInit = nullptr;
};

SkillWin* CreateSkillWin(PgEventSink* pkOwner, SkillWindowOwner* pkGame);
