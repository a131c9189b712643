#pragma once
// UiNifBuilder: builds a window's controls from the named nodes of its UI scene file (see
// UiSceneHelpers.h for the file conventions). Positions are node positions minus the builder's
// origin; controls are attached under the builder's parent window. Button states are named after
// a base with "Nor" (normal), "Click" (pressed), "Over" (hover) and "Disble" (disabled). Every
// operation answers the created control, or null when a node, its conversion or the control's
// creation fails (an image made before a failing inner control stays). Main thread only.
#include "client/ui/window/PgWin.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiAVObject.h"

#include <cstdint>
#include <functional>

class NiTexture;
class PgWinBut;
class PgWinImage;
class PgWinText;
class TaggedTextWin;
class CloseButton;
class EditBoxWin;
class WinStateImage;

// Controls of other parts of the toolkit that the builder makes through installed factories.
struct UiNifBuilderFactories
{
    // A list-row button at (x, y) showing the image, with its id, under the parent.
    std::function<PgWin*(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, int32_t iID)> kListRowButton;
    // The shared tooltip window of the game windows (null: none).
    std::function<PgWin*()> kSharedTooltip;
};
UiNifBuilderFactories& GetUiNifBuilderFactories();

class UiNifBuilder
{
public:
    UiNifBuilder() = default;
    virtual ~UiNifBuilder();
    UiNifBuilder(const UiNifBuilder&) = delete;
    UiNifBuilder& operator=(const UiNifBuilder&) = delete;

    void SetOrigin(int32_t iX, int32_t iY)
    {
        m_iOriginX = iX;
        m_iOriginY = iY;
    }
    void SetScene(NiAVObject* pkScene) { m_spScene = pkScene; }
    // Stores the window the created controls attach to and answers it.
    PgWin* SetParentWin(PgWin* pkParent)
    {
        m_pkParent = pkParent;
        return pkParent;
    }
    NiAVObject* GetScene() const { return m_spScene.get(); }

    PgWinBut* CreateButton(uintptr_t uiCommandId, const char* pcNode, const char* pcState1, const char* pcState2,
                           const char* pcState3, NiTexture* pkTexture);
    PgWinBut* CreateHotspotButton(uintptr_t uiCommandId, const char* pcNode);
    CloseButton* CreateCloseButton(const char* pcNode, const char* pcState1, const char* pcState2);
    // base + "Nor", then "Click", "Over", "Disble": a missing k-th suffix state (k = 1..3) ends
    // the button when k equals the count, else fails; count 0 needs all three.
    PgWinBut* CreateButtonFromStates(uintptr_t uiCommandId, const char* pcBase, NiTexture* pkTexture, int32_t iCount);
    PgWin* CreateListRowButtonFromStates(int32_t iID, const char* pcBase, NiTexture* pkTexture, int32_t iCount);
    PgWinImage* CreateImage(const char* pcNode, NiTexture* pkTexture);
    // The node image, and over it an edit box 2 pixels right and 4 down, 10 pixels wider than
    // the node, of the window style, byte limit and application font given.
    EditBoxWin* CreateEditBox(const char* pcNode, int32_t iMaxLength, uint32_t uiStyle, NiTexture* pkTexture,
                              int32_t iFontIndex);
    PgWinText* CreateTextAtNode(const char* pcNode, const char* pcText, const NiColorRGBA& kColor, int32_t iAlign);
    PgWinText* CreateTextAtNodeOffset(const char* pcNode, const char* pcText, const NiColorRGBA& kColor, int32_t iAlign,
                                      int32_t iDX, int32_t iDY);
    PgWinText* CreateImageWithText(const char* pcNode, const char* pcText, int32_t iMargin, const NiColorRGBA& kColor,
                                   int32_t iAlign, NiTexture* pkTexture, int32_t iDY, int32_t iDX);
    TaggedTextWin* CreateImageWithTaggedText(const char* pcNode, const char* pcText, int32_t iMargin,
                                             const NiColorRGBA& kColor, int32_t iAlign, NiTexture* pkTexture,
                                             int32_t iOption);
    PgWinText* CreateTextOnWin(PgWin* pkWin, const char* pcText, const NiColorRGBA& kColor, int32_t iAlign);

private:
    // The node image and its position relative to the origin.
    NiRefPtr<WinStateImage> NodeImage(const char* pcNode, NiTexture* pkTexture, int32_t& riX, int32_t& riY);
    bool NodeRect(const char* pcNode, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH);
    // The node image placed as an image control; null when the image or the control fails.
    NiRefPtr<WinStateImage> PlaceNodeImage(const char* pcNode, NiTexture* pkTexture, int32_t& riX, int32_t& riY);
    // Places the node image and gives the text area inside it: its top left corner moved in by the
    // margin, its size less the margin (at least 0). False when the image is not placed.
    bool PlaceImageTextArea(const char* pcNode, NiTexture* pkTexture, int32_t iMargin, int32_t& riX, int32_t& riY,
                            uint32_t& ruiW, uint32_t& ruiH);
    // The image of base + "Nor" with the suffix states the count asks for; null when it fails.
    NiRefPtr<WinStateImage> StatesImage(const char* pcBase, NiTexture* pkTexture, int32_t iCount, int32_t& riX,
                                        int32_t& riY);

    int32_t m_iOriginX = 0;
    int32_t m_iOriginY = 0;
    PgWin* m_pkParent = nullptr;
    NiRefPtr<NiAVObject> m_spScene;
};

// SetAlign, SetColor, SetText and SetEnabled(false) on a text control.
void SetupTextControl(PgWinText* pkText, const char* pcText, const NiColorRGBA& kColor, int32_t iAlign);
