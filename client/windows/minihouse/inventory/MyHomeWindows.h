#pragma once
// Two small windows of the mini-house: MyHomeMinButton, the single button that stands in for the
// minimised house panel (a click posts framework message 213 to bring the panel back), and
// MyHomeMouseControl, the cursor decoration shown while a furniture piece is moved: two turn arrows
// and a Ctrl hint that blinks at most every 0.3 s while the control is active. The decoration
// takes no input, so clicks reach the room under it. Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class HouseInventoryOwner;
class PgWinBut;
class PgWinImage;

class MyHomeMinButton : public PgWinFrame
{
public:
    static constexpr uint32_t kTooltipText2Key = 3623433806;
    static constexpr uintptr_t kRestoreMessage = 213;

    // From "Game\MyHomeMinButton.nif": the button of "MyHomeBtnNor"/"MyHomeBtnClick"/
    // "MyHomeBtnOver" at (0, 0) with its tooltip, placed at (0.9, 0.3) of the screen. A scene that
    // does not load is reported ("LoadFail") and leaves no window.
    bool LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame);
    // Command 0 posts 213 (0, 0); other commands are ignored.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinBut* GetButton() const { return m_pkButton; }

private:
    HouseInventoryOwner* m_pkGame = nullptr;
    PgWinBut* m_pkButton = nullptr;
};

class MyHomeMouseControl : public PgWinFrame
{
public:
    enum Image : uint32_t
    {
        kTurnL,
        kTurnLClick,
        kTurnR,
        kTurnRClick,
        kCtrl,
        kCtrlClick,
        kImages,
    };
    static constexpr float kBlinkSeconds = 0.3f;

    // From "Game\MyHomeMouseControl.nif": one image each of "TurnL", "TurnLClick", "TurnR",
    // "TurnRClick", "CtrlNor", "CtrlClick" at their node positions. A scene that does not load is
    // reported ("LoadFail") and leaves no window.
    bool LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame);
    // Opening: moved to the cursor, inactive, turn arrows hidden, the Ctrl hint shown. No sound.
    void PlayOpenSound() override;
    // Closing: every image hidden. No sound.
    void PlayCloseSound() override;
    // While active, flips the Ctrl pair when more than 0.3 s passed since the last flip.
    void Update(float fTime) override;
    // Image visibility by state (0-10; later states do nothing).
    void SetImageState(uint32_t uiState, bool bOn);
    // Stores the flag, sets states 7 and 8 to it, then state 4 on.
    void SetActive(bool bOn);
    bool IsActive() const { return m_bActive; }
    // Half the Ctrl image's width + the turn-left image's width - 5 (1 without a turn-left image);
    // half the turn-left image's height (1 when that is 0 or missing).
    int32_t GetCenterOffsetX() const;
    int32_t GetHalfHeight() const;
    PgWinImage* GetImage(uint32_t uiImage) const { return uiImage < kImages ? m_apkImages[uiImage] : nullptr; }
    bool IsImageShown(uint32_t uiImage) const;
    // The last blink time, shared by every control.
    static float& LastBlink();

private:
    void Show(uint32_t uiImage, bool bOn);

    HouseInventoryOwner* m_pkGame = nullptr;
    std::array<PgWinImage*, kImages> m_apkImages{};
    bool m_bActive = false;
};
