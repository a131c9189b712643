/*
 * Builds and runs the NPC conversation: a bubble of text with menu and answer buttons, a face
 * picture in the screen's corner, two popups and a reward panel. NPCDialogWin picks the place and
 * the widest size, then NPCDialogTextWin collects the menu buttons before NPCDialogBodyWin lays
 * out the text, because the button row takes part in the width. Windows and buttons are built once
 * and filled again for the next dialog, so stale counts, actions and flags have to be reset on
 * each showing. A click comes back as the button's address, becomes an action text, and ends in a
 * request or an event to the dialog.
 */
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/NetworkManager.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/quests/NpcScript.h"
#include "client/data/records/QuestBook.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/format/DataTable.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/dialog/NpcDialogEvents.h"
#include "client/windows/npc/dialog/NpcDialogOwner.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/quest/RewardWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/ByteReader.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kTextClose = 0x9AE7FBE7;
constexpr uint32_t kTextMarry = 0xEE133231;
constexpr uint32_t kTextDivorce = 0x84C1CDBD;
constexpr uint32_t kTextDivorceKeep = 0xB519170D;
constexpr uint32_t kTextDivorceAsk = 0x0C4C2971;
constexpr uint32_t kTextQuestList = 0xEF584E26;
constexpr uint32_t kTextChooseReward = 0x90FCD9C7;
constexpr uint32_t kTextMarryConfirm = 0x0D78635A;
constexpr uint32_t kTextDivorceConfirm = 0x64AB75BE;
// The quest list's state texts: under way (4, 6), open to take (5), objectives done (8).
constexpr uint32_t kTextQuestStateUnderWay = 0xA4FDEBBD;
constexpr uint32_t kTextQuestStateOpen = 0x8988D7BA;
constexpr uint32_t kTextQuestStateDone = 0x859CC9CD;
constexpr const char* kWeddingNpc = "WeddingDreian";

constexpr uint32_t kBodyFont = 1;
constexpr uint32_t kMenuFont = 2;
constexpr uint32_t kAnswerFont = 3;
constexpr uint32_t kPopupTexture = 1;
constexpr uint32_t kFaceTexture = 4;
constexpr uint32_t kPopupWidth = 200;
constexpr uint32_t kYesNoBox = 2;
// The body starts 5 in from the bubble's left and top, and the frame is made kBubblePadding (10)
// larger than the body, which leaves 5 on the far side too: a body 300 wide gets a frame of 310.
// The two values have to change together.
constexpr uint32_t kBubbleInset = 5;
constexpr uint32_t kBubblePadding = 10;
constexpr uint32_t kAnswerGap = 3;
constexpr int32_t kAnswerIndent = 10;
constexpr uint32_t kPortalNpcRole = 23;
constexpr size_t kMobNameOffset = 2;
constexpr size_t kMobNameBytes = 32;
constexpr size_t kMobViewRoleOffset = 170;
constexpr size_t kNpcScriptOffset = 2;
constexpr size_t kMapDisplayOffset = 14;
constexpr size_t kMapDisplayBytes = 32;
// The height a text block is given while its wrapped text is measured; BlockHeight shrinks the
// block to the real height afterwards.
constexpr uint32_t kMaxBodyHeight = 4096;

// The one holder of the replacement sender, shared by SendOnZone and SetNpcDialogSender. As a
// static inside a function it is built on first use, whatever the start-up order of other globals.
std::function<void(const WindowRequest&)>& DialogSender()
{
    static std::function<void(const WindowRequest&)> s_kSender;
    return s_kSender;
}

// An installed sender takes the request instead of the network, not in addition to it. Without
// one, an empty body goes out as a null pointer with length 0.
void SendOnZone(const WindowRequest& kRequest)
{
    if (DialogSender())
    {
        DialogSender()(kRequest);
        return;
    }
    NetworkManager::Instance().Send(kRequest.ucDepartment, kRequest.ucCommand,
                                    kRequest.kBody.empty() ? nullptr : kRequest.kBody.data(),
                                    static_cast<int>(kRequest.kBody.size()));
}

WindowRequest EmptyRequest(uint8_t ucDepartment, uint8_t ucCommand)
{
    return WindowRequest{ucDepartment, ucCommand, {}};
}

// A missing text becomes an empty string, since a std::string must not be built from a null
// pointer. The result is a copy, so a caller that passes on its c_str() has to keep the string
// alive for as long as the pointer is used.
std::string TextOf(uint32_t uiKey)
{
    const char* pcText = GetTextByHash(uiKey);
    return pcText != nullptr ? pcText : "";
}

uint32_t ScreenWidth()
{
    return UiWindowManager::Get().GetScreenWidth();
}

uint32_t ScreenHeight()
{
    return UiWindowManager::Get().GetScreenHeight();
}

// Control sizes are signed, while the layout adds them up unsigned. A negative size counts as 0
// here; a plain cast would turn -1 into 4294967295 and ruin every sum it enters.
uint32_t Positive(int32_t iValue)
{
    return iValue > 0 ? static_cast<uint32_t>(iValue) : 0;
}

// The NPC's role in its view row (MobViewInfo byte 170); 0 without one.
uint32_t NpcRole(uint16_t usNpcId)
{
    const MobViewInfoTable* pkTable = MobViewInfoTable::GetInstance();
    if (pkTable == nullptr)
        return 0;
    ByteReader kRow = pkTable->GetReaderById(usNpcId);
    if (kRow.Size() == 0 || !kRow.Seek(kMobViewRoleOffset))
        return 0;
    const uint32_t uiRole = kRow.U32();
    // Ok() is asked after the read, so a row that ends inside the four bytes gives role 0 and not
    // a half-read number.
    return kRow.Ok() ? uiRole : 0;
}

// The map's display name (MapInfo byte 14) of a 12-byte map name; false without a row.
bool MapDisplayName(const char* pcMap, size_t uiLength, std::string& rkOut)
{
    // The key starts as zeros, so a shorter name is padded to the full field. The min keeps a
    // longer name from being written past the array; a name that fills the array leaves no
    // terminator behind it.
    char acKey[MapInfoTable::kMapNameSize] = {};
    std::memcpy(acKey, pcMap, std::min(uiLength, sizeof(acKey)));
    const uint8_t* pucRow = MapInfoTable::FindByName(acKey);
    if (pucRow == nullptr)
        return false;
    // The reader is bounded by the row's own length, so a short row fails in Seek or in the final
    // Ok() and does not run into the data behind it. On that last failure rkOut may already have
    // been written, so callers go by the result.
    ByteReader kRow(pucRow, DataTable::GetServedRowLength(pucRow));
    if (!kRow.Seek(kMapDisplayOffset))
        return false;
    rkOut = kRow.FieldText(kMapDisplayBytes);
    return kRow.Ok();
}

// A picture name is one file name: no folder parts, nothing that climbs out of the folder.
bool IsPlainFileName(const std::string& kName)
{
    if (kName.empty() || kName == "." || kName == "..")
        return false;
    // ".." is looked for anywhere in the name, so "a..b" is refused as well as "..\a". The colon
    // rules out drive prefixes.
    return kName.find_first_of("/\\:") == std::string::npos && kName.find("..") == std::string::npos;
}

// Looks for the picture as png first and then as tga, and answers the first one that can be both
// read and made into a texture. A null result is an ordinary outcome (no converter, a refused
// name, no picture), and ShowFace then hides the face.
NiRefPtr<NiTexture> LoadFacePicture(const std::string& kName)
{
    if (!IsPlainFileName(kName))
        return NiRefPtr<NiTexture>();
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr)
        return NiRefPtr<NiTexture>();
    for (const char* pcExtension : {"png", "tga"})
    {
        char acPath[kMakePathSize];
        std::snprintf(acPath, sizeof(acPath), "%sgame\\NPCFaceCut\\%s.%s", GetResMenuPath(), kName.c_str(),
                      pcExtension);
        NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(acPath, nullptr);
        if (!spPixels)
            continue;
        NiTextureFormatPrefs kPrefs;
        kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
        kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
        kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
        NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
        // A picture that was read but gave no texture does not end the search: the loop goes on to
        // the next extension.
        if (spTexture)
            return NiRefPtr<NiTexture>(spTexture.get());
    }
    return NiRefPtr<NiTexture>();
}

void SetImageTexture(PgWinImage* pkImage, NiTexture* pkTexture)
{
    if (pkImage != nullptr && pkImage->GetView() != nullptr)
        pkImage->GetView()->SetTexture(pkTexture);
}

// Null while the quest database or its data is absent. The two text helpers below then answer
// empty strings, so a dialog opened in that state is laid out without text.
const QuestDataTable* DialogQuestData()
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    return pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
}

std::string QuestDialogText(uint16_t usDialogId)
{
    const QuestDataTable* pkData = DialogQuestData();
    return pkData != nullptr ? pkData->GetDialogText(usDialogId) : std::string();
}

std::string QuestName(uint16_t usQuestId)
{
    const QuestDataTable* pkData = DialogQuestData();
    return pkData != nullptr ? pkData->GetQuestName(usQuestId) : std::string();
}

// The action text of a dialog button (empty and false for a button without one).
bool ButtonAction(PgWinBut* pkButton, std::string& rkAction)
{
    // The action is reached through the concrete class, so the kind of button is found by
    // dynamic_cast. A null pointer or another class of button leaves rkAction untouched and
    // answers false.
    if (auto* pkMenu = dynamic_cast<DialogMenuButton*>(pkButton))
    {
        rkAction = pkMenu->GetAction();
        return pkMenu->HasAction();
    }
    if (auto* pkAnswer = dynamic_cast<DialogAnswerButton*>(pkButton))
    {
        rkAction = pkAnswer->GetAction();
        return pkAnswer->HasAction();
    }
    return false;
}
}  // namespace

// ---- Free helpers ---------------------------------------------------------------------------------

bool FindNpcDialogName(uint16_t usNpcId, std::string& rkName)
{
    // The opening methods that take an NPC id use this as their test that the NPC exists: on false
    // they return before anything is shown. The name also serves as the face picture's file name
    // and as the mark of the wedding NPC.
    const MobInfoTable* pkTable = MobInfoTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usNpcId);
    if (kRow.Size() == 0 || !kRow.Seek(kMobNameOffset))
        return false;
    rkName = kRow.FieldText(kMobNameBytes);
    return kRow.Ok();
}

// A state without a text of its own gives ".", so the quest list still has something between its
// brackets: state 3 ends its line with "(.)".
std::string GetQuestStateText(int iState)
{
    switch (iState)
    {
    case 4:
    case 6: return TextOf(kTextQuestStateUnderWay);
    case 5: return TextOf(kTextQuestStateOpen);
    case 8: return TextOf(kTextQuestStateDone);
    default: return ".";
    }
}

// Passing an empty function brings the network path back, since SendOnZone tests the holder before
// each send. The sender is used just for dialogs without a game owner; with an owner,
// SendDialogRequest goes through that owner.
void SetNpcDialogSender(std::function<void(const WindowRequest&)> kSender)
{
    DialogSender() = std::move(kSender);
}

// ---- DialogMenuButton ----------------------------------------------------------------------------

bool DialogMenuButton::Build(NiNode* pkScene, PgWin* pkParent)
{
    NiTexture* pkTexture = FindUiTexture(kFaceTexture);
    // The size of 1 by 1 is a placeholder: the height follows from the three pieces below and the
    // width from SetButtonWidth.
    if (!Create(0, 0, 1, 1, pkParent, NPCDialogTextWin::kButtonCommand, "DialogMenuButton", 0))
        return false;
    // The button sends its own address as the command's argument. NPCDialogTextWin::OnEvent5
    // compares that address with the buttons it owns before it uses it.
    SetCommandArg(reinterpret_cast<uintptr_t>(this));
    m_pkLeft = CreateImageFromNode(pkScene, "BtnLeft", pkTexture, this);
    m_pkMiddle = CreateImageFromNode(pkScene, "BtnMiddle", pkTexture, this);
    m_pkRight = CreateImageFromNode(pkScene, "BtnRight", pkTexture, this);
    if (m_pkLeft == nullptr || m_pkMiddle == nullptr || m_pkRight == nullptr)
        return false;
    for (PgWinImage* pkPiece : {m_pkLeft, m_pkMiddle, m_pkRight})
    {
        pkPiece->SetEnabled(false);
        pkPiece->SetPosition(0, 0);
    }
    // The tallest piece sets the button's height, and the caption gets the same height.
    // ButtonHeight() later reads it to reserve the strip under the text.
    const uint32_t uiHeight = Positive(std::max({m_pkLeft->GetHeight(), m_pkMiddle->GetHeight(), m_pkRight->GetHeight()}));
    SetHeight(uiHeight);
    m_pkCaption = CreateUiLabel(0, 0, 1, uiHeight, kMenuFont, this);
    if (m_pkCaption == nullptr)
        return false;
    m_pkCaption->SetAlign(5);
    m_pkCaption->SetEnabled(false);
    OnButtonState(LOOK_NORMAL);
    // Asking for 0 gives the narrowest button the pieces allow; PlaceMenuButtons sets the real
    // width once the button is used.
    SetButtonWidth(0);
    SetVisible(false);
    return true;
}

// Stretches the middle piece between two ends of fixed width. The minimum leaves the middle at
// least 3, which also keeps the unsigned subtractions from wrapping: with ends of 8 and 8 and a
// request of 10 the button becomes 19 wide, the middle covers 8 to 11 and the right end starts at
// 11.
void DialogMenuButton::SetButtonWidth(uint32_t uiWidth)
{
    const uint32_t uiLeft = Positive(m_pkLeft != nullptr ? m_pkLeft->GetWidth() : 0);
    const uint32_t uiRight = Positive(m_pkRight != nullptr ? m_pkRight->GetWidth() : 0);
    const uint32_t uiW = std::max(uiWidth, uiLeft + uiRight + 3);
    SetWidth(uiW);
    if (m_pkMiddle != nullptr)
    {
        m_pkMiddle->SetPosition(static_cast<int32_t>(uiLeft), 0);
        m_pkMiddle->SetVisibleWidth(uiW - uiLeft - uiRight);
    }
    if (m_pkRight != nullptr)
        m_pkRight->SetPosition(static_cast<int32_t>(uiW - uiRight), 0);
    if (m_pkCaption != nullptr)
    {
        // The label and the text control inside it have separate widths; both have to follow the
        // button for the caption to be laid out over its whole width.
        m_pkCaption->SetWidth(uiW);
        if (PgWinText* pkText = m_pkCaption->GetTextControl())
            pkText->SetWidth(uiW);
    }
}

void DialogMenuButton::SetCaption(const char* pcText)
{
    if (m_pkCaption != nullptr)
        m_pkCaption->SetText(pcText != nullptr ? pcText : "");
}

const char* DialogMenuButton::GetCaption() const
{
    return m_pkCaption != nullptr ? m_pkCaption->GetText() : "";
}

// The look shows in the caption's colour alone; the three background pieces stay the same. Until
// Build has made the caption there is nothing to colour, so an earlier call does nothing.
void DialogMenuButton::OnButtonState(uint32_t uiLook)
{
    if (m_pkCaption == nullptr)
        return;
    if (uiLook == LOOK_PRESSED)
        m_pkCaption->SetColor(0, 255, 204, 255);
    else if (uiLook == LOOK_HOVER)
        m_pkCaption->SetColor(246, 255, 0, 255);
    else
        m_pkCaption->SetColor(255, 255, 255, 255);
}

// Whether the button has an action is kept apart from the text, so an empty text set here still
// counts as an action. RunButtonAction goes by that flag: a button without an action just ends the
// dialog.
void DialogMenuButton::SetAction(std::string_view kAction)
{
    m_kAction = DialogTextBuffer::Bounded(kAction);
    m_bHasAction = true;
}

// The menu buttons are reused from dialog to dialog, so the old action has to go with the old
// caption. Otherwise a new button without an action would still run the previous one.
void DialogMenuButton::ClearAction()
{
    m_kAction.clear();
    m_bHasAction = false;
}

// ---- DialogAnswerButton --------------------------------------------------------------------------

bool DialogAnswerButton::Build(NiNode* pkScene, PgWin* pkParent)
{
    NiTexture* pkTexture = FindUiTexture(kFaceTexture);
    // At least 1, so that a font without a height does not give a button of height 0.
    const uint32_t uiLine = std::max<uint32_t>(GetUiFontHeight(kAnswerFont), 1);
    if (!Create(0, 0, 1, uiLine, pkParent, NPCDialogTextWin::kButtonCommand, "DialogAnswerButton", 0))
        return false;
    SetCommandArg(reinterpret_cast<uintptr_t>(this));
    UiNodeImage kBullet;
    // The order of these scene nodes fixes the picture numbers: BtnNor is 0, BtnClick is 1 and
    // BtnOver is 2. OnButtonState picks the bullet by these numbers, so the two have to change
    // together.
    if (!BuildUiNodeImage(pkScene, "BtnNor", pkTexture, kBullet) ||
        !AddUiNodeState(kBullet.m_spImage.get(), pkScene, "BtnClick") ||
        !AddUiNodeState(kBullet.m_spImage.get(), pkScene, "BtnOver"))
        return false;
    m_pkBullet = CreateImageControl(0, 0, kBullet.m_spImage.get(), this, "DialogBullet", 0);
    if (m_pkBullet == nullptr)
        return false;
    m_pkBullet->SetEnabled(false);
    const int32_t iBulletW = m_pkBullet->GetWidth();
    // Centres the bullet on the text line: a line of 20 and a bullet of 12 give y = 4. A bullet
    // taller than the line gets a negative y and sticks out equally above and below.
    m_pkBullet->SetPosition(0, (static_cast<int32_t>(uiLine) - m_pkBullet->GetHeight()) / 2);
    m_pkCaption = CreateUiLabel(iBulletW + static_cast<int32_t>(kAnswerGap), 0, 1, uiLine, kAnswerFont, this);
    if (m_pkCaption == nullptr)
        return false;
    m_pkCaption->SetAlign(4);
    m_pkCaption->SetEnabled(false);
    OnButtonState(LOOK_NORMAL);
    SetVisible(false);
    return true;
}

// Measures a caption without changing the button, so the first answer button can stand in for any
// other while MeasureQuestText works out the dialog's width, before a single button has been
// filled.
uint32_t DialogAnswerButton::WidthForText(const char* pcText) const
{
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    MeasureUiText(kAnswerFont, pcText != nullptr ? pcText : "", uiW, uiH);
    return Positive(m_pkBullet != nullptr ? m_pkBullet->GetWidth() : 0) + uiW;
}

// Sizes the button, its label and the text control to the caption before the text is set. With a
// bullet of 12 and a text of 80 the button becomes 95 wide (12 + 80 + the gap of 3) and the label
// 81. The height is the font's line height or the measured text height, whichever is larger.
void DialogAnswerButton::SetText(const char* pcText)
{
    const char* pcShown = pcText != nullptr ? pcText : "";
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    MeasureUiText(kAnswerFont, pcShown, uiW, uiH);
    const uint32_t uiLine = std::max<uint32_t>(GetUiFontHeight(kAnswerFont), uiH);
    SetWidth(Positive(m_pkBullet != nullptr ? m_pkBullet->GetWidth() : 0) + uiW + kAnswerGap);
    SetHeight(uiLine);
    if (m_pkCaption != nullptr)
    {
        m_pkCaption->SetWidth(uiW + 1);
        m_pkCaption->SetHeight(uiLine);
        if (PgWinText* pkText = m_pkCaption->GetTextControl())
        {
            pkText->SetWidth(uiW + 1);
            pkText->SetHeight(uiLine);
        }
        m_pkCaption->SetText(pcShown);
    }
}

const char* DialogAnswerButton::GetCaption() const
{
    return m_pkCaption != nullptr ? m_pkCaption->GetText() : "";
}

void DialogAnswerButton::OnButtonState(uint32_t uiLook)
{
    // 1 and 2 are the states added in Build, pressed before hover; any other look falls back to
    // the normal picture 0.
    if (m_pkBullet != nullptr)
        m_pkBullet->SetState(uiLook == LOOK_PRESSED ? 1 : uiLook == LOOK_HOVER ? 2 : 0);
    if (m_pkCaption == nullptr)
        return;
    if (uiLook == LOOK_PRESSED)
        m_pkCaption->SetColor(0, 255, 204, 255);
    else if (uiLook == LOOK_HOVER)
        m_pkCaption->SetColor(54, 255, 0, 255);
    else
        m_pkCaption->SetColor(246, 255, 0, 255);
}

void DialogAnswerButton::SetAction(std::string_view kAction)
{
    m_kAction = DialogTextBuffer::Bounded(kAction);
    m_bHasAction = true;
}

// ---- NPCDialogBodyWin ----------------------------------------------------------------------------

bool NPCDialogBodyWin::Build(PgWin* pkParent, NiNode* pkButtonScene, NpcDialogOwner* pkGame)
{
    m_pkGame = pkGame;
    if (!Create(static_cast<int32_t>(kBubbleInset), static_cast<int32_t>(kBubbleInset), 1, 1, pkParent,
                "NPCDialogBodyWin", 0))
        return false;
    GlyphAtlasFont* pkFont = FindUiFont(kBodyFont);
    // The text blocks and answer buttons are made once, hidden, and handed out in order by
    // m_uiBlocksUsed and m_uiButtonsUsed. A failure here fails the whole build, so the layout code
    // can use the pool entries without testing them for null.
    for (PgWinText*& rpkBlock : m_apkBlocks)
    {
        rpkBlock = CreateTextControl(0, 0, 1, 1, pkFont, this, "DialogText", 0);
        if (rpkBlock == nullptr)
            return false;
        rpkBlock->SetEnabled(false);
        rpkBlock->SetVisible(false);
        if (UiTextElements* pkNode = rpkBlock->GetTextNode())
        {
            pkNode->SetWrap(true);
            pkNode->SetLineSpacing(kLineSpacing);
        }
    }
    for (DialogAnswerButton*& rpkAnswer : m_apkAnswers)
    {
        rpkAnswer = CreateWindowOf<DialogAnswerButton>(
            [&](DialogAnswerButton& kButton) { return kButton.Build(pkButtonScene, this); });
        if (rpkAnswer == nullptr)
            return false;
    }
    return true;
}

// Puts the whole pool back to unused. It has to run before a new text is placed, because the two
// counters choose the next block and button. The answers keep their old captions and actions while
// hidden; SetQuestText overwrites both before it shows a button again.
void NPCDialogBodyWin::ClearAll()
{
    m_uiBlocksUsed = 0;
    m_uiButtonsUsed = 0;
    for (PgWinText* pkBlock : m_apkBlocks)
        if (pkBlock != nullptr)
        {
            pkBlock->SetText("");
            pkBlock->SetVisible(false);
        }
    for (DialogAnswerButton* pkAnswer : m_apkAnswers)
        if (pkAnswer != nullptr)
            pkAnswer->SetVisible(false);
}

DialogLineRecord NPCDialogBodyWin::MeasureLine(std::string_view kLine) const
{
    DialogLineRecord kRecord;
    if (kLine.empty())
    {
        // An empty line has no text to measure but still takes up a line, so it counts with the
        // font's height and the smallest width.
        kRecord.uiWidth = 1;
        kRecord.uiHeight = GetUiFontHeight(kBodyFont) + kLineSpacing;
        return kRecord;
    }
    // The view points into a longer text and has no terminator at its end; the copy supplies the
    // one MeasureUiText needs.
    const std::string kText(kLine);
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    MeasureUiText(kBodyFont, kText.c_str(), uiW, uiH);
    kRecord.uiWidth = uiW;
    kRecord.uiHeight = uiH + kLineSpacing;
    return kRecord;
}

// Gives the block its text and answers the height it takes when wrapped to the width. The order
// matters: the width decides where lines break, and the large height leaves room for all of them
// while the text is measured. Then the block shrinks to the result. An empty text answers 0,
// though the control itself stays 1 high.
uint32_t NPCDialogBodyWin::BlockHeight(PgWinText* pkBlock, const std::string& kText, uint32_t uiWidth)
{
    pkBlock->SetWidth(std::max<uint32_t>(uiWidth, 1));
    pkBlock->SetHeight(kMaxBodyHeight);
    pkBlock->SetText(kText.c_str());
    UiTextElements* pkNode = pkBlock->GetTextNode();
    uint32_t uiHeight = pkNode != nullptr ? Positive(pkNode->GetTextHeight()) : 0;
    // A text node that is missing or reports no height must not make a non-empty text vanish from
    // the layout, so one line is assumed.
    if (uiHeight == 0 && !kText.empty())
        uiHeight = GetUiFontHeight(kBodyFont) + kLineSpacing;
    pkBlock->SetHeight(std::max<uint32_t>(uiHeight, 1));
    return uiHeight;
}

uint32_t NPCDialogBodyWin::PlaceBlock(const std::string& kText, int32_t iY, uint32_t uiWidth)
{
    // A text that needs more blocks than there are goes on in the last one (added to its text).
    if (m_uiBlocksUsed >= kTextBlocks)
    {
        PgWinText* pkLast = m_apkBlocks[kTextBlocks - 1];
        const char* pcHeld = pkLast->GetText();
        DialogTextBuffer kJoined;
        kJoined.Append(pcHeld != nullptr ? pcHeld : "");
        kJoined.Append(kText);
        // The caller has already counted the last block's old height, so only the growth is
        // answered: a block that goes from 60 to 95 answers 35, and one that does not grow answers
        // 0. The iY passed in plays no part here, as the block stays where it is.
        const uint32_t uiBefore = Positive(pkLast->GetHeight());
        const uint32_t uiAfter = BlockHeight(pkLast, kJoined.Get(), uiWidth);
        return uiAfter > uiBefore ? uiAfter - uiBefore : 0;
    }
    PgWinText* pkBlock = m_apkBlocks[m_uiBlocksUsed++];
    pkBlock->SetPosition(0, iY);
    pkBlock->SetVisible(true);
    return BlockHeight(pkBlock, kText, uiWidth);
}

// Lays out plain text in two steps: each line is measured to find a width, then the whole text
// goes into a single block that wraps to it. pkRow is the menu button row; its record joins the
// measuring so the bubble is made wide enough for the buttons.
void NPCDialogBodyWin::SetText(const char* pcText, uint32_t uiMaxWidth, const DialogLineRecord* pkRow)
{
    const std::string_view kText = pcText != nullptr ? pcText : "";
    std::vector<DialogLineRecord> kRecords;
    if (pkRow != nullptr)
        kRecords.push_back(*pkRow);
    size_t uiStart = 0;
    while (true)
    {
        const size_t uiEnd = kText.find('\n', uiStart);
        // The piece behind the last newline is measured as well, even when it is empty: "A\n"
        // gives two records and an empty text gives one.
        kRecords.push_back(MeasureLine(kText.substr(uiStart, uiEnd == std::string_view::npos ? kText.npos : uiEnd - uiStart)));
        if (uiEnd == std::string_view::npos)
            break;
        uiStart = uiEnd + 1;
    }
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    for (const DialogLineRecord& kRecord : kRecords)
    {
        uiW = std::max(uiW, kRecord.uiWidth);
        uiH += kRecord.uiHeight;
    }
    FitDialogWidth(kRecords, uiW, uiH);
    // The fixed records (the button row) set a lower limit, because buttons cannot wrap, but
    // uiMaxWidth has the last word. With a fitted width of 250 and a row of 320 the result is 320
    // when the limit is 600, and 300 when the limit is 300.
    const uint32_t uiWidth = std::min(uiMaxWidth, std::max(uiW, WidestFixedRecord(kRecords)));
    ClearAll();
    const uint32_t uiHeight = PlaceBlock(std::string(kText), 0, uiWidth);
    SetWidth(uiWidth);
    SetHeight(uiHeight);
}

// The measuring half of SetQuestText: it walks the same script but only collects line records.
// Scenario and emotion tokens are passed over here, so their effects happen once, in the placing
// walk. A new token that takes up room has to be handled in both walks.
void NPCDialogBodyWin::MeasureQuestText(const std::string& kText, uint16_t usQuestId, const DialogLineRecord* pkRow,
                                        std::vector<DialogLineRecord>& rkRecords)
{
    if (pkRow != nullptr)
        rkRecords.push_back(*pkRow);
    DialogTextBuffer kLine;
    // Ends the current line and records it even when it is empty, so that blank lines count
    // towards the size.
    const auto Close = [&] {
        rkRecords.push_back(MeasureLine(kLine.Get()));
        kLine.Clear();
    };
    if (usQuestId != 0xFFFF)
    {
        kLine.Append(QuestName(usQuestId));
        Close();
    }
    const std::string kName = m_pkGame != nullptr ? DialogOwnName(m_pkGame->GetDialogOwnName()) : std::string();
    QuestTextRef kRef(kText.c_str());
    NpcScriptToken kToken;
    for (int iKind = ParseNpcScript(kRef, kToken); iKind != kScriptEnd; iKind = ParseNpcScript(kRef, kToken))
    {
        switch (iKind)
        {
        case kScriptText: kLine.Append(std::string_view(kToken.pcStart, kToken.uiLength)); break;
        case kScriptName: kLine.Append(kName); break;
        case kScriptNewline:
        case kScriptLine: Close(); break;
        case kScriptButton:
        {
            Close();
            // Marked as fixed because a button's caption does not wrap. WidestFixedRecord uses the
            // mark to keep the dialog from being fitted narrower than its answers.
            DialogLineRecord kButton;
            kButton.bFixed = true;
            kButton.uiHeight = std::max<uint32_t>(GetUiFontHeight(kAnswerFont), 1) + kLineSpacing;
            kButton.uiWidth = m_apkAnswers[0] != nullptr ? m_apkAnswers[0]->WidthForText(kToken.kLabel.c_str()) : 0;
            rkRecords.push_back(kButton);
            break;
        }
        default: break;
        }
    }
    if (!kLine.Empty())
        Close();
}

// Shows a quest text with answer buttons between its paragraphs. A first walk over the script
// finds the width, and a second one places blocks and buttons from top to bottom and carries out
// the scenario and emotion tokens. The width must be settled first, because each block's height
// depends on it. 0xFFFF as the quest id means no quest, and so no title line.
void NPCDialogBodyWin::SetQuestText(uint16_t usDialogId, uint32_t uiMaxWidth, uint16_t usQuestId, uint8_t ucTag,
                                    const DialogLineRecord* pkRow)
{
    m_usQuestId = usQuestId;
    m_ucTag = ucTag;
    const std::string kText = QuestDialogText(usDialogId);
    std::vector<DialogLineRecord> kRecords;
    MeasureQuestText(kText, usQuestId, pkRow, kRecords);
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    for (const DialogLineRecord& kRecord : kRecords)
    {
        uiW = std::max(uiW, kRecord.uiWidth);
        uiH += kRecord.uiHeight;
    }
    FitDialogWidth(kRecords, uiW, uiH);
    const uint32_t uiWidth = std::min(uiMaxWidth, std::max(uiW, WidestFixedRecord(kRecords)));
    ClearAll();

    // Collects text, names and newlines until a button or the end of the script, so one block can
    // hold many lines. Blocks are a limited supply, and this uses one per stretch of text between
    // buttons.
    DialogTextBuffer kCurrent;
    if (usQuestId != 0xFFFF)
    {
        kCurrent.Append("<");
        kCurrent.Append(QuestName(usQuestId));
        kCurrent.Append(">\n\n");
    }
    uint32_t uiY = 0;
    const std::string kName = m_pkGame != nullptr ? DialogOwnName(m_pkGame->GetDialogOwnName()) : std::string();
    QuestTextRef kRef(kText.c_str());
    NpcScriptToken kToken;
    for (int iKind = ParseNpcScript(kRef, kToken); iKind != kScriptEnd; iKind = ParseNpcScript(kRef, kToken))
    {
        switch (iKind)
        {
        case kScriptText: kCurrent.Append(std::string_view(kToken.pcStart, kToken.uiLength)); break;
        case kScriptName: kCurrent.Append(kName); break;
        case kScriptNewline: kCurrent.Append("\n"); break;
        case kScriptButton:
        {
            if (!kCurrent.Empty())
            {
                // The text before a button has to be placed first, since its height decides where
                // the button goes: a block of 40 placed at y = 0 puts the button at y = 40.
                uiY += PlaceBlock(kCurrent.Get(), static_cast<int32_t>(uiY), uiWidth);
                kCurrent.Clear();
            }
            // The break leaves the switch and not the loop: answers beyond the pool are dropped,
            // while the text after them is still shown.
            if (m_uiButtonsUsed >= kAnswerButtons)
                break;
            DialogAnswerButton* pkAnswer = m_apkAnswers[m_uiButtonsUsed++];
            pkAnswer->SetPosition(kAnswerIndent, static_cast<int32_t>(uiY));
            pkAnswer->SetText(kToken.kLabel.c_str());
            char acAction[32];
            // An answer numbered 3 gets the action "quest_ack 3". NPCDialogTextWin::ProcessMouse
            // recognises answers by this prefix, so the wording is shared between the two. The
            // longest result, 10 characters plus an 11-character number, fits the buffer.
            std::snprintf(acAction, sizeof(acAction), "quest_ack %d", kToken.iNumber);
            pkAnswer->SetAction(acAction);
            pkAnswer->SetVisible(true);
            uiY += Positive(pkAnswer->GetHeight()) + kLineSpacing;
            break;
        }
        case kScriptScenario:
            // Kept so that PlayCloseSound can give the same number to ResetDialogScenario when the
            // dialog goes away.
            m_iPendingScenario = kToken.iNumber;
            if (m_pkGame != nullptr)
                m_pkGame->ApplyDialogScenario(kToken.iNumber, m_usQuestId, m_ucTag);
            break;
        case kScriptEmotion:
            if (m_pkGame != nullptr)
                m_pkGame->PlayDialogEmotion(kToken.iNumber);
            break;
        default: break;
        }
    }
    if (!kCurrent.Empty())
        uiY += PlaceBlock(kCurrent.Get(), static_cast<int32_t>(uiY), uiWidth);
    SetWidth(uiWidth);
    // The height comes from what was really placed and not from the measured sum, which had been
    // worked out for unwrapped lines.
    SetHeight(uiY);
}

void NPCDialogBodyWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    // The answer buttons are children of the body, so their clicks arrive here first. They are
    // passed up unchanged to the text window, which treats them like its own menu buttons.
    if (PgWin* pkParent = GetParentWin())
        pkParent->DispatchEvent(UI_EVENT_NOTIFY, uiA, uiB);
}

// Ends the scenario a quest text started. The number is cleared before the owner is called, so a
// second call, or one made from inside the reset, finds 0 and does nothing. 0 stands for no
// scenario, so a scenario numbered 0 is never reset.
void NPCDialogBodyWin::PlayCloseSound()
{
    if (m_iPendingScenario == 0)
        return;
    const int32_t iScenario = m_iPendingScenario;
    m_iPendingScenario = 0;
    if (m_pkGame != nullptr)
        m_pkGame->ResetDialogScenario(iScenario);
}

// ---- NPCDialogTextWin ----------------------------------------------------------------------------

bool NPCDialogTextWin::BuildWindow(NPCDialogWin* pkDialog, NpcDialogOwner* pkGame)
{
    m_pkDialog = pkDialog;
    m_pkGame = pkGame;
    if (!Build(nullptr))
        return false;
    SetMovable(false);
    // The bubble's own text line is not used: the body lays the dialog out.
    if (GetText() != nullptr)
        GetText()->SetVisible(false);
    NiRefPtr<NiNode> spButtons = LoadUiScene("Game\\DialogBtn.nif");
    if (!spButtons)
        return false;
    m_pkBody = CreateWindowOf<NPCDialogBodyWin>(
        [&](NPCDialogBodyWin& kBody) { return kBody.Build(this, spButtons.get(), pkGame); });
    if (m_pkBody == nullptr)
        return false;
    for (DialogMenuButton*& rpkButton : m_apkButtons)
    {
        rpkButton = CreateWindowOf<DialogMenuButton>(
            [&](DialogMenuButton& kButton) { return kButton.Build(spButtons.get(), this); });
        if (rpkButton == nullptr)
            return false;
    }
    NiTexture* pkPopupTexture = FindUiTexture(kPopupTexture);
    // The popups are filled later, when a dialog with a quest list or a divorce choice is shown.
    // Until then they are empty panels that have this window as their owner.
    m_pkQuestPopup = CreateStackPanelWin(pkPopupTexture, 5, 5, this);
    m_pkWeddingPopup = CreateStackPanelWin(pkPopupTexture, 5, 5, this);
    if (m_pkQuestPopup == nullptr || m_pkWeddingPopup == nullptr)
        return false;
    m_pkReward = CreateRewardWin(nullptr);
    if (m_pkReward == nullptr)
        return false;
    m_pkReward->SetMovable(false);
    m_pkReward->SetSelectable(true);
    AddChildWin(m_pkReward);
    m_pkReward->SetVisible(false);
    // The full width is taken once, here. ShowQuestDialog later shows either all of it or half of
    // it and needs the original value for both.
    m_uiRewardWidth = Positive(m_pkReward->GetWidth());
    m_uiMode = 1;
    return true;
}

void NPCDialogTextWin::OnDestroy()
{
    // The popups are windows of their own.
    for (StackPanelWin** ppkPopup : {&m_pkQuestPopup, &m_pkWeddingPopup})
        if (*ppkPopup != nullptr)
        {
            UiWindowManager::Get().DestroyWindow(*ppkPopup);
            *ppkPopup = nullptr;
        }
    SpeechBubbleWin::OnDestroy();
}

// Each showing starts with this. The count has to go back to 0 because AddMenuButton hands out
// buttons by it, and ButtonRow and PlaceMenuButtons work from it.
void NPCDialogTextWin::HideMenuButtons()
{
    for (DialogMenuButton* pkButton : m_apkButtons)
        if (pkButton != nullptr)
        {
            pkButton->SetVisible(false);
            pkButton->ClearAction();
        }
    m_uiButtonCount = 0;
}

// Hands out the next free button; the order of the calls is the order on screen, from left to
// right. When the pool is used up the button is refused with false. A null action makes a button
// that just ends the dialog.
bool NPCDialogTextWin::AddMenuButton(const char* pcCaption, const char* pcAction)
{
    if (m_uiButtonCount >= kMenuButtons)
        return false;
    DialogMenuButton* pkButton = m_apkButtons[m_uiButtonCount++];
    pkButton->SetCaption(pcCaption);
    if (pcAction != nullptr)
        pkButton->SetAction(pcAction);
    else
        pkButton->ClearAction();
    pkButton->SetVisible(true);
    return true;
}

uint32_t NPCDialogTextWin::ButtonHeight() const
{
    return m_apkButtons[0] != nullptr ? Positive(m_apkButtons[0]->GetHeight()) : 0;
}

// The room the menu buttons need, as one fixed record. The width matches PlaceMenuButtons, which
// puts button i at 1 + kButtonPitch * i. Without buttons the record still has a button's height,
// so callers that may have none pass a null row instead.
DialogLineRecord NPCDialogTextWin::ButtonRow() const
{
    DialogLineRecord kRow;
    kRow.bFixed = true;
    kRow.uiWidth = m_uiButtonCount * kButtonPitch + 1;
    kRow.uiHeight = ButtonHeight();
    return kRow;
}

// Lines the buttons up along the frame's bottom edge. It reads the frame's height, so it has to
// come after SetFrameHeight.
void NPCDialogTextWin::PlaceMenuButtons()
{
    const uint32_t uiFrameHeight = Positive(GetHeight());
    for (uint32_t i = 0; i < m_uiButtonCount; ++i)
    {
        DialogMenuButton* pkButton = m_apkButtons[i];
        pkButton->SetButtonWidth(kButtonWidth);
        pkButton->SetPosition(static_cast<int32_t>(1 + kButtonPitch * i),
                              static_cast<int32_t>(uiFrameHeight) - pkButton->GetHeight());
    }
}

// Reads one section of the NPC's script: the text goes to pkText and the buttons go straight into
// the menu. With a null pkText only the buttons are taken, which is how a quest dialog borrows the
// NPC's menu. An NPC without a script row leaves both the text and the menu as they were.
void NPCDialogTextWin::ReadNpcScript(uint16_t usNpcId, DialogTextBuffer* pkText, int32_t iSection)
{
    const NpcDialogDataTable* pkTable = NpcDialogDataTable::GetInstance();
    if (pkTable == nullptr)
        return;
    ByteReader kRow = pkTable->GetReaderById(usNpcId);
    if (kRow.Size() == 0 || !kRow.Seek(kNpcScriptOffset))
        return;
    // The script is the rest of the row, read up to its terminator (or the row's end).
    const std::string kScript = kRow.FieldText(kRow.Remaining());
    if (pkText != nullptr)
        pkText->Clear();
    const std::string kName = m_pkGame != nullptr ? DialogOwnName(m_pkGame->GetDialogOwnName()) : std::string();
    QuestTextRef kRef;
    // Moves to the asked section first; the loop then stops at the next page end, so the text and
    // buttons of later sections stay out.
    kRef.SkipPages(kScript.c_str(), iSection);
    NpcScriptToken kToken;
    for (int iKind = ParseNpcScript(kRef, kToken); iKind != kScriptEnd && iKind != kScriptPageEnd;
         iKind = ParseNpcScript(kRef, kToken))
    {
        switch (iKind)
        {
        case kScriptText:
            if (pkText != nullptr)
                pkText->Append(std::string_view(kToken.pcStart, kToken.uiLength));
            break;
        case kScriptName:
            if (pkText != nullptr)
                pkText->Append(kName);
            break;
        case kScriptNewline:
            if (pkText != nullptr)
                pkText->Append("\n");
            break;
        case kScriptButtonNpc:
            // A script button with a label but no action is passed on as null, so that clicking it
            // ends the dialog without a command.
            AddMenuButton(kToken.kLabel.c_str(), kToken.kAction.empty() ? nullptr : kToken.kAction.c_str());
            break;
        default: break;
        }
    }
}

// Builds the NPC's menu. The buttons stand in the order they are added: marriage, the script's
// own, divorce, the town portals, then close. Only when all are in can the row be measured, the
// body fitted, the frame sized and the buttons placed, in that order.
void NPCDialogTextWin::ShowNpcMenu(uint16_t usNpcId, uint32_t uiMaxWidth, int32_t iSection)
{
    if (m_pkReward != nullptr)
        m_pkReward->SetVisible(false);
    HideMenuButtons();
    std::string kNpcName;
    FindNpcDialogName(usNpcId, kNpcName);
    const bool bWeddingNpc = kNpcName == kWeddingNpc;
    const int32_t iWedding = m_pkGame != nullptr ? m_pkGame->GetDialogWeddingState() : 0;
    if (iWedding == 1 && bWeddingNpc)
        AddMenuButton(TextOf(kTextMarry).c_str(), "MarryRequest");
    DialogTextBuffer kText;
    ReadNpcScript(usNpcId, &kText, iSection);
    if (iWedding == 2 && bWeddingNpc)
    {
        AddMenuButton(TextOf(kTextDivorce).c_str(), "DivorceRequest");
        if (m_pkWeddingPopup != nullptr)
        {
            // The popup lives on between dialogs, so its old entries are cleared before the two
            // are added again.
            m_pkWeddingPopup->Clear();
            const std::pair<uint32_t, uintptr_t> akEntries[] = {{kTextDivorceKeep, kMarryEntry},
                                                                 {kTextDivorceAsk, kDivorceEntry}};
            for (const auto& kEntry : akEntries)
                if (PopupMenuItem* pkItem =
                        CreatePopupMenuItem(TextOf(kEntry.first).c_str(), kEntry.second, 0, m_pkWeddingPopup, "", 0, false))
                {
                    // The tag is what comes back in the popup choice; NPCDialogWin::OnEvent tells
                    // the two entries apart by it.
                    pkItem->SetTag(static_cast<uint32_t>(kEntry.second));
                    m_pkWeddingPopup->AddItem(pkItem);
                }
            m_pkWeddingPopup->Layout(kPopupWidth);
        }
    }
    // Portal mode follows the menu shown: a town-portal list left open by a close that did not
    // clear it (Escape, the zone's own close) must not swallow the next NPC's buttons.
    m_bPortalMode = false;
    if (NpcRole(usNpcId) == kPortalNpcRole)
    {
        m_bPortalMode = true;
        std::string kHere;
        if (m_pkGame != nullptr)
        {
            const std::string kMap = m_pkGame->GetDialogMapName();
            // When the current map has no display name, kHere stays empty, and the comparison
            // below then leaves out no destination that has a name.
            MapDisplayName(kMap.c_str(), kMap.size(), kHere);
        }
        const uint8_t ucLevel = m_pkGame != nullptr ? m_pkGame->GetDialogOwnLevel() : 0;
        if (const TownPortalTable* pkPortals = TownPortalTable::GetInstance())
            for (uint32_t i = 0; i < pkPortals->GetRowCount(); ++i)
            {
                ByteReader kRow = pkPortals->GetRowReader(i);
                // The fields are read in row order: the first byte, not needed for the menu, is
                // skipped, then come the minimum level and the map name. RunButtonAction reads the
                // same layout and sends that first byte.
                kRow.U8();
                const uint8_t ucMinLevel = kRow.U8();
                const std::string kMap = kRow.FieldText(MapInfoTable::kMapNameSize);
                std::string kShown;
                // A row whose map the map table lacks has no name to show: it is left out.
                if (!kRow.Ok() || !MapDisplayName(kMap.c_str(), kMap.size(), kShown))
                    continue;
                // Offers maps the character's level reaches, without the one it stands on: level
                // 30 sees a row with minimum 20 but not one with 35. The caption is the display
                // name, while the action keeps the table's map name, by which RunButtonAction
                // finds the row again.
                if (ucLevel >= ucMinLevel && kShown != kHere)
                    AddMenuButton(kShown.c_str(), kMap.c_str());
            }
    }
    AddMenuButton(TextOf(kTextClose).c_str(), "close");
    const std::string kShown =
        ReplacePlayerNameTag(kText.Get(), m_pkGame != nullptr ? m_pkGame->GetDialogOwnName() : std::string());
    const DialogLineRecord kRow = ButtonRow();
    m_pkBody->SetText(kShown.c_str(), uiMaxWidth, &kRow);
    SetFrameWidth(Positive(m_pkBody->GetWidth()) + kBubblePadding);
    SetFrameHeight(Positive(m_pkBody->GetHeight()) + (m_uiButtonCount != 0 ? ButtonHeight() + kBubblePadding : 0));
    PlaceMenuButtons();
    // -1 stands for no quest. RunButtonAction cuts it to 16 bits, which gives 0xFFFF, the id the
    // quest texts use for the same thing.
    m_iContext = -1;
}

void NPCDialogTextWin::ShowText(const char* pcText, uint32_t uiMaxWidth, bool bCloseButton)
{
    m_bPortalMode = false;
    if (m_pkReward != nullptr)
        m_pkReward->SetVisible(false);
    HideMenuButtons();
    if (bCloseButton)
        AddMenuButton(TextOf(kTextClose).c_str(), "close");
    DialogTextBuffer kText;
    kText.Append(pcText != nullptr ? pcText : "");
    const DialogLineRecord kRow = ButtonRow();
    // Without a close button there is no row to measure and, below, no strip to reserve, so the
    // frame is just the body plus its padding.
    m_pkBody->SetText(kText.Get().c_str(), uiMaxWidth, m_uiButtonCount != 0 ? &kRow : nullptr);
    SetFrameWidth(Positive(m_pkBody->GetWidth()) + kBubblePadding);
    SetFrameHeight(Positive(m_pkBody->GetHeight()) + (m_uiButtonCount != 0 ? ButtonHeight() + kBubblePadding : 0));
    PlaceMenuButtons();
    m_iContext = -1;
}

void NPCDialogTextWin::ShowQuestDialog(uint16_t usNpcId, uint16_t usDialogId, uint16_t usQuestId, uint8_t ucTag,
                                       uint32_t uiMaxWidth)
{
    const std::string kText = QuestDialogText(usDialogId);
    bool bMenu = false;
    bool bShowReward = false;
    {
        // The script is read once ahead of the layout, because the menu and the reward panel take
        // up room that the body has to know about before it chooses its width. The menu needs an
        // NPC, so with 0xFFFF its token has no effect.
        QuestTextRef kRef(kText.c_str());
        NpcScriptToken kToken;
        for (int iKind = ParseNpcScript(kRef, kToken); iKind != kScriptEnd; iKind = ParseNpcScript(kRef, kToken))
        {
            bMenu = bMenu || (iKind == kScriptMenu && usNpcId != 0xFFFF);
            bShowReward = bShowReward || iKind == kScriptShowReward;
        }
    }
    HideMenuButtons();
    m_bPortalMode = false;
    if (bMenu)
    {
        ReadNpcScript(usNpcId, nullptr, 0);
        AddMenuButton(TextOf(kTextClose).c_str(), "close");
        GameQuestBook* pkBook = GetQuestDatabase();
        // The list button appears from two quests on; with a single entry there is nothing to
        // choose between.
        if (pkBook != nullptr && pkBook->BuildNpcQuestList(usNpcId) && pkBook->GetNpcQuestList().size() >= 2)
        {
            AddMenuButton(TextOf(kTextQuestList).c_str(), "questlist");
            if (m_pkQuestPopup != nullptr)
            {
                m_pkQuestPopup->Clear();
                const auto& kList = pkBook->GetNpcQuestList();
                for (uint32_t i = 0; i < kList.size() && i < kMaxQuestEntries; ++i)
                {
                    const QuestNpcListEntry& kEntry = kList[i];
                    // The 16 bits at offset 4 of the record serve as the quest's id, both for its
                    // name and as the number returned when the entry is chosen. An entry without a
                    // record counts as id 0.
                    const uint16_t usId = kEntry.pkRecord != nullptr ? kEntry.pkRecord->U16(4) : 0;
                    char acCaption[256];
                    // A line reads like "1. (12) Name   (state)", with the number in brackets
                    // being the minimum level. snprintf cuts a longer line to the buffer.
                    std::snprintf(acCaption, sizeof(acCaption), "%u. (%d) %s   (%s)", i + 1, kEntry.iMinLevel,
                                  QuestName(usId).c_str(), GetQuestStateText(kEntry.iState).c_str());
                    PopupMenuItem* pkItem = CreatePopupMenuItem(acCaption, kFirstQuestEntry + i, 0, m_pkQuestPopup, "", 0, false);
                    if (pkItem == nullptr)
                        continue;
                    // The tag marks the entry as one of the quest list and the user data carries
                    // the quest id; NPCDialogWin::OnEvent reads both from the choice.
                    pkItem->SetTag(static_cast<uint32_t>(kFirstQuestEntry + i));
                    pkItem->SetUserData(usId);
                    m_pkQuestPopup->AddItem(pkItem);
                }
                m_pkQuestPopup->Layout(kPopupWidth);
            }
        }
    }
    DialogLineRecord kRow = ButtonRow();
    bool bRow = m_uiButtonCount != 0;
    if (m_pkReward != nullptr)
        m_pkReward->SetVisible(false);
    const bool bReward = bShowReward && m_pkReward != nullptr;
    if (bReward)
    {
        const uint32_t uiRewardW = Positive(m_pkReward->GetWidth());
        const uint32_t uiRewardH = Positive(m_pkReward->GetHeight());
        if (bRow)
        {
            // Buttons and reward panel stand one above the other, so they become one record with
            // the larger width and the summed heights: a row of 200 by 24 with a panel of 300 by
            // 120 gives 300 by 144.
            kRow.uiWidth = std::max(kRow.uiWidth, uiRewardW);
            kRow.uiHeight += uiRewardH;
        }
        else
        {
            kRow = DialogLineRecord{uiRewardW, uiRewardH, true};
            bRow = true;
        }
        uint32_t uiShownWidth = 0;
        if (QuestHasSelectableReward(usQuestId))
        {
            // While this is set, RunButtonAction refuses to go on until a reward has been picked.
            // It is set or cleared on each quest dialog, so an earlier quest's demand does not
            // carry over.
            m_bRewardChoiceRequired = true;
            m_pkReward->ShowSelectionRow(true);
            uiShownWidth = m_uiRewardWidth;
        }
        else
        {
            m_bRewardChoiceRequired = false;
            m_pkReward->ShowSelectionRow(false);
            // Without a choice the selection row is off and half of the panel is shown: a full
            // width of 400 becomes 200.
            uiShownWidth = m_uiRewardWidth / 2;
        }
        m_pkReward->SetVisibleWidth(uiShownWidth);
        m_pkReward->SetQuest(usQuestId);
        m_pkReward->SetVisible(true);
    }
    else
    {
        m_bRewardChoiceRequired = false;
    }
    m_pkBody->SetQuestText(usDialogId, uiMaxWidth, usQuestId, ucTag, bRow ? &kRow : nullptr);
    const uint32_t uiBodyH = Positive(m_pkBody->GetHeight());
    SetFrameWidth(Positive(m_pkBody->GetWidth()) + kBubblePadding);
    // Stacks body, reward and buttons with the padding between them. A body of 200, buttons of 24
    // and a reward of 120 give 200 + 34 + 130 = 364: the reward covers 210 to 330 and the buttons
    // start at 340.
    SetFrameHeight(uiBodyH + (m_uiButtonCount != 0 ? ButtonHeight() + kBubblePadding : 0) +
                   (bReward ? Positive(m_pkReward->GetHeight()) + kBubblePadding : 0));
    PlaceMenuButtons();
    if (bReward)
        m_pkReward->SetPosition(0, static_cast<int32_t>(uiBodyH + kBubblePadding));
    m_iContext = usQuestId == 0xFFFF ? -1 : static_cast<int32_t>(usQuestId);
    m_ucTag = ucTag;
}

void NPCDialogTextWin::Send(const WindowRequest& kRequest)
{
    if (m_pkDialog != nullptr)
        m_pkDialog->SendDialogRequest(kRequest);
}

// The data is an address in some of these events and belongs to the caller's local variables. A
// receiver that needs the text or the record after the call has to copy it.
void NPCDialogTextWin::Raise(int iKind, uintptr_t uiData)
{
    if (m_pkDialog != nullptr)
        m_pkDialog->SendEvent(iKind, uiData, this);
}

// Turns a button's action text into what it does. The fixed words are tested first, then portal
// mode, where the action is a map name; the rest goes to the owner as a script command. Most paths
// end in kFinished, which closes the dialog; opening a popup and a missing reward choice return
// early and leave it open.
void NPCDialogTextWin::RunButtonAction(PgWinBut* pkButton)
{
    std::string kAction;
    const bool bHasAction = ButtonAction(pkButton, kAction);
    if (bHasAction)
    {
        if (kAction == "close")
        {
            Send(EmptyRequest(8, 11));
        }
        else if (kAction == "questlist" || kAction == "DivorceRequest")
        {
            StackPanelWin* pkPopup = kAction == "questlist" ? m_pkQuestPopup : m_pkWeddingPopup;
            if (pkPopup != nullptr)
            {
                UiWindowManager& kUi = UiWindowManager::Get();
                pkPopup->SetPosition(kUi.GetPointerX(), kUi.GetPointerY());
                kUi.OpenPopup(nullptr, pkPopup);
            }
            // The dialog has to stay open behind the popup, since the choice made there comes back
            // through it.
            return;
        }
        else if (kAction == "MarryRequest")
        {
            Send(EmptyRequest(8, 83));
        }
        else if (m_bPortalMode)
        {
            if (const TownPortalTable* pkPortals = TownPortalTable::GetInstance())
                for (uint32_t i = 0; i < pkPortals->GetRowCount(); ++i)
                {
                    // The button holds just the map name, so the row is looked up again. The
                    // request 6/26 carries the row's first byte as its whole body: a row that
                    // starts with 3 sends the single byte 3. The search stops at the first match,
                    // so a map listed twice is sent once.
                    ByteReader kRow = pkPortals->GetRowReader(i);
                    const uint8_t ucPortal = kRow.U8();
                    kRow.U8();
                    const std::string kMap = kRow.FieldText(MapInfoTable::kMapNameSize);
                    if (!kRow.Ok() || kMap != kAction)
                        continue;
                    Send(WindowRequest{6, 26, {ucPortal}});
                    m_bPortalMode = false;
                    break;
                }
        }
        else
        {
            const bool bRewardShown = m_pkReward != nullptr && m_pkReward->IsVisible();
            const int32_t iReward = bRewardShown ? m_pkReward->GetSelectedRewardIndex() : -1;
            // -1 means nothing is selected yet. The player is told to choose, and the return skips
            // kFinished, so the dialog remains for a second try.
            if (bRewardShown && m_bRewardChoiceRequired && iReward == -1)
            {
                const std::string kText = TextOf(kTextChooseReward);
                Raise(NpcDialogEvent::kShowText, reinterpret_cast<uintptr_t>(kText.c_str()));
                return;
            }
            ScriptCommandRecord kRecord;
            kRecord.pcText = kAction.c_str();
            kRecord.usQuestId = static_cast<uint16_t>(m_iContext);
            kRecord.ucQuestStep = m_ucTag;
            // The reward's index goes along just when a choice was asked for; in other cases -1
            // says there is none.
            kRecord.iQuestValue = bRewardShown && m_bRewardChoiceRequired ? iReward : -1;
            Raise(NpcDialogEvent::kAction, reinterpret_cast<uintptr_t>(&kRecord));
        }
    }
    Raise(NpcDialogEvent::kFinished, 0);
}

void NPCDialogTextWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    if (uiA != kButtonCommand)
        return;
    // The number is treated as a pointer for comparison alone until it matches one of the known
    // buttons, so a foreign argument is never followed.
    auto* pkButton = reinterpret_cast<PgWinBut*>(uiB);
    // Only the dialog's own buttons are taken (the argument is their address).
    bool bOwn = false;
    for (DialogMenuButton* pkMenu : m_apkButtons)
        bOwn = bOwn || pkMenu == pkButton;
    for (uint32_t i = 0; m_pkBody != nullptr && i < NPCDialogBodyWin::kAnswerButtons; ++i)
        bOwn = bOwn || m_pkBody->GetAnswer(i) == pkButton;
    if (!bOwn)
        return;
    // The action may close the dialog and with it drop the last other reference to this window.
    // This one keeps it alive until RunButtonAction has returned.
    NiRefPtr<PgWin> spKeep(this);
    RunButtonAction(pkButton);
}

// The popups have this window as their owner, but the choices are handled by the dialog, which
// holds the NPC and wedding state. Other events stop here.
void NPCDialogTextWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (iKind == NpcDialogEvent::kPopupChoice && m_pkDialog != nullptr)
        m_pkDialog->OnEvent(iKind, uiData, pkSender);
}

void NPCDialogTextWin::ProcessMouse(bool& rbHovered)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    const UiButtonEvent& kReleased = kUi.Released(UI_BUTTON_LEFT);
    // With exactly one answer on show, releasing the left button anywhere inside the bubble counts
    // as clicking that answer. The click is posted as the button's own command, so it passes
    // through the same check in OnEvent5.
    if (kReleased.IsSet() && m_pkBody != nullptr && m_pkBody->GetUsedButtons() == 1 && IsShownWithParents() &&
        IsPointInside(kUi.GetPointerX(), kUi.GetPointerY()))
    {
        DialogAnswerButton* pkOnly = m_pkBody->GetAnswer(0);
        // rfind with position 0 is a starts-with test: it matches "quest_ack 3" but not a text
        // that has the word further in.
        if (pkOnly != nullptr && pkOnly->GetAction().rfind("quest_ack", 0) == 0)
            PostUiNotify(this, kButtonCommand, reinterpret_cast<uintptr_t>(pkOnly));
    }
    SpeechBubbleWin::ProcessMouse(rbHovered);
}

// ---- NPCDialogWin --------------------------------------------------------------------------------

NPCDialogWin* CreateNPCDialogWin(PgEventSink* pkOwner, bool bFaceOnTop)
{
    return CreateBuiltWindow<NPCDialogWin>(
        [&](NPCDialogWin& kWin) { return kWin.BuildWindow(pkOwner, bFaceOnTop); });
}

bool NPCDialogWin::BuildWindow(PgEventSink* pkOwner, bool bFaceOnTop)
{
    // Null when the owner does not offer this interface. The dialog still works then: names are
    // empty, the level is 0, the range check is off and requests go out through SendOnZone.
    m_pkGame = FindOwnerInterface<NpcDialogOwner>(pkOwner);
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\NPCFace.nif");
    if (!spScene || !Create(0, 0, nullptr, pkOwner, "NPCDialogWin", 0))
        return false;
    SetMovable(false);
    SetPlaySounds(false);
    // The face is a window of its own in the screen's corner, held by the dialog. The main dialog
    // opens it (hidden) and brings it to the front whenever it shows a face, over the windows
    // along the screen's bottom; the other dialog never shows it.
    m_pkFace = CreateImageFromNode(spScene.get(), "NPCFace", FindUiTexture(kFaceTexture), nullptr);
    // The face is not a child, so nothing in the window tree has to keep it alive; this reference
    // does, until OnDestroy.
    m_spFaceRef = m_pkFace;
    if (m_pkFace != nullptr)
    {
        m_pkFace->SetEnabled(false);
        // Puts the face's lower right corner in the screen's: a face of 256 by 256 on 1024 by 768
        // goes to (768, 512).
        m_pkFace->SetPosition(static_cast<int32_t>(ScreenWidth()) - m_pkFace->GetWidth(),
                              static_cast<int32_t>(ScreenHeight()) - m_pkFace->GetHeight());
        if (bFaceOnTop)
            UiWindowManager::Get().OpenWindow(m_pkFace);
        m_pkFace->SetVisible(false);
    }
    m_pkTextWin = CreateWindowOf<NPCDialogTextWin>(
        [&](NPCDialogTextWin& kText) { return kText.BuildWindow(this, m_pkGame); });
    if (m_pkTextWin == nullptr)
    {
        // The face already exists at this point and is not a child, so it has to be taken down by
        // hand when the text window fails.
        OnDestroy();
        return false;
    }
    AddChildWin(m_pkTextWin);
    m_pkTextWin->SetVisible(true);
    return true;
}

void NPCDialogWin::OnDestroy()
{
    // The face is a window of its own.
    if (m_pkFace != nullptr)
    {
        // The window is destroyed while m_spFaceRef still holds it, so the pointer stays valid
        // during the call; the reference is dropped afterwards.
        UiWindowManager::Get().DestroyWindow(m_pkFace);
        m_pkFace = nullptr;
    }
    m_spFaceRef = nullptr;
}

void NPCDialogWin::SendDialogRequest(const WindowRequest& kRequest)
{
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(kRequest);
    else
        SendOnZone(kRequest);
}

// Shows the picture named after the NPC, or hides the face when there is no NPC (0xFFFF), no name
// or no picture. Hiding matters, because the face of the NPC before would otherwise stay beside
// the new text.
void NPCDialogWin::ShowFace(uint16_t usNpcId)
{
    std::string kName;
    NiRefPtr<NiTexture> spTexture;
    if (usNpcId != 0xFFFF && FindNpcDialogName(usNpcId, kName))
        spTexture = LoadFacePicture(kName);
    if (m_pkFace == nullptr)
        return;
    if (spTexture)
    {
        m_spFaceTexture = spTexture;
        SetImageTexture(m_pkFace, spTexture.get());
        m_pkFace->SetVisible(true);
        UiWindowManager::Get().BringToFront(m_pkFace);
    }
    else
    {
        m_pkFace->SetVisible(false);
    }
}

// The bubble hangs from its right edge and is centred on uiCentreY, so it grows to the left and
// equally up and down. With a right edge of 650, a centre of 570 and a size of 400 by 200 it goes
// to (250, 470). The size must be final, so this follows the Show call.
void NPCDialogWin::PlaceTextWin(uint32_t uiRightX, uint32_t uiCentreY)
{
    const uint32_t uiW = Positive(m_pkTextWin->GetWidth());
    const uint32_t uiH = Positive(m_pkTextWin->GetHeight());
    m_pkTextWin->SetPosition(static_cast<int32_t>(uiRightX) - static_cast<int32_t>(uiW),
                             static_cast<int32_t>(uiCentreY) - static_cast<int32_t>(uiH / 2));
}

// Remembers where the character stood, from which Update measures how far it has walked. If the
// position cannot be had, the distance check is off for this opening.
void NPCDialogWin::MarkOpened()
{
    m_bHasOpenPos = m_pkGame != nullptr && m_pkGame->GetDialogOwnPosition(m_afOpenPos[0], m_afOpenPos[1], m_afOpenPos[2]);
    m_bOpen = true;
}

void NPCDialogWin::OpenMenu(uint16_t usNpcId, int32_t iSection)
{
    std::string kName;
    if (!FindNpcDialogName(usNpcId, kName) || m_pkTextWin == nullptr)
        return;
    m_bDelay = false;
    ShowFace(usNpcId);
    const bool bPortal = NpcRole(usNpcId) == kPortalNpcRole;
    // The place is scaled from a screen of 1024 by 768. On a width of 1280 the right edge is 812
    // and the text may be 782 wide; the portal menu moves the edge to 847 and may use 812.
    uint32_t uiX = ScreenWidth() * 650 / 1024;
    uint32_t uiMax = uiX > 30 ? uiX - 30 : 0;
    if (bPortal)
    {
        uiX += 35;
        uiMax = uiX - 35;
    }
    m_pkTextWin->ShowNpcMenu(usNpcId, uiMax, iSection);
    PlaceTextWin(uiX, ScreenHeight() * 570 / 768);
    m_pkTextWin->m_uiMode = 1;
    m_pkTextWin->SetFixedPoint(800.0f, 600.0f);
    // RunButtonAction raises kFinished right after kAction. When the action opens a section other
    // than 0, this flag makes that kFinished leave the new menu open. It works once and is cleared
    // there.
    m_bKeepOpen = iSection != 0;
    MarkOpened();
}

void NPCDialogWin::Open(uint16_t usNpcId, const char* pcText, bool bCloseButton)
{
    std::string kName;
    if (!FindNpcDialogName(usNpcId, kName) || m_pkTextWin == nullptr)
        return;
    m_bDelay = false;
    ShowFace(usNpcId);
    const uint32_t uiX = ScreenWidth() * 650 / 1024;
    m_pkTextWin->ShowText(pcText, uiX > 30 ? uiX - 30 : 0, bCloseButton);
    PlaceTextWin(uiX, ScreenHeight() * 570 / 768);
    m_pkTextWin->m_uiMode = 1;
    m_pkTextWin->SetFixedPoint(800.0f, 600.0f);
    MarkOpened();
}

void NPCDialogWin::OpenQuestDialog(uint16_t usNpcId, uint16_t usDialogId, uint16_t usQuestId, uint8_t ucTag)
{
    std::string kName;
    if (!FindNpcDialogName(usNpcId, kName) || m_pkTextWin == nullptr)
        return;
    ReadDelay(usDialogId);
    ShowFace(usNpcId);
    // Needed later: a choice from the quest list carries the quest's id but not the NPC's, and
    // OnEvent adds it from here.
    m_iNpcId = usNpcId;
    const uint32_t uiW = ScreenWidth();
    const uint32_t uiH = ScreenHeight();
    // Screens up to 800 by 600 use other proportions: 800 wide gives a right edge of 650 and 600
    // high a centre of 488, while 1024 by 768 gives 650 and 570.
    const bool bLarge = uiW > 800 || uiH > 600;
    const uint32_t uiX = bLarge ? uiW * 650 / 1024 : uiW * 650 / 800;
    const uint32_t uiCentre = bLarge ? uiH * 570 / 768 : uiH * 570 / 700;
    m_pkTextWin->ShowQuestDialog(usNpcId, usDialogId, usQuestId, ucTag, uiX > 30 ? uiX - 30 : 0);
    PlaceTextWin(uiX, uiCentre);
    m_pkTextWin->m_uiMode = 1;
    m_pkTextWin->SetFixedPoint(800.0f, 600.0f);
    MarkOpened();
}

void NPCDialogWin::OpenQuestDialogNoNpc(uint16_t usDialogId, uint16_t usQuestId, uint8_t ucTag)
{
    if (m_pkTextWin == nullptr)
        return;
    ReadDelay(usDialogId);
    if (m_pkFace != nullptr)
        m_pkFace->SetVisible(false);
    const uint32_t uiX = ScreenWidth() * 440 / 1024;
    // 0xFFFF tells the text window there is no NPC, so a menu token in the text adds no buttons.
    // The edge is scaled like the others: 1024 wide gives 440 and at most 410 for the text.
    m_pkTextWin->ShowQuestDialog(0xFFFF, usDialogId, usQuestId, ucTag, uiX > 30 ? uiX - 30 : 0);
    PlaceTextWin(uiX, ScreenHeight() * 370 / 768);
    m_pkTextWin->m_uiMode = 0;
    MarkOpened();
}

// Looks through the quest text for a delay token and turns it into a time on the window clock: at
// 100.0 a delay of 5 closes the dialog once the clock is past 105.0. The first such token counts.
// The flag is cleared first, so a delay from an earlier text cannot close this one.
void NPCDialogWin::ReadDelay(uint16_t usDialogId)
{
    m_bDelay = false;
    const std::string kText = QuestDialogText(usDialogId);
    QuestTextRef kRef(kText.c_str());
    NpcScriptToken kToken;
    for (int iKind = ParseNpcScript(kRef, kToken); iKind != kScriptEnd; iKind = ParseNpcScript(kRef, kToken))
        if (iKind == kScriptDelay)
        {
            m_bDelay = true;
            m_fDelayCloseTime = GetWindowClock().fNow + static_cast<float>(kToken.iNumber);
            return;
        }
}

// Ends the service as well as the window: 8/11 goes out before the window is closed. The kFinished
// path closes without sending it, because the close button has already done so and other actions
// send their own requests.
void NPCDialogWin::CloseAndEnd()
{
    SendDialogRequest(EmptyRequest(8, 11));
    if (m_pkFace != nullptr)
        m_pkFace->SetVisible(false);
    UiWindowManager::Get().CloseWindow(this);
    m_bOpen = false;
    if (m_pkTextWin != nullptr)
        m_pkTextWin->SetPortalMode(false);
}

void NPCDialogWin::Close()
{
    // Closing may release the last outside reference, while CloseAndEnd still writes to members
    // after CloseWindow.
    NiRefPtr<PgWin> spKeep(this);
    CloseAndEnd();
}

void NPCDialogWin::Update(float)
{
    NiRefPtr<PgWin> spKeep(this);
    if (m_bOpen && m_bHasOpenPos && m_pkGame != nullptr)
    {
        float afHere[3] = {};
        if (m_pkGame->GetDialogOwnPosition(afHere[0], afHere[1], afHere[2]))
        {
            const float fDX = afHere[0] - m_afOpenPos[0];
            const float fDY = afHere[1] - m_afOpenPos[1];
            const float fDZ = afHere[2] - m_afOpenPos[2];
            // Both sides are squares, so no root is needed: a walk of 3 and 4 along two axes
            // counts as 25.
            if (fDX * fDX + fDY * fDY + fDZ * fDZ > kCloseRangeSquared)
            {
                CloseAndEnd();
                return;
            }
        }
    }
    if (m_bDelay && GetWindowClock().fNow > m_fDelayCloseTime)
    {
        m_bDelay = false;
        CloseAndEnd();
        return;
    }
    // Set again on each update, so the face stays in the corner when the screen or the picture
    // changes size.
    if (m_pkFace != nullptr)
        m_pkFace->SetPosition(static_cast<int32_t>(ScreenWidth()) - m_pkFace->GetWidth(),
                              static_cast<int32_t>(ScreenHeight()) - m_pkFace->GetHeight());
    if (m_pkTextWin != nullptr)
        m_pkTextWin->Refresh(nullptr);
}

void NPCDialogWin::PlayCloseSound()
{
    SilenceChildWindows();
    // Stops the distance check in Update for a dialog that was closed by another way than
    // CloseAndEnd.
    m_bOpen = false;
    // The face is no child of the dialog: it goes with it however the dialog is closed.
    if (m_pkFace != nullptr)
        m_pkFace->SetVisible(false);
}

void NPCDialogWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink*)
{
    switch (iKind)
    {
    case NpcDialogEvent::kPopupChoice:
    {
        if (uiData == 0)
            return;
        const auto& kChoice = *reinterpret_cast<const PopupChoice*>(uiData);
        if (kChoice.m_uiTag >= NPCDialogTextWin::kFirstQuestEntry &&
            kChoice.m_uiTag < NPCDialogTextWin::kFirstQuestEntry + NPCDialogTextWin::kMaxQuestEntries)
        {
            // Both ids go out low byte first: NPC 0x0123 and quest 0x0045 become 23 01 45 00.
            const auto usNpc = static_cast<uint16_t>(m_iNpcId);
            const auto usQuest = static_cast<uint16_t>(kChoice.m_uiUserData);
            SendDialogRequest(WindowRequest{17, 15,
                                            {static_cast<uint8_t>(usNpc), static_cast<uint8_t>(usNpc >> 8),
                                             static_cast<uint8_t>(usQuest), static_cast<uint8_t>(usQuest >> 8)}});
        }
        else if (kChoice.m_uiTag == NPCDialogTextWin::kMarryEntry || kChoice.m_uiTag == NPCDialogTextWin::kDivorceEntry)
        {
            const bool bKeep = kChoice.m_uiTag == NPCDialogTextWin::kMarryEntry;
            const std::string kText = TextOf(bKeep ? kTextMarryConfirm : kTextDivorceConfirm);
            // The text is passed through "%s" so that a percent sign in it is not taken as a
            // format. With this window as the owner, the answer comes back as kMessageBoxAnswer.
            if (MessageWin* pkBox = ShowMessageWin(kYesNoBox, "%s", kText.c_str()))
                pkBox->SetOwner(this);
            // The box's answer does not say which question it belongs to, so the choice is
            // remembered here: 1 leads to 8/91 and 2 to 8/92.
            m_iWeddingMode = bKeep ? 1 : 2;
        }
        return;
    }
    case NpcDialogEvent::kMessageBoxAnswer:
    {
        // Starts as 1, so an event without data counts as a refusal; just the answer 0 sends a
        // request.
        uint32_t uiAnswer = 1;
        if (uiData != 0)
            std::memcpy(&uiAnswer, reinterpret_cast<const void*>(uiData), sizeof(uiAnswer));
        if (uiAnswer == 0 && m_iWeddingMode == 1)
            SendDialogRequest(EmptyRequest(8, 91));
        else if (uiAnswer == 0 && m_iWeddingMode == 2)
            SendDialogRequest(EmptyRequest(8, 92));
        return;
    }
    case NpcDialogEvent::kFinished:
        if (m_pkTextWin != nullptr)
            m_pkTextWin->SetPortalMode(false);
        // A menu section opened by the action that has just finished stays on screen; the flag is
        // used up here, so the next finished action closes the dialog.
        if (m_bKeepOpen)
        {
            m_bKeepOpen = false;
            return;
        }
        if (m_pkFace != nullptr)
            m_pkFace->SetVisible(false);
        UiWindowManager::Get().CloseWindow(this);
        return;
    default: return;
    }
}

void RegisterNpcDialogWindows()
{
    // The registry's number chooses the variant: any value but 0 makes the dialog whose face is
    // opened as a window on top.
    RegisterGameWindow("NPCDialogWin", [](PgEventSink* pkOwner, int32_t iArg) -> PgWin* {
        return CreateNPCDialogWin(pkOwner, iArg != 0);
    });
}
