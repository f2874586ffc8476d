// The child process the ping monitor starts once per period for all devices: its input, its
// output in batches, its end, and no child left behind.
#include "spawnedprocess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {
QStringList shell(const QString& sScript)
{
    return {QStringLiteral("-c"), sScript};
}

bool processExists(qint64 iPid)
{
    return iPid > 0 && ::kill(pid_t(iPid), 0) == 0;
}
} // namespace

class TstSpawnedProcess : public QObject
{
    Q_OBJECT

private slots:
    void inputLargerThanAPipeArrivesWhole();
    void lineByLineOutputComesInBatches();
    void linesComeBeforeTheEnd();
    void endSeenWhileSomethingElseHoldsTheOutput();
    void programThatCannotStart();
    void destroyedWhileRunningLeavesNoChild();
};

void TstSpawnedProcess::inputLargerThanAPipeArrivesWhole()
{
    // Thousands of addresses are more than a pipe holds: the child must get all of them
    // while this thread never waits for it.
    QByteArray baInput;
    for (int i = 0; i < 20000; ++i)
        baInput += QByteArray::number(i) + '\n';
    SpawnedProcess process;
    QSignalSpy finished(&process, &SpawnedProcess::finished);
    QVERIFY(process.start(QStringLiteral("sh"), shell(QStringLiteral("sleep 0.2; wc -c")), baInput));
    QVERIFY(finished.wait(5000));
    QCOMPARE(process.takeLines().trimmed(), QByteArray::number(baInput.size()));
    QVERIFY(!process.isRunning());
}

void TstSpawnedProcess::lineByLineOutputComesInBatches()
{
    // A child that writes each line on its own, as fping does, 200 lines over about 200 ms.
    SpawnedProcess process;
    QByteArray baAll;
    int iBatches = 0;
    connect(&process, &SpawnedProcess::linesReady, this, [&] {
        ++iBatches;
        const QByteArray baLines = process.takeLines();
        QVERIFY(baLines.endsWith('\n'));
        baAll += baLines;
    });
    QSignalSpy finished(&process, &SpawnedProcess::finished);
    QVERIFY(process.start(QStringLiteral("sh"),
                          shell(QStringLiteral("i=0; while [ $i -lt 200 ]; do echo line$i; i=$((i+1)); "
                                               "[ $((i % 20)) -eq 0 ] && sleep 0.02; done")),
                          QByteArray()));
    QVERIFY(finished.wait(5000));
    baAll += process.takeLines();
    QCOMPARE(baAll.count('\n'), 200);
    QVERIFY(baAll.startsWith("line0\nline1\n") && baAll.endsWith("line199\n"));
    QVERIFY2(iBatches < 100, qPrintable(QString::number(iBatches)));
}

void TstSpawnedProcess::linesComeBeforeTheEnd()
{
    // A line is there while the child still runs; a last one without '\n' only at its end.
    SpawnedProcess process;
    QByteArray baBeforeEnd;
    connect(&process, &SpawnedProcess::linesReady, this, [&] { baBeforeEnd += process.takeLines(); });
    QSignalSpy finished(&process, &SpawnedProcess::finished);
    QVERIFY(process.start(QStringLiteral("sh"), shell(QStringLiteral("echo one; printf tw; sleep 1; printf o")),
                          QByteArray()));
    QVERIFY(finished.wait(5000));
    QCOMPARE(baBeforeEnd, QByteArray("one\n"));
    QCOMPARE(process.takeLines(), QByteArray("two"));
}

void TstSpawnedProcess::endSeenWhileSomethingElseHoldsTheOutput()
{
    // The child ends at once; what it left running keeps the output open for seconds.
    SpawnedProcess process;
    QSignalSpy finished(&process, &SpawnedProcess::finished);
    QVERIFY(process.start(QStringLiteral("sh"), shell(QStringLiteral("echo done; sleep 5 & exit 0")), QByteArray()));
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(finished.wait(3000));
    QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(process.takeLines(), QByteArray("done\n"));
}

void TstSpawnedProcess::programThatCannotStart()
{
    SpawnedProcess process;
    QSignalSpy finished(&process, &SpawnedProcess::finished);
    QVERIFY(!process.start(QStringLiteral("/nonexistent/lorimet-no-such-program"), {}, QByteArray("x\n")));
    QVERIFY(!process.isRunning());
    QTest::qWait(2 * SpawnedProcess::kReapIntervalMs);
    QCOMPARE(finished.count(), 0);
}

void TstSpawnedProcess::destroyedWhileRunningLeavesNoChild()
{
    qint64 iPid = -1;
    {
        SpawnedProcess process;
        QVERIFY(process.start(QStringLiteral("sh"), shell(QStringLiteral("echo $$; exec sleep 30")), QByteArray()));
        QByteArray baOutput;
        QTRY_VERIFY((baOutput += process.takeLines()).endsWith('\n'));
        iPid = baOutput.trimmed().toLongLong();
        QVERIFY(processExists(iPid));
    }
    // Not even a zombie is left: the object waited for it.
    QVERIFY(!processExists(iPid));
}

QTEST_GUILESS_MAIN(TstSpawnedProcess)
#include "tst_spawnedprocess.moc"
