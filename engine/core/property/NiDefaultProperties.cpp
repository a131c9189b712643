/*
 * Keeps one shared default instance per property type in a static array of counted pointers
 * indexed by type code. CreateDefaults fills the slots, ReleaseDefaults empties them, and both
 * then mark all scene-object property states changed, so that states built from the earlier slot
 * contents are not taken as current. The lookups between those calls hand out plain pointers,
 * either by type code or through typed getters that share one casting helper.
 */
#include "engine/core/property/NiDefaultProperties.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiDitherProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiRendererSpecificProperty.h"
#include "engine/core/property/NiShadeProperty.h"
#include "engine/core/property/NiSpecularProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/nodes/NiAVObject.h"

namespace
{
// One slot per type code; a function-local array so that it exists before any static
// initialiser could ask for it.
NiRefPtr<NiProperty>* DefaultPropertySlots()
{
    static NiRefPtr<NiProperty> s_aspDefaults[NiProperty::MAX_TYPES];
    return s_aspDefaults;
}

// Casts without checking the class or the index, so T must be the class that CreateDefaults stores
// under uiType and uiType must be below MAX_TYPES. An empty slot comes back as null.
template <class T>
T* DefaultPropertyOf(uint32_t uiType)
{
    return static_cast<T*>(DefaultPropertySlots()[uiType].get());
}
} // namespace

void NiDefaultProperties::CreateDefaults()
{
    NiRefPtr<NiProperty>* pspSlots = DefaultPropertySlots();
    // Assigning to the slot takes a reference to the new object and drops the one to any earlier
    // default. After a second CreateDefaults, a plain pointer obtained before it may therefore
    // dangle unless its holder has a reference of its own.
    pspSlots[NiProperty::ALPHA] = new NiAlphaProperty;
    pspSlots[NiProperty::DITHER] = new NiDitherProperty;
    pspSlots[NiProperty::FOG] = new NiFogProperty;
    pspSlots[NiProperty::MATERIAL] = new NiMaterialProperty;
    pspSlots[NiProperty::RENDERER_SPECIFIC] = new NiRendererSpecificProperty;
    pspSlots[NiProperty::SHADE] = new NiShadeProperty;
    pspSlots[NiProperty::SPECULAR] = new NiSpecularProperty;
    pspSlots[NiProperty::STENCIL] = new NiStencilProperty;
    pspSlots[NiProperty::TEXTURING] = new NiTexturingProperty;
    pspSlots[NiProperty::VERTEX_COLOR] = new NiVertexColorProperty;
    pspSlots[NiProperty::WIREFRAME] = new NiWireframeProperty;
    pspSlots[NiProperty::ZBUFFER] = new NiZBufferProperty;
    // Every property state starts from the defaults: none handed down before is current.
    NiAVObject::MarkAllStatesChanged();
}

void NiDefaultProperties::ReleaseDefaults()
{
    NiRefPtr<NiProperty>* pspSlots = DefaultPropertySlots();
    // Clearing a slot drops only the reference held here, so a default that is still referenced
    // elsewhere lives on. The array itself remains, which lets CreateDefaults fill it again.
    for (uint32_t i = 0; i < NiProperty::MAX_TYPES; ++i)
        pspSlots[i] = nullptr;
    NiAVObject::MarkAllStatesChanged();
}

bool NiDefaultProperties::AreCreated()
{
    // One slot stands for the whole set. Alpha is the first that CreateDefaults fills and, with
    // type code 0, the first that ReleaseDefaults clears, so a true answer during CreateDefaults
    // does not mean that the other slots are filled.
    return DefaultPropertySlots()[NiProperty::ALPHA].get() != nullptr;
}

NiProperty* NiDefaultProperties::GetDefault(uint32_t uiType)
{
    // The range test comes before the indexing; a negative code converted to uint32_t becomes a
    // large value and also gives null.
    return uiType < NiProperty::MAX_TYPES ? DefaultPropertySlots()[uiType].get() : nullptr;
}

// Like the typed getters below, returns a plain pointer without adding a reference; the slot keeps
// its ownership.
NiAlphaProperty* NiDefaultProperties::GetDefaultAlpha()
{
    return DefaultPropertyOf<NiAlphaProperty>(NiProperty::ALPHA);
}

NiDitherProperty* NiDefaultProperties::GetDefaultDither()
{
    return DefaultPropertyOf<NiDitherProperty>(NiProperty::DITHER);
}

NiFogProperty* NiDefaultProperties::GetDefaultFog()
{
    return DefaultPropertyOf<NiFogProperty>(NiProperty::FOG);
}

NiMaterialProperty* NiDefaultProperties::GetDefaultMaterial()
{
    return DefaultPropertyOf<NiMaterialProperty>(NiProperty::MATERIAL);
}

NiRendererSpecificProperty* NiDefaultProperties::GetDefaultRendererSpecific()
{
    return DefaultPropertyOf<NiRendererSpecificProperty>(NiProperty::RENDERER_SPECIFIC);
}

NiShadeProperty* NiDefaultProperties::GetDefaultShade()
{
    return DefaultPropertyOf<NiShadeProperty>(NiProperty::SHADE);
}

NiSpecularProperty* NiDefaultProperties::GetDefaultSpecular()
{
    return DefaultPropertyOf<NiSpecularProperty>(NiProperty::SPECULAR);
}

NiStencilProperty* NiDefaultProperties::GetDefaultStencil()
{
    return DefaultPropertyOf<NiStencilProperty>(NiProperty::STENCIL);
}

NiTexturingProperty* NiDefaultProperties::GetDefaultTexturing()
{
    return DefaultPropertyOf<NiTexturingProperty>(NiProperty::TEXTURING);
}

NiVertexColorProperty* NiDefaultProperties::GetDefaultVertexColor()
{
    return DefaultPropertyOf<NiVertexColorProperty>(NiProperty::VERTEX_COLOR);
}

NiWireframeProperty* NiDefaultProperties::GetDefaultWireframe()
{
    return DefaultPropertyOf<NiWireframeProperty>(NiProperty::WIREFRAME);
}

NiZBufferProperty* NiDefaultProperties::GetDefaultZBuffer()
{
    return DefaultPropertyOf<NiZBufferProperty>(NiProperty::ZBUFFER);
}
