// lorimet-cli on a network that loses datagrams and against devices whose writes go astray,
// judged by the simulator's record: which writes were sent, which were stored, and what the
// program said about each.
#include "cliprocess.h"
#include "testfiles.h"
#include "testnetwork.h"
#include "testsite.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Short times, so a silent device costs little; the command line's retries make up for the loss.
const QByteArray kSettings = "[SEARCH]\nLIMITED_BROADCASTS=false\n"
                             "[CONNECT]\nREAD_TIMEOUT=700\nACK_TIMEOUT=1000\nRECONNECT=100\nMAX_RECONNECT=20\n";

const QString kDoneAckLost = QStringLiteral("done (acknowledgement lost)");

using CliRun = CliProcess::Result;

bool isWrite(const QByteArray& baData)
{
    return baData.startsWith("(CF:") && !baData.startsWith("(CF:?)");
}

// What the simulator's record says about one device.
struct DeviceRecord
{
    QList<QByteArray> lstWrites; // configuration writes sent to it, lost on the way or not
    QList<QByteArray> lstStored; // configurations it stored
};

QMap<QString, DeviceRecord> judge(const TestSite& site)
{
    QMap<QString, DeviceRecord> map;
    for (const TestSite::Record& record : site.records()) {
        if (isWrite(record.baData))
            map[record.destination.toString()].lstWrites << record.baData;
    }
    for (const TestSite::Event& event : site.events()) {
        if (event.sKind == QLatin1String("stored"))
            map[event.sDevice].lstStored << event.baData;
    }
    return map;
}

// Address -> result, from the summary table.
QMap<QString, QString> results(const QString& sOut)
{
    static const QRegularExpression reRow(QStringLiteral(
        "^(\\d+\\.\\d+\\.\\d+\\.\\d+)\\s+\\S+\\s+(done \\(acknowledgement lost\\)|done|unchanged|refused|"
        "no answer|failed)(\\s|$)"));
    QMap<QString, QString> map;
    for (const QString& sLine : sOut.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = reRow.match(sLine);
        if (match.hasMatch())
            map.insert(match.captured(1), match.captured(2));
    }
    return map;
}

bool isDone(const QString& sResult)
{
    return sResult == QLatin1String("done") || sResult == kDoneAckLost;
}
} // namespace

class TstFleetLossy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void writeGoesAstray_data();
    void writeGoesAstray();
    void lossyFleet_data();
    void lossyFleet();
    void figure();

private:
    CliRun cli(const QStringList& lstArgs, int iTimeoutMs = 90000);
    // The whole command against a site of iDevices switchers at iLoss % each way; what it said
    // and what the record holds.
    void runFleet(int iDevices, int iLoss, quint32 iSeed, int iParallel, CliRun* pRun,
                  QMap<QString, DeviceRecord>* pmapRecord);

    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TstFleetLossy::initTestCase()
{
    TestNetwork::requirePrivateSite();
    QVERIFY(QFileInfo(TestFiles::programPath(QStringLiteral("lorimet-cli"))).isExecutable());
}

void TstFleetLossy::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    TestFiles::writeFile(m_pDir->filePath(QStringLiteral("settings.ini")), kSettings);
}

CliRun TstFleetLossy::cli(const QStringList& lstArgs, int iTimeoutMs)
{
    return CliProcess::run(m_pDir->path(), lstArgs, iTimeoutMs);
}

void TstFleetLossy::writeGoesAstray_data()
{
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("nowAt"); // where the device answers afterwards

    const QString sSame = QStringLiteral("192.168.0.50");
    const QString sRemote = QStringLiteral("REMOTE_IP=192.168.0.77");
    // Later than ACK_TIMEOUT: for the program the acknowledgement is lost.
    QTest::newRow("acknowledgement lost, write stored")
        << QByteArray(R"("ackDelayMs": 2500)") << sRemote << kDoneAckLost << true << sSame;
    QTest::newRow("stores without acknowledging")
        << QByteArray(R"("write": "storeWithoutAck")") << sRemote << kDoneAckLost << true << sSame;
    QTest::newRow("stores a new address without acknowledging")
        << QByteArray(R"("write": "storeWithoutAck")") << "LOCAL_IP=192.168.0.60" << kDoneAckLost << true
        << "192.168.0.60";
    QTest::newRow("acknowledges without storing: the read-back after the acknowledgement")
        << QByteArray(R"("write": "ackWithoutStore")") << sRemote << "failed" << false << sSame;
    QTest::newRow("acknowledges late without storing")
        << QByteArray(R"("write": "ackWithoutStore", "ackDelayMs": 2500)") << sRemote << "no answer" << false << sSame;
    QTest::newRow("acknowledges late a new address it did not store")
        << QByteArray(R"("write": "ackWithoutStore", "ackDelayMs": 2500)") << "LOCAL_IP=192.168.0.60"
        << "no answer" << false << sSame;
    QTest::newRow("neither stores nor answers")
        << QByteArray(R"("write": "silent")") << sRemote << "no answer" << false << sSame;
    QTest::newRow("acknowledged and stored") << QByteArray() << sRemote << "done" << true << sSame;
}

void TstFleetLossy::writeGoesAstray()
{
    QFETCH(QByteArray, behaviour);
    QFETCH(QString, assignment);
    QFETCH(QString, result);
    QFETCH(bool, stored);
    QFETCH(QString, nowAt);

    TestSite site;
    QVERIFY2(site.start(R"({"defaults": {"mask": "255.255.255.0", "remoteIp": "192.168.0.10"}, "devices": [
        {"type": "Calder", "ip": "192.168.0.50", "hw": "3", "sw": "010203ST", "description": "Regie",
         "behaviour": {)" +
                        behaviour + R"(}}]})"),
             qPrintable(site.errorString()));
    const CliRun run = cli({"set", "192.168.0.50", assignment, "--yes"});
    const QString sAll = run.sOut + run.sErr;
    QCOMPARE(results(run.sOut).value(QStringLiteral("192.168.0.50")), result);
    QCOMPARE(run.iCode, isDone(result) ? 0 : 1);
    // The count line of the summary names the outcome too.
    const QRegularExpression reCount(QStringLiteral("(^|, )1 %1(,|$)").arg(QRegularExpression::escape(result)),
                                     QRegularExpression::MultilineOption);
    QVERIFY2(reCount.match(run.sOut).hasMatch(), qPrintable(sAll));

    // One write, whatever became of it; "done" of either kind only for the very datagram stored.
    const DeviceRecord record = judge(site).value(QStringLiteral("192.168.0.50"));
    QCOMPARE(record.lstWrites.size(), 1);
    QCOMPARE(record.lstStored.size(), stored ? 1 : 0);
    if (stored)
        QCOMPARE(record.lstStored.first().toHex(), record.lstWrites.first().toHex());
    if (nowAt != QLatin1String("192.168.0.50"))
        QVERIFY2(run.sOut.contains(QStringLiteral("now at ") + nowAt), qPrintable(sAll));
    else
        QVERIFY2(!run.sOut.contains(QStringLiteral("now at")), qPrintable(sAll));
    // Where the program left the device, a read finds it.
    const CliRun read = cli({"read", nowAt});
    QVERIFY2(read.iCode == 0, qPrintable(read.sOut + read.sErr));
}

void TstFleetLossy::runFleet(int iDevices, int iLoss, quint32 iSeed, int iParallel, CliRun* pRun,
                             QMap<QString, DeviceRecord>* pmapRecord)
{
    TestSite site;
    site.setArguments(
        {"--loss-to", QString::number(iLoss), "--loss-from", QString::number(iLoss), "--seed", QString::number(iSeed)});
    const QByteArray baSite = R"({"defaults": {"mask": "255.255.0.0", "remoteIp": "192.168.0.10"},
        "generate": [{"count": )" +
                              QByteArray::number(iDevices) +
                              R"(, "type": "Calder", "ip": "192.168.1.1", "hw": "3", "sw": "010203ST",
                      "description": "Kreuzschiene %n"}]})";
    QVERIFY2(site.start(baSite, 60000), qPrintable(site.errorString()));
    *pRun = cli({"set", "--from-search", "REMOTE_IP=192.168.0.77", "--yes", "--timeout", "500", "--parallel",
                 QString::number(iParallel)},
                600000);
    *pmapRecord = judge(site);
}

void TstFleetLossy::lossyFleet_data()
{
    QTest::addColumn<int>("loss");
    QTest::addColumn<quint32>("seed");

    // Fixed seeds: each run loses the same datagrams of each device. The search's rule (two passes
    // in a row without a new device) misses a device in about one run in twenty at 15 %.
    QTest::newRow("no loss") << 0 << 1u;
    QTest::newRow("15 % each way") << 15 << 11u;
    QTest::newRow("30 % each way") << 30 << 12u;
}

void TstFleetLossy::lossyFleet()
{
    QFETCH(int, loss);
    QFETCH(quint32, seed);
    const int iDevices = 40;

    CliRun run;
    QMap<QString, DeviceRecord> mapRecord;
    runFleet(iDevices, loss, seed, 20, &run, &mapRecord);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(run.iCode == 0 || run.iCode == 1, qPrintable(run.sErr));
    // Within the bound --help states for these settings (3 retries, 8 passes, --timeout 500):
    // the search, then two rounds of 20 devices, each a read and a write; a few seconds more for
    // the program's start and end on a busy machine.
    const qint64 iReadBoundMs = 4 * (295 + 500 + 700);
    const qint64 iWriteBoundMs = 1000 + qMax(100 * 21, 4 * 700);
    const qint64 iBoundMs = 8 * 1000 + 500 + 2 * (iReadBoundMs + iWriteBoundMs);
    QVERIFY2(run.iMs < iBoundMs + 5000, qPrintable(QString::number(run.iMs)));
    const QMap<QString, QString> mapResults = results(run.sOut);
    // Every device the search found ends with one of the summary's outcomes.
    const int iFound = mapResults.size();
    QVERIFY2(run.sErr.contains(QStringLiteral("[%1/%1] read").arg(iFound)), qPrintable(run.sErr));
    QCOMPARE(run.iCode, std::all_of(mapResults.cbegin(), mapResults.cend(), isDone) ? 0 : 1);

    for (auto it = mapRecord.cbegin(); it != mapRecord.cend(); ++it) {
        const QString sResult = mapResults.value(it.key());
        const DeviceRecord& record = it.value();
        // Sent once, never twice, and only to the devices in the summary.
        QVERIFY2(record.lstWrites.size() <= 1, qPrintable(it.key()));
        QVERIFY2(record.lstWrites.isEmpty() || !sResult.isEmpty(), qPrintable(it.key()));
        const bool bStored = !record.lstStored.isEmpty();
        // "done" only for a stored write.
        if (isDone(sResult))
            QVERIFY2(bStored && record.lstStored.first() == record.lstWrites.first(),
                     qPrintable(it.key() + QLatin1Char(' ') + sResult));
        // Up to 15 %, no stored write is called a failure.
        if (loss <= 15 && bStored)
            QVERIFY2(isDone(sResult), qPrintable(it.key() + QLatin1Char(' ') + sResult));
    }
    if (loss <= 15) {
        QCOMPARE(iFound, iDevices);
    }
    if (loss == 0) {
        for (const QString& sResult : mapResults)
            QCOMPARE(sResult, QStringLiteral("done"));
    }
}

void TstFleetLossy::figure()
{
    // The measurement for the notes, not a check: LORIMET_LOSS_FIGURE="238 15 30" (devices, losses),
    // LORIMET_LOSS_FIGURE_SEEDS="1 2 3". A row: seed, devices, loss, devices, found, writes sent,
    // stored, outcomes, stored but not reported done, reported done but not stored, time, exit code.
    const QStringList lst = qEnvironmentVariable("LORIMET_LOSS_FIGURE").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (lst.size() < 2)
        QSKIP("LORIMET_LOSS_FIGURE not set");
    const int iDevices = lst.first().toInt();
    QStringList lstSeeds =
        qEnvironmentVariable("LORIMET_LOSS_FIGURE_SEEDS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (lstSeeds.isEmpty())
        lstSeeds << QStringLiteral("1");
    for (const QString& sSeed : qAsConst(lstSeeds))
        for (const QString& sLoss : lst.mid(1)) {
            CliRun run;
            QMap<QString, DeviceRecord> mapRecord;
            runFleet(iDevices, sLoss.toInt(), sSeed.toUInt(), 32, &run, &mapRecord);
            const QMap<QString, QString> mapResults = results(run.sOut);
            int iSent = 0;
            int iSentTwice = 0;
            int iStored = 0;
            int iStoredNotDone = 0;
            int iDoneNotStored = 0;
            for (auto it = mapRecord.cbegin(); it != mapRecord.cend(); ++it) {
                iSent += it.value().lstWrites.size();
                iSentTwice += it.value().lstWrites.size() > 1 ? 1 : 0;
                const bool bStored = !it.value().lstStored.isEmpty();
                iStored += bStored ? 1 : 0;
                iStoredNotDone += bStored && !isDone(mapResults.value(it.key())) ? 1 : 0;
                iDoneNotStored += !bStored && isDone(mapResults.value(it.key())) ? 1 : 0;
            }
            QMap<QString, int> mapCounts;
            for (const QString& sResult : mapResults)
                ++mapCounts[sResult];
            QStringList lstCounts;
            for (auto it = mapCounts.cbegin(); it != mapCounts.cend(); ++it)
                lstCounts << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
            qInfo("| %s | %d | %s %% | %d | %d | %d (%d twice) | %d | %s | %d | %d | %.1f s | exit %d |",
                  qPrintable(sSeed), iDevices, qPrintable(sLoss), iDevices, static_cast<int>(mapResults.size()), iSent,
                  iSentTwice, iStored, qPrintable(lstCounts.join(QStringLiteral(", "))), iStoredNotDone, iDoneNotStored,
                  run.iMs / 1000.0, run.iCode);
        }
}

QTEST_GUILESS_MAIN(TstFleetLossy)
#include "tst_fleetlossy.moc"
