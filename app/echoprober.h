#pragma once

// Echo requests sent from inside the process, so that watching many devices does not cost a
// process start per device and period: on Linux an unprivileged ICMP datagram socket, on
// Windows the system's ICMP helper. Free of Qt; one implementation file per platform.

#include <memory>
#include <string>
#include <vector>

class EchoProber
{
public:
    struct Result
    {
        std::string sAddress;
        bool bAnswered = false;
    };

    EchoProber();
    ~EchoProber();
    EchoProber(const EchoProber&) = delete;
    EchoProber& operator=(const EchoProber&) = delete;

    // False when the system refuses it (on Linux a group outside net.ipv4.ping_group_range);
    // the caller then runs the ping command instead.
    bool isOpen() const;

    // One echo request to a dotted IPv4 address, answered within iWaitMs or counted as lost.
    // False when it could not even be sent (not an address, no route): not answered either.
    bool send(const std::string& sAddress, int iWaitMs);

    // Requests answered since the last call and those whose wait has passed, each once.
    std::vector<Result> collect();
    bool hasPending() const;

private:
    struct Private;
    std::unique_ptr<Private> m_pPrivate;
};
