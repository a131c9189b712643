#pragma once
// Pieces the two chat display windows share: the builder of controls from the chat scene's named
// nodes (positions relative to the frame node and to the container a control lies in), and the
// fading of the chat background while the pointer is away. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>

class ListRowBut;
class NiMaterialProperty;
class NiTexture;
class PgWin;
class PgWinBut;
class PgWinImage;
class PgWinText;

class ChatSceneBuild
{
public:
    // The scene, the texture of its images and the frame node's corner.
    NiRefPtr<NiNode> m_spScene;
    NiTexture* m_pkTexture = nullptr;
    int32_t m_iOriginX = 0;
    int32_t m_iOriginY = 0;

    // Node position in the coordinates of a container at (cx, cy) in the window.
    bool NodeRect(const char* pcNode, int32_t iContainerX, int32_t iContainerY, int32_t& riX, int32_t& riY,
                  int32_t& riW, int32_t& riH) const;
    PgWinImage* Image(const char* pcNode, PgWin* pkParent, int32_t iContainerX, int32_t iContainerY) const;
    // A command button of the three state nodes, built normal, pressed, hover.
    PgWinBut* Button(uintptr_t uiCommand, const char* pcNormal, const char* pcPressed, const char* pcHover,
                     PgWin* pkParent, int32_t iContainerX, int32_t iContainerY) const;
    // A two-state toggle button (off, on).
    ListRowBut* Toggle(uintptr_t uiCommand, const char* pcOff, const char* pcOn, PgWin* pkParent,
                       int32_t iContainerX, int32_t iContainerY) const;
    // A text control over the node's rectangle (font 0), input disabled.
    PgWinText* TextAt(const char* pcNode, const char* pcText, int32_t iAlign, PgWin* pkParent, int32_t iContainerX,
                      int32_t iContainerY) const;
};

// A disabled text control filling the window with the font index, alignment and text.
PgWinText* CreateFillText(PgWin* pkWin, uint32_t uiFont, int32_t iAlign, const char* pcText);

// A material of white ambient, diffuse and emissive colour and alpha 1.
NiRefPtr<NiMaterialProperty> MakeChatMaterial();

// Attaches the material to the window's node (replacing its own alpha material).
void AttachChatMaterial(PgWin* pkWin, NiMaterialProperty* pkMaterial);

// The background fade: while hovered, a delay counts down, then the alpha rises by
// 2 x step per second-step up to 1; while not hovered it falls by 2 x step down to 0, where the
// delay is reset to 1 s.
struct ChatBackgroundFade
{
    float m_fHoverDelay = 1.0f;
    float m_fAlpha = 0.0f;

    // One frame; the delay counts down by fDelayRate x step. Answers whether the background is
    // shown after the frame.
    bool Step(bool bHovered, bool bResizing, float fStep, float fDelayRate);
    // The material alpha: sin(alpha x pi / 2), or 1 once alpha reaches 1.
    float MaterialAlpha() const;
};

// Whether the pointer is on one of the window's four 14 x 14 corner squares.
bool PointerOnWindowCorner(const PgWin* pkWin);
// Whether the window is shown (with its parents) and the pointer is inside it.
bool PointerOverWindow(PgWin* pkWin);
