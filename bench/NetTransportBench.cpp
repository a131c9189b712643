// The transport's cost over loopback: one million small frames queued, scrambled and flushed by
// NetSocket and received and cut by NetSocket, beside a plain send/recv of the same bytes in the
// same batches, timed in turn within every iteration. Prints both times and their ratio (the
// median over the repetitions) after the runs; the aim is a ratio of at most 1.33 (75 %).
//
// What the two sides do, per batch of 1,000 frames of 8 body bytes (9,000 bytes each way):
// - baseline: one send of 9,000 ready bytes from a client socket, one recv of them on its peer;
//   one send of 9,000 bytes from a second peer, one recv of them on its client socket. Blocking
//   sockets without delay, system buffer sizes left as they are (setting the transport's sizes
//   on them measured the same).
// - transport: the same four calls on the same kind of connections, moving the same bytes (the
//   peers' send and recv are the same code as the baseline's). Beyond that it does the work a
//   session needs per message: on the way out it writes each frame's length byte and scrambles
//   its body from the caller's bytes into the send buffer (1,000 QueuePacket calls, then one
//   FlushSend); on the way in its socket is non-blocking, reads into its own buffer and cuts the
//   frames one Receive call each, copying every body to the caller's message buffer (the server
//   sends the same 9,000 bytes as 1,000 frames). The baseline neither frames, scrambles, cuts
//   nor copies.
// The counted syscalls are equal on both sides (4 per batch; strace shows 2 sendto and 2
// recvfrom per batch for each). Both times are wall-clock; the processor time of each side
// (user and system, this process) is timed beside it, and its ratio printed too: on a shared
// machine a time slice lost to another process lands in the wall-clock figures, not in these.
#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <vector>

#include "client/app/net/NetSocket.h"
#include "platform/net/SocketApi.h"

namespace
{
constexpr int kFrameCount = 1000000;
constexpr int kBodySize = 8;
constexpr int kFramesPerBatch = 1000;
constexpr int kBatchBytes = kFramesPerBatch * (1 + kBodySize);

// Per-repetition ratios of processor time (transport / baseline).
std::vector<double> g_kTransportCpuRatios;

// A listening socket on 127.0.0.1 at a free port.
struct Listener
{
    net::Socket hSocket = net::kInvalidSocket;
    int iPort = 0;

    Listener()
    {
        hSocket = net::socket(net::kAfInet, net::kSockStream, 0);
        net::SockAddrIn kAddress;
        kAddress.sin_addr[0] = 127;
        kAddress.sin_addr[3] = 1;
        net::bind(hSocket, &kAddress, sizeof(kAddress));
        net::listen(hSocket, 4);
        int iLength = sizeof(kAddress);
        net::getsockname(hSocket, &kAddress, &iLength);
        iPort = net::NetworkToHostShort(kAddress.sin_port);
    }
    ~Listener() { net::closesocket(hSocket); }
};

// Receives exactly iCount bytes on a blocking socket.
bool ReceiveAll(net::Socket hSocket, char* pcBuffer, int iCount)
{
    int iDone = 0;
    while (iDone < iCount)
    {
        const int iRead = net::recv(hSocket, pcBuffer + iDone, iCount - iDone, 0);
        if (iRead <= 0)
            return false;
        iDone += iRead;
    }
    return true;
}

bool SendAll(net::Socket hSocket, const char* pcBuffer, int iCount)
{
    int iDone = 0;
    while (iDone < iCount)
    {
        const int iSent = net::send(hSocket, pcBuffer + iDone, iCount - iDone, 0);
        if (iSent <= 0)
            return false;
        iDone += iSent;
    }
    return true;
}

// A plain client socket connected to the listener, blocking, without delay.
net::Socket PlainConnect(const Listener& kListener)
{
    const net::Socket hSocket = net::socket(net::kAfInet, net::kSockStream, 0);
    const int iOn = 1;
    net::setsockopt(hSocket, net::kIpProtoTcp, net::kTcpNoDelay, reinterpret_cast<const char*>(&iOn), sizeof(iOn));
    net::SockAddrIn kAddress;
    kAddress.sin_addr[0] = 127;
    kAddress.sin_addr[3] = 1;
    kAddress.sin_port = net::HostToNetworkShort(static_cast<uint16_t>(kListener.iPort));
    net::connect(hSocket, &kAddress, sizeof(kAddress));
    return hSocket;
}

// The transport's frames each way, then the same bytes through plain send/recv, timed in turn
// inside every iteration so both see the same load on a shared machine (the figures of runs taken
// one after the other moved by half with the machine's load). The benchmark's time is the
// transport's; counters "baseline_ms" and "ratio" carry the plain path's.
void BM_TransportQueueScrambleFlushReceiveCut(benchmark::State& kState)
{
    Listener kListener;
    NetSocket kSender;
    NetSocket kReceiver;
    if (!kSender.Connect(127, 0, 0, 1, kListener.iPort))
    {
        kState.SkipWithError("connect failed");
        return;
    }
    const net::Socket hSenderPeer = net::accept(kListener.hSocket, nullptr, nullptr);
    kReceiver.Connect(127, 0, 0, 1, kListener.iPort);
    const net::Socket hReceiverPeer = net::accept(kListener.hSocket, nullptr, nullptr);
    kSender.SetScrambleSeed(123);

    // The plain path's sockets, blocking, without delay.
    const net::Socket hPlainSender = PlainConnect(kListener);
    const net::Socket hPlainSenderPeer = net::accept(kListener.hSocket, nullptr, nullptr);
    const net::Socket hPlainReceiver = PlainConnect(kListener);
    const net::Socket hPlainReceiverPeer = net::accept(kListener.hSocket, nullptr, nullptr);
    std::vector<char> kPlainBatch(kBatchBytes, 0x11);

    // What the server sends: batches of framed small messages.
    std::vector<char> kServerBatch;
    for (int i = 0; i < kFramesPerBatch; ++i)
    {
        kServerBatch.push_back(static_cast<char>(kBodySize));
        for (int j = 0; j < kBodySize; ++j)
            kServerBatch.push_back(static_cast<char>(i + j));
    }
    std::vector<char> kDrain(kBatchBytes);
    std::vector<uint8_t> kMessage(NetSocket::kBufferSize);
    uint8_t aucBody[kBodySize] = {0x05, 0x08, 1, 2, 3, 4, 5, 6};
    double fTransport = 0.0, fPlain = 0.0;
    double fTransportCpu = 0.0, fPlainCpu = 0.0;

    for (auto _ : kState)
    {
        const std::clock_t kStartCpu = std::clock();
        const auto kStart = std::chrono::steady_clock::now();
        for (int iBatch = 0; iBatch < kFrameCount / kFramesPerBatch; ++iBatch)
        {
            for (int i = 0; i < kFramesPerBatch; ++i)
            {
                aucBody[2] = static_cast<uint8_t>(i);
                kSender.QueuePacket(aucBody, kBodySize);
            }
            if (kSender.FlushSend() != 0 || kSender.GetSendLength() != 0 || !ReceiveAll(hSenderPeer, kDrain.data(), kBatchBytes))
            {
                kState.SkipWithError("send path failed");
                return;
            }
            SendAll(hReceiverPeer, kServerBatch.data(), kBatchBytes);
            int iCut = 0;
            while (iCut < kFramesPerBatch)
            {
                const int iResult = kReceiver.Receive(kMessage.data());
                if (iResult < 0)
                {
                    kState.SkipWithError("receive path failed");
                    return;
                }
                if (iResult > 0)
                    ++iCut;
            }
        }
        const auto kMiddle = std::chrono::steady_clock::now();
        const std::clock_t kMiddleCpu = std::clock();
        for (int iBatch = 0; iBatch < kFrameCount / kFramesPerBatch; ++iBatch)
        {
            if (!SendAll(hPlainSender, kPlainBatch.data(), kBatchBytes) ||
                !ReceiveAll(hPlainSenderPeer, kDrain.data(), kBatchBytes) ||
                !SendAll(hPlainReceiverPeer, kPlainBatch.data(), kBatchBytes) ||
                !ReceiveAll(hPlainReceiver, kDrain.data(), kBatchBytes))
            {
                kState.SkipWithError("plain path failed");
                return;
            }
            benchmark::DoNotOptimize(kDrain.data());
        }
        const auto kEnd = std::chrono::steady_clock::now();
        const std::clock_t kEndCpu = std::clock();
        fTransportCpu += double(kMiddleCpu - kStartCpu);
        fPlainCpu += double(kEndCpu - kMiddleCpu);
        const double fTransportSeconds = std::chrono::duration<double>(kMiddle - kStart).count();
        kState.SetIterationTime(fTransportSeconds);
        fTransport += fTransportSeconds;
        fPlain += std::chrono::duration<double>(kEnd - kMiddle).count();
    }
    kState.SetItemsProcessed(kState.iterations() * kFrameCount * 2);
    kState.counters["baseline_ms"] = fPlain * 1e3 / double(kState.iterations());
    kState.counters["ratio"] = fPlain > 0.0 ? fTransport / fPlain : 0.0;
    kState.counters["cpu_ratio"] = fPlainCpu > 0.0 ? fTransportCpu / fPlainCpu : 0.0;
    if (fPlainCpu > 0.0)
        g_kTransportCpuRatios.push_back(fTransportCpu / fPlainCpu);
    for (net::Socket hSocket : {hSenderPeer, hReceiverPeer, hPlainSender, hPlainSenderPeer, hPlainReceiver, hPlainReceiverPeer})
        net::closesocket(hSocket);
}

BENCHMARK(BM_TransportQueueScrambleFlushReceiveCut)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->UseManualTime();
}

int main(int argc, char** argv)
{
    net::WsaData kData;
    if (net::WSAStartup(net::MakeWord(1, 1), &kData) != 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    benchmark::Shutdown();
    std::printf("\n%d frames of %d body bytes each way, batches of %d\n", kFrameCount, kBodySize, kFramesPerBatch);
    kReporter.PrintPairedRatio("transport", "BM_TransportQueueScrambleFlushReceiveCut", "plain send/recv");
    if (!g_kTransportCpuRatios.empty())
    {
        std::vector<double> kRatios = g_kTransportCpuRatios;
        std::sort(kRatios.begin(), kRatios.end());
        const size_t uiHalf = kRatios.size() / 2;
        const double fMedian = kRatios.size() % 2 == 1 ? kRatios[uiHalf] : (kRatios[uiHalf - 1] + kRatios[uiHalf]) / 2.0;
        std::printf("transport processor time / plain send/recv's: ratio %.2f (median of %zu, range %.2f-%.2f)\n", fMedian,
                    kRatios.size(), kRatios.front(), kRatios.back());
    }
    net::WSACleanup();
    return 0;
}
