#pragma once
// The small boxes through which the game asks or tells the player something: MessageWin (six
// button layouts), CountInputWin (a count up to a maximum) and InputBoxWin (a line of text).
// They are built from the named nodes of "Game\MessageWin.nif" ("Game\AddFriendList.nif" for
// the input box) and report their result to whoever opened them: to the owner game state's
// message queue, by a UI event to a target window, and as sink event 26 (27 for the input box).
// Texts are formatted with bounds; a text from outside is never used as a format. Main thread
// only; boxes are made by their factories.
#include "client/app/framework/FrameWorkMessage.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/scene/UiSceneSeam.h"

#include <cstdint>

class PgFrameWork;

// Set to 1 whenever the first button of any MessageWin is taken; never cleared by the boxes.
extern uint8_t MessageBoxConfirmed;

class NiNode;
class NiTexture;
class PgWinImage;

// Parts of the boxes built from the message-box scene (other boxes of the same scene use them):
// an image control at its node's place in the frame, input disabled (null when missing), and a
// box button from "BtnNor%02u" with its click and over states and a centred label.
PgWinImage* CreateImageInFrame(NiNode* pkScene, const char* pcNode, NiTexture* pkTexture, PgWin* pkFrame,
                               const UiNodeImage& kFrame);
PgWinBut* CreateBoxButtonFromNode(NiNode* pkScene, uint32_t uiNumber, PgWin* pkFrame, const UiNodeImage& kFrame,
                                  uintptr_t uiCommand, uint32_t uiLabelKey);

class MessageWin : public PgWinFrame
{
public:
    static constexpr int kAnswerEvent = 26;
    static constexpr uint32_t kLineCount = 6;
    static constexpr size_t kFormatSize = 512;

    enum Result : uint32_t
    {
        RESULT_FIRST = 0,
        RESULT_SECOND = 1,
        RESULT_THIRD = 2,
    };

    ~MessageWin() override;

    // In place of the frame's mouse handling: while Escape is down the kind's Escape result is
    // taken (the box itself is not dragged).
    void ProcessMouse(bool& rbHovered) override;
    // Button notices: command 0, 1, 2 take the first, second, third result.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // Frame "Panel01" on interface texture 4, the "Theme" image, six lines and the kind's
    // buttons; centred; no owner and no target.
    virtual bool Build(uint32_t uiKind);

    // Breaks the text into at most six lines (what does not fit is dropped); one line is
    // centred, several are left-aligned.
    void SetText(const char* pcText);
    // Sets the owner game state and copies the given records (a null record keeps the stored).
    void SetButtonCommands(PgEventSink* pkOwner, const FrameWorkMessage* pkFirst, const FrameWorkMessage* pkSecond,
                           const FrameWorkMessage* pkThird = nullptr);
    void SetTargetEvents(PgWin* pkTarget, int32_t iFirstType, uintptr_t uiFirstA, uintptr_t uiFirstB,
                         int32_t iSecondType, uintptr_t uiSecondA, uintptr_t uiSecondB);
    // Takes the second result as if its button had been clicked.
    void SubmitResult() { TakeResult(RESULT_SECOND); }
    // Owner message or target event, event 26 {pointer to 0 or 1}, the confirmed flag for the
    // first result, then the box destroys itself. A box answers once.
    void TakeResult(uint32_t uiResult);

    uint32_t GetKind() const { return m_uiKind; }
    UiLabel* GetLine(uint32_t uiLine) const { return uiLine < kLineCount ? m_apkLines[uiLine] : nullptr; }
    PgWinBut* GetButton(uint32_t uiIndex) const { return uiIndex < 3 ? m_apkButtons[uiIndex] : nullptr; }
    // The result Escape gives for a kind.
    static uint32_t EscapeResult(uint32_t uiKind);

private:
    uint32_t m_uiKind = 0;
    UiLabel* m_apkLines[kLineCount] = {};
    PgWinBut* m_apkButtons[3] = {};
    FrameWorkMessage m_akCommands[3] = {};
    PgWin* m_pkTarget = nullptr;
    int32_t m_aiTargetType[2] = {0, 0};
    uintptr_t m_auiTargetA[2] = {0, 0};
    uintptr_t m_auiTargetB[2] = {0, 0};
    bool m_bAnswered = false;
};

MessageWin* CreateMessageWin(uint32_t uiKind);
// Creates a box of the kind, formats the text into 512 bytes (cut there), sets it and opens the
// box modal (modeless: as an ordinary window). Null, showing nothing, when the build fails.
MessageWin* ShowMessageWin(uint32_t uiKind, const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));
MessageWin* ShowMessageWinModeless(uint32_t uiKind, const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));

// How a box prints a line for the player (the in-game state installs it).
using UiSystemMessagePrinter = void (*)(PgEventSink* pkOwner, const char* pcText);
void SetUiSystemMessagePrinter(UiSystemMessagePrinter pfnPrinter);
// Prints through the installed printer; nothing without one.
void PrintUiSystemMessage(PgEventSink* pkOwner, const char* pcText);

class CountInputWin : public PgWinFrame
{
public:
    ~CountInputWin() override;
    // The edit line gives the keyboard focus back, then the close sound.
    void PlayCloseSound() override;
    // Any edit key notice submits; the edit line takes the focus again.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // Command 0 submits, 1 cancels.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    virtual bool Build(PgEventSink* pkOwner);

    // Prompt, the maximum written as the count; target, argument and maximum stored; the box
    // opens centred on the pointer with the focus in the edit line.
    void Open(PgWin* pkTarget, uintptr_t uiArgument, uint32_t uiMaximum, const char* pcPrompt);
    void SetCount(uint32_t uiCount);
    // 1 <= count <= maximum: closes and posts {argument, count} to the target; otherwise the
    // refusal (text 0x97A69795 with the maximum) is printed and the box stays open.
    void Submit();
    // Count 0, closes, posts {argument, 0} to the target.
    void Cancel();

    uint32_t GetCount() const { return m_uiCount; }
    UiEditLine* GetEdit() const { return m_pkEdit; }
    UiLabel* GetPrompt() const { return m_apkLines[0]; }

private:
    UiEditLine* m_pkEdit = nullptr;
    uint32_t m_uiCount = 0;
    PgWin* m_pkTarget = nullptr;
    uintptr_t m_uiArgument = 0;
    uint32_t m_uiMaximum = 0;
    UiLabel* m_apkLines[2] = {};
};

CountInputWin* CreateCountInputWin(PgEventSink* pkOwner);

// The record of sink event 27: {0 OK or 1 cancel, the edit text}.
struct InputBoxAnswer
{
    uint32_t m_uiCode = 0;
    const char* m_pcText = nullptr;
};

class InputBoxWin : public PgWinFrame
{
public:
    static constexpr int kAnswerEvent = 27;
    enum CloseMode : uint32_t
    {
        CLOSE_AFTER_ANSWER = 1,
        DESTROY_AFTER_ANSWER = 2,
    };

    ~InputBoxWin() override;
    // After the sound the edit line is cleared and takes the focus.
    void PlayOpenSound() override;
    // The edit line gives the focus back; no sound.
    void PlayCloseSound() override;
    // Edit key notice: 1 (Enter) OK, 4 (Escape) cancel.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    // Command 0 OK, 1 cancel.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    virtual bool Build();

    void SetText(const char* pcPrompt);
    // Event 27 {code, edit text} in phase 0, then close or destroy by the close mode.
    void TakeResult(uint32_t uiCode);
    void SetCloseMode(uint32_t uiMode) { m_uiCloseMode = uiMode; }
    UiEditLine* GetEdit() const { return m_pkEdit; }
    UiLabel* GetPrompt() const { return m_pkPrompt; }

private:
    UiEditLine* m_pkEdit = nullptr;
    UiLabel* m_pkPrompt = nullptr;
    uint32_t m_uiCloseMode = CLOSE_AFTER_ANSWER;
};

InputBoxWin* CreateInputBoxWin();
