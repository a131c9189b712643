#pragma once
// The option window: one frame (OptionBaseWin) that hosts one of three pages at a time, the game
// page (OptionSystemWin: the SystemOptions switches kept by the server), the graphic page
// (OptionGraphicWin: GameOptions, the display mode) and the sound page (OptionSoundWin: the four
// volumes of SoundOptions). Each page edits its live record at once, keeps a copy taken when it
// was shown and accepts, cancels or loads the defaults. The in-game state makes the four windows,
// gives each page the frame as its host and runs the page operations (OptionWindowsOwner).
// Main thread only.
#include "client/app/options/GameOptions.h"
#include "client/app/options/SystemOptions.h"
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class GameWindowBuild;
class ListRowBut;
class PgWinText;
class SlideBarWin;
class OptionBaseWin;

// What the option windows need of the in-game state.
class OptionWindowsOwner
{
public:
    virtual ~OptionWindowsOwner() = default;
    // The page operations (0 game, 1 graphic, 2 sound): showing one page hides the other two.
    virtual void ShowOptionPage(int32_t iPage) = 0;
    virtual void RestoreOptionPageDefaults(int32_t iPage) = 0;
    // Accepting the graphic page also sets the options-accepted flag.
    virtual void AcceptOptionPage(int32_t iPage) = 0;
    // The graphic and game pages' cancel, then the frame closed.
    virtual void CancelOptions() = 0;
    // The display-changed flag the state's update reads.
    virtual void ClearDisplayChangedFlag() = 0;
    // (28, 20): the 49 bytes of SystemOptions and 15 zero bytes.
    virtual bool SendSystemOptions() = 0;
    // Every window at its default place.
    virtual void ResetWindowPositions() = 0;
};

// The framework message the graphic page's resolution button posts to its owning state: the list
// of screen sizes (a choice comes back through OptionGraphicWin::SetResolution).
constexpr uintptr_t kOptionShowDisplaySizesMessage = 136;

// The page number the frame shows: -1 none.
constexpr int32_t kOptionPageNone = -1;
constexpr int32_t kOptionPageGame = 0;
constexpr int32_t kOptionPageGraphic = 1;
constexpr int32_t kOptionPageSound = 2;

// The frame's commands.
constexpr uintptr_t kOptionCmdGamePage = 10;
constexpr uintptr_t kOptionCmdGraphicPage = 11;
constexpr uintptr_t kOptionCmdSoundPage = 12;
constexpr uintptr_t kOptionCmdDefaults = 13;
constexpr uintptr_t kOptionCmdAccept = 14;
constexpr uintptr_t kOptionCmdCancel = 15;
// Every slider of the pages posts {10, slider index}.
constexpr uintptr_t kOptionCmdSlider = 10;

class OptionBaseWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Stores the page and sets the two sub-titles (another number changes no text).
    void SetPage(int32_t iPage);
    int32_t GetPage() const { return m_iPage; }
    PgWinText* GetSubTitle(int i) const { return (i == 0 || i == 1) ? m_apkSubTitle[i] : nullptr; }

private:
    OptionWindowsOwner* Owner() const;
    PgEventSink* m_pkOwner = nullptr;
    std::array<PgWinText*, 2> m_apkSubTitle{};
    int32_t m_iPage = kOptionPageNone;
};

// What the three pages share: the host frame and the owner.
class OptionPageWin : public PgWinFrame
{
public:
    void SetHost(OptionBaseWin* pkHost) { m_pkHost = pkHost; }
    OptionBaseWin* GetHost() const { return m_pkHost; }
    // Nothing without a host; else the page becomes the frame's shown child and the frame opens.
    void ShowOnHost(int32_t iPage);
    void HideOnHost();

protected:
    OptionWindowsOwner* Owner() const;
    static void SetChecked(ListRowBut* pkCheck, bool bChecked);
    static bool IsChecked(const ListRowBut* pkCheck);

    OptionBaseWin* m_pkHost = nullptr;
    PgEventSink* m_pkOwner = nullptr;
};

class OptionGraphicWin : public OptionPageWin
{
public:
    static constexpr uint32_t kCheckCount = 6;
    enum Check : uint32_t { kOutline, kFullScreen, kMultiSample, kGlow, kCameraShake, kAura };

    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void ShowPage();
    void HidePage();
    void Accept();
    void Cancel();
    void RestoreDefaults();
    // Stores the size in GameOptions and shows it as "%i x %i".
    void SetResolution(int32_t iWidth, int32_t iHeight);
    // Every control from the record.
    void SetControls(const GameOptions& kRecord);

    bool IsChanged() const { return m_bChanged; }
    const GameOptions& GetWorkingCopy() const { return m_kCopy; }
    SlideBarWin* GetSlider(uint32_t i) const { return i < 3 ? m_apkSlider[i] : nullptr; }
    ListRowBut* GetCheck(uint32_t i) const { return i < kCheckCount ? m_apkCheck[i] : nullptr; }
    PgWinText* GetResolutionText() const { return m_pkResolution; }
    PgWinText* GetMultiSampleLabel() const { return m_pkMultiSampleLabel; }

private:
    void OnSlider(int32_t iIndex);
    void ShowMultiSample(bool bOn);

    std::array<SlideBarWin*, 3> m_apkSlider{};
    std::array<ListRowBut*, kCheckCount> m_apkCheck{};
    bool m_bChanged = false;
    GameOptions m_kCopy;
    PgWinText* m_pkResolution = nullptr;
    PgWinText* m_pkMultiSampleLabel = nullptr;
};

class OptionSoundWin : public OptionPageWin
{
public:
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void ShowPage();
    void HidePage();
    void Accept();
    void RestoreDefaults();
    // Closing the frame: the stored volumes to the sound manager again.
    void PlayCloseSound() override;
    SlideBarWin* GetSlider(uint32_t i) const { return i < 4 ? m_apkSlider[i] : nullptr; }
    // The volume (step x 0.02) last handed to each group (0 master, 1 music, 2 effect, 3 environment).
    float GetAppliedVolume(uint32_t i) const { return i < 4 ? m_afApplied[i] : 0.0f; }

private:
    void SetVolume(uint32_t uiGroup, int32_t iStep);
    void ApplyStored();

    std::array<SlideBarWin*, 4> m_apkSlider{};
    std::array<float, 4> m_afApplied{};
};

class OptionSystemWin : public OptionPageWin
{
public:
    static constexpr uint32_t kCheckCount = 18;

    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    void ShowPage();
    void HidePage();
    void Accept();
    void Cancel();
    void RestoreDefaults();
    void SetControls(const SystemOptions& kRecord);

    bool IsChanged() const { return m_bChanged; }
    ListRowBut* GetCheck(uint32_t i) const { return i < kCheckCount ? m_apkCheck[i] : nullptr; }

private:
    bool m_bChanged = false;
    SystemOptions m_kCopy;
    std::array<ListRowBut*, kCheckCount> m_apkCheck{};
};

OptionBaseWin* CreateOptionBaseWin(PgEventSink* pkOwner);
OptionGraphicWin* CreateOptionGraphicWin(PgEventSink* pkOwner);
OptionSoundWin* CreateOptionSoundWin(PgEventSink* pkOwner);
OptionSystemWin* CreateOptionSystemWin(PgEventSink* pkOwner);
// The four classes in the window registry.
void RegisterOptionWindows();

// The byte of SystemOptions a game-page command (10..27) edits; null for another command.
uint8_t* SystemOptionByte(SystemOptions& rkOptions, uintptr_t uiCommand);
