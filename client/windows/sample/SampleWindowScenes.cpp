#include "client/windows/sample/SampleWindowScenes.h"

#include "engine/render/images/TgaImageWriter.h"

#include "client/windows/sample/items/SampleTooltipScenes.h"
#include "client/windows/sample/items/SampleRepairScenes.h"
#include "client/windows/sample/items/SampleTradeScenes.h"
#include "client/windows/sample/items/SampleCraftingScenes.h"
#include "client/windows/sample/SampleStatusScenes.h"
#include "client/windows/sample/items/SampleMoneyStorageScenes.h"
#include "client/windows/sample/items/SampleNpcShopScenes.h"
#include "client/windows/sample/SampleCalculatorScenes.h"
#include "client/windows/sample/items/SampleInventoryScenes.h"
#include "client/windows/sample/items/SampleItemPickScene.h"
#include "client/windows/sample/menu/SampleMenuParticles.h"
#include "client/windows/sample/SamplePartyScenes.h"
#include "client/windows/sample/SampleQuestScenes.h"
#include "client/windows/sample/items/SampleProductionScenes.h"
#include "client/windows/sample/SampleNpcDialogScenes.h"
#include "client/windows/sample/SampleHudExtrasScenes.h"
#include "client/windows/sample/SampleUiLabels.h"
#include "client/windows/sample/SampleUiSkin.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>

namespace
{
const char* const kButtonStates[] = {"Nor", "Over", "Click"};
const char* const kToggleStates[] = {"Nor", "Click"};

bool WriteScene(const std::string& kPath, void (*pfnNodes)(UiSceneWriter&),
                void (*pfnLabels)(UiSceneWriter&) = nullptr)
{
    UiSceneWriter kWriter;
    pfnNodes(kWriter);
    ApplyUiSkin(kWriter);
    PointCommunityTabLabels(kWriter);
    if (pfnLabels != nullptr)
        pfnLabels(kWriter);
    return kWriter.Save(kPath);
}

// The action pages' two tabs read "EMOTE" and "PREMIUM" (from the tab texture, which holds the
// same skin picture).
void PointActionPageLabels(UiSceneWriter& kW)
{
    PointUiLabelNode(kW, "Tab00Off", UiSkinLabel::EmoteTabOff);
    PointUiLabelNode(kW, "Tab00On", UiSkinLabel::EmoteTabOn);
    PointUiLabelNode(kW, "Tab01Off", UiSkinLabel::PremiumTabOff);
    PointUiLabelNode(kW, "Tab01On", UiSkinLabel::PremiumTabOn);
}
}  // namespace

void AddSystemMessageSceneNodes(UiSceneWriter& kW)
{
    // The chat window's size, so that the two fit side by side at the bottom of an 800-pixel screen.
    // The window hides its frame and panel while the pointer is away, so its buttons stand together
    // in one column at the message area's right end: lock, filter, scroll up, scroll down, newest.
    kW.AddRect("Frame", 0, 0, 390, 176);
    kW.AddRect("ChaBox", 20, 40, 370, 150);
    kW.AddRect("UnlockNor", 370, 40, 390, 60);
    kW.AddRect("lockNor", 370, 40, 390, 60);
    kW.AddStates("Fillter", kButtonStates, 3, 370, 60, 390, 80);
    kW.AddStates("PreUp", kButtonStates, 3, 370, 80, 390, 100);
    kW.AddStates("NextDown", kButtonStates, 3, 370, 100, 390, 120);
    kW.AddStates("Down", kButtonStates, 3, 370, 120, 390, 140);
}

void AddChatSceneNodes(UiSceneWriter& kW)
{
    // Both frames share the rectangle; the chat box sits below the tab row. The window is 390 x 176
    // so that the chat window at the lower left and the system-message window at the lower right
    // fit side by side on an 800-pixel screen and end above the main menu bar.
    kW.AddRect("Frame", 0, 0, 390, 176);
    kW.AddRect("Panel", 0, 0, 390, 176);
    kW.AddRect("ChaBox", 20, 40, 370, 150);
    char acName[64];
    for (int n = 1; n <= 5; ++n)
    {
        std::snprintf(acName, sizeof(acName), "Tab%02d", n);
        kW.AddRect(acName, 20.0f + (n - 1) * 70.0f, 12, 86.0f + (n - 1) * 70.0f, 36);
    }
    // Left column: channel, command panel, lock, spam and block-list buttons.
    kW.AddRect("Panel01", 0, 40, 20, 60);
    kW.AddStates("ChatCommand", kButtonStates, 3, 0, 60, 20, 80);
    kW.AddRect("UnlockNor", 0, 80, 20, 100);
    kW.AddRect("lockNor", 0, 80, 20, 100);
    kW.AddStates("SpamBlock", kButtonStates, 3, 0, 100, 20, 120);
    kW.AddStates("ChatBlock", kButtonStates, 3, 0, 120, 20, 140);
    // The command panel over the chat box with nine command buttons (shown while it is open).
    kW.AddRect("ChatCommandPanel", 20, 40, 140, 176);
    for (int n = 1; n <= 9; ++n)
    {
        const float fTop = 44.0f + (n - 1) * 14.0f;
        for (const char* pcState : {"_Nor", "_Click", "_Over"})
        {
            std::snprintf(acName, sizeof(acName), "Chat_Cmd_Name%02d%s", n, pcState);
            kW.AddRect(acName, 24, fTop, 136, fTop + 12);
        }
    }
    // Right column: filter, emote, scroll buttons.
    kW.AddStates("Fillter", kButtonStates, 3, 370, 40, 390, 60);
    kW.AddRect("Emoticon", 370, 60, 390, 80);
    kW.AddStates("PreUp", kButtonStates, 3, 370, 80, 390, 100);
    kW.AddStates("NextDown", kButtonStates, 3, 370, 100, 390, 120);
    kW.AddStates("Down", kButtonStates, 3, 370, 120, 390, 140);
    // The spam panel with its captions, toggles and level slider.
    kW.AddRect("SpamBlockPanel", 170, 40, 370, 140);
    kW.AddRect("SpamFiltering", 180, 45, 360, 60);
    kW.AddStates("SpamOnOff", kToggleStates, 2, 180, 65, 192, 77);
    kW.AddRect("SpamOnOff", 196, 65, 360, 77);
    kW.AddStates("SpamView", kToggleStates, 2, 180, 85, 192, 97);
    kW.AddRect("SpamView", 196, 85, 360, 97);
    kW.AddRect("SpamBlockSlideBar", 190, 120, 350, 130);
    kW.AddRect("SpamBlockLow", 180, 120, 190, 130);
    kW.AddStates("SpamBlockLow", kButtonStates, 3, 180, 120, 190, 130);
    kW.AddRect("SpamBlockHigh", 350, 120, 360, 130);
    kW.AddStates("SpamBlockHigh", kButtonStates, 3, 350, 120, 360, 130);
    kW.AddRect("SpamMovingPoint", 190, 118, 198, 132);
    // The input row: whisper name box, recent-names button, input line and input indicators.
    kW.AddRect("ChaMsgView", 20, 154, 370, 174);
    kW.AddRect("CharNameEdit", 20, 154, 120, 174);
    kW.AddRect("DownNor01", 120, 154, 136, 174);
    kW.AddRect("DownOver01", 120, 154, 136, 174);
    kW.AddRect("DownClick01", 120, 154, 136, 174);
    kW.AddRect("ChaK", 354, 157, 366, 171);
    kW.AddRect("ChaE", 354, 157, 366, 171);
}

void AddKingdomTimerSceneNodes(UiSceneWriter& kW)
{
    // The timer: the kill picture on the left, the time panel on the right, the life marks below.
    kW.AddRect("Frame", 0, 0, 160, 64);
    kW.AddRect("KillCount_Off", 4, 4, 40, 40);
    kW.AddRect("KillCount_On", 4, 4, 40, 40);
    kW.AddRect("Reward", 4, 4, 40, 40);
    kW.AddRect("Panel01", 44, 4, 156, 40);
    kW.AddRect("Time", 48, 8, 152, 36);
    char acName[16];
    for (int n = 1; n <= 5; ++n)
    {
        std::snprintf(acName, sizeof(acName), "Life%02d", n);
        kW.AddRect(acName, 4.0f + (n - 1) * 20.0f, 44, 20.0f + (n - 1) * 20.0f, 60);
    }
}

void AddBlockListSceneNodes(UiSceneWriter& kW)
{
    // Title row, the list with its slide bar on the right, two buttons below.
    kW.AddRect("Frame", 0, 0, 200, 220);
    kW.AddRect("Theme", 0, 0, 200, 20);
    kW.AddRect("WinTitle", 20, 2, 180, 18);
    kW.AddStates("Cls", kButtonStates, 3, 182, 2, 198, 18);
    kW.AddRect("Panel01", 4, 22, 196, 186);
    kW.AddRect("TextBox", 8, 26, 172, 182);
    kW.AddRect("ColumnBarNor", 8, 26, 172, 40);
    kW.AddRect("ColumnBarOver", 8, 26, 172, 40);
    kW.AddRect("Column01", 10, 27, 170, 39);
    kW.AddRect("SlideBar", 178, 40, 190, 168);
    kW.AddStates("SlideBar_UpBtn", kButtonStates, 3, 178, 26, 190, 38);
    kW.AddStates("SlideBar_DnBtn", kButtonStates, 3, 178, 170, 190, 182);
    kW.AddRect("SlideBar_SlideBtnMiddle", 178, 40, 190, 52);
    kW.AddStates("Btn01", kButtonStates, 3, 10, 192, 95, 212);
    kW.AddStates("Btn02", kButtonStates, 3, 105, 192, 190, 212);
}

void AddHelpSceneNodes(UiSceneWriter& kW)
{
    // The title row and the panel that the web control covers.
    kW.AddRect("Frame", 0, 0, 300, 240);
    kW.AddRect("WinTitle", 20, 2, 260, 18);
    kW.AddStates("Cls", kButtonStates, 3, 282, 2, 298, 18);
    kW.AddRect("Panel01", 10, 24, 290, 230);
}

void AddKeyRemappingSceneNodes(UiSceneWriter& kW)
{
    // Title and tabs, 24 rows of name box and key button, page buttons, then Apply, Default, Cancel.
    kW.AddRect("Frame", 0, 0, 300, 430);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("WinTitle", 20, 2, 260, 18);
    kW.AddStates("Cls", kButtonStates, 3, 282, 2, 298, 18);
    char acName[32];
    for (int t = 1; t <= 3; ++t)
        for (const char* pcState : {"_On", "_Off"})
        {
            std::snprintf(acName, sizeof(acName), "Tab%02d%s", t, pcState);
            kW.AddRect(acName, 10.0f + (t - 1) * 70.0f, 22, 76.0f + (t - 1) * 70.0f, 36);
        }
    kW.AddRect("Plane", 6, 38, 294, 378);
    for (int r = 1; r <= 24; ++r)
    {
        const float fTop = 40.0f + (r - 1) * 14.0f;
        std::snprintf(acName, sizeof(acName), "SlotBox%02d", r);
        kW.AddRect(acName, 10, fTop, 150, fTop + 13);
        std::snprintf(acName, sizeof(acName), "SlotMap%02d", r);
        kW.AddRect(acName, 152, fTop, 290, fTop + 13);
        std::snprintf(acName, sizeof(acName), "SlotMap%02dOver", r);
        kW.AddRect(acName, 152, fTop, 290, fTop + 13);
    }
    kW.AddStates("PrePage", kButtonStates, 3, 110, 382, 140, 396);
    kW.AddStates("NextPage", kButtonStates, 3, 160, 382, 190, 396);
    kW.AddStates("Apply", kButtonStates, 3, 10, 402, 95, 422);
    kW.AddStates("Default", kButtonStates, 3, 108, 402, 192, 422);
    kW.AddStates("Cancel", kButtonStates, 3, 205, 402, 290, 422);
}

void AddFriendAddSceneNodes(UiSceneWriter& kW)
{
    // The question above the input line, OK and Cancel below.
    kW.AddRect("Panel01", 0, 0, 220, 100);
    kW.AddRect("Theme", 0, 0, 216, 20);
    kW.AddRect("TextBox", 10, 24, 210, 40);
    kW.AddRect("InputBox", 20, 46, 200, 62);
    kW.AddRect("BtnNor02", 20, 72, 100, 92);
    kW.AddRect("BtnClick02", 20, 72, 100, 92);
    kW.AddRect("BtnOver02", 20, 72, 100, 92);
    kW.AddRect("BtnNor03", 120, 72, 200, 92);
    kW.AddRect("BtnClick03", 120, 72, 200, 92);
    kW.AddRect("BtnOver03", 120, 72, 200, 92);
}

void AddFriendCallSceneNodes(UiSceneWriter& kW)
{
    // Title, guide line, the one-column list with its slide bar, the OK button.
    kW.AddRect("Plane01", 0, 0, 200, 240);
    kW.AddRect("Theme", 0, 0, 200, 20);
    kW.AddRect("Panel01", 4, 40, 196, 206);
    kW.AddRect("Panel02", 4, 22, 196, 38);
    kW.AddStates("Cls", kButtonStates, 3, 182, 2, 198, 18);
    kW.AddRect("WinTitle", 20, 2, 180, 18);
    kW.AddRect("ColumnBox", 8, 22, 192, 38);
    kW.AddStates("Ok", kButtonStates, 3, 50, 212, 150, 232);
    kW.AddRect("ListBox", 8, 42, 190, 202);
    kW.AddRect("ColumnBarNor", 8, 42, 172, 56);
    kW.AddRect("ColumnBarClick", 8, 42, 172, 56);
    kW.AddRect("ColumnBarOver", 8, 42, 172, 56);
    kW.AddRect("Column01", 10, 43, 170, 55);
    kW.AddRect("SlideBar", 196, 56, 208, 188);
    kW.AddStates("SlideBar_UpBtn", kButtonStates, 3, 196, 42, 208, 54);
    kW.AddStates("SlideBar_DnBtn", kButtonStates, 3, 196, 190, 208, 202);
    kW.AddRect("SlideBar_SlideBtnMiddle", 196, 56, 208, 68);
}

void AddKingdomQuestSceneNodes(UiSceneWriter& kW)
{
    // Tabs and headers over the quest list (left), the detail list (right), the buttons below.
    kW.AddRect("Frame", 0, 0, 420, 260);
    kW.AddRect("Theme", 0, 0, 420, 20);
    kW.AddRect("WinTitle", 20, 2, 380, 18);
    kW.AddStates("Cls", kButtonStates, 3, 402, 2, 418, 18);
    kW.AddRect("Panel01", 4, 40, 416, 230);
    kW.AddRect("Tab01", 8, 22, 70, 38);
    kW.AddRect("Tab02", 72, 22, 134, 38);
    char acName[32];
    for (int i = 1; i <= 4; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i);
        kW.AddStates(acName, kButtonStates, 3, 8.0f + (i - 1) * 50.0f, 42, 56.0f + (i - 1) * 50.0f, 54);
    }
    kW.AddRect("SubText01", 8, 56, 208, 224);
    kW.AddRect("ColumnBarNor", 8, 56, 208, 70);
    kW.AddRect("ColumnBarClick", 8, 56, 208, 70);
    kW.AddRect("ColumnBarOver", 8, 56, 208, 70);
    for (int i = 1; i <= 4; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i);
        kW.AddRect(acName, 8.0f + (i - 1) * 50.0f, 57, 56.0f + (i - 1) * 50.0f, 69);
    }
    kW.AddRect("SubText02", 230, 42, 400, 224);
    kW.AddRect("ColumnBarNor01", 230, 42, 400, 56);
    kW.AddRect("Column05", 230, 43, 330, 55);
    kW.AddRect("Column06", 330, 43, 400, 55);
    kW.AddRect("SlideBar", 226, 68, 238, 210);
    kW.AddStates("SlideBar_UpBtn", kButtonStates, 3, 226, 56, 238, 68);
    kW.AddStates("SlideBar_DnBtn", kButtonStates, 3, 226, 212, 238, 224);
    kW.AddRect("SlideBar_SlideBtnMiddle", 226, 68, 238, 80);
    kW.AddRect("SlideBar01", 418, 54, 430, 210);
    for (const char* pcButton : {"Up", "Dn"})
        for (const char* pcState : {"Nor", "Click", "Over"})
        {
            std::snprintf(acName, sizeof(acName), "SlideBar_%sBtn%s01", pcButton, pcState);
            const float fTop = pcButton[0] == 'U' ? 42.0f : 212.0f;
            kW.AddRect(acName, 418, fTop, 430, fTop + 12);
        }
    kW.AddRect("OkNor", 240, 234, 300, 254);
    kW.AddRect("OkClick", 240, 234, 300, 254);
    kW.AddRect("OkOver", 240, 234, 300, 254);
    kW.AddRect("OkDisable", 240, 234, 300, 254);
    kW.AddRect("CancelBtnNor", 310, 234, 370, 254);
    kW.AddRect("panel02", 8, 234, 120, 254);
    kW.AddRect("Time", 10, 236, 118, 252);
}

namespace
{
// The community tab buttons along the bottom of a community window.
void AddCommunityTabs(UiSceneWriter& kW)
{
    AddCommunityTabRow(kW, kButtonStates, 8);
}

// Four header buttons "Title01".."Title04" above a list area with a row of four cells.
void AddFourColumnList(UiSceneWriter& kW, const char* pcRowStem, int iFirstColumn, const char* pcArea, float fTop,
                       float fBottom)
{
    char acName[32];
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Title%02d", i + 1);
        kW.AddStates(acName, kButtonStates, 3, 8.0f + i * 68.0f, fTop - 14, 74.0f + i * 68.0f, fTop);
    }
    kW.AddRect(pcArea, 8, fTop, 280, fBottom);
    for (const char* pcState : {"Nor", "Click", "Over"})
    {
        std::snprintf(acName, sizeof(acName), "%s%s", pcRowStem, pcState);
        kW.AddRect(acName, 8, fTop, 280, fTop + 14);
    }
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", iFirstColumn + i);
        kW.AddRect(acName, 8.0f + i * 68.0f, fTop + 1, 74.0f + i * 68.0f, fTop + 13);
    }
}
}  // namespace

void AddFriendListSceneNodes(UiSceneWriter& kW)
{
    // Title, headers over the four-column list with its slide bar, the buttons, the tabs.
    kW.AddRect("Frame", 0, 0, 300, kCommunityPageHeight);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kButtonStates, 3, 282, 2, 298, 18);
    kW.AddRect("Plane", 4, 22, 296, 236);
    AddFourColumnList(kW, "ColumnBar", 1, "Plane01", 40, 208);
    kW.AddRect("SlideBar", 302, 52, 314, 196);
    kW.AddStates("SlideBar_UpBtn", kButtonStates, 3, 302, 40, 314, 52);
    kW.AddStates("SlideBar_DnBtn", kButtonStates, 3, 302, 196, 314, 208);
    kW.AddRect("SlideBar_SlideBtnMiddle", 302, 52, 314, 64);
    kW.AddStates("AddFrnd", kButtonStates, 3, 8, 212, 74, 230);
    kW.AddStates("AddInfoBtn", kButtonStates, 3, 78, 212, 144, 230);
    kW.AddStates("ShowAllFrnd", kButtonStates, 3, 148, 212, 214, 230);
    kW.AddStates("Btn01", kButtonStates, 3, 218, 212, 292, 230);
    AddCommunityTabs(kW);
}

void AddPromiseSceneNodes(UiSceneWriter& kW)
{
    // The master's list above the disciples' list with its headers and slide bar, the buttons,
    // the tabs.
    kW.AddRect("Frame", 0, 0, 300, kCommunityPageHeight);
    kW.AddRect("Theme", 0, 0, 300, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 280, 18);
    kW.AddStates("Cls", kButtonStates, 3, 282, 2, 298, 18);
    kW.AddRect("Plane", 4, 22, 296, 256);
    kW.AddRect("Plane01", 4, 60, 296, 256);
    kW.AddRect("Promis01", 8, 22, 200, 36);
    kW.AddRect("TextBox01", 8, 38, 280, 52);
    char acName[32];
    for (const char* pcState : {"Nor", "Click", "Over"})
    {
        std::snprintf(acName, sizeof(acName), "ColumnBar01%s", pcState);
        kW.AddRect(acName, 8, 38, 280, 52);
    }
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(acName, sizeof(acName), "Column%02d", i + 1);
        kW.AddRect(acName, 8.0f + i * 68.0f, 39, 74.0f + i * 68.0f, 51);
    }
    kW.AddRect("Promis02", 8, 56, 200, 70);
    AddFourColumnList(kW, "ColumnBar02", 5, "TextBox02", 86, 226);
    kW.AddRect("SlideBar", 302, 98, 314, 214);
    kW.AddStates("SlideBar_UpBtn", kButtonStates, 3, 302, 86, 314, 98);
    kW.AddStates("SlideBar_DnBtn", kButtonStates, 3, 302, 214, 314, 226);
    kW.AddRect("SlideBar_SlideBtnMiddle", 302, 98, 314, 110);
    kW.AddStates("Btn01", kButtonStates, 3, 8, 232, 96, 250);
    kW.AddStates("Btn02", kButtonStates, 3, 104, 232, 192, 250);
    kW.AddStates("Btn03", kButtonStates, 3, 200, 232, 288, 250);
    AddCommunityTabs(kW);
}

void AddMainMenuSceneNodes(UiSceneWriter& kW)
{
    // Each button reports its own width as a negative left edge, so the bar walks leftwards from
    // the right edge; its top at -40 lifts the bar above the screen's bottom. Hover images sit
    // four pixels higher. Corners lie half a pixel further out: node rectangles round to whole
    // pixels half up with the cut toward zero, so -36.5 reports -36.
    for (const char* pcStem : {"System", "MiniHouse", "Action", "Comu", "Quest", "Skill", "Inventory", "ItemMall",
                               "Status"})
    {
        kW.AddRect((std::string(pcStem) + "Nor").c_str(), -36.5f, -40.5f, -0.5f, -0.5f);
        kW.AddRect((std::string(pcStem) + "Over").c_str(), -36.5f, -44.5f, -0.5f, -4.5f);
    }
    for (const char* pcStem : {"PanelBtn01", "PanelBtn02"})
    {
        kW.AddRect((std::string(pcStem) + "Nor").c_str(), -16.5f, -40.5f, -0.5f, -0.5f);
        kW.AddRect((std::string(pcStem) + "Over").c_str(), -16.5f, -44.5f, -0.5f, -4.5f);
    }
}

void AddMainMenuQuestionSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("QuestionNor", -36.5f, -40.5f, -0.5f, -0.5f);
    kW.AddRect("QuestionOver", -36.5f, -44.5f, -0.5f, -4.5f);
}

namespace
{
// The parts both action pages share: title, tabs, close button, panels and the title image.
void AddActionPageFrame(UiSceneWriter& kW, float fHeight)
{
    kW.AddRect("Frame", 0, 0, 220, fHeight);
    kW.AddRect("Theme", 0, 0, 220, 20);
    kW.AddRect("IconSlot", 2, 2, 18, 18);
    kW.AddRect("WinTitle", 20, 2, 180, 18);
    kW.AddStates("Cls", kButtonStates, 3, 202, 2, 218, 18);
    kW.AddRect("Panel01", 4, 40, 216, fHeight - 4);
    kW.AddRect("Panel02", 4, 22, 216, 38);
    kW.AddRect("Tab00Off", 8, 22, 60, 38);
    kW.AddRect("Tab00On", 8, 22, 60, 38);
    kW.AddRect("Tab01Off", 62, 22, 114, 38);
    kW.AddRect("Tab01On", 62, 22, 114, 38);
    kW.AddRect("Num01", 180, 22, 212, 38);
    kW.AddRect("Title01", 8, 42, 212, 56);
}

// Slot places of 34 pixels in rows of six from (8, fTop), numbered from iFirst.
void AddIconPlaces(UiSceneWriter& kW, int iFirst, int iCount, float fTop)
{
    char acName[16];
    for (int i = 0; i < iCount; ++i)
    {
        std::snprintf(acName, sizeof(acName), "IconSlot%03d", iFirst + i);
        const float fX = 8.0f + static_cast<float>(i % 6) * 34.0f;
        const float fY = fTop + static_cast<float>(i / 6) * 34.0f;
        kW.AddRect(acName, fX, fY, fX + 34, fY + 34);
    }
}
}  // namespace

void AddActionSceneNodes(UiSceneWriter& kW)
{
    // The emotes under the first title, the actions under the second.
    AddActionPageFrame(kW, 290);
    AddIconPlaces(kW, 1, 18, 58);
    kW.AddRect("Title02", 8, 162, 212, 176);
    AddIconPlaces(kW, 19, 18, 178);
}

void AddPremiumActionSceneNodes(UiSceneWriter& kW)
{
    AddActionPageFrame(kW, 308);
    AddIconPlaces(kW, 1, 42, 58);
}

void AddIconMaterialSceneNodes(UiSceneWriter& kW)
{
    kW.AddRect("Plane01", 0, 0, 32, 32);
    if (NiAVObject* pkPlane = kW.GetRoot()->FindObjectByName("Plane01"))
    {
        NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
        spAlpha->SetAlphaBlending(true);
        pkPlane->AttachProperty(spAlpha.get());
    }
}

bool WriteSampleWindowScenes(const std::string& kProgramFolder)
{
    const std::string kGame = os::WithTrailingSeparator(kProgramFolder) + "ResMenu/Game";
    if (!os::CreateDirectories(kGame.c_str()))
        return false;
    if (!WriteSampleInventoryScenes(kProgramFolder) || !WriteSampleItemPickScene(kGame + "/ItemPick.nif") ||
        !sample_menu::WriteSampleMenuParticles(kGame + "/Menu_Particle.nif"))
        return false;
    UiSceneWriter kChat;
    AddChatSceneNodes(kChat);
    // The chat box's sizable background (interface texture 11): a dark slate square whose 7-pixel
    // rim is a shade lighter, so the box and the lines drawn over it show on the screen.
    constexpr uint32_t kChatSide = 32;
    std::vector<uint32_t> kChatPixels(kChatSide * kChatSide, 0xFF1C2430u);
    for (uint32_t y = 0; y < kChatSide; ++y)
        for (uint32_t x = 0; x < kChatSide; ++x)
            if (x < 7 || y < 7 || x >= kChatSide - 7 || y >= kChatSide - 7)
                kChatPixels[y * kChatSide + x] = 0xFF34445Cu;
    if (!WriteTga32((kGame + "/Chatting.tga").c_str(), kChatSide, kChatSide, kChatPixels))
        return false;
    ApplyUiSkin(kChat);
    // The icon material keeps its whole-texture coordinates: icons are drawn through it.
    UiSceneWriter kIconMaterial;
    AddIconMaterialSceneNodes(kIconMaterial);
    PointChatButtonLabels(kChat);
    return kChat.Save(kGame + "/Chatting.nif") &&
           WriteScene(kGame + "/SystemMessage.nif", AddSystemMessageSceneNodes,
                      [](UiSceneWriter& kW) { PointChatButtonLabels(kW); }) &&
           WriteScene(kGame + "/QuestTime.nif", AddKingdomTimerSceneNodes) &&
           WriteScene(kGame + "/ChatBlockList.nif", AddBlockListSceneNodes) &&
           WriteScene(kGame + "/HelpWin.nif", AddHelpSceneNodes) &&
           WriteScene(kGame + "/KeyRemappingWin.nif", AddKeyRemappingSceneNodes) && WriteScene(kGame + "/AddFriendList.nif", AddFriendAddSceneNodes) &&
           WriteScene(kGame + "/CallFrnd.nif", AddFriendCallSceneNodes) &&
           WriteScene(kGame + "/NPCKDQuest.nif", AddKingdomQuestSceneNodes) &&
           WriteScene(kGame + "/FriendList.nif", AddFriendListSceneNodes) &&
           WriteScene(kGame + "/HolyPromis.nif", AddPromiseSceneNodes) &&
           WriteScene(kGame + "/Menu.nif", AddMainMenuSceneNodes) &&
           WriteScene(kGame + "/Menu01.nif", AddMainMenuQuestionSceneNodes) &&
           WriteScene(kGame + "/ActionWin.nif", AddActionSceneNodes, PointActionPageLabels) &&
           WriteScene(kGame + "/ActionWin_Premium.nif", AddPremiumActionSceneNodes, PointActionPageLabels) &&
           WriteSampleTooltipScenes(kProgramFolder) &&
           WriteSampleHudExtrasScenes(kGame) &&
           WriteSampleRepairScenes(kProgramFolder) &&
           WriteSampleCraftingScenes(kGame) &&
           WriteSampleStatusScenes(kProgramFolder) &&
           WriteSampleMoneyStorageScenes(kGame) &&
           WriteSampleNpcShopScenes(kGame) &&
           WriteSampleCalculatorScene(kGame) &&
           WriteSamplePartyScenes(kProgramFolder) &&
           WriteSampleQuestScenes(kGame) &&
           WriteSampleProductionScenes(kGame) &&
           WriteSampleTradeScenes(kGame) &&
           WriteSampleNpcDialogScenes(kProgramFolder) &&
           kIconMaterial.Save(kGame + "/IconMaterial.nif");
}
