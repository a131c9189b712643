#pragma once
// PgWinImage: a window that shows one state of a state image at a time. Its size is the shown
// state's visible size; its hit test follows the state's region and hit mask. Buttons and frames
// derive from it. Main thread only.
#include "client/ui/window/PgWin.h"
#include "client/ui/window/WinStateImage.h"

class PgWinImage : public PgWin
{
public:
    PgWinImage() = default;
    ~PgWinImage() override;

    // The shown state's visible width (unscaled) when there is a view and a state; else the
    // window's own width times its scale.
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    bool HitTestLocal(int32_t iX, int32_t iY, int32_t& riOutX, int32_t& riOutY) override;
    // With a view: never with a scale of 0 or no shown state; else the region test of the state.
    bool IsPointInside(int32_t iX, int32_t iY) override;

    virtual void SetTexture(NiTexture* pkTexture);
    virtual NiTexture* GetTexture() const;
    virtual int32_t GetStateWidth() const;
    virtual int32_t GetStateHeight() const;
    virtual void SetVisibleWidth(uint32_t uiWidth);
    virtual void SetVisibleHeight(uint32_t uiHeight);
    virtual void ResetVisibleWidth();
    virtual void ResetVisibleHeight();
    virtual void CropWidth(uint32_t uiWidth, bool bFromRight);
    virtual void CropHeight(uint32_t uiHeight, bool bFromBottom);
    // Shows state n (detaching the one shown); false, showing nothing, for a state it lacks.
    virtual bool SetState(uint32_t uiState);
    virtual int32_t GetState() const { return m_iState; }
    virtual void ClearState();
    virtual bool CreateFromTextureRect(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask, uint32_t uiTX,
                                       uint32_t uiTY, uint32_t uiTW, uint32_t uiTH, PgWin* pkParent,
                                       const char* pcName, int32_t iID);
    // A window of the first state's full size with a new view of the image, showing state 0.
    virtual bool CreateFromImage(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, const char* pcName,
                                 int32_t iID);
    virtual bool CreateFromTexture(NiTexture* pkTexture, int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH,
                                   PgWin* pkParent, const char* pcName, int32_t iID);

    WinStateImageView* GetView() const { return m_spView.get(); }

protected:
    // The shown state's region, or null.
    WinStateRegion* GetShownRegion() const;
    void DropView() { m_spView = nullptr; }

    NiRefPtr<WinStateImageView> m_spView;
    int32_t m_iState = -1;
};

PgWinImage* CreateImageControl(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, const char* pcName,
                               int32_t iID);
PgWinImage* CreateImageControlFromTextureRect(int32_t iX, int32_t iY, NiTexture* pkTexture, bool bMakeMask,
                                              uint32_t uiTX, uint32_t uiTY, uint32_t uiTW, uint32_t uiTH,
                                              PgWin* pkParent, const char* pcName, int32_t iID);
