#pragma once
// GuildCreateWin: names a new guild: a name (at most 16 bytes), a password (1 to 8 bytes, shown
// masked) and one of two options. OK checks the name (the bad-name filter, no blank at either
// end; a refused name gets a box) and the password's length (a wrong length sends nothing and
// shows nothing), and hands the 29-byte creation request
// up to the owner as event 43 ({29, 5, body, 29}); the guild controller sends it. The body holds
// the password only while it is handed up, then it is wiped; nothing of it is logged. Tab and
// Enter move between the boxes, Enter in the password box creates, Escape closes. Main thread
// only.
#include "client/ui/window/PgWinFrame.h"

#include <array>
#include <cstdint>

class EditBoxWin;
class PgWinBut;
class PgWinText;

class GuildCreateWin : public PgWinFrame
{
public:
    static constexpr size_t kBodySize = 29;
    static constexpr uintptr_t kCmdCreate = 10;
    static constexpr uintptr_t kCmdCancel = 11;
    static constexpr uintptr_t kCmdFirstOption = 12;
    static constexpr uintptr_t kCmdSecondOption = 13;
    static constexpr int kRequestEvent = 43;
    static constexpr size_t kLabelCount = 6;  // "Text01", "Text03", "Text05", "Text09", "Text06", "Text08"

    // Builds from "Game\GuildCreate.nif" (window "GuildCreateWin"). False when the scene, the frame
    // or one of the title and label nodes is missing.
    bool LoadFromScene(PgEventSink* pkOwner);

    // Opening: the name box empty and focused, the password box empty; no sound.
    void PlayOpenSound() override;
    void PlayCloseSound() override { SilenceChildWindows(); }
    // Escape closes the window.
    void Update(float fTime) override;
    // Edit keys: 1 Enter, 2 Tab, 4 Escape (ignored).
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // The checks, then event 43 with the body; false when refused.
    bool OnCreate();

    EditBoxWin* GetNameBox() const { return m_pkName; }
    EditBoxWin* GetPasswordBox() const { return m_pkPassword; }
    bool IsFirstOption() const { return m_bFirstOption; }
    uint32_t GetFocusState() const { return m_uiFocus; }
    PgWinText* GetLabel(size_t uiIndex) const { return uiIndex < kLabelCount ? m_apkLabels[uiIndex] : nullptr; }

private:
    void SelectOption(bool bFirst);

    EditBoxWin* m_pkName = nullptr;
    EditBoxWin* m_pkPassword = nullptr;
    PgWinBut* m_apkOptions[2] = {};
    PgWinText* m_apkLabels[kLabelCount] = {};
    bool m_bFirstOption = true;
    uint32_t m_uiFocus = 0;
};

GuildCreateWin* CreateGuildCreateWin(PgEventSink* pkOwner);

// The 29-byte body: the name (16 bytes), the password (12 bytes, zero-padded), the option byte.
std::array<uint8_t, GuildCreateWin::kBodySize> BuildGuildCreateBody(const char* pcName, const char* pcPassword,
                                                                   bool bFirstOption);
