/*
 * Starts jobs up to the limit and refills a slot when a job reports its end. Each report is posted
 * to the event loop and reaches onDone(), which updates the counters, emits the signals and
 * launches what is still waiting. A job's index is its position in both m_lstJobs and m_lstDone,
 * so the two lists must grow together.
 */
#include "sessionqueue.h"

#include "devicesession.h"

#include <QPointer>
#include <QTimer>

#include <memory>

// A limit of 0 or less becomes 1, because launch() would otherwise never start a job.
SessionQueue::SessionQueue(int iLimit, QObject* pParent) : QObject(pParent), m_iLimit(qMax(1, iLimit)) {}

int SessionQueue::add(const Job& job)
{
    m_lstJobs << job;
    m_lstDone << false;
    return m_lstJobs.size() - 1;
}

int SessionQueue::addSession(DeviceSession* pSession, const std::function<void(DeviceSession*)>& start)
{
    return add([pSession, start](const Done& done) {
        // The lambda needs the handle that connect() returns only after the lambda exists, hence
        // the shared pointer. Disconnecting at the first finish keeps a session that is used again
        // from ending this job a second time.
        auto pConnection = std::make_shared<QMetaObject::Connection>();
        *pConnection = connect(pSession, &DeviceSession::finished, pSession, [pConnection, done]() {
            disconnect(*pConnection);
            done();
        });
        start(pSession);
    });
}

void SessionQueue::start()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    if (m_lstJobs.isEmpty()) {
        QTimer::singleShot(0, this, &SessionQueue::finished);
        return;
    }
    launch();
}

void SessionQueue::launch()
{
    // With a limit of 2 and three jobs, two start here and the third waits for the first onDone().
    while (m_iRunning < m_iLimit && m_iNext < m_lstJobs.size()) {
        const int iIndex = m_iNext++;
        ++m_iRunning;
        m_iMostRunning = qMax(m_iMostRunning, m_iRunning);
        // A job may report after the queue is gone; the guarded pointer turns that report into
        // nothing.
        QPointer<SessionQueue> pThis(this);
        // A copy, so the running function stays valid if the job adds to the list.
        const Job job = m_lstJobs.at(iIndex);
        job([pThis, iIndex]() {
            if (pThis)
                QMetaObject::invokeMethod(
                    pThis, [pThis, iIndex]() { pThis->onDone(iIndex); }, Qt::QueuedConnection);
        });
    }
}

void SessionQueue::onDone(int iIndex)
{
    // A job that reports its end twice ends once.
    if (m_lstDone.at(iIndex))
        return;
    m_lstDone[iIndex] = true;
    --m_iRunning;
    ++m_iFinished;
    emit jobFinished(iIndex);
    if (m_iFinished == m_lstJobs.size()) {
        emit finished();
        return;
    }
    launch();
}
