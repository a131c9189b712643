#pragma once
// GameExits: the in-game state's owner of its exits: the character selection, the server list,
// the login, the hair shop and quitting, the exit window and its countdown's end, the leave
// question, and the layered Escape key whose last layer asks that question. Made with the state
// (GameFrameWork) and destroyed with it; it reaches the state's core and the other concerns'
// owners through the state. Main thread only.
#include "client/app/framework/FrameWorkMessage.h"

#include <cstdint>

class ByteReader;
class GameFrameWork;
class PgWin;

class GameExits final
{
public:
    explicit GameExits(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameExits(const GameExits&) = delete;
    GameExits& operator=(const GameExits&) = delete;

    // Messages 23, 22 and 24: refused while the player has joined the dice game; otherwise the
    // halt steps, the exit window with its kind, (4, 113); the server-list and login exits also
    // send the settings and store the option record.
    void ExitToCharacterSelect();
    void ExitToServerSelect();
    void ExitToLogin();
    // The exit window told the exit kind (0 server list, 1 character selection, 2 login) and the
    // owner of the key bindings, then opened; false (nothing done) when there is no exit window.
    bool OpenExitWindow(uint32_t uiKind);
    // The exit of a kind carried out at once (what the countdown does when it runs out).
    void LeaveNow(uint32_t uiKind);
    // Message 25: the settings sent, skill lists and abnormal states emptied, every session closed
    // and the program asked to quit.
    void QuitGame();
    // Message 239: (6, 28), flushed, the leaving flag; (3, 31) with a zero byte on the world session.
    void SendReturnToServerList();
    // From a message handler: the world left toward character selection.
    void ReturnToCharacterSelect();
    // (3, 20): the avatar list; the game is left for character selection.
    int On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload);
    // From an NPC script: (3, 50) and the hair shop; without a zone session a text and nothing else.
    void GoToHairShop();

    // Message 27: the first Escape layer that applies (repair-kit targeting, a skill request,
    // a ground-skill choice, furniture, the house edit interface, the last close-on-Escape window,
    // the target, the system window).
    void OnEscape();
    // Whether the keyboard holds the Escape key down now (false without a keyboard).
    static bool IsEscapeKeyHeld();
    // An unanswered leave question goes with the state on leaving (it must not stand over the
    // next one).
    void DestroyLeaveQuestion();

private:
    // Shared by the three exits and the hair shop: pending hits applied, a running skill request
    // cancelled, the main character stopped and its position sent.
    void HaltMainCharacter();
    // The settings records sent before every exit.
    void RunLeaveCleanup();
    void ExitWorld(uint32_t uiKind);
    // The leave question of the last Escape layer (one at a time).
    void AskToLeave();
    // The world left for a front-end state that goes on over the world manager's connection
    // (kept): skill lists and abnormal states emptied, the settings sent and the option record
    // stored.
    void LeaveOverWorldSession(FrameWorkId uiTarget);

    GameFrameWork& m_rkGame;
    PgWin* m_pkLeaveQuestion = nullptr;
};
