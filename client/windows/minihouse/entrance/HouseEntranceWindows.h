#pragma once
// The windows of entering a house: the password of a locked house (mhInputPassWordWin), the
// entrance form of a player without a house (mhJoinWin: name, maximum visitors, password and its
// switch, a second switch, greeting) and the guest-book tab of the house panel (mhGuestBookWin:
// its frame and the house tab strip only). They tell the in-game state what was typed and post its
// framework messages (193 the password's request, 189 the house's creation, 212 the panel
// minimised) through HouseEntranceOwner. The password is masked on screen, handed over only when
// OK is pressed and wiped from the window then and whenever the window is cleared. Opening and
// closing play no sound. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class EditBoxWin;
class PgWinBut;

// The entrance form's values as the in-game state takes them (maximum already read as a number).
struct HouseFormFields
{
    std::string kName;
    std::string kPassword;
    std::string kGreeting;
    uint32_t uiMaxVisitors = 0;
    uint8_t ucSecondSwitch = 0;
};

// What the entrance windows need of the in-game state.
class HouseEntranceOwner
{
public:
    virtual ~HouseEntranceOwner() = default;
    virtual void PostHouseMessage(uintptr_t uiMessage, uintptr_t uiArgument) = 0;
    // The password typed into the password window, for the next 35/16.
    virtual void SetEntryPassword(const char* pcPassword) = 0;
    // The entrance form's values, for the next message 189.
    virtual void SetHouseForm(const HouseFormFields& kForm) = 0;
    // UI event 60: the house panel's tab.
    virtual void SwitchHouseTab(int32_t iTab) = 0;
    // The in-game state's own Escape handling is told the key was taken.
    virtual void TakeEscape() = 0;
};

// The program's owner, for windows whose event sink is not one (the in-game state installs it).
HouseEntranceOwner*& HouseEntranceOwnerSlot();

class HouseInputPasswordWin : public PgWinFrame
{
public:
    static constexpr int32_t kPasswordChars = 8;
    static constexpr uintptr_t kMsgSendPassword = 193;

    // "Game\InputPassword.nif", frame "Panel01"; the password field over "TextInput01", the
    // question "Text01", OK (1) and Cancel (0); placed at 0.5, 0.43.
    bool LoadFromScene(PgEventSink* pkOwner, HouseEntranceOwner* pkGame);
    // 1: the password handed over, the field wiped, message 193 posted, closed; 0: wiped, closed.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override {}
    void PlayCloseSound() override { SilenceChildWindows(); }
    // The field emptied (message 204 before opening).
    void ClearPassword();
    EditBoxWin* GetPasswordEdit() const { return m_pkPassword; }

private:
    HouseEntranceOwner* m_pkGame = nullptr;
    EditBoxWin* m_pkPassword = nullptr;
};

class HouseJoinWin : public PgWinFrame
{
public:
    static constexpr int32_t kNameChars = 20;
    static constexpr int32_t kMaxVisitorChars = 2;
    static constexpr int32_t kPasswordChars = 8;
    static constexpr int32_t kGreetingChars = 100;
    static constexpr uint32_t kFewestVisitors = 2;
    static constexpr uint32_t kMostVisitors = 15;
    static constexpr uintptr_t kMsgCreateHouse = 189;

    // "Game\MiniHomeEntrance.nif", frame "Frame"; the four fields, the switches "Text02" (password,
    // command 2) and "Text05" (second, command 3), OK (0), Cancel (1), close (1).
    bool LoadFromScene(PgEventSink* pkOwner, HouseEntranceOwner* pkGame);
    // 0: OK (an empty password unchecks its switch; an empty name, a maximum of 0 and one above
    // 15 rewrite their fields as the in-game state reads them; the values handed over and message
    // 189 posted); 1: Reset; 2: the password switch; 3: the second switch.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayOpenSound() override {}
    void PlayCloseSound() override { SilenceChildWindows(); }

    void SetValues(const char* pcName, const char* pcPassword, uint32_t uiMaxVisitors, uint8_t ucSecond,
                   const char* pcGreeting);
    // The password field and its switch (checked when the text is not empty).
    void SetPassword(const char* pcPassword);
    // Empty name, password and greeting, maximum 2, second switch 0; then closed.
    void Reset();
    // The form's values as OK hands them over.
    HouseFormFields ReadFields() const;

    bool IsPasswordSwitchOn() const { return m_bPasswordSwitch; }
    bool IsSecondSwitchOn() const { return m_bSecondSwitch; }
    EditBoxWin* GetNameEdit() const { return m_pkName; }
    EditBoxWin* GetMaxVisitorsEdit() const { return m_pkMaxVisitors; }
    EditBoxWin* GetPasswordEdit() const { return m_pkPassword; }
    EditBoxWin* GetGreetingEdit() const { return m_pkGreeting; }

private:
    void ApplyPasswordSwitch();

    HouseEntranceOwner* m_pkGame = nullptr;
    EditBoxWin* m_pkName = nullptr;
    EditBoxWin* m_pkMaxVisitors = nullptr;
    EditBoxWin* m_pkPassword = nullptr;
    EditBoxWin* m_pkGreeting = nullptr;
    bool m_bPasswordSwitch = false;
    bool m_bSecondSwitch = false;
};

class HouseGuestBookWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCommandClose = 6;
    static constexpr uintptr_t kMsgMinimize = 212;

    // "Game\MiniHomeGuestRecord.nif", frame "Frame"; its panels, title, close (6) and the house
    // tab strip (0-5, the guest-book tab disabled). Not movable.
    bool LoadFromScene(PgEventSink* pkOwner, HouseEntranceOwner* pkGame);
    // 0-5: the house tab; 6: the panel minimised (212).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Escape while shown: the panel minimised.
    void Update(float fTime) override;
    void PlayOpenSound() override {}
    void PlayCloseSound() override { SilenceChildWindows(); }
    PgWinBut* GetTab(int iTab) const { return iTab >= 0 && iTab < 6 ? m_apkTabs[iTab] : nullptr; }

private:
    HouseEntranceOwner* m_pkGame = nullptr;
    PgWinBut* m_apkTabs[6] = {};
};

void RegisterHouseEntranceWindows();
