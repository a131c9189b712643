#pragma once
// The resources of the OpenGL device. A surface is a GL renderbuffer (back buffers, depth-stencil
// surfaces), a level of a GL texture (textures and cube maps) or plain memory (system-memory
// surfaces). Lockable surfaces keep a memory copy that Unlock uploads to the texture level. A level
// of a managed texture lets its copy go after its first upload when GL gives the same bytes back
// (most textures are written once, and GL holds the level). A later lock of a rectangle of it maps
// that rectangle's bytes alone, read back from GL, and Unlock uploads the rectangle (atlases whose
// cells the program writes); a later lock of the whole level reads the level back from GL, and the
// copy is kept from then on (a level locked again whole is one the program rewrites).
#include "platform/gfx/d3d/D3DCubeTextureBase.h"
#include "platform/gfx/d3d/D3DSurfaceBase.h"
#include "platform/gfx/d3d/D3DTextureBase.h"
#include "platform/gfx/d3d/DeviceResource.h"
#include "platform/gfx/d3d/Direct3D9.h"
#include "platform/gfx/gl/GLFormat.h"

#include <memory>
#include <vector>

namespace d3d9
{
class GLContext;

class GLSurface final : public D3DSurfaceBase
{
public:
    enum class Storage
    {
        Renderbuffer,
        TextureLevel,
        Memory,
    };

    // A renderbuffer of the description's size, format and samples (made here), or a memory
    // surface, or a texture level that refers to the owner's texture.
    GLSurface(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
              const D3DSURFACE_DESC& kDesc, Storage eStorage, uint32_t uiProgramRefs, uint32_t uiTexture = 0,
              uint32_t uiTarget = 0, uint32_t uiLevel = 0);
    ~GLSurface() override;

    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags) override;
    HRESULT UnlockRect() override;

    // False when the GL storage could not be made.
    bool IsValid() const { return m_bValid; }
    const GLFormat& GetFormat() const { return m_kFormat; }
    Storage GetStorage() const { return m_eStorage; }
    // Attaches the surface to the bound draw or read framebuffer at the attachment point.
    void Attach(uint32_t uiFramebufferTarget, uint32_t uiAttachment) const;
    // The memory of a memory surface (or the lock copy), rows top first in Direct3D's layout.
    std::vector<uint8_t>& GetBits() { return m_kBits; }
    uint32_t GetPitch() const { return GetGLFormatPitch(m_kFormat, m_kDesc.Width); }
    // Texture levels: copies the bytes (Direct3D's layout, rows top first) into the lock memory
    // and the GL level; DXT bytes are decoded first when the context cannot hold them. False for
    // other surfaces, too few bytes or a GL error.
    bool Upload(const std::vector<uint8_t>& kBits);
    // Whether the memory copy of a texture level is held now (a managed level's goes after its
    // first upload when GL can give its bytes back).
    bool HoldsLockCopy() const { return !m_kBits.empty(); }
    // Whether the surface can be attached to a framebuffer as a colour or depth buffer.
    bool IsAttachable() const;
    // Whether GL row 0 holds Direct3D's top row. Texture levels do, whether filled by uploads or
    // drawn into (the device draws into them with y flipped), so sampling them reads Direct3D's
    // layout; renderbuffers (back buffers) hold the image bottom up, as GL draws.
    bool IsTopDown() const { return m_eStorage != Storage::Renderbuffer; }
    // Texture levels: the GL texture, its target (2-D or a cube face) and the level.
    uint32_t GetTextureName() const { return m_uiTexture; }
    uint32_t GetTextureTarget() const { return m_uiTarget; }
    uint32_t GetTextureLevel() const { return m_uiLevel; }
    // The texture is gone while the program still holds the level: later uploads go nowhere.
    void Orphan() { m_uiTexture = 0; }
    // Renderbuffer surfaces: takes the given renderbuffer (of the same size, format and samples)
    // as the surface's storage and answers the one it held. Framebuffers it was attached to still
    // name the old one until it is attached again.
    uint32_t ExchangeRenderbuffer(uint32_t uiRenderbuffer);
    uint32_t GetRenderbuffer() const { return m_uiRenderbuffer; }

private:
    std::shared_ptr<GLContext> m_spContext;
    GLFormat m_kFormat;
    Storage m_eStorage;
    uint32_t m_uiRenderbuffer = 0;
    uint32_t m_uiTexture = 0;
    uint32_t m_uiTarget = 0;
    uint32_t m_uiLevel = 0;
    bool m_bValid = true;
    bool m_bReadOnlyLock = false;
    bool m_bDecodeDxt = false;   // a DXT level stored as 32-bit colour
    // The memory copy went after an upload: the next lock reads the level back from GL.
    bool m_bCopyInGL = false;
    // The level was locked again whole after its copy went: the copy stays from then on.
    bool m_bKeepCopy = false;
    // A rectangle of a level whose copy went is locked: the memory holds that rectangle alone.
    bool m_bRectOfLevelInGL = false;
    RECT m_kLockedRect{};

    // Whether this level's copy may go after an upload: a managed texture level in a format GL
    // stores without loss (its bytes come back as uploaded but for the unused bits of the X
    // formats, which GL does not keep either), not decoded from DXT.
    bool MayLeaveCopyInGL() const;
    // Reads the level back from GL (Direct3D's layout); false (the bytes zeroed) on a GL error.
    bool ReadBackLevel(std::vector<uint8_t>& rkOut);
    // Reads a rectangle of the level back alone (its own width a row) where the context can;
    // false (nothing read) where it cannot or on a GL error.
    bool ReadBackRect(const RECT& kRect, std::vector<uint8_t>& rkOut);
    // Locks a rectangle of a level whose copy went (uncompressed formats): the memory holds the
    // rectangle's rows as GL has them, its own width a row.
    HRESULT LockRectOfLevelInGL(D3DLOCKED_RECT* pLockedRect, const RECT& kRect, DWORD dwFlags);
    // Uploads a rectangle's rows (its own width a row) into the level.
    bool UploadRect(const RECT& kRect, const std::vector<uint8_t>& kBits);
};

class GLTexture final : public D3DTextureBase
{
public:
    GLTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext, UINT uiWidth,
              UINT uiHeight, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool);
    ~GLTexture() override;

    bool IsValid() const { return m_uiTexture != 0; }
    uint32_t GetName() const { return m_uiTexture; }
    GLSurface* GetGLLevel(UINT uiLevel) const { return static_cast<GLSurface*>(GetLevel(uiLevel)); }

private:
    std::shared_ptr<GLContext> m_spContext;
    uint32_t m_uiTexture = 0;
};

class GLCubeTexture final : public D3DCubeTextureBase
{
public:
    GLCubeTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
                  UINT uiEdge, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool);
    ~GLCubeTexture() override;

    bool IsValid() const { return m_uiTexture != 0; }
    uint32_t GetName() const { return m_uiTexture; }

private:
    std::shared_ptr<GLContext> m_spContext;
    uint32_t m_uiTexture = 0;
};
} // namespace d3d9
