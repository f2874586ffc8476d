// The bounded queue alone: jobs that end after a delay of their own, at once inside their start,
// twice, or not at all until told; and device sessions that end without a network.
#include "devicelink.h"
#include "devicesession.h"
#include "sessionqueue.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Drives SessionQueue with jobs whose end the tests control, and watches its counters and its
// finished and jobFinished signals. A job receives a Done callback and occupies a place until that
// is called; the queue then starts the next one from the event loop. So the tests add jobs, attach
// their spies, call start() and let the loop run. The last test replaces the plain jobs with real
// device sessions.
class TstSessionQueue : public QObject
{
    Q_OBJECT

private slots:
    void boundedAndInOrder_data();
    void boundedAndInOrder();
    void jobEndingInsideItsStart();
    void doneTwiceCountsOnce();
    void emptyQueueFinishesFromTheLoop();
    void sessionsEndTheirJobs();
};

void TstSessionQueue::boundedAndInOrder_data()
{
    QTest::addColumn<int>("iJobs");
    QTest::addColumn<int>("iLimit");
    QTest::addColumn<QList<int>>("lstDelays"); // ms of each job, repeated over the jobs
    QTest::newRow("fewer jobs than the limit") << 3 << 8 << QList<int>{5};
    // The delays repeat over the jobs: five jobs take 3, 0, 7, 3 and 0 ms.
    QTest::newRow("one at a time") << 5 << 1 << QList<int>{3, 0, 7};
    QTest::newRow("many, uneven") << 60 << 8 << QList<int>{9, 1, 4, 0, 12, 2};
    QTest::newRow("limit below 1 runs one") << 4 << 0 << QList<int>{1};
}

void TstSessionQueue::boundedAndInOrder()
{
    QFETCH(int, iJobs);
    QFETCH(int, iLimit);
    QFETCH(QList<int>, lstDelays);
    SessionQueue queue(iLimit);
    QList<int> lstStarted;
    QList<int> lstEnded;
    int iRunning = 0;
    int iMost = 0;
    for (int i = 0; i < iJobs; ++i) {
        // The index is captured by value because the job runs after the loop has moved on.
        queue.add([&, i](const SessionQueue::Done& done) {
            lstStarted << i;
            iMost = qMax(iMost, ++iRunning);
            // The callback is copied into the timer's lambda, since the reference passed to the
            // job need not outlive the job's start. With the queue as context, the timer cannot
            // fire after the queue is gone.
            QTimer::singleShot(lstDelays.at(i % lstDelays.size()), &queue, [&, i, done]() {
                --iRunning;
                lstEnded << i;
                done();
            });
        });
    }
    QSignalSpy finished(&queue, &SessionQueue::finished);
    QSignalSpy jobFinished(&queue, &SessionQueue::jobFinished);
    queue.start();
    // wait() only notices a signal that comes after it was called; the count covers one that was
    // emitted earlier.
    QVERIFY(finished.wait(10000) || finished.count() == 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(jobFinished.count(), iJobs);
    // Limit 0 counts as 1, and three jobs under a limit of 8 can reach only 3.
    const int iBound = qMin(qMax(1, iLimit), iJobs);
    QCOMPARE(iMost, iBound);
    QCOMPARE(queue.mostRunning(), iBound);
    QList<int> lstOrder;
    for (int i = 0; i < iJobs; ++i)
        lstOrder << i;
    QCOMPARE(lstStarted, lstOrder);
    // Uneven delays let later jobs end first, so the order of ending is free. Sorted, the list
    // must still hold each index exactly once.
    std::sort(lstEnded.begin(), lstEnded.end());
    QCOMPARE(lstEnded, lstOrder);
    QCOMPARE(queue.running(), 0);
    QCOMPARE(queue.finishedCount(), iJobs);
    // Time for a second finished signal to show up, if there were one.
    QTest::qWait(20);
    QCOMPARE(finished.count(), 1);
}

void TstSessionQueue::jobEndingInsideItsStart()
{
    // Each job ends before its start returns: nothing of the queue may run inside it.
    SessionQueue queue(2);
    int iDepth = 0;
    int iDeepest = 0;
    for (int i = 0; i < 10; ++i) {
        queue.add([&](const SessionQueue::Done& done) {
            iDeepest = qMax(iDeepest, ++iDepth);
            done();
            --iDepth;
        });
    }
    QSignalSpy finished(&queue, &SessionQueue::finished);
    queue.start();
    // Both jobs have already called done(), yet they keep their places until the event loop runs.
    // That is why start() returns with two running and nothing finished.
    QCOMPARE(queue.running(), 2);
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(5000));
    // A depth of 2 would mean that done() had started the next job inside the current one.
    QCOMPARE(iDeepest, 1);
    QCOMPARE(queue.mostRunning(), 2);
    QCOMPARE(queue.finishedCount(), 10);
}

void TstSessionQueue::doneTwiceCountsOnce()
{
    SessionQueue queue(1);
    SessionQueue::Done held;
    bool bSecondStarted = false;
    queue.add([&](const SessionQueue::Done& done) {
        // Overwritten by the second job, so held() below ends that one.
        held = done;
        done();
        done();
    });
    queue.add([&](const SessionQueue::Done& done) {
        bSecondStarted = true;
        held = done; // ends only when the test says so
    });
    QSignalSpy finished(&queue, &SessionQueue::finished);
    queue.start();
    QTRY_VERIFY(bSecondStarted);
    // Were the second done() counted, the queue would report two jobs finished while the second is
    // still running.
    QTest::qWait(20);
    QCOMPARE(queue.finishedCount(), 1);
    QCOMPARE(queue.running(), 1);
    QCOMPARE(finished.count(), 0);
    held();
    QVERIFY(finished.wait(5000));
    QCOMPARE(queue.finishedCount(), 2);
}

void TstSessionQueue::emptyQueueFinishesFromTheLoop()
{
    SessionQueue queue(4);
    QSignalSpy finished(&queue, &SessionQueue::finished);
    queue.start();
    // The signal must not come out of start() itself, so a caller may still connect after the
    // call.
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
}

void TstSessionQueue::sessionsEndTheirJobs()
{
    // No address a session could ask: each fails at once, without sending anything.
    DeviceLink link;
    SessionQueue queue(3);
    QList<DeviceSession*> lstSessions;
    for (int i = 0; i < 7; ++i) {
        // The link owns the sessions and is declared before the queue, so they outlive it.
        auto* pSession =
            new DeviceSession(&link, QStringLiteral("no address %1").arg(i), DeviceSession::Timing(), &link);
        lstSessions << pSession;
        // The start function calls no Done: the queue has to notice the end of the session by
        // itself.
        queue.addSession(pSession, [](DeviceSession* p) { p->fetch(); });
    }
    QSignalSpy finished(&queue, &SessionQueue::finished);
    queue.start();
    QVERIFY(finished.wait(5000));
    for (const DeviceSession* pSession : qAsConst(lstSessions))
        QCOMPARE(pSession->outcome(), DeviceSession::Outcome::Failed);
    QCOMPARE(queue.finishedCount(), 7);
    QCOMPARE(queue.mostRunning(), 3);
}

QTEST_GUILESS_MAIN(TstSessionQueue)
#include "tst_sessionqueue.moc"
