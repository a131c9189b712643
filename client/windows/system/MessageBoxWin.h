#pragma once
// The server's question box: a body of up to five lines and one, two or three answer buttons,
// each sending its result byte back (15/2). A box tied to a place answers by itself and closes
// when the player's character walks further than the allowed distance from it. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/windows/system/QuestionRecord.h"

#include <array>
#include <cstdint>

class PgWinBut;
class PgWinText;

// What the box needs of the in-game state.
class MessageBoxOwner
{
public:
    virtual ~MessageBoxOwner() = default;
    // (15, 2) with the one result byte.
    virtual bool SendQuestionAnswer(uint8_t ucResult) = 0;
    // The player's character's place on the ground (x, y); false without a character.
    virtual bool GetOwnGroundPosition(float& rfX, float& rfY) const = 0;
};

class MessageBoxWin : public PgWinFrame
{
public:
    static constexpr uint32_t kButtonCount = 5;
    static constexpr uint32_t kLineCount = 5;
    // The button that answers when the box is closed without a choice.
    static constexpr uint32_t kSelfAnswerButton = 2;

    bool LoadFromScene(PgEventSink* pkOwner);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // While shown and tied to a place: the self-answer once the character is too far away.
    void Update(float fTime) override;

    // Fills the box from the record: every result cleared first, then the layout of its answers.
    bool Show(const QuestionRecord& kRecord);
    void SetDialogLevel(uint8_t ucLevel) { m_ucDialogLevel = ucLevel; }
    uint8_t GetDialogLevel() const { return m_ucDialogLevel; }
    // Sends the button's result and closes the box.
    void CloseWithResult(uint32_t uiButton);
    // Answers with the self-answer's result (the box closed by Escape or by walking away).
    void AnswerBySelf();
    void SetBodyText(const char* pcText);

    PgWinBut* GetButton(uint32_t i) const { return i < kButtonCount ? m_apkButton[i] : nullptr; }
    PgWinText* GetButtonLabel(uint32_t i) const { return i < kButtonCount ? m_apkLabel[i] : nullptr; }
    PgWinText* GetLine(uint32_t i) const { return i < kLineCount ? m_apkLine[i] : nullptr; }
    uint8_t GetResult(uint32_t i) const { return i < kButtonCount ? m_aucResult[i] : 0; }
    int16_t GetAnchorId() const { return m_sAnchorId; }

private:
    MessageBoxOwner* Owner() const;
    void ShowButton(uint32_t uiButton, const std::string& kLabel, uint8_t ucResult);

    PgEventSink* m_pkOwner = nullptr;
    std::array<PgWinBut*, kButtonCount> m_apkButton{};
    std::array<PgWinText*, kButtonCount> m_apkLabel{};
    std::array<PgWinText*, kLineCount> m_apkLine{};
    std::array<uint8_t, kButtonCount> m_aucResult{};
    std::array<float, 3> m_afAnchor{};
    int16_t m_sAnchorId = QuestionRecord::kNoAnchor;
    uint16_t m_usMaxDistance = 0;
    uint8_t m_ucDialogLevel = 0;
    // The button whose result a self-answer sends for the layout shown.
    uint32_t m_uiSelfAnswer = kSelfAnswerButton;
};

MessageBoxWin* CreateMessageBoxWin(PgEventSink* pkOwner);
void RegisterSystemWindows();
