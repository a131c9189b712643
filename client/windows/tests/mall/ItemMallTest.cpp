// The item mall: opening hands the configured store address to the browser layer (only an https
// address on the configured host), closing drops the browser windows, the separate shop page's
// missing address is told in the game, and the menu's buttons.
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/options/RegistrySettings.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/ui/controls/WebCtrl.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/sample/items/SampleMallScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "platform/browser/WebBrowser.h"

#include <optional>
#include <string>
#include <vector>

namespace itemmalltest
{
class MallOwner : public PgFrameWork, public ItemMallOwner
{
public:
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t, uintptr_t) override { m_kMessages.push_back(uiArg0); }
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == 24 && uiData != 0)
            m_kPrinted.emplace_back(reinterpret_cast<const char*>(uiData));
    }
    void ToggleItemMall() override { ++m_iToggles; }
    void CloseItemMall() override
    {
        if (m_pkShop != nullptr)
            UiWindowManager::Get().CloseWindow(m_pkShop);
    }

    PgWin* m_pkShop = nullptr;
    int m_iToggles = 0;
    std::vector<uintptr_t> m_kMessages;
    std::vector<std::string> m_kPrinted;
};

class ItemMallTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WriteSampleMallScenes(m_kDir));
        ASSERT_TRUE(RegisterWebCtrlClass());
        browser::SetOpener([this](const std::string& kAddress) {
            m_kOpened.push_back(kAddress);
            return true;
        });
        ASSERT_TRUE(browser::SetAllowedHost("shop.example.com"));
    }
    void TearDown() override
    {
        browser::SetOpener(nullptr);
        browser::SetAllowedHost("");
        LoginServerInfo::Instance().SetStoreAddress("");
        UnregisterWebCtrlClass();
        Ui().Release();
        WindowTest::TearDown();
    }

    MallOwner m_kOwner;
    std::vector<std::string> m_kOpened;
};

TEST_F(ItemMallTest, OpeningTheMallHandsTheStoreAddressToTheBrowser)
{
    ASSERT_TRUE(LoginServerInfo::Instance().SetStoreAddress("https://shop.example.com/mall?id=7"));
    ShopWin* pkShop = CreateShopWin(&m_kOwner);
    ASSERT_NE(pkShop, nullptr);
    m_kOwner.m_pkShop = pkShop;
    ASSERT_TRUE(Ui().OpenWindow(pkShop));
    ASSERT_NE(pkShop->GetBrowser(), nullptr);
    EXPECT_TRUE(pkShop->IsBrowserShown());
    EXPECT_EQ(pkShop->GetBrowser()->GetLastResult(), browser::OpenResult::Opened);
    ASSERT_FALSE(m_kOpened.empty());
    EXPECT_EQ(pkShop->GetWebX(), pkShop->GetX());
    EXPECT_EQ(pkShop->GetWebY(), pkShop->GetY() + 28) << "below the top of Panel01";
    // The close button drops the browser windows and closes the mall.
    pkShop->OnEvent5(ShopWin::kCmdClose, 0);
    EXPECT_EQ(pkShop->GetBrowser(), nullptr);
    EXPECT_FALSE(pkShop->IsBrowserShown());
    EXPECT_FALSE(pkShop->IsVisible());
}

// The mall's frame and panels take the texture "Panel01" carries; a "Panel01" without a texture of
// its own leaves them on interface texture 4, and a scene without "Panel01" gives no window.
TEST_F(ItemMallTest, TheFrameTakesTheTextureOfPanel01)
{
    auto FrameTexture = [](const ShopWin* pkShop) -> NiTexture* {
        return pkShop->GetView() != nullptr && pkShop->GetView()->GetImage() != nullptr
                   ? pkShop->GetView()->GetImage()->GetTexture()
                   : nullptr;
    };
    ShopWin* pkShop = CreateShopWin(&m_kOwner);
    ASSERT_NE(pkShop, nullptr);
    NiTexture* pkOwn = FrameTexture(pkShop);
    ASSERT_NE(pkOwn, nullptr);
    EXPECT_NE(pkOwn, windowtest::TextureOf(4));
    EXPECT_EQ(pkOwn->GetWidth(), kSampleMallSheetSide) << "the mall's own sheet";
    Ui().Release();

    const std::string kScene = windowtest::MenuFolder() + "Game/ItemMall.nif";
    UiSceneWriter kPlain;
    AddItemMallSceneNodes(kPlain);
    ASSERT_TRUE(kPlain.Remove("Panel01"));
    kPlain.AddRect("Panel01", 4, 28, 316, 196);
    ASSERT_TRUE(kPlain.Save(kScene));
    pkShop = CreateShopWin(&m_kOwner);
    ASSERT_NE(pkShop, nullptr);
    EXPECT_EQ(FrameTexture(pkShop), windowtest::TextureOf(4));
    Ui().Release();

    UiSceneWriter kWithout;
    AddItemMallSceneNodes(kWithout);
    ASSERT_TRUE(kWithout.Remove("Panel01"));
    ASSERT_TRUE(kWithout.Save(kScene));
    EXPECT_EQ(CreateShopWin(&m_kOwner), nullptr);
}

TEST_F(ItemMallTest, AnAddressOffTheConfiguredHostIsNotOpened)
{
    for (const char* pcAddress : {"http://shop.example.com/mall", "https://evil.example.net/mall", ""})
    {
        m_kOpened.clear();
        LoginServerInfo::Instance().SetStoreAddress(pcAddress);
        ShopWin* pkShop = CreateShopWin(&m_kOwner);
        ASSERT_NE(pkShop, nullptr);
        ASSERT_TRUE(Ui().OpenWindow(pkShop));
        EXPECT_TRUE(m_kOpened.empty()) << pcAddress;
        if (pkShop->GetBrowser() != nullptr)
        {
            EXPECT_EQ(pkShop->GetBrowser()->GetLastResult(), browser::OpenResult::Refused) << pcAddress;
        }
        Ui().CloseWindow(pkShop);
    }
}

TEST_F(ItemMallTest, TheSeparateShopWithoutAnAddressIsToldInTheGame)
{
    ShopWin* pkShop = CreateShopWin(&m_kOwner);
    ASSERT_NE(pkShop, nullptr);
    m_kOwner.m_pkShop = pkShop;
    ASSERT_TRUE(Ui().OpenWindow(pkShop));
    pkShop->OnEvent5(ShopWin::kCmdPopup, 0);
    EXPECT_EQ(m_kOwner.m_kPrinted, (std::vector<std::string>{"Can't Find Shop Url In Registry"}));
    EXPECT_FALSE(pkShop->IsPopupShown());
    EXPECT_TRUE(pkShop->IsVisible()) << "the game goes on";
    // The registry value "Shop Url", in the settings file beside the program.
    const std::string kSettings = std::string("[") + kRegistryKeyPath + "]\r\n" + kRegistryShopUrl +
                                  "=https://shop.example.com/popup\r\n";
    const std::string kFile = MakePath(GetProgramDir(), kRegistryFileName);
    ASSERT_TRUE(os::WriteWholeFile(kFile.c_str(), kSettings.data(), kSettings.size()));
    m_kOpened.clear();
    pkShop->OnEvent5(ShopWin::kCmdPopup, 0);
    os::DeleteFileA(kFile.c_str());
    EXPECT_TRUE(pkShop->IsPopupShown());
    EXPECT_EQ(m_kOpened, (std::vector<std::string>{"https://shop.example.com/popup"}));
    // Closing the mall while the separate page is open drops both.
    pkShop->Close();
    EXPECT_EQ(pkShop->GetPopup(), nullptr);
    EXPECT_EQ(pkShop->GetBrowser(), nullptr);
}

TEST_F(ItemMallTest, TheMenuOpensTheMallAndClosesOrTogglesTheChargedItemsAndStays)
{
    ItemMallMenuWin* pkMenu = CreateItemMallMenuWin(&m_kOwner);
    ASSERT_NE(pkMenu, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkMenu));
    pkMenu->OnEvent5(ItemMallMenuWin::kCmdCharged, 0);
    Ui().ProcessEvents();
    m_kOwner.ProcessMessages();
    EXPECT_EQ(m_kOwner.m_kMessages, (std::vector<uintptr_t>{173}));
    EXPECT_TRUE(pkMenu->IsVisible()) << "the charged-items button leaves the menu open";
    pkMenu->OnEvent5(ItemMallMenuWin::kCmdMall, 0);
    Ui().ProcessEvents();
    EXPECT_EQ(m_kOwner.m_iToggles, 1);
    EXPECT_FALSE(pkMenu->IsVisible()) << "the mall button closes the menu";
}

// The store's page is never drawn in the mall's frame: its panel says where the page went or why
// it is not shown (opened, no allowed address, the browser refusing it, no web control).
TEST_F(ItemMallTest, TheMallsPanelSaysWhereThePageWentOrWhyItIsNotShown)
{
    struct Case
    {
        const char* pcAddress;
        bool bBrowserTakes;
        bool bRegistered;
        const char* pcWords;
    };
    const Case kCases[] = {
        {"https://shop.example.com/mall", true, true, "opened in your web browser"},
        {"", true, true, "no web address is set"},
        {"https://evil.example.net/mall", true, true, "no web address is set"},
        {"https://shop.example.com/mall", false, true, "could not open"},
        {"https://shop.example.com/mall", true, false, "cannot be shown"},
    };
    for (const Case& kCase : kCases)
    {
        LoginServerInfo::Instance().SetStoreAddress(kCase.pcAddress);
        browser::SetOpener([&](const std::string&) { return kCase.bBrowserTakes; });
        if (!kCase.bRegistered)
            UnregisterWebCtrlClass();
        ShopWin* pkShop = CreateShopWin(&m_kOwner);
        ASSERT_NE(pkShop, nullptr);
        ASSERT_NE(pkShop->GetNotice(), nullptr);
        // The notice stands inside the panel, 8 pixels below its top (where the page's place
        // begins), not at the window's corner where the panel's image leaves its node.
        EXPECT_EQ(pkShop->GetNotice()->GetY(), pkShop->GetWebY() - pkShop->GetY() + 8);
        EXPECT_EQ(pkShop->GetNotice()->GetText(), nullptr) << "nothing said before the opening";
        ASSERT_TRUE(Ui().OpenWindow(pkShop));
        ASSERT_NE(pkShop->GetNotice()->GetText(), nullptr) << kCase.pcWords;
        EXPECT_NE(std::string(pkShop->GetNotice()->GetText()).find(kCase.pcWords), std::string::npos)
            << pkShop->GetNotice()->GetText();
        EXPECT_TRUE(pkShop->GetNotice()->IsVisible());
        Ui().CloseWindow(pkShop);
        ASSERT_TRUE(RegisterWebCtrlClass());
    }
}
}  // namespace itemmalltest
