// The device list's reachability icons as the ping monitor keeps them, against the simulated
// site: a device that answers, one that moves away, one that stays silent.
#include "lorimet.h"
#include "testnetwork.h"
#include "testsite.h"
#include "windowtest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
const QString kDevice = QStringLiteral("192.168.0.50");

// "lan_ok" and so on, or "other".
QString iconName(QTreeWidgetItem* pRow)
{
    if (!pRow)
        return QStringLiteral("no row");
    const QImage image = pRow->icon(0).pixmap(16).toImage();
    for (const char* pName : {"lan", "lan_unknown", "lan_ok", "lan_err"}) {
        const QString sName = QLatin1String(pName);
        if (QIcon(QStringLiteral(":/Lorimet/Resources/") + sName + QStringLiteral(".png")).pixmap(16).toImage() ==
            image)
            return sName;
    }
    return QStringLiteral("other");
}
} // namespace

class TstPingMonitorWorkflow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void iconFollowsReachability();
    void silentDeviceHasOneRequestAtATime();
    void noMonitorWhenSwitchedOff();

private:
    QString rowIcon() { return iconName(deviceRow(kDevice)); }

    std::unique_ptr<TestSite> m_pSite;
};

void TstPingMonitorWorkflow::initTestCase()
{
    initSite();
}

void TstPingMonitorWorkflow::init()
{
    initFolder();
    m_pSite = std::make_unique<TestSite>();
    QVERIFY2(m_pSite->start(R"({"devices": [{"type": "WXF", "ip": "192.168.0.50", "description": "Halle 3"}]})"),
             qPrintable(m_pSite->errorString()));
}

void TstPingMonitorWorkflow::cleanup()
{
    cleanFolder();
    m_pSite.reset();
    TestNetwork::setDeviceSideSilent(false);
}

void TstPingMonitorWorkflow::iconFollowsReachability()
{
    // The first tick comes one period after start: until then the row must show that
    // nothing is known yet, and the period must be the one of settings.ini.
    QElapsedTimer elapsed;
    elapsed.start();
    makeWindow("[SEARCH]\nPING_PERIOD=3000\n");
    QTRY_VERIFY_WITH_TIMEOUT(deviceRow(kDevice), 2000);
    QCOMPARE(rowIcon(), QStringLiteral("lan_unknown"));
    QTest::qWait(int(qMax<qint64>(0, 2500 - elapsed.elapsed())));
    QCOMPARE(rowIcon(), QStringLiteral("lan_unknown"));

    QTRY_COMPARE_WITH_TIMEOUT(rowIcon(), QStringLiteral("lan_ok"), 3000);

    // The device leaves the wire.
    QVERIFY(
        TestNetwork::runOnDeviceSide({QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("del"),
                                      kDevice + QStringLiteral("/24"), QStringLiteral("dev"), QStringLiteral("lan0")}));
    QTRY_COMPARE_WITH_TIMEOUT(rowIcon(), QStringLiteral("lan_err"), 8000);
}

void TstPingMonitorWorkflow::silentDeviceHasOneRequestAtATime()
{
    // Periods of 200 ms against a wait of a second per request: without the rule the device
    // would have five requests out at once.
    QVERIFY(TestNetwork::setDeviceSideSilent(true));
    const qint64 iBefore = TestNetwork::echoRequestsSent();
    QVERIFY(iBefore >= 0);
    QElapsedTimer elapsed;
    elapsed.start();
    makeWindow("[SEARCH]\nPING_PERIOD=200\n");
    QTRY_COMPARE_WITH_TIMEOUT(rowIcon(), QStringLiteral("lan_err"), 5000);
    QTest::qWait(3000);
    const qint64 iSent = TestNetwork::echoRequestsSent() - iBefore;
    const qint64 iMax = elapsed.elapsed() / 1000 + 1;
    QVERIFY2(iSent >= 2 && iSent <= iMax, qPrintable(QStringLiteral("%1 requests, at most %2").arg(iSent).arg(iMax)));
    QCOMPARE(rowIcon(), QStringLiteral("lan_err"));
}

void TstPingMonitorWorkflow::noMonitorWhenSwitchedOff()
{
    const qint64 iBefore = TestNetwork::echoRequestsSent();
    makeWindow("[SEARCH]\nPING_ACTIVE=false\nPING_PERIOD=200\n");
    QTRY_VERIFY_WITH_TIMEOUT(deviceRow(kDevice), 2000);
    QTest::qWait(1000);
    QCOMPARE(rowIcon(), QStringLiteral("lan"));
    QCOMPARE(TestNetwork::echoRequestsSent(), iBefore);
}

QTEST_MAIN(TstPingMonitorWorkflow)
#include "tst_pingmonitorworkflow.moc"
