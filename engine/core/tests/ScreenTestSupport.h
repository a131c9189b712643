#pragma once
// Test support for the screen-space classes (screen elements, screen textures, screen polygons,
// screen geometry, the screen-space camera and the cursor): a scope that registers every class
// their files hold and makes the screen-geometry element pool, and a small texture.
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

inline std::vector<GeomLoaderEntry> ScreenLoaderEntries()
{
    return {
        {"NiScreenElementsData", &NiScreenElementsData::CreateObject},
        {"NiScreenElements", &NiScreenElements::CreateObject},
        {"NiScreenTexture", &NiScreenTexture::CreateObject},
        {"NiScreenPolygon", &NiScreenPolygon::CreateObject},
        {"NiScreenGeometry", &NiScreenGeometry::CreateObject},
        {"NiScreenGeometryData", &NiScreenGeometryData::CreateObject},
        {"NiScreenSpaceCamera", &NiScreenSpaceCamera::CreateObject},
        {"NiTriShape", &NiTriShape::CreateObject},
        {"NiCamera", &NiCamera::CreateObject},
        {"NiSourceTexture", &NiSourceTexture::CreateObject},
        {"NiPixelData", &NiPixelData::CreateObject},
        {"NiAlphaProperty", &NiAlphaProperty::CreateObject},
        {"NiDitherProperty", &NiDitherProperty::CreateObject},
        {"NiFogProperty", &NiFogProperty::CreateObject},
        {"NiMaterialProperty", &NiMaterialProperty::CreateObject},
        {"NiRendererSpecificProperty", &NiRendererSpecificProperty::CreateObject},
        {"NiShadeProperty", &NiShadeProperty::CreateObject},
        {"NiSpecularProperty", &NiSpecularProperty::CreateObject},
        {"NiStencilProperty", &NiStencilProperty::CreateObject},
        {"NiTexturingProperty", &NiTexturingProperty::CreateObject},
        {"NiVertexColorProperty", &NiVertexColorProperty::CreateObject},
        {"NiWireframeProperty", &NiWireframeProperty::CreateObject},
        {"NiZBufferProperty", &NiZBufferProperty::CreateObject},
    };
}

// Until the engine library start-up exists: the loaders and the element pool for the scope.
class ScreenTestScope
{
public:
    ScreenTestScope() { ScreenGeometryElementPool::Create(); }
    ~ScreenTestScope() { ScreenGeometryElementPool::Free(); }
    ScreenTestScope(const ScreenTestScope&) = delete;
    ScreenTestScope& operator=(const ScreenTestScope&) = delete;

private:
    GeomLoaderScope m_kLoaders{ScreenLoaderEntries()};
};

// A 4 x 4 texture held in memory (saved with its pixels).
inline NiRefPtr<NiSourceTexture> ScreenTestTexture()
{
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(4, 4, PixelFormatDesc::RGBA32, 1, 1);
    return NiSourceTexture::CreateFromPixelData(spPixels.get());
}
