#pragma once
// Test support for the screen-space classes (screen elements, screen textures, screen polygons,
// screen geometry, the screen-space camera and the cursor): a scope running the engine's start-up,
// and a small texture.
#include "engine/core/NiAlphaProperty.h"
#include "engine/core/NiCamera.h"
#include "engine/core/NiDitherProperty.h"
#include "engine/core/NiFogProperty.h"
#include "engine/core/NiMaterialProperty.h"
#include "engine/core/NiPixelData.h"
#include "engine/core/NiRendererSpecificProperty.h"
#include "engine/core/NiScreenElements.h"
#include "engine/core/NiScreenElementsData.h"
#include "engine/core/NiScreenGeometry.h"
#include "engine/core/NiScreenGeometryData.h"
#include "engine/core/NiScreenPolygon.h"
#include "engine/core/NiScreenSpaceCamera.h"
#include "engine/core/NiScreenTexture.h"
#include "engine/core/NiShadeProperty.h"
#include "engine/core/NiSourceTexture.h"
#include "engine/core/NiSpecularProperty.h"
#include "engine/core/NiStencilProperty.h"
#include "engine/core/NiTexturingProperty.h"
#include "engine/core/NiTriShape.h"
#include "engine/core/NiVertexColorProperty.h"
#include "engine/core/NiWireframeProperty.h"
#include "engine/core/NiZBufferProperty.h"
#include "engine/core/PixelFormatDesc.h"
#include "engine/core/ScreenGeometryElementPool.h"
#include "engine/core/tests/GeometryTestSupport.h"

#include <vector>

// The engine's start-up for the scope: its core library registers every class the screen files
// hold and makes the screen-geometry element pool.
using ScreenTestScope = GeomLoaderScope;

// A 4 x 4 texture held in memory (saved with its pixels).
inline NiRefPtr<NiSourceTexture> ScreenTestTexture()
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(4, 4, PixelFormatDesc::RGBA32, 1, 1);
    return NiSourceTexture::CreateFromPixelData(spPixels.get());
}
