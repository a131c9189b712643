/*
 * Builds and runs two skill windows: one learns up to two new production skills, the other resets
 * a single one. Both are laid out from scene nodes, and their slots raise events to the window,
 * which decides whether a drop counts. Confirming sends nothing yet: it opens a modeless question
 * box, and the request goes out from OnEvent when the box returns its first result. The slots hold
 * the choice in the meantime, so what is sent is what they hold at that moment. LoadFromScene
 * creates the controls that the open hook later puts back to their starting state.
 */
#include "client/windows/skills/ProductSkillWins.h"

#include "client/characters/character/MainChar.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/skills/SkillBook.h"
#include "client/windows/skills/SkillWindowOwner.h"

#include <cstdio>

namespace
{
constexpr int kPsReleasedEvent = 3;  // the left button released over a slot
constexpr int kPsDropEvent = 21;
constexpr uint32_t kPsQuestionKind = 2;
constexpr uint8_t kPsSkillDepartment = 18;
constexpr uint8_t kPsLearnCommand = 34;
constexpr uint8_t kPsResetCommand = 36;
// Range of skill ids the reset window takes in its slot, both ends included.
constexpr uint16_t kPsResetFirst = 29100;
constexpr uint16_t kPsResetLast = 29200;

struct PsOffer
{
    const char* pcIcon;
    const char* pcName;
    const char* pcCaption;
    uint32_t uiCaptionKey;
};
// Runs in step with ProductSelectWin::kOffered: row i names the nodes of kOffered[i], so row 3
// (IconSlot05) belongs to skill 29104. Reordering one list means reordering the other.
const PsOffer kPsOffers[5] = {
    {"IconSlot02", "IconTxt03", "IconTxt03_", 2264582622u}, {"IconSlot03", "IconTxt04", "IconTxt04_", 2175910627u},
    {"IconSlot04", "IconTxt05", "IconTxt05_", 2230110692u}, {"IconSlot05", "IconTxt06", "IconTxt06_", 3439442985u},
    {"IconSlot06", "IconTxt07", "IconTxt07_", 3405301988u},
};

// May return null; the windows keep the pointer as it is, and PsSetText copes with the null later.
PgWinText* PsText(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign)
{
    PgWinText* pkText = kBuild.TextAtNode(pcNode, pcText, iAlign);
    if (pkText != nullptr)
        pkText->SetColorBytes(255, 255, 255, 255);
    return pkText;
}

// The button's three states come from nodes named after the stem: Btn01 gives Btn01Nor, Btn01Click
// and Btn01Over. The caption is a child text as large as the button.
void PsCaptionButton(GameWindowBuild& kBuild, uintptr_t uiCommand, const char* pcStem, uint32_t uiKey)
{
    const std::string kStem(pcStem);
    // The joined names are temporaries, so their character pointers hold only until this statement
    // ends.
    PgWinBut* pkButton =
        kBuild.ButtonFromNodes(uiCommand, {(kStem + "Nor").c_str(), (kStem + "Click").c_str(), (kStem + "Over").c_str()});
    if (pkButton == nullptr)
        return;
    PgWinText* pkText = CreateTextControl(0, 0, static_cast<uint32_t>(pkButton->GetWidth()),
                                          static_cast<uint32_t>(pkButton->GetHeight()), FindUiFont(0), pkButton, nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetColorBytes(255, 255, 255, 255);
        pkText->SetText(GetTextByHash(uiKey));
        // Disabled, the caption leaves the mouse to the button under it.
        pkText->SetEnabled(false);
    }
}

// A choice slot at the rectangle, its sink reporting to the window.
ProductChoiceSlot* PsMakeSlot(GameWindowBuild& kBuild, const char* pcNode, PgWin* pkWin)
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    // The node rectangle is in screen coordinates while a child is placed relative to its window,
    // so the origin is taken off: a node at x 340 in a window at 300 gives 40.
    ProductChoiceSlot* pkSlot = CreateWindowOf<ProductChoiceSlot>([&](ProductChoiceSlot& kSlot) {
        return kSlot.Create(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), pkWin);
    });
    if (pkSlot != nullptr)
        pkSlot->SetOwner(pkWin);
    return pkSlot;
}

// Run before the loaders build their own controls, so that a scene lacking a node fails early. The
// loaders rely on it where they later read a rectangle without looking at the result.
bool PsHasRects(NiNode* pkScene, std::initializer_list<const char*> kNodes)
{
    for (const char* pcNode : kNodes)
    {
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        if (!GetNodeScreenRect(pkScene, pcNode, iX, iY, iW, iH))
            return false;
    }
    return true;
}

void PsSend(uint8_t ucCommand, std::vector<uint8_t> kBody)
{
    SendSkillWindowRequest(WindowRequest{kPsSkillDepartment, ucCommand, std::move(kBody)});
}

void PsSetText(PgWinText* pkText, const char* pcText)
{
    if (pkText != nullptr)
        pkText->SetText(pcText);
}

// The answer arrives as a pointer to a 32-bit result. A zero counts as the second result, which
// sends no request.
uint32_t PsAnswer(uintptr_t uiData)
{
    return uiData != 0 ? *reinterpret_cast<const uint32_t*>(uiData) : MessageWin::RESULT_SECOND;
}
}  // namespace

std::string ProductSkillName(uint16_t usSkillId)
{
    std::string kName;
    if (FindProduceViewName(usSkillId, kName))
        return kName;
    std::string kIndex;
    if (ReadActiveSkillNames(usSkillId, kIndex, kName))
        return kName;
    // Last resort, for example "29101", so the player can still tell the choice when neither table
    // gives a name.
    return std::to_string(usSkillId);
}

// A new slot takes drops and holds no skill. A missing icon control does not fail the creation,
// which is why the other methods test m_pkIcon before using it.
bool ProductChoiceSlot::Create(int32_t iX, int32_t iY, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, 32, 32, pkParent, nullptr, 0))
        return false;
    SetAcceptsDrops(true);
    m_pkIcon = CreateIconMaterialBut(0, 0, this);
    if (m_pkIcon != nullptr)
        m_pkIcon->SetEnabled(false);
    Clear();
    return true;
}

// The pointer is dropped before the base class tears the window down, so no later call reaches the
// icon through it.
void ProductChoiceSlot::OnDestroy()
{
    m_pkIcon = nullptr;
    PgWin::OnDestroy();
}

void ProductChoiceSlot::SetSkill(uint16_t usSkillId)
{
    // Widened to 32 bits, no 16-bit id can collide with the -1 that marks an empty slot.
    m_iSkillId = usSkillId;
    if (m_pkIcon != nullptr)
    {
        m_pkIcon->SetItemIndex(usSkillId);
        // The slot takes the clicks and drops, not its picture.
        m_pkIcon->SetEnabled(false);
    }
}

void ProductChoiceSlot::Clear()
{
    m_iSkillId = -1;
    if (m_pkIcon != nullptr)
        m_pkIcon->SetItemIndex(IconMaterialBut::kNoSkill);
}

// The slot does not judge a drop itself. It passes a query to its owner, whose OnEvent sets
// bAccepted before the dispatch returns. The query lives on the stack, so a receiver must not keep
// its address.
bool ProductChoiceSlot::CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    SkillDropQuery kQuery{DragSlotRecord::IconOf(pkDrag), iX, iY, false};
    if (kQuery.pkIcon == nullptr)
        return false;
    // A handler may release the slot during the dispatch; this reference keeps it alive for the
    // lines that follow.
    NiRefPtr<PgWin> spKeep(this);
    DispatchPhase(kPsDropEvent, reinterpret_cast<uintptr_t>(&kQuery), 1);
    if (!kQuery.bAccepted)
        return false;
    // Stored only after the owner agreed, so during the event GetSkillId still gives the previous
    // skill.
    SetSkill(static_cast<uint16_t>(kQuery.pkIcon->m_auiValues[2]));
    return true;
}

// ---- ProductSelectWin -----------------------------------------------------------------------------

ProductSelectWin::~ProductSelectWin()
{
    // The box can outlive the window, and its answer would then go to a destroyed owner.
    if (m_spQuestion)
        m_spQuestion->SetOwner(nullptr);
}

bool ProductSelectWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    // The order matters: PsHasRects needs the scene that Begin sets up, and it is skipped when
    // Begin fails.
    if (!kBuild.Begin(*this, "Game\\ProductSkillSelect.nif", "ProductSelectWin", pkOwner) ||
        !PsHasRects(kBuild.GetScene(),
                    {"IconSlot00", "IconSlot01", "IconSlot02", "IconSlot03", "IconSlot04", "IconSlot05", "IconSlot06"}))
        return false;
    // "Panel01", "Theme" and "IconSlot" with the close button.
    kBuild.CommonNodes(0);
    if (PgWinImage* pkPlane = kBuild.Image("Plane", kGameWinTexture))
        pkPlane->SetEnabled(false);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    char acBox[24];
    for (int i = 1; i <= 8; ++i)
    {
        // Gives IconSlotBox01 to IconSlotBox08, 13 characters each, which fits the buffer.
        std::snprintf(acBox, sizeof(acBox), "IconSlotBox%02d", i);
        kBuild.Image(acBox, kGameWinTexture);
    }
    PsCaptionButton(kBuild, kConfirmCommand, "Btn01", kConfirmKey);
    PsCaptionButton(kBuild, kCloseCommand, "Btn02", kCancelKey);
    for (uint32_t i = 0; i < 2; ++i)
    {
        m_apkSlots[i] = PsMakeSlot(kBuild, i == 0 ? "IconSlot00" : "IconSlot01", this);
        m_apkSlotTexts[i] = PsText(kBuild, i == 0 ? "IconTxt01" : "IconTxt02", "", 5);
    }
    for (uint32_t i = 0; i < 5; ++i)
    {
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        GetNodeScreenRect(kBuild.GetScene(), kPsOffers[i].pcIcon, iX, iY, iW, iH);
        if (IconMaterialBut* pkIcon = CreateIconMaterialBut(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(), this))
        {
            // Each offer carries two commands with the skill id as argument: one starts a drag,
            // the other puts the skill straight into a free slot. Both arrive in OnEvent5.
            pkIcon->SetItemIndex(kOffered[i]);
            pkIcon->SetCommandId(kDragCommand);
            pkIcon->SetCommandArg(kOffered[i]);
            pkIcon->SetSecondId(kPutCommand);
            pkIcon->SetSecondArg(kOffered[i]);
        }
        std::string kName;
        // The result is ignored on purpose of the layout: without a readable name kName stays
        // empty, and the offer shows its icon with a blank name.
        FindProduceViewName(kOffered[i], kName);
        PsText(kBuild, kPsOffers[i].pcName, kName.c_str(), 5);
        PsText(kBuild, kPsOffers[i].pcCaption, GetTextByHash(kPsOffers[i].uiCaptionKey), 1);
    }
    kBuild.Place(0.0f, 0.5f);
    return true;
}

// The editable flag is left alone, so a slot emptied by picking up its skill can take the next
// drop.
void ProductSelectWin::EmptySlot(uint32_t uiSlot)
{
    if (m_apkSlots[uiSlot] != nullptr)
        m_apkSlots[uiSlot]->Clear();
    PsSetText(m_apkSlotTexts[uiSlot], GetTextByHash(kEmptySlotKey));
}

// With bEditable false the slot is locked: it refuses drops, cannot be picked up, is passed over
// by PutIntoFreeSlot and is left out of the learn requests.
void ProductSelectWin::FillSlot(uint32_t uiSlot, uint16_t usSkillId, bool bEditable)
{
    if (m_apkSlots[uiSlot] == nullptr)
        return;
    m_apkSlots[uiSlot]->SetSkill(usSkillId);
    m_apkSlots[uiSlot]->SetEditable(bEditable);
    PsSetText(m_apkSlotTexts[uiSlot], ProductSkillName(usSkillId).c_str());
}

void ProductSelectWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    m_iJustDropped = -1;
    // Both slots are unlocked and emptied before the held skills go in; otherwise locks from the
    // previous opening would remain.
    for (uint32_t i = 0; i < 2; ++i)
    {
        if (m_apkSlots[i] != nullptr)
            m_apkSlots[i]->SetEditable(true);
        EmptySlot(i);
    }
    uint32_t uiNext = 0;
    // Ids are tried in ascending order until two slots are used. If 29101 and 29104 pass, they
    // land in slots 0 and 1; if only 29101 passes, slot 1 stays free for a new choice.
    for (uint16_t usId = 29100; usId <= 29199 && uiNext < 2; ++usId)
        if (IsGatheringSkill(usId))
            FillSlot(uiNext++, usId, false);
}

void ProductSelectWin::BeginDrag(uint16_t usSkillId)
{
    // Starting from a fresh record keeps values of an earlier drag out of this one. The kind marks
    // the icon as this window's own, which OnEvent demands of a drop, and value 2 carries the id
    // that CanDrop reads back.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = DRAG_SLOT_PRODUCT_SELECT;
    m_kDragIcon.m_auiValues[0] = 0;
    m_kDragIcon.m_auiValues[1] = kDragContentSkill;
    m_kDragIcon.m_auiValues[2] = usSkillId;
    m_kDrag.Start(&m_kDragIcon, this);
}

// Slot 0 is tried before slot 1. When both are locked or filled, the call does nothing.
void ProductSelectWin::PutIntoFreeSlot(uint16_t usSkillId)
{
    for (uint32_t i = 0; i < 2; ++i)
    {
        ProductChoiceSlot* pkSlot = m_apkSlots[i];
        if (pkSlot != nullptr && pkSlot->IsEditable() && pkSlot->GetSkillId() < 0)
        {
            FillSlot(i, usSkillId, true);
            return;
        }
    }
}

// uiB is the argument set on the control; for the offers it is the skill id, narrowed back to 16
// bits.
void ProductSelectWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kConfirmCommand: Confirm(); break;
    case kCloseCommand: PostUiEvent(this, 1, 0, 0); break;
    case kDragCommand: BeginDrag(static_cast<uint16_t>(uiB)); break;
    case kPutCommand: PutIntoFreeSlot(static_cast<uint16_t>(uiB)); break;
    default: break;
    }
}

// Only editable, filled slots count as new choices, so the locked skills are not named in the
// question.
void ProductSelectWin::Confirm()
{
    std::string kNames[2];
    uint32_t uiNew = 0;
    // Names are packed to the front: with slot 0 locked and slot 1 filled, the name goes into
    // kNames[0] and uiNew is 1.
    for (uint32_t i = 0; i < 2; ++i)
        if (m_apkSlots[i] != nullptr && m_apkSlots[i]->IsEditable() && m_apkSlots[i]->GetSkillId() >= 0)
            kNames[uiNew++] = ProductSkillName(static_cast<uint16_t>(m_apkSlots[i]->GetSkillId()));
    // With nothing new to learn, the window closes without asking.
    if (uiNew == 0)
    {
        PostUiEvent(this, 1, 0, 0);
        return;
    }
    // One question at a time: confirming again while the box is open has no effect.
    if (m_spQuestion)
        return;
    const std::string kChoice = uiNew == 1 ? kNames[0] : kNames[0] + ", " + kNames[1];
    const char* pcOwn = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetName() : "";
    const std::string kText = FormatGameText(GetTextByHash(kQuestionKey), {std::string_view(pcOwn), std::string_view(kChoice)});
    // The finished text goes in through "%s", so a percent sign in a name is not read as a format.
    if (MessageWin* pkBox = ShowMessageWinModeless(kPsQuestionKind, "%s", kText.c_str()))
    {
        // Ownership brings the answer to OnEvent, and the kept reference lets OnEvent tell this
        // box from other senders.
        pkBox->SetOwner(this);
        m_spQuestion = pkBox;
    }
}

void ProductSelectWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    for (uint32_t i = 0; i < 2; ++i)
    {
        ProductChoiceSlot* pkSlot = m_apkSlots[i];
        if (pkSlot == nullptr || pkSender != pkSlot)
            continue;
        // The button release that ends a drop also reaches the slot. After a drop on slot 1,
        // m_iJustDropped is 1, so that release only sets it back to -1, and the next one picks the
        // skill up. Without this the dropped skill would be dragged off again at once.
        if (iKind == kPsReleasedEvent && m_iJustDropped == static_cast<int32_t>(i))
        {
            m_iJustDropped = -1;
        }
        else if (iKind == kPsReleasedEvent && pkSlot->IsEditable() && pkSlot->GetSkillId() >= 0)
        {
            // The id must be read before the slot is emptied, since GetSkillId gives -1
            // afterwards.
            BeginDrag(static_cast<uint16_t>(pkSlot->GetSkillId()));
            EmptySlot(i);
        }
        else if (iKind == kPsDropEvent && uiData != 0)
        {
            auto* pkQuery = reinterpret_cast<SkillDropQuery*>(uiData);
            // Only the window's own offers and slots fill a choice, and a locked slot stays.
            if (pkSlot->IsEditable() && pkQuery->pkIcon != nullptr && pkQuery->pkIcon->m_iKind == DRAG_SLOT_PRODUCT_SELECT &&
                pkQuery->pkIcon->m_auiValues[1] == kDragContentSkill)
            {
                pkQuery->bAccepted = true;
                m_iJustDropped = static_cast<int32_t>(i);
                // The slot takes the skill only after this handler returns, so the name comes from
                // the query and not from GetSkillId.
                PsSetText(m_apkSlotTexts[i], ProductSkillName(static_cast<uint16_t>(pkQuery->pkIcon->m_auiValues[2])).c_str());
            }
        }
        return;
    }
    if (iKind != MessageWin::kAnswerEvent || !m_spQuestion || pkSender != m_spQuestion.get())
        return;
    // Letting go of the answered box allows Confirm to ask again.
    m_spQuestion = nullptr;
    if (PsAnswer(uiData) == MessageWin::RESULT_FIRST)
        for (ProductChoiceSlot* pkSlot : m_apkSlots)
            if (pkSlot != nullptr && pkSlot->IsEditable() && pkSlot->GetSkillId() >= 0)
            {
                const uint16_t usId = static_cast<uint16_t>(pkSlot->GetSkillId());
                // The id goes low byte first: 29101 is 0x71AD and is sent as 0xAD, 0x71.
                PsSend(kPsLearnCommand, {static_cast<uint8_t>(usId), static_cast<uint8_t>(usId >> 8)});
            }
    // Either answer closes this window, while ProductInitWin stays open after the second one.
    PostUiEvent(this, 1, 0, 0);
}

// ---- ProductInitWin -------------------------------------------------------------------------------

ProductInitWin::~ProductInitWin()
{
    if (m_spQuestion)
        m_spQuestion->SetOwner(nullptr);
}

bool ProductInitWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ProductSkillReload.nif", "ProductInitWin", pkOwner) ||
        !PsHasRects(kBuild.GetScene(), {"IconTxt01_", "IconSlot01"}))
        return false;
    kBuild.CommonNodes(0);
    if (PgWinImage* pkPlane = kBuild.Image("Plane", kGameWinTexture))
        pkPlane->SetEnabled(false);
    kBuild.Image("IconSlotBox01", kGameWinTexture);
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5))
        pkTitle->SetColorBytes(255, 255, 0, 255);
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    GetNodeScreenRect(kBuild.GetScene(), "IconTxt01_", iX, iY, iW, iH);
    // The help text starts four pixels below the node's top. Sizes are clamped at zero because a
    // negative one would become a huge unsigned value.
    m_pkHelpBox = CreateEditBox(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY() + 4, static_cast<uint32_t>(std::max(iW, 0)),
                                static_cast<uint32_t>(std::max(iH, 0)), this, kEditStyleMultiLine, kHelpMaxBytes, 0, false, 0,
                                false);
    if (m_pkHelpBox != nullptr)
    {
        m_pkHelpBox->SetImeNativeMode(1);
        m_pkHelpBox->SetFocusLock(false);
        m_pkHelpBox->SetText(GetTextByHash(kHelpKey));
    }
    PsCaptionButton(kBuild, kConfirmCommand, "Btn01", kConfirmKey);
    PsCaptionButton(kBuild, kCloseCommand, "Btn02", kCancelKey);
    m_pkSlot = PsMakeSlot(kBuild, "IconSlot01", this);
    m_pkSlotText = PsText(kBuild, "IconTxt01", "", 5);
    kBuild.Place(0.0f, 0.5f);
    return true;
}

void ProductInitWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    // Opening overwrites the mode, so SetResetMode has to be called after the window is opened to
    // have an effect.
    m_uiResetMode = 255;
    if (m_pkSlot != nullptr)
    {
        m_pkSlot->SetEditable(true);
        m_pkSlot->Clear();
    }
    PsSetText(m_pkSlotText, GetTextByHash(kEmptySlotKey));
}

void ProductInitWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kConfirmCommand)
        Confirm();
    else if (uiA == kCloseCommand)
        PostUiEvent(this, 1, 0, 0);
}

void ProductInitWin::Confirm()
{
    if (m_pkSlot == nullptr || m_pkSlot->GetSkillId() < 0 || m_spQuestion)
        return;
    const uint16_t usId = static_cast<uint16_t>(m_pkSlot->GetSkillId());
    // OnEvent acts on an answer only while this is set.
    m_ucPending = 1;
    std::string kName;
    // Only the ProduceView name will do here, without the fallbacks of ProductSkillName; a skill
    // lacking one is not asked about.
    if (!FindProduceViewName(usId, kName))
        return;
    const std::string kText = FormatGameText(GetTextByHash(kQuestionKey), {std::string_view(kName)});
    if (MessageWin* pkBox = ShowMessageWinModeless(kPsQuestionKind, "%s", kText.c_str()))
    {
        pkBox->SetOwner(this);
        m_spQuestion = pkBox;
    }
}

void ProductInitWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (m_pkSlot != nullptr && pkSender == m_pkSlot)
    {
        // Releases over the slot are ignored, so the held skill cannot be dragged out; another
        // accepted drop replaces it.
        if (iKind != kPsDropEvent || uiData == 0)
            return;
        auto* pkQuery = reinterpret_cast<SkillDropQuery*>(uiData);
        const DragSlotIcon* pkIcon = pkQuery->pkIcon;
        // The icon's kind is not tested, so the drag may start in another window; the content must
        // be a skill within the reset range. For example, 29100 passes and 29099 does not.
        if (pkIcon == nullptr || pkIcon->m_auiValues[1] != kDragContentSkill || pkIcon->m_auiValues[2] < kPsResetFirst ||
            pkIcon->m_auiValues[2] > kPsResetLast)
            return;
        pkQuery->bAccepted = true;
        std::string kName;
        if (FindProduceViewName(static_cast<uint16_t>(pkIcon->m_auiValues[2]), kName))
            PsSetText(m_pkSlotText, kName.c_str());
        return;
    }
    if (iKind != MessageWin::kAnswerEvent || !m_spQuestion || pkSender != m_spQuestion.get())
        return;
    m_spQuestion = nullptr;
    const uint32_t uiAnswer = PsAnswer(uiData);
    if (m_ucPending == 0 || m_pkSlot == nullptr)
        return;
    const int32_t iSkill = m_pkSlot->GetSkillId();
    if (uiAnswer == MessageWin::RESULT_FIRST && iSkill >= 0)
    {
        // With mode 255 and skill 29100 (0x71AC) the body is 0xFF, 0xAC, 0x71. The mode is set
        // from a byte, so the cast loses nothing.
        const uint16_t usId = static_cast<uint16_t>(iSkill);
        // The mode byte the NPC script gave, then the skill.
        PsSend(kPsResetCommand, {static_cast<uint8_t>(m_uiResetMode), static_cast<uint8_t>(usId), static_cast<uint8_t>(usId >> 8)});
        m_ucPending = 0;
        PostUiEvent(this, 1, 0, 0);
    }
    else if (uiAnswer == MessageWin::RESULT_SECOND)
    {
        // The second answer only withdraws the request: the slot keeps its skill, and Confirm can
        // ask again.
        m_ucPending = 0;
    }
}

ProductSelectWin* CreateProductSelectWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<ProductSelectWin>(pkOwner);
}

ProductInitWin* CreateProductInitWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<ProductInitWin>(pkOwner);
}
