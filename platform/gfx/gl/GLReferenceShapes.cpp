/*
 * Draws indexed triangle shapes with direct GL calls on the context the device already uses.
 * Create accepts a device of the GL class alone; AddShape then turns vertices and indices into a
 * buffer pair, and the two draw methods match stored shapes to matrices by list position. Draw
 * runs the fixed-function pipeline, while DrawWithProgram needs a successful UseProgram first.
 * Both clear through the device, make the shared context current, set the depth, blend and cull
 * state they depend on, and wait for GL at the end.
 */
#include "platform/gfx/gl/GLReferenceShapes.h"

#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDevice.h"

// The extension header declares the buffer and shader functions as prototypes when this is defined
// ahead of the GL includes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace d3d9
{
std::unique_ptr<GLReferenceShapes> GLReferenceShapes::Create(IDirect3DDevice9* pkDevice)
{
    // The cast yields null for a null device as well as for a device of another class.
    auto* pkGL = dynamic_cast<GLDevice*>(pkDevice);
    if (!pkGL || !pkGL->GetContext())
        return nullptr;
    return std::unique_ptr<GLReferenceShapes>(new GLReferenceShapes(pkDevice, pkGL->GetContext()));
}

// The device is kept as a plain pointer with no reference added, so it must outlive the draw
// calls. The context is shared, which keeps it alive for the deletes in the destructor.
GLReferenceShapes::GLReferenceShapes(IDirect3DDevice9* pkDevice, std::shared_ptr<GLContext> spContext)
    : m_pkDevice(pkDevice), m_spContext(std::move(spContext))
{
}

GLReferenceShapes::~GLReferenceShapes()
{
    if (!m_spContext->MakeCurrent())
        return;
    for (const Shape& kShape : m_kShapes)
    {
        const GLuint auiNames[2] = {kShape.uiVertexBuffer, kShape.uiIndexBuffer};
        glDeleteBuffers(2, auiNames);
    }
    if (m_uiProgram)
        glDeleteProgram(m_uiProgram);
}

bool GLReferenceShapes::UseProgram(const std::string& strVertexSource, const std::string& strPixelSource)
{
    if (!m_spContext->MakeCurrent())
        return false;
    // Compile status is not queried: a shader that fails to compile also makes the link fail, and
    // the link status below covers both.
    const auto Compile = [](GLenum eKind, const std::string& strSource) {
        const GLuint uiShader = glCreateShader(eKind);
        const char* pcSource = strSource.c_str();
        glShaderSource(uiShader, 1, &pcSource, nullptr);
        glCompileShader(uiShader);
        return uiShader;
    };
    const GLuint uiVertex = Compile(GL_VERTEX_SHADER, strVertexSource);
    const GLuint uiPixel = Compile(GL_FRAGMENT_SHADER, strPixelSource);
    m_uiProgram = glCreateProgram();
    glAttachShader(m_uiProgram, uiVertex);
    glAttachShader(m_uiProgram, uiPixel);
    // Attribute locations take effect at the next link, so they are bound before glLinkProgram.
    // DrawWithProgram relies on 0 for positions and 1 for colours.
    glBindAttribLocation(m_uiProgram, 0, "dx_in0");
    glBindAttribLocation(m_uiProgram, 1, "dx_in1");
    glLinkProgram(m_uiProgram);
    glDeleteShader(uiVertex);
    glDeleteShader(uiPixel);
    GLint iOk = GL_FALSE;
    glGetProgramiv(m_uiProgram, GL_LINK_STATUS, &iOk);
    if (iOk != GL_TRUE)
        return false;
    // A uniform missing from the linked program has location -1. The matrix is required; the other
    // two may be absent, and DrawWithProgram then skips their uploads.
    m_iMatrix = glGetUniformLocation(m_uiProgram, "dx_vc[0]");
    m_iFix = glGetUniformLocation(m_uiProgram, "dx_vfix");
    m_iColor = glGetUniformLocation(m_uiProgram, "dx_pc[0]");
    return m_iMatrix >= 0;
}

void GLReferenceShapes::DrawWithProgram(const std::vector<std::vector<float>>& kRows)
{
    m_pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (!m_spContext->MakeCurrent() || m_uiProgram == 0)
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
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glUseProgram(m_uiProgram);
    // A pixel spans 2 / Width in clip space, so x is half a pixel and y is 31/32 of half a pixel,
    // negated. A 640 x 480 viewport gives 0.0015625 and about -0.002018. A zero size divides by 1
    // instead.
    const float afFix[4] = {1.0f / static_cast<float>(kViewport.Width ? kViewport.Width : 1),
                            -(1.0f - 1.0f / 32.0f) / static_cast<float>(kViewport.Height ? kViewport.Height : 1), 0, 0};
    const float afWhite[4] = {1, 1, 1, 1};
    if (m_iFix >= 0)
        glUniform4fv(m_iFix, 1, afFix);
    if (m_iColor >= 0)
        glUniform4fv(m_iColor, 1, afWhite);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Stops at the shorter list: a shape without a matrix is not drawn. An entry must hold at
    // least 16 floats, as four vec4 rows are read from it.
    for (size_t i = 0; i < m_kShapes.size() && i < kRows.size(); ++i)
    {
        const Shape& kShape = m_kShapes[i];
        glUniform4fv(m_iMatrix, 4, kRows[i].data());
        glBindBuffer(GL_ARRAY_BUFFER, kShape.uiVertexBuffer);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        // Offset 12 skips the three position floats. An ARGB value lies in little-endian memory as
        // B, G, R, A, which GL_BGRA puts back in order; 0xFF102030 is stored as 30 20 10 FF.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const GLvoid*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kShape.uiIndexBuffer);
        glDrawElements(GL_TRIANGLES, kShape.iIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glUseProgram(0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glFinish();
}

bool GLReferenceShapes::AddShape(const std::vector<Vertex>& kVertices, const std::vector<uint16_t>& kIndices)
{
    if (!m_spContext->MakeCurrent() || kVertices.empty() || kIndices.empty())
        return false;
    GLuint auiNames[2] = {};
    glGenBuffers(2, auiNames);
    glBindBuffer(GL_ARRAY_BUFFER, auiNames[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVertices.size() * sizeof(Vertex)), kVertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, auiNames[1]);
    // Buffer objects have no fixed kind, so the indices can be filled through GL_ARRAY_BUFFER and
    // bound as an element array when drawing. The element array binding stays untouched here.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndices.size() * 2), kIndices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Recorded before the error check, so the destructor frees the names even when this call
    // answers false.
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
    for (size_t i = 0; i < m_kShapes.size() && i < kMatrices.size(); ++i)
    {
        const Shape& kShape = m_kShapes[i];
        // A row-vector matrix stored row by row has the same 16 floats as GL's column-major matrix
        // for column vectors, so it loads without a transpose.
        glLoadMatrixf(kMatrices[i].data());
        glMultMatrixf(afDepth);
        glBindBuffer(GL_ARRAY_BUFFER, kShape.uiVertexBuffer);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const GLvoid*>(12));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, kShape.uiIndexBuffer);
        glDrawElements(GL_TRIANGLES, kShape.iIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glFinish();
}

void GLReferenceShapes::Finish()
{
    if (m_spContext->MakeCurrent())
        glFinish();
}
} // namespace d3d9
