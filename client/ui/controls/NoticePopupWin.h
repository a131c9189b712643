#pragma once
// Two boxes on the sizable frame: NoticePopupWin, a text with an OK button that lays itself out
// around the text and answers event 26 {pointer to 0} (phase 1) before destroying itself; and
// StatBonusWin, twenty lines of the own character's stat bonuses refilled every frame, with an
// OK button that closes it. Main thread only; made by their factories.
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/ui/scene/UiSceneSeam.h"

#include <array>

class NoticePopupWin : public PgWinSizableFrame
{
public:
    static constexpr uintptr_t kOkCommand = 10;

    ~NoticePopupWin() override;
    // Command 10 answers.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    virtual bool Build(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth, PgEventSink* pkOwner);

    // The text, then the button under it and the box around both; the theme image stretched.
    void SetText(const char* pcText);
    void SetLineSpacing(int32_t iPixels);
    UiLabel* GetText() const { return m_pkText; }
    PgWinBut* GetOkButton() const { return m_pkOk; }
    PgWinImage* GetTheme() const { return m_pkTheme; }

private:
    UiLabel* m_pkText = nullptr;
    PgWinBut* m_pkOk = nullptr;
    PgWinImage* m_pkTheme = nullptr;
    bool m_bAnswered = false;
};

NoticePopupWin* CreateNoticePopupWin(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                                     PgEventSink* pkOwner);

class StatBonusWin : public PgWinSizableFrame
{
public:
    static constexpr uint32_t kLineCount = 20;
    static constexpr uintptr_t kOkCommand = 1;
    static constexpr size_t kValueCount = 10;

    ~StatBonusWin() override;
    // Refills from the own character's further stats (ids 18 to 27).
    void Update(float fTime) override;
    // Command 1 closes the box.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // False for an index above 19.
    bool SetLine(uint32_t uiIndex, const char* pcText, uint8_t ucR, uint8_t ucG, uint8_t ucB, uint32_t uiFont);
    bool SetLineText(uint32_t uiIndex, const char* pcText);
    void SetDefaultLines();
    // Lines 2 to 11 from the ten values, then the layout.
    void Fill(const std::array<int32_t, kValueCount>& kValues);
    virtual bool Build(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth);

    // "+%d" above 0, else "%d"; tenths (read unsigned) as "+%.1f%%" above 0, else "%.1f%%".
    static void FormatWhole(int32_t iValue, char* pcOut, size_t uiSize);
    static void FormatTenths(int32_t iValue, char* pcOut, size_t uiSize);

    UiLabel* GetLine(uint32_t uiIndex) const { return uiIndex < kLineCount ? m_apkLines[uiIndex] : nullptr; }
    PgWinBut* GetOkButton() const { return m_pkOk; }

private:
    std::array<UiLabel*, kLineCount> m_apkLines{};
    PgWinBut* m_pkOk = nullptr;
};

StatBonusWin* CreateStatBonusWin(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth);
