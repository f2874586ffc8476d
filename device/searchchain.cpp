/*
 * Alternates on m_sWaiting between an address's first and second request: a queue of A and B gives
 * A, A, B, B with delays 295, 5, 295 and -1.
 */
#include "searchchain.h"

SearchChain::Step SearchChain::next()
{
    Step step;
    if (!m_sWaiting.isEmpty()) {
        step.sAddress = m_sWaiting;
        step.bSecond = true;
        m_sWaiting.clear();
        if (m_lstQueue.isEmpty()) {
            m_bRunning = false;
        } else {
            step.iNextDelayMs = kNextAddressDelayMs;
            m_bRunning = true;
        }
        return step;
    }

    // Refilling here, and not after a second request, lets the chain end there instead of circling
    // through the list.
    if (m_lstQueue.isEmpty())
        m_lstQueue = m_lstList;
    if (m_lstQueue.isEmpty()) {
        m_bRunning = false;
        return step;
    }
    step.sAddress = m_lstQueue.takeFirst();
    m_sWaiting = step.sAddress;
    step.iNextDelayMs = kSecondRequestDelayMs;
    m_bRunning = true;
    return step;
}
