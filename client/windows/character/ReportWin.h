#pragma once
// ReportWin: the report to the game staff about a character (name, type of the matter, details)
// and, while a report is being processed, its number and status with the withdrawal. Mode 0
// composes: OK checks the name, the type and the details in that order (a missing one is told in a
// modeless box and nothing is sent) and sends the report (32/1, through the owner, which adds its
// report text). Mode 1 shows a report: OK withdraws it (32/3 with the stored number). The in-game
// state drives it with the server's answers (32/2, 32/4, 32/6). Every text of the server is
// copied terminated. Made by CreateReportWin (hidden, registered) from "Game\ReportWin.nif".
// Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>

class CharacterWindowsOwner;
class EditBoxWin;
class PgWinBut;
class PgWinText;

class ReportWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kOkCommand = 10;
    static constexpr uintptr_t kCancelCommand = 11;
    static constexpr uintptr_t kCloseCommand = 12;
    static constexpr int32_t kNameInputChars = 14;
    static constexpr int32_t kTextInputBytes = 256;
    // Codes of the answers.
    static constexpr uint16_t kCodeOk = 3904;
    static constexpr uint16_t kCodeEmptyForm = 3936;
    static constexpr uint16_t kCodeClosed = 3928;
    // First text table.
    static constexpr uint32_t kTitleKey = 3976591419u;
    static constexpr uint32_t kNameCaptionKey = 3975236142u;
    static constexpr uint32_t kNumberCaptionKey = 3913564468u;
    static constexpr uint32_t kExplanationKey = 943669569u;
    static constexpr uint32_t kTypeCaptionKey = 2593118166u;
    static constexpr uint32_t kDetailsCaptionKey = 4076291891u;
    static constexpr uint32_t kOkLabelKey = 3909172283u;
    static constexpr uint32_t kWithdrawLabelKey = 825637691u;
    static constexpr uint32_t kCancelLabelKey = 4030090044u;
    static constexpr uint32_t kProcessingKey = 1229142927u;
    static constexpr uint32_t kAcceptedKey = 876449166u;
    static constexpr uint32_t kRefusedKey = 2274985626u;
    static constexpr uint32_t kWaitingKey = 777148293u;
    static constexpr uint32_t kDoneKey = 3925428274u;
    static constexpr uint32_t kNoNameKey = 2257096163u;
    static constexpr uint32_t kNoTypeKey = 3000100826u;
    static constexpr uint32_t kNoDetailsKey = 2693897094u;

    bool LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);

    // Both modes clear the three inputs; 0 shows the details input and hides the process line,
    // 1 hides the details input and shows the process line ("being processed").
    void SetMode(int32_t iMode);
    // Stores the number and shows it in the name input.
    void SetReportNumber(uint32_t uiNumber);
    // The report was taken (32/2 code 3904).
    void ShowAccepted(uint32_t uiNumber);
    // The report was refused (32/2, another code).
    void ShowRefused();
    // A report's status (32/6): code 3904 shows the report (status 0 waiting and withdrawable, 1
    // accepted, 2 done) with its details, 3936 opens the window for a new report. The window is
    // opened unless shown. Other codes change nothing.
    void ShowForm(uint16_t usCode, uint32_t uiNumber, uint8_t ucStatus, const char* pcDetails);
    void SetProcessText(const char* pcText);
    void SetInfoText(const char* pcText);
    void SetOkLabel(const char* pcText);
    void ShowOkButton(bool bShow);

    // Mode 0: the checks and the report; mode 1: the withdrawal.
    void OnOk();
    // 10 OK; 11 and 12 close the window.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Closing plays no sound.
    void PlayCloseSound() override { SilenceChildWindows(); }

    int32_t GetMode() const { return m_iMode; }
    uint32_t GetReportNumber() const { return m_uiReportNumber; }
    EditBoxWin* GetNameInput() const { return m_pkNameInput; }
    EditBoxWin* GetDetailsInput() const { return m_pkDetailsInput; }
    EditBoxWin* GetTypeInput() const { return m_pkTypeInput; }
    PgWinText* GetProcessLine() const { return m_pkProcess; }
    PgWinText* GetNameCaption() const { return m_pkNameCaption; }
    PgWinText* GetOkLabel() const { return m_pkOkLabel; }
    PgWinBut* GetOkButton() const { return m_pkOk; }

private:
    CharacterWindowsOwner* m_pkGame = nullptr;
    PgWinBut* m_pkOk = nullptr;
    PgWinBut* m_pkCancel = nullptr;
    PgWinText* m_pkNameCaption = nullptr;
    PgWinText* m_pkTitle = nullptr;
    EditBoxWin* m_pkNameInput = nullptr;
    EditBoxWin* m_pkDetailsInput = nullptr;
    EditBoxWin* m_pkTypeInput = nullptr;
    PgWinText* m_pkProcess = nullptr;
    PgWinText* m_pkOkLabel = nullptr;
    uint32_t m_uiReportNumber = 0;
    int32_t m_iMode = 0;
};

ReportWin* CreateReportWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame);
