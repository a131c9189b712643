/*
 * Adds up time spent in timed stretches and collects GL query counts. The outermost Scope on a
 * thread adds its span to that thread's total, and an Exclude inside it subtracts its own. The
 * switch and the clock choice are shared by all threads, while depth, total and read count are
 * kept per thread, so results must be read on the thread that did the work. GLPipelineCounts
 * brackets drawing with queries and times its own GL calls through Scope.
 */
#include "platform/gfx/gl/GLCallTime.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <time.h>

namespace d3d9
{
namespace
{
// Switched by the measuring program; read by every timed call on any thread.
std::atomic<bool> s_bCounting{false};
std::atomic<GLCallTime::ClockKind> s_eClock{GLCallTime::ClockKind::ThreadProcessor};
thread_local int t_iDepth = 0;
thread_local double t_fSeconds = 0.0;
thread_local uint64_t t_uiReads = 0;

// Seconds on the chosen clock; each call is one counted read.
double ClockSeconds()
{
    ++t_uiReads;
    timespec kNow{};
    clock_gettime(s_eClock.load(std::memory_order_relaxed) == GLCallTime::ClockKind::Monotonic ? CLOCK_MONOTONIC
                                                                                                 : CLOCK_THREAD_CPUTIME_ID,
                  &kNow);
    return double(kNow.tv_sec) + 1e-9 * double(kNow.tv_nsec);
}

#ifndef GL_FRAGMENT_SHADER_INVOCATIONS_ARB
#define GL_FRAGMENT_SHADER_INVOCATIONS_ARB 0x82F4
#endif

// Compares whole names one by one: a core profile has no single extension string, and a substring
// search could match a longer name.
bool HasExtension(const char* pcName)
{
    GLint iCount = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &iCount);
    for (GLint i = 0; i < iCount; ++i)
    {
        const auto* pcExtension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (pcExtension != nullptr && std::strcmp(pcExtension, pcName) == 0)
            return true;
    }
    return false;
}
} // namespace

void GLCallTime::SetCounting(bool bOn) { s_bCounting.store(bOn, std::memory_order_relaxed); }
bool GLCallTime::IsCounting() { return s_bCounting.load(std::memory_order_relaxed); }
void GLCallTime::SetClock(ClockKind eKind) { s_eClock.store(eKind, std::memory_order_relaxed); }
double GLCallTime::GetSeconds() { return t_fSeconds; }
uint64_t GLCallTime::GetClockReads() { return t_uiReads; }
void GLCallTime::Reset()
{
    // The depth stays untouched, so a Scope open across the reset still closes properly, adding
    // its whole span.
    t_fSeconds = 0.0;
    t_uiReads = 0;
}

double GLCallTime::MeasureClockRead()
{
    constexpr int kRuns = 7;
    constexpr int kReads = 1000;
    const uint64_t uiReadsBefore = t_uiReads;
    double afPerRead[kRuns];
    for (double& fPerRead : afPerRead)
    {
        const double fStart = ClockSeconds();
        for (int i = 0; i < kReads; ++i)
            ClockSeconds();
        fPerRead = (ClockSeconds() - fStart) / kReads;
    }
    // Puts the count back, so that calibrating does not show up as reads made by the counting.
    t_uiReads = uiReadsBefore;
    std::sort(afPerRead, afPerRead + kRuns);
    // Index 3 of the 7 sorted runs is the median, which a single interrupted run cannot pull
    // upwards.
    return afPerRead[kRuns / 2];
}

GLCallTime::Scope::Scope()
{
    if (!IsCounting())
        return;
    // Remembered so that the destructor undoes the depth step even if counting is switched off
    // meanwhile.
    m_bEntered = true;
    // Only the step from 0 to 1 reads the clock; a nested Scope keeps its start at -1 and adds
    // nothing when it ends.
    if (t_iDepth++ == 0)
        m_fStart = ClockSeconds();
}

GLCallTime::Scope::~Scope()
{
    if (!m_bEntered)
        return;
    --t_iDepth;
    if (m_fStart >= 0.0)
        t_fSeconds += ClockSeconds() - m_fStart;
}

GLCallTime::Exclude::Exclude()
{
    // Outside a Scope nothing is being counted, so there is nothing to take out.
    if (IsCounting() && t_iDepth > 0)
        m_fStart = ClockSeconds();
}

GLCallTime::Exclude::~Exclude()
{
    // A Scope of 5 ms around an Exclude of 2 ms ends up adding 3 ms. The subtraction comes first,
    // so the total can be below zero until the Scope closes.
    if (m_fStart >= 0.0)
        t_fSeconds -= ClockSeconds() - m_fStart;
}

GLPipelineCounts::GLPipelineCounts()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLint iBits = 0;
    glGetQueryiv(GL_SAMPLES_PASSED, GL_QUERY_COUNTER_BITS, &iBits);
    // A counter of zero bits means that the query exists but cannot count.
    m_bAvailable = glGetError() == GL_NO_ERROR && iBits > 0;
    if (!m_bAvailable)
        return;
    m_bInvocations = HasExtension("GL_ARB_pipeline_statistics_query");
    glGenQueries(m_bInvocations ? 2 : 1, m_auiQueries);
}

GLPipelineCounts::~GLPipelineCounts()
{
    // Query objects are not shared between contexts, so the context that made them must be current
    // here.
    if (m_bAvailable)
        glDeleteQueries(m_bInvocations ? 2 : 1, m_auiQueries);
}

void GLPipelineCounts::Begin()
{
    // GL allows one active query per target, so a second Begin without an End is ignored.
    if (!m_bAvailable || m_bRunning)
        return;
    GLCallTime::Scope kTimed;
    glBeginQuery(GL_SAMPLES_PASSED, m_auiQueries[0]);
    if (m_bInvocations)
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, m_auiQueries[1]);
    m_bRunning = true;
}

void GLPipelineCounts::End()
{
    if (!m_bRunning)
        return;
    // Reading a result makes the driver finish the drawing so far: its time is the driver's.
    GLCallTime::Scope kTimed;
    m_bRunning = false;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 uiCount = 0;
    glGetQueryObjectui64v(m_auiQueries[0], GL_QUERY_RESULT, &uiCount);
    m_uiSamples += uiCount;
    if (m_bInvocations)
    {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        // Cleared so that a failed read adds 0 instead of the sample count again.
        uiCount = 0;
        glGetQueryObjectui64v(m_auiQueries[1], GL_QUERY_RESULT, &uiCount);
        m_uiInvocations += uiCount;
    }
}
} // namespace d3d9
