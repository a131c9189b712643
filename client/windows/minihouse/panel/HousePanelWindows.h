#pragma once
// The windows of the mini-house panel and the furniture menus: the house information tab
// (mhInfoWin), the settings tab (MiniHomeSetting), the portal list tab (mhPortalListWin), the
// furniture repair confirmation (mhRepairObjWin) and the action menu over a clicked piece
// (mhEmotionWin). The tabs share one strip of six buttons that asks the owner for another tab. The
// windows send nothing of their own accord except the portal list's two requests; every other
// action is a framework message that the in-game state carries out. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class EditBoxWin;
class PgWinBut;
class PgWinText;
class SlideBarWin;
class SlideListWin;
struct WindowRequest;

// A character of the house as the information window lists it.
struct HousePanelChar
{
    uint16_t usHandle = 0xFFFF;
    std::string kName;      // empty: the character has no name
    bool bCounted = false;  // a player (neither a monster nor an NPC)
    uint8_t ucValue = 0;    // the house's value for the character
};

// An action of a furniture piece (an MHEmotion row of its group).
struct FurnitureAction
{
    uint8_t ucAction = 0;
    std::string kTooltip;
    uint8_t ucIconCell = 0;
    std::string kIconTexture;
};

// What the action menu shows of a piece.
struct FurnitureMenuInfo
{
    std::string kName;
    bool bDiceTable = false;
    std::vector<FurnitureAction> kActions;  // in table order
};

// The figures of a repair: the kit's hours, the furniture's name, remaining hours and maximum.
struct RepairFigures
{
    int32_t iKitHours = 0;
    std::string kFurnitureName;
    int32_t iRemainingHours = 0;
    int32_t iMaximumHours = 0;
};

// What the panel windows need of the in-game state.
class HousePanelOwner
{
public:
    virtual ~HousePanelOwner() = default;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    // A framework message of the house (188, 189, 208-212, 216, 217, 223, ...).
    virtual void PostHouseMessage(uintptr_t uiMessage, uintptr_t uiArg) = 0;
    // UI event 60: the panel switches to the tab.
    virtual void ShowHouseTab(uint32_t uiTab) = 0;
    // A message box (style 2) whose confirming button posts the framework message.
    virtual void AskThenPost(const char* pcText, uintptr_t uiMessage) = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    // The house role is the owner's (2).
    virtual bool IsHouseOwner() const = 0;
    // The characters of the character manager's list, in its order.
    virtual std::vector<HousePanelChar> ListHouseCharacters() const = 0;
    // The character of the name becomes the selected one (message 188 posted); false when unknown.
    virtual bool SelectHouseCharacter(const char* pcName) = 0;
    // The ItemInfo name of an item; empty when it has no row.
    virtual std::string FindItemName(uint16_t usItemId) const = 0;
    // The furniture map holds the piece of handle 60000 (a refuse question stands).
    virtual bool HasRefusePiece() const = 0;
    // The piece's menu (its item and furniture rows); false when the piece or a row is gone.
    virtual bool DescribeFurniture(uint16_t usHandle, FurnitureMenuInfo& rkInfo) const = 0;
    // The world map selects the piece.
    virtual void SelectFurniture(uint16_t usHandle) = 0;
    // The repair's rows resolved; false when the kit cell, an item or a row is missing.
    virtual bool ResolveRepair(uint8_t ucKitSlot, uint16_t usFurniture, std::time_t tServerTime,
                               RepairFigures& rkFigures) const = 0;
    // The in-game state leaves the repair mode.
    virtual void LeaveRepairMode() = 0;
    // The kit slot and the furniture the house has chosen for a repair; false when none is chosen.
    virtual bool TakeRepairSelection(uint8_t& rucKitSlot, uint16_t& rusFurniture) const = 0;
    // The screen size for placing windows.
    virtual void GetScreenSize(uint32_t& ruiWidth, uint32_t& ruiHeight) const = 0;
    // The mouse position on the screen.
    virtual void GetMousePosition(int32_t& riX, int32_t& riY) const = 0;
};

// The panel windows' owner that the program installs (used when a window's own owner does not offer
// the interface); null before.
HousePanelOwner*& HousePanelOwnerSlot();

// The six tab buttons of the house panel (tooltips of the tab names; the second tab disabled).
class HouseTabStrip
{
public:
    // Buttons "BtnNor0N"/"BtnClick0N"/"BtnOver0N" for N = 1..6 with the commands uiFirstCommand + 0..5.
    bool Build(class GameWindowBuild& rkBuild, uintptr_t uiFirstCommand);
    PgWinBut* GetButton(uint32_t uiTab) const { return uiTab < 6 ? m_apkButtons[uiTab] : nullptr; }

private:
    PgWinBut* m_apkButtons[6] = {};
};

// "%d/%d" of the player count, and "%d/%d (%d%%)" of the endurance: written whole, whatever the
// values' widths.
std::string FormatHouseCount(int32_t iCount, int32_t iMaximum);
std::string FormatEndurance(int32_t iHours, int32_t iMaximum, int32_t iPercent);

// Whether Escape was pressed this frame; when it was, the key is claimed (TakeUiEscape), so
// that the in-game state's own Escape steps leave it to the panel window that asks.
bool HousePanelTakeEscape();

class mhInfoWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame);
    // Opening rebuilds the list and the count.
    void PlayOpenSound() override;
    // Closing empties the list.
    void PlayCloseSound() override;
    // Escape while shown: minimised (212).
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void UpdatePlayerCount();
    void RefreshCharacterList();
    void SetRow(const char* pcName, const char* pcValue, uint32_t uiRow);
    void SyncScroll();
    // The house fields (the second text is the reference name of the list).
    void SetFields(const char* pcField1, const char* pcReferenceName, const char* pcField2, const char* pcField4);
    void SetMaxPlayers(int32_t iMaximum) { m_iMaxPlayers = iMaximum; }
    int32_t GetPlayerCount() const { return m_iPlayerCount; }
    PgWinText* GetField(uint32_t ui) const { return ui < 4 ? m_apkFields[ui] : nullptr; }
    SlideListWin* GetList() const { return m_pkList; }

private:
    HousePanelOwner* m_pkGame = nullptr;
    HouseTabStrip m_kTabs;
    std::string m_kReferenceName;
    int32_t m_iMaxPlayers = 0;
    int32_t m_iPlayerCount = 0;
    PgWinText* m_apkFields[4] = {};
    SlideBarWin* m_pkSlideBar = nullptr;
    SlideListWin* m_pkList = nullptr;
};

// The values the settings window shows and the save compares.
struct HouseSettingsValues
{
    std::string kName;
    std::string kPassword;
    int32_t iMaxVisitors = 0;
    uint8_t ucSecondSwitch = 0;
    std::string kGreeting;
};

class MiniHomeSetting : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame);
    // A visitor: switches disabled, edits locked, no OK (no open sound).
    void PlayOpenSound() override;
    // Undoes the visitor's locks (no close sound).
    void PlayCloseSound() override;
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void SetValues(const HouseSettingsValues& kValues);
    void SetPassword(const char* pcText);
    void SetSwitch(uint32_t uiIndex, bool bEnabled, bool bChecked);
    // What the player entered (the maximum as typed; 0 when not a number).
    HouseSettingsValues ReadValues() const;
    bool IsSwitchChecked(uint32_t uiIndex) const { return uiIndex < 2 && m_abSwitch[uiIndex]; }
    EditBoxWin* GetEdit(uint32_t ui) const { return ui < 4 ? m_apkEdits[ui] : nullptr; }
    PgWinBut* GetOkButton() const { return m_pkOk; }
    PgWinBut* GetSwitchButton(uint32_t ui) const { return ui < 2 ? m_apkSwitches[ui] : nullptr; }

    enum EditIndex : uint32_t { kName = 0, kMaxVisitors = 1, kPasswordEdit = 2, kGreeting = 3 };

private:
    void ShowSwitch(uint32_t uiIndex);
    HousePanelOwner* m_pkGame = nullptr;
    HouseTabStrip m_kTabs;
    EditBoxWin* m_apkEdits[4] = {};
    PgWinBut* m_apkSwitches[2] = {};
    PgWinText* m_apkSwitchMarks[2] = {};
    bool m_abSwitch[2] = {};
    PgWinBut* m_pkOk = nullptr;
    PgWinText* m_pkOkText = nullptr;
};

class mhPortalListWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame);
    // OK and Cancel only for the owner (no open sound).
    void PlayOpenSound() override;
    void PlayCloseSound() override { SilenceChildWindows(); }
    void Update(float fTime) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Inserts the entry when its id is new (an existing entry keeps its time); false when present.
    bool AddEntry(uint16_t usItemId, uint32_t uiTime);
    bool RemoveEntry(uint16_t usItemId);
    void ClearEntries();
    void Rebuild();
    void RefreshTooltips();
    uint16_t GetSelectedItemId() const;
    // The tooltip text of an entry's time (local calendar time), or the text for no time.
    static std::string TimeTooltip(uint32_t uiTime);
    const std::map<uint16_t, uint32_t>& GetEntries() const { return m_kEntries; }
    SlideListWin* GetList() const { return m_pkList; }
    PgWinBut* GetOkButton() const { return m_pkOk; }
    PgWinBut* GetCancelButton() const { return m_pkCancel; }

private:
    HousePanelOwner* m_pkGame = nullptr;
    HouseTabStrip m_kTabs;
    std::map<uint16_t, uint32_t> m_kEntries;
    SlideListWin* m_pkList = nullptr;
    SlideBarWin* m_pkSlideBar = nullptr;
    PgWinBut* m_pkOk = nullptr;
    PgWinBut* m_pkCancel = nullptr;
    PgWinText* m_pkOkText = nullptr;
    PgWinText* m_pkCancelText = nullptr;
};

class mhRepairObjWin : public PgWinFrame
{
public:
    static constexpr uint32_t kClockStepMs = 60000;
    static constexpr int32_t kNeverExpires = 100000;
    static constexpr int32_t kNoDate = 200000;

    bool LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame);
    // Opening shows the figures (no open sound).
    void PlayOpenSound() override;
    // Closing forgets the kit and the furniture unless busy (no close sound).
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void SetFurnitureHandle(uint16_t usHandle);
    void SetKitSlot(uint8_t ucSlot);
    void ResetBusy() { m_bBusy = false; }
    // The server clock (22/28): seconds set to 0, the tick remembered.
    void SetServerTime(std::time_t tTime, uint32_t uiTickMs);
    // Every frame: one minute added per minute of local time.
    void AdvanceClock(uint32_t uiTickMs);
    void ConfirmRepair();

    bool IsBusy() const { return m_bBusy; }
    uint8_t GetKitSlot() const { return m_ucKitSlot; }
    uint16_t GetFurnitureHandle() const { return m_usFurniture; }
    std::time_t GetServerTime() const { return m_tServerTime; }
    bool IsClockValid() const { return m_bClockValid; }
    PgWinText* GetNameText() const { return m_pkName; }
    PgWinText* GetKitText() const { return m_pkKit; }
    PgWinText* GetEnduranceText() const { return m_pkEndurance; }
    PgWinBut* GetOkButton() const { return m_pkOk; }

private:
    HousePanelOwner* m_pkGame = nullptr;
    bool m_bBusy = false;
    uint8_t m_ucKitSlot = 0;
    uint16_t m_usFurniture = 0xFFFF;
    std::time_t m_tServerTime = 0;
    uint32_t m_uiClockMark = 0;
    bool m_bClockValid = false;
    PgWinText* m_pkName = nullptr;
    PgWinText* m_pkKit = nullptr;
    PgWinText* m_pkEndurance = nullptr;
    PgWinBut* m_pkOk = nullptr;
    PgWinText* m_pkOkText = nullptr;
};

class mhEmotionWin : public PgWinFrame
{
public:
    static constexpr uint32_t kMaxActions = 15;
    static constexpr uint32_t kMenuButtons = 5;

    bool LoadFromScene(PgEventSink* pkOwner, HousePanelOwner* pkGame);
    // Opening refreshes.
    void PlayOpenSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The piece and the two bytes stored (the owner opens the window).
    void SetFurniture(uint16_t usHandle, bool bEditable, bool bUsable);
    // SetFurniture, a refresh, the window centred on the mouse and opened.
    void ShowForFurniture(uint16_t usHandle, bool bEditable, bool bUsable);
    // False when the piece or its rows are gone (the window then closes).
    bool Refresh();
    uint16_t GetFurniture() const { return m_usFurniture; }
    PgWinBut* GetActionButton(uint32_t ui) const { return ui < kMaxActions ? m_apkActions[ui] : nullptr; }
    PgWinBut* GetMenuButton(uint32_t ui) const { return ui < kMenuButtons ? m_apkMenu[ui] : nullptr; }
    PgWinText* GetMenuCaption(uint32_t ui) const { return ui < kMenuButtons ? m_apkCaptions[ui] : nullptr; }
    PgWinText* GetTitle() const { return m_pkTitle; }

private:
    HousePanelOwner* m_pkGame = nullptr;
    uint16_t m_usFurniture = 0xFFFF;
    bool m_bEditable = false;
    bool m_bUsable = false;
    FurnitureMenuInfo m_kInfo;
    PgWinText* m_pkTitle = nullptr;
    PgWinBut* m_apkActions[kMaxActions] = {};
    PgWinBut* m_apkMenu[kMenuButtons] = {};
    PgWinText* m_apkCaptions[kMenuButtons] = {};
};

void RegisterHousePanelWindows();
