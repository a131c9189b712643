#pragma once
// PartyMatchingMsgWin: the prompt shown while another player's party invitation is pending. It
// names the inviter (two lines at most) and offers accept and refuse; unanswered it refuses by
// itself when its timer runs out (15 seconds as the in-game state starts it), and Escape refuses
// at once. Whichever comes first answers, exactly once, and the prompt then destroys itself.
// Made by CreatePartyMatchingMsgWin (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <string>

class PartyMatchingOwner;
class PgWinBut;
class PgWinText;

class PartyMatchingMsgWin : public PgWinFrame
{
public:
    static constexpr float kAnswerSeconds = 15.0f;
    static constexpr uint32_t kLineCount = 2;
    static constexpr uint32_t kMessageKey = 3589140203u;
    static constexpr uint32_t kAcceptLabelKey = 3891326439u;
    static constexpr uint32_t kRefuseLabelKey = 3925143022u;

    // Builds from "Game\MessageWin.nif" (frame "Panel01"): the skin, the two message lines, the
    // accept ("BtnNor02", command 0) and refuse ("BtnNor03", command 1) buttons with their labels;
    // placed at (0.5, 0.2) and showing the invitation text with the pending inviter's name. False
    // when the scene or the frame is missing.
    bool LoadFromScene(PgEventSink* pkOwner, PartyMatchingOwner* pkGame);

    // Escape held: the in-game state's Escape flag cleared and the invitation refused. The timer's
    // end refuses likewise.
    void Update(float fTime) override;
    // 0 accepts, 1 refuses.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Both lines emptied, then as much of the text as each line's width takes, two lines at most.
    void SetMessage(const char* pcText);
    // The timer runs out this many seconds after now (the window clock).
    void StartTimer(float fSeconds);
    void OnTimeUp();
    void Accept() { Answer(true); }
    void Refuse() { Answer(false); }

    bool IsAnswered() const { return m_bAnswered; }
    bool IsTimerRunning() const { return m_fDeadline >= 0.0f; }
    PgWinText* GetLine(uint32_t uiIndex) const { return uiIndex < kLineCount ? m_apkLines[uiIndex] : nullptr; }
    PgWinBut* GetAcceptButton() const { return m_pkAccept; }
    PgWinBut* GetRefuseButton() const { return m_pkRefuse; }

private:
    // Sends the one answer, then destroys the prompt; nothing once answered.
    void Answer(bool bAccept);

    PartyMatchingOwner* m_pkGame = nullptr;
    // The window-clock time at which the prompt refuses; -1 while no timer runs.
    float m_fDeadline = -1.0f;
    bool m_bAnswered = false;
    PgWinBut* m_pkAccept = nullptr;
    PgWinBut* m_pkRefuse = nullptr;
    PgWinText* m_pkAcceptLabel = nullptr;
    PgWinText* m_pkRefuseLabel = nullptr;
    std::array<PgWinText*, kLineCount> m_apkLines{};
};

PartyMatchingMsgWin* CreatePartyMatchingMsgWin(PgEventSink* pkOwner, PartyMatchingOwner* pkGame);

// The invitation text of a 16-byte inviter name (read up to its first zero, at most 16 bytes):
// the message key's text with the name as its one argument.
std::string PartyInvitationText(const uint8_t (&aucInviter)[16]);
