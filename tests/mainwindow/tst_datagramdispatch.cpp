// What the window does with each datagram that reaches port 9000, and what the
// device list shows and selects. Datagrams come from loopback addresses, which
// are not among the host's own addresses, so they stand for foreign devices.
#include "lorimet.h"
#include "scriptedprompt.h"
#include "testnetwork.h"
#include "testwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <memory>

// Builds a fresh window for each case, sends it UDP datagrams from a chosen source address and
// reads the outcome from four places: the datagram pane, the log file, the device tree and the
// status bar. The table in classify_data() pairs one datagram with the pane line and the tree
// entry it should lead to, and classify() checks one row at a time. selection() fills the tree
// with two devices and then plays clicks to see what the details, the picture and the buttons do.
// The temporary folder is shared by all cases, so the logs of all windows gather in it.
class TstDatagramDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classify_data();
    void classify();
    void selection();

private:
    // Helpers stay outside the private slots, as Qt Test would otherwise run them as cases.
    void sendFrom(const QString& sSource, const QByteArray& baData);
    QString logText() const;
    // Finds a widget by its object name. A name or type that matches nothing gives null, and the
    // cases use the pointer directly, so a renamed widget has to be renamed here too.
    template <typename T> T* widget(const char* pName) const { return m_pWindow->findChild<T*>(QLatin1String(pName)); }

    std::unique_ptr<QTemporaryDir> m_pDir;
    // Declared after the folder and so destroyed before it: a window never outlives the folder it
    // works in.
    std::unique_ptr<Lorimet> m_pWindow;
};

void TstDatagramDispatch::initTestCase()
{
    TestNetwork::requirePrivateSite();
    m_pDir = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(m_pDir->path());
}

void TstDatagramDispatch::init()
{
    m_pWindow = TestWindow::create(
        m_pDir->path(),
        "[APPLICATION]\nDEBUG=1\nANALYZE=true\nAnalyzeHex=true\nTEST_BUTTON=true\n[SEARCH]\nPING_ACTIVE=false\n");
    // Let the start-up search end on the empty site before anything is sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Kein Gerät gefunden."), 3000);
    // classify() takes the first and last pane lines as those of its own datagram, so whatever the
    // start-up search left there has to go.
    widget<QTextBrowser>("tbDatagram")->clear();
}

void TstDatagramDispatch::cleanup()
{
    // Without this, the assignment in init() would build the next window before deleting the old
    // one, and two windows would exist at once.
    m_pWindow.reset();
}

void TstDatagramDispatch::sendFrom(const QString& sSource, const QByteArray& baData)
{
    // A failed check leaves only this helper; the calling case runs on until one of its own checks
    // fails.
    QVERIFY2(TestNetwork::sendDatagram(sSource, QStringLiteral("192.168.0.10"), 9000, baData), qPrintable(sSource));
}

QString TstDatagramDispatch::logText() const
{
    // Each window opens a log file of its own; the newest is this case's.
    const QStringList lstLogs = QDir(m_pDir->filePath(QStringLiteral("logs"))).entryList(QDir::Files, QDir::Name);
    // With no log yet, value(-1) gives an empty name, the path is then the folder itself, opening
    // it fails and the result is an empty text.
    QFile file(m_pDir->filePath(QStringLiteral("logs/")) + lstLogs.value(lstLogs.size() - 1));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TstDatagramDispatch::classify_data()
{
    QTest::addColumn<QString>("sSource");
    QTest::addColumn<QByteArray>("baData");
    // An empty pane line leaves that line unchecked, whereas an empty sListed is a check of its
    // own: nothing may be listed.
    QTest::addColumn<QString>("sPaneLine");
    QTest::addColumn<QString>("sListed"); // group/address/description, empty for no device

    QTest::newRow("search request of another copy")
        << "127.0.0.1" << QByteArray("(ID:?)") << "RX -> 127.0.0.1 PROCESSING DATAGRAMM: (ID:?)"
        << "";
    // The address expected in the tree is the datagram's source, as the reply carries none.
    QTest::newRow("reply, four fields") << "127.0.0.1" << QByteArray("(ID:WXF;2;1.05;Halle 3)")
                                        << "RX -> 127.0.0.1 PROCESSING DATAGRAMM: (ID:WXF;2;1.05;Halle 3)"
                                        << "Wexford/127.0.0.1/Halle 3";
    QTest::newRow("broadcast reply, five fields")
        << "127.0.0.2" << QByteArray("(CB)(ID:Quay;7;2.10;Gateway;001A2B3C4D5E)")
        << "RX -> 127.0.0.2 PROCESSING DATAGRAMM: (CB)(ID:Quay;7;2.10;Gateway;001A2B3C4D5E)"
        << "Quay Gateway/127.0.0.2/Gateway";
    // The literal is split after \xA0 because a hex escape takes in every hex digit that follows,
    // here the 2 of "Studio 2".
    QTest::newRow("spaces as 0xA0") << "127.0.0.3"
                                    << QByteArray("(ID:DNM;2;1.0;Studio\xA0"
                                                  "2)")
                                    << ""
                                    << "Dunmore/127.0.0.3/Studio 2";
    // Text put through QString::arg() more than once would have its %1 or %2 replaced; the
    // description must come out with %2 intact.
    QTest::newRow("percent signs in the text") << "127.0.0.4" << QByteArray("(ID:BRV;1;%1;50%2 Rabatt)") << ""
                                               << "Brevik/127.0.0.4/50%2 Rabatt";
    // Four or five fields make a device; three here and six in the next row must list nothing.
    QTest::newRow("three fields") << "127.0.0.1" << QByteArray("(ID:WXF;2;Halle)") << ""
                                  << "";
    QTest::newRow("six fields") << "127.0.0.1" << QByteArray("(ID:WXF;2;1;Halle;AB;CD)") << ""
                                << "";
    QTest::newRow("unknown type") << "127.0.0.1" << QByteArray("(ID:XYZ;2;1;Fremd)") << ""
                                  << "";
    QTest::newRow("bare refusal") << "127.0.0.1" << QByteArray("(err)") << "RX -> 127.0.0.1 IGNORING DATAGRAMM: (err)"
                                  << "";
    // A single byte after the refusal already turns IGNORING into PROCESSING, so the match is on
    // the whole datagram.
    QTest::newRow("refusal with more bytes")
        << "127.0.0.1" << QByteArray("(err)X") << "RX -> 127.0.0.1 PROCESSING DATAGRAMM: (err)X"
        << "";
    // Far beyond the wire's frame: still one datagram, read whole.
    const QByteArray baLong = "(ID:XYZ;2;1;" + QByteArray(9000, 'a') + ')';
    // 12 bytes before the run, 9000 in it and the closing bracket make 9013; the pane line must
    // hold them all.
    QTest::newRow("long datagram") << "127.0.0.1" << baLong
                                   << "RX -> 127.0.0.1 PROCESSING DATAGRAMM: " + QString::fromLatin1(baLong) << "";
    QTest::newRow("host's own address") << "192.168.0.10" << QByteArray("(ID:WXF;2;1.05;Selbst)")
                                        << "RX -> 192.168.0.10 IGNORING DATAGRAMM: (ID:WXF;2;1.05;Selbst)"
                                        << "";
}

void TstDatagramDispatch::classify()
{
    QFETCH(QString, sSource);
    QFETCH(QByteArray, baData);
    QFETCH(QString, sPaneLine);
    QFETCH(QString, sListed);

    auto* pPane = widget<QTextBrowser>("tbDatagram");
    sendFrom(sSource, baData);
    // Both the PROCESSING and the IGNORING line contain this text, so the wait ends whatever the
    // verdict was.
    QTRY_VERIFY(pPane->toPlainText().contains(QLatin1String("DATAGRAMM: ")));
    const QStringList lstPane = pPane->toPlainText().split(QLatin1Char('\n'));
    QVERIFY2(lstPane.first().startsWith(QLatin1String("RX (HEX) -> ")), qPrintable(lstPane.first()));
    if (!sPaneLine.isEmpty())
        QCOMPARE(lstPane.last(), sPaneLine);

    const QString sLog = logText();
    const QString sRecv = QStringLiteral(">>RECV: UDP datagram received %1 (%2 bytes) from %3:")
                              .arg(QString::fromUtf8(baData), QString::number(baData.size()), sSource);
    // A lone 0xA0 is not valid UTF-8 and fromUtf8() replaces it, so for that row the expected line
    // is not required.
    QVERIFY2(sLog.contains(sRecv) || baData.contains('\xA0'), qPrintable(sRecv));

    auto* pTree = widget<QTreeWidget>("twDevices");
    if (sListed.isEmpty()) {
        // That nothing happens cannot be polled for; the pause gives a wrong entry time to appear.
        QTest::qWait(50);
        QCOMPARE(pTree->topLevelItemCount(), 0);
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("Kein Gerät gefunden."));
        return;
    }
    // The slash separates the three parts, so a group text with a slash of its own, such as
    // "Kestrel/Rurovizudad", would not fit this column.
    const QStringList lstListed = sListed.split(QLatin1Char('/'));
    QTRY_COMPARE(pTree->topLevelItemCount(), 1);
    QCOMPARE(pTree->topLevelItem(0)->text(0), lstListed.at(0));
    QCOMPARE(pTree->topLevelItem(0)->child(0)->text(0), lstListed.at(1));
    QCOMPARE(pTree->topLevelItem(0)->child(0)->text(1), lstListed.at(2));
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("1 Gerät gefunden."));
}

void TstDatagramDispatch::selection()
{
    sendFrom(QStringLiteral("127.0.0.1"), "(ID:WXF;2;1.05;Halle 3)");
    sendFrom(QStringLiteral("127.0.0.2"), "(ID:Calder;3;010203ST;Regie)");
    auto* pTree = widget<QTreeWidget>("twDevices");
    QTRY_COMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("2 Geräte gefunden."));
    // A second reply with a new description changes nothing.
    sendFrom(QStringLiteral("127.0.0.1"), "(ID:WXF;2;1.05;Neu)");
    QTest::qWait(100);
    QCOMPARE(m_pWindow->statusBar()->currentMessage(), QStringLiteral("2 Geräte gefunden."));

    // Calder replied second but stands first, as groups are sorted by text; that is why Wexford is
    // found at index 1.
    QCOMPARE(pTree->topLevelItem(0)->text(0), QStringLiteral("Calder"));
    QTreeWidgetItem* pWexford = pTree->topLevelItem(1)->child(0);
    QCOMPARE(pWexford->text(1), QStringLiteral("Halle 3"));

    auto* pInfo = widget<QTreeWidget>("twDeviceInfo");
    auto* pRead = widget<QPushButton>("pbReadConfig");
    auto* pTest = widget<QPushButton>("pbTest");
    auto* pPicture = widget<QLabel>("lDevicePic");
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));

    pTree->setCurrentItem(pWexford);
    // Setting the current item does not emit itemClicked, so the click is emitted by hand.
    emit pTree->itemClicked(pWexford, 0);
    QStringList lstInfo;
    for (int i = 0; i < pInfo->topLevelItemCount(); ++i) {
        lstInfo << pInfo->topLevelItem(i)->text(0) + pInfo->topLevelItem(i)->text(1);
        QCOMPARE(pInfo->topLevelItem(i)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
    }
    QCOMPARE(lstInfo, QStringList({QStringLiteral("Gerätetyp: Wexford"), QStringLiteral("IP-Adresse: 127.0.0.1"),
                                   QStringLiteral("Hardware: WXF.2"), QStringLiteral("Software: 1.05"),
                                   QStringLiteral("Beschreibung: Halle 3")}));
    QVERIFY(!pPicture->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(pRead->isEnabled());
    QVERIFY(pTest->isVisible());
    QVERIFY(!pTest->isEnabled());

    QTreeWidgetItem* pCalder = pTree->topLevelItem(0)->child(0);
    // The current item is still the Wexford row; what the window shows must follow the clicked
    // item.
    emit pTree->itemClicked(pCalder, 0);
    QVERIFY(!pTest->isVisible());
    QVERIFY(pRead->isEnabled());

    // A group row is no device: details and picture go, reading is off.
    emit pTree->itemClicked(pTree->topLevelItem(1), 0);
    QCOMPARE(pInfo->topLevelItemCount(), 0);
    QVERIFY(pPicture->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!pRead->isEnabled());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstDatagramDispatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datagramdispatch.moc"
