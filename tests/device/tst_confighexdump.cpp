// The 25-byte analysis dump of a configuration and where a parameter's bytes stand in it.
#include "confighexdump.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using Ranges = QList<QPair<int, int>>;

namespace {
// Bytes 0, 1, 2, ... so every byte's hex digits are unique within a line.
QByteArray counting(int iSize)
{
    QByteArray data;
    for (int i = 0; i < iSize; ++i)
        data.append(char(i));
    return data;
}
} // namespace

// QTest calls the _data slot first to fill a table, then runs the slot of the same name once for
// each row.
class TstConfigHexDump : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void highlight_data();
    void highlight();
};

void TstConfigHexDump::lines_data()
{
    QTest::addColumn<QByteArray>("baData");
    QTest::addColumn<QStringList>("lstLines");

    const QString sFullHex =
        QStringLiteral("78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78");
    // A full line is 25 hex pairs with 24 spaces between them, 74 characters, then one space and
    // 25 text characters: 100 in all, 101 with the line break.
    const QString sFull = sFullHex + QLatin1Char(' ') + QString(25, QLatin1Char('x'));
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("50 bytes: two full lines") << QByteArray(50, 'x') << QStringList{sFull, sFull};
    // A short line pads only its hex part: 2 digits and 72 spaces keep the text column at position
    // 75, and nothing follows the last character.
    QTest::newRow("51 bytes: one byte padded")
        << QByteArray(50, 'x') + 'y' << QStringList{sFull, sFull, "79" + QString(72, QLatin1Char(' ')) + " y"};
    QTest::newRow("unprintable bytes and lower-case hex")
        << QByteArray::fromHex("00 1f 20 7e 7f a0 ff 41")
        << QStringList{"00 1f 20 7e 7f a0 ff 41" + QString(51, ' ') + " ?? ~???A"};
}

void TstConfigHexDump::lines()
{
    QFETCH(QByteArray, baData);
    QFETCH(QStringList, lstLines);
    QCOMPARE(ConfigHexDump::lines(baData), lstLines);
}

void TstConfigHexDump::highlight_data()
{
    QTest::addColumn<int>("iOffset");
    QTest::addColumn<int>("iType");
    QTest::addColumn<int>("iBytes");
    QTest::addColumn<Ranges>("ranges");

    // A range runs from its first position up to, but not including, its second. Byte n starts at
    // 101 * (n / 25) + 3 * (n % 25), so byte 58 is at 2 * 101 + 8 * 3 = 226, and 4 bytes end at
    // 226 + 11 = 237.
    QTest::newRow("1 byte at 0") << 0 << 128 << 1 << Ranges{{0, 2}};
    // A field that crosses the line end needs two ranges, since the text column and the line break
    // lie between them: bytes 23 and 24 in 69 to 74, the other two from 101.
    QTest::newRow("address at 23 runs into the next line") << 23 << 1 << 4 << Ranges{{69, 74}, {101, 106}};
    QTest::newRow("address ending the line") << 21 << 2 << 4 << Ranges{{63, 74}};
    QTest::newRow("address at 58") << 58 << 1 << 4 << Ranges{{226, 237}};
    QTest::newRow("description at 20") << 20 << 5 << 24 << Ranges{{60, 74}, {101, 157}};
    QTest::newRow("MAC address at 44") << 44 << 4 << 6 << Ranges{{158, 175}};
    QTest::newRow("port at 24 splits its two bytes") << 24 << 3 << 2 << Ranges{{72, 74}, {101, 103}};
    QTest::newRow("baud rate 134") << 30 << 134 << 2 << Ranges{{116, 121}};
    QTest::newRow("serial format at 48") << 48 << 129 << 3 << Ranges{{170, 175}, {202, 204}};
    QTest::newRow("device address") << 70 << 130 << 1 << Ranges{{262, 264}};
    QTest::newRow("fixed") << 71 << 255 << 1 << Ranges{{265, 267}};
    QTest::newRow("unlisted code: one byte") << 75 << 42 << 1 << Ranges{{303, 305}};
}

void TstConfigHexDump::highlight()
{
    QFETCH(int, iOffset);
    QFETCH(int, iType);
    QFETCH(int, iBytes);
    // The alias is needed here: the comma between the template arguments would split the macro's
    // argument.
    QFETCH(Ranges, ranges);

    // The length counts 2 digits per byte and the spaces between the bytes, as if the field stood
    // on one line.
    QCOMPARE(ConfigHexDump::highlightLength(iType), 3 * iBytes - 1);
    QCOMPARE(ConfigHexDump::highlightRanges(iOffset, iType), ranges);

    // In the pane's document the ranges cover exactly the field's hex digits.
    const QByteArray data = counting(90);
    QTextDocument document;
    document.setPlainText(ConfigHexDump::lines(data).join(QLatin1Char('\n')));
    QString sSelected;
    for (const auto& range : ranges) {
        QTextCursor cursor(&document);
        cursor.setPosition(range.first);
        cursor.setPosition(range.second, QTextCursor::KeepAnchor);
        const QString sPart = cursor.selectedText();
        // A range that takes in a space at either end fails here; the digit comparison below drops
        // spaces and would miss it.
        QCOMPARE(sPart, sPart.trimmed());
        sSelected += sPart;
    }
    QCOMPARE(sSelected.remove(QLatin1Char(' ')), QString::fromLatin1(data.mid(iOffset, iBytes).toHex()));
}

QTEST_MAIN(TstConfigHexDump)
#include "tst_confighexdump.moc"
