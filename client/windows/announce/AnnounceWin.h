#pragma once
// AnnounceWin: up to three centred announcement lines across the screen, the newest at the
// bottom; a new line pushes the older ones up, and each stays for its time (15 seconds unless
// told otherwise) before it fades out. The in-game state makes two: one near the top for
// announcements and server notices, one near the bottom for a notice that stays until the server
// withdraws it. The window takes no mouse input. Made by CreateAnnounceWin (hidden, registered);
// main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class AnnounceTextNode;

class AnnounceWin : public PgWinFrame
{
public:
    static constexpr uint32_t kRowCount = 3;
    static constexpr uint32_t kDefaultColorRow = 50;
    static constexpr float kDefaultSeconds = 15.0f;

    AnnounceWin();
    ~AnnounceWin() override;

    // The frame (no image, "AnnounceWin"), three rows on font 3 (none: false), 500 x 45, placed at
    // (0.5, 0.2) of the screen, input disabled.
    bool Build(PgEventSink* pkOwner);
    // Shows a line: seconds 0 means 15; a clear empties every row (display time -1) first,
    // otherwise rows move up one; the new bottom line takes the caller's colour when the
    // caller-colour flag is set (then cleared), else ColorInfo row 50.
    void Show(const char* pcText, uint8_t ucR, uint8_t ucG, uint8_t ucB, bool bClear, float fSeconds);
    // Empties the three rows and hides them (display time -1); the next Show starts afresh.
    void ClearLines();
    // The next Show uses the caller's colour.
    void SetCallerColor(bool bOn) { m_ucCallerColor = bOn ? 1 : 0; }
    bool GetCallerColor() const { return m_ucCallerColor != 0; }

    AnnounceTextNode* GetRow(uint32_t uiRow) const;

private:
    uint8_t m_ucCallerColor = 0;
    NiRefPtr<AnnounceTextNode> m_aspRows[kRowCount];
};

AnnounceWin* CreateAnnounceWin(PgEventSink* pkOwner);

// The colour of a ColorInfo row as bytes; magenta (255, 0, 255) when the table lacks the row.
void GetColorInfoColor(uint32_t uiRow, uint8_t& rucR, uint8_t& rucG, uint8_t& rucB);
