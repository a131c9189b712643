/*
 * Shows a question with one to three answers and sends the result byte of the chosen one to the
 * owner. The scene has five fixed buttons; Show picks which of them carry the answers and stores a
 * result byte for each. A click arrives in OnEvent5 with the button's index, while Update gives an
 * answer by itself once the player is too far from the question's anchor. Both end in
 * CloseWithResult, which sends the byte and closes the window. Show must run after LoadFromScene,
 * since it fills the controls made there.
 */
#include "client/windows/system/MessageBoxWin.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr uint32_t kMbOkKey = 0x4F5F499F;
constexpr uint32_t kMbCancelKey = 0x88A297E1;
// Indexed by button, and visible only until Show puts the question's own labels in place.
constexpr uint32_t kMbInitialLabel[MessageBoxWin::kButtonCount] = {kMbOkKey, kMbOkKey, kMbCancelKey, kMbCancelKey, kMbCancelKey};
constexpr int32_t kMbAlignCentre = 5;
constexpr int32_t kMbAlignOneLine = 1;
constexpr int32_t kMbAlignLines = 0;
}  // namespace

bool MessageBoxWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MessageWin.nif", "", pkOwner, "Panel01"))
        return false;
    if (PgWin* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    const uint32_t uiLineHeight = GetUiFontHeight(0);
    // Leaves 8 pixels free on each side; a frame of 16 pixels or less gives width 0 instead of a
    // negative value that would turn huge as unsigned.
    const int32_t iWidth = GetWidth() > 16 ? GetWidth() - 16 : 0;
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        // One pixel separates the lines: with a line height of 12 their tops are at 8, 21 and 34.
        m_apkLine[i] = CreateTextControl(8, static_cast<int32_t>(8 + i * (uiLineHeight + 1)), static_cast<uint32_t>(iWidth),
                                         uiLineHeight, FindUiFont(0), this, nullptr, 0);
        if (m_apkLine[i] != nullptr)
            m_apkLine[i]->SetEnabled(false);
    }
    for (uint32_t i = 0; i < kButtonCount; ++i)
    {
        char acNor[16] = {};
        char acClick[16] = {};
        char acOver[16] = {};
        // Node names count from 01 but commands from 0, so "BtnNor01" belongs to button 0.
        std::snprintf(acNor, sizeof(acNor), "BtnNor%02u", i + 1);
        std::snprintf(acClick, sizeof(acClick), "BtnClick%02u", i + 1);
        std::snprintf(acOver, sizeof(acOver), "BtnOver%02u", i + 1);
        m_apkButton[i] = kBuild.ButtonFromNodes(i, {acNor, acClick, acOver});
        // A button missing from the scene leaves its label null too; the methods below check both
        // pointers separately.
        if (m_apkButton[i] == nullptr)
            continue;
        // The label covers the button one pixel lower.
        m_apkLabel[i] = CreateTextControl(0, 1, static_cast<uint32_t>(m_apkButton[i]->GetWidth()),
                                          static_cast<uint32_t>(m_apkButton[i]->GetHeight()), FindUiFont(0),
                                          m_apkButton[i], nullptr, 0);
        if (m_apkLabel[i] != nullptr)
        {
            m_apkLabel[i]->SetAlign(kMbAlignCentre);
            m_apkLabel[i]->SetText(GetTextByHash(kMbInitialLabel[i]));
            m_apkLabel[i]->SetEnabled(false);
        }
    }
    kBuild.Place(0.5f, 0.2f);
    return true;
}

MessageBoxOwner* MessageBoxWin::Owner() const { return FindOwnerInterface<MessageBoxOwner>(m_pkOwner); }

void MessageBoxWin::ShowButton(uint32_t uiButton, const std::string& kLabel, uint8_t ucResult)
{
    // Stored even when the button is missing, because AnswerBySelf can still send this result.
    // uiButton is not checked here and must be below kButtonCount.
    m_aucResult[uiButton] = ucResult;
    if (m_apkButton[uiButton] != nullptr)
    {
        m_apkButton[uiButton]->SetVisible(true);
        m_apkButton[uiButton]->SetEnabled(true);
    }
    if (m_apkLabel[uiButton] != nullptr)
    {
        m_apkLabel[uiButton]->SetText(kLabel.c_str());
        m_apkLabel[uiButton]->SetVisible(true);
    }
}

bool MessageBoxWin::Show(const QuestionRecord& kRecord)
{
    // A result of an earlier question never answers this one.
    m_aucResult.fill(0);
    // Hides and disables all buttons first, so that a question with fewer answers shows none left
    // over from the one before.
    for (uint32_t i = 0; i < kButtonCount; ++i)
    {
        if (m_apkButton[i] != nullptr)
        {
            m_apkButton[i]->SetVisible(false);
            m_apkButton[i]->SetEnabled(false);
        }
        if (m_apkLabel[i] != nullptr)
            m_apkLabel[i]->SetVisible(false);
    }
    // More than three answers are cut to three; a count of 0 ends in the last branch and is shown
    // like a single answer.
    const uint8_t ucCount = kRecord.ucAnswerCount > 3 ? 3 : kRecord.ucAnswerCount;
    if (ucCount == 3)
    {
        // The record's answers 0, 1 and 2 go to buttons 4, 0 and 3. m_uiSelfAnswer holds a button
        // index, not an answer index, so the 3 below means the record's answer 2.
        ShowButton(4, kRecord.akLabel[0], kRecord.aucResult[0]);
        ShowButton(0, kRecord.akLabel[1], kRecord.aucResult[1]);
        ShowButton(3, kRecord.akLabel[2], kRecord.aucResult[2]);
        m_uiSelfAnswer = 3;  // the last answer
    }
    else if (ucCount == 2)
    {
        ShowButton(1, kRecord.akLabel[0], kRecord.aucResult[0]);
        ShowButton(2, kRecord.akLabel[1], kRecord.aucResult[1]);
        m_uiSelfAnswer = kSelfAnswerButton;
    }
    else
    {
        ShowButton(0, kRecord.akLabel[0], kRecord.aucResult[0]);
        m_uiSelfAnswer = 0;  // the only answer
    }
    m_sAnchorId = kRecord.sAnchorId;
    // The height is 0 here and for the player in Update, so the distance is measured on the ground
    // plane.
    m_afAnchor = {static_cast<float>(kRecord.uiAnchorX), static_cast<float>(kRecord.uiAnchorY), 0.0f};
    m_usMaxDistance = kRecord.usMaxDistance;
    SetBodyText(kRecord.kBody.c_str());
    return true;
}

// Clears the old lines before anything else, so a null or empty text leaves the box blank.
void MessageBoxWin::SetBodyText(const char* pcText)
{
    for (PgWinText* pkLine : m_apkLine)
        if (pkLine != nullptr)
            pkLine->SetText("");
    if (pcText == nullptr || pcText[0] == '\0' || m_apkLine[0] == nullptr)
        return;
    // The text is laid out first because the number of lines it takes decides the alignment, which
    // is then set on every line, used or not.
    const int32_t iUsed = FillTextLines(m_apkLine.data(), static_cast<int32_t>(kLineCount), pcText);
    for (PgWinText* pkLine : m_apkLine)
        if (pkLine != nullptr)
            pkLine->SetAlign(iUsed == 1 ? kMbAlignOneLine : kMbAlignLines);
}

// The answer goes out before the window closes. Without an owner the box still closes and nothing
// is sent.
void MessageBoxWin::CloseWithResult(uint32_t uiButton)
{
    if (uiButton >= kButtonCount)
        return;
    if (MessageBoxOwner* pkOwner = Owner())
        pkOwner->SendQuestionAnswer(m_aucResult[uiButton]);
    UiWindowManager::Get().CloseWindow(this);
}

void MessageBoxWin::AnswerBySelf()
{
    CloseWithResult(m_uiSelfAnswer);
}

void MessageBoxWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA < kButtonCount)
        CloseWithResult(static_cast<uint32_t>(uiA));
}

void MessageBoxWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // A hidden box or a question without an anchor never answers by itself.
    if (!IsVisible() || m_sAnchorId == QuestionRecord::kNoAnchor)
        return;
    MessageBoxOwner* pkOwner = Owner();
    float fX = 0.0f;
    float fY = 0.0f;
    // While the player's position is unknown the question simply stays open, and the next frame
    // tries again.
    if (pkOwner == nullptr || !pkOwner->GetOwnGroundPosition(fX, fY))
        return;
    const float fDX = fX - m_afAnchor[0];
    const float fDY = fY - m_afAnchor[1];
    const float fDZ = 0.0f - m_afAnchor[2];
    // Being exactly at the limit still counts as near. With the anchor at (100, 100) and the
    // player at (103, 104) the distance is 5: a limit of 5 keeps the question, a limit of 4
    // answers it.
    if (std::sqrt(fDX * fDX + fDY * fDY + fDZ * fDZ) > static_cast<float>(m_usMaxDistance))
    {
        // Dropped before answering so that a later Update cannot send a second answer for the same
        // question.
        m_sAnchorId = QuestionRecord::kNoAnchor;
        AnswerBySelf();
    }
}

MessageBoxWin* CreateMessageBoxWin(PgEventSink* pkOwner) { return CreateGameWindow<MessageBoxWin>(pkOwner); }

void RegisterSystemWindows()
{
    RegisterGameWindow("MessageBoxWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateMessageBoxWin(pkOwner); });
}
