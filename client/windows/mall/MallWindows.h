#pragma once
// The item mall: ItemMallMenuWin, a small menu (open the mall, open the charged item window,
// close), and ShopWin, the mall's frame. The store's page opens in the user's own browser
// through the web control (only https addresses on the configured host; the address comes from
// the "-vqk_store" option); nothing is embedded in the game. The separate shop page takes the
// address of the registry value "Shop Url" (RegistrySettings.h); without one the game says so and
// goes on. Since the store's page is
// not drawn inside the game, the mall's panel says where it went or why it could not be shown.
// Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <memory>
#include <string>

class PgWinText;
class WebCtrlWindow;

// What the mall windows need of their owner (the in-game state).
class ItemMallOwner
{
public:
    virtual ~ItemMallOwner() = default;
    // Closes the mall when shown, else opens it.
    virtual void ToggleItemMall() = 0;
    // The mall window closed by the state (it keeps which windows are open).
    virtual void CloseItemMall() = 0;
};

class ItemMallMenuWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdMall = 5;
    static constexpr uintptr_t kCmdCharged = 6;
    static constexpr uintptr_t kChargedItemMessage = 173;

    // "Game\MallMenu.nif", frame "Frame"; placed at the middle of the screen.
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void PlayCloseSound() override { SilenceChildWindows(); }

private:
    PgEventSink* m_pkOwner = nullptr;
};

class ShopWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdClose = 1;
    static constexpr uintptr_t kCmdPopup = 2;
    static constexpr int32_t kWebWidth = 1020;
    static constexpr int32_t kWebHeight = 768;

    ShopWin();
    ~ShopWin() override;

    // "Game\ItemMall.nif", frame "Frame" with the texture of "Panel01"; centred, not movable.
    bool LoadFromScene(PgEventSink* pkOwner);
    // Opening makes the browser window with the store address (no sound).
    void PlayOpenSound() override;
    // Any close destroys the browser windows.
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void Update(float fTime) override;

    // The browser windows destroyed and the mall closed through the owner.
    void Close();
    // The separate shop page made again with its configured address; without one the player is
    // told in the game.
    void OpenPopupShop();

    // The mall's value the account server sends (3/36).
    void SetMallValue(int32_t iValue) { m_iMallValue = iValue; }
    int32_t GetMallValue() const { return m_iMallValue; }
    bool IsBrowserShown() const { return m_bBrowserShown; }
    bool IsPopupShown() const { return m_bPopupShown; }
    WebCtrlWindow* GetBrowser() const { return m_upBrowser.get(); }
    WebCtrlWindow* GetPopup() const { return m_upPopup.get(); }
    // The panel's word on the store's page (WebCtrlStatusText of the last opening).
    PgWinText* GetNotice() const { return m_pkNotice; }
    // The browser's place: the window's x, its y plus the top of "Panel01", 1020 x 768.
    int32_t GetWebX() const { return m_iWebX; }
    int32_t GetWebY() const { return m_iWebY; }

private:
    void PlaceWebView();
    void DestroyBrowsers();

    PgEventSink* m_pkSink = nullptr;
    PgWinText* m_pkNotice = nullptr;
    std::unique_ptr<WebCtrlWindow> m_upBrowser;
    std::unique_ptr<WebCtrlWindow> m_upPopup;
    int32_t m_iWebX = 0;
    int32_t m_iWebY = 0;
    int32_t m_iPanelTop = 0;
    int32_t m_iMallValue = 0;
    bool m_bBrowserShown = false;
    bool m_bPopupShown = false;
};

ItemMallMenuWin* CreateItemMallMenuWin(PgEventSink* pkOwner);
ShopWin* CreateShopWin(PgEventSink* pkOwner);
// The registration of the charged item and item mall windows by their class names.
void RegisterMallWindows();
