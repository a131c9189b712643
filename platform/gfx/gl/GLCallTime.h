#pragma once
// Measuring aids for benchmarks of the OpenGL device.
//
// GLCallTime: the calling thread's processor time inside the device's GL work (its draws with the
// state they apply, clears, flushes, presents, uploads and read-backs), so that a frame's time can
// be split into the driver's share and the engine's own. Off unless switched on; then each timed
// call reads a clock twice: the thread's processor clock, or the monotonic clock where the
// measuring program makes sure the thread ran without a switch for the stretch it measures (the
// processor clock is a system call on some machines, the monotonic one is read without one).
// Work of the device's own that does not call GL (its software vertex blending) is left out of
// the count.
//
// GLPipelineCounts: GL queries over a stretch of drawing on the current context: the samples that
// passed the depth and stencil tests and, where the driver offers pipeline statistics, the
// fragment-shader invocations.
#include <cstdint>

namespace d3d9
{
class GLCallTime
{
public:
    enum class ClockKind
    {
        ThreadProcessor,
        Monotonic,
    };
    static void SetCounting(bool bOn);
    static bool IsCounting();
    // The clock the counting reads (the thread's processor clock unless changed).
    static void SetClock(ClockKind eKind);
    // Seconds counted since the last Reset.
    static double GetSeconds();
    // Clock reads the counting made on this thread since the last Reset. Each read costs time of
    // its own (a system call on some machines); of a Scope's or an Exclude's two reads, one
    // read's worth falls inside the counted time and one outside it, wherever in the read the
    // clock is taken.
    static uint64_t GetClockReads();
    static void Reset();
    // The time one read of the chosen clock takes on this thread: the median over a few runs of
    // reads back to back.
    static double MeasureClockRead();

    // Counts its lifetime unless an outer scope already does.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_bEntered = false;
        double m_fStart = -1.0;
    };
    // Takes its lifetime out of an enclosing Scope's count.
    class Exclude
    {
    public:
        Exclude();
        ~Exclude();
        Exclude(const Exclude&) = delete;
        Exclude& operator=(const Exclude&) = delete;

    private:
        double m_fStart = -1.0;
    };
};

class GLPipelineCounts
{
public:
    GLPipelineCounts();
    ~GLPipelineCounts();
    GLPipelineCounts(const GLPipelineCounts&) = delete;
    GLPipelineCounts& operator=(const GLPipelineCounts&) = delete;

    // Whether the current context has the queries (samples passed at least).
    bool IsAvailable() const { return m_bAvailable; }
    bool HasInvocations() const { return m_bInvocations; }
    // Starts and ends one stretch; End adds the stretch's counts to the totals below.
    void Begin();
    void End();
    uint64_t GetSamplesPassed() const { return m_uiSamples; }
    uint64_t GetFragmentInvocations() const { return m_uiInvocations; }
    void Reset() { m_uiSamples = m_uiInvocations = 0; }

private:
    bool m_bAvailable = false;
    bool m_bInvocations = false;
    bool m_bRunning = false;
    uint32_t m_auiQueries[2] = {};
    uint64_t m_uiSamples = 0;
    uint64_t m_uiInvocations = 0;
};
} // namespace d3d9
