#pragma once
// GuildNoticeEditorWin: the editor of the guild notice, a multi-line box of up to 400 characters
// opened from the guild window. OK hands a text that is not empty to the one-shot node
// GuildNoticeRequest, which sends it to the world manager (29/16: the length with its terminator,
// then the text and the terminator) on its start and shows a box when the answer (29/17) is not a
// success. The box is emptied at every opening; the current notice is never preloaded. A second
// OK while the node lives replaces its text but sends nothing more. Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class EditBoxWin;

class GuildNoticeEditorWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdOk = 0;
    static constexpr uintptr_t kCmdCancel = 1;
    static constexpr int32_t kMaxLength = 400;

    // Builds from "Game\GuildEditor.nif": title, close, OK (0), cancel (1) and the notice box over
    // "Text01"; placed at the screen's centre. False when the scene, the frame, the title or the
    // box's node is missing.
    bool LoadFromScene(PgEventSink* pkOwner);

    // Opening empties the box and gives it the keyboard focus; closing takes the focus away.
    void PlayOpenSound() override;
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    EditBoxWin* GetBox() const { return m_pkBox; }

private:
    EditBoxWin* m_pkBox = nullptr;
};

GuildNoticeEditorWin* CreateGuildNoticeEditorWin(PgEventSink* pkOwner);

// The 29/16 body of a notice: 16-bit length n + 1, the n bytes and a terminating zero.
std::vector<uint8_t> BuildGuildNoticeBody(const std::string& kText);

class GuildNoticeRequest final : public PgEventNode
{
public:
    GuildNoticeRequest();
    ~GuildNoticeRequest() override;

    void SetText(const std::string& kText) { m_kText = kText; }
    const std::string& GetText() const { return m_kText; }
    // Sends 29/16 with the text.
    void OnStart() override;
    // 29/17: a result other than 3137 shows the refusal box; the node ends. Never taken.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

private:
    std::string m_kText;
};

// The living node, made under the tree's root when none lives.
GuildNoticeRequest* GetGuildNoticeRequest();
GuildNoticeRequest* FindGuildNoticeRequest();
