#pragma once
// NiDefaultProperties: the twelve default properties, one instance of each property class with
// the class defaults, which fill the slots that a scene object's own properties leave empty in a
// property state (NiInheritedProperties).
//
// Created by the engine library's start-up and released by its shut-down; between the two each
// Get answers the instance, before and after them null. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAlphaProperty;
class NiDitherProperty;
class NiFogProperty;
class NiMaterialProperty;
class NiProperty;
class NiRendererSpecificProperty;
class NiShadeProperty;
class NiSpecularProperty;
class NiStencilProperty;
class NiTexturingProperty;
class NiVertexColorProperty;
class NiWireframeProperty;
class NiZBufferProperty;

class NiDefaultProperties
{
public:
    NiDefaultProperties() = delete;

    // Creates a new default instance of each property class in the order alpha, dither, fog,
    // material, renderer-specific, shade, specular, stencil, texturing, vertex colour,
    // wireframe, z-buffer, each replacing (releasing) any earlier one.
    static void CreateDefaults();
    // Releases the twelve instances in the same order.
    static void ReleaseDefaults();
    // Whether the defaults exist (between CreateDefaults and ReleaseDefaults).
    static bool AreCreated();

    // The default property of a type code (NiProperty::PropertyType), null beyond the codes or
    // when the defaults do not exist.
    static NiProperty* GetDefault(uint32_t uiType);

    static NiAlphaProperty* GetDefaultAlpha();
    static NiDitherProperty* GetDefaultDither();
    static NiFogProperty* GetDefaultFog();
    static NiMaterialProperty* GetDefaultMaterial();
    static NiRendererSpecificProperty* GetDefaultRendererSpecific();
    static NiShadeProperty* GetDefaultShade();
    static NiSpecularProperty* GetDefaultSpecular();
    static NiStencilProperty* GetDefaultStencil();
    static NiTexturingProperty* GetDefaultTexturing();
    static NiVertexColorProperty* GetDefaultVertexColor();
    static NiWireframeProperty* GetDefaultWireframe();
    static NiZBufferProperty* GetDefaultZBuffer();
};
