// The compiled-in icons and pictures: present under the paths the windows use,
// readable, of the size they are drawn for, on a transparent background.
#include <QDir>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QtTest>

namespace {

struct Picture
{
    const char* name;
    QSize size;
};

const QSize kButton(32, 32);
const QSize kState(16, 16);
const QSize kDevice(120, 100);
const QSize kListIcon(32, 32);

// Two tests read this table: pictureLoads() gets one row per entry, and
// bundleHoldsExactlyTheListedPictures() compares the names with the resource directory in both
// directions. A picture added to or removed from the bundle therefore needs the same change here.
const Picture kPictures[] = {
    {"find.png", kButton},
    {"inqury.png", kButton},
    {"configure.png", kButton},
    {"about.png", kButton},
    {"transfer.png", kButton},
    {"focus.png", kButton},
    {"wrench.png", kButton},
    {"import.png", kButton},
    {"export.png", kButton},
    {"Disk-backup-icon.png", kButton},
    {"back.png", kButton},
    {"trash.png", kButton},
    {"ok.png", kButton},
    {"Actions-tab-close-other-icon.png", kButton},
    {"Actions-edit-delete-shred-icon.png", kButton},
    {"lan.png", kState},
    {"lan_ok.png", kState},
    {"lan_err.png", kState},
    {"lan_unknown.png", kState},
    {"calder.png", kDevice},
    {"dunmore.png", kDevice},
    {"brevik.png", kDevice},
    {"kestrel.png", kDevice},
    {"merlin.png", kDevice},
    {"quay.png", kDevice},
    {"wexford.png", kDevice},
    {"calder_32x32.png", kListIcon},
    {"dunmore_32x32.png", kListIcon},
    {"brevik_32x32.png", kListIcon},
    {"kestrel_32x32.png", kListIcon},
    {"merlin_32x32.png", kListIcon},
    {"quay_32x32.png", kListIcon},
    {"wexford_32x32.png", kListIcon},
    // The game scene places them by their top left corner: the crosshair's
    // centre must be at (16, 16) and the duck must fit between grid lines.
    {"duck.png", QSize(32, 24)},
    {"cross.gif", QSize(32, 32)},
};

QString path(const char* name)
{
    return QStringLiteral(":/Lorimet/Resources/") + QLatin1String(name);
}

} // namespace

class TstResources : public QObject
{
    Q_OBJECT

private slots:
    void pictureLoads_data();
    void pictureLoads();
    void bundleHoldsExactlyTheListedPictures();
    void crosshairIsCentred();
    void stateIconsDifferInColour();
};

void TstResources::pictureLoads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // The row takes the file name, so a failure names the picture.
    for (const Picture& p : kPictures)
        QTest::newRow(p.name) << path(p.name) << p.size;
}

void TstResources::pictureLoads()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QImage image(file);
    // A missing file and one Qt cannot decode both give a null image, so this comes before
    // anything reads pixels.
    QVERIFY2(!image.isNull(), qPrintable(file));
    QCOMPARE(image.size(), size);
    // One format for all pictures: a source without an alpha channel turns out opaque, reads 255
    // at the corners and fails the checks below.
    image = image.convertToFormat(QImage::Format_ARGB32);

    // Shown on button faces and list rows of any colour: no painted background.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);

    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++visible;
    // More than a tenth of the pixels must have an alpha above 128: a 32 x 32 picture has 1024, so
    // 103 pass and 102 do not.
    QVERIFY2(visible * 10 > image.width() * image.height(), "almost empty picture");
}

void TstResources::bundleHoldsExactlyTheListedPictures()
{
    QSet<QString> expected;
    for (const Picture& p : kPictures)
        expected.insert(QLatin1String(p.name));
    const QStringList entries = QDir(QStringLiteral(":/Lorimet/Resources")).entryList(QDir::Files);
    const QSet<QString> present(entries.begin(), entries.end());
    // First the files the table does not list, then the listed files that are absent. With
    // QDir::Files, entryList() does not descend into subdirectories.
    QCOMPARE(present - expected, QSet<QString>());
    QCOMPARE(expected - present, QSet<QString>());
}

void TstResources::crosshairIsCentred()
{
    const QImage cross = QImage(path("cross.gif")).convertToFormat(QImage::Format_ARGB32);
    // Converting a null image gives another null image, so a failed load still shows here.
    QVERIFY(!cross.isNull());
    QCOMPARE(qAlpha(cross.pixel(16, 16)), 255);
    // With an even width the centre lies between pixels 15 and 16, and the mirroring below maps
    // (15, 15) onto (16, 16).
    QCOMPARE(qAlpha(cross.pixel(15, 15)), 255);
    // Symmetric about the centre point, so the aim is where the scene puts it.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QCOMPARE(qAlpha(cross.pixel(x, y)), qAlpha(cross.pixel(31 - x, 31 - y)));
}

void TstResources::stateIconsDifferInColour()
{
    // Reachability must read at a glance: green answers, red does not, grey unknown.
    auto mean = [](const char* name) {
        const QImage img = QImage(path(name)).convertToFormat(QImage::Format_ARGB32);
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                // Soft edges blend into the background and would blur the mean colour; only fully
                // opaque pixels count.
                if (qAlpha(px) < 255)
                    continue;
                r += qRed(px);
                g += qGreen(px);
                b += qBlue(px);
                ++n;
            }
        // Without any opaque pixel, n is 0 and the means are NaN; the comparisons below are then
        // false and the test fails.
        return QVector<double>{r / n, g / n, b / n};
    };
    const QVector<double> ok = mean("lan_ok.png");
    const QVector<double> err = mean("lan_err.png");
    const QVector<double> unknown = mean("lan_unknown.png");
    QVERIFY(ok[1] > ok[0] + 30 && ok[1] > ok[2] + 30);
    QVERIFY(err[0] > err[1] + 30 && err[0] > err[2] + 30);
    // Grey has nearly equal channels: means of 120, 130 and 125 give a spread of 10, well under
    // the limit.
    const double spread =
        qMax(qMax(unknown[0], unknown[1]), unknown[2]) - qMin(qMin(unknown[0], unknown[1]), unknown[2]);
    QVERIFY(spread < 25);
}

QTEST_GUILESS_MAIN(TstResources)
#include "tst_resources.moc"
