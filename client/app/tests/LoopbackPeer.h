#pragma once
// A real TCP peer for the network tests: listens on 127.0.0.1 at a free port, accepts one
// connection at a time on its own thread, records every byte it receives, sends what the test
// asks, and closes its side when the client closes (so the client's close does not wait).
// Reading can be paused to let the client's send path back up.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/SocketApi.h"

class LoopbackPeer
{
public:
    LoopbackPeer()
    {
        net::WsaData kData;
        m_bStarted = net::WSAStartup(net::MakeWord(1, 1), &kData) == 0;
        m_hListen = net::socket(net::kAfInet, net::kSockStream, 0);
        net::SockAddrIn kAddress;
        kAddress.sin_addr[0] = 127;
        kAddress.sin_addr[3] = 1;
        net::bind(m_hListen, &kAddress, sizeof(kAddress));
        net::listen(m_hListen, 8);
        int iLength = sizeof(kAddress);
        net::getsockname(m_hListen, &kAddress, &iLength);
        m_iPort = net::NetworkToHostShort(kAddress.sin_port);
        m_kThread = std::thread([this] { Run(); });
    }

    ~LoopbackPeer()
    {
        m_bStop = true;
        m_kThread.join();
        if (m_hConnection != net::kInvalidSocket)
            net::closesocket(m_hConnection);
        net::closesocket(m_hListen);
        if (m_bStarted)
            net::WSACleanup();
    }

    int GetPort() const { return m_iPort; }
    bool HasConnection() const { return m_bConnected.load(); }
    bool ClientClosed() const { return m_bClientClosed.load(); }
    int GetAcceptCount() const { return m_iAcceptCount.load(); }

    // Waits until a connection was accepted.
    bool WaitConnected(int iTimeoutMs = 3000) const
    {
        return WaitFor([this] { return m_bConnected.load(); }, iTimeoutMs);
    }

    // Sends bytes on the current connection (all of them, blocking).
    bool Send(const std::vector<uint8_t>& kBytes)
    {
        if (!WaitConnected())
            return false;
        std::lock_guard<std::mutex> kGuard(m_kSendLock);
        size_t uiDone = 0;
        while (uiDone < kBytes.size())
        {
            const int iSent = net::send(m_hConnection, reinterpret_cast<const char*>(kBytes.data() + uiDone),
                                        static_cast<int>(kBytes.size() - uiDone), 0);
            if (iSent == net::kSocketError)
            {
                if (net::WSAGetLastError() != net::kWsaEWouldBlock)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            uiDone += static_cast<size_t>(iSent);
        }
        return true;
    }

    // Waits until at least uiCount bytes arrived; answers all received so far.
    std::vector<uint8_t> WaitForBytes(size_t uiCount, int iTimeoutMs = 3000) const
    {
        WaitFor([this, uiCount] { return ReceivedCount() >= uiCount; }, iTimeoutMs);
        return Received();
    }

    std::vector<uint8_t> Received() const
    {
        std::lock_guard<std::mutex> kGuard(m_kLock);
        return m_kReceived;
    }
    size_t ReceivedCount() const
    {
        std::lock_guard<std::mutex> kGuard(m_kLock);
        return m_kReceived.size();
    }
    void ClearReceived()
    {
        std::lock_guard<std::mutex> kGuard(m_kLock);
        m_kReceived.clear();
    }

    void SetReading(bool bReading) { m_bReading = bReading; }

    // Closes the current connection from the peer's side and waits until it is done.
    void CloseConnection()
    {
        m_bCloseRequested = true;
        WaitFor([this] { return !m_bCloseRequested.load(); }, 3000);
    }

    // Waits until the client closed its side (the peer saw the end of the stream).
    bool WaitClientClosed(int iTimeoutMs = 3000) const
    {
        return WaitFor([this] { return m_bClientClosed.load(); }, iTimeoutMs);
    }

    template <class F>
    static bool WaitFor(F kCondition, int iTimeoutMs)
    {
        const auto kEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
        while (!kCondition())
        {
            if (std::chrono::steady_clock::now() > kEnd)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    void CloseCurrent()
    {
        std::lock_guard<std::mutex> kGuard(m_kSendLock);
        net::closesocket(m_hConnection);
        m_hConnection = net::kInvalidSocket;
        m_bConnected = false;
    }

    void Run()
    {
        while (!m_bStop)
        {
            if (m_bCloseRequested)
            {
                if (m_hConnection != net::kInvalidSocket)
                    CloseCurrent();
                m_bCloseRequested = false;
            }
            net::FdSet kRead;
            net::FdZero(&kRead);
            if (m_hConnection == net::kInvalidSocket)
                net::FdAdd(m_hListen, &kRead);
            else if (m_bReading)
                net::FdAdd(m_hConnection, &kRead);
            if (kRead.fd_count == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            net::TimeVal kWait{0, 5000};
            if (net::select(0, &kRead, nullptr, nullptr, &kWait) <= 0)
                continue;
            if (m_hConnection == net::kInvalidSocket)
            {
                const net::Socket hAccepted = net::accept(m_hListen, nullptr, nullptr);
                if (hAccepted != net::kInvalidSocket)
                {
                    const int iOn = 1;
                    net::setsockopt(hAccepted, net::kIpProtoTcp, net::kTcpNoDelay, reinterpret_cast<const char*>(&iOn), sizeof(iOn));
                    m_hConnection = hAccepted;
                    m_bClientClosed = false;
                    ++m_iAcceptCount;
                    m_bConnected = true;
                }
                continue;
            }
            char acBuffer[65536];
            const int iRead = net::recv(m_hConnection, acBuffer, sizeof(acBuffer), 0);
            if (iRead > 0)
            {
                std::lock_guard<std::mutex> kGuard(m_kLock);
                m_kReceived.insert(m_kReceived.end(), acBuffer, acBuffer + iRead);
            }
            else
            {
                // The client closed (or reset): close our side too.
                m_bClientClosed = true;
                CloseCurrent();
            }
        }
    }

    bool m_bStarted = false;
    net::Socket m_hListen = net::kInvalidSocket;
    net::Socket m_hConnection = net::kInvalidSocket;
    int m_iPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bClientClosed{false};
    std::atomic<bool> m_bReading{true};
    std::atomic<bool> m_bCloseRequested{false};
    std::atomic<int> m_iAcceptCount{0};
    mutable std::mutex m_kLock;
    std::mutex m_kSendLock;
    std::vector<uint8_t> m_kReceived;
    std::thread m_kThread;
};
