#pragma once
// The front end's button pictures of the sample data set (login panel, world list, character
// selection and creation): a raised button of the button's own colour with a light upper-left rim
// and a dark lower-right one, a gentle vertical shading, and its caption or arrow. The hover look
// is lighter, the pressed look sunken (rims swapped, the caption a pixel lower and to the right).
// The middle keeps the button's colour within a few steps, so a screen check by colour still
// finds the button. Deterministic; no outside art.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiSourceTexture;

enum class SampleButtonLook : uint8_t
{
    Normal,
    Over,
    Pressed
};

// What the button's face carries besides its caption: nothing, or an arrow pointing left or right.
enum class SampleButtonMark : uint8_t
{
    None,
    ArrowLeft,
    ArrowRight
};

// The look a scene node's name calls for: "...Click" pressed, "...Over" hover, else normal.
SampleButtonLook SampleButtonLookOfName(const char* pcName);

// Paints the button into the rectangle (x, y, w, h) of an RGBA picture (4 bytes a pixel, rows top
// first, uiStride pixels a row, uiRows rows); pixels outside the picture are left alone. The
// caption (capital letters, digits and spaces of the built-in pixel face; null for none) is
// centred, in light ink on a dark button and dark ink on a light one.
void PaintSampleButton(uint8_t* pucRgba, uint32_t uiStride, uint32_t uiRows, int32_t iX, int32_t iY, int32_t iW,
                       int32_t iH, const uint8_t (&aucColour)[3], SampleButtonLook eLook, const char* pcCaption,
                       SampleButtonMark eMark = SampleButtonMark::None);

// A picture of one button (w x h pixels) as a texture kept inside a scene file.
NiRefPtr<NiSourceTexture> CreateSampleButtonTexture(uint32_t uiW, uint32_t uiH, const uint8_t (&aucColour)[3],
                                                    SampleButtonLook eLook, const char* pcCaption,
                                                    SampleButtonMark eMark = SampleButtonMark::None);
