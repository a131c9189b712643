#pragma once
// FriendAddWin: asks for the name of a character to invite as a friend (at most 16 bytes) and
// sends the request (department 21, command 1: the own name and the typed name, 16 bytes each).
// OK, Enter in the box, Cancel and Escape all close it; an empty name sends nothing. Escape
// closes it through the UI event ring, in the next frame's event pass. Made by CreateFriendAddWin
// (hidden, registered); main thread only.
#include "client/ui/window/PgWinFrame.h"

class EditBoxWin;
class FriendWindowOwner;

class FriendAddWin : public PgWinFrame
{
public:
    static constexpr uint32_t kNameBytes = 16;

    // Builds from "Game\AddFriendList.nif" with the frame "Panel01"; the question text
    // "TextBox", the OK (0) and Cancel (1) buttons and the input box "InputBox". False when the
    // scene, the frame or "TextBox" is missing.
    bool LoadFromScene(PgEventSink* pkOwner, FriendWindowOwner* pkGame);
    // 0 Submit; 1 clear the input and close.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The input box's end code (Enter): Submit.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // Opened: the input box takes the keyboard focus.
    void PlayOpenSound() override;
    // Escape pressed this frame: the in-game state's Escape is taken and a close event queued.
    void Update(float fTime) override;
    // The input shows the name with the caret at its end.
    void SetInputText(const char* pcName);
    // Sends the typed name when it is not empty; clears the input and closes in every case.
    void Submit();

    EditBoxWin* GetInput() const { return m_pkInput; }

protected:
    // The build shared with the windows that ask for a name the same way: the frame "Panel01"
    // named pcName, the question text iQuestionDy pixels below its node, OK with the text of
    // uiOkKey, Cancel, the input box; placed at the screen's centre.
    bool BuildNameWindow(PgEventSink* pkOwner, const char* pcName, uint32_t uiQuestionKey, int32_t iQuestionDy,
                         uint32_t uiOkKey);
    // Sends the typed name (not all zero).
    virtual void SendName(const uint8_t (&aucName)[kNameBytes]);
    // Has the owner close this window.
    virtual void CloseSelf();
    // Tells the owner that a window took this frame's Escape.
    virtual void TakeEscape();

private:
    FriendWindowOwner* m_pkGame = nullptr;
    EditBoxWin* m_pkInput = nullptr;
};

FriendAddWin* CreateFriendAddWin(PgEventSink* pkOwner, FriendWindowOwner* pkGame);
