/*
 * Builds and runs three pop-up windows cut from scene files: a message box with up to three
 * buttons, a count prompt and a text prompt. Build makes the frame first, because child controls
 * are placed relative to its origin, then the labels, edit line and buttons. Each button carries a
 * small command number that comes back through OnEvent5, where the window turns it into an answer.
 * The message box answers through its listener or its target window, the count prompt notifies its
 * target, and the text prompt hands its answer to its own event handlers. Windows then close or
 * destroy themselves by posted events.
 */
#include "client/ui/controls/MessageWin.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/text/UiTextFormat.h"
#include "client/ui/window/UiWindowManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Raised to 1 by the first result of a message box. Other results leave it alone and nothing here
// lowers it, so a reader must clear it before waiting for a new confirmation.
uint8_t MessageBoxConfirmed = 0;

namespace
{
constexpr uint32_t kKeyOk = 0x4F5F499Fu;
constexpr uint32_t kKeyCancel = 0x88A297E1u;
// Includes the terminator, so one label line takes at most 255 bytes of text.
constexpr size_t kLineBufferSize = 256;
// While this is null, system messages from these windows are dropped silently.
UiSystemMessagePrinter g_pfnPrinter = nullptr;

// The position in a row is the command the button sends, while m_uiNode only picks the artwork. In
// kind 4, for instance, button 2 is drawn from "BtnNor04" but answers with result 2.
struct BoxButton
{
    uint32_t m_uiNode; // 0: none
    uint32_t m_uiLabelKey;
};
// Buttons 0, 1, 2 of each kind (1 to 6).
constexpr BoxButton kKindButtons[6][3] = {
    {{1, kKeyOk}, {0, 0}, {0, 0}},
    {{2, kKeyOk}, {3, kKeyCancel}, {0, 0}},
    {{1, kKeyCancel}, {0, 0}, {0, 0}},
    {{5, 0x425FA2A9u}, {1, 0x53AB9599u}, {4, kKeyCancel}},
    {{2, 0x92C1BAABu}, {3, 0x9AE7FBE7u}, {0, 0}},
    {{2, 0x4B512F76u}, {3, 0x5B916E95u}, {0, 0}},
};

// The frame's image from a node of the scene, on a texture (null: the node's own).
bool FrameFromNode(PgWinFrame& kFrame, NiNode* pkScene, const char* pcNode, NiTexture* pkTexture,
                   PgEventSink* pkOwner, const char* pcName, UiNodeImage& rkFrame)
{
    // The image comes first because it fills rkFrame, whose origin the callers subtract from each
    // child's node position. The frame itself starts at 0, 0.
    return BuildUiNodeImage(pkScene, pcNode, pkTexture, rkFrame) &&
           kFrame.CreateFromImage(0, 0, rkFrame.m_spImage.get(), nullptr, pkOwner, pcName, 0);
}

} // namespace

// An image control at its node's place in the frame, input disabled; null when missing.
PgWinImage* CreateImageInFrame(NiNode* pkScene, const char* pcNode, NiTexture* pkTexture, PgWin* pkFrame,
                               const UiNodeImage& kFrame)
{
    PgWinImage* pkImage = CreateImageFromNode(pkScene, pcNode, pkTexture, pkFrame);
    if (pkImage != nullptr)
    {
        // Node positions are scene coordinates and a child needs frame coordinates: a node at x
        // 120 in a frame found at x 100 goes to x 20.
        pkImage->SetPosition(pkImage->GetX() - kFrame.m_iX, pkImage->GetY() - kFrame.m_iY);
        pkImage->SetEnabled(false);
    }
    return pkImage;
}

// A box button from "BtnNor%02u" with its click and over states and a centred label.
PgWinBut* CreateBoxButtonFromNode(NiNode* pkScene, uint32_t uiNumber, PgWin* pkFrame, const UiNodeImage& kFrame,
                                  uintptr_t uiCommand, uint32_t uiLabelKey)
{
    // The longest prefix, "BtnClick", has 8 letters, which leaves room for 7 digits and the
    // terminator.
    char acName[16];
    std::snprintf(acName, sizeof(acName), "BtnNor%02u", uiNumber);
    UiNodeImage kImage;
    // Only the normal picture is required. The results of adding the click and over pictures are
    // not checked, so a scene lacking them still yields a button.
    if (!BuildUiNodeImage(pkScene, acName, nullptr, kImage))
        return nullptr;
    std::snprintf(acName, sizeof(acName), "BtnClick%02u", uiNumber);
    AddUiNodeState(kImage.m_spImage.get(), pkScene, acName);
    std::snprintf(acName, sizeof(acName), "BtnOver%02u", uiNumber);
    AddUiNodeState(kImage.m_spImage.get(), pkScene, acName);
    PgWinBut* pkButton = CreateButtonControl(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY,
                                             kImage.m_spImage.get(), pkFrame, uiCommand, nullptr, 0);
    if (pkButton == nullptr)
        return nullptr;
    // The label is a child covering the whole button, so the alignment centres the text on it. If
    // the label cannot be made the button is still returned, without text.
    UiLabel* pkLabel = CreateUiLabel(0, 0, static_cast<uint32_t>(pkButton->GetWidth()),
                                     static_cast<uint32_t>(pkButton->GetHeight()), 0, pkButton);
    if (pkLabel != nullptr)
    {
        pkLabel->SetAlign(5);
        pkLabel->SetText(GetTextByHash(uiLabelKey));
    }
    return pkButton;
}

void SetUiSystemMessagePrinter(UiSystemMessagePrinter pfnPrinter)
{
    g_pfnPrinter = pfnPrinter;
}

// A null text is ignored, as is any text while no printer is set.
void PrintUiSystemMessage(PgEventSink* pkOwner, const char* pcText)
{
    if (g_pfnPrinter != nullptr && pcText != nullptr)
        g_pfnPrinter(pkOwner, pcText);
}

// ---- Message box ----------------------------------------------------------------------------------

MessageWin::~MessageWin() = default;

// Escape must give the answer that declines. Kind 1 has only its first button, and kind 4 keeps
// Cancel in third place. All other kinds, including the one-button kind 3, answer with the second
// result.
uint32_t MessageWin::EscapeResult(uint32_t uiKind)
{
    switch (uiKind)
    {
    case 1: return RESULT_FIRST;
    case 4: return RESULT_THIRD;
    default: return RESULT_SECOND;
    }
}

// Fails without texture 4, the scene, its "Panel01" node or any of the line labels, so SetText can
// rely on every line existing. A missing theme picture or button does not stop the build.
bool MessageWin::Build(uint32_t uiKind)
{
    NiTexture* pkTexture = FindUiTexture(4);
    if (pkTexture == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\MessageWin.nif");
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    if (!FrameFromNode(*this, spScene.get(), "Panel01", pkTexture, nullptr, nullptr, kFrame))
        return false;
    CreateImageInFrame(spScene.get(), "Theme", FindUiTexture(20), this, kFrame);

    const uint32_t uiH = GetUiFontHeight(0);
    const int32_t iWidth = GetWidth();
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        // Lines are stacked one pixel apart with margins of 8 pixels: at a font height of 12 they
        // start at y 8, 21, 34. The width is clamped at 0 because a negative value would become
        // huge when cast to unsigned.
        m_apkLines[i] = CreateUiLabel(8, static_cast<int32_t>((uiH + 1) * i + 8),
                                      static_cast<uint32_t>(std::max(iWidth - 16, 0)), uiH, 0, this);
        if (m_apkLines[i] == nullptr)
            return false;
    }
    // A kind outside 1 to 6 gets no buttons, which leaves Escape as its way to an answer. The
    // index b becomes the button's command and so its result number.
    if (uiKind >= 1 && uiKind <= 6)
        for (uint32_t b = 0; b < 3; ++b)
        {
            const BoxButton& kButton = kKindButtons[uiKind - 1][b];
            if (kButton.m_uiNode != 0)
                m_apkButtons[b] = CreateBoxButtonFromNode(spScene.get(), kButton.m_uiNode, this, kFrame, b,
                                                    kButton.m_uiLabelKey);
        }
    m_uiKind = uiKind;
    const UiWindowManager& kM = UiWindowManager::Get();
    PlaceAtFraction(kM.GetScreenWidth(), kM.GetScreenHeight(), 0.5f, 0.5f);
    SetListener(nullptr);
    m_pkTarget = nullptr;
    std::fill(std::begin(m_aiTargetType), std::end(m_aiTargetType), 0);
    std::fill(std::begin(m_auiTargetA), std::end(m_auiTargetA), 0);
    std::fill(std::begin(m_auiTargetB), std::end(m_auiTargetB), 0);
    return true;
}

// Breaks the text over the labels by measured width. If 40 bytes fit on a line, a text of 100
// bytes fills lines of 40, 40 and 20. Whatever is left after the last label is dropped. All lines
// are emptied first so that a shorter text leaves no remains of a longer one.
void MessageWin::SetText(const char* pcText)
{
    for (UiLabel* pkLine : m_apkLines)
        if (pkLine != nullptr)
            pkLine->SetText("");
    if (pcText == nullptr || *pcText == '\0' || m_apkLines[0] == nullptr)
        return;
    const uint32_t uiWidth = static_cast<uint32_t>(std::max(m_apkLines[0]->GetWidth(), 0));
    uint32_t uiUsed = 0;
    const char* pcRest = pcText;
    while (*pcRest != '\0' && uiUsed < kLineCount)
    {
        const uint32_t uiFit = std::min<uint32_t>(FitUiTextToWidth(0, pcRest, uiWidth),
                                                  static_cast<uint32_t>(kLineBufferSize - 1));
        // When not even one character fits, pcRest would never advance and the loop would not end.
        if (uiFit == 0)
            break;
        char acLine[kLineBufferSize];
        std::memcpy(acLine, pcRest, uiFit);
        acLine[uiFit] = '\0';
        m_apkLines[uiUsed++]->SetText(acLine);
        pcRest += uiFit;
    }
    // A single line gets its own alignment. The other branch resets every label, since an earlier
    // one-line text may have changed the first.
    if (uiUsed == 1)
    {
        m_apkLines[0]->SetAlign(1);
    }
    else
    {
        for (UiLabel* pkLine : m_apkLines)
            pkLine->SetAlign(0);
    }
}

// Commands are copied, so the caller's messages may go away afterwards. A null command keeps the
// one already stored. A non-null owner also takes precedence over any target given to
// SetTargetEvents.
void MessageWin::SetButtonCommands(PgEventSink* pkOwner, const FrameWorkMessage* pkFirst,
                                   const FrameWorkMessage* pkSecond, const FrameWorkMessage* pkThird)
{
    SetListener(pkOwner);
    const FrameWorkMessage* apkGiven[3] = {pkFirst, pkSecond, pkThird};
    for (uint32_t i = 0; i < 3; ++i)
        if (apkGiven[i] != nullptr)
            m_akCommands[i] = *apkGiven[i];
}

// Covers the first two results only, and has effect only while the box has no listener. An event
// type of 0 means that result sends nothing to the target.
void MessageWin::SetTargetEvents(PgWin* pkTarget, int32_t iFirstType, uintptr_t uiFirstA, uintptr_t uiFirstB,
                                 int32_t iSecondType, uintptr_t uiSecondA, uintptr_t uiSecondB)
{
    m_pkTarget = pkTarget;
    m_aiTargetType[0] = iFirstType;
    m_auiTargetA[0] = uiFirstA;
    m_auiTargetB[0] = uiFirstB;
    m_aiTargetType[1] = iSecondType;
    m_auiTargetA[1] = uiSecondA;
    m_auiTargetB[1] = uiSecondB;
}

void MessageWin::TakeResult(uint32_t uiResult)
{
    // Destruction is only posted at the end, so a second click or an Escape may still arrive
    // before it. The flag lets the first answer alone count.
    if (uiResult > RESULT_THIRD || m_bAnswered)
        return;
    m_bAnswered = true;
    // Handlers called below may drop the last reference to the box; this one keeps it alive until
    // the method ends.
    NiRefPtr<PgWin> spKeep(this);
    if (GetListener() != nullptr)
    {
        // A listener that is not a PgFrameWork receives no command, and the target is not tried
        // either, because that branch requires a null listener.
        if (auto* pkState = dynamic_cast<PgFrameWork*>(GetListener()))
        {
            const FrameWorkMessage& kCommand = m_akCommands[uiResult];
            pkState->PostFrameWorkMessage(kCommand.auiArgs[0], kCommand.auiArgs[1], kCommand.auiArgs[2]);
        }
    }
    else if (uiResult < 2 && m_pkTarget != nullptr && m_aiTargetType[uiResult] != 0)
    {
        PostUiEvent(m_pkTarget, m_aiTargetType[uiResult], m_auiTargetA[uiResult], m_auiTargetB[uiResult]);
    }
    // Handlers get the address of this local, so they must read it during the dispatch. It is 0
    // for the first result and 1 for the others, while the last argument runs the other way: 1 for
    // the first, 0 otherwise.
    uint32_t uiValue = uiResult == RESULT_FIRST ? 0 : 1;
    DispatchPhase(kAnswerEvent, reinterpret_cast<uintptr_t>(&uiValue), uiResult == RESULT_FIRST ? 1 : 0);
    // Raised after the dispatch, so answer handlers run before the flag changes.
    if (uiResult == RESULT_FIRST)
        MessageBoxConfirmed = 1;
    PostUiEvent(this, UI_EVENT_DESTROY, 0, 0);
}

// Escape is polled here rather than received as an event. The hover flag is left as it was.
void MessageWin::ProcessMouse(bool&)
{
    if (TakeUiEscape())
        TakeResult(EscapeResult(m_uiKind));
}

void MessageWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // Compared at full width before the cast, so a large value cannot be cut down to a valid
    // result number.
    if (uiA <= RESULT_THIRD)
        TakeResult(static_cast<uint32_t>(uiA));
}

MessageWin* CreateMessageWin(uint32_t uiKind)
{
    return CreateWindowOf<MessageWin>([&](MessageWin& kBox) { return kBox.Build(uiKind); });
}

namespace
{
// Takes a va_list so that the modal and modeless variants share one path. Text longer than the
// buffer is cut by vsnprintf, and a null format gives an empty box. The result is null when the
// box cannot be built, so callers must test it before attaching commands.
MessageWin* ShowFormatted(uint32_t uiKind, bool bModal, const char* pcFormat, va_list kArgs)
{
    MessageWin* pkBox = CreateMessageWin(uiKind);
    if (pkBox == nullptr)
        return nullptr;
    char acText[MessageWin::kFormatSize] = "";
    if (pcFormat != nullptr)
        std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    pkBox->SetText(acText);
    if (bModal)
        UiWindowManager::Get().OpenModal(pkBox);
    else
        UiWindowManager::Get().OpenWindow(pkBox);
    return pkBox;
}
} // namespace

// The format follows printf rules: arguments must match it, and a literal percent sign must be
// written as two.
MessageWin* ShowMessageWin(uint32_t uiKind, const char* pcFormat, ...)
{
    va_list kArgs;
    va_start(kArgs, pcFormat);
    MessageWin* pkBox = ShowFormatted(uiKind, true, pcFormat, kArgs);
    va_end(kArgs);
    return pkBox;
}

MessageWin* ShowMessageWinModeless(uint32_t uiKind, const char* pcFormat, ...)
{
    va_list kArgs;
    va_start(kArgs, pcFormat);
    MessageWin* pkBox = ShowFormatted(uiKind, false, pcFormat, kArgs);
    va_end(kArgs);
    return pkBox;
}

// ---- Count input ----------------------------------------------------------------------------------

CountInputWin::~CountInputWin() = default;

// Uses the message box's scene, with its "LotInput" node for the number field. Without that node
// the window still builds and m_pkEdit stays null, which is why the other methods test it. Both
// labels are required, since Open writes to the first without a test.
bool CountInputWin::Build(PgEventSink* pkOwner)
{
    NiTexture* pkTexture = FindUiTexture(4);
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\MessageWin.nif");
    if (pkTexture == nullptr || !spScene)
        return false;
    UiNodeImage kFrame;
    if (!FrameFromNode(*this, spScene.get(), "Panel01", pkTexture, pkOwner, "CalculatorWin", kFrame))
        return false;
    CreateImageInFrame(spScene.get(), "Theme", FindUiTexture(20), this, kFrame);
    UiNodeImage kInput;
    if (BuildUiNodeImage(spScene.get(), "LotInput", nullptr, kInput))
    {
        // The first build moved the node's geometry to its origin: the image goes where it found it.
        if (PgWinImage* pkField = CreateImageInFrame(spScene.get(), "LotInput", nullptr, this, kFrame))
            pkField->SetPosition(kInput.m_iX - kFrame.m_iX, kInput.m_iY - kFrame.m_iY);
        m_pkEdit = CreateUiEditLine(kInput.m_iX - kFrame.m_iX + 2, kInput.m_iY - kFrame.m_iY + 4,
                                    kInput.m_spImage->GetStateWidth(0), kInput.m_spImage->GetStateHeight(0), 10, true,
                                    this);
    }
    // Commands 0 and 1 are what OnEvent5 reads as submit and cancel.
    CreateBoxButtonFromNode(spScene.get(), 2, this, kFrame, 0, kKeyOk);
    CreateBoxButtonFromNode(spScene.get(), 4, this, kFrame, 1, kKeyCancel);
    const uint32_t uiH = GetUiFontHeight(0);
    for (uint32_t i = 0; i < 2; ++i)
    {
        m_apkLines[i] = CreateUiLabel(8, static_cast<int32_t>((uiH + 1) * i + 8),
                                      static_cast<uint32_t>(std::max(GetWidth() - 16, 0)), uiH, 0, this);
        if (m_apkLines[i] == nullptr)
            return false;
    }
    m_apkLines[0]->SetAlign(5);
    m_apkLines[0]->SetText(GetTextByHash(0xEAF9353Bu));
    const UiWindowManager& kM = UiWindowManager::Get();
    PlaceAtFraction(kM.GetScreenWidth(), kM.GetScreenHeight(), 0.5f, 0.5f);
    return true;
}

void CountInputWin::SetCount(uint32_t uiCount)
{
    m_uiCount = uiCount;
    if (m_pkEdit == nullptr)
        return;
    char acText[16];
    // The largest 32-bit count has ten digits, so the buffer always holds it.
    std::snprintf(acText, sizeof(acText), "%u", uiCount);
    m_pkEdit->SetText(acText);
}

// The window can be opened again and again; each call replaces target, argument and limit. The
// field starts at the maximum and is selected after being filled, so confirming takes everything
// and typing replaces it. With a maximum of 0 no count can pass Submit, and only Cancel gives an
// answer.
void CountInputWin::Open(PgWin* pkTarget, uintptr_t uiArgument, uint32_t uiMaximum, const char* pcPrompt)
{
    m_apkLines[0]->SetText(pcPrompt);
    SetCount(uiMaximum);
    if (m_pkEdit != nullptr)
    {
        m_pkEdit->TakeFocus();
        m_pkEdit->SelectAll();
    }
    m_pkTarget = pkTarget;
    m_uiArgument = uiArgument;
    m_uiMaximum = uiMaximum;
    UiWindowManager& kM = UiWindowManager::Get();
    kM.OpenWindow(this);
    // Centres the window on the pointer: with the pointer at 400, 300 and a size of 200 x 100 it
    // goes to 300, 250.
    SetPosition(kM.GetPointerX() - GetWidth() / 2, kM.GetPointerY() - GetHeight() / 2);
}

void CountInputWin::Submit()
{
    // The typed count saturates instead of wrapping, so a long number is refused, not shortened.
    const uint64_t uiTyped = m_pkEdit != nullptr ? ParseLeadingDigits(m_pkEdit->GetText()) : 0;
    // Only the stored count is clamped to 32 bits; the range test below uses the 64-bit value.
    // Typing 5000000000 is therefore refused even when the maximum is the largest 32-bit number.
    m_uiCount = static_cast<uint32_t>(std::min<uint64_t>(uiTyped, UINT32_MAX));
    if (m_pkTarget == nullptr)
        return;
    // With a maximum of 20, counts 1 to 20 pass while 0 and 21 are refused. Zero must not pass,
    // because Cancel reports 0 to the same target.
    if (uiTyped >= 1 && uiTyped <= m_uiMaximum)
    {
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
        PostUiEvent(m_pkTarget, UI_EVENT_NOTIFY, m_uiArgument, m_uiCount);
        return;
    }
    // A refusal leaves the window open and prints a message naming the maximum, so another count
    // can be typed.
    char acText[256];
    FormatTemplateText(acText, sizeof(acText), GetTextByHash(0x97A69795u), {m_uiMaximum});
    if (g_pfnPrinter != nullptr)
        g_pfnPrinter(GetListener(), acText);
}

// The target is told of a cancel too, with a count of 0, which Submit never sends.
void CountInputWin::Cancel()
{
    m_uiCount = 0;
    PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
    if (m_pkTarget != nullptr)
        PostUiEvent(m_pkTarget, UI_EVENT_NOTIFY, m_uiArgument, 0);
}

void CountInputWin::PlayCloseSound()
{
    // Closing must return the keyboard focus that Open took for the edit line.
    if (m_pkEdit != nullptr)
        m_pkEdit->GiveBackFocus();
    PgWinFrame::PlayCloseSound();
}

// Submits whatever the event's arguments are. Focus is taken again so that a refused count can be
// corrected at once.
void CountInputWin::OnEvent4(uintptr_t, uintptr_t)
{
    Submit();
    if (m_pkEdit != nullptr)
        m_pkEdit->TakeFocus();
}

void CountInputWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
        Submit();
    else if (uiA == 1)
        Cancel();
}

CountInputWin* CreateCountInputWin(PgEventSink* pkOwner)
{
    return CreateWindowOf<CountInputWin>([&](CountInputWin& kBox) { return kBox.Build(pkOwner); });
}

// ---- Text input -----------------------------------------------------------------------------------

InputBoxWin::~InputBoxWin() = default;

// The frame uses its node's own texture, and the prompt label is required while the edit line is
// optional. Unlike the other two windows, this one does not centre itself: it stays at 0, 0 until
// it is moved.
bool InputBoxWin::Build()
{
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\AddFriendList.nif");
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    if (!FrameFromNode(*this, spScene.get(), "Panel01", nullptr, nullptr, "InputBox", kFrame))
        return false;
    CreateImageInFrame(spScene.get(), "Theme", FindUiTexture(20), this, kFrame);
    UiNodeImage kPrompt;
    if (!BuildUiNodeImage(spScene.get(), "TextBox", nullptr, kPrompt))
        return false;
    m_pkPrompt = CreateUiLabel(kPrompt.m_iX - kFrame.m_iX, kPrompt.m_iY - kFrame.m_iY,
                               kPrompt.m_spImage->GetStateWidth(0), kPrompt.m_spImage->GetStateHeight(0), 0, this);
    if (m_pkPrompt == nullptr)
        return false;
    m_pkPrompt->SetAlign(1);
    CreateBoxButtonFromNode(spScene.get(), 2, this, kFrame, 0, kKeyOk);
    CreateBoxButtonFromNode(spScene.get(), 3, this, kFrame, 1, kKeyCancel);
    UiNodeImage kInput;
    if (BuildUiNodeImage(spScene.get(), "InputBox", nullptr, kInput))
    {
        // The field's picture at the node, and the edit line inside it: 2 pixels right, 4 down,
        // 10 pixels wider than the node (as the scene builder places its edit boxes).
        if (PgWinImage* pkField = CreateImageInFrame(spScene.get(), "InputBox", nullptr, this, kFrame))
            pkField->SetPosition(kInput.m_iX - kFrame.m_iX, kInput.m_iY - kFrame.m_iY);
        m_pkEdit = CreateUiEditLine(kInput.m_iX - kFrame.m_iX + 2, kInput.m_iY - kFrame.m_iY + 4,
                                    kInput.m_spImage->GetStateWidth(0) + 10, kInput.m_spImage->GetStateHeight(0), 16,
                                    false, this);
        if (m_pkEdit != nullptr)
        {
            m_pkEdit->SetName("InputBox");
            m_pkEdit->SetText("");
        }
    }
    return true;
}

void InputBoxWin::SetText(const char* pcPrompt)
{
    if (m_pkPrompt != nullptr)
        m_pkPrompt->SetText(pcPrompt);
}

// Serves as the opening hook: the field is emptied each time so that the previous entry does not
// reappear.
void InputBoxWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    if (m_pkEdit != nullptr)
    {
        m_pkEdit->SetText("");
        m_pkEdit->TakeFocus();
    }
}

// Unlike the count window, this does not call the frame's own closing sound; it silences the child
// windows and returns the focus.
void InputBoxWin::PlayCloseSound()
{
    SilenceChildWindows();
    if (m_pkEdit != nullptr)
        m_pkEdit->GiveBackFocus();
}

// The answer carries the typed text for a cancel as well, so handlers must look at the code first.
// It lives on the stack and must be read or copied during the dispatch. Nothing limits the box to
// one answer: in a close mode other than the two tested, it stays open and can answer again.
void InputBoxWin::TakeResult(uint32_t uiCode)
{
    NiRefPtr<PgWin> spKeep(this);
    InputBoxAnswer kAnswer{uiCode, m_pkEdit != nullptr ? m_pkEdit->GetText() : ""};
    DispatchPhase(kAnswerEvent, reinterpret_cast<uintptr_t>(&kAnswer), 0);
    if (m_uiCloseMode == CLOSE_AFTER_ANSWER)
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
    else if (m_uiCloseMode == DESTROY_AFTER_ANSWER)
        PostUiEvent(this, UI_EVENT_DESTROY, 0, 0);
}

// Translates the edit line's codes into the button codes: 1 answers like OK (0) and 4 like Cancel
// (1). Other codes are ignored.
void InputBoxWin::OnEvent4(uintptr_t uiA, uintptr_t)
{
    if (uiA == 1)
        TakeResult(0);
    else if (uiA == 4)
        TakeResult(1);
}

void InputBoxWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0 || uiA == 1)
        TakeResult(static_cast<uint32_t>(uiA));
}

InputBoxWin* CreateInputBoxWin()
{
    return CreateWindowOf<InputBoxWin>([](InputBoxWin& kBox) { return kBox.Build(); });
}
