#pragma once
// A window as the application's window-position list sees it: its name, its left and top edge,
// and a move. Holds a counted reference to the window for its own lifetime.
#include "client/app/options/WindowPositionList.h"
#include "client/ui/window/PgWin.h"

class PgWinPosition : public PositionedWindow
{
public:
    explicit PgWinPosition(PgWin* pkWin) : m_spWin(pkWin) {}

    const char* GetWindowName() const override { return m_spWin ? m_spWin->GetName() : nullptr; }
    int GetLeft() const override { return m_spWin ? m_spWin->GetLeft() : 0; }
    int GetTop() const override { return m_spWin ? m_spWin->GetTop() : 0; }
    void MoveTo(int iLeft, int iTop) override
    {
        if (m_spWin)
            m_spWin->SetPosition(iLeft, iTop);
    }

private:
    NiRefPtr<PgWin> m_spWin;
};
