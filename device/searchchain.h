#pragma once

#include <QString>
#include <QStringList>

// The chain of direct identification requests: one address at a time, each asked
// twice ("(ID:?)", then "(CU)(ID:?)" 295 ms later), the next one 5 ms after that.
// Only one chain runs; a search that replaces the queue while an address waits for
// its second request lets that address finish first.
class SearchChain
{
public:
    static constexpr int kSecondRequestDelayMs = 295;
    static constexpr int kNextAddressDelayMs = 5;

    struct Step
    {
        QString sAddress;      // empty: nothing to ask (queue and list empty)
        bool bSecond = false;  // the "(CU)(ID:?)" request
        int iNextDelayMs = -1; // when the next step is due; -1: the chain ends here
    };

    // The configured direct list; an empty queue is refilled from it.
    void setList(const QStringList& lstList) { m_lstList = lstList; }
    QStringList list() const { return m_lstList; }
    // Replaces the addresses still to come; an address between its two requests keeps its second one.
    void replaceQueue(const QStringList& lstQueue) { m_lstQueue = lstQueue; }

    // Whether a step is scheduled; a search must not start a second chain beside it.
    bool isRunning() const { return m_bRunning; }
    // Addresses still to be asked, the one waiting for its second request included.
    int pendingCount() const { return m_lstQueue.size() + (m_sWaiting.isEmpty() ? 0 : 1); }

    // The next request; the caller sends it and schedules the next step after iNextDelayMs.
    Step next();

private:
    QStringList m_lstList;
    QStringList m_lstQueue;
    QString m_sWaiting; // asked once, its second request still due
    bool m_bRunning = false;
};
