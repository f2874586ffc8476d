/*
 * Sends echo requests through the system's ICMP helper, each with its own event and reply buffer.
 * send() starts a request without waiting for the answer and keeps it in lstPending; the system
 * fills the buffer and sets the event when the request ends. collect() polls the events, judges
 * the finished replies and releases their requests. The destructor waits for open requests before
 * their buffers go.
 */
#include "echoprober.h"

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <icmpapi.h>

#include <cstring>

namespace {
constexpr char kPayload[] = "Lorimet echo";

// Dotted decimal to the network-order value the ICMP helper takes; no Winsock needed.
bool parseAddress(const std::string& sAddress, IPAddr* pAddress)
{
    unsigned char parts[4] = {};
    int iPart = 0;
    // -1 means that no digit of the current part has been read yet, which is how "1..2" and a
    // leading dot are refused.
    int iValue = -1;
    for (const char c : sAddress) {
        if (c >= '0' && c <= '9') {
            iValue = (iValue < 0 ? 0 : iValue * 10) + (c - '0');
            // Checked after every digit, so the value cannot overflow however long the text: "256"
            // fails at its last digit.
            if (iValue > 255)
                return false;
        } else if (c == '.' && iValue >= 0 && iPart < 3) {
            parts[iPart++] = static_cast<unsigned char>(iValue);
            iValue = -1;
        } else {
            return false;
        }
    }
    // Needs three dots and a digit after the last one; "10.0.0." stops here.
    if (iPart != 3 || iValue < 0)
        return false;
    parts[3] = static_cast<unsigned char>(iValue);
    std::memcpy(pAddress, parts, sizeof(parts));
    return true;
}
} // namespace

struct EchoProber::Private
{
    // The system writes the reply into the buffer until the event is set: neither may move
    // or go away before that.
    struct Pending
    {
        std::string sAddress;
        IPAddr address = 0;
        HANDLE hEvent = nullptr;
        std::vector<unsigned char> baReply;
        DWORD iWaitMs = 0;
    };

    HANDLE hIcmp = INVALID_HANDLE_VALUE;
    // Held by pointer, so that a request stays at its address when the vector grows or entries
    // before it are erased.
    std::vector<std::unique_ptr<Pending>> lstPending;
};

EchoProber::EchoProber() : m_pPrivate(std::make_unique<Private>())
{
    m_pPrivate->hIcmp = IcmpCreateFile();
}

EchoProber::~EchoProber()
{
    for (const auto& pPending : m_pPrivate->lstPending) {
        // Each request gets its own wait and one second more to finish, as the system may still be
        // writing to its buffer.
        WaitForSingleObject(pPending->hEvent, pPending->iWaitMs + 1000);
        CloseHandle(pPending->hEvent);
    }
    if (m_pPrivate->hIcmp != INVALID_HANDLE_VALUE)
        IcmpCloseHandle(m_pPrivate->hIcmp);
}

bool EchoProber::isOpen() const
{
    return m_pPrivate->hIcmp != INVALID_HANDLE_VALUE;
}

bool EchoProber::send(const std::string& sAddress, int iWaitMs)
{
    auto pPending = std::make_unique<Private::Pending>();
    if (!isOpen() || !parseAddress(sAddress, &pPending->address))
        return false;
    pPending->sAddress = sAddress;
    // A wait of zero or less becomes 1 ms; otherwise a negative number would turn into a huge
    // unsigned one.
    pPending->iWaitMs = static_cast<DWORD>(iWaitMs > 0 ? iWaitMs : 1);
    // A manual-reset event that starts unset: once the request ends it stays set until collect()
    // looks.
    pPending->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!pPending->hEvent)
        return false;
    // Room for one reply with its data, an ICMP error and the system's status block.
    pPending->baReply.resize(sizeof(ICMP_ECHO_REPLY) + sizeof(kPayload) + 8 + 64);
    // The helper takes a non-const pointer, hence a copy of the constant.
    char payload[sizeof(kPayload)];
    std::memcpy(payload, kPayload, sizeof(kPayload));
    const DWORD iResult = IcmpSendEcho2(m_pPrivate->hIcmp, pPending->hEvent, nullptr, nullptr, pPending->address,
                                        payload, static_cast<WORD>(sizeof(payload)), nullptr, pPending->baReply.data(),
                                        static_cast<DWORD>(pPending->baReply.size()), pPending->iWaitMs);
    // With an event given, 0 together with ERROR_IO_PENDING is the normal case of a request under
    // way; other errors mean it did not start.
    if (iResult == 0 && GetLastError() != ERROR_IO_PENDING) {
        CloseHandle(pPending->hEvent);
        return false;
    }
    // Only the pointer moves; the event and buffer the system was given stay where they are.
    m_pPrivate->lstPending.push_back(std::move(pPending));
    return true;
}

std::vector<EchoProber::Result> EchoProber::collect()
{
    // The system ends every request itself after its wait, with a time-out status.
    std::vector<Result> lstResults;
    auto& lstPending = m_pPrivate->lstPending;
    for (auto it = lstPending.begin(); it != lstPending.end();) {
        Private::Pending& pending = **it;
        // A zero timeout only looks at the event, so collect() does not block on a request still
        // under way.
        if (WaitForSingleObject(pending.hEvent, 0) != WAIT_OBJECT_0) {
            ++it;
            continue;
        }
        // Called once the event is set, as the buffer is not complete before that. No reply in it
        // counts as lost.
        const DWORD iReplies = IcmpParseReplies(pending.baReply.data(), static_cast<DWORD>(pending.baReply.size()));
        bool bAnswered = false;
        if (iReplies > 0) {
            ICMP_ECHO_REPLY reply{};
            std::memcpy(&reply, pending.baReply.data(), sizeof(reply));
            // A router's "destination unreachable" is a reply too, but not the device's.
            bAnswered = reply.Status == IP_SUCCESS && reply.Address == pending.address;
        }
        lstResults.push_back({pending.sAddress, bAnswered});
        CloseHandle(pending.hEvent);
        // Erasing destroys the request and its buffer, so the result is copied and the event
        // closed first.
        it = lstPending.erase(it);
    }
    return lstResults;
}

bool EchoProber::hasPending() const
{
    // Finished requests count too until collect() has taken them out.
    return !m_pPrivate->lstPending.empty();
}
