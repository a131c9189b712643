#pragma once
// Buttons: PgWinBut is an image control whose states are its looks (0 normal, 1 pressed, 2 hover,
// 3 disabled; a look the image lacks shows state 0). A click posts the notification {command id,
// command argument} to the parent window (UI event 5), on release over the button (the default)
// or on press. While held it captures the mouse. CloseButton closes its parent instead;
// PgWinItemBut adds a second notification for the right button. Main thread only.
#include "client/ui/window/PgWinImage.h"

class PgWinBut : public PgWinImage
{
    NI_DECLARE_TYPE_RECORD(PgWinBut, PgWin)

public:
    enum Look : uint32_t
    {
        LOOK_NORMAL = 0,
        LOOK_PRESSED = 1,
        LOOK_HOVER = 2,
        LOOK_DISABLED = 3,
    };

    PgWinBut() = default;
    ~PgWinBut() override;

    // Stores the flag; a disabled button shows the disabled look.
    void SetEnabled(bool bEnabled) override;
    void ProcessMouse(bool& rbHovered) override;

    virtual void SetCommandId(uintptr_t uiId) { m_uiCommandId = uiId; }
    virtual void SetCommandArg(uintptr_t uiArg) { m_uiCommandArg = uiArg; }
    // Posts {command id, command argument} to the parent window.
    virtual void OnClick();
    virtual void SetToggle(bool bToggled) { m_ucToggled = bToggled ? 1 : 0; }
    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent, uintptr_t uiCommandId,
                        const char* pcName, int32_t iID);
    // One state per rectangle of the texture.
    virtual bool CreateFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask,
                                   const WinStateRect* pkRects, uint32_t uiCount, PgWin* pkParent,
                                   uintptr_t uiCommandId);
    virtual bool CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                 uintptr_t uiCommandId, const char* pcName, int32_t iID);
    virtual void SetButtonState(uint32_t uiLook);
    virtual void OnButtonState(uint32_t uiLook) {}

    uintptr_t GetCommandId() const { return m_uiCommandId; }
    uintptr_t GetCommandArg() const { return m_uiCommandArg; }
    uint32_t GetLook() const { return m_uiLook; }
    bool IsPressed() const { return m_ucPressed != 0; }
    bool IsToggled() const { return m_ucToggled != 0; }
    void SetClickOnRelease(bool bOnRelease) { m_ucClickOnRelease = bOnRelease ? 1 : 0; }
    void SetClickSound(bool bSound) { m_ucClickSound = bSound ? 1 : 0; }

protected:
    using PgWinImage::CreateFromImage;
    using PgWin::Create;

    uintptr_t m_uiCommandId = 0;
    uintptr_t m_uiCommandArg = 0;
    uint8_t m_ucClickOnRelease = 1;
    uint32_t m_uiLook = LOOK_NORMAL;
    uint8_t m_ucPressed = 0;
    uint32_t m_uiStateCount = 0;
    uint8_t m_ucClickSound = 1;
    uint8_t m_ucToggled = 0;
};

// A button that closes its parent window (UI event 1) when clicked.
class CloseButton : public PgWinBut
{
public:
    void OnClick() override;
};

// A button with a second notification {second id, second argument} for the right button.
class PgWinItemBut : public PgWinBut
{
public:
    void ProcessMouse(bool& rbHovered) override;
    virtual void SetSecondId(uintptr_t uiId) { m_uiSecondId = uiId; }
    virtual void SetSecondArg(uintptr_t uiArg) { m_uiSecondArg = uiArg; }
    virtual void OnRightClick();
    virtual bool Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent, uintptr_t uiCommandId,
                        uintptr_t uiSecondId);
    virtual bool CreateFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask,
                                   const WinStateRect* pkRects, uint32_t uiCount, PgWin* pkParent,
                                   uintptr_t uiCommandId, uintptr_t uiSecondId);
    virtual bool CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                 uintptr_t uiCommandId, uintptr_t uiSecondId);

protected:
    using PgWinBut::Create;
    using PgWinBut::CreateFromImage;
    using PgWinBut::CreateFromTexture;

    uintptr_t m_uiSecondId = 0;
    uintptr_t m_uiSecondArg = 0;
};

PgWinBut* CreateButtonControl(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uintptr_t uiCommandId,
                              const char* pcName, int32_t iID);
// A button without image: an invisible hot area.
PgWinBut* CreatePlainButton(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, PgWin* pkParent, uintptr_t uiCommandId,
                            const char* pcName, int32_t iID);
CloseButton* CreateSimpleButtonControl(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent);
