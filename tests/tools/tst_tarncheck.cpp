// The keyboard tester against the simulator's keyboards: their joystick and button datagrams come in
// over the private site, the display echoes go back to them and show up in the simulator's record.
#include "scriptedprompt.h"
#include "tarncheck.h"
#include "tarnpainter.h"
#include "testsite.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <QUdpSocket>
#include <QtEndian>

#include "modaldriver.h"

namespace {
// The testers built here listen on this port, and the scripts in site() send to it. echoes() also
// recognises the tester's own datagrams by it as their source port.
constexpr int kPort = 7000;
const QString kHost = QStringLiteral("192.168.0.10");

// One simulated keyboard. sSteps holds the steps without the surrounding brackets, so several of
// them are joined by commas, and site() puts the text between [ and ] unchanged.
struct Keyboard
{
    QString sIp;
    QString sSteps; // the script's steps as JSON
};

// Joystick keyboards on the bus address 3 whose scripts send to the tester, each played by "play IP".
QByteArray site(const QList<Keyboard>& lstKeyboards)
{
    QStringList lstDevices;
    // All four texts go into a single arg() call, which replaces the placeholders in one pass.
    // With chained calls, a percent sign and digit inside the steps would be taken for another
    // placeholder.
    for (const Keyboard& keyboard : lstKeyboards)
        lstDevices << QStringLiteral(R"({ "type": "ZIZ", "ip": "%1", "hw": "1", "sw": "2.00", "deviceAddress": 3,
              "script": { "host": "%2", "port": %3, "steps": [ %4 ] } })")
                          .arg(keyboard.sIp, kHost, QString::number(kPort), keyboard.sSteps);
    return QStringLiteral(R"({ "devices": [ %1 ] })").arg(lstDevices.join(QStringLiteral(",\n"))).toUtf8();
}

// n presses of the button code as script steps.
QString presses(const QList<int>& lstCodes)
{
    QStringList lstSteps;
    // Each code becomes a step of its own with a 5 ms wait. The list {0x3B, 0x00} gives a step
    // with button 59 and one with button 0. The tests use code 0 as the release of a key.
    for (int iCode : lstCodes)
        lstSteps << QStringLiteral(R"({ "waitMs": 5, "button": %1 })").arg(iCode);
    return lstSteps.join(QStringLiteral(", "));
}

// The displays' datagrams the simulator received from the tester, in order.
QList<QByteArray> echoes(const TestSite& site, const QString& sIp)
{
    QList<QByteArray> lstEchoes;
    for (const TestSite::Record& record : site.records()) {
        // The record holds all traffic of the site, so the device, the tester's source port and
        // the display port 9000 together pick out the echoes. Records pile up over several plays
        // in one test. A second play therefore has to skip the echoes of the first, as
        // echoToDisplay() does with mid(2).
        if (record.sDevice == sIp && record.iSourcePort == kPort && record.iDestinationPort == 9000)
            lstEchoes << record.baData;
    }
    return lstEchoes;
}

// Counts the lines in the scene, whatever else is in it. The empty drawing has 30 of them, 28 for
// the grid and 2 axes. A keyboard with a visible pointer line makes it 31, and in the game the
// count falls back to 30.
int lineItems(QGraphicsScene* pScene)
{
    int iCount = 0;
    for (QGraphicsItem* pItem : pScene->items())
        iCount += qgraphicsitem_cast<QGraphicsLineItem*>(pItem) ? 1 : 0;
    return iCount;
}
} // namespace

// Most tests start the simulator with the keyboards they need, build a tester on kPort, let
// scripts play and wait for the result in the tester or in the simulator's record. Since the
// datagrams arrive through the event loop, results are awaited with the QTRY macros. Where nothing
// may happen, a fixed qWait gives a wrong reaction time to show up. Methods ending in _data supply
// the rows for the test of the same name.
class TstTarnCheck : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndScene();
    void englishCatalog();
    void portClamped_data();
    void portClamped();
    void busyPortAndDisconnect();
    void positions_data();
    void positions();
    void echoToDisplay();
    void forgetSilentKeyboards();
    void beep_data();
    void beep();
    void unlockThroughKeyboard();
    void soundsAreBuilt_data();
    void soundsAreBuilt();
    void openFromWindow_data();
    void openFromWindow();

private:
    bool startKeyboards(const QList<Keyboard>& lstKeyboards) { return startSite(m_site, site(lstKeyboards)); }
    bool play(const QString& sIp) { return m_site.command(QStringLiteral("play ") + sIp); }
    // Null as long as no datagram of this keyboard has made a painter, and again once the keyboard
    // is forgotten. The tests wait on that with QTRY_VERIFY.
    TarnPainter* painter(const QString& sIp) const { return m_pTester->painters().value(sIp); }
    // Looks the widget up by its object name in the form. A wrong name or type gives a null
    // pointer, which the callers don't check, so renaming a widget in the form means changing the
    // tests too.
    template <typename T> T* child(const char* pName) const { return m_pTester->findChild<T*>(QLatin1String(pName)); }

    TestSite m_site;
    std::unique_ptr<TarnCheck> m_pTester;
};

void TstTarnCheck::initTestCase()
{
    initSite();
}

void TstTarnCheck::init()
{
    initFolder();
}

// Runs after every test and data row, failed ones included. The tester goes first so that port
// 7000 is free for the next one and nothing listens any more when the site stops. The last check
// fails the test if it left a top-level window open.
void TstTarnCheck::cleanup()
{
    m_pTester.reset();
    m_site.stop();
    cleanFolder();
    QCOMPARE(ModalDriver::openTopLevels(), QStringList());
}

void TstTarnCheck::formAndScene()
{
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    m_pTester->show();
    QCOMPARE(m_pTester->windowTitle(), QStringLiteral("Tarncheck"));
    QVERIFY(m_pTester->isConnected());
    QVERIFY(!child<QPushButton>("pbConnect")->isEnabled());
    QVERIFY(!child<QSpinBox>("sbPort")->isEnabled());
    QVERIFY(child<QPushButton>("pbDisconnect")->isEnabled());
    QVERIFY(!child<QCheckBox>("cbEcho")->isChecked());

    // The debug box starts hidden; showing it clears it, and Löschen clears it too.
    auto* pDebugBox = child<QGroupBox>("gbDebug");
    auto* pDebug = child<QTextBrowser>("tbDebug");
    auto* pDebugCheck = child<QCheckBox>("cbDebug");
    QVERIFY(!pDebugBox->isVisible());
    pDebug->append(QStringLiteral("old"));
    pDebugCheck->click();
    QVERIFY(pDebugBox->isVisible());
    QVERIFY(pDebug->toPlainText().isEmpty());
    pDebug->append(QStringLiteral("line"));
    child<QPushButton>("pbClear")->click();
    QVERIFY(pDebug->toPlainText().isEmpty());
    pDebugCheck->click();
    QVERIFY(!pDebugBox->isVisible());

    // Grid lines at 10 .. 290 without the centre, then the two axes through (150, 150).
    auto* pView = child<QGraphicsView>("graphicsView");
    QCOMPARE(pView->scene(), m_pTester->scene());
    QCOMPARE(pView->size(), QSize(300, 300));
    QList<QLineF> lstGrid, lstAxes;
    // Ascending order lists the items from the bottom up, and items of equal height in the order
    // they were added. The comparison of lstAxes below relies on that: the vertical axis has to
    // come before the horizontal one.
    for (QGraphicsItem* pItem : m_pTester->scene()->items(Qt::AscendingOrder)) {
        auto* pLine = qgraphicsitem_cast<QGraphicsLineItem*>(pItem);
        QVERIFY(pLine);
        QCOMPARE(pLine->pen().width(), 1);
        (pLine->pen().color() == QColor(Qt::gray) ? lstGrid : lstAxes) << pLine->line();
    }
    // From 10 to 290 in steps of 20 there are 15 places; without 150, 14 remain, and two
    // directions make 28. The step is also the width of one joystick unit: position -7 lies at 150
    // - 140 = 10 and 7 at 290, so the grid ends where the joystick does.
    QCOMPARE(lstGrid.size(), 28);
    QVERIFY(lstGrid.contains(QLineF(10, 10, 10, 290)));
    QVERIFY(lstGrid.contains(QLineF(10, 290, 290, 290)));
    QVERIFY(lstGrid.contains(QLineF(130, 10, 130, 290)));
    QVERIFY(!lstGrid.contains(QLineF(150, 10, 150, 290)));
    QCOMPARE(lstAxes, (QList<QLineF>{QLineF(150, 0, 150, 325), QLineF(0, 150, 325, 150)}));
}

void TstTarnCheck::englishCatalog()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/language/Resources/lan_en.qm")));
    QCoreApplication::installTranslator(&translator);
    // The form takes its texts while it is being built, so the translator has to be installed
    // before the constructor and can go right after it. If it stayed, the later tests would run
    // with the English texts as well.
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(child<QGroupBox>("groupBox")->title(), QStringLiteral("Connection"));
    QCOMPARE(child<QPushButton>("pbConnect")->text(), QStringLiteral("Connect"));
    QCOMPARE(child<QPushButton>("pbDisconnect")->text(), QStringLiteral("Disconnect"));
    QCOMPARE(child<QPushButton>("pbClear")->text(), QStringLiteral("Clear"));
    QCOMPARE(child<QCheckBox>("cbEcho")->text(), QStringLiteral("LCD-Echo"));
}

void TstTarnCheck::portClamped_data()
{
    QTest::addColumn<int>("iPort");
    QTest::addColumn<int>("iShown");
    QTest::newRow("0 (empty or not numeric)") << 0 << 1024;
    QTest::newRow("below 1024") << 500 << 1024;
    QTest::newRow("in range") << 7100 << 7100;
    QTest::newRow("above 65535") << 70000 << 65535;
}

void TstTarnCheck::portClamped()
{
    QFETCH(int, iPort);
    QFETCH(int, iShown);
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), iPort);
    QCOMPARE(child<QSpinBox>("sbPort")->value(), iShown);
    QVERIFY(m_pTester->isConnected());
    // The tester listens on the port shown.
    QUdpSocket probe;
    // This bind has to fail: it shows that the tester really holds the clamped port and doesn't
    // just display it in the spin box.
    QVERIFY(!probe.bind(QHostAddress::AnyIPv4, static_cast<quint16>(iShown)));
}

void TstTarnCheck::busyPortAndDisconnect()
{
    QVERIFY(startKeyboards({{QStringLiteral("192.168.0.31"), QStringLiteral(R"({ "joystick": [3, -2] })")}}));
    QUdpSocket busy;
    // Taken before the tester is built, because the tester tries to connect in its constructor
    // already.
    QVERIFY(busy.bind(QHostAddress::AnyIPv4, kPort));

    // A port in use leaves it disconnected without a word; another port can be tried.
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    QVERIFY(!m_pTester->isConnected());
    QVERIFY(child<QPushButton>("pbConnect")->isEnabled());
    QVERIFY(child<QSpinBox>("sbPort")->isEnabled());
    QVERIFY(!child<QPushButton>("pbDisconnect")->isEnabled());
    busy.close();
    child<QPushButton>("pbConnect")->click();
    QVERIFY(m_pTester->isConnected());
    QVERIFY(!child<QSpinBox>("sbPort")->isEnabled());

    QVERIFY(play(QStringLiteral("192.168.0.31")));
    QTRY_VERIFY(painter(QStringLiteral("192.168.0.31")));
    // Remembered so that the check for 30 items after the disconnect means something: it proves
    // that the keyboard had added items which then had to go.
    const int iItemsWithKeyboard = m_pTester->scene()->items().size();

    // Trennen: the keyboard's drawing goes, the port is free, nothing more comes in.
    child<QPushButton>("pbDisconnect")->click();
    QVERIFY(!m_pTester->isConnected());
    QVERIFY(m_pTester->painters().isEmpty());
    QCOMPARE(m_pTester->scene()->items().size(), 30);
    QVERIFY(iItemsWithKeyboard > 30);
    QVERIFY(child<QPushButton>("pbConnect")->isEnabled());
    QVERIFY(child<QSpinBox>("sbPort")->isEnabled());
    QVERIFY(!child<QPushButton>("pbDisconnect")->isEnabled());
    QVERIFY(busy.bind(QHostAddress::AnyIPv4, kPort));
    // The port is released again so that the following play can't fail to reach the tester merely
    // because another socket holds it. If the tester were still listening, a painter would appear
    // within the 300 ms.
    busy.close();
    QVERIFY(play(QStringLiteral("192.168.0.31")));
    QTest::qWait(300);
    QVERIFY(m_pTester->painters().isEmpty());
}

void TstTarnCheck::positions_data()
{
    QTest::addColumn<QString>("sSteps");
    QTest::addColumn<int>("iX");
    QTest::addColumn<int>("iY");
    QTest::addColumn<QStringList>("lstHex");

    // The rows show how a position is packed. The upper digit of the second byte is the amount of
    // x and its lowest three bits the amount of y; bit 0x08 there marks a positive x, and bit 0x20
    // in the first byte a negative y. So 23 3A reads as 3 with 0x08 set, x = 3, and 2 with 0x20
    // set, y = -2. In 20 73 the 0x08 is missing, which makes x = -7, and y is -3.
    QTest::newRow("(3, -2)") << QStringLiteral(R"({ "joystick": [3, -2] })") << 3 << -2 << QStringList{"233A"};
    QTest::newRow("corners") << QStringLiteral(R"({ "joystick": [7, 7] }, { "waitMs": 20, "joystick": [-7, 7] })") << -7
                             << 7 << QStringList{"037F", "0377"};
    QTest::newRow("bytes 20 73") << QStringLiteral(R"({ "bytes": "2073" })") << -7 << -3 << QStringList{"2073"};
    QTest::newRow("back to rest") << QStringLiteral(R"({ "joystick": [-4, 5] }, { "waitMs": 20, "joystick": [0, 0] })")
                                  << 0 << 0 << QStringList{"0345", "0300"};
    // The button's datagram has two bytes like a position but starts with 83 instead of 03. If its
    // second byte 3B were read as a position, the cursor would jump away from (2, 1).
    QTest::newRow("a button keeps the place")
        << QStringLiteral(R"({ "joystick": [2, 1] }, { "waitMs": 20, "button": 59 })") << 2 << 1
        << QStringList{"0329", "833B"};
    // Datagrams of three bytes and of one byte. The first starts with the bytes of (3, -2), so a
    // tester that ignored the length would move there. A painter is still made for the sender, and
    // it stays at (0, 0).
    QTest::newRow("other lengths are logged only")
        << QStringLiteral(R"({ "bytes": "233a00" }, { "waitMs": 20, "bytes": "23" })") << 0 << 0
        << QStringList{"233A00", "23"};
}

void TstTarnCheck::positions()
{
    QFETCH(QString, sSteps);
    QFETCH(int, iX);
    QFETCH(int, iY);
    QFETCH(QStringList, lstHex);

    const QString sIp = QStringLiteral("192.168.0.31");
    QVERIFY(startKeyboards({{sIp, sSteps}}));
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    const QDateTime now(QDate(2024, 5, 6), QTime(9, 5, 7, 42));
    // A fixed clock makes the time in the debug lines predictable: 9:05:07 and 42 ms must appear
    // as 09:05:07.042, with leading zeros in every part.
    m_pTester->setClock([now] { return now; });
    QVERIFY(play(sIp));

    // One debug line per datagram, whether the debug box is shown or not.
    auto* pDebug = child<QTextBrowser>("tbDebug");
    QStringList lstLines;
    for (const QString& sHex : lstHex)
        lstLines << sIp + QStringLiteral(": 09:05:07.042: ") + sHex;
    // Waiting for the whole text also makes sure that the last datagram has been handled. Only
    // then is the final position settled for rows with two steps, such as "corners", which passes
    // (7, 7) on its way to (-7, 7).
    QTRY_COMPARE(pDebug->toPlainText(), lstLines.join(QLatin1Char('\n')));

    TarnPainter* pPainter = painter(sIp);
    QVERIFY(pPainter);
    QCOMPARE(pPainter->x(), iX);
    QCOMPARE(pPainter->y(), iY);
    QCOMPARE(pPainter->cursor()->scene(), m_pTester->scene());
    // One joystick unit is 20 scene units from the centre at 150. For (3, -2) that gives (210,
    // 110); y is not turned round, so a positive y lies further down in the view.
    QCOMPARE(pPainter->cursor()->pos(), QPointF(150 + 20 * iX, 150 + 20 * iY));
    QCOMPARE(pPainter->pointerLine()->line(), QLineF(150, 150, 150 + 20 * iX, 150 + 20 * iY));
    QCOMPARE(lineItems(m_pTester->scene()), 31);
}

void TstTarnCheck::echoToDisplay()
{
    const QString sFirst = QStringLiteral("192.168.0.31"), sSecond = QStringLiteral("192.168.0.32");
    // 18 keys with two releases in between; the second keyboard's keys come after a reconnect.
    QList<int> lstFirst;
    for (int i = 0; i < 18; ++i) {
        // Codes 0x21 to 0x32. The releases follow the 4th and the 16th key; the second one falls
        // exactly where the display line is full, and it must neither clear the line nor count as
        // a key.
        lstFirst << 0x21 + i;
        if (i == 3 || i == 15)
            lstFirst << 0x00;
    }
    // The 19th key checks the overflow: 0xF0 + 0x20 is 0x110, of which the echo keeps only the low
    // byte 0x10.
    lstFirst << 0xF0;
    const QList<int> lstSecond = {0x3B, 0x00, 0x3D};
    QVERIFY(startKeyboards({{sFirst, presses(lstFirst)}, {sSecond, presses(lstSecond)}}));

    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    // Echo off: nothing goes back.
    QVERIFY(play(sSecond));
    // Three datagrams, the release included, make three debug lines and so two line breaks. Once
    // they are logged, the tester has seen them all, and an echo sent by mistake would reach the
    // record within the next 100 ms.
    QTRY_COMPARE(child<QTextBrowser>("tbDebug")->toPlainText().count(QLatin1Char('\n')), lstSecond.size() - 1);
    QTest::qWait(100);
    QCOMPARE(echoes(m_site, sSecond), QList<QByteArray>());

    // The counter belongs to the application: the expectation starts from wherever it stands.
    int iCounter = TarnCheck::echoCounter();
    // Builds the echoes for a list of codes and moves iCounter on as it goes, so consecutive calls
    // continue the same display line. Releases are skipped. A key that finds the counter at 0 or
    // 16 is preceded by 16 spaces that clear the line, and then the character follows, raised by
    // 0x20: 0x21 becomes 0x41.
    const auto expect = [&iCounter](const QList<int>& lstCodes) {
        QList<QByteArray> lstExpected;
        for (int iCode : lstCodes) {
            if (iCode == 0)
                continue;
            if (iCounter % 16 == 0)
                lstExpected << QByteArray::fromHex("837d") + QByteArray(16, ' ');
            // After the first key the counter runs from 1 to 16 and never returns to 0. With 19
            // keys from 0, the 16th leaves it at 16, the 17th clears the line and sets it to 1,
            // and the 19th ends at 3.
            iCounter = iCounter % 16 + 1;
            lstExpected << QByteArray::fromHex("837d") + char((iCode + 0x20) & 0xFF);
        }
        return lstExpected;
    };
    // Holds only while no test before this one switches the echo on, because the counter lives as
    // long as the program. A new test that echoes has to come after this one.
    QCOMPARE(iCounter, 0); // first echo of this program: the line is cleared first

    child<QCheckBox>("cbEcho")->setChecked(true);
    QVERIFY(play(sFirst));
    const QList<QByteArray> lstFirstExpected = expect(lstFirst);
    QCOMPARE(lstFirstExpected.count(QByteArray::fromHex("837d") + QByteArray(16, ' ')), 2);
    QTRY_COMPARE(echoes(m_site, sFirst), lstFirstExpected);
    // The echo at index 0 is the clearing of the line, so the first key's character is at index 1.
    QCOMPARE(echoes(m_site, sFirst).at(1), QByteArray::fromHex("837d41"));
    QCOMPARE(echoes(m_site, sFirst).last(), QByteArray::fromHex("837d10"));
    QCOMPARE(TarnCheck::echoCounter(), 3);

    // Trennen and Verbinden keep the count: no clear line in front of the next key.
    child<QPushButton>("pbDisconnect")->click();
    child<QPushButton>("pbConnect")->click();
    QVERIFY(m_pTester->isConnected());
    QVERIFY(play(sSecond));
    QTRY_COMPARE(echoes(m_site, sSecond), expect(lstSecond));
    QCOMPARE(echoes(m_site, sSecond).size(), 2);

    // And so does a new tester (the old one gives up the port first).
    m_pTester.reset();
    // The reset above can't be left to this assignment: make_unique would build the new tester
    // while the old one still held the port, and the new one would start disconnected.
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    child<QCheckBox>("cbEcho")->setChecked(true);
    // Three from the first keyboard plus two keys of the second, 0x3B and 0x3D. The release
    // between them doesn't count.
    QCOMPARE(TarnCheck::echoCounter(), 5);
    QVERIFY(play(sSecond));
    QTRY_COMPARE(echoes(m_site, sSecond).size(), 4);
    QCOMPARE(echoes(m_site, sSecond).mid(2), expect(lstSecond));
}

void TstTarnCheck::forgetSilentKeyboards()
{
    const QString sQuiet = QStringLiteral("192.168.0.31"), sTalking = QStringLiteral("192.168.0.32");
    QVERIFY(startKeyboards({{sQuiet, QStringLiteral(R"({ "joystick": [3, -2] })")},
                            {sTalking, QStringLiteral(R"({ "joystick": [-1, 4] })")}}));
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    // The tester's clock stands still where the test puts it; only its one-second check runs on.
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 0));
    QDateTime now = start;
    // The lambda reads the variable by reference, so each assignment to now below moves the
    // tester's clock at once.
    m_pTester->setClock([&now] { return now; });
    QVERIFY(play(sQuiet));
    QVERIFY(play(sTalking));
    QTRY_COMPARE(m_pTester->painters().size(), 2);
    TarnPainter* pQuiet = painter(sQuiet);
    // The painter is watched through its destroyed signal, because pQuiet must not be used any
    // more once the tester has forgotten the keyboard.
    QSignalSpy quietGone(pQuiet, &QObject::destroyed);
    const int iItemsOfTwo = m_pTester->scene()->items().size();

    // Five whole seconds and a little more: still there after two checks.
    now = start.addMSecs(5999);
    // Gives the second keyboard a fresh time at 5.999 s. At 6 s it has been silent for only 1 ms,
    // whereas the first one has been silent for the full six seconds and has to go.
    QVERIFY(play(sTalking));
    QTest::qWait(2100);
    QCOMPARE(m_pTester->painters().size(), 2);

    // Six seconds silent: gone within the next check, items and all; the other one stays.
    now = start.addSecs(6);
    // The timeout leaves room for one of the checks that run every second, plus some slack.
    QTRY_COMPARE_WITH_TIMEOUT(quietGone.count(), 1, 1500);
    QCOMPARE(m_pTester->painters().keys(), QStringList{sTalking});
    // Each keyboard adds three items to the scene, its cursor and its pointer line among them. All
    // three have to go with the painter.
    QCOMPARE(m_pTester->scene()->items().size(), iItemsOfTwo - 3);

    // Heard again: a fresh painter with a fresh target.
    QVERIFY(play(sQuiet));
    QTRY_VERIFY(painter(sQuiet));
    QCOMPARE(painter(sQuiet)->x(), 3);
    QVERIFY(!painter(sQuiet)->gameOn());
    QCOMPARE(painter(sQuiet)->target()->x(), -35.0);
    QCOMPARE(m_pTester->scene()->items().size(), iItemsOfTwo);
}

void TstTarnCheck::beep_data()
{
    QTest::addColumn<QStringList>("lstPositions"); // one keyboard each, played in this order
    QTest::addColumn<int>("iBeeps");
    QTest::newRow("two at rest never beep") << QStringList{"[0, 0]", "[0, 0]"} << 0;
    QTest::newRow("two meet at (3, -2)") << QStringList{"[3, -2]", "[3, -2]"} << 1;
    QTest::newRow("x alike, y not") << QStringList{"[3, -2]", "[3, 2]"} << 0;
    // A keyboard beeps once for each other one at its place. The second finds one there and the
    // third finds two, which makes 1 + 2 = 3.
    QTest::newRow("a third one joins two") << QStringList{"[3, -2]", "[3, -2]", "[3, -2]"} << 3;
    QTest::newRow("one alone at (7, 7)") << QStringList{"[7, 7]"} << 0;
}

void TstTarnCheck::beep()
{
    QFETCH(QStringList, lstPositions);
    QFETCH(int, iBeeps);

    // The real sounds in the working folder, so playing them runs too (with or without an audio device).
    QDir().mkpath(QStringLiteral("sounds"));
    const QDir builtSounds(qEnvironmentVariable("LORIMET_BUILD_DIR") + QStringLiteral("/sounds"));
    QVERIFY(QFile::copy(builtSounds.filePath(QStringLiteral("beep.wav")), QStringLiteral("sounds/beep.wav")));

    QList<Keyboard> lstKeyboards;
    for (int i = 0; i < lstPositions.size(); ++i)
        lstKeyboards << Keyboard{QStringLiteral("192.168.0.%1").arg(31 + i),
                                 QStringLiteral(R"({ "joystick": %1 })").arg(lstPositions.at(i))};
    QVERIFY(startKeyboards(lstKeyboards));
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    QSignalSpy sounds(m_pTester.get(), &TarnCheck::soundPlayed);
    // One batch per keyboard: each plays once the one before has been drawn.
    for (int i = 0; i < lstKeyboards.size(); ++i) {
        QVERIFY(play(lstKeyboards.at(i).sIp));
        // Playing the next script only after this painter exists fixes the order of arrival. The
        // wait of 100 ms after the loop then lets surplus beeps show up before they are counted.
        QTRY_COMPARE(m_pTester->painters().size(), i + 1);
    }
    QTest::qWait(100);
    QCOMPARE(sounds.count(), iBeeps);
    for (const QList<QVariant>& lstArguments : qAsConst(sounds))
        QCOMPARE(lstArguments.first().toString(), QStringLiteral("sounds/beep.wav"));

    // The next datagram of a keyboard that stands where others do beeps again, once for each of them.
    if (lstKeyboards.size() < 2)
        return;
    sounds.clear();
    QVERIFY(m_site.command(QStringLiteral("play ") + lstKeyboards.first().sIp));
    QTest::qWait(300);
    // In the rows that beep, all keyboards stand at the same place, so the first one meets all the
    // others: one beep with two keyboards, two with three.
    QCOMPARE(sounds.count(), iBeeps > 0 ? lstKeyboards.size() - 1 : 0);
}

void TstTarnCheck::unlockThroughKeyboard()
{
    // (7, 7) with a press, (-7, -7) with a press within two seconds, then two seconds without.
    const QString sIp = QStringLiteral("192.168.0.31");
    QVERIFY(startKeyboards({{sIp, QStringLiteral(R"({ "joystick": [7, 7] }, { "waitMs": 50, "button": 62 },
                                                    { "waitMs": 50, "joystick": [-7, -7] },
                                                    { "waitMs": 200, "button": 63 })")}}));
    m_pTester = std::make_unique<TarnCheck>(nullptr, Qt::WindowFlags(), kPort);
    QVERIFY(play(sIp));
    // Checks for the painter first, as there is none before the first datagram. State 2 is reached
    // once both corners have been pressed, and from here on the two quiet seconds run.
    QTRY_VERIFY(painter(sIp) && painter(sIp)->unlockState() == 2);
    TarnPainter* pPainter = painter(sIp);
    QVERIFY(!pPainter->gameOn());
    QTest::qWait(1500);
    // After 1.5 s the game must still be off, so that a start without the full quiet time is
    // noticed. The wait below allows another 1.5 s, enough for the rest of the two seconds.
    QVERIFY(!pPainter->gameOn());
    QTRY_VERIFY_WITH_TIMEOUT(pPainter->gameOn(), 1500);
    QCOMPARE(pPainter->cursor()->scene(), nullptr);
    QCOMPARE(pPainter->crosshair()->scene(), m_pTester->scene());
    // The crosshair's position is 16 less than the point it stands for, so 134 means the centre at
    // 150. It starts there although the joystick was last at (-7, -7).
    QCOMPARE(pPainter->crosshair()->pos(), QPointF(134, 134));
    // Back to the grid and axes alone: the pointer line leaves the scene together with the cursor
    // when the game starts.
    QCOMPARE(lineItems(m_pTester->scene()), 30);

    // The target moves by itself now; the joystick moves the crosshair.
    const qreal dTargetX = pPainter->target()->x();
    QTRY_VERIFY(pPainter->target()->x() != dTargetX);
    QVERIFY(play(sIp));
    // The script ends at (-7, -7), which is 7 * 20 = 140 units from the start in both directions,
    // so the crosshair ends at (-6, -6). On the way it passes the place for (7, 7), hence the wait
    // for the final one.
    QTRY_COMPARE(pPainter->crosshair()->pos(), QPointF(134 - 140, 134 - 140));
    QCOMPARE(lineItems(m_pTester->scene()), 30);
    QVERIFY(pPainter->gameOn());
}

void TstTarnCheck::soundsAreBuilt_data()
{
    QTest::addColumn<QString>("sName");
    QTest::newRow("beep") << QStringLiteral("beep.wav");
    QTest::newRow("warning") << QStringLiteral("warning.wav");
}

void TstTarnCheck::soundsAreBuilt()
{
    QFETCH(QString, sName);
    QFile file(qEnvironmentVariable("LORIMET_BUILD_DIR") + QStringLiteral("/sounds/") + sName);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray ba = file.readAll();
    // More than the 44 bytes of the header. The reads at fixed offsets below depend on this check,
    // and it also demands some sound data.
    QVERIFY(ba.size() > 44);
    const auto le32 = [&ba](int i) { return qFromLittleEndian<quint32>(ba.constData() + i); };
    const auto le16 = [&ba](int i) { return qFromLittleEndian<quint16>(ba.constData() + i); };
    QCOMPARE(ba.left(4), QByteArray("RIFF"));
    // RIFF sizes don't count the eight bytes of their own name and size field. The data size at
    // offset 40 has to cover everything after the header, so a further chunk behind the samples
    // would fail the check.
    QCOMPARE(le32(4), quint32(ba.size() - 8));
    QCOMPARE(ba.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(le16(20), quint16(1)); // PCM
    const quint32 iByteRate = le32(28);
    QCOMPARE(ba.mid(36, 4), QByteArray("data"));
    QCOMPARE(le32(40), quint32(ba.size() - 44));
    // Short: a tenth of a second to half a second.
    const double dSeconds = double(le32(40)) / iByteRate;
    QVERIFY2(dSeconds >= 0.1 && dSeconds <= 0.5, qPrintable(QString::number(dSeconds)));
    // Neither silent nor clipped.
    qint16 iPeak = 0;
    // Reads the samples as signed 16-bit little-endian values from the end of the header on. The
    // condition i + 1 keeps the last read inside the data if the size is odd.
    for (int i = 44; i + 1 < ba.size(); i += 2)
        iPeak = qMax<qint16>(iPeak, qAbs(qFromLittleEndian<qint16>(ba.constData() + i)));
    QVERIFY2(iPeak > 8000 && iPeak < 32000, qPrintable(QString::number(iPeak)));
}

void TstTarnCheck::openFromWindow_data()
{
    QTest::addColumn<QString>("sDevice");
    QTest::addColumn<int>("iPort");
    QTest::newRow("Kestrel, port 7100")
        << QStringLiteral(R"({ "type": "ZIZ", "ip": "192.168.0.31", "hw": "1", "remotePort": 7100 })") << 7100;
    // The configured port is below the allowed range, so the tester opened from the window has to
    // raise it to 1024, just as portClamped() expects of one built directly.
    QTest::newRow("Merlin, port 500") << QStringLiteral(
                                             R"({ "type": "MRL", "ip": "192.168.0.31", "hw": "2", "remotePort": 500 })")
                                      << 1024;
}

void TstTarnCheck::openFromWindow()
{
    QFETCH(QString, sDevice);
    QFETCH(int, iPort);
    const QByteArray baSite = QStringLiteral(R"({ "devices": [ %1 ] })").arg(sDevice).toUtf8();
    QVERIFY(openDevice(m_site, baSite, QStringLiteral("192.168.0.31"),
                       "[APPLICATION]\nTEST_BUTTON=true\n[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n"));
    QVERIFY(readConfig());
    auto* pTest = widget<QPushButton>("pbTest");
    QVERIFY(pTest->isEnabled());

    ModalDriver driver;
    int iShownPort = 0;
    bool bConnected = false;
    QPointer<QDialog> pTester;
    // The click opens the tester as a modal dialog, and the second lambda works on it while it is
    // open. A QVERIFY in there leaves only the lambda, so port and connection state are copied out
    // and compared after the dialog has closed.
    QVERIFY(driver.drive([pTest] { pTest->click(); },
                         [&](QDialog* pDialog) {
                             pTester = pDialog;
                             auto* pCheck = qobject_cast<TarnCheck*>(pDialog);
                             QVERIFY(pCheck);
                             QCOMPARE(pDialog->parentWidget(), m_pWindow.get());
                             iShownPort = ModalDriver::child<QSpinBox>(pDialog, "sbPort")->value();
                             bConnected = pCheck->isConnected();
                             pDialog->reject();
                         }));
    QVERIFY(!driver.closedByDriver());
    QCOMPARE(iShownPort, iPort);
    QVERIFY(bConnected);
    // Deleted once closed, and its port is free again.
    QVERIFY(pTester.isNull());
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress::AnyIPv4, static_cast<quint16>(iPort)));
}

QTEST_MAIN(TstTarnCheck)
#include "tst_tarncheck.moc"
