// The build of the tabbed chat window from "Game\Chatting.nif".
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
#include "client/ui/WinStateImage.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/core/property/NiMaterialProperty.h"

#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kTabLabelKeys[ChatDisplayWin2::kTabCount] = {0xF54E1743, 0xF605CB45, 0xEEFCDF27, 0x86A3E3E4,
                                                                0xEF05252B};
// Tab button n (1..5) is tab n for 1..4 and the general tab for 5.
constexpr uint32_t kTabOfButton[ChatDisplayWin2::kTabCount] = {1, 2, 3, 4, 0};

bool AddTabCheckEntry(StackPanelWin* pkMenu, const char* pcLabel, uint32_t uiId)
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

bool ChatDisplayWin2::BuildSpamControls(const ChatSceneBuild& kScene, int32_t iCX, int32_t iCY)
{
    m_pkSpamButton = kScene.Button(28, "SpamBlockNor", "SpamBlockClick", "SpamBlockOver", m_pkCommandColumn, iCX, iCY);
    m_pkSpamPanel = kScene.Image("SpamBlockPanel", m_pkCommandColumn, iCX, iCY);
    if (m_pkSpamPanel != nullptr)
    {
        AttachChatMaterial(m_pkSpamPanel, m_spControlMaterial.get());
        m_pkSpamPanel->SetEnabled(false);
    }
    UiNodeImage kThumb;
    if (BuildUiNodeImage(kScene.m_spScene.get(), "SpamMovingPoint", kScene.m_pkTexture, kThumb))
    {
        m_pkSpamSlider = CreateSlideBar(kScene.m_spScene.get(), "SpamBlockSlideBar", "SpamBlockLow", "SpamBlockHigh",
                                        kThumb.m_spImage.get(), 0, m_pkCommandColumn);
        if (m_pkSpamSlider != nullptr)
        {
            m_pkSpamSlider->SetPosition(-kScene.m_iOriginX - iCX, -kScene.m_iOriginY - iCY);
            m_pkSpamSlider->m_uiCommandId = 29;
            m_pkSpamSlider->SetRange(11);
            m_pkSpamSlider->SetPos(9);
            AttachChatMaterial(m_pkSpamSlider, m_spControlMaterial.get());
            // The marker's tooltip shows the slider position.
            m_spSpamMarker = m_pkSpamSlider->GetThumb();
            if (m_spSpamMarker)
            {
                m_spSpamMarker->SetTooltipText("0");
                m_spSpamMarker->SetTooltipWindow(GetSharedUiTooltip());
            }
        }
    }
    m_pkSpamLevelCaption = kScene.TextAt("SpamFiltering", GetText2ByHash(0x26544341), 4, m_pkCommandColumn, iCX, iCY);
    AttachChatMaterial(m_pkSpamLevelCaption, m_spFrameMaterial.get());
    m_pkSpamCheck = kScene.Toggle(30, "SpamOnOffNor", "SpamOnOffClick", m_pkCommandColumn, iCX, iCY);
    m_pkSpamCheckCaption = kScene.TextAt("SpamOnOff", GetText2ByHash(0x294D858C), 4, m_pkCommandColumn, iCX, iCY);
    m_pkShowFiltered = kScene.Toggle(27, "SpamViewNor", "SpamViewClick", m_pkCommandColumn, iCX, iCY);
    m_pkShowFilteredCaption = kScene.TextAt("SpamView", GetText2ByHash(0x6D8EA7D6), 4, m_pkCommandColumn, iCX, iCY);
    if (m_pkSpamCheck != nullptr)
        m_pkSpamCheck->SetToggle(true);
    if (m_pkShowFiltered != nullptr)
        m_pkShowFiltered->SetToggle(false);
    for (PgWin* pkWin : {m_pkSpamPanel, static_cast<PgWin*>(m_pkSpamSlider), static_cast<PgWin*>(m_pkSpamLevelCaption),
                         static_cast<PgWin*>(m_pkSpamCheck), static_cast<PgWin*>(m_pkSpamCheckCaption),
                         static_cast<PgWin*>(m_pkShowFiltered), static_cast<PgWin*>(m_pkShowFilteredCaption)})
        if (pkWin != nullptr)
            pkWin->SetVisible(false);
    // The general list follows the toggles; the threshold follows the slider.
    if (m_apkLists[TAB_GENERAL] != nullptr)
    {
        m_apkLists[TAB_GENERAL]->m_ucSpamCheck = m_pkSpamCheck != nullptr && m_pkSpamCheck->IsToggled() ? 1 : 0;
        m_apkLists[TAB_GENERAL]->m_ucShowHidden = m_pkShowFiltered != nullptr && m_pkShowFiltered->IsToggled() ? 1 : 0;
    }
    SetSpamThreshold(SpamThresholdPercent());
    return true;
}

bool ChatDisplayWin2::BuildWindow(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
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
    if (!BuildUiNodeImage(kScene.m_spScene.get(), "Panel", kScene.m_pkTexture, kFrame) ||
        !CreateFromImage(kFrame.m_iX, kFrame.m_iY, kFrame.m_spImage.get(), nullptr, pkListener, "ChatDisplayWin2", 0))
        return false;
    kScene.m_iOriginX = kFrame.m_iX;
    kScene.m_iOriginY = kFrame.m_iY;
    SetMovable(false);
    AttachChatMaterial(this, m_spFrameMaterial.get());
    SetTooltipText(GetTextByHash(0xA1ACEDF7));
    SetTooltipWindow(GetSharedUiTooltip());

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
    m_pkBackground->SetWidthLimits(400, 800);
    m_pkBackground->SetHeightLimits(4 * iLine + 8, 40 * iLine + 88);
    m_pkBackground->SetResizable(true);
    m_pkBackground->SetEnabled(false);
    AttachChatMaterial(m_pkBackground, m_spControlMaterial.get());

    for (ChatLineListWin*& rpkList : m_apkLists)
    {
        rpkList = CreateChatLineListWin(iBoxX + 7, iBoxY + 7, static_cast<uint32_t>(std::max(iBoxW - 14, 0)),
                                        static_cast<uint32_t>(std::max(iBoxH - 14, 0)), 0, true, this);
        if (rpkList == nullptr)
            return false;
        rpkList->SetCapacity(kListCapacity);
        rpkList->m_uiHiddenCategory = 0x6000;
        rpkList->SetChatOwner(pkOwner);
        rpkList->PgEventSink::SetOwner(this);
        rpkList->SetEnabled(false);
    }

    const int32_t iCommandX = GetWidth() - iBoxW;
    m_pkCommandColumn = CreateContainerWin(iCommandX, 0, 1, 1, this);
    m_pkFilterButton =
        kScene.Button(8, "FillterNor", "FillterClick", "FillterOver", m_pkCommandColumn, iCommandX, 0);
    if (m_pkFilterButton != nullptr)
    {
        m_pkFilterButton->SetTooltipText(GetTextByHash(0xF6FF2527));
        m_pkFilterButton->SetTooltipWindow(GetSharedUiTooltip());
    }
    BuildSpamControls(kScene, iCommandX, 0);

    char acName[40];
    for (uint32_t n = 0; n < kTabCount; ++n)
    {
        std::snprintf(acName, sizeof(acName), "Tab%02u", n + 1);
        const uint32_t uiTab = kTabOfButton[n];
        PgWinBut* pkTab = kScene.Button(20 + n, acName, nullptr, nullptr, this, 0, 0);
        m_apkTabButtons[uiTab] = pkTab;
        if (pkTab == nullptr)
            continue;
        PgWinText* pkCaption =
            CreateTextControl(10, 2, static_cast<uint32_t>(std::max(pkTab->GetWidth() - 10, 0)),
                              static_cast<uint32_t>(std::max(pkTab->GetHeight() - 2, 0)), FindUiFont(0), pkTab,
                              nullptr, 0);
        m_apkTabCaptions[uiTab] = pkCaption;
        if (pkCaption == nullptr)
            continue;
        pkCaption->SetAlign(5);
        pkCaption->SetText(GetTextByHash(kTabLabelKeys[n]));
        pkCaption->SetEnabled(false);
        AttachChatMaterial(pkCaption, m_spFrameMaterial.get());
        if (uiTab == TAB_GENERAL)
            pkCaption->SetColorBytes(255, 255, 0, 255);
        else
            pkCaption->SetColorBytes(155, 155, 155, 255);
    }

    m_pkCommandToggle =
        kScene.Button(10, "ChatCommandNor", "ChatCommandClick", "ChatCommandOver", m_pkCommandColumn, iCommandX, 0);
    if (m_pkCommandToggle != nullptr)
    {
        m_pkCommandToggle->SetTooltipText(GetTextByHash(0x9AE3BFC8));
        m_pkCommandToggle->SetTooltipWindow(GetSharedUiTooltip());
    }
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
    const CommandText akCommands[kCommandButtonCount] = {
        {0x3D421B33, "", "", false, true},
        {0xA1DFB4C7, "/w", kWhisperTip, true, true},
        {0xEE4B1720, "/s", Tip("/s"), true, true},
        {0x374D0E99, "/p", Tip("/p"), true, true},
        {0x2F44227B, "/g", Tip("/g"), true, true},
        {0x353D9AAA, kSlashCmd, kSlashTip, true, true},
        // The reply command keeps its tooltip text without a tooltip window.
        {0xEE03CF47, "/r", Tip("/r"), false, true},
        {0xF650262A, "", "", false, false},
        {0x86A3E3E4, "/a", Tip("/a"), true, true},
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
        pkButton->SetTooltipWindow(GetSharedUiTooltip());
        if (!kCommand.kTooltip.empty())
            pkButton->SetTooltipText(kCommand.kTooltip.c_str());
        if (!kCommand.bSharedTooltip)
            pkButton->SetTooltipWindow(nullptr);
    }
    m_pkLock = kScene.Toggle(25, "UnlockNor", "lockNor", m_pkCommandColumn, iCommandX, 0);
    AttachChatMaterial(m_pkLock, m_spControlMaterial.get());

    m_pkFilterColumn = CreateContainerWin(GetWidth(), iBoxY + iBoxH, 1, 1, this);
    for (StackPanelWin*& rpkMenu : m_apkFilterMenus)
    {
        rpkMenu = CreateChatMenu(this);
        AddTabCheckEntry(rpkMenu, GetTextByHash(0xEF05252B), 17);
        AddTabCheckEntry(rpkMenu, GetTextByHash(0xF54E1743), 18);
        AddTabCheckEntry(rpkMenu, GetTextByHash(0xF605CB45), 19);
        AddTabCheckEntry(rpkMenu, GetTextByHash(0xEEFCDF27), 20);
        AddTabCheckEntry(rpkMenu, GetTextByHash(0xEE4B1720), 22);
        AddTabCheckEntry(rpkMenu, GetTextByHash(0x253B184C), 21);
        if (rpkMenu != nullptr)
        {
            rpkMenu->Layout(0);
            rpkMenu->SetVisible(false);
        }
    }
    m_pkEmoteMenu = CreateChatMenu(this);
    FillEmoteMenu(m_pkEmoteMenu);

    const int32_t iScrollX = GetWidth() - iBoxW;
    const int32_t iScrollY = iBoxY + iBoxH;
    m_pkScrollColumn = CreateContainerWin(iScrollX, iScrollY, 1, 1, this);
    m_pkBlockList =
        kScene.Button(26, "ChatBlockNor", "ChatBlockClick", "ChatBlockOver", m_pkScrollColumn, iScrollX, iScrollY);
    AttachChatMaterial(m_pkBlockList, m_spControlMaterial.get());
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

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!kScene.NodeRect("CharNameEdit", iScrollX, iScrollY, iX, iY, iW, iH))
        return false;
    m_pkWhisperNamePanel = CreateSizableFrame(FindUiTexture(11), 7, 7, iX, iY, m_pkScrollColumn, this);
    if (m_pkWhisperNamePanel == nullptr)
        return false;
    m_pkWhisperNamePanel->SetSize(static_cast<uint32_t>(iW), static_cast<uint32_t>(iH));
    m_pkWhisperNamePanel->SetMovable(false);
    m_pkWhisperNamePanel->SetResizable(false);
    m_pkWhisperNamePanel->SetVisible(false);
    m_pkWhisperNamePanel->SetEnabled(false);
    AttachChatMaterial(m_pkWhisperNamePanel, m_spControlMaterial.get());
    const int32_t iNameX = iX;
    m_pkWhisperName = CreateEditBox(iX + 3, iY + 3, static_cast<uint32_t>(iW), static_cast<uint32_t>(iH),
                                    m_pkScrollColumn, 0x50000000u, 16, 1 | 2, false, 0, false);
    if (m_pkWhisperName != nullptr)
        m_pkWhisperName->SetVisible(false);

    if (!kScene.NodeRect("ChaMsgView", iScrollX, iScrollY, iX, iY, iW, iH))
        return false;
    m_pkInputPanel = CreateSizableFrame(FindUiTexture(11), 7, 7, iX, iY, m_pkScrollColumn, this);
    if (m_pkInputPanel == nullptr)
        return false;
    m_pkInputPanel->SetSize(static_cast<uint32_t>(iW), static_cast<uint32_t>(iH));
    m_pkInputPanel->SetMovable(false);
    m_pkInputPanel->SetResizable(false);
    m_pkInputPanel->SetVisible(false);
    m_pkInputPanel->SetEnabled(false);
    AttachChatMaterial(m_pkInputPanel, m_spControlMaterial.get());
    m_iInputX = iX;
    // On the whisper tab the input line moves right past the whisper-name box.
    m_iWhisperInputX = iNameX + (m_pkWhisperNamePanel->GetWidth());
    m_pkRecentButton =
        kScene.Button(3, "DownNor01", "DownClick01", "DownOver01", m_pkScrollColumn, iScrollX, iScrollY);
    if (m_pkRecentButton != nullptr)
    {
        m_pkRecentButton->SetTooltipText(GetTextByHash(0xA8A1608F));
        m_pkRecentButton->SetTooltipWindow(GetSharedUiTooltip());
        m_pkRecentButton->SetVisible(false);
        m_iWhisperInputX = m_pkRecentButton->GetX() + m_pkRecentButton->GetWidth();
    }
    m_pkInput = CreateEditBox(iX + 4, iY + 2, static_cast<uint32_t>(std::max(iW - 4, 0)),
                              static_cast<uint32_t>(std::max(iH - 1, 0)), m_pkScrollColumn, 0x50000000u, 128, 1 | 4,
                              true, 0, false);
    if (m_pkInput != nullptr)
    {
        m_pkInput->SetImeNativeMode(2);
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

    m_iInputWidthDifference = iBoxW - iW;
    for (ChatLineListWin* pkList : m_apkLists)
        pkList->SetVisible(false);
    m_uiCurrentTab = TAB_GENERAL;
    m_pkCurrentList = m_apkLists[TAB_GENERAL];
    m_pkCurrentList->SetVisible(true);
    return true;
}

ChatDisplayWin2* CreateChatDisplayWin2(PgEventSink* pkListener, ChatWindowOwner* pkOwner)
{
    return CreateBuiltWindow<ChatDisplayWin2>(
        [&](ChatDisplayWin2& kWin) { return kWin.BuildWindow(pkListener, pkOwner); });
}
