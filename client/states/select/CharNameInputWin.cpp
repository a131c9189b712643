/*
 * Turns the box's button events into delete and rename requests that the owner sends. Build puts
 * both confirm buttons in one place and hides them; SetMode then shows one and stores the mode,
 * which ConfirmRename and Cancel read to choose the request or the clean-up. The confirm methods
 * take the typed text from the edit box and compare it with the avatar records of PlayerCharData.
 * SetMode writes to the first label without a null test, so it needs a successful Build before it.
 */
#include "client/states/select/CharNameInputWin.h"

#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/select/CharSelectMenuWin.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include "platform/os/CodePage.h"

namespace char_name_input_detail
{
constexpr char kBoxScene[] = "Game\\MessageWin.nif";
constexpr uint32_t kBoxTexture = 4;
constexpr uint32_t kThemeTexture = 20;
constexpr uint32_t kEditStyle = 0x50000000u;
constexpr int32_t kEditFont = 3;
constexpr uint32_t kLineFont = 0;
constexpr float kPlaceX = 0.55f;
constexpr float kPlaceY = 0.6f;
// Byte offsets in the avatar record: the name field starts at 4, the slot number is the single
// byte at 22.
constexpr size_t kAvatarNameAt = 4;
constexpr size_t kAvatarSlotAt = 22;

} // namespace char_name_input_detail

CharNameInputWin::~CharNameInputWin() = default;

// Gives up with false at the first part the box needs and cannot make. The theme picture and the
// picture behind the name field are optional: without them the box is still built.
bool CharNameInputWin::Build(CharSelectFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiTexture* pkTexture = FindUiTexture(char_name_input_detail::kBoxTexture);
    NiRefPtr<NiNode> spScene = LoadUiScene(char_name_input_detail::kBoxScene);
    if (pkTexture == nullptr || !spScene)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Panel01", pkTexture, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "CalculatorWin", 0))
        return false;
    if (NiTexture* pkTheme = FindUiTexture(char_name_input_detail::kThemeTexture))
        CreateImageInFrame(spScene.get(), "Theme", pkTheme, this, kFrame);

    // Without its name field the box could not serve either flow.
    UiNodeImage kInput;
    // This image is not shown. It supplies the position and size of the field for the edit box
    // below.
    if (!BuildUiNodeImage(spScene.get(), "LotInput", nullptr, kInput))
        return false;
    // Building a node's image moves the node's geometry to its own origin, so a second control
    // from the same node is placed where the first build found it.
    if (PgWinImage* pkField = CreateImageInFrame(spScene.get(), "LotInput", nullptr, this, kFrame))
        pkField->SetPosition(kInput.m_iX - kFrame.m_iX, kInput.m_iY - kFrame.m_iY);
    // Scene positions become box positions by subtracting the frame's own; the text starts 2
    // pixels right of and 4 below the field's corner. A field at x 120 in a frame at x 100 gives
    // 22.
    m_pkEdit = CreateEditBox(kInput.m_iX - kFrame.m_iX + 2, kInput.m_iY - kFrame.m_iY + 4,
                             kInput.m_spImage->GetStateWidth(0), kInput.m_spImage->GetStateHeight(0), this, char_name_input_detail::kEditStyle,
                             kNameMaxChars, 0, false, char_name_input_detail::kEditFont, false);
    if (m_pkEdit == nullptr)
        return false;

    m_pkRenameButton = CreateBoxButtonFromNode(spScene.get(), 2, this, kFrame, CMD_RENAME, kTextRenameButton);
    m_pkDeleteButton = CreateBoxButtonFromNode(spScene.get(), 2, this, kFrame, CMD_DELETE, kTextDeleteButton);
    // Both buttons are made from button node 2, so the delete button takes the place of the rename
    // button. They can overlap because SetMode shows one at a time.
    if (m_pkRenameButton != nullptr && m_pkDeleteButton != nullptr)
        m_pkDeleteButton->SetPosition(m_pkRenameButton->GetX(), m_pkRenameButton->GetY());
    if (m_pkRenameButton == nullptr || m_pkDeleteButton == nullptr ||
        CreateBoxButtonFromNode(spScene.get(), 4, this, kFrame, CMD_CANCEL, kTextCancelButton) == nullptr)
        return false;

    const uint32_t uiLineH = GetUiFontHeight(char_name_input_detail::kLineFont);
    for (int32_t i = 0; i < 2; ++i)
    {
        // Two lines one pixel apart, with a margin of 8 on both sides: at a font height of 12 they
        // start at y 8 and 21. The lower bound of 0 keeps a very narrow box from turning a
        // negative width into a huge unsigned one.
        m_apkLines[i] = CreateUiLabel(8, 8 + i * static_cast<int32_t>(uiLineH + 1),
                                      static_cast<uint32_t>(std::max(GetWidth() - 16, 0)), uiLineH, char_name_input_detail::kLineFont, this);
        if (m_apkLines[i] == nullptr)
            return false;
        m_apkLines[i]->SetEnabled(false);
    }
    m_apkLines[0]->SetAlign(5);
    m_apkLines[0]->SetText(GetTextByHash(kTextRenamePrompt));
    HideConfirmButtons();

    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), char_name_input_detail::kPlaceX, char_name_input_detail::kPlaceY);
    return true;
}

void CharNameInputWin::HideConfirmButtons()
{
    for (PgWinBut* pkButton : {m_pkDeleteButton, m_pkRenameButton})
        if (pkButton != nullptr)
        {
            pkButton->SetVisible(false);
            pkButton->SetEnabled(false);
        }
}

// Hiding both buttons first means a change of mode cannot leave the former mode's button usable.
// With bShow false the prompt and the mode are still set, but no confirm button appears.
void CharNameInputWin::SetMode(int32_t iMode, bool bShow)
{
    HideConfirmButtons();
    PgWinBut* pkShown = nullptr;
    if (iMode == MODE_DELETE)
    {
        m_apkLines[0]->SetText(GetText2ByHash(kText2DeletePrompt));
        pkShown = m_pkDeleteButton;
    }
    else if (iMode == MODE_RENAME || iMode == MODE_FORCED_RENAME)
    {
        m_apkLines[0]->SetText(GetTextByHash(kTextRenamePrompt));
        pkShown = m_pkRenameButton;
    }
    if (pkShown != nullptr)
    {
        pkShown->SetVisible(bShow);
        pkShown->SetEnabled(bShow);
    }
    // The range test relies on the three modes being consecutive: 3 is kept, while 4 or -1 becomes
    // 0.
    m_iMode = (iMode >= MODE_DELETE && iMode <= MODE_FORCED_RENAME) ? iMode : MODE_NONE;
}

void CharNameInputWin::SetName(const char* pcText)
{
    if (m_pkEdit == nullptr)
        return;
    m_pkEdit->SetText(pcText != nullptr ? pcText : "");
    m_pkEdit->SetFocus();
}

const char* CharNameInputWin::GetName() const
{
    return m_pkEdit != nullptr ? m_pkEdit->GetText() : "";
}

// Since this empties the prompt line, a prompt that SetMode wrote before the box opened is lost;
// the mode has to be set after opening.
void CharNameInputWin::PlayOpenSound()
{
    if (m_apkLines[0] != nullptr)
        m_apkLines[0]->SetText("");
}

void CharNameInputWin::PlayCloseSound()
{
    if (m_pkEdit != nullptr)
        m_pkEdit->KillFocus(true);
    PgWinFrame::PlayCloseSound();
}

void CharNameInputWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case CMD_RENAME: ConfirmRename(); break;
    case CMD_CANCEL: Cancel(); break;
    case CMD_DELETE: ConfirmDelete(); break;
    default: break;
    }
}

void CharNameInputWin::Close()
{
    UiWindowManager::Get().CloseWindow(this);
}

// Looks through the account's avatars in order and stops at the first missing record or empty
// name. Because empty names end the search, an empty input matches nothing. Without a match
// nothing is sent.
void CharNameInputWin::ConfirmDelete()
{
    const char* pcTyped = GetName();
    if (m_pkOwner == nullptr || pcTyped == nullptr)
        return;
    const PlayerCharData& kData = PlayerCharData::Get();
    for (int i = 0; i < kData.GetAvatarCount(); ++i)
    {
        const AvatarRecord* pkAvatar = kData.GetAvatar(i);
        if (pkAvatar == nullptr)
            break;
        // One byte more than the field, so that a name filling all 16 bytes still ends in a zero.
        char acName[kAvatarNameSize + 1] = {};
        std::memcpy(acName, pkAvatar->data() + char_name_input_detail::kAvatarNameAt, kAvatarNameSize);
        if (acName[0] == '\0')
            break;
        if (CompareNoCaseCodePage(acName, pcTyped) != 0)
            continue;
        // The avatar named is deleted, whichever one is selected; the box stays open until the
        // answer.
        m_pkOwner->SetRequestSlot((*pkAvatar)[char_name_input_detail::kAvatarSlotAt]);
        m_pkOwner->SendDelete();
        return;
    }
}

// The checks run in a fixed order: characters, same name, length. An unchanged name of 3 letters
// is therefore reported as the same name and closes the box, while another name of 3 letters is
// reported as too short and leaves it open.
void CharNameInputWin::ConfirmRename()
{
    const char* pcTyped = GetName();
    if (pcTyped == nullptr || pcTyped[0] == '\0')
        return;
    if (BreaksNameCharacterRules(pcTyped))
    {
        ShowMessageWin(1, "%s", GetTextByHash(kTextBadName));
        return;
    }
    // The name as its 16-byte field: zero-padded, no terminator at 16 characters.
    uint8_t aucKey[kAvatarNameSize] = {};
    std::memcpy(aucKey, pcTyped, std::min(std::strlen(pcTyped), kAvatarNameSize));
    const AvatarRecord* pkAvatar = PlayerCharData::Get().GetSelectedAvatar();
    if (pkAvatar == nullptr)
        return;
    // The whole field is compared byte for byte, so a change of case alone, "abcd" to "Abcd",
    // counts as a new name.
    if (std::memcmp(aucKey, pkAvatar->data() + char_name_input_detail::kAvatarNameAt, kAvatarNameSize) == 0)
    {
        ShowMessageWin(1, "%s", GetText2ByHash(kText2SameName));
        Close();
        return;
    }
    // The length is counted in bytes: two double-byte syllables make 4 and pass.
    if (std::strlen(pcTyped) < kNameMinChars)
    {
        ShowMessageWin(1, "%s", GetTextByHash(kTextTooShort));
        return;
    }
    if (m_pkOwner != nullptr)
    {
        // The mode picks the request, so it may be reset only after this. In another mode nothing
        // is sent, yet the box still closes.
        if (m_iMode == MODE_RENAME)
            m_pkOwner->SendRename(pcTyped);
        else if (m_iMode == MODE_FORCED_RENAME)
            m_pkOwner->SendForcedRename(pcTyped);
    }
    HideConfirmButtons();
    m_iMode = MODE_NONE;
    Close();
}

void CharNameInputWin::Cancel()
{
    PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
    if (m_pkOwner == nullptr)
    {
        HideConfirmButtons();
        m_iMode = MODE_NONE;
        return;
    }
    CharSelectMenuWin* pkMenu = m_pkOwner->GetMenuWin();
    // This must come before HideConfirmButtons, after which IsVisible would no longer tell that a
    // deletion was being asked for. Slot -1 withdraws the owner's delete choice, and the whole
    // menu bar becomes usable again.
    if (m_iMode == MODE_DELETE && m_pkDeleteButton != nullptr && m_pkDeleteButton->IsVisible())
    {
        m_pkOwner->SetDeleteSlot(-1);
        if (pkMenu != nullptr)
            pkMenu->SetEnabled(true);
    }
    // Done for the rename modes too, since the screen disables start and delete when it opens a
    // rename prompt.
    if (pkMenu != nullptr)
        pkMenu->EnableStartAndDelete(true);
    HideConfirmButtons();
    m_iMode = MODE_NONE;
}

CharNameInputWin* CreateCharNameInputWin(CharSelectFrameWork* pkOwner)
{
    return CreateWindowOf<CharNameInputWin>([&](CharNameInputWin& kWin) { return kWin.Build(pkOwner); });
}
