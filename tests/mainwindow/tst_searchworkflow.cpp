// The search as a technician meets it: the window's start-up search, the
// requests it sends, the manual search, against the simulated site.
#include "devicelink.h"
#include "lorimet.h"
#include "scriptedprompt.h"
#include "searchchain.h"
#include "testnetwork.h"
#include "testsite.h"
#include "windowtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {
// Group text -> device rows ("address|description") in the order shown.
QStringList listedTree(QTreeWidget* pTree)
{
    // Flattens the two tree levels into one list, so a single comparison covers grouping, order
    // and text. The two leading spaces tell a device row from a group row, and a group without
    // devices would still add its own row.
    QStringList lstRows;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
        lstRows << pGroup->text(0);
        for (int j = 0; j < pGroup->childCount(); ++j)
            lstRows << QStringLiteral("  ") + pGroup->child(j)->text(0) + QLatin1Char('|') + pGroup->child(j)->text(1);
    }
    return lstRows;
}

QList<TestSite::Record> requestsTo(const QList<TestSite::Record>& lstRecords, const QString& sDestination)
{
    // Keeps the order of the records, so at(0) and at(1) of the result are the first and second
    // request to that address. An address that was never asked gives an empty list.
    QList<TestSite::Record> lstResult;
    for (const TestSite::Record& record : lstRecords) {
        if (record.destination.toString() == sDestination)
            lstResult << record;
    }
    return lstResult;
}
} // namespace

// Each test starts its own site first and then calls makeWindow, since the window sends its first
// requests while it is being constructed. After that the tests compare what the window shows with
// what the site recorded. Window, folder and scripted prompt are members from the base class, so
// they outlive the test function and the local site in it.
class TstSearchWorkflow : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around every test function and around every data row, so each
    // run has its own folder.
    void init();
    void cleanup();

    void startupSearchListsTheWholeSite();
    void requestsAndOrder();
    void largeSiteIsFoundWhole();
    void wildcardSearch();
    void oneChainOfDirectRequests();
    void invalidManualInput_data();
    void invalidManualInput();
};

void TstSearchWorkflow::initTestCase()
{
    initSite();
}

void TstSearchWorkflow::init()
{
    initFolder();
}

void TstSearchWorkflow::cleanup()
{
    cleanFolder();
}

void TstSearchWorkflow::startupSearchListsTheWholeSite()
{
    TestSite site;
    QVERIFY2(site.startFile(TestSite::siteFile(QStringLiteral("demo.json"))), qPrintable(site.errorString()));

    makeWindow("[SEARCH]\nPING_ACTIVE=false\n");
    // Checked without a wait: the search must already be under way when makeWindow returns.
    // isVisibleTo asks about the bar relative to the window, so the result does not depend on the
    // window itself being on screen.
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Suche Geräte..."));
    QVERIFY(widget<QProgressBar>("pbSearchStatus")->isVisibleTo(m_pWindow.get()));

    QTRY_VERIFY_WITH_TIMEOUT(!widget<QProgressBar>("pbSearchStatus")->isVisibleTo(m_pWindow.get()), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(), QStringLiteral("8 Geräte gefunden."), 3000);
    // Groups are in alphabetical order and devices in address order within their group. The eight
    // indented rows match the count in the status bar.
    const QStringList lstExpected{
        QStringLiteral("Brevik"),
        QStringLiteral("  192.168.0.23|Brevik Übergabe"),
        QStringLiteral("Calder"),
        QStringLiteral("  192.168.0.21|Kreuzschiene Regie"),
        QStringLiteral("Dunmore"),
        QStringLiteral("  192.168.0.22|Dunmore Studio 2"),
        QStringLiteral("Kestrel/Rurovizudad"),
        QStringLiteral("  192.168.0.31|Pult Süd"),
        QStringLiteral("Merlin/PoE"),
        QStringLiteral("  192.168.0.32|PoE-Pult Größe M"),
        QStringLiteral("Quay Gateway"),
        QStringLiteral("  192.168.0.41|Gateway Halle 1"),
        QStringLiteral("  192.168.0.42|Gateway Halle 2"),
        QStringLiteral("Wexford"),
        QStringLiteral("  192.168.0.199|Wexford Werkseinstellung"),
    };
    QCOMPARE(listedTree(widget<QTreeWidget>("twDevices")), lstExpected);

    // The buttons come back 3 s after the search has ended.
    QVERIFY(!widget<QPushButton>("pbSearch")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbSearch")->isEnabled(), 5000);
    QVERIFY(widget<QPushButton>("pbManualSearch")->isEnabled());
}

void TstSearchWorkflow::requestsAndOrder()
{
    TestSite site;
    // The devices are given in the wrong order on purpose, and the third has a type the window
    // does not know, so the count must be 2 and not 3.
    QVERIFY2(site.start(R"({"devices": [
        {"type": "WXF", "ip": "192.168.0.100", "description": "Hundert"},
        {"type": "WXF", "ip": "192.168.0.20", "description": "Zwanzig"},
        {"type": "XYZ", "ip": "192.168.0.30", "description": "Fremd"}]})"),
             qPrintable(site.errorString()));

    makeWindow("[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\nIP_LIST=192.168.0.20\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(), QStringLiteral("2 Geräte gefunden."), 5000);
    // Numeric order, not text order; an unknown type is not listed.
    QCOMPARE(listedTree(widget<QTreeWidget>("twDevices")),
             QStringList({QStringLiteral("Wexford"), QStringLiteral("  192.168.0.20|Zwanzig"),
                          QStringLiteral("  192.168.0.100|Hundert")}));

    // Two limited broadcasts a second apart; the listed address asked twice, 295 ms apart.
    QTest::qWait(1500);
    const QList<TestSite::Record> lstRecords = site.records();
    const QList<TestSite::Record> lstBroadcasts = requestsTo(lstRecords, QStringLiteral("255.255.255.255"));
    // The sizes are compared first because a failed comparison leaves the test, and at() must not
    // be called with an index outside the list.
    QCOMPARE(lstBroadcasts.size(), 2);
    QCOMPARE(lstBroadcasts.at(0).baData, QByteArray("(ID:?)"));
    QCOMPARE(lstBroadcasts.at(1).baData, QByteArray("(CB)(ID:?)"));
    // Gaps from 851 to 1149 ms pass, which leaves room for timer jitter. The direct requests below
    // pass from 196 to 394 ms.
    QVERIFY(qAbs(lstBroadcasts.at(1).iMs - lstBroadcasts.at(0).iMs - 1000) < 150);
    // With limited broadcasts switched on, the subnet's own broadcast address must stay unused.
    QCOMPARE(requestsTo(lstRecords, QStringLiteral("192.168.0.255")).size(), 0);

    const QList<TestSite::Record> lstDirect = requestsTo(lstRecords, QStringLiteral("192.168.0.20"));
    QCOMPARE(lstDirect.size(), 2);
    QCOMPARE(lstDirect.at(0).baData, QByteArray("(ID:?)"));
    QCOMPARE(lstDirect.at(1).baData, QByteArray("(CU)(ID:?)"));
    QVERIFY(qAbs(lstDirect.at(1).iMs - lstDirect.at(0).iMs - 295) < 100);
}

void TstSearchWorkflow::largeSiteIsFoundWhole()
{
    // 1000 boxes in 192.168.0.0/16 answer one subnet broadcast at the same moment.
    TestSite site;
    QVERIFY2(site.startFile(TestSite::siteFile(QStringLiteral("thousand.json")), 60000),
             qPrintable(site.errorString()));
    makeWindow("[SEARCH]\nPING_ACTIVE=false\n");
    // The text has to match exactly, so a single lost answer leaves the count at 999 and the wait
    // runs out.
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(), QStringLiteral("1000 Geräte gefunden."), 10000);
}

void TstSearchWorkflow::wildcardSearch()
{
    // Each address of the range answers in a batch of its own; the list must still be in
    // numeric order (.9 before .10), not text order.
    TestSite site;
    QVERIFY2(site.start(R"({"defaults": {"mask": "255.255.255.0", "behaviour": {"subnetBroadcastsOnly": true}},
        "devices": [
        {"type": "ZIZ", "ip": "192.168.5.10", "description": "Pult 10"},
        {"type": "ZIZ", "ip": "192.168.5.9", "description": "Pult 9"},
        {"type": "ZIZ", "ip": "192.168.5.11", "description": "Pult 11"}]})"),
             qPrintable(site.errorString()));

    makeWindow("[SEARCH]\nPING_ACTIVE=false\nMIN_VAL=9\nMAX_VAL=12\n");
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbManualSearch")->isEnabled(), 6000);
    // The start-up search must find nothing here; otherwise the devices listed later would not
    // prove that the wildcard search found them.
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Kein Gerät gefunden."));

    // The answer is queued before the click, because click() runs the handler directly and the
    // prompt is already recorded when it returns. A click on a disabled button does nothing, hence
    // the wait for it above.
    m_pPrompt->lstTexts << QStringLiteral("192.168.5.*");
    widget<QPushButton>("pbManualSearch")->click();
    QCOMPARE(m_pPrompt->lstRecords.value(0).sTitle, QStringLiteral("Manuelle Suche"));
    // The part after the bar is the text offered in the input field, still empty at the first
    // manual search.
    QCOMPARE(m_pPrompt->lstRecords.value(0).sText, QStringLiteral("Bitte IP-Adresse des Gerätes eingeben:|"));
    // The bar counts the addresses of the range: MIN_VAL 9 and MAX_VAL 12 give 12 - 9 = 3, enough
    // for .9, .10 and .11.
    QCOMPARE(widget<QProgressBar>("pbSearchStatus")->maximum(), 3);
    QVERIFY(!widget<QTreeWidget>("twDevices")->isEnabled());

    // The tree is locked while the manual search runs, so its release marks the end of the search.
    QTRY_VERIFY_WITH_TIMEOUT(widget<QTreeWidget>("twDevices")->isEnabled(), 3000);
    QCOMPARE(listedTree(widget<QTreeWidget>("twDevices")),
             QStringList({QStringLiteral("Kestrel/Rurovizudad"), QStringLiteral("  192.168.5.9|Pult 9"),
                          QStringLiteral("  192.168.5.10|Pult 10"), QStringLiteral("  192.168.5.11|Pult 11")}));
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("3 Geräte gefunden."));

    // The next manual search offers the wildcard typed before; closing stores it.
    m_pPrompt->lstRecords.clear();
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbManualSearch")->isEnabled(), 3000);
    widget<QPushButton>("pbManualSearch")->click();
    QCOMPARE(m_pPrompt->lstRecords.value(0).sText,
             QStringLiteral("Bitte IP-Adresse des Gerätes eingeben:|192.168.5.*"));
    QVERIFY(m_pWindow->close());
    QFile file(m_pDir->filePath(QStringLiteral("settings.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("IP_MANUAL=192.168.5.*"));
}

void TstSearchWorkflow::oneChainOfDirectRequests()
{
    // A single address typed while the start-up chain waits between the two requests of one
    // address: that address still gets its second request, then the typed one is asked twice,
    // and no second chain runs beside the first.
    QByteArray baDevices = "{\"type\": \"WXF\", \"ip\": \"192.168.0.40\"}";
    QStringList lstList;
    for (int i = 20; i <= 33; ++i) {
        baDevices += QStringLiteral(",{\"type\": \"WXF\", \"ip\": \"192.168.0.%1\"}").arg(i).toLatin1();
        lstList << QStringLiteral("192.168.0.%1").arg(i);
    }
    TestSite site;
    QVERIFY2(site.start("{\"devices\": [" + baDevices + "]}"), qPrintable(site.errorString()));
    makeWindow("[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\nIP_LIST=\"" +
               lstList.join(QLatin1Char(',')).toLatin1() + "\"\n");

    // Broadcasts are recorded under the device name "*"; what remains was sent to one address. The
    // records are read anew on each call, so the polling below sees new requests.
    auto directRequests = [&site]() {
        QList<TestSite::Record> lstDirect;
        for (const TestSite::Record& record : site.records()) {
            if (record.sDevice != QLatin1String("*"))
                lstDirect << record;
        }
        return lstDirect;
    };
    // The gaps are taken as the window sends, not as the simulator records the arrival, which a
    // loaded machine can delay; the first request went out in the constructor, before this.
    DeviceLink* pLink = m_pWindow->findChild<DeviceLink*>();
    QVERIFY(pLink);
    QHash<QString, qint64> hashFirstSentMs;
    QList<QPair<qint64, QString>> lstSentSeconds; // gap, address
    // A second request whose first one went out before this connection has no start time and is
    // skipped. A first request at 1000 ms and a second at 1296 ms store a gap of 296.
    connect(pLink, &DeviceLink::datagramSent, this, [&](const QByteArray& data, const QString& sIp) {
        if (data == "(ID:?)")
            hashFirstSentMs.insert(sIp, TestSite::monotonicMs());
        else if (data == "(CU)(ID:?)" && hashFirstSentMs.contains(sIp))
            lstSentSeconds << qMakePair(TestSite::monotonicMs() - hashFirstSentMs.value(sIp), sIp);
    });
    // Wait for the moment right after a first request, well inside its 295 ms.
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbManualSearch")->isEnabled(), 6000);
    QString sWaiting;
    // The macro evaluates the lambda again on each poll and lets events run in between. Accepting
    // only a request at most 100 ms old leaves about 195 ms to click before its second request is
    // due.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]() {
            const QList<TestSite::Record> lstDirect = directRequests();
            if (lstDirect.isEmpty() || lstDirect.last().baData != "(ID:?)" ||
                TestSite::monotonicMs() - lstDirect.last().iMs > 100)
                return false;
            sWaiting = lstDirect.last().destination.toString();
            return true;
        }(),
        5000);
    m_pPrompt->lstTexts << QStringLiteral("192.168.0.40");
    widget<QPushButton>("pbManualSearch")->click();
    // Long enough for the rest of the open gap and the typed address's own 295 ms.
    QTest::qWait(1000);
    // The lambda refers to local variables, while the window lives on until cleanup; a datagram
    // sent later must not reach it.
    disconnect(pLink, &DeviceLink::datagramSent, this, nullptr);

    const QList<TestSite::Record> lstDirect = directRequests();
    QStringList lstOrder;
    for (int i = 0; i < lstDirect.size(); ++i) {
        // Even positions must hold a first request and odd ones the second to the same address. A
        // chain running beside the first would slip its requests in between and break this
        // pairing.
        const QByteArray baExpected = i % 2 == 0 ? QByteArray("(ID:?)") : QByteArray("(CU)(ID:?)");
        QVERIFY2(lstDirect.at(i).baData == baExpected, qPrintable(QStringLiteral("request %1").arg(i)));
        if (i % 2 == 1) {
            QCOMPARE(lstDirect.at(i).destination, lstDirect.at(i - 1).destination);
        } else {
            lstOrder << lstDirect.at(i).destination.toString();
        }
    }
    // An odd count would mean that an address got its first request but not its second.
    QVERIFY(lstDirect.size() % 2 == 0);
    QVERIFY(!lstSentSeconds.isEmpty());
    for (const auto& sent : qAsConst(lstSentSeconds)) {
        // Only the lower limit is checked, since a loaded machine can stretch a gap but must not
        // shorten it; 5 ms are allowed for clock rounding.
        QVERIFY2(sent.first >= SearchChain::kSecondRequestDelayMs - 5,
                 qPrintable(QStringLiteral("%1: %2 ms apart").arg(sent.second).arg(sent.first)));
    }
    const int iWaiting = lstOrder.indexOf(sWaiting);
    // Not found gives -1, which would make both slices below empty and their comparison pass
    // without proving anything.
    QVERIFY(iWaiting >= 0);
    // If .25 was waiting, its index is 5 and the first six addresses must be .20 to .25 in list
    // order. After them only .40 may follow, so the typed address takes the place of the rest of
    // the list.
    QCOMPARE(lstOrder.mid(0, iWaiting + 1).join(QLatin1Char(' ')), lstList.mid(0, iWaiting + 1).join(QLatin1Char(' ')));
    QCOMPARE(lstOrder.mid(iWaiting + 1), QStringList{QStringLiteral("192.168.0.40")});
}

void TstSearchWorkflow::invalidManualInput_data()
{
    // Each row runs with a fresh window. The second row has five parts as well as a part over 255.
    QTest::addColumn<QString>("sInput");
    QTest::newRow("text") << "abc";
    QTest::newRow("byte over 255") << "192.168.5.300.*";
    QTest::newRow("part over 255") << "192.168.256.*";
    QTest::newRow("three parts") << "192.168.*";
}

void TstSearchWorkflow::invalidManualInput()
{
    QFETCH(QString, sInput);
    makeWindow("[SEARCH]\nPING_ACTIVE=false\n");
    QTRY_VERIFY_WITH_TIMEOUT(widget<QPushButton>("pbManualSearch")->isEnabled(), 6000);
    m_pPrompt->lstTexts << sInput;
    widget<QPushButton>("pbManualSearch")->click();
    // Both the input prompt and the error message must have been recorded by the time click()
    // returns.
    QCOMPARE(m_pPrompt->lstRecords.size(), 2);
    QCOMPARE(m_pPrompt->lstRecords.at(1).sKind, QStringLiteral("critical"));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sTitle, QStringLiteral("Fehler"));
    QCOMPARE(m_pPrompt->lstRecords.at(1).sText,
             QStringLiteral("Die eingegebene IP-Adresse ist ungültig!\nVerwenden Sie folgendes Format: z.B. "
                            "\"192.168.0.1\" oder \"192.168.0.1\""));
    // The button is checked at once, without a wait: rejected input must not start a search that
    // locks it.
    QVERIFY(widget<QPushButton>("pbManualSearch")->isEnabled());
}

QTEST_MAIN(TstSearchWorkflow)
#include "tst_searchworkflow.moc"
