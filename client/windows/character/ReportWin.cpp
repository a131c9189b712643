#include "client/windows/character/ReportWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kInfoBox = 1;
constexpr int32_t kExplanationLineSpacing = 5;

// The node's rectangle in the window; false without the node.
bool NodeRectIn(GameWindowBuild& rkBuild, const char* pcNode, int32_t (&aiRect)[4])
{
    if (!GetNodeScreenRect(rkBuild.GetScene(), pcNode, aiRect[0], aiRect[1], aiRect[2], aiRect[3]))
        return false;
    aiRect[0] -= rkBuild.GetOriginX();
    aiRect[1] -= rkBuild.GetOriginY();
    return true;
}

// A click on an input gives it the keyboard focus: nothing else of the window focuses one.
EditBoxWin* InputAt(const int32_t (&aiRect)[4], uint32_t uiStyle, int32_t iMaxLength, PgWin* pkParent)
{
    return CreateEditBox(aiRect[0], aiRect[1], static_cast<uint32_t>(std::max(aiRect[2], 0)),
                         static_cast<uint32_t>(std::max(aiRect[3], 0)), pkParent, uiStyle, iMaxLength, 0, false, 0, true);
}

// The name input as the scene builder makes its edit boxes: the field's image at the node and the
// box inside it, 2 pixels right, 4 down and 10 pixels wider than the node. Null without the node.
EditBoxWin* NameInputAt(GameWindowBuild& rkBuild, const char* pcNode, int32_t iMaxLength, PgWin* pkParent)
{
    int32_t aiRect[4] = {};
    if (!NodeRectIn(rkBuild, pcNode, aiRect))
        return nullptr;
    rkBuild.Image(pcNode, kGameWinTexture);
    const int32_t aiBox[4] = {aiRect[0] + 2, aiRect[1] + 4, std::max(aiRect[2], 0) + 10, aiRect[3]};
    return InputAt(aiBox, kEditStyleSingleLine, iMaxLength, pkParent);
}

// A disabled input (a report's details shown to read) takes no focus either.
void SetInputEditable(EditBoxWin* pkInput, bool bEditable)
{
    if (pkInput == nullptr)
        return;
    pkInput->SetEnabled(bEditable);
    pkInput->SetFocusLock(bEditable);
}

// An input over its node's image: the node's place is read before the image takes the node, and
// the input is made after it so that it is drawn over it. bOwnPicture: the image shows the node's
// own texture (the interface texture when it has none). Null without the node.
EditBoxWin* InputOverImage(GameWindowBuild& rkBuild, const char* pcNode, bool bOwnPicture, uint32_t uiStyle,
                           int32_t iMaxLength, PgWin* pkParent)
{
    int32_t aiRect[4] = {};
    if (!NodeRectIn(rkBuild, pcNode, aiRect))
        return nullptr;
    if (bOwnPicture)
        rkBuild.Picture(pcNode, kGameWinTexture);
    else
        rkBuild.Image(pcNode, kGameWinTexture);
    return InputAt(aiRect, uiStyle, iMaxLength, pkParent);
}

void ClearInput(EditBoxWin* pkInput)
{
    if (pkInput != nullptr)
        pkInput->ClearText();
}

void Box(uint32_t uiKey)
{
    ShowMessageWinModeless(kInfoBox, "%s", GetTextByHash(uiKey));
}

std::string InputText(EditBoxWin* pkInput)
{
    const char* pcText = pkInput != nullptr ? pkInput->GetText() : nullptr;
    return pcText != nullptr ? std::string(pcText) : std::string();
}
}  // namespace

bool ReportWin::LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    // The window's own name (the private store window's name would make a look-up by name
    // ambiguous).
    if (!kBuild.Begin(*this, "Game\\ReportWin.nif", "ReportWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.ButtonFromNodes(kCloseCommand, {"ClsNor", "ClsClick", "ClsOver"});
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    m_pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    if (m_pkTitle != nullptr)
    {
        m_pkTitle->SetY(m_pkTitle->GetY() + 1);
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
    }
    m_pkNameCaption = kBuild.TextAtNode("CharName", GetTextByHash(kNameCaptionKey), 0);
    // The explanation runs over several lines, 5 pixels apart.
    PgWinText* pkExplanation = kBuild.TextAtNode("ReportText", "", 1);
    if (pkExplanation != nullptr)
    {
        if (UiTextElements* pkNode = pkExplanation->GetTextNode())
            pkNode->SetLineSpacing(kExplanationLineSpacing);
        pkExplanation->SetText(GetTextByHash(kExplanationKey));
    }
    PgWinText* pkTypeCaption = kBuild.TextAtNode("ReportType", GetTextByHash(kTypeCaptionKey), 0);
    PgWinText* pkDetailsCaption = kBuild.TextAtNode("ReportInfo", GetTextByHash(kDetailsCaptionKey), 0);
    m_pkProcess = kBuild.TextAtNode("ReportProcess", "", 0);
    if (m_pkTitle == nullptr || m_pkNameCaption == nullptr || pkExplanation == nullptr || pkTypeCaption == nullptr ||
        pkDetailsCaption == nullptr || m_pkProcess == nullptr)
        return false;
    for (PgWinText* pkText : {m_pkNameCaption, pkExplanation, pkTypeCaption, pkDetailsCaption, m_pkProcess})
        pkText->SetColorBytes(255, 255, 255, 255);
    if (GlyphAtlasFont* pkFont6 = FindUiFont(6))
        m_pkProcess->SetFont(pkFont6);
    m_pkProcess->SetVisible(false);
    m_pkNameInput = NameInputAt(kBuild, "CharNameInput", kNameInputChars, this);
    m_pkDetailsInput = InputOverImage(kBuild, "ReportInfoInput", true, kEditStyleMultiLine, kTextInputBytes, this);
    m_pkTypeInput = InputOverImage(kBuild, "ReportTypeInput", false, kEditStyleMultiLine, kTextInputBytes, this);
    m_pkOk = kBuild.ButtonFromNodes(kOkCommand, {"OkNor", "OkClick", "OkOver"});
    m_pkOkLabel = CreateButtonCaption(m_pkOk, GetTextByHash(kOkLabelKey));
    m_pkCancel = kBuild.ButtonFromNodes(kCancelCommand, {"CancelNor", "CancelClick", "CancelOver"});
    CreateButtonCaption(m_pkCancel, GetTextByHash(kCancelLabelKey));
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void ReportWin::SetMode(int32_t iMode)
{
    m_iMode = iMode;
    ClearInput(m_pkNameInput);
    ClearInput(m_pkDetailsInput);
    ClearInput(m_pkTypeInput);
    if (m_pkDetailsInput != nullptr)
        m_pkDetailsInput->SetVisible(iMode == 0);
    if (m_pkProcess != nullptr)
    {
        m_pkProcess->SetVisible(iMode != 0);
        if (iMode != 0)
            m_pkProcess->SetText(GetTextByHash(kProcessingKey));
    }
}

void ReportWin::SetReportNumber(uint32_t uiNumber)
{
    m_uiReportNumber = uiNumber;
    if (m_pkNameInput != nullptr)
        m_pkNameInput->SetText(std::to_string(static_cast<int32_t>(uiNumber)).c_str());
}

void ReportWin::ShowAccepted(uint32_t uiNumber)
{
    SetReportNumber(uiNumber);
    if (m_pkNameCaption != nullptr)
        m_pkNameCaption->SetText(GetTextByHash(kNumberCaptionKey));
    SetProcessText(GetTextByHash(kAcceptedKey));
    SetOkLabel(GetTextByHash(kWithdrawLabelKey));
    SetInputEditable(m_pkDetailsInput, false);
}

void ReportWin::ShowRefused()
{
    SetMode(1);
    SetProcessText(GetTextByHash(kRefusedKey));
    if (m_pkNameCaption != nullptr)
        m_pkNameCaption->SetText(GetTextByHash(kNameCaptionKey));
}

void ReportWin::ShowForm(uint16_t usCode, uint32_t uiNumber, uint8_t ucStatus, const char* pcDetails)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    ShowOkButton(true);
    if (usCode == kCodeOk)
    {
        SetMode(1);
        SetReportNumber(uiNumber);
        if (m_pkNameCaption != nullptr)
            m_pkNameCaption->SetText(GetTextByHash(kNumberCaptionKey));
        if (ucStatus == 0)
        {
            SetProcessText(GetTextByHash(kWaitingKey));
            SetOkLabel(GetTextByHash(kWithdrawLabelKey));
        }
        else if (ucStatus == 1)
        {
            ShowOkButton(false);
            SetProcessText(GetTextByHash(kAcceptedKey));
        }
        else if (ucStatus == 2)
        {
            ShowOkButton(false);
            SetProcessText(GetTextByHash(kDoneKey));
        }
        SetInfoText(pcDetails);
        SetInputEditable(m_pkDetailsInput, false);
        if (!rkUi.IsOpen(this))
            rkUi.OpenWindow(this);
    }
    else if (usCode == kCodeEmptyForm)
    {
        SetMode(0);
        if (!rkUi.IsOpen(this))
            rkUi.OpenWindow(this);
        SetOkLabel(GetTextByHash(kOkLabelKey));
        SetInputEditable(m_pkDetailsInput, true);
        if (m_pkNameCaption != nullptr)
            m_pkNameCaption->SetText(GetTextByHash(kNameCaptionKey));
    }
}

void ReportWin::SetProcessText(const char* pcText)
{
    if (m_pkProcess != nullptr)
        m_pkProcess->SetText(pcText != nullptr ? pcText : "");
}

void ReportWin::SetInfoText(const char* pcText)
{
    if (m_pkDetailsInput != nullptr)
        m_pkDetailsInput->SetText(pcText != nullptr ? pcText : "");
}

void ReportWin::SetOkLabel(const char* pcText)
{
    if (m_pkOkLabel != nullptr)
        m_pkOkLabel->SetText(pcText != nullptr ? pcText : "");
}

void ReportWin::ShowOkButton(bool bShow)
{
    if (m_pkOk != nullptr)
        m_pkOk->SetVisible(bShow);
    if (m_pkOkLabel != nullptr)
        m_pkOkLabel->SetVisible(bShow);
}

void ReportWin::OnOk()
{
    if (m_iMode != 0)
    {
        if (m_pkGame != nullptr)
            m_pkGame->SendReportWithdrawal(m_uiReportNumber);
        return;
    }
    const std::string kName = InputText(m_pkNameInput);
    const std::string kDetails = InputText(m_pkDetailsInput);
    const std::string kType = InputText(m_pkTypeInput);
    if (kName.empty())
        Box(kNoNameKey);
    else if (kType.empty())
        Box(kNoTypeKey);
    else if (kDetails.empty())
        Box(kNoDetailsKey);
    else if (m_pkGame != nullptr)
        m_pkGame->SendReportRequest(kName.c_str(), kType.c_str(), kDetails.c_str());
}

void ReportWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kOkCommand)
        OnOk();
    else if (uiA == kCancelCommand || uiA == kCloseCommand)
        PostUiEvent(this, 1, 0, 0);
}

ReportWin* CreateReportWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    return CreateGameWindow<ReportWin>(pkOwner, pkGame);
}
