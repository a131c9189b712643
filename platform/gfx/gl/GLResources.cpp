/*
 * Stores Direct3D surfaces, textures and cube maps in GL objects and moves their pixels between GL
 * and client memory. A texture allocates its mip levels under one GL name and wraps them in
 * surfaces that refer to that name without owning it. LockRect hands out m_kBits and UnlockRect
 * sends it to GL, and m_bCopyInGL, m_bKeepCopy and m_bRectOfLevelInGL carry between those calls
 * where the valid bytes are. The transfer helpers make the context current, clear old GL errors
 * before they start, and put pixel alignment and texture binding back afterwards.
 */
#include "platform/gfx/gl/GLResources.h"

#include "platform/gfx/gl/GLCallTime.h"
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDxtDecode.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// Allocates one level of a bound texture target; DXT levels of a context without S3TC are 32-bit.
void GLAllocateLevel(GLenum uiTarget, GLint iLevel, const GLFormat& kFormat, UINT uiWidth, UINT uiHeight,
                     bool bDecodeDxt)
{
    // The storage must match what GLSurface::Upload sends later: decoded BGRA pixels here, DXT
    // blocks or the format's own client layout in the other branches.
    if (bDecodeDxt)
        glTexImage2D(uiTarget, iLevel, GL_RGBA8, static_cast<GLsizei>(uiWidth), static_cast<GLsizei>(uiHeight), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    else if (kFormat.bCompressed)
    {
        // GL rejects a compressed image whose byte count does not fit its size, so the buffer is
        // counted in whole blocks. A 256 x 256 DXT1 level has 64 rows of 64 blocks of 8 bytes,
        // 32768 bytes in all.
        const std::vector<uint8_t> kZero(
            static_cast<size_t>(GetGLFormatPitch(kFormat, uiWidth)) * GetGLFormatRows(kFormat, uiHeight), 0);
        glCompressedTexImage2D(uiTarget, iLevel, kFormat.uiInternalFormat, static_cast<GLsizei>(uiWidth),
                               static_cast<GLsizei>(uiHeight), 0, static_cast<GLsizei>(kZero.size()), kZero.data());
    }
    else
    {
        glTexImage2D(uiTarget, iLevel, static_cast<GLint>(kFormat.uiInternalFormat), static_cast<GLsizei>(uiWidth),
                     static_cast<GLsizei>(uiHeight), 0, kFormat.uiClientFormat, kFormat.uiClientType, nullptr);
    }
}

// Counts the levels down to 1 x 1, halving each side and holding it at 1. 256 x 64 passes 128 x
// 32, 64 x 16, 32 x 8, 16 x 4, 8 x 2, 4 x 1 and 2 x 1 on the way to 1 x 1, so the answer is 9.
UINT GLFullMipCount(UINT uiWidth, UINT uiHeight)
{
    UINT uiCount = 1;
    while (uiWidth > 1 || uiHeight > 1)
    {
        uiWidth = uiWidth > 1 ? uiWidth / 2 : 1;
        uiHeight = uiHeight > 1 ? uiHeight / 2 : 1;
        ++uiCount;
    }
    return uiCount;
}
} // namespace

GLSurface::GLSurface(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
                     const D3DSURFACE_DESC& kDesc, Storage eStorage, uint32_t uiProgramRefs, uint32_t uiTexture,
                     uint32_t uiTarget, uint32_t uiLevel)
    : D3DSurfaceBase(std::move(spRegistry), kDesc, uiProgramRefs), m_spContext(std::move(spContext)),
      m_kFormat(GetGLFormat(kDesc.Format)), m_eStorage(eStorage), m_uiTexture(uiTexture),
      m_uiTarget(uiTarget), m_uiLevel(uiLevel)
{
    // Applies to texture levels alone. It must agree with the bDecodeDxt value the textures pass
    // to GLAllocateLevel, or uploads would not fit the storage.
    m_bDecodeDxt = m_eStorage == Storage::TextureLevel && m_kFormat.bCompressed && !m_spContext->HasS3tc();
    if (m_eStorage == Storage::Renderbuffer)
    {
        // Stays false through the early return, so IsValid reports an unsupported format or an
        // unavailable context. The other kinds of storage keep the default of true.
        m_bValid = false;
        if (m_kFormat.uiInternalFormat == 0 || !m_kFormat.bRenderable || !m_spContext->MakeCurrent())
            return;
        // Discards errors left by earlier calls, so that the check at the end speaks for this
        // renderbuffer alone.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        GLuint uiName = 0;
        glGenRenderbuffers(1, &uiName);
        glBindRenderbuffer(GL_RENDERBUFFER, uiName);
        // Non-maskable multisampling stands for the context's usual 4 samples; no more than the
        // context offers.
        GLsizei iSamples = 0;
        if (m_kDesc.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE)
            iSamples = 4;
        else if (m_kDesc.MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES)
            iSamples = static_cast<GLsizei>(m_kDesc.MultiSampleType);
        // The multisample types from 2 up have their sample count as their value, so 8 samples on
        // a context offering 4 become 4. Without multisampling the count stays 0, which GL treats
        // as single-sample storage.
        iSamples = std::min<GLsizei>(iSamples, m_spContext->GetMaxSamples());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, iSamples, m_kFormat.uiInternalFormat,
                                         static_cast<GLsizei>(m_kDesc.Width), static_cast<GLsizei>(m_kDesc.Height));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // Kept even when GL reports an error, so the destructor still deletes the name.
        m_uiRenderbuffer = uiName;
        m_bValid = glGetError() == GL_NO_ERROR;
    }
    else if (m_eStorage == Storage::Memory)
    {
        m_kBits.assign(static_cast<size_t>(GetPitch()) * GetGLFormatRows(m_kFormat, m_kDesc.Height), 0);
    }
}

GLSurface::~GLSurface()
{
    // A texture level leaves m_uiRenderbuffer at 0 and deletes nothing here: its GL name belongs
    // to the texture object.
    if (m_uiRenderbuffer && m_spContext->MakeCurrent())
    {
        const GLuint uiName = m_uiRenderbuffer;
        glDeleteRenderbuffers(1, &uiName);
    }
}

// Ownership changes hands both ways: the surface will delete the renderbuffer it is given, and the
// caller becomes responsible for the one returned. Nothing checks that size, format and samples
// agree.
uint32_t GLSurface::ExchangeRenderbuffer(uint32_t uiRenderbuffer)
{
    const uint32_t uiHeld = m_uiRenderbuffer;
    m_uiRenderbuffer = uiRenderbuffer;
    return uiHeld;
}

// Takes one of three paths: an invalid request is refused, a rectangle of an uncompressed level
// held by GL alone goes to LockRectOfLevelInGL, and the rest locks the full memory copy. A
// compressed rectangle takes the last path too, so it brings the whole level back.
HRESULT GLSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD dwFlags)
{
    if (pLockedRect == nullptr || IsLocked() || m_eStorage == Storage::Renderbuffer ||
        m_kFormat.uiInternalFormat == 0)
        return D3DERR_INVALIDCALL;
    // Direct3D 9 allows a default-pool texture level to be locked when the texture is dynamic.
    if (m_eStorage == Storage::TextureLevel && m_kDesc.Pool == D3DPOOL_DEFAULT &&
        (m_kDesc.Usage & D3DUSAGE_DYNAMIC) == 0)
        return D3DERR_INVALIDCALL;
    if (m_bCopyInGL && pRect != nullptr && !m_kFormat.bCompressed)
        return LockRectOfLevelInGL(pLockedRect, *pRect, dwFlags);
    if (m_bCopyInGL)
    {
        // The level is locked again whole: its bytes come back from GL, and the copy stays from
        // now on. A failed read-back fails the lock and leaves the level in GL as it is (a copy of
        // zeros would be uploaded over it at the unlock).
        std::vector<uint8_t> kLevel;
        if (!ReadBackLevel(kLevel))
            return D3DERR_DRIVERINTERNALERROR;
        // The copy is swapped in after the read has succeeded, and the two flags change with it:
        // memory is valid again, and MayLeaveCopyInGL will refuse to drop it from now on.
        m_kBits.swap(kLevel);
        m_bCopyInGL = false;
        m_bKeepCopy = true;
    }
    // Compressed formats lock whole 4 x 4 blocks of uiBytesPerPixel bytes each.
    const HRESULT hr = LockMemory(pLockedRect, pRect, GetPitch(), GetGLFormatRows(m_kFormat, m_kDesc.Height),
                                  m_kFormat.bCompressed ? 4 : 1, m_kFormat.uiBytesPerPixel);
    // Set for a successful lock, and read by UnlockRect to skip the upload.
    if (hr == D3D_OK)
        m_bReadOnlyLock = (dwFlags & D3DLOCK_READONLY) != 0;
    return hr;
}

HRESULT GLSurface::LockRectOfLevelInGL(D3DLOCKED_RECT* pLockedRect, const RECT& kRect, DWORD dwFlags)
{
    // The right and bottom edges are exclusive, so 0, 0, Width, Height is the largest rectangle
    // accepted. Empty and reversed ones are refused, which keeps the unsigned sizes below
    // positive.
    if (kRect.left < 0 || kRect.top < 0 || kRect.right > static_cast<int32_t>(m_kDesc.Width) ||
        kRect.bottom > static_cast<int32_t>(m_kDesc.Height) || kRect.left >= kRect.right || kRect.top >= kRect.bottom)
        return D3DERR_INVALIDCALL;
    const size_t uiPixelBytes = m_kFormat.uiBytesPerPixel;
    // The pitch handed to the caller is the rectangle's own, not the level's: 16 x 8 pixels of 4
    // bytes give a pitch of 64 and a buffer of 512 bytes.
    const size_t uiPitch = static_cast<size_t>(kRect.right - kRect.left) * uiPixelBytes;
    const size_t uiRows = static_cast<size_t>(kRect.bottom - kRect.top);
    // The rectangle's rows as GL holds them: read alone where the context can (a glyph cell of a
    // font atlas no longer brings the whole atlas back), else cut from the whole level.
    if (!ReadBackRect(kRect, m_kBits))
    {
        std::vector<uint8_t> kLevel;
        if (!ReadBackLevel(kLevel))
            return D3DERR_DRIVERINTERNALERROR;
        const size_t uiLevelPitch = GetPitch();
        m_kBits.resize(uiPitch * uiRows);
        // Cuts the rectangle out row by row. With a level pitch of 1024, 4-byte pixels, left 8 and
        // top 4, the first row starts at 4 * 1024 + 8 * 4 = 4128.
        for (size_t uiRow = 0; uiRow < uiRows; ++uiRow)
            std::memcpy(&m_kBits[uiRow * uiPitch],
                        &kLevel[(static_cast<size_t>(kRect.top) + uiRow) * uiLevelPitch +
                                static_cast<size_t>(kRect.left) * uiPixelBytes],
                        uiPitch);
    }
    // No rectangle is passed, because m_kBits already begins at the rectangle's first pixel; an
    // offset would be applied twice.
    const HRESULT hr = LockMemory(pLockedRect, nullptr, uiPitch, uiRows, 1, m_kFormat.uiBytesPerPixel);
    if (hr != D3D_OK)
    {
        // Swapping with an empty vector releases the memory, which clear() need not do, and
        // HoldsLockCopy answers false again.
        std::vector<uint8_t>().swap(m_kBits);
        return hr;
    }
    // UnlockRect needs the position to put the bytes back. m_bCopyInGL stays true, since GL still
    // has the sole full copy of the level.
    m_kLockedRect = kRect;
    m_bRectOfLevelInGL = true;
    m_bReadOnlyLock = (dwFlags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT GLSurface::UnlockRect()
{
    if (!EndLock())
        return D3DERR_INVALIDCALL;
    if (m_bRectOfLevelInGL)
    {
        // Only the rectangle goes to GL; the level stays there alone.
        m_bRectOfLevelInGL = false;
        // A read-only lock counts as uploaded without touching GL. The rectangle's memory is
        // released either way, even when the upload fails.
        const bool bUploaded = m_bReadOnlyLock || UploadRect(m_kLockedRect, m_kBits);
        std::vector<uint8_t>().swap(m_kBits);
        return bUploaded ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
    }
    // Memory surfaces have no GL side to update, and after a read-only lock GL already has the
    // same pixels.
    if (m_eStorage != Storage::TextureLevel || m_bReadOnlyLock)
        return D3D_OK;
    if (!Upload(m_kBits))
        return D3DERR_DRIVERINTERNALERROR;
    // Reached after a successful upload, so the memory copy is never dropped while GL lacks the
    // bytes. A failed upload returns above with the copy still held.
    if (MayLeaveCopyInGL())
    {
        std::vector<uint8_t>().swap(m_kBits);
        m_bCopyInGL = true;
    }
    return D3D_OK;
}

bool GLSurface::MayLeaveCopyInGL() const
{
    // An orphaned level has no texture to read from, and a decoded DXT level holds 32-bit pixels
    // in GL from which the original blocks cannot be recovered. Both must keep their memory.
    if (m_eStorage != Storage::TextureLevel || m_kDesc.Pool != D3DPOOL_MANAGED || m_uiTexture == 0 ||
        m_bDecodeDxt || m_bKeepCopy)
        return false;
    switch (m_kDesc.Format)
    {
    // A format belongs in this list if GL hands its bytes back as they were uploaded; one that is
    // not listed keeps its copy, which costs memory but loses nothing.
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

bool GLSurface::UploadRect(const RECT& kRect, const std::vector<uint8_t>& kBits)
{
    GLCallTime::Scope kTimed;
    if (!m_spContext->MakeCurrent())
        return false;
    // The owning texture is gone, so there is nothing to update and the unlock still succeeds.
    if (m_uiTexture == 0)
        return true;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // A cube map is bound as a whole; the face is named by m_uiTarget in the transfer call itself.
    const GLenum uiBindTarget = m_uiTarget == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glBindTexture(uiBindTarget, m_uiTexture);
    // Rows are packed without padding. Three R5G6B5 pixels take 6 bytes, and under GL's default
    // alignment of 4 the next row would be read from byte 8. The default is restored below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(m_uiTarget, static_cast<GLint>(m_uiLevel), kRect.left, kRect.top, kRect.right - kRect.left,
                    kRect.bottom - kRect.top, m_kFormat.uiClientFormat, m_kFormat.uiClientType, kBits.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(uiBindTarget, 0);
    return glGetError() == GL_NO_ERROR;
}

bool GLSurface::ReadBackLevel(std::vector<uint8_t>& rkOut)
{
    const size_t uiSize = static_cast<size_t>(GetPitch()) * GetGLFormatRows(m_kFormat, m_kDesc.Height);
    rkOut.assign(uiSize, 0);
    // A level that was orphaned after its copy went cannot be read any more, so a later lock of it
    // fails.
    if (m_uiTexture == 0 || !m_spContext->MakeCurrent())
        return false;
    GLCallTime::Scope kTimed;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const GLenum uiBindTarget = m_uiTarget == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    const GLint iLevel = static_cast<GLint>(m_uiLevel);
    glBindTexture(uiBindTarget, m_uiTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    bool bRead = true;
    if (m_kFormat.bCompressed)
    {
        // The blocks as GL holds them, when they are the size the copy has.
        GLint iStored = 0;
        glGetTexLevelParameteriv(m_uiTarget, iLevel, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &iStored);
        // GL writes as many bytes as it stores, so a different size must not be read: a larger one
        // would run past the end of rkOut.
        bRead = iStored == static_cast<GLint>(uiSize);
        if (bRead)
            glGetCompressedTexImage(m_uiTarget, iLevel, rkOut.data());
    }
    else
    {
        glGetTexImage(m_uiTarget, iLevel, m_kFormat.uiClientFormat, m_kFormat.uiClientType, rkOut.data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(uiBindTarget, 0);
    if (glGetError() == GL_NO_ERROR && bRead)
        return true;
    // Clears whatever a failed transfer may have written, so no partial pixels are left in the
    // output.
    std::fill(rkOut.begin(), rkOut.end(), uint8_t(0));
    return false;
}

bool GLSurface::ReadBackRect(const RECT& kRect, std::vector<uint8_t>& rkOut)
{
    // Where this answers false, LockRectOfLevelInGL falls back to reading the whole level.
    if (m_kFormat.bCompressed || m_uiTexture == 0 || !m_spContext->MakeCurrent() || !m_spContext->HasSubImageRead())
        return false;
    GLCallTime::Scope kTimed;
    const size_t uiSize = static_cast<size_t>(kRect.right - kRect.left) * m_kFormat.uiBytesPerPixel *
                          static_cast<size_t>(kRect.bottom - kRect.top);
    rkOut.resize(uiSize);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // A cube map's face is its depth offset.
    const GLint iFace = m_uiTarget == GL_TEXTURE_2D ? 0 : static_cast<GLint>(m_uiTarget - GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Works on the texture name directly, with no binding. The face is picked by depth offset, so
    // the positive Y face is offset 2 with a depth of 1. GL gets the buffer size and raises an
    // error instead of writing past it.
    glGetTextureSubImage(m_uiTexture, static_cast<GLint>(m_uiLevel), kRect.left, kRect.top, iFace,
                         kRect.right - kRect.left, kRect.bottom - kRect.top, 1, m_kFormat.uiClientFormat,
                         m_kFormat.uiClientType, static_cast<GLsizei>(uiSize), rkOut.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return glGetError() == GL_NO_ERROR;
}

bool GLSurface::Upload(const std::vector<uint8_t>& kBits)
{
    GLCallTime::Scope kTimed;
    if (m_eStorage != Storage::TextureLevel || !m_spContext->MakeCurrent())
        return false;
    if (m_uiTexture == 0)
        return true;
    const size_t uiSize = static_cast<size_t>(GetPitch()) * GetGLFormatRows(m_kFormat, m_kDesc.Height);
    // Bytes beyond the level's size are ignored, while too few are refused before GL could read
    // past the end.
    if (kBits.size() < uiSize)
        return false;
    // Refreshes the lock copy from a caller's buffer. UnlockRect passes m_kBits itself, and
    // assigning a vector from its own iterators is undefined, so that case is skipped.
    if (&kBits != &m_kBits)
        m_kBits.assign(kBits.begin(), kBits.begin() + static_cast<std::ptrdiff_t>(uiSize));
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const GLenum uiBindTarget = m_uiTarget == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glBindTexture(uiBindTarget, m_uiTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint iLevel = static_cast<GLint>(m_uiLevel);
    const GLsizei iWidth = static_cast<GLsizei>(m_kDesc.Width);
    const GLsizei iHeight = static_cast<GLsizei>(m_kDesc.Height);
    if (m_bDecodeDxt)
    {
        // Four bytes per pixel, matching the 32-bit storage that GLAllocateLevel chose for this
        // case.
        std::vector<uint8_t> kPixels(static_cast<size_t>(m_kDesc.Width) * m_kDesc.Height * 4);
        DecodeDxtToBgra(m_kDesc.Format, kBits.data(), kBits.size(), m_kDesc.Width, m_kDesc.Height, kPixels.data());
        glTexSubImage2D(m_uiTarget, iLevel, 0, 0, iWidth, iHeight, GL_BGRA, GL_UNSIGNED_BYTE, kPixels.data());
    }
    else if (m_kFormat.bCompressed)
    {
        glCompressedTexSubImage2D(m_uiTarget, iLevel, 0, 0, iWidth, iHeight, m_kFormat.uiInternalFormat,
                                  static_cast<GLsizei>(uiSize), kBits.data());
    }
    else
    {
        glTexSubImage2D(m_uiTarget, iLevel, 0, 0, iWidth, iHeight, m_kFormat.uiClientFormat, m_kFormat.uiClientType,
                        kBits.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(uiBindTarget, 0);
    return glGetError() == GL_NO_ERROR;
}

bool GLSurface::IsAttachable() const
{
    if (m_eStorage == Storage::Renderbuffer)
        return true;
    // GL cannot draw into compressed storage, but a decoded DXT level is ordinary 32-bit colour
    // and can be attached. Depth texture levels and memory surfaces are refused.
    return m_eStorage == Storage::TextureLevel && !m_kFormat.bDepth &&
           (m_bDecodeDxt || (!m_kFormat.bCompressed && m_kFormat.bRenderable));
}

// Expects the framebuffer to be bound already. It checks nothing itself and does nothing for a
// memory surface, so IsAttachable is the test to make first.
void GLSurface::Attach(uint32_t uiFramebufferTarget, uint32_t uiAttachment) const
{
    if (m_eStorage == Storage::Renderbuffer)
        glFramebufferRenderbuffer(uiFramebufferTarget, uiAttachment, GL_RENDERBUFFER, m_uiRenderbuffer);
    else if (m_eStorage == Storage::TextureLevel)
        glFramebufferTexture2D(uiFramebufferTarget, uiAttachment, m_uiTarget, m_uiTexture,
                               static_cast<GLint>(m_uiLevel));
}

GLTexture::GLTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry, std::shared_ptr<GLContext> spContext,
                     UINT uiWidth, UINT uiHeight, UINT uiLevels, DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool)
    : D3DTextureBase(spRegistry, ePool), m_spContext(std::move(spContext))
{
    const GLFormat kFormat = GetGLFormat(eFormat);
    // Returning here leaves m_uiTexture at 0 and adds no levels, which IsValid reports as false.
    if (kFormat.uiInternalFormat == 0 || !m_spContext->MakeCurrent())
        return;
    // Zero asks for the full chain and larger requests are cut to it: 12 levels for 256 x 64
    // become 9.
    const UINT uiCount = uiLevels == 0 ? GLFullMipCount(uiWidth, uiHeight)
                                       : std::min(uiLevels, GLFullMipCount(uiWidth, uiHeight));
    GLuint uiName = 0;
    glGenTextures(1, &uiName);
    glBindTexture(GL_TEXTURE_2D, uiName);
    // GL otherwise expects a chain down to 1 x 1 and treats a shorter one as incomplete when
    // sampling with mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(uiCount - 1));
    UINT uiW = uiWidth;
    UINT uiH = uiHeight;
    for (UINT uiLevel = 0; uiLevel < uiCount; ++uiLevel)
    {
        GLAllocateLevel(GL_TEXTURE_2D, static_cast<GLint>(uiLevel), kFormat, uiW, uiH,
                        kFormat.bCompressed && !m_spContext->HasS3tc());
        AddLevel(new GLSurface(spRegistry, m_spContext, D3DSurfaceBase::MakeDesc(eFormat, uiUsage, ePool, uiW, uiH), GLSurface::Storage::TextureLevel, 0, uiName,
                               GL_TEXTURE_2D, uiLevel));
        uiW = uiW > 1 ? uiW / 2 : 1;
        uiH = uiH > 1 ? uiH / 2 : 1;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    m_uiTexture = uiName;
}

GLTexture::~GLTexture()
{
    // The program may still hold a level after the texture is gone, and GL can give a deleted name
    // to a new texture. Clearing the name in the levels first keeps a late upload from landing in
    // that other texture.
    for (UINT i = 0; i < GetLevelCount(); ++i)
        GetGLLevel(i)->Orphan();
    if (m_uiTexture && m_spContext->MakeCurrent())
    {
        const GLuint uiName = m_uiTexture;
        glDeleteTextures(1, &uiName);
    }
}

GLCubeTexture::GLCubeTexture(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                             std::shared_ptr<GLContext> spContext, UINT uiEdge, UINT uiLevels, DWORD uiUsage,
                             D3DFORMAT eFormat, D3DPOOL ePool)
    : D3DCubeTextureBase(spRegistry, ePool), m_spContext(std::move(spContext))
{
    const GLFormat kFormat = GetGLFormat(eFormat);
    if (kFormat.uiInternalFormat == 0 || !m_spContext->MakeCurrent())
        return;
    const UINT uiCount =
        uiLevels == 0 ? GLFullMipCount(uiEdge, uiEdge) : std::min(uiLevels, GLFullMipCount(uiEdge, uiEdge));
    // Set before the surfaces are added. AddSurface is given no face or level index, so the order
    // below, the levels of one face and then the next face, should be kept.
    SetLevelCount(uiCount);
    GLuint uiName = 0;
    glGenTextures(1, &uiName);
    glBindTexture(GL_TEXTURE_CUBE_MAP, uiName);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(uiCount - 1));
    for (UINT uiFace = 0; uiFace < 6; ++uiFace)
    {
        UINT uiE = uiEdge;
        // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, the
        // same as Direct3D's faces; face 3 is negative Y.
        const GLenum uiTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X + uiFace;
        for (UINT uiLevel = 0; uiLevel < uiCount; ++uiLevel)
        {
            GLAllocateLevel(uiTarget, static_cast<GLint>(uiLevel), kFormat, uiE, uiE,
                            kFormat.bCompressed && !m_spContext->HasS3tc());
            AddSurface(new GLSurface(spRegistry, m_spContext, D3DSurfaceBase::MakeDesc(eFormat, uiUsage, ePool, uiE, uiE), GLSurface::Storage::TextureLevel, 0, uiName,
                                     uiTarget, uiLevel));
            uiE = uiE > 1 ? uiE / 2 : 1;
        }
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    m_uiTexture = uiName;
}

GLCubeTexture::~GLCubeTexture()
{
    // The surfaces of the six faces share one texture name, so they are all orphaned before that
    // name is deleted.
    for (UINT uiFace = 0; uiFace < 6; ++uiFace)
        for (UINT i = 0; i < GetLevelCount(); ++i)
            static_cast<GLSurface*>(GetSurface(uiFace, i))->Orphan();
    if (m_uiTexture && m_spContext->MakeCurrent())
    {
        const GLuint uiName = m_uiTexture;
        glDeleteTextures(1, &uiName);
    }
}
} // namespace d3d9
