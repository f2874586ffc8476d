// The keyboard tester's pieces without a socket: what a keyboard datagram means, what goes back to
// its display, and how one keyboard's cursor, pointer line and target game follow its datagrams.
#include "tarndatagram.h"
#include "tarnpainter.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPen>
#include <QRadialGradient>
#include <QSignalSpy>
#include <QTest>
#include <QTime>

namespace {
QByteArray bytes(const char* pHex)
{
    return QByteArray::fromHex(pHex);
}

// Counts line items in the whole scene, not those of one painter. The scenes it is used on hold no
// grid, so the result is the number of pointer lines.
int lineCount(const QGraphicsScene& scene)
{
    int iCount = 0;
    for (QGraphicsItem* pItem : scene.items())
        iCount += qgraphicsitem_cast<QGraphicsLineItem*>(pItem) ? 1 : 0;
    return iCount;
}
} // namespace

// addColumn() and QFETCH look a column's type up in Qt's meta-type system, so the enum has to be
// declared there before decode_data() can use it.
Q_DECLARE_METATYPE(TarnDatagram::Kind)

class TstTarnPainter : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void echoSequence();
    void debugLine();
    void cursorButtons_data();
    void cursorButtons();
    void pointerFollowsJoystick();
    void unlock_data();
    void unlock();
    void gameHitAndTargetRow();
    void itemsLeaveWithPainter();
};

// The rows pin the bit layout: the top three bits of byte 0 tell a button from a joystick, bit 5
// of byte 0 makes y negative, and byte 1 holds both magnitudes and the x sign.
void TstTarnPainter::decode_data()
{
    QTest::addColumn<QByteArray>("baDatagram");
    QTest::addColumn<TarnDatagram::Kind>("kind");
    QTest::addColumn<int>("iButton");
    QTest::addColumn<int>("iX");
    QTest::addColumn<int>("iY");

    using K = TarnDatagram::Kind;
    // 0x73 is 0111 0011: x magnitude 7 with bit 3 clear gives -7, y magnitude is 3; bit 5 of 0x20
    // turns y into -3.
    QTest::newRow("x bit 3 clear: negative; y negative") << bytes("2073") << K::Joystick << 0 << -7 << -3;
    QTest::newRow("x bit 3 set: positive; y positive") << bytes("033a") << K::Joystick << 0 << 3 << 2;
    QTest::newRow("(3, -2) as a keyboard sends it") << bytes("233a") << K::Joystick << 0 << 3 << -2;
    QTest::newRow("rest") << bytes("0300") << K::Joystick << 0 << 0 << 0;
    QTest::newRow("only the low 3 bits count") << bytes("00ff") << K::Joystick << 0 << 7 << 7;
    // 0xA0 & 0xE0 is 0xA0, not 0x80, so bit 7 alone does not make a button. Bit 5 then acts as the
    // y sign.
    QTest::newRow("bit 7 and bit 5 of byte 0: no button") << bytes("a011") << K::Joystick << 0 << -1 << -1;
    QTest::newRow("button") << bytes("833e") << K::Button << 0x3e << 0 << 0;
    QTest::newRow("button released") << bytes("8300") << K::Button << 0 << 0 << 0;
    QTest::newRow("button, bus address 16..31") << bytes("9f3b") << K::Button << 0x3b << 0 << 0;
    QTest::newRow("one byte") << bytes("83") << K::Other << 0 << 0 << 0;
    QTest::newRow("three bytes") << bytes("833e00") << K::Other << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << K::Other << 0 << 0 << 0;
}

void TstTarnPainter::decode()
{
    QFETCH(QByteArray, baDatagram);
    QFETCH(TarnDatagram::Kind, kind);
    QFETCH(int, iButton);
    QFETCH(int, iX);
    QFETCH(int, iY);

    const TarnDatagram::Event event = TarnDatagram::decode(baDatagram);
    QCOMPARE(event.kind, kind);
    QCOMPARE(event.iButton, iButton);
    QCOMPARE(event.iX, iX);
    QCOMPARE(event.iY, iY);
}

void TstTarnPainter::echoSequence()
{
    const QByteArray baClear = bytes("837d") + QByteArray(16, ' ');
    int iCounter = 0;
    QList<QByteArray> lstSent;
    // 33 keys: cleared before the 1st, the 17th and the 33rd.
    for (int i = 0; i < 33; ++i)
        lstSent << TarnDatagram::echo(bytes("8321"), &iCounter);
    // 33 characters and 3 clear lines make 36. The clear lines sit at 0, 17 and 34, with 16
    // characters after each of the first two; the last is followed by a single character, which
    // leaves the counter at 1.
    QCOMPARE(lstSent.size(), 36);
    QCOMPARE(lstSent.at(0), baClear);
    QCOMPARE(lstSent.at(1), bytes("837d41"));
    QCOMPARE(lstSent.at(17), baClear);
    QCOMPARE(lstSent.at(34), baClear);
    QCOMPARE(lstSent.count(baClear), 3);
    QCOMPARE(iCounter, 1);

    // Nothing, and no count, for a release, a joystick, a bus address of 16 or more and other lengths.
    for (const QByteArray& ba : {bytes("8300"), bytes("233a"), bytes("9321"), bytes("832100"), bytes("83")})
        QVERIFY2(TarnDatagram::echo(ba, &iCounter).isEmpty(), ba.toHex().constData());
    QCOMPARE(iCounter, 1);

    // The character wraps at 256.
    QCOMPARE(TarnDatagram::echo(bytes("85f0"), &iCounter), QList<QByteArray>{bytes("857d10")});
    // 0xE0 + 0x20 is 0x100, cut to 0x00. The counter stands at 2 here, so no clear line comes
    // before the character.
    QCOMPARE(TarnDatagram::echo(bytes("85e0"), &iCounter), QList<QByteArray>{bytes("857d00")});
}

void TstTarnPainter::debugLine()
{
    QCOMPARE(TarnDatagram::debugLine(QStringLiteral("192.168.0.31"), QTime(9, 5, 7, 42), bytes("2073ab")),
             QStringLiteral("192.168.0.31: 09:05:07.042: 2073AB"));
}

// Half size and gradient radius are separate columns because green and blue change only the brush,
// not the rectangle.
void TstTarnPainter::cursorButtons_data()
{
    QTest::addColumn<QByteArray>("baFirst");
    QTest::addColumn<QByteArray>("baSecond");
    QTest::addColumn<int>("iHalfSize");
    QTest::addColumn<int>("iRadius");
    QTest::addColumn<QColor>("colour");

    const QByteArray baNone = bytes("0300");
    QTest::newRow("start") << baNone << baNone << 10 << 10 << QColor(Qt::red);
    QTest::newRow("0x3B large") << baNone << bytes("833b") << 15 << 15 << QColor(Qt::red);
    QTest::newRow("0x3D small") << baNone << bytes("833d") << 5 << 5 << QColor(Qt::red);
    // 0x3B sets the half size to 15; 0x3E then recolours without resizing, with a gradient of
    // radius 10 inside the larger circle.
    QTest::newRow("0x3E green keeps the size") << bytes("833b") << bytes("833e") << 15 << 10 << QColor(Qt::green);
    QTest::newRow("0x3F blue keeps the size") << bytes("833d") << bytes("833f") << 5 << 10 << QColor(Qt::blue);
    QTest::newRow("release restores") << bytes("833b") << bytes("8300") << 10 << 10 << QColor(Qt::red);
    QTest::newRow("other code changes nothing") << bytes("833d") << bytes("8341") << 5 << 5 << QColor(Qt::red);
}

void TstTarnPainter::cursorButtons()
{
    QFETCH(QByteArray, baFirst);
    QFETCH(QByteArray, baSecond);
    QFETCH(int, iHalfSize);
    QFETCH(int, iRadius);
    QFETCH(QColor, colour);

    // The scene is declared first so that it is destroyed last. The painter then deletes its items
    // while the scene still exists; in the other order the scene would delete them and the painter
    // would do so again.
    QGraphicsScene scene;
    TarnPainter painter(nullptr, &scene, QStringLiteral("192.168.0.31"));
    painter.applyDatagram(baFirst);
    painter.applyDatagram(baSecond);
    QGraphicsEllipseItem* pCursor = painter.cursor();
    QCOMPARE(pCursor->rect(), QRectF(-iHalfSize, -iHalfSize, 2 * iHalfSize, 2 * iHalfSize));
    QCOMPARE(pCursor->zValue(), 100.0);
    const QGradient* pGradient = pCursor->brush().gradient();
    QVERIFY(pGradient);
    QCOMPARE(pGradient->type(), QGradient::RadialGradient);
    const auto* pRadial = static_cast<const QRadialGradient*>(pGradient);
    QCOMPARE(pRadial->radius(), qreal(iRadius));
    QCOMPARE(pRadial->center(), QPointF(0, 0));
    const QGradientStops stops = pRadial->stops();
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops.first(), QGradientStop(0, QColor(Qt::white)));
    QCOMPARE(stops.last(), QGradientStop(1, colour));
}

void TstTarnPainter::pointerFollowsJoystick()
{
    QGraphicsScene scene;
    TarnPainter painter(nullptr, &scene, QStringLiteral("192.168.0.31"));
    QCOMPARE(painter.cursor()->pos(), QPointF(150, 150));
    QCOMPARE(painter.pointerLine(), nullptr);

    painter.applyDatagram(bytes("233a")); // (3, -2)
    QCOMPARE(painter.cursor()->pos(), QPointF(210, 110));
    painter.applyDatagram(bytes("2073")); // (-7, -3)
    // 150 - 20 * 7 = 10 and 150 - 20 * 3 = 90. A datagram gives an absolute position, so the
    // earlier move to (210, 110) does not add up with it.
    QCOMPARE(painter.cursor()->pos(), QPointF(10, 90));
    QCOMPARE(lineCount(scene), 1);
    QGraphicsLineItem* pLine = painter.pointerLine();
    QCOMPARE(pLine->line(), QLineF(150, 150, 10, 90));
    QCOMPARE(pLine->pen().color(), QColor(Qt::red));
    QCOMPARE(pLine->pen().width(), 4);
    QCOMPARE(pLine->pen().style(), Qt::SolidLine);

    // Any datagram redraws, a button or one of another length, and still leaves one line.
    painter.applyDatagram(bytes("833b"));
    painter.applyDatagram(bytes("01020304"));
    QCOMPARE(painter.cursor()->pos(), QPointF(10, 90));
    QCOMPARE(lineCount(scene), 1);
    QCOMPARE(painter.x(), -7);
    QCOMPARE(painter.y(), -3);
}

void TstTarnPainter::unlock_data()
{
    QTest::addColumn<QList<QByteArray>>("lstDatagrams");
    QTest::addColumn<int>("iState");
    QTest::addColumn<bool>("bGameOn");

    // Decoded, these are (7, 7), (-7, -7) and (0, 0). Joystick datagrams leave the unlock state
    // alone; the green and blue presses between them move it.
    const QByteArray baUpperRight = bytes("0f7f"), baLowerLeft = bytes("2f77"), baMiddle = bytes("0f00");
    const QByteArray baGreen = bytes("833e"), baBlue = bytes("833f");
    QTest::newRow("(7, 7) then (-7, -7)") << QList<QByteArray>{baUpperRight, baGreen, baLowerLeft, baBlue} << 2 << true;
    QTest::newRow("the same button twice") << QList<QByteArray>{baUpperRight, baBlue, baLowerLeft, baBlue} << 2 << true;
    // A press at (-7, -7) in state 0 stays at 0, and the one at (7, 7) then counts as a first
    // step, so 1 is left.
    QTest::newRow("reversed order") << QList<QByteArray>{baLowerLeft, baGreen, baUpperRight, baBlue} << 1 << false;
    QTest::newRow("a press between") << QList<QByteArray>{baUpperRight, baGreen, baMiddle, baGreen, baLowerLeft, baBlue}
                                     << 0 << false;
    QTest::newRow("a third press at (-7, -7)")
        << QList<QByteArray>{baUpperRight, baGreen, baLowerLeft, baBlue, baGreen} << 0 << false;
    QTest::newRow("other buttons do not count")
        << QList<QByteArray>{baUpperRight, bytes("833b"), baLowerLeft, bytes("833d")} << 0 << false;
}

void TstTarnPainter::unlock()
{
    QFETCH(QList<QByteArray>, lstDatagrams);
    QFETCH(int, iState);
    QFETCH(bool, bGameOn);

    QGraphicsScene scene;
    TarnPainter painter(nullptr, &scene, QStringLiteral("192.168.0.31"));
    for (const QByteArray& ba : lstDatagrams)
        painter.applyDatagram(ba);
    // Read before check(), which sets the state back to 0 whether or not it turns the game on.
    QCOMPARE(painter.unlockState(), iState);
    // What the unlock timer does two seconds after the last press.
    painter.check();
    QCOMPARE(painter.unlockState(), 0);
    QCOMPARE(painter.gameOn(), bGameOn);
    QCOMPARE(painter.cursor()->scene() == &scene, !bGameOn);
    if (!bGameOn) {
        QCOMPARE(painter.crosshair(), nullptr);
        return;
    }
    QCOMPARE(painter.crosshair()->scene(), &scene);
    // check() places the crosshair as for a joystick at rest, although the joystick was last at
    // (-7, -7); the next datagram moves it by the stored position.
    QCOMPARE(painter.crosshair()->pos(), QPointF(134, 134));
    QCOMPARE(painter.crosshair()->zValue(), -1.0);
    QCOMPARE(painter.pointerLine(), nullptr);
    QVERIFY(!painter.crosshair()->pixmap().isNull());

    // From now on the joystick moves the crosshair; the cursor and its line stay away.
    painter.applyDatagram(bytes("233a"));
    QCOMPARE(painter.crosshair()->pos(), QPointF(194, 94));
    QCOMPARE(lineCount(scene), 0);
    QCOMPARE(painter.cursor()->scene(), nullptr);
}

void TstTarnPainter::gameHitAndTargetRow()
{
    QGraphicsScene scene;
    TarnPainter painter(nullptr, &scene, QStringLiteral("192.168.0.31"));
    QSignalSpy sounds(&painter, &TarnPainter::soundRequested);
    QGraphicsPixmapItem* pTarget = painter.target();
    QVERIFY(!pTarget->pixmap().isNull());
    QCOMPARE(pTarget->zValue(), -2.0);
    QCOMPARE(pTarget->x(), -35.0);
    QCOMPARE(int(pTarget->y()) % 20, 10);
    QVERIFY(painter.targetDx() >= 1 && painter.targetDx() <= 3);

    // Before the game is on, pressing over the target hits nothing.
    pTarget->setPos(painter.cursor()->pos());
    painter.applyDatagram(bytes("833e"));
    QCOMPARE(sounds.count(), 0);

    // The unlock sequence; the press above was made at (0, 0) and left the state at 0. check() is
    // called directly instead of waiting for the two-second timer.
    for (const char* pHex : {"0f7f", "833e", "2f77", "833f"})
        painter.applyDatagram(bytes(pHex));
    painter.check();
    QVERIFY(painter.gameOn());
    // Back to rest, so that redraw() holds the crosshair at (134, 134); the joystick was left at
    // (-7, -7), which would put it at (-6, -6).
    painter.applyDatagram(bytes("0300"));

    // A press with the target away from the crosshair misses ...
    pTarget->setPos(-100, -100);
    // The move timer already runs, but no events are handled between setPos() and the press, so it
    // cannot put the target back first.
    painter.applyDatagram(bytes("833f"));
    QCOMPARE(sounds.count(), 0);
    // ... one on it hits: the warning sound, and the target flees at 7 units a step.
    pTarget->setPos(painter.crosshair()->pos());
    painter.applyDatagram(bytes("833e"));
    QCOMPARE(sounds.count(), 1);
    QCOMPARE(sounds.first().first().toString(), QStringLiteral("sounds/warning.wav"));
    QCOMPARE(painter.targetDx(), 7);

    // The move timer runs it off the right edge; it comes back from the left on a row.
    QTRY_VERIFY_WITH_TIMEOUT(pTarget->x() > 300, 3000);
    // The flight goes on from the painter's own x, not from where setPos() put the item: from -35
    // at 7 units per 10 ms it passes 400 after 63 steps. At the highest restart speed, 3, x stays
    // below 0 for 11 steps, from -32 to -2, about 110 ms, and the polling has to meet that
    // stretch.
    QTRY_VERIFY_WITH_TIMEOUT(pTarget->x() < 0, 3000);
    QVERIFY(pTarget->x() >= -32);
    QCOMPARE(int(pTarget->y()) % 20, 10);
    QVERIFY(pTarget->y() >= 10 && pTarget->y() <= 270);
    QVERIFY(painter.targetDx() >= 1 && painter.targetDx() <= 3);
}

void TstTarnPainter::itemsLeaveWithPainter()
{
    // Run without and with the game, since the items differ: cursor, target and pointer line
    // before it; target and crosshair during it, with the cursor outside the scene but still to be
    // deleted.
    for (bool bGame : {false, true}) {
        QGraphicsScene scene;
        scene.addLine(0, 0, 10, 10);
        auto* pPainter = new TarnPainter(nullptr, &scene, QStringLiteral("192.168.0.31"));
        for (const char* pHex : {"0f7f", "833e", "2f77", "833f"})
            pPainter->applyDatagram(bytes(pHex));
        if (bGame)
            pPainter->check();
        QVERIFY(scene.items().size() > 2);
        delete pPainter;
        QCOMPARE(scene.items().size(), 1);
    }
}

// Gives the slots a GUI application, which QPixmap needs. The .moc file is included because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstTarnPainter)
#include "tst_tarnpainter.moc"
