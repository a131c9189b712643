/*
 * Keeps indexed, coloured triangle meshes in GL buffers of its own and draws them with direct GL
 * calls into the target of a GLDevice. Create ties an instance to the device's context, AddShape
 * uploads meshes, and Draw clears through the device and then draws shape i with matrix i. Each
 * method that calls GL first makes the shared context current, since the buffer names mean nothing
 * without it.
 */
#include "platform/gfx/GLReferenceShapes.h"

#include "platform/gfx/GLContext.h"
#include "platform/gfx/GLDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace d3d9
{
// Returns nullptr for a device that is not a GLDevice or has no context, so the other methods can
// use m_spContext without checking it.
std::unique_ptr<GLReferenceShapes> GLReferenceShapes::Create(IDirect3DDevice9* pkDevice)
{
    auto* pkGL = dynamic_cast<GLDevice*>(pkDevice);
    if (!pkGL || !pkGL->GetContext())
        return nullptr;
    return std::unique_ptr<GLReferenceShapes>(new GLReferenceShapes(pkDevice, pkGL->GetContext()));
}

GLReferenceShapes::GLReferenceShapes(IDirect3DDevice9* pkDevice, std::shared_ptr<GLContext> spContext)
    : m_pkDevice(pkDevice), m_spContext(std::move(spContext))
{
}

// If the context cannot be made current the names are left alone, because glDeleteBuffers would
// act on whichever context is current.
GLReferenceShapes::~GLReferenceShapes()
{
    if (!m_spContext->MakeCurrent())
        return;
    for (const Shape& kShape : m_kShapes)
    {
        const GLuint auiNames[2] = {kShape.uiVertexBuffer, kShape.uiIndexBuffer};
        glDeleteBuffers(2, auiNames);
    }
}

// The order of calls fixes which matrix a shape gets in Draw. Empty input is refused before
// buffers are made. The shape is listed before the error check, so the destructor frees its
// buffers even when false is returned.
bool GLReferenceShapes::AddShape(const std::vector<Vertex>& kVertices, const std::vector<uint16_t>& kIndices)
{
    if (!m_spContext->MakeCurrent() || kVertices.empty() || kIndices.empty())
        return false;
    GLuint auiNames[2] = {};
    glGenBuffers(2, auiNames);
    glBindBuffer(GL_ARRAY_BUFFER, auiNames[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVertices.size() * sizeof(Vertex)), kVertices.data(),
                 GL_STATIC_DRAW);
    // The indices are uploaded through GL_ARRAY_BUFFER too, which leaves the element buffer
    // binding untouched.
    glBindBuffer(GL_ARRAY_BUFFER, auiNames[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndices.size() * 2), kIndices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_kShapes.push_back({auiNames[0], auiNames[1], static_cast<int32_t>(kIndices.size())});
    return glGetError() == GL_NO_ERROR;
}

void GLReferenceShapes::Draw(const std::vector<std::vector<float>>& kMatrices)
{
    // The device's clear binds its target; the draws go there.
    m_pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (!m_spContext->MakeCurrent())
        return;
    D3DVIEWPORT9 kViewport;
    m_pkDevice->GetViewport(&kViewport);
    glViewport(static_cast<GLint>(kViewport.X), static_cast<GLint>(kViewport.Y), static_cast<GLsizei>(kViewport.Width),
               static_cast<GLsizei>(kViewport.Height));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const float afDepth[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
    // Shapes without a matrix, and matrices without a shape, are skipped. Each matrix must hold 16
    // floats, as glLoadMatrixf reads that many.
    for (size_t i = 0; i < m_kShapes.size() && i < kMatrices.size(); ++i)
    {
        const Shape& kShape = m_kShapes[i];
        glLoadMatrixf(kMatrices[i].data());
        glMultMatrixf(afDepth);
        glBindBuffer(GL_ARRAY_BUFFER, kShape.uiVertexBuffer);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
        // The colour starts at byte 12, behind the three position floats, with its bytes in the
        // order blue, green, red, alpha.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const GLvoid*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kShape.uiIndexBuffer);
        glDrawElements(GL_TRIANGLES, kShape.iIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Waits until GL has carried out the draws, so they are complete on return.
    glFinish();
}

void GLReferenceShapes::Finish()
{
    if (m_spContext->MakeCurrent())
        glFinish();
}
} // namespace d3d9
