// A host with two IPv4 interfaces: every broadcast pass goes out on each of them.
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testnetwork.h"
#include "testsite.h"
#include "testwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// Starts the window against a simulated site with one device behind each of two interfaces, then
// checks the device tree and the requests the site recorded. The tree shows that answers from both
// networks arrive; the records show that the plain and the (CB) pass both reach each subnet's
// broadcast address. The site has to run before the window is created, because the window starts
// searching by itself.
class TstSearchTwoInterfaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestNetwork::requirePrivateSite(); }
    void eachInterfaceGetsEachPass();
};

void TstSearchTwoInterfaces::eachInterfaceGetsEachPass()
{
    TestSite site;
    QVERIFY2(site.start(R"({"devices": [
        {"type": "WXF", "ip": "192.168.0.50", "description": "Halle A"},
        {"type": "DNM", "ip": "10.0.1.50", "interface": "lan1", "description": "Halle B"}]})"),
             qPrintable(site.errorString()));

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const std::unique_ptr<Lorimet> pWindow = TestWindow::create(dir.path(), "[SEARCH]\nPING_ACTIVE=false\n");
    Lorimet& window = *pWindow;

    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(), QStringLiteral("2 Geräte gefunden."), 5000);
    auto* pTree = window.findChild<QTreeWidget*>(QStringLiteral("twDevices"));
    QCOMPARE(pTree->topLevelItemCount(), 2);
    QCOMPARE(pTree->topLevelItem(0)->child(0)->text(0), QStringLiteral("10.0.1.50"));
    QCOMPARE(pTree->topLevelItem(1)->child(0)->text(0), QStringLiteral("192.168.0.50"));

    // The tree can be complete before the second pass goes out about a second after the first, so
    // the records are read only after that.
    QTest::qWait(1300);
    QStringList lstRequests;
    for (const TestSite::Record& record : site.records()) {
        if (record.sDevice == QLatin1String("*"))
            lstRequests << record.destination.toString() + QLatin1Char(' ') + QString::fromLatin1(record.baData);
    }
    // Which interface sends first is left open; sorting removes that order.
    lstRequests.sort();
    QCOMPARE(lstRequests,
             QStringList({QStringLiteral("10.0.1.255 (CB)(ID:?)"), QStringLiteral("10.0.1.255 (ID:?)"),
                          QStringLiteral("192.168.0.255 (CB)(ID:?)"), QStringLiteral("192.168.0.255 (ID:?)")}));
    QDir::setCurrent(QDir::tempPath());
}

QTEST_MAIN(TstSearchTwoInterfaces)
#include "tst_searchtwointerfaces.moc"
