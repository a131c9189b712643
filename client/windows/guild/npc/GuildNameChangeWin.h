#pragma once
// GuildNameChangeWin: asks for a new guild name when the guild renaming item is used. The item-use
// code shows it with a title and a message and gives it a callback (the rename request); OK runs
// the callback with the typed name unless the chat word filter would change it (then a line for
// the player, and the window stays for another try); OK without a callback and cancel only destroy
// the window. One window per use; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <functional>
#include <string>

class EditBoxWin;
class PgWinText;

class GuildNameChangeWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdOk = 0;
    static constexpr uintptr_t kCmdCancel = 1;

    // Builds from "Game\GuildChangeName.nif" (window "GuildNameChangeWin"); centred. False when the
    // scene or the frame is missing.
    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    void SetTitle(const char* pcText);
    void SetMessage(const char* pcText);
    void SetCallback(std::function<void(const std::string& kName)> kCallback) { m_kCallback = std::move(kCallback); }
    EditBoxWin* GetNameBox() const { return m_pkName; }
    PgWinText* GetMessage() const { return m_pkMessage; }

private:
    PgWinText* m_pkTitle = nullptr;
    PgWinText* m_pkMessage = nullptr;
    EditBoxWin* m_pkName = nullptr;
    std::function<void(const std::string& kName)> m_kCallback;
};

GuildNameChangeWin* CreateGuildNameChangeWin();
// A new window each time, with the title, opened.
GuildNameChangeWin* ShowGuildNameChangeWin(const char* pcTitle);
