#pragma once
// GuildCombatPropensityChangeWin: the two-choice dialog of a guild-tendency item. A title, three
// lines of explanation, two radio boxes and confirm/cancel buttons; on confirm the callback gets
// the chosen option (1 or 2) once, and the window closes. Made per use and destroyed on closing.
// Main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>
#include <functional>

class PgWinBut;
class PgWinText;

class GuildCombatPropensityChangeWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdConfirm = 0;
    static constexpr uintptr_t kCmdCancel = 1;
    static constexpr uintptr_t kCmdFirst = 2;
    static constexpr uintptr_t kCmdSecond = 3;

    bool LoadFromScene();
    void SetCallback(std::function<void(int32_t iOption)> kCallback) { m_kCallback = std::move(kCallback); }
    void SetTitle(const char* pcTitle);
    void SetTexts(const char* pcFirst, const char* pcSecond, const char* pcThird);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void OnDestroy() override;

    int32_t GetOption() const { return m_iOption; }
    PgWinText* GetTitleText() const { return m_pkTitle; }
    PgWinText* GetLine(int iLine) const { return iLine >= 0 && iLine < 3 ? m_apkLines[iLine] : nullptr; }
    // The check mark of radio box 0 or 1 (a caption shown while the box is checked).
    PgWinText* GetMark(int iBox) const { return iBox >= 0 && iBox < 2 ? m_apkMarks[iBox] : nullptr; }

private:
    void Choose(int32_t iOption);
    void CloseSelf();

    PgWinText* m_pkTitle = nullptr;
    std::array<PgWinText*, 3> m_apkLines{};
    std::array<PgWinText*, 2> m_apkMarks{};
    int32_t m_iOption = 0;
    std::function<void(int32_t)> m_kCallback;
};
GuildCombatPropensityChangeWin* CreateGuildCombatPropensityChangeWin();
// Creates the window, sets its title and opens it; null when it cannot be made.
GuildCombatPropensityChangeWin* OpenGuildCombatPropensityChangeWin(const char* pcTitle);
