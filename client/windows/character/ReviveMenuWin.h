#pragma once
// ReviveMenuWin: the revival menu shown when the player's character dies. It counts down the wait
// until the character is sent back by itself (then it asks 4/78 once and closes) and offers three
// ways of revival: back to the revival point (4/78), a revival item (12/57) and a third option
// (18/42) that the server enables. Every choice disables all three options until the server's next
// message enables them again; closing disables them too and plays no sound. Made by
// CreateReviveMenuWin (hidden, registered) from "Game\RevivalMenu.nif". Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string>

class CharacterWindowsOwner;
class PgWinBut;
class PgWinText;

class ReviveMenuWin : public PgWinFrame
{
public:
    static constexpr float kDefaultWaitSeconds = 300.0f;
    // First text table: the countdown formats.
    static constexpr uint32_t kMinutesFormatKey = 2191101596u;
    static constexpr uint32_t kSecondsFormatKey = 2006291612u;
    // Second text table: the option labels.
    static constexpr uint32_t kReturnLabelKey = 3908750811u;
    static constexpr uint32_t kItemLabelKey = 1197179778u;
    static constexpr uint32_t kThirdLabelKey = 4245106733u;
    static constexpr uint32_t kAllOptions = 3;

    bool LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);

    // The death message's arming: the wait of that many minutes from the start time.
    void SetWaitMinutes(uint8_t ucMinutes) { m_fWaitSeconds = static_cast<float>(ucMinutes) * 60.0f; }
    void SetStartTime(float fTime) { m_fStartTime = fTime; m_bReturned = false; }
    void SetDialogLevel(uint8_t ucLevel) { m_ucDialogLevel = ucLevel; }
    uint8_t GetDialogLevel() const { return m_ucDialogLevel; }
    void SetRevivalItemCount(int32_t iCount) { m_iItemCount = iCount; }
    int32_t GetRevivalItemCount() const { return m_iItemCount; }
    // Index 0-2 one option, 3 all: the button enabled or disabled, its label white or grey; the
    // item option's label shows the item count again.
    void EnableOption(uint32_t uiIndex, bool bOn);
    bool IsOptionEnabled(uint32_t uiIndex) const;

    // The countdown; at the end of the wait 4/78 and the window closes.
    void Update(float fTime) override;
    // Disables all options; no sound.
    void PlayCloseSound() override;
    // 0: 4/78 and close; 1: 12/57; 2: 18/42; then every option is disabled.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The countdown text of the remaining seconds.
    static std::string CountdownText(float fRemaining);
    PgWinText* GetCountdownLine(uint32_t uiIndex) const { return uiIndex < 2 ? m_apkLines[uiIndex] : nullptr; }
    PgWinText* GetOptionLabel(uint32_t uiIndex) const { return uiIndex < 3 ? m_apkLabels[uiIndex] : nullptr; }
    PgWinBut* GetOptionButton(uint32_t uiIndex) const { return uiIndex < 3 ? m_apkButtons[uiIndex] : nullptr; }

private:
    void SendAndClose(uint8_t ucDepartment, uint8_t ucCommand);
    void Send(uint8_t ucDepartment, uint8_t ucCommand);
    void SetItemLabel();

    CharacterWindowsOwner* m_pkGame = nullptr;
    std::array<PgWinText*, 2> m_apkLines{};
    float m_fWaitSeconds = kDefaultWaitSeconds;
    float m_fStartTime = 0.0f;
    int32_t m_iItemCount = 0;
    std::array<PgWinBut*, 3> m_apkButtons{};
    std::array<PgWinText*, 3> m_apkLabels{};
    uint8_t m_ucDialogLevel = 0;
    // Set once the wait's end asked for the return, so that it is asked once.
    bool m_bReturned = false;
};

ReviveMenuWin* CreateReviveMenuWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);
