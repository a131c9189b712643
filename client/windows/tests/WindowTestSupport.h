#pragma once
// Shared fixture of the game window tests: the UI test bed (recording renderer, window manager,
// mouse), the engine's stream, a temporary menu folder that the scene loader reads, the chat
// scene written by the sample writer, interface textures of one colour per index, a fixed-width
// text measure (8 pixels a byte, 12 high), a real font for edit boxes and text nodes, the test
// clock, and a chat owner that records what the windows ask of the in-game state.
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleWindowScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/tests/WindowSampleSets.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/OsServices.h"
#include "platform/os/tests/WrittenOnceFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace windowtest
{
// The message boxes in the window manager's open list, in list order (a box answered already may
// stay there until it is removed).
inline std::vector<MessageWin*> OpenMessageBoxes()
{
    std::vector<MessageWin*> kBoxes;
    for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
        if (auto* pkBox = dynamic_cast<MessageWin*>(pkWin))
            kBoxes.push_back(pkBox);
    return kBoxes;
}

inline std::string& MenuFolder()
{
    static std::string s_kFolder;
    return s_kFolder;
}

// The toolkit's two-button question box ("Game/MessageWin.nif" in the menu folder): its panel
// (200 x 100) and two buttons (20-90 and 110-180 across, 70-90 down); false when not written.
inline bool WriteQuestionBoxScene()
{
    UiSceneWriter kBox;
    kBox.AddRect("Panel01", 0, 0, 200, 100);
    for (const char* pcName : {"BtnNor01", "BtnClick01", "BtnOver01"})
        kBox.AddRect(pcName, 20, 70, 90, 90);
    for (const char* pcName : {"BtnNor02", "BtnClick02", "BtnOver02"})
        kBox.AddRect(pcName, 110, 70, 180, 90);
    return kBox.Save(MenuFolder() + "Game/MessageWin.nif");
}

inline NiRefPtr<NiNode> LoadFromMenuFolder(const char* pcFile)
{
    std::string kName(pcFile);
    for (char& c : kName)
        if (c == '\\')
            c = '/';
    NiRefPtr<NiNode> spRoot;
    if (!LoadNifRoot((MenuFolder() + kName).c_str(), spRoot))
        return nullptr;
    return spRoot;
}

inline std::map<uint32_t, NiRefPtr<NiSourceTexture>>& Textures()
{
    static std::map<uint32_t, NiRefPtr<NiSourceTexture>> s_kTextures;
    return s_kTextures;
}

// Interface texture i: one solid colour (i x 10, 100, 200 - i x 5), opaque.
inline NiTexture* TextureOf(uint32_t uiIndex)
{
    auto it = Textures().find(uiIndex);
    return it != Textures().end() ? it->second.get() : nullptr;
}

inline bool Measure(uint32_t, const char* pcText, uint32_t& ruiW, uint32_t& ruiH)
{
    ruiW = static_cast<uint32_t>(std::strlen(pcText)) * 8;
    ruiH = 12;
    return true;
}
inline uint32_t Fit(uint32_t, const char* pcText, uint32_t uiWidth)
{
    return std::min<uint32_t>(static_cast<uint32_t>(std::strlen(pcText)), uiWidth / 8);
}
inline uint32_t Height(uint32_t) { return 12; }

inline NiRefPtr<GlyphAtlasFont>& Font()
{
    static NiRefPtr<GlyphAtlasFont> s_spFont;
    return s_spFont;
}
inline GlyphAtlasFont* FontOf(uint32_t) { return Font().get(); }
inline GlyphAtlasFont* EditFontOf(int32_t) { return Font().get(); }

// A plain window installed as the shared tooltip for one test (hidden until a control shows it
// when asked), the factory cleared again when the scope ends.
class SharedTooltipScope
{
public:
    explicit SharedTooltipScope(bool bHidden = true) : m_pkTip(CreatePgWin(0, 0, 120, 20, nullptr, "SharedTip", 0))
    {
        if (m_pkTip != nullptr && bHidden)
            m_pkTip->SetVisible(false);
        PgWin* pkTip = m_pkTip;
        GetUiNifBuilderFactories().kSharedTooltip = [pkTip] { return pkTip; };
    }
    ~SharedTooltipScope() { GetUiNifBuilderFactories().kSharedTooltip = nullptr; }
    SharedTooltipScope(const SharedTooltipScope&) = delete;
    SharedTooltipScope& operator=(const SharedTooltipScope&) = delete;
    PgWin* Get() const { return m_pkTip; }

private:
    PgWin* m_pkTip;
};

// A chat owner that records the calls of the chat windows.
class RecordingChatOwner : public ChatWindowOwner
{
public:
    void ParseChatInput(const char* pcText, const char* pcPrefix, const char* pcTarget) override
    {
        m_kParsed.push_back(std::string(pcText) + "|" + (pcPrefix ? pcPrefix : "-") + "|" + (pcTarget ? pcTarget : "-"));
    }
    void OpenWhisperInput(const char* pcText) override { m_kWhisperInputs.push_back(pcText); }
    void PrintSystemMessage(const char* pcText) override { m_kPrinted.push_back(pcText); }
    const char* GetWhisperTarget() const override { return m_kTarget.c_str(); }
    void SetWhisperTarget(const char* pcName) override { m_kTarget = pcName; }
    const char* GetRecentWhisperPartner(uint32_t uiIndex) const override
    {
        return uiIndex < m_kRecent.size() ? m_kRecent[uiIndex].c_str() : "";
    }
    void SetClickConsumed() override { ++m_iClicksConsumed; }
    void ClearEscapeUnhandled() override { ++m_iEscapesTaken; }
    void HandleChatWheel(PgWin*, ChatLineListWin*) override {}
    const char* GetOwnCharacterName() const override { return m_kOwnName.c_str(); }
    int32_t GetChatRestriction() const override { return m_iRestriction; }
    bool IsOperator() const override { return m_bOperator; }
    bool IsInParty() const override { return m_bParty; }
    bool IsInGuild() const override { return m_bGuild; }
    bool IsChatAutoHide() const override { return m_bAutoHide; }
    bool IsKeepInputOpen() const override { return m_bKeepOpen; }
    void StoreChatTabFilter(uint32_t uiTab, uint32_t uiMask) override { m_kStoredFilters[uiTab] = uiMask; }
    void SendAddFriend(const char* pcName) override { m_kRequests.push_back(std::string("friend ") + pcName); }
    void SendPartyInvite(const char* pcName) override { m_kRequests.push_back(std::string("party ") + pcName); }
    void SendBlockName(const char* pcName) override { m_kRequests.push_back(std::string("block ") + pcName); }
    void SendReportCharacter(const char* pcName) override { m_kRequests.push_back(std::string("report ") + pcName); }
    void SendChatLine(const char* pcText) override { m_kRequests.push_back(std::string("chat ") + pcText); }
    void SendChatSpamSettings(const ChatSpamSettings& kSettings) override { m_kSpamSent.push_back(kSettings); }
    void RequestDept32Cmd5() override { m_kRequests.push_back("32/5"); }
    void ToggleBlockListWin() override { m_kRequests.push_back("block list"); }
    void UseAction(uint32_t uiButton) override { m_kRequests.push_back("action " + std::to_string(uiButton)); }
    PgEventSink* GetMessageTarget() override { return nullptr; }

    std::vector<std::string> m_kParsed;
    std::vector<std::string> m_kWhisperInputs;
    std::vector<std::string> m_kPrinted;
    std::vector<std::string> m_kRequests;
    std::vector<ChatSpamSettings> m_kSpamSent;
    std::map<uint32_t, uint32_t> m_kStoredFilters;
    std::vector<std::string> m_kRecent;
    std::string m_kTarget;
    std::string m_kOwnName = "Me";
    int32_t m_iRestriction = 0;
    int m_iClicksConsumed = 0;
    int m_iEscapesTaken = 0;
    bool m_bOperator = false;
    bool m_bParty = false;
    bool m_bGuild = false;
    bool m_bAutoHide = true;
    bool m_bKeepOpen = false;
};
}  // namespace windowtest

class WindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_kDir = os::CreateTempDirectory("gamewin");
        ASSERT_FALSE(m_kDir.empty());
        windowtest::MenuFolder() = os::WithTrailingSeparator(m_kDir) + "ResMenu/";
        ASSERT_TRUE(windowtest::CopySampleWindowScenes(m_kDir));
        MakeTexturesAndFont();
        SetUiSceneHooks(nullptr, nullptr, &windowtest::LoadFromMenuFolder, &windowtest::TextureOf);
        SetUiTextMeasurer(&windowtest::Measure, &windowtest::Fit, &windowtest::Height);
        ASSERT_TRUE(windowtest::Font());
        SetUiFontSource(&windowtest::FontOf);
        SetEditFontSource(&windowtest::EditFontOf);
        SetTestWindowClock(100.0f, 0.0f);
    }
    void TearDown() override
    {
        ClearTestWindowClock();
        UiTest::TearDown();
        ReleaseAllPopupMenus();
        SetUiSceneHooks(nullptr, nullptr, nullptr, nullptr);
        SetUiTextMeasurer(nullptr, nullptr, nullptr);
        SetUiFontSource(nullptr);
        SetEditFontSource(nullptr);
        windowtest::Font() = nullptr;
        windowtest::Textures().clear();
        os::RemoveDirectoryTree(m_kDir.c_str());
    }
    // Interface texture i is one solid colour (i x 10, 100, 200 - i x 5); font 0 is a real font.
    static void MakeTexturesAndFont()
    {
        for (uint32_t i = 0; i <= 24; ++i)
            windowtest::Textures()[i] = MakeTexture(16, 16, [i](uint32_t, uint32_t) {
                return std::array<uint8_t, 4>{uint8_t(i * 10), 100, uint8_t(200 - i * 5), 255};
            });
        windowtest::Font() = MakeTestFont(12);
    }
    static void ReleaseTexturesAndFont()
    {
        windowtest::Font() = nullptr;
        windowtest::Textures().clear();
    }
    // Rewrites the chat scene without the named nodes.
    void WriteChatSceneWithout(std::initializer_list<const char*> kMissing)
    {
        UiSceneWriter kCut;
        AddChatSceneNodes(kCut);
        for (const char* pcName : kMissing)
            ASSERT_TRUE(kCut.Remove(pcName)) << pcName;
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/Chatting.nif"));
    }

    EngineStartupScope m_kEngine;
    std::string m_kDir;
    windowtest::RecordingChatOwner m_kOwner;
};
