// The OpenGL device's fixed-function pipeline: Direct3D's transforms, lights, material, fog,
// alpha test, stencil, colour writes, shade and fill modes, and the texture stages (operations
// and arguments through texture-environment combiners, coordinate index and generation, texture
// transforms, sampler objects) put on the GL compatibility pipeline before each draw. What GL's
// fixed function cannot do is left out of the device capabilities (GLDirect3D::GetGLCaps).
#include "platform/gfx/gl/GLDevice.h"
#include "platform/gfx/gl/GLFormat.h"

#include "platform/gfx/d3d/D3DTextureBase.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLResources.h"

// Turns the Direct3D state held by the device into GL compatibility-pipeline calls; a GL context
// must be current when the Apply methods run. ApplyTextureStages walks the units in order and, per
// unit, either switches texturing off or binds the texture, sampler, combiner, coordinates and
// texture matrix. StagePassesThrough and ApplyCombiner both read a stage through CombinerOfStage
// and ArgumentOf, so the shortcut and the real combiner follow one translation. ApplyLighting and
// ApplyRasterStates cover the states outside the texture units. GL keeps its state between draws,
// so most branches also reset what an earlier draw may have set.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9
{
namespace
{
// Unpacks the colour from A, R, G, B (high byte to low) into floats in the order R, G, B, A that
// GL takes. 0x80FF0000 gives (1, 0, 0, 0.502).
void ColorOf(D3DCOLOR uiColor, float* pfOut)
{
    pfOut[0] = static_cast<float>((uiColor >> 16) & 0xFF) / 255.0f;
    pfOut[1] = static_cast<float>((uiColor >> 8) & 0xFF) / 255.0f;
    pfOut[2] = static_cast<float>(uiColor & 0xFF) / 255.0f;
    pfOut[3] = static_cast<float>(uiColor >> 24) / 255.0f;
}


// The SAT operations stop at the ends of the stencil range, which is GL's plain INCR and DECR; the
// plain Direct3D ones wrap and need GL's _WRAP forms. D3DSTENCILOP_KEEP and unknown values fall
// through to GL_KEEP.
GLenum StencilOpOf(DWORD uiOp)
{
    switch (uiOp)
    {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// D3DTADDRESS_WRAP has no case of its own: it and any unknown value end at GL_REPEAT.
GLenum AddressOf(DWORD uiAddress)
{
    switch (uiAddress)
    {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

// One combiner argument: source and operand of a Direct3D argument.
void ArgumentOf(DWORD uiArgument, bool bAlpha, GLenum& reSource, GLenum& reOperand)
{
    // The low four bits select the source; complement and alpha replicate are flags above them.
    // Both constant kinds become GL_CONSTANT, because a GL unit has a single environment colour;
    // ApplyTextureStages decides which of the two it holds. Any other selector reads GL_PREVIOUS,
    // which on unit 0 is the diffuse colour, as D3DTA_CURRENT is in the first stage.
    switch (uiArgument & 0xF)
    {
    case D3DTA_DIFFUSE: reSource = GL_PRIMARY_COLOR; break;
    case D3DTA_TEXTURE: reSource = GL_TEXTURE; break;
    case D3DTA_TFACTOR:
    case D3DTA_CONSTANT: reSource = GL_CONSTANT; break;
    default: reSource = GL_PREVIOUS; break;
    }
    const bool bComplement = (uiArgument & D3DTA_COMPLEMENT) != 0;
    // An alpha combiner accepts alpha operands only, so bAlpha forces them even without the
    // replicate flag.
    if (bAlpha || (uiArgument & D3DTA_ALPHAREPLICATE))
        reOperand = bComplement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        reOperand = bComplement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}
} // namespace

// Builds the capability mask from the operations CombinerOfStage can translate. Keep the two in
// step: an operation added here without a case there would be reported, yet only pass the current
// value on.
DWORD GLDevice::SupportedTextureOps()
{
    DWORD uiOps = 0;
    for (DWORD uiOp : {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                       D3DTOP_MODULATE4X, D3DTOP_ADD, D3DTOP_ADDSIGNED, D3DTOP_ADDSIGNED2X, D3DTOP_SUBTRACT,
                       D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDTEXTUREALPHA, D3DTOP_BLENDFACTORALPHA,
                       D3DTOP_BLENDCURRENTALPHA, D3DTOP_DOTPRODUCT3, D3DTOP_LERP})
        uiOps |= D3DTEXOPCAPS_BIT(uiOp);
    return uiOps;
}

namespace
{
// The GL combiner of a stage's colour or alpha operation: mode, scale and the three arguments.
struct GLStageCombiner
{
    // The defaults are already those of D3DTOP_MODULATE, so that case changes nothing and the 2X
    // and 4X cases set the scale alone.
    GLenum eMode = GL_MODULATE;
    float fScale = 1.0f;
    DWORD auiArgs[3] = {};
};

// Translates one half of a stage without touching GL, so it can serve both to set a unit up and to
// test what the unit would do. The arguments stay Direct3D values; ArgumentOf turns them into GL
// sources and operands later.
GLStageCombiner CombinerOfStage(const DWORD* puiStage, bool bAlpha)
{
    const DWORD uiOp = puiStage[bAlpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP];
    const DWORD uiArg1 = puiStage[bAlpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1];
    const DWORD uiArg2 = puiStage[bAlpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2];
    const DWORD uiArg0 = puiStage[bAlpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0];
    GLStageCombiner kCombiner;
    GLenum& eMode = kCombiner.eMode;
    float& fScale = kCombiner.fScale;
    DWORD* auiArgs = kCombiner.auiArgs;
    auiArgs[0] = uiArg1;
    auiArgs[1] = uiArg2;
    // Only the interpolating modes read the third argument. It still gets a valid value, since
    // ApplyCombiner writes all three.
    auiArgs[2] = D3DTA_CURRENT;
    switch (uiOp)
    {
    case D3DTOP_SELECTARG1: eMode = GL_REPLACE; break;
    case D3DTOP_SELECTARG2:
        eMode = GL_REPLACE;
        auiArgs[0] = uiArg2;
        break;
    case D3DTOP_MODULATE: break;
    // GL multiplies the combined value by the scale and then clamps it to 0..1: 0.5 x 0.5 with a
    // scale of 4 gives 1.0.
    case D3DTOP_MODULATE2X: fScale = 2.0f; break;
    case D3DTOP_MODULATE4X: fScale = 4.0f; break;
    case D3DTOP_ADD: eMode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: eMode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X:
        eMode = GL_ADD_SIGNED;
        fScale = 2.0f;
        break;
    case D3DTOP_SUBTRACT: eMode = GL_SUBTRACT; break;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA:
        eMode = GL_INTERPOLATE;
        // GL_INTERPOLATE computes first x third + second x (1 - third), so the blend weight
        // belongs in the third place. With a texture factor alpha of 0.25 the result is 0.25 of
        // argument 1 plus 0.75 of argument 2. The replicate flag makes the colour half weigh by
        // alpha too.
        auiArgs[2] = (uiOp == D3DTOP_BLENDDIFFUSEALPHA   ? D3DTA_DIFFUSE
                      : uiOp == D3DTOP_BLENDTEXTUREALPHA ? D3DTA_TEXTURE
                      : uiOp == D3DTOP_BLENDFACTORALPHA  ? D3DTA_TFACTOR
                                                         : D3DTA_CURRENT) |
                     D3DTA_ALPHAREPLICATE;
        break;
    // GL has no dot product mode for the alpha combiner. GL_DOT3_RGBA on the colour side writes
    // its result to alpha as well, and GL then ignores the alpha combiner.
    case D3DTOP_DOTPRODUCT3: eMode = bAlpha ? GL_REPLACE : GL_DOT3_RGBA; break;
    case D3DTOP_LERP:
        eMode = GL_INTERPOLATE;
        // Argument 0 is the weight here: argument 1 x argument 0 + argument 2 x (1 - argument 0).
        auiArgs[2] = uiArg0;
        break;
    default:
        // Operations the device does not report (and a disabled alpha stage) pass the current value.
        eMode = GL_REPLACE;
        auiArgs[0] = D3DTA_CURRENT;
        break;
    }
    return kCombiner;
}
} // namespace

// Writes to whichever unit glActiveTexture selected last, so the caller must have made uiUnit
// active. The values take effect only while that unit's environment mode is GL_COMBINE.
void GLDevice::ApplyCombiner(uint32_t uiUnit, bool bAlpha)
{
    const GLStageCombiner kCombiner = CombinerOfStage(m_aauiStageStates[uiUnit], bAlpha);
    const GLenum eCombine = bAlpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum aeSource[3] = {bAlpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                                bAlpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                                bAlpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum aeOperand[3] = {bAlpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                                 bAlpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                                 bAlpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    glTexEnvi(GL_TEXTURE_ENV, eCombine, static_cast<GLint>(kCombiner.eMode));
    for (int i = 0; i < 3; ++i)
    {
        GLenum eSource = GL_PREVIOUS, eOperand = GL_SRC_COLOR;
        ArgumentOf(kCombiner.auiArgs[i], bAlpha, eSource, eOperand);
        glTexEnvi(GL_TEXTURE_ENV, aeSource[i], static_cast<GLint>(eSource));
        glTexEnvi(GL_TEXTURE_ENV, aeOperand[i], static_cast<GLint>(eOperand));
    }
    // Written even when it is 1, or the scale of an earlier 2X or 4X stage would stay on the unit.
    glTexEnvf(GL_TEXTURE_ENV, bAlpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, kCombiner.fScale);
}

// Remembers per unit what kind of texture is bound, so the dynamic casts run only when the bound
// pointer differs from the remembered one. At most one of pkPlain and pkCube is set; both are null
// with no texture, and also for a texture of another class, which is then drawn as white.
const GLDevice::StageTextureKind& GLDevice::StageTextureOf(uint32_t uiUnit) const
{
    StageTextureKind& rkKind = m_akStageTextures[uiUnit];
    IDirect3DBaseTexture9* pkTexture = m_apkTextures[uiUnit];
    if (rkKind.pkFor != pkTexture)
    {
        rkKind.pkFor = pkTexture;
        rkKind.pkPlain = dynamic_cast<GLTexture*>(pkTexture);
        rkKind.pkCube = rkKind.pkPlain != nullptr ? nullptr : dynamic_cast<GLCubeTexture*>(pkTexture);
    }
    return rkKind;
}

// Tells whether a unit would hand on both colour and alpha unchanged. With no texture bound,
// "texture x current" qualifies, being 1 x current; with a texture bound it does not. Selecting
// the current value qualifies even with a texture bound, because the texture is never read. A
// false answer merely costs an ordinary unit, so modes that are not recognised return false.
bool GLDevice::StagePassesThrough(uint32_t uiUnit, bool bDiffuseIsCurrent) const
{
    // Without a texture of its own the unit samples the white stand-in: (1, 1, 1, 1).
    const StageTextureKind& rkKind = StageTextureOf(uiUnit);
    const bool bWhite = rkKind.pkPlain == nullptr && rkKind.pkCube == nullptr;
    for (bool bAlpha : {false, true})
    {
        const GLStageCombiner kCombiner = CombinerOfStage(m_aauiStageStates[uiUnit], bAlpha);
        if (kCombiner.fScale != 1.0f)
            return false;
        const GLenum ePlain = bAlpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
        // The incoming value as it is (unit 0's, and that of a unit after pass-through units
        // only, is the diffuse colour).
        const auto IsIncoming = [&](DWORD uiArgument) {
            GLenum eSource = GL_PREVIOUS, eOperand = GL_SRC_COLOR;
            ArgumentOf(uiArgument, bAlpha, eSource, eOperand);
            // The operand must be the plain one: a complement, or alpha replicated into colour,
            // would change the value. The diffuse colour counts as incoming only while no earlier
            // unit has altered it.
            return eOperand == ePlain && (eSource == GL_PREVIOUS || (bDiffuseIsCurrent && eSource == GL_PRIMARY_COLOR));
        };
        // Exactly one: the white stand-in, taken as it is (its alpha replicated is one too).
        const auto IsOne = [&](DWORD uiArgument) {
            GLenum eSource = GL_PREVIOUS, eOperand = GL_SRC_COLOR;
            ArgumentOf(uiArgument, bAlpha, eSource, eOperand);
            return bWhite && eSource == GL_TEXTURE && (eOperand == GL_SRC_COLOR || eOperand == GL_SRC_ALPHA);
        };
        const DWORD* puiArgs = kCombiner.auiArgs;
        if (kCombiner.eMode == GL_REPLACE)
        {
            if (!IsIncoming(puiArgs[0]))
                return false;
        }
        else if (kCombiner.eMode == GL_MODULATE)
        {
            // Multiplication is symmetric, so the white factor may stand on either side.
            if (!(IsIncoming(puiArgs[0]) && IsOne(puiArgs[1])) && !(IsOne(puiArgs[0]) && IsIncoming(puiArgs[1])))
                return false;
        }
        else
        {
            return false;
        }
    }
    return true;
}

// Loads the matrix into the active unit's texture stack and leaves GL_TEXTURE as the matrix mode;
// ApplyTextureStages sets GL_MODELVIEW again after the last unit. Direct3D's row-vector matrix
// stored by rows has the same memory layout as GL's column-vector matrix stored by columns, so no
// transpose is needed.
void GLDevice::ApplyTextureTransform(uint32_t uiUnit, uint32_t uiInputComponents, bool bGenerated)
{
    glMatrixMode(GL_TEXTURE);
    const DWORD uiFlags = m_aauiStageStates[uiUnit][D3DTSS_TEXTURETRANSFORMFLAGS];
    const DWORD uiCount = uiFlags & 0xFF;
    // The low byte is the number of transformed components, and 0 means no transform. An identity
    // must still be loaded then, as the stack keeps the matrix of an earlier draw.
    if (uiCount == 0 || uiUnit > 7)
    {
        glLoadIdentity();
        return;
    }
    D3DMATRIX kMatrix;
    GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + uiUnit), &kMatrix);
    // Direct3D extends two-component coordinates as (u, v, 1, 0); GL gives (s, t, 0, 1).
    if (!bGenerated && uiInputComponents < 3)
        for (int c = 0; c < 4; ++c)
            std::swap(kMatrix.m[2][c], kMatrix.m[3][c]);
    // GL always divides by q: the projected component moves there, otherwise q is 1.
    const bool bProjected = (uiFlags & D3DTTFF_PROJECTED) != 0;
    for (int r = 0; r < 4; ++r)
    {
        // With a count of 3, column 2 is copied to column 3, so q becomes the third component and
        // s and t are divided by it. A projected count of 4 already has its divisor in column 3
        // and is left alone.
        if (bProjected && uiCount >= 2 && uiCount <= 3)
            kMatrix.m[r][3] = kMatrix.m[r][uiCount - 1];
        else if (!bProjected)
            kMatrix.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    glLoadMatrixf(&kMatrix.m[0][0]);
}

// Sets up the units in one of two depths. With bStates it is a full pass that writes every state
// of the active units and switches the others off. Without it, only textures are bound again and,
// if bArrays is set, coordinate pointers moved to uiBase. The short pass relies on the enables and
// pass-through bits of the last full one, so a switch between a 2D texture, a cube map and no
// texture needs bStates.
void GLDevice::ApplyTextureStages(const VertexLayout& kLayout, GLsizei iStride, uintptr_t uiBase, bool bStates,
                                  bool bArrays)
{
    // The white texture's name doubles as the mark that the samplers exist: both are made here
    // together and ReleaseFixedFunctionObjects clears both.
    if (m_uiWhiteTexture == 0)
    {
        const uint32_t uiWhite = 0xFFFFFFFFu;
        glGenTextures(1, &m_uiWhiteTexture);
        glBindTexture(GL_TEXTURE_2D, m_uiWhiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &uiWhite);
        // Level 0 is the only one. Without this limit a mipmapping sampler would find the texture
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glGenSamplers(kMaxFixedStages, m_auiSamplers);
    }
    float afFactor[4];
    ColorOf(m_auiRenderStates[D3DRS_TEXTUREFACTOR], afFactor);
    // Once a stage's colour operation is D3DTOP_DISABLE, that stage and all later ones are off,
    // whatever their own states say.
    bool bActive = true;
    bool bDiffuseIsCurrent = true;
    bool bTouched = false;
    for (uint32_t uiUnit = 0; uiUnit < kMaxFixedStages; ++uiUnit)
    {
        const DWORD* puiStage = m_aauiStageStates[uiUnit];
        bActive = bActive && puiStage[D3DTSS_COLOROP] != D3DTOP_DISABLE;
        // Units after the first disabled one stay as the last full pass left them.
        if (!bActive && !bStates)
            break;
        // A stage that hands on colour and alpha as they come and reads no texture is a unit
        // with texturing off in GL: the same result without sampling or coordinates. The states
        // decide it; between full passes the last decision stands.
        const uint32_t uiBit = 1u << uiUnit;
        bool bPassThrough = (m_kFixedCache.uiPassThroughUnits & uiBit) != 0;
        if (bStates)
        {
            bPassThrough = bActive && StagePassesThrough(uiUnit, bDiffuseIsCurrent);
            m_kFixedCache.uiPassThroughUnits =
                bPassThrough ? (m_kFixedCache.uiPassThroughUnits | uiBit) : (m_kFixedCache.uiPassThroughUnits & ~uiBit);
        }
        // Stays true only through an unbroken run of pass-through units from unit 0. If unit 0
        // passes through and unit 1 does not, unit 2 can no longer treat the diffuse colour as its
        // incoming value.
        bDiffuseIsCurrent = bDiffuseIsCurrent && bPassThrough;
        if (bPassThrough && !bStates)
            continue;
        glActiveTexture(GL_TEXTURE0 + uiUnit);
        glClientActiveTexture(GL_TEXTURE0 + uiUnit);
        bTouched = true;
        if (!bActive || bPassThrough)
        {
            // Each of these would outlive the draw. A coordinate array left enabled, for one,
            // would still be read through its old pointer.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_CUBE_MAP);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            for (GLenum eCoord : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
                glDisable(eCoord);
            glBindSampler(uiUnit, 0);
            continue;
        }
        // The texture (a white one stands for none, so the combiner still runs).
        const StageTextureKind& rkKind = StageTextureOf(uiUnit);
        // GL lets an enabled cube map win over an enabled 2D texture on the same unit, so each
        // branch switches the other target off.
        if (GLCubeTexture* pkCube = rkKind.pkCube)
        {
            if (bStates)
            {
                glDisable(GL_TEXTURE_2D);
                glEnable(GL_TEXTURE_CUBE_MAP);
            }
            glBindTexture(GL_TEXTURE_CUBE_MAP, pkCube->GetName());
        }
        else
        {
            GLTexture* pkPlain = rkKind.pkPlain;
            if (bStates)
            {
                glDisable(GL_TEXTURE_CUBE_MAP);
                glEnable(GL_TEXTURE_2D);
            }
            glBindTexture(GL_TEXTURE_2D, pkPlain ? pkPlain->GetName() : m_uiWhiteTexture);
        }
        // The low half names a vertex coordinate set, the high half a generation mode; 0 in the
        // high half means the vertex set is used.
        const DWORD uiIndex = puiStage[D3DTSS_TEXCOORDINDEX];
        const DWORD uiGenerate = uiIndex & 0xFFFF0000u;
        const DWORD uiSet = uiIndex & 0xFFFFu;
        if (!bStates)
        {
            // Only the coordinate array of a unit that reads one can have moved.
            if (bArrays && uiGenerate == 0 && uiSet < kLayout.uiTexSets)
                glTexCoordPointer(static_cast<GLint>(kLayout.auiTexComponents[uiSet]), GL_FLOAT, iStride,
                                  reinterpret_cast<const GLvoid*>(uiBase + kLayout.auiTexOffsets[uiSet]));
            continue;
        }
        // The combiner settings below are ignored in the other environment modes.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // One constant serves the whole unit: the stage's own colour if a colour argument asks for
        // it, otherwise the texture factor shared by all stages.
        const bool bConstant = ((puiStage[D3DTSS_COLORARG1] & 0xF) == D3DTA_CONSTANT) ||
                               ((puiStage[D3DTSS_COLORARG2] & 0xF) == D3DTA_CONSTANT);
        float afConstant[4];
        ColorOf(puiStage[D3DTSS_CONSTANT], afConstant);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, bConstant ? afConstant : afFactor);
        ApplyCombiner(uiUnit, false);
        ApplyCombiner(uiUnit, true);

        // Sampler.
        const DWORD* puiSampler = m_aauiSamplerStates[uiUnit];
        const GLuint uiSampler = m_auiSamplers[uiUnit];
        // A bound sampler object overrides the parameters stored in the texture, so one texture
        // can be sampled differently on two units.
        glBindSampler(uiUnit, uiSampler);
        const DWORD uiMin = puiSampler[D3DSAMP_MINFILTER];
        const DWORD uiMip = puiSampler[D3DSAMP_MIPFILTER];
        const bool bMinLinear = uiMin == D3DTEXF_LINEAR || uiMin == D3DTEXF_ANISOTROPIC;
        // GL packs the filter within a level and the one between levels into one value: linear
        // minification with point mipmapping gives GL_LINEAR_MIPMAP_NEAREST. With neither point
        // nor linear mipmapping the plain filter stays and only the base level is sampled.
        GLenum eMin = bMinLinear ? GL_LINEAR : GL_NEAREST;
        if (uiMip == D3DTEXF_POINT)
            eMin = bMinLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (uiMip == D3DTEXF_LINEAR)
            eMin = bMinLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        const DWORD uiMag = puiSampler[D3DSAMP_MAGFILTER];
        glSamplerParameteri(uiSampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(eMin));
        glSamplerParameteri(uiSampler, GL_TEXTURE_MAG_FILTER,
                            (uiMag == D3DTEXF_LINEAR || uiMag == D3DTEXF_ANISOTROPIC) ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressOf(puiSampler[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressOf(puiSampler[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(uiSampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressOf(puiSampler[D3DSAMP_ADDRESSW])));
        float afBorder[4];
        ColorOf(puiSampler[D3DSAMP_BORDERCOLOR], afBorder);
        glSamplerParameterfv(uiSampler, GL_TEXTURE_BORDER_COLOR, afBorder);
        // The bias is a float kept as its bit pattern in a DWORD, so it is reinterpreted and not
        // converted. The next state is a true integer: the most detailed level allowed, hence GL's
        // minimum LOD.
        glSamplerParameterf(uiSampler, GL_TEXTURE_LOD_BIAS, DwordToFloat(puiSampler[D3DSAMP_MIPMAPLODBIAS]));
        glSamplerParameterf(uiSampler, GL_TEXTURE_MIN_LOD, static_cast<float>(puiSampler[D3DSAMP_MAXMIPLEVEL]));
        // GL rejects an anisotropy below 1, so a state of 0 is raised to 1. Other minification
        // filters write 1, which undoes an earlier anisotropic setting on this sampler.
        glSamplerParameterf(uiSampler, GL_TEXTURE_MAX_ANISOTROPY,
                            uiMin == D3DTEXF_ANISOTROPIC
                                ? static_cast<float>(std::clamp<DWORD>(puiSampler[D3DSAMP_MAXANISOTROPY], 1, 16))
                                : 1.0f);

        // Coordinates: a vertex set or a generated vector.
        uint32_t uiComponents = 2;
        if (uiGenerate == 0)
        {
            for (GLenum eCoord : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
                glDisable(eCoord);
            if (uiSet < kLayout.uiTexSets)
            {
                uiComponents = kLayout.auiTexComponents[uiSet];
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(static_cast<GLint>(uiComponents), GL_FLOAT, iStride,
                                  reinterpret_cast<const GLvoid*>(uiBase + kLayout.auiTexOffsets[uiSet]));
            }
            else
            {
                // The vertex lacks the requested set, so all vertices share the coordinate (0, 0,
                // 0, 1) in place of an array.
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                glMultiTexCoord4f(GL_TEXTURE0 + uiUnit, 0.0f, 0.0f, 0.0f, 1.0f);
            }
        }
        else
        {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // Generation values other than the three tested below take camera-space position.
            GLint iMode = GL_EYE_LINEAR;
            if (uiGenerate == 0x10000)
                iMode = GL_NORMAL_MAP;
            else if (uiGenerate == 0x30000)
                iMode = GL_REFLECTION_MAP;
            else if (uiGenerate == 0x40000)
                iMode = GL_SPHERE_MAP;
            const GLenum aeCoords[4] = {GL_S, GL_T, GL_R, GL_Q};
            const GLenum aeEnables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
            for (int i = 0; i < 4; ++i)
            {
                // Sphere maps generate s and t only; q stays 1 for the vector modes.
                const bool bUse = iMode == GL_EYE_LINEAR || (iMode == GL_SPHERE_MAP ? i < 2 : i < 3);
                if (!bUse)
                {
                    glDisable(aeEnables[i]);
                    continue;
                }
                glTexGeni(aeCoords[i], GL_TEXTURE_GEN_MODE, iMode);
                // GL multiplies an eye plane by the inverse of the model-view matrix current at
                // this call. The planes are therefore right only if the caller has an identity
                // loaded there.
                if (iMode == GL_EYE_LINEAR)
                {
                    // Planes given under an identity model-view: camera-space x, y, z, 1.
                    const float afPlane[4] = {i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f,
                                              i == 3 ? 1.0f : 0.0f};
                    glTexGenfv(aeCoords[i], GL_EYE_PLANE, afPlane);
                }
                glEnable(aeEnables[i]);
            }
            // Generated coordinates count as four components, so ApplyTextureTransform keeps the
            // matrix rows in place.
            uiComponents = 4;
        }
        ApplyTextureTransform(uiUnit, uiComponents, uiGenerate != 0);
    }
    if (bTouched)
    {
        // Code that binds textures without choosing a unit expects unit 0. When every unit was
        // skipped the active unit never changed.
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
    }
    if (bStates)
        glMatrixMode(GL_MODELVIEW);
}

// Sets lights and material for one draw. bHasDiffuse says whether the vertices carry a diffuse
// colour; without one the material supplies all colours. With lighting off, colour tracking goes
// off too and the other light states stay as they are, since GL does not read them then.
void GLDevice::ApplyLighting(bool bHasDiffuse)
{
    const bool bLighting = m_auiRenderStates[D3DRS_LIGHTING] != 0;
    if (!bLighting)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        return;
    }
    glEnable(GL_LIGHTING);
    float afAmbient[4];
    ColorOf(m_auiRenderStates[D3DRS_AMBIENT], afAmbient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, afAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_auiRenderStates[D3DRS_LOCALVIEWER] ? 1 : 0);
    const bool bSpecular = m_auiRenderStates[D3DRS_SPECULARENABLE] != 0;
    // Separate specular is added after texturing, so highlights are not darkened by the texture.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, bSpecular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);

    // Material colours from the vertex colour (GL tracks one material colour at a time).
    const bool bVertex = m_auiRenderStates[D3DRS_COLORVERTEX] != 0 && bHasDiffuse;
    const DWORD uiDiffuse = m_auiRenderStates[D3DRS_DIFFUSEMATERIALSOURCE];
    const DWORD uiAmbientSource = m_auiRenderStates[D3DRS_AMBIENTMATERIALSOURCE];
    const DWORD uiEmissive = m_auiRenderStates[D3DRS_EMISSIVEMATERIALSOURCE];
    const DWORD uiSpecular = m_auiRenderStates[D3DRS_SPECULARMATERIALSOURCE];
    GLenum eTrack = 0;
    if (bVertex)
    {
        // The first match wins. If diffuse and emissive both name the vertex colour, GL_DIFFUSE is
        // tracked and emissive comes from the material; only the ambient and diffuse pair can be
        // tracked together.
        if (uiDiffuse == D3DMCS_COLOR1 && uiAmbientSource == D3DMCS_COLOR1)
            eTrack = GL_AMBIENT_AND_DIFFUSE;
        else if (uiDiffuse == D3DMCS_COLOR1)
            eTrack = GL_DIFFUSE;
        else if (uiAmbientSource == D3DMCS_COLOR1)
            eTrack = GL_AMBIENT;
        else if (uiEmissive == D3DMCS_COLOR1)
            eTrack = GL_EMISSION;
        else if (uiSpecular == D3DMCS_COLOR1 && bSpecular)
            eTrack = GL_SPECULAR;
    }
    // The material is set with colour tracking off: while a draw before this one left tracking
    // on (a vertex-coloured emissive decal, say), GL ignores the material values of the tracked
    // colour and keeps the last vertex's colour there, so later draws would inherit it.
    glDisable(GL_COLOR_MATERIAL);
    const auto Set = [](GLenum eWhich, const D3DCOLORVALUE& kColor) {
        const float afColor[4] = {kColor.r, kColor.g, kColor.b, kColor.a};
        glMaterialfv(GL_FRONT_AND_BACK, eWhich, afColor);
    };
    Set(GL_AMBIENT, m_kMaterial.Ambient);
    Set(GL_DIFFUSE, m_kMaterial.Diffuse);
    Set(GL_EMISSION, m_kMaterial.Emissive);
    Set(GL_SPECULAR, bSpecular ? m_kMaterial.Specular : D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f});
    // GL accepts exponents from 0 to 128 and raises an error outside that range, keeping the old
    // value.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_kMaterial.Power, 0.0f, 128.0f));
    if (eTrack)
    {
        // The tracked colour is chosen before tracking is enabled, because enabling it at once
        // copies the current colour into whichever material colour is selected.
        glColorMaterial(GL_FRONT_AND_BACK, eTrack);
        glEnable(GL_COLOR_MATERIAL);
    }

    // Lights in world space: given under the view matrix.
    D3DMATRIX kView;
    GetTransform(D3DTS_VIEW, &kView);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL transforms a light's position and direction by the model-view matrix at the moment they
    // are set. Only the view may be loaded here, or lights would move with the object drawn; the
    // push and pop keep the caller's matrix.
    glLoadMatrixf(&kView.m[0][0]);
    uint32_t uiLight = 0;
    for (DWORD uiIndex : m_kEnabledLights)
    {
        if (uiLight >= m_kCaps.MaxActiveLights || uiLight >= 8)
            break;
        const D3DLIGHT9& kLight = m_kLights[uiIndex].kLight;
        // GL slots are filled without gaps, whatever the Direct3D indices: enabled lights 3 and 7
        // become GL_LIGHT0 and GL_LIGHT1.
        const GLenum eLight = GL_LIGHT0 + uiLight++;
        glEnable(eLight);
        const auto Color = [eLight](GLenum eWhich, const D3DCOLORVALUE& kColor) {
            const float afColor[4] = {kColor.r, kColor.g, kColor.b, kColor.a};
            glLightfv(eLight, eWhich, afColor);
        };
        Color(GL_AMBIENT, kLight.Ambient);
        Color(GL_DIFFUSE, kLight.Diffuse);
        Color(GL_SPECULAR, kLight.Specular);
        if (kLight.Type == D3DLIGHT_DIRECTIONAL)
        {
            // GL takes the direction towards the light.
            const float afPosition[4] = {-kLight.Direction.x, -kLight.Direction.y, -kLight.Direction.z, 0.0f};
            glLightfv(eLight, GL_POSITION, afPosition);
            // The slot may have held a spot or point light in an earlier draw, so cutoff and
            // attenuation are put back to neutral values.
            glLightf(eLight, GL_SPOT_CUTOFF, 180.0f);
            glLightf(eLight, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(eLight, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(eLight, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        const float afPosition[4] = {kLight.Position.x, kLight.Position.y, kLight.Position.z, 1.0f};
        glLightfv(eLight, GL_POSITION, afPosition);
        glLightf(eLight, GL_CONSTANT_ATTENUATION, kLight.Attenuation0);
        glLightf(eLight, GL_LINEAR_ATTENUATION, kLight.Attenuation1);
        glLightf(eLight, GL_QUADRATIC_ATTENUATION, kLight.Attenuation2);
        if (kLight.Type == D3DLIGHT_SPOT)
        {
            const float afDirection[3] = {kLight.Direction.x, kLight.Direction.y, kLight.Direction.z};
            glLightfv(eLight, GL_SPOT_DIRECTION, afDirection);
            // Phi is the full cone angle in radians, GL's cutoff the half angle in degrees: 1.5708
            // x 0.5 x 57.2957795 is 45. The clamp keeps it within the 0 to 90 GL allows for a
            // cone; 180 is the special value for no cone.
            glLightf(eLight, GL_SPOT_CUTOFF, std::clamp(kLight.Phi * 0.5f * 57.2957795f, 0.0f, 90.0f));
            glLightf(eLight, GL_SPOT_EXPONENT, std::clamp(kLight.Falloff, 0.0f, 128.0f));
        }
        else
        {
            glLightf(eLight, GL_SPOT_CUTOFF, 180.0f);
        }
    }
    // Switches off slots that an earlier draw with more lights left on.
    for (; uiLight < 8; ++uiLight)
        glDisable(GL_LIGHT0 + uiLight);
    glPopMatrix();
}

// Writes the states that do not depend on textures or lights. bPretransformed affects only the fog
// choice: vertex fog is dropped for such vertices, while table fog still applies.
void GLDevice::ApplyRasterStates(bool bPretransformed)
{
    // Fog: table mode first, then vertex mode; Direct3D's fog factor is GL's (1 at no fog).
    const DWORD uiTable = m_auiRenderStates[D3DRS_FOGTABLEMODE];
    const DWORD uiVertex = m_auiRenderStates[D3DRS_FOGVERTEXMODE];
    const DWORD uiMode = uiTable != D3DFOG_NONE ? uiTable : (bPretransformed ? D3DFOG_NONE : uiVertex);
    if (m_auiRenderStates[D3DRS_FOGENABLE] && uiMode != D3DFOG_NONE)
    {
        glEnable(GL_FOG);
        glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        glFogi(GL_FOG_MODE, uiMode == D3DFOG_LINEAR ? GL_LINEAR : uiMode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
        // Start, end and density are floats stored as DWORD bit patterns.
        glFogf(GL_FOG_START, DwordToFloat(m_auiRenderStates[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, DwordToFloat(m_auiRenderStates[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, DwordToFloat(m_auiRenderStates[D3DRS_FOGDENSITY]));
        float afColor[4];
        ColorOf(m_auiRenderStates[D3DRS_FOGCOLOR], afColor);
        glFogfv(GL_FOG_COLOR, afColor);
        glHint(GL_FOG_HINT, uiTable != D3DFOG_NONE ? GL_NICEST : GL_FASTEST);
    }
    else
    {
        glDisable(GL_FOG);
    }

    if (m_auiRenderStates[D3DRS_ALPHATESTENABLE])
    {
        glEnable(GL_ALPHA_TEST);
        // The reference is an 8-bit value that GL wants as 0..1: 128 becomes 0.502.
        glAlphaFunc(GetGLCompare(m_auiRenderStates[D3DRS_ALPHAFUNC]),
                    static_cast<float>(m_auiRenderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    }
    else
    {
        glDisable(GL_ALPHA_TEST);
    }

    // Without a depth-stencil surface the test is off, whatever the render state says.
    const bool bStencilBuffer = m_pkDepthStencil != nullptr;
    if (m_auiRenderStates[D3DRS_STENCILENABLE] && bStencilBuffer)
    {
        glEnable(GL_STENCIL_TEST);
        const GLint iRef = static_cast<GLint>(m_auiRenderStates[D3DRS_STENCILREF]);
        const GLuint uiMask = m_auiRenderStates[D3DRS_STENCILMASK];
        // Both faces get the ordinary states first; two-sided mode then overrides the back faces
        // only. Turning that mode off thus needs no reset. The reference and mask are shared by
        // both sides.
        glStencilFuncSeparate(GL_FRONT_AND_BACK, GetGLCompare(m_auiRenderStates[D3DRS_STENCILFUNC]), iRef, uiMask);
        glStencilOpSeparate(GL_FRONT_AND_BACK, StencilOpOf(m_auiRenderStates[D3DRS_STENCILFAIL]),
                            StencilOpOf(m_auiRenderStates[D3DRS_STENCILZFAIL]),
                            StencilOpOf(m_auiRenderStates[D3DRS_STENCILPASS]));
        if (m_auiRenderStates[D3DRS_TWOSIDEDSTENCILMODE])
        {
            // The counter-clockwise states serve the faces Direct3D calls counter-clockwise: GL's
            // back faces under the front-face winding the cull code sets (clockwise front).
            glStencilFuncSeparate(GL_BACK, GetGLCompare(m_auiRenderStates[D3DRS_CCW_STENCILFUNC]), iRef, uiMask);
            glStencilOpSeparate(GL_BACK, StencilOpOf(m_auiRenderStates[D3DRS_CCW_STENCILFAIL]),
                                StencilOpOf(m_auiRenderStates[D3DRS_CCW_STENCILZFAIL]),
                                StencilOpOf(m_auiRenderStates[D3DRS_CCW_STENCILPASS]));
        }
        glStencilMask(m_auiRenderStates[D3DRS_STENCILWRITEMASK]);
    }
    else
    {
        glDisable(GL_STENCIL_TEST);
    }

    const DWORD uiWrite = m_auiRenderStates[D3DRS_COLORWRITEENABLE];
    // Bits 1, 2, 4 and 8 enable red, green, blue and alpha: a value of 7 writes colour and keeps
    // the target's alpha.
    glColorMask((uiWrite & 1) ? GL_TRUE : GL_FALSE, (uiWrite & 2) ? GL_TRUE : GL_FALSE,
                (uiWrite & 4) ? GL_TRUE : GL_FALSE, (uiWrite & 8) ? GL_TRUE : GL_FALSE);

    if (m_auiRenderStates[D3DRS_SHADEMODE] == D3DSHADE_FLAT)
    {
        glShadeModel(GL_FLAT);
        // Direct3D takes a flat triangle's colour from its first vertex, GL by default from its
        // last.
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    }
    else
    {
        glShadeModel(GL_SMOOTH);
    }
    const DWORD uiFill = m_auiRenderStates[D3DRS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, uiFill == D3DFILL_POINT ? GL_POINT : uiFill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    switch (m_auiRenderStates[D3DRS_BLENDOP])
    {
    case D3DBLENDOP_SUBTRACT: glBlendEquation(GL_FUNC_SUBTRACT); break;
    case D3DBLENDOP_REVSUBTRACT: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); break;
    case D3DBLENDOP_MIN: glBlendEquation(GL_MIN); break;
    case D3DBLENDOP_MAX: glBlendEquation(GL_MAX); break;
    default: glBlendEquation(GL_FUNC_ADD); break;
    }
    // Scaling in the model-view matrix also changes the length of normals, and lighting would come
    // out too bright or too dark without this.
    if (m_auiRenderStates[D3DRS_NORMALIZENORMALS])
        glEnable(GL_NORMALIZE);
    else
        glDisable(GL_NORMALIZE);
    if (m_auiRenderStates[D3DRS_DITHERENABLE])
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
}

void GLDevice::ReleaseFixedFunctionObjects()
{
    // GL names can be deleted only with the context current. If there is nothing to delete, or the
    // context cannot be made current, the calls are skipped and the members are still cleared
    // below.
    if ((m_uiWhiteTexture || m_uiBlendBuffer) && m_spContext->MakeCurrent())
    {
        if (m_uiWhiteTexture)
        {
            glDeleteTextures(1, &m_uiWhiteTexture);
            glDeleteSamplers(kMaxFixedStages, m_auiSamplers);
        }
        if (m_uiBlendBuffer)
            glDeleteBuffers(1, &m_uiBlendBuffer);
    }
    // Zero is what makes ApplyTextureStages create the white texture and samplers again on the
    // next use.
    m_uiWhiteTexture = m_uiBlendBuffer = 0;
    m_uiBlendCapacity = m_uiBlendUsed = 0;
    ForgetDrawStates();
    std::fill(std::begin(m_auiSamplers), std::end(m_auiSamplers), 0u);
}
} // namespace d3d9
