#pragma once
// Test support for the screen-space classes (screen elements, screen textures, screen polygons,
// screen geometry, the screen-space camera and the cursor): a scope running the engine's start-up,
// and a small texture.
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/property/NiDitherProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/property/NiRendererSpecificProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/screen/NiScreenGeometry.h"
#include "engine/core/screen/NiScreenGeometryData.h"
#include "engine/core/screen/NiScreenPolygon.h"
#include "engine/core/screen/NiScreenSpaceCamera.h"
#include "engine/core/screen/NiScreenTexture.h"
#include "engine/core/property/NiShadeProperty.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/property/NiSpecularProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/texture/PixelFormatDesc.h"
#include "engine/core/screen/ScreenGeometryElementPool.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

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
