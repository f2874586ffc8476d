#pragma once

#include <QList>
#include <QObject>

#include <functional>

class DeviceSession;

// Jobs run a bounded number at a time, in the order they were added. A job is started with a
// function it calls once when it is over; what follows (the job's end reported, the next job
// started) runs from the event loop, never inside the job's own start, so a job that ends at
// once cannot pull the queue away under itself.
class SessionQueue : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void()>;
    using Job = std::function<void(const Done& done)>;

    explicit SessionQueue(int iLimit, QObject* pParent = nullptr);

    // Index of the job, in the order added.
    int add(const Job& job);
    // A device session's step (its fetch, write or restore): over when the session finishes.
    int addSession(DeviceSession* pSession, const std::function<void(DeviceSession*)>& start);
    // Starts the first jobs; finished() follows the last one (from the event loop when there is none).
    void start();

    int limit() const { return m_iLimit; }
    int total() const { return m_lstJobs.size(); }
    int running() const { return m_iRunning; }
    int finishedCount() const { return m_iFinished; }
    // The most that ever ran at the same time.
    int mostRunning() const { return m_iMostRunning; }

signals:
    void jobFinished(int iIndex);
    void finished();

private:
    void launch();
    void onDone(int iIndex);

    int m_iLimit;
    QList<Job> m_lstJobs;
    QList<bool> m_lstDone;
    int m_iNext = 0;
    int m_iRunning = 0;
    int m_iFinished = 0;
    int m_iMostRunning = 0;
    bool m_bStarted = false;
};
