/*
 * Sends ICMP echo requests over one non-blocking socket and matches the replies by sequence number
 * and sender address. send() enters each request in mapPending; drain() reads what has arrived and
 * take() moves matched requests to lstDone. Both send() and collect() drain, so answers may pile
 * up in lstDone before the caller asks for them. collect() also turns overdue requests into lost
 * ones and hands the finished list over. The state has no lock, so calls on one object must not
 * overlap.
 */
#include "echoprober.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace {
using Clock = std::chrono::steady_clock;
// Replies of a whole site arrive together; they are also read after every few sends, so that
// the buffer never holds more than those few while a sweep of thousands goes out.
constexpr int kReceiveBufferBytes = 1 << 20;
constexpr int kSendsPerDrain = 32;
// Replies taken per call: a call costs about as much as the reply it reads.
constexpr unsigned kRepliesPerRead = 64;
// A longer reply is cut to this size, which does no harm: take() reads only the ICMP header at its
// start.
constexpr std::size_t kReplyBytes = 256;
constexpr char kPayload[] = "Lorimet echo";
} // namespace

struct EchoProber::Private
{
    struct Pending
    {
        std::string sAddress;
        // Network byte order, as in sockaddr_in, so that take() can compare it with the sender
        // directly.
        in_addr_t iAddress = 0;
        Clock::time_point deadline;
    };

    void drain();
    void take(const unsigned char* pData, std::size_t iSize, const sockaddr_in& from);

    int iSocket = -1;
    // Wraps from 65535 to 0; send() skips numbers still in use.
    uint16_t iNextSequence = 0;
    int iSendsSinceDrain = 0;
    // Keyed by the sequence number in host byte order.
    std::unordered_map<uint16_t, Pending> mapPending;
    std::vector<Result> lstDone;
};

void EchoProber::Private::drain()
{
    // The kernel gives this socket only replies that carry its own identifier, and fills in
    // that identifier when sending; the sequence number tells the requests apart.
    iSendsSinceDrain = 0;
    unsigned char buffers[kRepliesPerRead][kReplyBytes];
    sockaddr_in senders[kRepliesPerRead];
    iovec vectors[kRepliesPerRead];
    mmsghdr messages[kRepliesPerRead];
    for (;;) {
        for (unsigned i = 0; i < kRepliesPerRead; ++i) {
            vectors[i] = {buffers[i], kReplyBytes};
            // The kernel writes lengths and flags back into these headers, so they are set up anew
            // for every round.
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof(senders[i]);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int iCount = recvmmsg(iSocket, messages, kRepliesPerRead, MSG_DONTWAIT, nullptr);
        // An empty socket ends up here too, with EAGAIN; only an interrupted call is repeated.
        if (iCount < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < iCount; ++i)
            take(buffers[i], messages[i].msg_len, senders[i]);
        // A batch that is not full means the queue ran dry, which saves a further call: 70 waiting
        // replies take two rounds, 64 and then 6.
        if (iCount < static_cast<int>(kRepliesPerRead))
            return;
    }
}

void EchoProber::Private::take(const unsigned char* pData, std::size_t iSize, const sockaddr_in& from)
{
    // This kind of socket delivers the ICMP header first, without the IP header before it.
    if (iSize < sizeof(icmphdr))
        return;
    icmphdr header{};
    std::memcpy(&header, pData, sizeof(header));
    if (header.type != ICMP_ECHOREPLY)
        return;
    const auto it = mapPending.find(ntohs(header.un.echo.sequence));
    // A second reply, or one arriving after collect() gave the request up, finds no entry. If its
    // number has since gone to another device, the address comparison keeps it from counting as
    // that device's answer.
    if (it == mapPending.end() || it->second.iAddress != from.sin_addr.s_addr)
        return;
    lstDone.push_back({it->second.sAddress, true});
    // Erased last, since the result above copies the address out of this entry.
    mapPending.erase(it);
}

EchoProber::EchoProber() : m_pPrivate(std::make_unique<Private>())
{
    m_pPrivate->iSocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_pPrivate->iSocket >= 0) {
        const int iBytes = kReceiveBufferBytes;
        // The result is not checked: the system may grant less, and the socket works with a
        // smaller buffer as well.
        setsockopt(m_pPrivate->iSocket, SOL_SOCKET, SO_RCVBUF, &iBytes, sizeof(iBytes));
    }
}

EchoProber::~EchoProber()
{
    if (m_pPrivate->iSocket >= 0)
        close(m_pPrivate->iSocket);
}

bool EchoProber::isOpen() const
{
    return m_pPrivate->iSocket >= 0;
}

bool EchoProber::send(const std::string& sAddress, int iWaitMs)
{
    Private& d = *m_pPrivate;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (d.iSocket < 0 || inet_pton(AF_INET, sAddress.c_str(), &to.sin_addr) != 1)
        return false;
    // At most 65535 of the 65536 numbers may be in use, so the search below finds a free one and
    // ends.
    if (d.mapPending.size() >= 0xffff)
        return false;
    while (d.mapPending.count(d.iNextSequence))
        ++d.iNextSequence;
    const uint16_t iSequence = d.iNextSequence++;

    unsigned char packet[sizeof(icmphdr) + sizeof(kPayload)];
    icmphdr header{};
    header.type = ICMP_ECHO;
    // The checksum stays zero here; the kernel fills it in for this kind of socket.
    header.un.echo.sequence = htons(iSequence);
    std::memcpy(packet, &header, sizeof(header));
    std::memcpy(packet + sizeof(header), kPayload, sizeof(kPayload));

    for (int iAttempt = 0;; ++iAttempt) {
        const ssize_t iSent =
            sendto(d.iSocket, packet, sizeof(packet), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        if (iSent == static_cast<ssize_t>(sizeof(packet)))
            break;
        if (iSent < 0 && errno == EINTR)
            continue;
        // A full send buffer clears as soon as the wire takes the queued requests.
        if (iSent < 0 && (errno == EAGAIN || errno == ENOBUFS) && iAttempt < 3) {
            // The pause is used to read replies. With the buffer still full, attempts 0, 1 and 2
            // each wait up to 10 ms and the next one gives up.
            d.drain();
            pollfd waitFd{d.iSocket, POLLOUT, 0};
            poll(&waitFd, 1, 10);
            continue;
        }
        // Nothing has been entered in mapPending, so a failed send does not turn up in collect()
        // as well.
        return false;
    }
    // Entering the request after sending loses no reply, because only drain() reads the socket and
    // it runs later.
    d.mapPending[iSequence] = {sAddress, to.sin_addr.s_addr, Clock::now() + std::chrono::milliseconds(iWaitMs)};
    if (++d.iSendsSinceDrain >= kSendsPerDrain)
        d.drain();
    return true;
}

std::vector<EchoProber::Result> EchoProber::collect()
{
    Private& d = *m_pPrivate;
    // Draining comes before the deadline check, so a reply already waiting in the socket counts
    // even if its time ran out before this call.
    if (d.iSocket >= 0)
        d.drain();
    const Clock::time_point now = Clock::now();
    for (auto it = d.mapPending.begin(); it != d.mapPending.end();) {
        if (it->second.deadline <= now) {
            d.lstDone.push_back({it->second.sAddress, false});
            it = d.mapPending.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Result> lstResults;
    // The swap leaves lstDone empty, so that each result is handed out once.
    lstResults.swap(d.lstDone);
    return lstResults;
}

bool EchoProber::hasPending() const
{
    // Counts open requests only; answers that send() has already drained wait in lstDone for
    // collect().
    return !m_pPrivate->mapPending.empty();
}
