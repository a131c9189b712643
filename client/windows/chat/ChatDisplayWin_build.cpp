// The build of the chat output window from "Game\Chatting.nif", and the menu helpers that both
// chat display windows use.
#include "client/data/ActionViewInfoTable.h"
#include "client/data/TextLookup.h"
#include "client/ui/EditBoxWin.h"
#include "client/ui/PgWinBut.h"
#include "client/ui/PgWinSizableFrame.h"
#include "client/ui/PgWinText.h"
#include "client/ui/PopupMenu.h"
#include "client/ui/SlideListWin.h"
#include "client/ui/UiSceneHelpers.h"
#include "client/ui/UiSceneSeam.h"
#include "client/ui/UiWindowManager.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatLineListWin.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <string>

StackPanelWin* CreateChatMenu(PgEventSink* pkListener)
{
    StackPanelWin* pkMenu = CreateStackPanelWin(FindUiTexture(1), 4, 4, pkListener);
    if (pkMenu != nullptr)
        pkMenu->SetVisible(false);
    return pkMenu;
}

bool AddChatMenuEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId)
{
    if (pkMenu == nullptr)
        return false;
    PopupMenuItem* pkItem = CreatePopupMenuItem(pcLabel, uiId, 0, nullptr, nullptr, 0, false);
    if (pkItem == nullptr)
        return false;
    pkItem->SetTag(uiId);
    if (!pkMenu->AddItem(pkItem))
    {
        UiWindowManager::Get().DestroyWindow(pkItem);
        return false;
    }
    return true;
}

namespace
{
// A check entry (the filter menus), with the id as command and tag.
bool AddChatCheckEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId)
{
    if (pkMenu == nullptr)
        return false;
    PopupMenuCheckItem* pkItem = CreatePopupMenuLabel(pcLabel, uiId, 0, nullptr, nullptr, 0);
    if (pkItem == nullptr)
        return AddChatMenuEntry(pkMenu, pcLabel, uiId);
    pkItem->SetTag(uiId);
    if (!pkMenu->AddItem(pkItem))
    {
        UiWindowManager::Get().DestroyWindow(pkItem);
        return false;
    }
    return true;
}
}  // namespace

void SetChatMenuCheck(StackPanelWin* pkMenu, uint32_t uiEntry, bool bChecked)
{
    if (pkMenu == nullptr)
        return;
    PopupCheckState kState{uiEntry, bChecked ? 1u : 0u};
    pkMenu->BroadcastDown(PopupMenuEntry::kCheckKind, reinterpret_cast<uintptr_t>(&kState), pkMenu);
}

uint32_t FillEmoteMenu(StackPanelWin* pkMenu)
{
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    if (pkMenu == nullptr || pkTable == nullptr)
        return 0;
    uint32_t uiTaken = 0;
    for (uint32_t i = 0; i < pkTable->GetRowCount() && uiTaken < ChatDisplayWin::kEmoteLimit; ++i)
    {
        // Rows too short for the fields are not emotes.
        ByteReader kRow = pkTable->GetRowReader(i);
        char acName[33] = {};
        kRow.Seek(33);
        kRow.FieldText(acName, sizeof(acName), 32);
        kRow.Seek(65);
        const uint16_t usLinkedView = kRow.U16();
        kRow.Seek(101);
        const uint32_t uiType = kRow.U32();
        if (!kRow.Ok() || usLinkedView != 0xFFFF || uiType != 1)
            continue;
        if (AddChatMenuEntry(pkMenu, acName, 59 + uiTaken))
            ++uiTaken;
    }
    pkMenu->Layout(0);
    pkMenu->SetVisible(false);
    return uiTaken;
}

bool ChatDisplayWin::BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    m_pkOwner = pkOwner;
    ChatSceneBuild kScene;
    kScene.m_pkTexture = FindUiTexture(4);
    if (kScene.m_pkTexture == nullptr)
        return false;
    kScene.m_spScene = LoadUiScene("Game\\Chatting.nif");
    if (!kScene.m_spScene)
        return false;
    m_spFrameMaterial = MakeChatMaterial();
    m_spControlMaterial = MakeChatMaterial();

    UiNodeImage kFrame;
    if (!BuildUiNodeImage(kScene.m_spScene.get(), "Frame", kScene.m_pkTexture, kFrame) ||
        !CreateFromImage(kFrame.m_iX, kFrame.m_iY, kFrame.m_spImage.get(), nullptr, pkListener, "ChatDisplayWin", 0))
        return false;
    kScene.m_iOriginX = kFrame.m_iX;
    kScene.m_iOriginY = kFrame.m_iY;
    AttachChatMaterial(this, m_spFrameMaterial.get());

    int32_t iBoxX = 0;
    int32_t iBoxY = 0;
    int32_t iBoxW = 0;
    int32_t iBoxH = 0;
    if (!kScene.NodeRect("ChaBox", 0, 0, iBoxX, iBoxY, iBoxW, iBoxH))
        return false;
    m_iDefaultPanelWidth = iBoxW;
    m_iDefaultPanelHeight = iBoxH;
    const auto iLine = static_cast<int32_t>(GetUiFontHeight(0));
    if (iLine <= 0)
        return false;
    m_pkBackground = CreateSizableFrame(FindUiTexture(11), 7, 7, iBoxX, iBoxY, this, this);
    if (m_pkBackground == nullptr)
        return false;
    m_pkBackground->SetSize(static_cast<uint32_t>(iBoxW), static_cast<uint32_t>(iBoxH));
    m_pkBackground->SetMovable(false);
    m_pkBackground->SetVisible(true);
    m_pkBackground->SetWidthLimits(100, 800);
    m_pkBackground->SetHeightLimits(4 * iLine + 8, 40 * iLine + 88);
    m_pkBackground->SetResizable(true);
    m_pkBackground->SetEnabled(false);
    AttachChatMaterial(m_pkBackground, m_spControlMaterial.get());

    for (ChatLineListWin*& rpkList : m_apkLists)
    {
        rpkList = CreateChatLineListWin(iBoxX + 7, iBoxY + 7, static_cast<uint32_t>(std::max(iBoxW - 14, 0)),
                                        static_cast<uint32_t>(std::max(iBoxH - 14, 0)), 0, false, this);
        if (rpkList == nullptr)
            return false;
        rpkList->SetChatOwner(pkOwner);
        rpkList->PgEventSink::SetOwner(this);
        rpkList->SetEnabled(false);
    }

    // The command column.
    const int32_t iCommandX = GetWidth() - iBoxW;
    m_pkCommandColumn = CreateContainerWin(iCommandX, 0, 1, 1, this);
    m_pkChannelButton = kScene.Button(3, "Panel01", nullptr, nullptr, m_pkCommandColumn, iCommandX, 0);
    if (m_pkChannelButton != nullptr)
    {
        m_pkChannelButton->SetTooltipText(GetTextByHash(0xA2F5CBF0));
        m_pkChannelButton->SetTooltipWindow(GetSharedUiTooltip());
        m_pkChannelCaption = CreateFillText(m_pkChannelButton, 0, 5, GetTextByHash(0xEF05252B));
        AttachChatMaterial(m_pkChannelCaption, m_spFrameMaterial.get());
    }
    m_pkCommandToggle =
        kScene.Button(10, "ChatCommandNor", "ChatCommandClick", "ChatCommandOver", m_pkCommandColumn, iCommandX, 0);
    AttachChatMaterial(m_pkCommandToggle, m_spControlMaterial.get());
    m_pkCommandPanel = kScene.Image("ChatCommandPanel", m_pkCommandColumn, iCommandX, 0);
    if (m_pkCommandPanel == nullptr)
        return false;
    AttachChatMaterial(m_pkCommandPanel, m_spControlMaterial.get());
    m_pkCommandPanel->SetVisible(false);

    struct CommandText
    {
        uint32_t uiLabelKey;
        std::string kShortcut;
        std::string kTooltip;
        bool bSharedTooltip;
        bool bShortcut;
    };
    const std::string kContent = GetTextByHash(0x95876FE6);
    const std::string kWhisperCmd = GetTextByHash(0x43706657);
    char acBuffer[kTextBytes];
    std::snprintf(acBuffer, sizeof(acBuffer), "/w [%s] (%s)", GetTextByHash(0x4965747D), kContent.c_str());
    const std::string kWhisperTip = acBuffer;
    auto Tip = [&](const char* pcHead, const std::string& kText) {
        std::snprintf(acBuffer, sizeof(acBuffer), "%s (%s)", pcHead, kText.c_str());
        return std::string(acBuffer);
    };
    std::snprintf(acBuffer, sizeof(acBuffer), "/%s", kWhisperCmd.c_str());
    const std::string kSlashCmd = acBuffer;
    std::snprintf(acBuffer, sizeof(acBuffer), "/%s (%s)", kWhisperCmd.c_str(), GetTextByHash(0x9D8CC0C7));
    const std::string kSlashTip = acBuffer;
    const CommandText akCommands[kCommandButtonCount] = {
        {0x3D421B33, "", "", false, true},
        {0xA1DFB4C7, "/w", kWhisperTip, true, true},
        {0xEE4B1720, "/s", Tip("/s", kContent), true, true},
        {0x374D0E99, "/p", Tip("/p", kContent), true, true},
        {0x2F44227B, "/g", Tip("/g", kContent), true, true},
        {0x353D9AAA, kSlashCmd, kSlashTip, true, true},
        // The reply command's tooltip is kept without a tooltip window, so it never shows.
        {0xEE03CF47, "/r", "/r (\xB4\xEB\xC8\xAD\xB3\xBB\xBF\xEB)", false, true},
        {0xF650262A, "", "", false, false},
    };
    char acNor[40];
    char acClick[40];
    char acOver[40];
    for (uint32_t i = 0; i < kCommandButtonCount; ++i)
    {
        std::snprintf(acNor, sizeof(acNor), "Chat_Cmd_Name%02u_Nor", i + 1);
        std::snprintf(acClick, sizeof(acClick), "Chat_Cmd_Name%02u_Click", i + 1);
        std::snprintf(acOver, sizeof(acOver), "Chat_Cmd_Name%02u_Over", i + 1);
        PgWinBut* pkButton = kScene.Button(11 + i, acNor, acClick, acOver, m_pkCommandColumn, iCommandX, 0);
        m_apkCommandButtons[i] = pkButton;
        if (pkButton == nullptr)
            continue;
        AttachChatMaterial(pkButton, m_spControlMaterial.get());
        pkButton->SetVisible(false);
        const CommandText& kCommand = akCommands[i];
        m_apkCommandCaptions[i] = CreateFillText(pkButton, 0, 4, GetTextByHash(kCommand.uiLabelKey));
        if (m_apkCommandCaptions[i] != nullptr)
            m_apkCommandCaptions[i]->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
        m_apkCommandTexts[i] = CreateFillText(pkButton, 0, 6, kCommand.bShortcut ? kCommand.kShortcut.c_str() : "");
        if (!kCommand.kTooltip.empty())
            pkButton->SetTooltipText(kCommand.kTooltip.c_str());
        pkButton->SetTooltipWindow(kCommand.bSharedTooltip ? GetSharedUiTooltip() : nullptr);
    }
    m_pkLock = kScene.Toggle(19, "UnlockNor", "lockNor", m_pkCommandColumn, iCommandX, 0);
    AttachChatMaterial(m_pkLock, m_spControlMaterial.get());

    // The filter column at the window's right edge, below the background.
    m_pkFilterColumn = CreateContainerWin(GetWidth(), iBoxY + iBoxH, 1, 1, this);
    m_pkFilterButton =
        kScene.Button(8, "FillterNor", "FillterClick", "FillterOver", m_pkFilterColumn, GetWidth(), iBoxY + iBoxH);
    if (m_pkFilterButton != nullptr)
    {
        m_pkFilterButton->SetTooltipText(GetTextByHash(0xF6FF2527));
        m_pkFilterButton->SetTooltipWindow(GetSharedUiTooltip());
    }
    m_pkEmoteButton = kScene.Button(0, "Emoticon", nullptr, nullptr, this, 0, 0);
    if (m_pkEmoteButton != nullptr)
    {
        AttachChatMaterial(m_pkEmoteButton, m_spControlMaterial.get());
        m_pkEmoteButton->SetVisible(false);
    }

    // Menus: the line-kind filter, the emotes and the channels.
    m_pkFilterMenu = CreateChatMenu(this);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xEF05252B), 17);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xF54E1743), 18);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xF605CB45), 19);
    AddChatCheckEntry(m_pkFilterMenu, GetTextByHash(0xEEFCDF27), 20);
    if (m_pkFilterMenu != nullptr)
    {
        m_pkFilterMenu->Layout(0);
        m_pkFilterMenu->SetVisible(false);
    }
    m_pkEmoteMenu = CreateChatMenu(this);
    FillEmoteMenu(m_pkEmoteMenu);
    m_pkTargetMenu = CreateChatMenu(this);
    m_spChannelMenu = m_pkTargetMenu;
    AddChatMenuEntry(m_pkTargetMenu, GetTextByHash(0xEF05252B), 25);
    AddChatMenuEntry(m_pkTargetMenu, GetTextByHash(0xF605CB45), 26);
    AddChatMenuEntry(m_pkTargetMenu, GetTextByHash(0xEEFCDF27), 27);
    if (m_pkTargetMenu != nullptr)
    {
        m_pkTargetMenu->Layout(0);
        m_pkTargetMenu->SetVisible(false);
    }

    // The scroll column and the input row.
    const int32_t iScrollX = GetWidth() - iBoxW;
    const int32_t iScrollY = iBoxY + iBoxH;
    m_pkScrollColumn = CreateContainerWin(iScrollX, iScrollY, 1, 1, this);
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
    int32_t iInX = 0;
    int32_t iInY = 0;
    int32_t iInW = 0;
    int32_t iInH = 0;
    if (!kScene.NodeRect("ChaMsgView", iScrollX, iScrollY, iInX, iInY, iInW, iInH))
        return false;
    m_pkInputPanel = CreateSizableFrame(FindUiTexture(11), 7, 7, iInX, iInY, m_pkScrollColumn, this);
    if (m_pkInputPanel == nullptr)
        return false;
    m_pkInputPanel->SetSize(static_cast<uint32_t>(iInW), static_cast<uint32_t>(iInH));
    m_pkInputPanel->SetMovable(false);
    m_pkInputPanel->SetResizable(false);
    m_pkInputPanel->SetVisible(false);
    m_pkInputPanel->SetEnabled(false);
    AttachChatMaterial(m_pkInputPanel, m_spControlMaterial.get());
    m_pkInput = CreateEditBox(iInX + 4, iInY + 6, static_cast<uint32_t>(std::max(iInW - 4, 0)),
                              static_cast<uint32_t>(std::max(iInH - 1, 0)), m_pkScrollColumn, 0x50000000u, 128, 1,
                              true, 0, false);
    if (m_pkInput != nullptr)
    {
        m_pkInput->SetImeNativeMode(1);
        m_pkInput->SetEnabled(false);
    }
    m_pkImeNative = kScene.Image("ChaK", m_pkScrollColumn, iScrollX, iScrollY);
    m_pkImeAlpha = kScene.Image("ChaE", m_pkScrollColumn, iScrollX, iScrollY);
    for (PgWinImage* pkImage : {m_pkImeNative, m_pkImeAlpha})
        if (pkImage != nullptr)
        {
            pkImage->SetVisible(false);
            AttachChatMaterial(pkImage, m_spControlMaterial.get());
        }

    m_iInputWidthDifference = iBoxW - iInW;
    m_uiChannel = 0;
    SelectList(0);
    if (m_pkChannelCaption != nullptr)
        m_pkChannelCaption->SetText(GetTextByHash(0xEF05252B));
    const UiWindowManager& kUi = UiWindowManager::Get();
    SetPosition(0, static_cast<int32_t>(0.8f * static_cast<float>(kUi.GetScreenHeight())));
    return true;
}
