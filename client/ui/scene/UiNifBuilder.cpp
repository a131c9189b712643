/*
 * Turns named nodes of a loaded scene into buttons, images, edit boxes and texts under one parent
 * window. Each node name is resolved by NodeImage, when a picture is needed, or by NodeRect, when
 * the rectangle is enough; both shift the scene position by the builder's origin. The create
 * methods pass the result on to the control functions and return null when the main node cannot be
 * resolved. List-row buttons and the shared tooltip come from a table of factories that other
 * modules fill, so those must be installed before the controls that use them are made.
 */
#include "client/ui/scene/UiNifBuilder.h"

#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/WinStateImage.h"

#include <string>

namespace
{
constexpr int32_t kLabelFont = 2;
constexpr int32_t kTaggedRightMargin = 30;
} // namespace

UiNifBuilderFactories& GetUiNifBuilderFactories()
{
    // Made on the first call, so a module may install a factory at any time during start-up. All
    // builders share this one table.
    static UiNifBuilderFactories s_kFactories;
    return s_kFactories;
}

// Gives up the builder's hold on the scene; the controls it created are not touched here.
UiNifBuilder::~UiNifBuilder()
{
    m_spScene = nullptr;
}

void SetupTextControl(PgWinText* pkText, const char* pcText, const NiColorRGBA& kColor, int32_t iAlign)
{
    // Accepts null so that callers can pass on a freshly created control unchecked and return the
    // null themselves.
    if (pkText == nullptr)
        return;
    pkText->SetAlign(iAlign);
    pkText->SetColor(kColor.r, kColor.g, kColor.b, kColor.a);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
}

NiRefPtr<WinStateImage> UiNifBuilder::NodeImage(const char* pcNode, NiTexture* pkTexture, int32_t& riX, int32_t& riY)
{
    NiRefPtr<WinStateImage> spImage = CreateWinStateImage(m_spScene.get(), pcNode, riX, riY, pkTexture);
    // The scene position becomes one relative to the origin: a node at x 340 with origin 300 gives
    // 40. The shift happens even without an image, so callers must test the image before they use
    // the position.
    riX -= m_iOriginX;
    riY -= m_iOriginY;
    return spImage;
}

bool UiNifBuilder::NodeRect(const char* pcNode, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH)
{
    // On failure the outputs are not shifted and must not be used.
    if (!GetNodeScreenRect(m_spScene.get(), pcNode, riX, riY, riW, riH))
        return false;
    riX -= m_iOriginX;
    riY -= m_iOriginY;
    return true;
}

PgWinBut* UiNifBuilder::CreateButton(uintptr_t uiCommandId, const char* pcNode, const char* pcState1,
                                     const char* pcState2, const char* pcState3, NiTexture* pkTexture)
{
    int32_t iX = 0, iY = 0;
    NiRefPtr<WinStateImage> spImage = NodeImage(pcNode, pkTexture, iX, iY);
    if (!spImage)
        return nullptr;
    // Null names are skipped, and the result of adding a state is not checked, so a missing state
    // node still yields a button.
    for (const char* pcState : {pcState1, pcState2, pcState3})
        if (pcState != nullptr)
            spImage->AddStateFromNode(m_spScene.get(), pcState);
    return CreateButtonControl(iX, iY, spImage.get(), m_pkParent, uiCommandId, nullptr, 0);
}

PgWinBut* UiNifBuilder::CreateHotspotButton(uintptr_t uiCommandId, const char* pcNode)
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    // Only the node's rectangle is used; the button gets no image from the scene.
    if (!NodeRect(pcNode, iX, iY, iW, iH))
        return nullptr;
    return CreatePlainButton(iX, iY, static_cast<uint32_t>(iW), static_cast<uint32_t>(iH), m_pkParent, uiCommandId,
                             nullptr, 0);
}

CloseButton* UiNifBuilder::CreateCloseButton(const char* pcNode, const char* pcState1, const char* pcState2)
{
    int32_t iX = 0, iY = 0;
    NiRefPtr<WinStateImage> spImage = NodeImage(pcNode, nullptr, iX, iY);
    if (!spImage)
        return nullptr;
    for (const char* pcState : {pcState1, pcState2})
        if (pcState != nullptr)
            spImage->AddStateFromNode(m_spScene.get(), pcState);
    CloseButton* pkButton = CreateSimpleButtonControl(iX, iY, spImage.get(), m_pkParent);
    return pkButton;
}

// Builds an image from the node pcBase + "Nor" and up to three further states. A state may be
// missing only at position iCount, and the image then ends there. With iCount 3, a scene without
// the "Disble" node gives an image of three states, while one without "Over" gives null. With an
// iCount outside 1 to 3, all three nodes must exist.
NiRefPtr<WinStateImage> UiNifBuilder::StatesImage(const char* pcBase, NiTexture* pkTexture, int32_t iCount,
                                                  int32_t& riX, int32_t& riY)
{
    if (pcBase == nullptr)
        return nullptr;
    const std::string kBase = pcBase;
    NiRefPtr<WinStateImage> spImage = NodeImage((kBase + "Nor").c_str(), pkTexture, riX, riY);
    if (!spImage)
        return nullptr;
    // The suffixes must match the node names in the scene letter for letter, "Disble" included.
    static const char* const s_apcSuffixes[3] = {"Click", "Over", "Disble"};
    for (int32_t k = 1; k <= 3; ++k)
    {
        if (spImage->AddStateFromNode(m_spScene.get(), (kBase + s_apcSuffixes[k - 1]).c_str()))
            continue;
        if (k == iCount)
            break;
        return nullptr;
    }
    return spImage;
}

PgWinBut* UiNifBuilder::CreateButtonFromStates(uintptr_t uiCommandId, const char* pcBase, NiTexture* pkTexture,
                                               int32_t iCount)
{
    int32_t iX = 0, iY = 0;
    NiRefPtr<WinStateImage> spImage = StatesImage(pcBase, pkTexture, iCount, iX, iY);
    if (!spImage)
        return nullptr;
    return CreateButtonControl(iX, iY, spImage.get(), m_pkParent, uiCommandId, nullptr, 0);
}

PgWin* UiNifBuilder::CreateListRowButtonFromStates(int32_t iID, const char* pcBase, NiTexture* pkTexture,
                                                   int32_t iCount)
{
    const auto& kFactory = GetUiNifBuilderFactories().kListRowButton;
    // Null until a list-row factory is installed, which InstallCompositeControlFactories does.
    // Tested first so that no image is built in vain.
    if (!kFactory)
        return nullptr;
    int32_t iX = 0, iY = 0;
    NiRefPtr<WinStateImage> spImage = StatesImage(pcBase, pkTexture, iCount, iX, iY);
    if (!spImage)
        return nullptr;
    return kFactory(iX, iY, spImage.get(), m_pkParent, iID);
}

NiRefPtr<WinStateImage> UiNifBuilder::PlaceNodeImage(const char* pcNode, NiTexture* pkTexture, int32_t& riX,
                                                     int32_t& riY)
{
    NiRefPtr<WinStateImage> spImage = NodeImage(pcNode, pkTexture, riX, riY);
    // The image control is created here, but the caller gets the image itself, from which
    // PlaceImageTextArea reads the size.
    if (!spImage || CreateImageControl(riX, riY, spImage.get(), m_pkParent, nullptr, 0) == nullptr)
        return nullptr;
    return spImage;
}

// Places the node's image and works out the text area on it. The margin moves the left and top
// sides inwards and is taken off the size once, so the right and bottom sides stay on the image's
// border: an image 200 wide with margin 10 gives an area that starts 10 further right and is 190
// wide.
bool UiNifBuilder::PlaceImageTextArea(const char* pcNode, NiTexture* pkTexture, int32_t iMargin, int32_t& riX,
                                      int32_t& riY, uint32_t& ruiW, uint32_t& ruiH)
{
    NiRefPtr<WinStateImage> spImage = PlaceNodeImage(pcNode, pkTexture, riX, riY);
    if (!spImage)
        return false;
    riX += iMargin;
    riY += iMargin;
    // A margin larger than the image gives size 0; the subtraction is done in signed numbers so
    // that it cannot wrap to a huge width.
    ruiW = static_cast<uint32_t>(std::max(static_cast<int32_t>(spImage->GetStateWidth(0)) - iMargin, 0));
    ruiH = static_cast<uint32_t>(std::max(static_cast<int32_t>(spImage->GetStateHeight(0)) - iMargin, 0));
    return true;
}

PgWinImage* UiNifBuilder::CreateImage(const char* pcNode, NiTexture* pkTexture)
{
    int32_t iX = 0, iY = 0;
    NiRefPtr<WinStateImage> spImage = NodeImage(pcNode, pkTexture, iX, iY);
    if (!spImage)
        return nullptr;
    return CreateImageControl(iX, iY, spImage.get(), m_pkParent, nullptr, 0);
}

EditBoxWin* UiNifBuilder::CreateEditBox(const char* pcNode, int32_t iMaxLength, uint32_t uiStyle, NiTexture* pkTexture,
                                       int32_t iFontIndex)
{
    // The node is resolved twice: its rectangle sizes the edit box, and its image is placed as a
    // control of its own. If either step fails, no edit box is made.
    int32_t iRX = 0, iRY = 0, iW = 0, iH = 0;
    if (!NodeRect(pcNode, iRX, iRY, iW, iH))
        return nullptr;
    int32_t iX = 0, iY = 0;
    if (!PlaceNodeImage(pcNode, pkTexture, iX, iY))
        return nullptr;
    // The box sits inside the node's frame; Enter, Tab and Escape reach the parent, and the
    // owner narrows them where it wants fewer.
    return ::CreateEditBox(iRX + 2, iRY + 4, static_cast<uint32_t>(iW + 10), static_cast<uint32_t>(iH), m_pkParent,
                           uiStyle, iMaxLength, kEditEnter | kEditTab | kEditEscape, false, iFontIndex, false);
}

PgWinText* UiNifBuilder::CreateTextAtNode(const char* pcNode, const char* pcText, const NiColorRGBA& kColor,
                                          int32_t iAlign)
{
    return CreateTextAtNodeOffset(pcNode, pcText, kColor, iAlign, 0, 0);
}

PgWinText* UiNifBuilder::CreateTextAtNodeOffset(const char* pcNode, const char* pcText, const NiColorRGBA& kColor,
                                                int32_t iAlign, int32_t iDX, int32_t iDY)
{
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    if (!NodeRect(pcNode, iX, iY, iW, iH))
        return nullptr;
    // The offsets are subtracted, so positive values move the text left and up: a node at (100,
    // 50) with iDX 5 and iDY 3 puts the text at (93, 49). The fixed 2 to the left and 2 down apply
    // with zero offsets too.
    PgWinText* pkText = CreateTextControl(iX - iDX - 2, iY - iDY + 2, static_cast<uint32_t>(iW),
                                          static_cast<uint32_t>(iH), GetFont(kLabelFont), m_pkParent, nullptr, 0);
    SetupTextControl(pkText, pcText, kColor, iAlign);
    return pkText;
}

// Here iDY comes before iDX in the parameters and the two act in opposite senses: a positive iDY
// moves the text down, a positive iDX moves it left.
PgWinText* UiNifBuilder::CreateImageWithText(const char* pcNode, const char* pcText, int32_t iMargin,
                                             const NiColorRGBA& kColor, int32_t iAlign, NiTexture* pkTexture,
                                             int32_t iDY, int32_t iDX)
{
    int32_t iX = 0, iY = 0;
    uint32_t uiW = 0, uiH = 0;
    if (!PlaceImageTextArea(pcNode, pkTexture, iMargin, iX, iY, uiW, uiH))
        return nullptr;
    PgWinText* pkText =
        CreateTextControl(iX - iDX, iY + iDY + 2, uiW, uiH, GetFont(kLabelFont), m_pkParent, nullptr, 0);
    SetupTextControl(pkText, pcText, kColor, iAlign);
    return pkText;
}

TaggedTextWin* UiNifBuilder::CreateImageWithTaggedText(const char* pcNode, const char* pcText, int32_t iMargin,
                                                       const NiColorRGBA& kColor, int32_t iAlign,
                                                       NiTexture* pkTexture, int32_t iOption)
{
    int32_t iX = 0, iY = 0;
    uint32_t uiW = 0, uiH = 0;
    if (!PlaceImageTextArea(pcNode, pkTexture, iMargin, iX, iY, uiW, uiH))
        return nullptr;
    // The tooltip window is optional: without an installed factory the control gets null.
    const auto& kTooltip = GetUiNifBuilderFactories().kSharedTooltip;
    TaggedTextWin* pkText = CreateTaggedTextControl(
        iX, iY + 2, uiW, uiH, GetFont(kLabelFont), m_pkParent, nullptr, 0, 0, iOption != 0,
        kTooltip ? kTooltip() : nullptr, kTaggedRightMargin);
    if (pkText == nullptr)
        return nullptr;
    // Set up here and not through SetupTextControl, so unlike the plain texts this control is not
    // disabled.
    pkText->SetAlign(iAlign);
    pkText->SetColor(kColor.r, kColor.g, kColor.b, kColor.a);
    pkText->SetText(pcText);
    return pkText;
}

// The text becomes a child of pkWin and not of the builder's parent, so its position (0, 1) counts
// from that window's corner. It takes the window's size at this moment and is not adjusted here
// when the window is resized later. It uses font 0, where the other texts use kLabelFont.
PgWinText* UiNifBuilder::CreateTextOnWin(PgWin* pkWin, const char* pcText, const NiColorRGBA& kColor, int32_t iAlign)
{
    if (pkWin == nullptr)
        return nullptr;
    PgWinText* pkText = CreateTextControl(0, 1, static_cast<uint32_t>(pkWin->GetWidth()),
                                          static_cast<uint32_t>(pkWin->GetHeight()), GetFont(0), pkWin, nullptr, 0);
    SetupTextControl(pkText, pcText, kColor, iAlign);
    return pkText;
}
