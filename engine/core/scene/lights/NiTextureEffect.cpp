/*
 * Keeps a texture projection in model space and derives its world-space form whenever the world
 * transform is updated. The setters, cloning and loading change only the model side or copy
 * planes, so the world projection is current only after UpdateWorldTransform has run. Loading
 * takes two passes: LoadBinary reads the fields and the texture's link id, and ResolveLinks later
 * turns that id into a counted reference. Saving mirrors this by registering the texture first and
 * then writing its link among the fields.
 */
#include "engine/core/scene/lights/NiTextureEffect.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/RendererReleaseHooks.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/property/NiTexturingMap.h"

namespace
{
constexpr uint32_t kTexEffectOldWordsVersion = NiObjectStream::PackVersion(10, 3, 0, 4);
constexpr uint32_t kTexEffectOldWordVersion = NiObjectStream::PackVersion(4, 1, 0, 16);

// "label = NAME", or "label = value" for a value without a name.
std::unique_ptr<char[]> TexEffectEnumLine(const char* pcLabel, const char* pcName, uint32_t uiValue)
{
    return pcName != nullptr ? ViewerStringText(pcLabel, pcName) : ViewerStringUInt(pcLabel, uiValue);
}
} // namespace

NiTextureEffect::NiTextureEffect()
{
    m_kModelProjMat.MakeIdentity();
    m_kWorldProjMat.MakeIdentity();
    m_kModelPlane.Set(NiPoint3(1.0f, 0.0f, 0.0f), 0.0f);
    m_kWorldPlane = m_kModelPlane;
}

NiTextureEffect::~NiTextureEffect()
{
    // The renderer drops its data first, while this effect still holds its reference on the
    // texture.
    RendererReleaseEffect(this);
    m_spTexture = nullptr;
}

NiObject* NiTextureEffect::CreateObject()
{
    return new NiTextureEffect;
}

void NiTextureEffect::SetEffectTexture(NiTexture* pkTexture)
{
    m_spTexture = pkTexture;
}

const char* NiTextureEffect::GetTextureTypeName(uint32_t eType)
{
    // Indexed by TextureType, so the order must follow the enum. The bound check guards the
    // lookup: 3 gives "FOG_MAP", 4 gives null.
    static const char* const s_apcNames[] = {"PROJECTED_LIGHT", "PROJECTED_SHADOW", "ENVIRONMENT_MAP", "FOG_MAP"};
    return eType < TEXTURE_TYPE_MAX ? s_apcNames[eType] : nullptr;
}

const char* NiTextureEffect::GetCoordGenName(uint32_t eMode)
{
    static const char* const s_apcNames[] = {"WORLD_PARALLEL", "WORLD_PERSPECTIVE", "SPHERE_MAP",
                                             "SPECULAR_CUBE_MAP", "DIFFUSE_CUBE_MAP"};
    return eMode < NUM_COORD_GEN ? s_apcNames[eMode] : nullptr;
}

void NiTextureEffect::UpdateWorldTransform()
{
    NiDynamicEffect::UpdateWorldTransform();

    const NiMatrix3x3& kR = m_kWorld.m_kRotate;
    const NiPoint3& kT = m_kWorld.m_kTranslate;
    // The scale is copied, not referenced, so it has to be read after the base step has updated
    // m_kWorld.
    const float fScale = m_kWorld.m_fScale;

    switch (m_eCoordMode)
    {
    case SPHERE_MAP:
    {
        // The model projection is not used here. Row 0 is half of the rotation's third column and
        // row 1 minus half of its second, and the 0.5 offset moves the results from -1..1 to 0..1.
        // A unit vector along the third column gives 0.5 * 1 + 0.5 = 1 for the first coordinate;
        // the opposite vector gives 0.
        const float(*m)[3] = kR.m_afEntry;
        NiMatrix3x3 kProj;
        kProj.m_afEntry[0][0] = 0.5f * m[0][2];
        kProj.m_afEntry[0][1] = 0.5f * m[1][2];
        kProj.m_afEntry[0][2] = 0.5f * m[2][2];
        kProj.m_afEntry[1][0] = -0.5f * m[0][1];
        kProj.m_afEntry[1][1] = -0.5f * m[1][1];
        kProj.m_afEntry[1][2] = -0.5f * m[2][1];
        m_kWorldProjMat = kProj;
        m_kWorldProjTrans = NiPoint3(0.5f, 0.5f, 0.0f);
        break;
    }
    case SPECULAR_CUBE_MAP:
    case DIFFUSE_CUBE_MAP:
        // Cube maps are looked up by direction, so only the rotation is undone; its transpose is
        // its inverse. Scale and translation stay out.
        m_kWorldProjMat = m_kModelProjMat.TimesMatrix(kR.Transpose());
        m_kWorldProjTrans = NiPoint3::ZERO;
        break;
    default:
        // Undoes the world transform, then applies the model projection; the scale must not be
        // zero. With no rotation, scale 2, translation (4, 0, 0) and an identity model projection,
        // the matrix is 0.5 * identity and the offset (-2, 0, 0). World x = 6 then gives 3 - 2 =
        // 1, the model x that was placed there. Mode values outside the enum also end up here.
        m_kWorldProjMat = m_kModelProjMat.TimesMatrix(kR.Transpose()).Scale(1.0f / fScale);
        m_kWorldProjTrans = m_kModelProjTrans.Subtract(m_kWorldProjMat.TimesPoint(kT));
        break;
    }

    const NiPoint3 kNormal = kR.TimesPoint(m_kModelPlane.m_kNormal);
    // The rotated normal keeps its length, so scale and translation go into the constant. Model
    // plane x = 3 under scale 2 and translation (4, 0, 0) becomes 3 * 2 + 4 = 10, where the model
    // point x = 3 lands.
    m_kWorldPlane.Set(kNormal, m_kModelPlane.m_fConstant * fScale + kNormal.Dot(kT));

    IncRevisionID();
}

// ---- Cloning ------------------------------------------------------------------------------------

NiObject* NiTextureEffect::NewCopy(NiCloningContext& kContext)
{
    NiTextureEffect* pkCopy = new NiTextureEffect;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiTextureEffect::CopyInto(NiTextureEffect* pkCopy, NiCloningContext& kContext)
{
    NiDynamicEffect::CopyInto(pkCopy, kContext);
    pkCopy->m_spTexture = m_spTexture;
    pkCopy->m_kModelProjMat = m_kModelProjMat;
    pkCopy->m_kModelProjTrans = m_kModelProjTrans;
    pkCopy->m_eFilter = m_eFilter;
    pkCopy->m_eClamp = m_eClamp;
    pkCopy->m_eTextureMode = m_eTextureMode;
    pkCopy->m_eCoordMode = m_eCoordMode;
    pkCopy->m_bPlaneEnable = m_bPlaneEnable;
    pkCopy->m_kModelPlane = m_kModelPlane;
    pkCopy->m_kWorldPlane = m_kWorldPlane;
}

// ---- Streaming ----------------------------------------------------------------------------------

void NiTextureEffect::LoadBinary(NiObjectStream& kStream)
{
    NiDynamicEffect::LoadBinary(kStream);
    m_kModelProjMat.LoadBinary(kStream);
    m_kModelProjTrans.LoadBinary(kStream);
    kStream.ReadUInt32(m_eFilter);
    kStream.ReadUInt32(m_eClamp);
    kStream.ReadUInt32(m_eTextureMode);
    kStream.ReadUInt32(m_eCoordMode);
    // Only the id is taken here; ResolveLinks fetches the object. The read must stay at this place
    // in the field order.
    kStream.ReadLinkId();
    uint8_t ucPlaneEnable = 0;
    kStream.ReadUInt8(ucPlaneEnable);
    m_bPlaneEnable = ucPlaneEnable != 0;
    m_kModelPlane.m_kNormal.LoadBinary(kStream);
    kStream.ReadFloat(m_kModelPlane.m_fConstant);
    // The world plane is not in the file, so the model plane stands in until the next world
    // update.
    m_kWorldPlane = m_kModelPlane;

    const uint32_t uiVersion = kStream.GetFileVersion();
    uint16_t usIgnored = 0;
    if (uiVersion < kTexEffectOldWordsVersion)
    {
        kStream.ReadUInt16(usIgnored);
        kStream.ReadUInt16(usIgnored);
    }
    if (uiVersion < kTexEffectOldWordVersion)
        kStream.ReadUInt16(usIgnored);
}

void NiTextureEffect::ResolveLinks(NiObjectStream& kStream)
{
    NiDynamicEffect::ResolveLinks(kStream);
    // The call takes no id, so links come back in sequence: the base class must fetch its own
    // first, and this class exactly the one it read.
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    if (pkObject != nullptr && !IsKindOf(&NiTexture::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("texture effect links a texture of another class");
        pkObject = nullptr;
    }
    m_spTexture = static_cast<NiTexture*>(pkObject);
}

bool NiTextureEffect::RegisterForSave(NiObjectStream& kStream)
{
    // A false result ends the walk here, so the texture is not registered again through this
    // effect.
    if (!RegisterForSaveForwarder(kStream))
        return false;
    if (m_spTexture)
        m_spTexture->RegisterForSave(kStream);
    return true;
}

void NiTextureEffect::SaveBinary(NiObjectStream& kStream)
{
    NiDynamicEffect::SaveBinary(kStream);
    m_kModelProjMat.SaveBinary(kStream);
    m_kModelProjTrans.SaveBinary(kStream);
    kStream.WriteUInt32(m_eFilter);
    kStream.WriteUInt32(m_eClamp);
    kStream.WriteUInt32(m_eTextureMode);
    kStream.WriteUInt32(m_eCoordMode);
    kStream.SaveLinkId(m_spTexture.get());
    kStream.WriteUInt8(m_bPlaneEnable ? 1 : 0);
    m_kModelPlane.m_kNormal.SaveBinary(kStream);
    kStream.WriteFloat(m_kModelPlane.m_fConstant);
}

// ---- Comparison and debug lines -----------------------------------------------------------------

bool NiTextureEffect::IsEqual(const NiObject* pkOther) const
{
    if (!NiDynamicEffect::IsEqual(pkOther))
        return false;
    const NiTextureEffect* pkEffect = static_cast<const NiTextureEffect*>(pkOther);
    // Effects that differ only in their texture compare equal, as do those that differ only in
    // derived world values.
    return m_kModelProjMat.Equals(pkEffect->m_kModelProjMat) &&
           m_kModelProjTrans.Equals(pkEffect->m_kModelProjTrans) && m_eFilter == pkEffect->m_eFilter &&
           m_eClamp == pkEffect->m_eClamp && m_eTextureMode == pkEffect->m_eTextureMode &&
           m_eCoordMode == pkEffect->m_eCoordMode && m_bPlaneEnable == pkEffect->m_bPlaneEnable &&
           !Float4Differs(m_kModelPlane, pkEffect->m_kModelPlane);
}

void NiTextureEffect::GetDebugLines(DebugLineArray& kLines) const
{
    NiDynamicEffect::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTextureEffect::ms_kTypeRecord.GetName()));
    kLines.Add(m_kModelProjMat.GetViewerString("m_kModelProjMat"));
    kLines.Add(m_kModelProjTrans.GetViewerString("m_kModelProjTrans"));
    kLines.Add(TexEffectEnumLine("m_eTextureMode", GetTextureTypeName(m_eTextureMode), m_eTextureMode));
    kLines.Add(TexEffectEnumLine("m_eFilter", NiTexturingMap::GetFilterModeName(m_eFilter), m_eFilter));
    kLines.Add(TexEffectEnumLine("m_eClamp", NiTexturingMap::GetClampModeName(m_eClamp), m_eClamp));
    kLines.Add(TexEffectEnumLine("m_eCoordMode", GetCoordGenName(m_eCoordMode), m_eCoordMode));
    kLines.Add(ViewerStringBool("m_bPlaneEnable", m_bPlaneEnable));
    kLines.Add(m_kModelPlane.GetViewerString("m_kModelPlane"));
}
