/*
 * Builds and runs the common part of a chat window: a resizable background holding the line lists,
 * with command, scroll and input controls placed around it. A subclass calls the build steps,
 * starting with BuildFrame, because the later ones attach the materials it makes, and has to
 * assign the columns, the owner and the current list itself. Sizes set in code and resize steps
 * from the background meet in OnEvent, which passes them to ApplyPanelChange to lay out everything
 * again. Button numbers given at build time come back through HandleSharedCommand. Press times
 * stored by OnEvent drive the held scrolling in UpdateScrollingAndImeMarks, and ApplyFade moves
 * the shared fade state on by one step.
 */
#include "client/windows/chat/ChatPanelWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <algorithm>
#include <cstdio>

// Both counts are cut to the array capacities, so Lists() and the button loops cannot run past the
// members: a request for 12 command buttons leaves 9, and one for 7 lists leaves 5.
ChatPanelWin::ChatPanelWin(uint32_t uiListCount, uint32_t uiCommandCount, int32_t iInputTextY)
    : m_uiListCount(std::min(uiListCount, kMaxLists)),
      m_uiCommandCount(std::min(uiCommandCount, kMaxCommandButtons)),
      m_iInputTextY(iInputTextY)
{
}

// Defined here, where the full NiMaterialProperty type is included, because destroying the two
// NiRefPtr members releases their materials.
ChatPanelWin::~ChatPanelWin() = default;

void ChatPanelWin::OnDestroy()
{
    // The emote menu is destroyed through the window manager by hand, before the base class takes
    // the window down.
    UiWindowManager& kUi = UiWindowManager::Get();
    // The manager is asked first because the menu may already have been destroyed elsewhere, which
    // would leave this pointer stale.
    if (m_pkEmoteMenu != nullptr && kUi.IsAlive(m_pkEmoteMenu))
        kUi.DestroyWindow(m_pkEmoteMenu);
    m_pkEmoteMenu = nullptr;
    PgWinFrame::OnDestroy();
}

// ---- Build steps ------------------------------------------------------------------------------------

bool ChatPanelWin::BuildFrame(ChatSceneBuild& rkScene, const char* pcRootNode, PgEventSink* pkListener,
                              const char* pcName, const char* pcSceneFile)
{
    // The texture comes first since the frame image is cut from it; without it the scene is not
    // loaded at all.
    rkScene.m_pkTexture = FindUiTexture(4);
    if (rkScene.m_pkTexture == nullptr)
        return false;
    rkScene.m_spScene = LoadUiScene(pcSceneFile);
    if (!rkScene.m_spScene)
        return false;
    // Two materials are kept apart so that ApplyFade can change the alpha of the frame while the
    // panel and the controls, which use the second one, keep theirs.
    m_spFrameMaterial = MakeChatMaterial();
    m_spControlMaterial = MakeChatMaterial();

    UiNodeImage kFrame;
    if (!BuildUiNodeImage(rkScene.m_spScene.get(), pcRootNode, rkScene.m_pkTexture, kFrame) ||
        !CreateFromImage(kFrame.m_iX, kFrame.m_iY, kFrame.m_spImage.get(), nullptr, pkListener, pcName, 0))
        return false;
    // The frame's position is recorded in the scene record only after the frame exists, so a
    // failed build leaves the origin as it was.
    rkScene.m_iOriginX = kFrame.m_iX;
    rkScene.m_iOriginY = kFrame.m_iY;
    AttachChatMaterial(this, m_spFrameMaterial.get());
    return true;
}

bool ChatPanelWin::BuildPanelAndLists(const ChatSceneBuild& kScene, int32_t iMinWidth, bool bListNames,
                                      int32_t& riBoxX, int32_t& riBoxY, int32_t& riBoxW, int32_t& riBoxH,
                                      uint32_t uiFont)
{
    if (!kScene.NodeRect("ChaBox", 0, 0, riBoxX, riBoxY, riBoxW, riBoxH))
        return false;
    // The size of the box in the scene becomes the default that ReloadLayout returns to, whatever
    // size the user drags the panel to later.
    m_iDefaultPanelWidth = riBoxW;
    m_iDefaultPanelHeight = riBoxH;
    // The line height feeds the height limits below, so a font that reports none ends the build
    // before the background is created.
    const auto iLine = static_cast<int32_t>(GetUiFontHeight(uiFont));
    if (iLine <= 0)
        return false;
    // The panel hears its background's resize steps once, as its parent; were it the background's
    // listener too, every step would reach it twice and a dragged top edge would move the window
    // twice the pointer's way.
    m_pkBackground = CreateSizableFrame(FindUiTexture(11), 7, 7, riBoxX, riBoxY, this, nullptr);
    if (m_pkBackground == nullptr)
        return false;
    m_pkBackground->SetSize(static_cast<uint32_t>(riBoxW), static_cast<uint32_t>(riBoxH));
    m_pkBackground->SetMovable(false);
    m_pkBackground->SetVisible(true);
    m_pkBackground->SetWidthLimits(iMinWidth, 800);
    // The limits grow with the font: a line height of 12 gives 4 * 12 + 8 = 56 up to 40 * 12 + 88
    // = 568 pixels.
    m_pkBackground->SetHeightLimits(4 * iLine + 8, 40 * iLine + 88);
    m_pkBackground->SetResizable(true);
    m_pkBackground->SetEnabled(false);
    AttachChatMaterial(m_pkBackground, m_spControlMaterial.get());

    // The loop takes each slot by reference, so the new lists land in m_apkLists. None of them is
    // made current here.
    for (ChatLineListWin*& rpkList : Lists())
    {
        // A list is inset by 7 pixels on each side, so a 300 by 150 box holds lists of 286 by 136.
        // The clamp to 0 matters for a box under 14 pixels, where a negative size would turn into
        // a huge unsigned one.
        rpkList = CreateChatLineListWin(riBoxX + 7, riBoxY + 7, static_cast<uint32_t>(std::max(riBoxW - 14, 0)),
                                        static_cast<uint32_t>(std::max(riBoxH - 14, 0)), uiFont, bListNames, this);
        if (rpkList == nullptr)
            return false;
        // The owner is handed over as it stands now, so m_pkOwner has to be set before this step.
        rpkList->SetChatOwner(m_pkOwner);
        // Routes the list's events to this window, where OnEvent compares the sender with the
        // current list.
        rpkList->PgEventSink::SetOwner(this);
        rpkList->SetEnabled(false);
    }
    return true;
}

bool ChatPanelWin::BuildCommandPanel(const ChatSceneBuild& kScene, int32_t iCommandX)
{
    // Command 10 is the number HandleSharedCommand uses to show and hide the panel. A missing
    // toggle does not fail the build; only the panel is required.
    m_pkCommandToggle =
        kScene.Button(10, "ChatCommandNor", "ChatCommandClick", "ChatCommandOver", m_pkCommandColumn, iCommandX, 0);
    m_pkCommandPanel = kScene.Image("ChatCommandPanel", m_pkCommandColumn, iCommandX, 0);
    if (m_pkCommandPanel == nullptr)
        return false;
    AttachChatMaterial(m_pkCommandPanel, m_spControlMaterial.get());
    m_pkCommandPanel->SetVisible(false);
    return true;
}

// The position in the returned list is the button index, so entry 0 belongs to command 11 and
// entry 7 to command 18. Reordering entries would put captions on the wrong commands. There are
// eight entries, so a window with nine buttons has to append its own or its last slot stays null.
std::vector<ChatPanelWin::CommandText> ChatPanelWin::SharedCommandTexts(const std::string& kReplyTooltip) const
{
    const std::string kContent = GetTextByHash(0x95876FE6);
    const std::string kWhisperCmd = GetTextByHash(0x43706657);
    // One buffer serves all the texts, so each result is copied into a string before the next one
    // is written. Text beyond 255 bytes is cut off.
    char acBuffer[kTextBytes];
    auto Tip = [&](const char* pcHead) {
        std::snprintf(acBuffer, sizeof(acBuffer), "%s (%s)", pcHead, kContent.c_str());
        return std::string(acBuffer);
    };
    std::snprintf(acBuffer, sizeof(acBuffer), "/w [%s] (%s)", GetTextByHash(0x4965747D), kContent.c_str());
    const std::string kWhisperTip = acBuffer;
    std::snprintf(acBuffer, sizeof(acBuffer), "/%s", kWhisperCmd.c_str());
    const std::string kSlashCmd = acBuffer;
    std::snprintf(acBuffer, sizeof(acBuffer), "/%s (%s)", kWhisperCmd.c_str(), GetTextByHash(0x9D8CC0C7));
    const std::string kSlashTip = acBuffer;
    return {
        {0x3D421B33, "", "", false, true},
        {0xA1DFB4C7, "/w", kWhisperTip, true, true},
        {0xEE4B1720, "/s", Tip("/s"), true, true},
        {0x374D0E99, "/p", Tip("/p"), true, true},
        {0x2F44227B, "/g", Tip("/g"), true, true},
        {0x353D9AAA, kSlashCmd, kSlashTip, true, true},
        // The reply command keeps its tooltip text without a tooltip window, so it never shows.
        {0xEE03CF47, "/r", kReplyTooltip, false, true},
        {0xF650262A, "", "", false, false},
    };
}

void ChatPanelWin::BuildCommandButtons(const ChatSceneBuild& kScene, int32_t iCommandX,
                                       std::span<const CommandText> kTexts)
{
    char acNor[40];
    char acClick[40];
    char acOver[40];
    // The shorter of the button count and the text list decides, so neither the member arrays nor
    // kTexts is read past its end.
    const uint32_t uiCount = std::min<uint32_t>(m_uiCommandCount, static_cast<uint32_t>(kTexts.size()));
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        // Scene names count from 1 while the arrays and commands count from i: index 0 is
        // "Chat_Cmd_Name01_Nor" with command 11, index 7 is "Chat_Cmd_Name08_Nor" with command 18.
        std::snprintf(acNor, sizeof(acNor), "Chat_Cmd_Name%02u_Nor", i + 1);
        std::snprintf(acClick, sizeof(acClick), "Chat_Cmd_Name%02u_Click", i + 1);
        std::snprintf(acOver, sizeof(acOver), "Chat_Cmd_Name%02u_Over", i + 1);
        PgWinBut* pkButton = kScene.Button(11 + i, acNor, acClick, acOver, m_pkCommandColumn, iCommandX, 0);
        m_apkCommandButtons[i] = pkButton;
        // A button absent from the scene leaves a null slot and the rest keep their indexes, which
        // is why users of the array test each entry.
        if (pkButton == nullptr)
            continue;
        AttachChatMaterial(pkButton, m_spControlMaterial.get());
        // Starts hidden like the command panel, so that the first toggle shows both together.
        pkButton->SetVisible(false);
        const CommandText& kCommand = kTexts[i];
        m_apkCommandCaptions[i] = CreateFillText(pkButton, 0, 4, GetTextByHash(kCommand.uiLabelKey));
        if (m_apkCommandCaptions[i] != nullptr)
            m_apkCommandCaptions[i]->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
        m_apkCommandTexts[i] = CreateFillText(pkButton, 0, 6, kCommand.bShortcut ? kCommand.kShortcut.c_str() : "");
        if (!kCommand.kTooltip.empty())
            pkButton->SetTooltipText(kCommand.kTooltip.c_str());
        pkButton->SetTooltipWindow(kCommand.bSharedTooltip ? GetSharedUiTooltip() : nullptr);
    }
}

void ChatPanelWin::BuildScrollColumn(const ChatSceneBuild& kScene, int32_t iScrollX, int32_t iScrollY)
{
    // Numbers 0, 1 and 2 are the scroll cases of HandleSharedCommand. Any of the three buttons may
    // be missing, and the code that uses them checks for that.
    m_pkScrollUp = kScene.Button(0, "PreUpNor", "PreUpClick", "PreUpOver", m_pkScrollColumn, iScrollX, iScrollY);
    m_pkScrollDown =
        kScene.Button(1, "NextDownNor", "NextDownClick", "NextDownOver", m_pkScrollColumn, iScrollX, iScrollY);
    m_pkNewest = kScene.Button(2, "DownNor", "DownClick", "DownOver", m_pkScrollColumn, iScrollX, iScrollY);
    for (PgWin* pkButton : {static_cast<PgWin*>(m_pkScrollUp), static_cast<PgWin*>(m_pkScrollDown),
                            static_cast<PgWin*>(m_pkNewest)})
        if (pkButton != nullptr)
        {
            AttachChatMaterial(pkButton, m_spControlMaterial.get());
            // Presses on the scroll buttons reach the window (their press times).
            pkButton->PgEventSink::SetOwner(this);
        }
}

// Returns null when the node is missing or the frame cannot be created. The node's rectangle goes
// back through the reference parameters, so the caller can place its own controls by it.
PgWinSizableFrame* ChatPanelWin::BuildInputFrame(const ChatSceneBuild& kScene, const char* pcNode, int32_t iScrollX,
                                                 int32_t iScrollY, int32_t& riX, int32_t& riY, int32_t& riW,
                                                 int32_t& riH)
{
    if (!kScene.NodeRect(pcNode, iScrollX, iScrollY, riX, riY, riW, riH))
        return nullptr;
    PgWinSizableFrame* pkPanel = CreateSizableFrame(FindUiTexture(11), 7, 7, riX, riY, m_pkScrollColumn, this);
    if (pkPanel == nullptr)
        return nullptr;
    pkPanel->SetSize(static_cast<uint32_t>(riW), static_cast<uint32_t>(riH));
    pkPanel->SetMovable(false);
    // The resize case in OnEvent does not look at the sender, so a step reported by this frame
    // would be applied to the background's layout; the input frame therefore stays fixed and
    // PlaceInput alone sizes it.
    pkPanel->SetResizable(false);
    pkPanel->SetVisible(false);
    pkPanel->SetEnabled(false);
    AttachChatMaterial(pkPanel, m_spControlMaterial.get());
    return pkPanel;
}

void ChatPanelWin::BuildImeMarks(const ChatSceneBuild& kScene, int32_t iScrollX, int32_t iScrollY)
{
    m_pkImeNative = kScene.Image("ChaK", m_pkScrollColumn, iScrollX, iScrollY);
    m_pkImeAlpha = kScene.Image("ChaE", m_pkScrollColumn, iScrollX, iScrollY);
    for (PgWinImage* pkImage : {m_pkImeNative, m_pkImeAlpha})
        if (pkImage != nullptr)
        {
            // Both marks stay hidden until UpdateScrollingAndImeMarks finds the input panel
            // visible and picks one by mode.
            pkImage->SetVisible(false);
            AttachChatMaterial(pkImage, m_spControlMaterial.get());
        }
}

// ---- Panel ------------------------------------------------------------------------------------------

void ChatPanelWin::GetPanelSize(int32_t& riWidth, int32_t& riHeight) const
{
    // Without a background both sizes are reported as 0 rather than left unset.
    riWidth = m_pkBackground != nullptr ? m_pkBackground->GetWidth() : 0;
    riHeight = m_pkBackground != nullptr ? m_pkBackground->GetHeight() : 0;
}

void ChatPanelWin::ResizePanel(int32_t iWidth, int32_t iHeight)
{
    // Negative sizes are refused because the casts below would turn them into huge unsigned
    // values.
    if (m_pkBackground == nullptr || iWidth < 0 || iHeight < 0)
        return;
    // The old size has to be read before SetSize, since the change is the difference between the
    // two.
    const int32_t iOldW = m_pkBackground->GetWidth();
    const int32_t iOldH = m_pkBackground->GetHeight();
    m_pkBackground->SetSize(static_cast<uint32_t>(iWidth), static_cast<uint32_t>(iHeight));
    // Growing from 300 by 150 to 350 by 170 gives {-50, 0, 50, 20}: the left edge moves out by 50,
    // the right edge and the top stay put, and the bottom drops by 20.
    SizableFrameResize kChange{iOldW - iWidth, 0, iWidth - iOldW, iHeight - iOldH};
    // The event carries the address of a local variable, so it is valid only during this call and
    // a receiver must not keep it.
    SendEvent(PgWinSizableFrame::kResizeEvent, reinterpret_cast<uintptr_t>(&kChange), this);
}

// Works on a background that already has its new size; only its position and the things around it
// are still to be moved. The new sizes are read back from the background.
void ChatPanelWin::ApplyPanelChange(int32_t iDX, int32_t iDY, int32_t iDW, int32_t)
{
    if (m_pkBackground == nullptr)
        return;
    // A dragged top edge moves the whole window, and the background keeps its own Y inside it.
    SetPosition(GetX(), GetY() + iDY);
    m_pkBackground->SetPosition(m_pkBackground->GetX() + iDX, m_pkBackground->GetY());
    // A width change without a left shift means that the right edge was dragged. The window then
    // follows that edge and the background steps back by the same amount: for 50 pixels the window
    // goes right by 50 and the background left by 50, so its left edge stays in place on screen.
    if (iDW != 0 && iDX == 0)
    {
        SetPosition(GetX() + iDW, GetY());
        m_pkBackground->SetPosition(m_pkBackground->GetX() - iDW, m_pkBackground->GetY());
    }
    const auto iBorderX = static_cast<int32_t>(m_pkBackground->GetCornerWidth());
    const auto iBorderY = static_cast<int32_t>(m_pkBackground->GetCornerHeight());
    // The lists get what the border leaves on both sides, never less than 0, so the unsigned casts
    // below cannot wrap.
    const int32_t iInnerW = std::max(m_pkBackground->GetWidth() - 2 * iBorderX, 0);
    const int32_t iInnerH = std::max(m_pkBackground->GetHeight() - 2 * iBorderY, 0);
    for (ChatLineListWin* pkList : Lists())
    {
        if (pkList == nullptr)
            continue;
        pkList->SetPosition(m_pkBackground->GetX() + iBorderX, m_pkBackground->GetY() + iBorderY);
        pkList->SetWidth(static_cast<uint32_t>(iInnerW));
        pkList->SetHeight(static_cast<uint32_t>(iInnerH));
        pkList->Update(0.0f);
    }
    const int32_t iPanelW = m_pkBackground->GetWidth();
    const int32_t iPanelH = m_pkBackground->GetHeight();
    // The columns are placed from the window's right side, where the panel ends: with a window 40
    // wide and a panel 300 wide the left edge is at -260. The command column keeps its height,
    // while the scroll and filter columns move to the panel's bottom.
    if (m_pkCommandColumn != nullptr)
        m_pkCommandColumn->SetPosition(GetWidth() - iPanelW, m_pkCommandColumn->GetY());
    if (m_pkScrollColumn != nullptr)
        m_pkScrollColumn->SetPosition(GetWidth() - iPanelW, iPanelH);
    if (m_pkFilterColumn != nullptr)
        m_pkFilterColumn->SetPosition(GetWidth(), iPanelH);
    // Comes last because the input row takes its width from the resized background.
    PlaceInput();
}

void ChatPanelWin::PlaceInput()
{
    if (m_pkInputPanel == nullptr || m_pkBackground == nullptr)
        return;
    // The input panel is narrower than the background by a fixed difference: with a difference of
    // 40, a background of 300 gives a panel of 260 and an input line of 256. Its height is kept.
    m_pkInputPanel->SetSize(
        static_cast<uint32_t>(std::max(m_pkBackground->GetWidth() - m_iInputWidthDifference, 0)),
        static_cast<uint32_t>(m_pkInputPanel->GetHeight()));
    if (m_pkInput != nullptr)
    {
        m_pkInput->SetWidth(static_cast<uint32_t>(std::max(m_pkInputPanel->GetWidth() - 4, 0)));
        m_pkInput->SetHeight(static_cast<uint32_t>(std::max(m_pkInputPanel->GetHeight() - 1, 0)));
        m_pkInput->SetPosition(m_pkInputPanel->GetX() + 4, m_pkInputPanel->GetY() + m_iInputTextY);
    }
}

uint32_t ChatPanelWin::ResizeCursorState() const
{
    // A panel that is not fully faded in reports the normal cursor, even during a resize.
    if (m_pkBackground == nullptr || m_kFade.m_fAlpha < 1.0f)
        return 0;
    // Tested before the corner, so the resize state holds when the pointer runs ahead of the edge
    // it drags.
    if (m_pkBackground->IsResizing())
        return 2;
    return PointerOnWindowCorner(m_pkBackground) ? 1 : 0;
}

bool ChatPanelWin::StaysVisible() const
{
    // With no owner to ask, auto-hide counts as off.
    return m_pkOwner == nullptr || !m_pkOwner->IsChatAutoHide();
}

// ---- Frame ------------------------------------------------------------------------------------------

void ChatPanelWin::UpdateScrollingAndImeMarks()
{
    const WindowClockTime kClock = GetWindowClock();
    if (m_pkCurrentList != nullptr)
    {
        // Each pass moves the press time on by 0.1 s instead of setting it to now, so a slow frame
        // catches up and no time is lost: 0.35 s after the press the list scrolls three lines and
        // 0.05 s carries over to the next frame.
        if (m_pkScrollUp != nullptr && m_pkScrollUp->GetLook() == PgWinBut::LOOK_PRESSED)
            for (; kClock.fNow - m_fScrollUpPressTime >= 0.1f; m_fScrollUpPressTime += 0.1f)
                m_pkCurrentList->ScrollUp();
        if (m_pkScrollDown != nullptr && m_pkScrollDown->GetLook() == PgWinBut::LOOK_PRESSED)
            for (; kClock.fNow - m_fScrollDownPressTime >= 0.1f; m_fScrollDownPressTime += 0.1f)
                m_pkCurrentList->ScrollDown();
    }
    // Skipped while the input panel is hidden, otherwise the marks that HideInputRow has just
    // hidden would come back on the next frame.
    if (m_pkInputPanel != nullptr && m_pkInputPanel->IsVisible() && m_pkInput != nullptr)
    {
        // Mode 1 shows the first mark and mode 2 the second; for other values both are hidden.
        const int32_t iMode = m_pkInput->GetImeMode();
        if (m_pkImeNative != nullptr)
            m_pkImeNative->SetVisible(iMode == 1);
        if (m_pkImeAlpha != nullptr)
            m_pkImeAlpha->SetVisible(iMode == 2);
    }
}

bool ChatPanelWin::ApplyFade(bool bHovered, float fDelayRate)
{
    // The resize state goes into the fade step as well as the hover, since the pointer can leave
    // the panel during a drag.
    const bool bResizing = m_pkBackground != nullptr && m_pkBackground->IsResizing();
    const bool bShown = m_kFade.Step(bHovered, bResizing, GetWindowClock().fStep, fDelayRate);
    if (m_pkBackground != nullptr)
        m_pkBackground->SetVisible(bShown);
    // The window is enabled and disabled along with the background.
    SetEnabled(bShown);
    if (m_spFrameMaterial)
    {
        m_spFrameMaterial->SetAlpha(m_kFade.MaterialAlpha());
        // Raised after the alpha is set, so that code comparing revisions sees the material as
        // changed.
        m_spFrameMaterial->IncrementRevisionID();
    }
    return bShown;
}

void ChatPanelWin::HideInputRow()
{
    // The casts give the list one element type; the panel and the marks are of different classes
    // and the braces could not be deduced without them.
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkInputPanel), static_cast<PgWin*>(m_pkImeNative),
                         static_cast<PgWin*>(m_pkImeAlpha)})
        if (pkWin != nullptr)
            pkWin->SetVisible(false);
}

void ChatPanelWin::OpenMenuAtPointer(StackPanelWin* pkMenu)
{
    if (pkMenu == nullptr)
        return;
    UiWindowManager& kUi = UiWindowManager::Get();
    pkMenu->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
    kUi.OpenPopup(nullptr, pkMenu);
}

void ChatPanelWin::ToggleLock()
{
    if (m_pkLock == nullptr)
        return;
    // The new state is the opposite of the button's present one, and it is applied to three places
    // that must agree: the button, the window's movability and the background's lock.
    const bool bLocked = !m_pkLock->IsToggled();
    m_pkLock->SetToggle(bLocked);
    SetMovable(!bLocked);
    if (m_pkBackground != nullptr)
        m_pkBackground->SetLocked(bLocked);
}

// A known command answers true even when its target is missing, so the caller does not go on to
// treat it as one of its own.
bool ChatPanelWin::HandleSharedCommand(uintptr_t uiCommand)
{
    switch (uiCommand)
    {
        case 0:
            if (m_pkCurrentList != nullptr)
                m_pkCurrentList->ScrollUp();
            return true;
        case 1:
            if (m_pkCurrentList != nullptr)
                m_pkCurrentList->ScrollDown();
            return true;
        case 2:
            if (m_pkCurrentList != nullptr)
                m_pkCurrentList->ScrollToNewest();
            return true;
        case 9:
            if (m_pkOwner != nullptr)
                m_pkOwner->RequestDept32Cmd5();
            return true;
        case 10:
            if (m_pkCommandPanel != nullptr)
            {
                const bool bShow = !m_pkCommandPanel->IsVisible();
                m_pkCommandPanel->SetVisible(bShow);
                // The buttons are created in the command column beside the panel, not inside it,
                // so each has to be shown or hidden along with it.
                for (PgWinBut* pkButton : m_apkCommandButtons)
                    if (pkButton != nullptr)
                        pkButton->SetVisible(bShow);
            }
            return true;
        // This is also the number of the eighth command button, which BuildCommandButtons creates
        // as 11 + 7.
        case 18:
            OpenMenuAtPointer(m_pkEmoteMenu);
            return true;
        default:
            return false;
    }
}

void ChatPanelWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    switch (iKind)
    {
        case UI_RAW_LEFT_PRESSED:
            // A press on the panel or the current list resets the hover delay used by the fade. A
            // press on a scroll button records its time instead, from which
            // UpdateScrollingAndImeMarks counts the repeats.
            if (pkSender == m_pkBackground || (pkSender != nullptr && pkSender == m_pkCurrentList))
                m_kFade.m_fHoverDelay = 0.0f;
            else if (pkSender != nullptr && pkSender == m_pkScrollDown)
                m_fScrollDownPressTime = GetWindowClock().fNow;
            else if (pkSender != nullptr && pkSender == m_pkScrollUp)
                m_fScrollUpPressTime = GetWindowClock().fNow;
            break;
        case UI_RAW_RIGHT_PRESSED:
            if (pkSender == m_pkBackground || (pkSender != nullptr && pkSender == m_pkCurrentList))
                m_kFade.m_fHoverDelay = 0.0f;
            break;
        case PgWinSizableFrame::kResizeEvent:
            // The data is the address of the change, so 0 means there is nothing to apply.
            // ResizePanel and a user's drag both arrive here and get the same layout.
            if (uiData != 0)
            {
                const auto* pkChange = reinterpret_cast<const SizableFrameResize*>(uiData);
                ApplyPanelChange(pkChange->m_iDeltaX, pkChange->m_iDeltaY, pkChange->m_iDeltaWidth,
                                 pkChange->m_iDeltaHeight);
            }
            break;
        case PopupMenuEntry::kChoiceKind:
            if (uiData != 0)
                OnMenuChoice(*reinterpret_cast<const PopupChoice*>(uiData));
            break;
        default:
            break;
    }
}
