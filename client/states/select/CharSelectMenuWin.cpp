/*
 * Forwards four buttons and Escape to the selection state and describes the selected avatar in a
 * text panel. One index serves as the row of kButtons, the position in the button and caption
 * arrays and the command in the button's event, so Build, OnEvent5 and the enabling methods depend
 * on the same order. The description goes from the raw avatar record through the map table and the
 * class name into a text template. It reaches the label only when the record's map has a row.
 */
#include "client/states/select/CharSelectMenuWin.h"

#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/TableRows.h"
#include "client/data/text/TextLookup.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/UiTextFormat.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace char_select_menu_detail
{
constexpr char kPanelScene[] = "CharSelect\\SelectPanel.nif";
constexpr uint32_t kKeyEscape = 1;
constexpr uint32_t kAvatarFont = 3;
constexpr int32_t kAvatarLineSpacing = 6;
// Avatar record fields.
constexpr size_t kNameAt = 4;
// The level takes two bytes, 20 and 21, low byte first. The map name covers bytes 23 to 34, and
// the byte at 40 packs class and gender.
constexpr size_t kLevelAt = 20;
constexpr size_t kMapNameAt = 23;
constexpr size_t kMapNameSize = 12;
constexpr size_t kShapeAt = 40;
// The map row's display name follows its 16-bit id and 12-byte name.
constexpr size_t kMapDisplayNameAt = 14;
// The field spans bytes 14 to 45, so a row needs at least 46 bytes to give a display name.
constexpr size_t kMapDisplayNameSize = 32;

// What one button is made of: the scene nodes of its normal, pressed and hovered pictures, and the
// text key and font of its caption.
struct ButtonNodes
{
    const char* pcNormal;
    const char* pcClick;
    const char* pcOver;
    uint32_t uiCaption;
    uint32_t uiFont;
};
// The rows must stay in the order of CharSelectMenuWin::Command, because Build uses the row number
// as the button's command.
constexpr ButtonNodes kButtons[4] = {
    {"CreatCharNor", "CreatCharClick", "CreatCharOver", CharSelectMenuWin::kTextCreate, 3},
    {"DelCharNor", "DelCharClick", "DelCharOver", CharSelectMenuWin::kTextDelete, 0},
    {"StartNor", "StartClick", "StartOver", CharSelectMenuWin::kTextStart, 3},
    {"PrePageNor", "PrePageClick", "PrePageOver", CharSelectMenuWin::kTextBack, 0},
};

// A text of at most uiSize bytes from a fixed field, cut at its first zero.
std::string FieldText(const uint8_t* pucField, size_t uiSize)
{
    // The size bound ends the scan when a field is full and holds no zero: a 16-letter name gives
    // all 16 letters.
    size_t uiLength = 0;
    while (uiLength < uiSize && pucField[uiLength] != 0)
        ++uiLength;
    return std::string(reinterpret_cast<const char*>(pucField), uiLength);
}

// The display name of a map row (read through the table's bounded row reader); empty when the
// row is shorter than the field.
std::string MapDisplayName(const uint8_t* pucRow)
{
    const MapInfoTable* pkTable = MapInfoTable::GetInstance();
    if (pkTable == nullptr || pucRow == nullptr)
        return std::string();
    // The bounded reader is reached by row number, so the pointer is first turned back into its
    // number. Addresses are compared, not contents; the pointer has to come from this same table.
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        if (pkTable->GetRow(i) != pucRow)
            continue;
        ByteReader kReader = pkTable->GetRowReader(i);
        kReader.Skip(kMapDisplayNameAt);
        const auto kField = kReader.Span(kMapDisplayNameSize);
        // One test after both reads covers a row that ends before the field as well as one that
        // ends inside it.
        if (!kReader.Ok())
            return std::string();
        return FieldText(kField.data(), kField.size());
    }
    return std::string();
}

} // namespace char_select_menu_detail

namespace cs = char_select_menu_detail;

CharSelectMenuWin::~CharSelectMenuWin() = default;

int32_t CharSelectMenuWin::PlaceX(uint32_t uiScreenWidth)
{
    if (uiScreenWidth == 1024)
        return -64;
    if (uiScreenWidth == 800)
        return -274;
    return 0;
}

// Returns false when the frame, the text panel with its label, or one of the four buttons or
// captions cannot be made. Positions read from the scene are made relative to the frame.
bool CharSelectMenuWin::Build(CharSelectFrameWork* pkOwner)
{
    m_pkOwner = pkOwner;
    NiRefPtr<NiNode> spScene = LoadUiScene(cs::kPanelScene);
    if (!spScene)
        return false;
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Plane01", nullptr, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "CharSelectMenuWin", 0))
        return false;

    // Built for its position and size only; the visible panel is made from the same node
    // afterwards and then needs its position set by hand.
    UiNodeImage kPanel;
    if (!BuildUiNodeImage(spScene.get(), "TextPanel", nullptr, kPanel))
        return false;
    if (PgWinImage* pkPanel = CreateImageFromNode(spScene.get(), "TextPanel", nullptr, this))
    {
        pkPanel->SetPosition(kPanel.m_iX - kFrame.m_iX, kPanel.m_iY - kFrame.m_iY);
        pkPanel->SetEnabled(false);
        m_pkAvatarText = CreateUiLabel(0, 2, kPanel.m_spImage->GetStateWidth(0), kPanel.m_spImage->GetStateHeight(0),
                                       cs::kAvatarFont, pkPanel);
    }
    // This also catches a panel that could not be made, since the label is created inside that
    // branch.
    if (m_pkAvatarText == nullptr)
        return false;
    m_pkAvatarText->SetAlign(0);
    m_pkAvatarText->SetLineSpacing(cs::kAvatarLineSpacing);
    m_pkAvatarText->SetColorTags(true);
    m_pkAvatarText->SetEnabled(false);
    m_pkAvatarText->SetText(GetTextByHash(kTextInitial));

    for (uintptr_t b = 0; b < 4; ++b)
    {
        const cs::ButtonNodes& kNodes = cs::kButtons[b];
        UiNodeImage kImage;
        if (!BuildUiNodeImage(spScene.get(), kNodes.pcNormal, nullptr, kImage))
            return false;
        // The normal picture is already the first state, and these two follow it in the order
        // pressed, hovered. Their results are not tested, so a missing node here does not stop the
        // build.
        AddUiNodeState(kImage.m_spImage.get(), spScene.get(), kNodes.pcClick);
        AddUiNodeState(kImage.m_spImage.get(), spScene.get(), kNodes.pcOver);
        m_apkButtons[b] = CreateButtonControl(kImage.m_iX - kFrame.m_iX, kImage.m_iY - kFrame.m_iY,
                                              kImage.m_spImage.get(), this, b, kNodes.pcNormal, 0);
        if (m_apkButtons[b] == nullptr)
            return false;
        // The caption is a child of its button and as large as it, so it moves with the button and
        // is centred on it.
        m_apkCaptions[b] = CreateUiLabel(0, 0, static_cast<uint32_t>(m_apkButtons[b]->GetWidth()),
                                         static_cast<uint32_t>(m_apkButtons[b]->GetHeight()), kNodes.uiFont,
                                         m_apkButtons[b]);
        if (m_apkCaptions[b] == nullptr)
            return false;
        m_apkCaptions[b]->SetAlign(5);
        m_apkCaptions[b]->SetColor(kHighlight[0], kHighlight[1], kHighlight[2], kHighlight[3]);
        m_apkCaptions[b]->SetEnabled(false);
        m_apkCaptions[b]->SetText(GetTextByHash(kNodes.uiCaption));
    }

    const UiWindowManager& kUi = UiWindowManager::Get();
    // The bar stands on the lower screen edge: a bar 200 high on a screen 768 high starts at y
    // 568.
    SetPosition(PlaceX(kUi.GetScreenWidth()), static_cast<int32_t>(kUi.GetScreenHeight()) - GetHeight());
    SetMovable(false);
    // The bar itself lets clicks through to the scene; its buttons take them.
    PgWinFrame::SetEnabled(false);
    return true;
}

void CharSelectMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (m_pkOwner == nullptr)
        return;
    switch (uiA)
    {
    case CMD_CREATE: m_pkOwner->CreateCharacter(); break;
    case CMD_DELETE: m_pkOwner->OpenDeleteWindow(); break;
    case CMD_START: m_pkOwner->StartGame(); break;
    case CMD_BACK: m_pkOwner->Back(); break;
    default: break;
    }
}

// The bar's enabled state is not consulted here, so Escape does not depend on it. The frame time
// is unused.
void CharSelectMenuWin::Update(float)
{
    if (m_pkOwner != nullptr && KeyWentDown(UiWindowManager::Get().GetKeyboard(), cs::kKeyEscape))
        m_pkOwner->Back();
}

// The back button has to come last, because SetChildrenEnabled(false) has just disabled it with
// the others. Build calls the base method by name to switch off the bar alone, which this override
// could not do.
void CharSelectMenuWin::SetEnabled(bool bEnabled)
{
    PgWinFrame::SetEnabled(bEnabled);
    SetChildrenEnabled(bEnabled);
    if (PgWinBut* pkBack = m_apkButtons[CMD_BACK])
    {
        pkBack->SetEnabled(true);
        pkBack->SetChildrenEnabled(true);
    }
}

// Create and back keep their state. The name box calls this with true when it is cancelled.
void CharSelectMenuWin::EnableStartAndDelete(bool bEnabled)
{
    for (Command eCommand : {CMD_START, CMD_DELETE})
        if (m_apkButtons[eCommand] != nullptr)
            m_apkButtons[eCommand]->SetEnabled(bEnabled);
}

void CharSelectMenuWin::HighlightCaption(bool bStart)
{
    UiLabel* pkStart = m_apkCaptions[CMD_START];
    UiLabel* pkCreate = m_apkCaptions[CMD_CREATE];
    UiLabel* pkLit = bStart ? pkStart : pkCreate;
    UiLabel* pkPlain = bStart ? pkCreate : pkStart;
    if (pkLit != nullptr)
        pkLit->SetColor(kHighlight[0], kHighlight[1], kHighlight[2], kHighlight[3]);
    if (pkPlain != nullptr)
        pkPlain->SetColor(kNormalText[0], kNormalText[1], kNormalText[2], kNormalText[3]);
}

// On false pcOut is left unwritten, so the caller must not read it.
bool CharSelectMenuWin::MakeAvatarText(const std::array<uint8_t, 121>& kRecord, char* pcOut, size_t uiSize)
{
    const std::string kMap = cs::FieldText(kRecord.data() + cs::kMapNameAt, cs::kMapNameSize);
    // Every guild tournament map of the fourth kind shares one row.
    // The table compares all 12 bytes of the name field.
    char acLookUp[cs::kMapNameSize] = {};
    // Tests for a prefix: "GuildT04" followed by anything is looked up as plain "GuildT04". The
    // buffer starts out zeroed, so the bytes behind a shorter key match the zero padding of a
    // table name.
    const std::string kKey = kMap.rfind("GuildT04", 0) == 0 ? std::string("GuildT04") : kMap;
    std::memcpy(acLookUp, kKey.data(), std::min(kKey.size(), sizeof(acLookUp)));
    const uint8_t* pucRow = MapInfoTable::FindByName(acLookUp);
    if (pucRow == nullptr)
        return false;
    const std::string kName = cs::FieldText(kRecord.data() + cs::kNameAt, 16);
    const std::string kMapText = cs::MapDisplayName(pucRow);
    // The table texts are formats of outside data: filled by the template formatter, never printf.
    if (kMap == "EldPri")
    {
        // The prison text takes two values, name and map; level and class are left out.
        FormatTemplateText(pcOut, uiSize, GetTextByHash(kTextAvatarInPrison), {kName.c_str(), kMapText.c_str()});
        return true;
    }
    // Low byte first: bytes 0x2C and 0x01 give 300.
    const uint32_t uiLevel = static_cast<uint32_t>(kRecord[cs::kLevelAt] | (kRecord[cs::kLevelAt + 1] << 8));
    // The shift drops the two base bits and the mask drops the gender bit: 0x94 gives 0x25, then
    // class 5.
    const std::string kClass = ClassDisplayName(static_cast<uint8_t>((kRecord[cs::kShapeAt] >> 2) & 0x1F));
    FormatTemplateText(pcOut, uiSize, GetTextByHash(kTextAvatarInfo),
                       {kName.c_str(), uiLevel, kClass.c_str(), kMapText.c_str()});
    return true;
}

// When the map has no row, the label keeps the text it had before.
void CharSelectMenuWin::ShowAvatarInfo(const std::array<uint8_t, 121>& kRecord)
{
    char acText[kAvatarTextMax + 1];
    if (m_pkAvatarText != nullptr && MakeAvatarText(kRecord, acText, sizeof(acText)))
        m_pkAvatarText->SetText(acText);
}

void CharSelectMenuWin::ShowNoSelection()
{
    if (m_pkAvatarText != nullptr)
        m_pkAvatarText->SetText(GetTextByHash(kTextInitial));
}

void CharSelectMenuWin::ShowNoCharacters()
{
    if (m_pkAvatarText != nullptr)
        m_pkAvatarText->SetText(GetTextByHash(kTextNoCharacters));
}

CharSelectMenuWin* CreateCharSelectMenuWin(CharSelectFrameWork* pkOwner)
{
    return CreateWindowOf<CharSelectMenuWin>([&](CharSelectMenuWin& kWin) { return kWin.Build(pkOwner); });
}
