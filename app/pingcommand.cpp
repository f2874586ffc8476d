#include "pingcommand.h"

#include <cstdlib>

namespace {
// The number right before sWord in "1 packets transmitted, 1 received, ...", or -1.
long countBefore(const std::string& sLine, const std::string& sWord)
{
    const size_t iWord = sLine.find(sWord);
    if (iWord == std::string::npos || iWord < 2 || sLine[iWord - 1] != ' ')
        return -1;
    size_t iStart = iWord - 1;
    while (iStart > 0 && sLine[iStart - 1] >= '0' && sLine[iStart - 1] <= '9')
        --iStart;
    if (iStart == iWord - 1)
        return -1;
    return std::strtol(sLine.c_str() + iStart, nullptr, 10);
}
} // namespace

std::vector<std::string> PingCommand::windowsArguments(const std::string& sAddress)
{
    return {"-n", "1", sAddress};
}

bool PingCommand::windowsAnswered(const std::string& sOutput)
{
    // "(100% Verlust)" does not contain it. A router's "Zielhost nicht erreichbar" is counted
    // as a reply by Windows ping itself and so reads as answered here too.
    return sOutput.find("(0%") != std::string::npos;
}

std::vector<std::string> PingCommand::iputilsArguments(const std::string& sAddress, int iWaitMs)
{
    const int iSeconds = iWaitMs <= 1000 ? 1 : (iWaitMs + 999) / 1000;
    return {"-n", "-c", "1", "-W", std::to_string(iSeconds), sAddress};
}

bool PingCommand::iputilsAnswered(const std::string& sOutput)
{
    // "1 packets transmitted, 1 received, 0% packet loss, time 0ms". A plain search for
    // "0% packet loss" would also match "100% packet loss"; an unreachable host adds
    // "+1 errors" to the line.
    const size_t iStats = sOutput.find(" packets transmitted, ");
    if (iStats == std::string::npos)
        return false;
    const size_t iLineStart = sOutput.rfind('\n', iStats);
    const size_t iFrom = iLineStart == std::string::npos ? 0 : iLineStart + 1;
    const std::string sLine = sOutput.substr(iFrom, sOutput.find('\n', iStats) - iFrom);
    const long iSent = countBefore(sLine, "packets transmitted");
    const long iReceived = countBefore(sLine, "received");
    return iSent > 0 && iReceived >= iSent && sLine.find(" errors") == std::string::npos &&
           sLine.find(", 0% packet loss") != std::string::npos;
}

std::vector<std::string> PingCommand::fpingArguments(int iWaitMs, int iIntervalUs)
{
    // Without -r 0 fping would try a silent address three more times.
    const int iInterval = iIntervalUs < 0 ? 0 : iIntervalUs;
    std::string sInterval = std::to_string(iInterval / 1000) + '.';
    const std::string sFraction = std::to_string(1000 + iInterval % 1000);
    sInterval += sFraction.substr(1);
    return {"-4", "-A", "-r", "0", "-t", std::to_string(iWaitMs < 1 ? 1 : iWaitMs), "-i", sInterval, "-f", "-"};
}

std::string PingCommand::fpingAnsweredAddress(const std::string& sLine)
{
    // "192.168.0.50 is alive", or with -e "192.168.0.50 is alive (0.05 ms)"; a reply from another
    // host than the one asked is never reported as this line.
    static const std::string kAlive = " is alive";
    const size_t iAlive = sLine.find(kAlive);
    if (iAlive == std::string::npos || iAlive == 0)
        return std::string();
    const size_t iEnd = iAlive + kAlive.size();
    if (iEnd != sLine.size() && sLine[iEnd] != ' ' && sLine[iEnd] != '\r')
        return std::string();
    const std::string sAddress = sLine.substr(0, iAlive);
    if (sAddress.find_first_not_of("0123456789.") != std::string::npos)
        return std::string();
    return sAddress;
}
