#pragma once
// The game window's text-input context: attached once the window exists, it turns the desktop's
// text input on for the window (committed text then arrives as WM_CHAR); released with the
// application, it turns it off again.
class ImeContextHolder
{
public:
    ImeContextHolder() = default;
    ~ImeContextHolder() { Release(); }
    ImeContextHolder(const ImeContextHolder&) = delete;
    ImeContextHolder& operator=(const ImeContextHolder&) = delete;

    void Attach(void* pvWindow);
    void Release();
    // Drops a composition under way (the game shows no composition window of the system).
    void CancelComposition();
    void* GetWindow() const { return m_pvWindow; }

private:
    void* m_pvWindow = nullptr;
};
