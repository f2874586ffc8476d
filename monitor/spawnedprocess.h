#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;
class QProcess;

// One child program that gets all of its input at start and whose output is taken in batches.
// Where the system allows it the child is started without copying this process: forking a
// process of a hundred megabytes costs more than the child's whole run. Output is read at most
// once per kReadGapMs, however many writes the child makes. Lives on one thread.
class SpawnedProcess : public QObject
{
    Q_OBJECT

public:
    explicit SpawnedProcess(QObject* parent = nullptr);
    // A child still running is killed and waited for: none outlives its object.
    ~SpawnedProcess() override;

    // False when the program could not be started; finished then never comes. Its standard
    // error is discarded.
    bool start(const QString& sProgram, const QStringList& lstArguments, const QByteArray& baInput);
    bool isRunning() const;
    // The complete lines read so far, each with its '\n', taken out of the buffer; a last
    // line without '\n' comes only once the child has ended.
    QByteArray takeLines();

    static constexpr int kReadGapMs = 10;
    static constexpr int kReapIntervalMs = 100;

signals:
    void linesReady();
    // The child has ended and everything it wrote has been read.
    void finished();

private:
    void readOutput();
    bool drainOutput(); // false once the output has ended
    void closeOutput();
    void reap();

    QByteArray m_baOutput;
    bool m_bEnded = false;
#ifdef Q_OS_WIN
    QProcess* m_pProcess = nullptr;
#else
    qint64 m_iPid = -1;
    int m_iOutput = -1;
    QSocketNotifier* m_pNotifier = nullptr;
    QTimer* m_pGapTimer = nullptr;
    QTimer* m_pReapTimer = nullptr;
#endif
};
