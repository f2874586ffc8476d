// The device list draws its texts itself: each cell must come out where, and as, the style
// would draw it, plain text always.
#include "devicelistdelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>

namespace {
// Where a cell's text has ink: pixels that differ clearly from the cell's own background.
struct Ink
{
    QRect rect;
    int iPixels = 0;
};

Ink inkOf(const QImage& image, const QRect& cell)
{
    const QRgb background = image.pixel(cell.right() - 1, cell.top() + 1);
    Ink ink;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAbs(qGray(pixel) - qGray(background)) < 60)
                continue;
            ink.rect |= QRect(x, y, 1, 1);
            ++ink.iPixels;
        }
    }
    return ink;
}
} // namespace

class TstDeviceListDelegate : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsTheStyle_data();
    void drawsAsTheStyle();
};

void TstDeviceListDelegate::drawsAsTheStyle_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<int>("iColumnWidth");
    QTest::addColumn<bool>("bSelected");
    QTest::newRow("address") << QStringLiteral("192.168.0.20") << 200 << false;
    QTest::newRow("selected") << QStringLiteral("192.168.0.20") << 200 << true;
    QTest::newRow("markup stays text") << QStringLiteral("Halle <b>12</b> &amp; Tor") << 260 << false;
    QTest::newRow("cut to the column") << QStringLiteral("Stellwerk Nord, Schrank 4, Ebene 2") << 90 << false;
}

void TstDeviceListDelegate::drawsAsTheStyle()
{
    QFETCH(QString, sText);
    QFETCH(int, iColumnWidth);
    QFETCH(bool, bSelected);

    // The same row twice: drawn by the style's delegate, then by the list's own.
    QImage aImages[2];
    QRect cell;
    for (int i = 0; i < 2; ++i) {
        QTreeWidget tree;
        tree.setColumnCount(2);
        tree.header()->hide();
        tree.setRootIsDecorated(false);
        tree.resize(iColumnWidth + 100, 80);
        tree.header()->resizeSection(0, iColumnWidth);
        if (i == 1)
            tree.setItemDelegate(new DeviceListDelegate(&tree));
        QPixmap icon(16, 16);
        icon.fill(Qt::darkGreen);
        auto* pItem = new QTreeWidgetItem(&tree, QStringList{sText, QString()});
        pItem->setIcon(0, QIcon(icon));
        pItem->setSelected(bSelected);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        cell = tree.visualItemRect(pItem);
        cell.setWidth(iColumnWidth);
        // The icon is the style's either way: the text alone is compared.
        cell.setLeft(cell.left() + 16 + 8);
        aImages[i] = tree.viewport()->grab().toImage();
    }

    const Ink style = inkOf(aImages[0], cell);
    const Ink own = inkOf(aImages[1], cell);
    QVERIFY2(style.iPixels > 0, "the style drew no text");
    const QString sRects = QStringLiteral("style %1,%2 %3x%4, own %5,%6 %7x%8")
                               .arg(style.rect.x())
                               .arg(style.rect.y())
                               .arg(style.rect.width())
                               .arg(style.rect.height())
                               .arg(own.rect.x())
                               .arg(own.rect.y())
                               .arg(own.rect.width())
                               .arg(own.rect.height());
    for (int iEdge = 0; iEdge < 4; ++iEdge) {
        const int aiStyle[] = {style.rect.left(), style.rect.top(), style.rect.right(), style.rect.bottom()};
        const int aiOwn[] = {own.rect.left(), own.rect.top(), own.rect.right(), own.rect.bottom()};
        QVERIFY2(qAbs(aiStyle[iEdge] - aiOwn[iEdge]) <= 1, qPrintable(sRects));
    }
    // Light text on the selection blends a little heavier than the style's: a fifth apart at most.
    QVERIFY2(qAbs(style.iPixels - own.iPixels) * 5 <= style.iPixels,
             qPrintable(QStringLiteral("ink: style %1, own %2").arg(style.iPixels).arg(own.iPixels)));
}

QTEST_MAIN(TstDeviceListDelegate)
#include "tst_devicelistdelegate.moc"
