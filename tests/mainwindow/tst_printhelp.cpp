// Printing the window onto a real PDF page, read back as an image, and the help windows with
// every link and picture of the manual and settings pages.
#include "hosttool.h"
#include "lorimet.h"
#include "scriptedprompt.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <climits>

namespace {
// Closed with a newline and opening its own section, so helpLanguage can put an [APPLICATION]
// block in front of it and both stay valid ini sections.
const QByteArray kSettings = "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n";
// The form QUrl and QTextBrowser use. QFile and QImage need ":/help/..." instead, which
// resourcePath derives. The trailing slash lets a page name be appended directly.
const QString kHelpFolder = QStringLiteral("qrc:/help/Resources/help/");

// The page as the printer sees it: A4 at 300 dpi, 2480 by 3508 dots.
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
// Half-inch margins chosen in the dialog: 150 dots at 300 dpi, so the printable area starts there.
constexpr int kMargin = 150;
// Page coordinates, while the 200 counts from the printable area: 150 + 200 = 350. With the width
// below, the picture covers columns 350 to 2397 of the 2480.
constexpr int kPictureLeft = kMargin + 200;
constexpr int kPictureTop = kMargin + 200;
constexpr int kPictureWidth = 2048;

// One channel below 248 is enough, so saturated colours count although their other channels are at
// 255. Very light edge pixels from smoothing are taken for paper.
bool isInk(QRgb rgb)
{
    // The window's own grey (239) counts, the paper's white does not.
    return qRed(rgb) < 248 || qGreen(rgb) < 248 || qBlue(rgb) < 248;
}

// The bounding box of the ink inside rect; null when there is none.
QRect inkBox(const QImage& image, const QRect& rect)
{
    // The limits start inside out, so the first ink pixel sets all four, and iRight stays at -1
    // when no pixel qualifies.
    int iLeft = INT_MAX, iTop = INT_MAX, iRight = -1, iBottom = -1;
    // Callers may pass a rectangle that runs past the page, as the date line check does. Without
    // the clipping, constScanLine would be asked for rows that do not exist.
    const QRect clipped = rect & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Reading a row as QRgb is valid for 32-bit formats only, which is why printedPage
        // converts the page to RGB32 before it calls this.
        const auto* pLine = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (!isInk(pLine[x]))
                continue;
            iLeft = qMin(iLeft, x);
            iRight = qMax(iRight, x);
            iTop = qMin(iTop, y);
            iBottom = qMax(iBottom, y);
        }
    }
    // Both corners are inclusive: a single ink pixel gives a box of 1 by 1, and bottom() is the
    // last row with ink, not the row after it.
    return iRight < 0 ? QRect() : QRect(QPoint(iLeft, iTop), QPoint(iRight, iBottom));
}

// Mean difference per channel between two pictures of the same thing, compared in coarse cells so
// that scaling and compression do not count.
double cellDifference(const QImage& a, const QImage& b)
{
    // Both pictures are forced to the same 64 by 32 cells whatever their size, so a page cut-out
    // 2048 dots wide can be compared with a window of 900 pixels. Fine detail is averaged away;
    // layout and colours remain.
    const QSize cells(64, 32);
    const QImage smallA =
        a.convertToFormat(QImage::Format_RGB32).scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage smallB =
        b.convertToFormat(QImage::Format_RGB32).scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double dSum = 0;
    for (int y = 0; y < cells.height(); ++y) {
        for (int x = 0; x < cells.width(); ++x) {
            const QRgb pa = smallA.pixel(x, y), pb = smallB.pixel(x, y);
            dSum += qAbs(qRed(pa) - qRed(pb)) + qAbs(qGreen(pa) - qGreen(pb)) + qAbs(qBlue(pa) - qBlue(pb));
        }
    }
    // The sum runs over 3 * 64 * 32 = 6144 channel values, so the result lies between 0 and 255.
    // Blank paper (255) against a plain window grey (239) would give 16.
    return dSum / (3.0 * cells.width() * cells.height());
}

// Folds success and failure into one string: the program's output, or a text starting with "ERROR:
// ". Callers have to test for that prefix before they use the result.
QString run(const QString& sProgram, const QStringList& lstArgs)
{
    QString sOut;
    QString sError;
    return HostTool::run(sProgram, lstArgs, &sOut, &sError) ? sOut : QStringLiteral("ERROR: ") + sError;
}

// Turns "qrc:/help/x.html#part" into ":/help/x.html". QUrl::path() leaves out scheme and fragment,
// so a link to an anchor still yields the file that holds it.
QString resourcePath(const QUrl& url)
{
    return QLatin1Char(':') + url.path();
}

struct PageLinks
{
    // Targets as written in the page, not yet resolved. One link can appear several times, since a
    // change of format inside it splits it into several fragments.
    QStringList lstHrefs;
    QStringList lstImages;
    QSet<QString> setAnchors;
};

// What the browser itself makes of a page: its link targets, picture names and anchors.
PageLinks pageLinks(const QString& sPage)
{
    // A page that cannot be opened gives empty lists rather than a failure; linksAndImagesResolve
    // catches that by demanding at least one link.
    QFile file(QStringLiteral(":/help/Resources/help/") + sPage);
    PageLinks links;
    if (!file.open(QIODevice::ReadOnly))
        return links;
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text with one character format, so looking at the format once per
        // fragment covers each character of the block.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // An anchor may be a target, a link or both. One that only carries a name has an empty
            // href and must not be counted as a link.
            if (format.isAnchor()) {
                if (!format.anchorHref().isEmpty())
                    links.lstHrefs << format.anchorHref();
                for (const QString& sName : format.anchorNames())
                    links.setAnchors.insert(sName);
            }
            // Tested apart from the anchor, because one fragment can be both, as with a picture
            // inside a link.
            if (format.isImageFormat())
                links.lstImages << format.toImageFormat().name();
        }
    }
    return links;
}
} // namespace

// QtTest runs the private slots as tests, with init and cleanup around each data row, and takes
// the rows from the slot of the same name ending in _data. Helpers therefore belong in the plain
// private section, where they are not run.
class TstPrintHelp : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printedPage_data();
    void printedPage();
    void cancelledPrintLeavesNoTrace();
    void helpLanguage_data();
    void helpLanguage();
    void everyActivationOpensAWindow();
    void linksAndImagesResolve_data();
    void linksAndImagesResolve();
    void settingsPageCoversItsKeys();

private:
    QAction* action(const char* pName) const { return widget<QAction>(pName); }
    // Looks for the browsers below the main window, so m_pWindow must exist. A help window that is
    // closed but not yet deleted is still a child; the visibility test keeps it out of the count.
    QList<QTextBrowser*> helpWindows() const
    {
        QList<QTextBrowser*> lstWindows;
        for (QTextBrowser* pBrowser : m_pWindow->findChildren<QTextBrowser*>(QStringLiteral("tbHelp")))
            if (pBrowser->isWindow() && pBrowser->isVisible())
                lstWindows << pBrowser;
        return lstWindows;
    }
};

void TstPrintHelp::initTestCase()
{
    initSite();
}

void TstPrintHelp::init()
{
    initFolder();
}

void TstPrintHelp::cleanup()
{
    cleanFolder();
}

void TstPrintHelp::printedPage_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("iPaper"); // QPageSize::PageSizeId chosen in the dialog
    QTest::addColumn<int>("iResolution");
    // Narrower than the picture on paper: enlarged; wider: reduced. The dialog's paper and
    // resolution never count.
    QTest::newRow("enlarged, A5 chosen") << QSize(900, 880) << int(QPageSize::A5) << 600;
    // 900 pixels grow to 2048 dots by about 2.3, while 2600 shrink by about 0.8. The resolutions
    // lie on either side of 300 dpi, so output that followed the dialog would miss the expected
    // positions in both rows.
    QTest::newRow("reduced, Letter chosen") << QSize(2600, 900) << int(QPageSize::Letter) << 72;
}

// Grabs the window, prints it through the scripted dialog into a PDF, turns that back into pixels
// and measures the ink: first the picture's box, then its content, then the date line.
void TstPrintHelp::printedPage()
{
    QFETCH(QSize, windowSize);
    QFETCH(int, iPaper);
    QFETCH(int, iResolution);
    Lorimet* pWindow = makeWindow(kSettings);
    pWindow->resize(windowSize);
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    QTest::qWait(100);
    // The size actually reached, not the one requested, is the basis of the expected aspect, since
    // the platform may adjust a window. Only a width far off would defeat the purpose of the data
    // row.
    const QSize shown = pWindow->size();
    QVERIFY2(qAbs(shown.width() - windowSize.width()) < 50, "the window did not take its width");
    const QImage windowPicture = pWindow->grab().toImage();

    const QString sPdf = filePath(QStringLiteral("page.pdf"));
    // Stands in for the user in the print dialog; true means accepted. It refers to local
    // variables, so it must not be called after this function has returned.
    m_pPrompt->printAnswer = [&](QPrinter* pPrinter) {
        // A file name ending in .pdf makes QPrinter write a PDF instead of using a printer.
        pPrinter->setOutputFileName(sPdf);
        pPrinter->setPageSize(QPageSize(QPageSize::PageSizeId(iPaper)));
        pPrinter->setResolution(iResolution);
        pPrinter->setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
        return true;
    };
    action("actionPrint")->trigger();
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("print")});
    QVERIFY(QFile::exists(sPdf));

    const QString sInfo = run(QStringLiteral("pdfinfo"), {HostTool::fileArgument(sPdf)});
    QVERIFY2(!sInfo.startsWith(QLatin1String("ERROR")), qPrintable(sInfo));
    QVERIFY2(sInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(sInfo));
    // The rows choose A5 or Letter in the dialog, yet the page has to come out as A4.
    QVERIFY2(sInfo.contains(QLatin1String("(A4)")), qPrintable(sInfo));

    // No extension here: with -singlefile, pdftoppm appends ".png" to the name by itself.
    const QString sPng = filePath(QStringLiteral("page"));
    const QString sRaster =
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             HostTool::fileArgument(sPdf), HostTool::fileArgument(sPng)});
    QVERIFY2(!sRaster.startsWith(QLatin1String("ERROR")), qPrintable(sRaster));
    // An image that cannot be loaded is null and has width 0, so the width check below also covers
    // a missing file.
    const QImage page = QImage(sPng + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    // 841.89 pt rasterise to 3508 or 3509 rows, as the rasteriser rounds.
    QCOMPARE(page.width(), kPageWidth);
    QVERIFY2(qAbs(page.height() - kPageHeight) <= 1, qPrintable(QString::number(page.height())));

    // The picture: 2048 dots wide at (200, 200) of the printable area, the window's own aspect.
    const int iPictureHeight = qRound(double(kPictureWidth) * shown.height() / shown.width());
    // For a window of 900 by 880 the height is 2048 * 880 / 900 = 2002 dots, covering rows 350 to
    // 2351.
    const QRect expected(kPictureLeft, kPictureTop, kPictureWidth, iPictureHeight);
    // Searching from the page corner makes stray ink above or beside the picture widen the box and
    // fail the check. The five extra rows below reveal a picture that is too tall without reaching
    // the date line.
    const QRect picture = inkBox(page, QRect(0, 0, kPageWidth, expected.bottom() + 6));
    QVERIFY2(qAbs(picture.left() - expected.left()) <= 2 && qAbs(picture.top() - expected.top()) <= 2 &&
                 qAbs(picture.right() - expected.right()) <= 2 && qAbs(picture.bottom() - expected.bottom()) <= 2,
             qPrintable(QStringLiteral("picture at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(picture.x())
                            .arg(picture.y())
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    // The cut-out uses the expected rectangle, not the measured one, so a shift adds to the
    // difference instead of being hidden.
    const double dDifference = cellDifference(page.copy(expected), windowPicture);
    QVERIFY2(dDifference < 12, qPrintable(QStringLiteral("the picture is not the window: %1").arg(dDifference)));

    // The date line: its baseline 50 dots below the picture, starting at x = 200 of the printable area;
    // neither "Druckdatum: " nor the digits reach below the baseline.
    const int iBaseline = expected.bottom() + 1 + 50;
    // Starts at the row where the picture search stopped, so no row is left out between them. The
    // height reaches past the page end and is clipped in inkBox.
    const QRect line = inkBox(page, QRect(0, expected.bottom() + 6, kPageWidth, kPageHeight));
    QVERIFY2(!line.isNull(), "no date line");
    // bottom() is the last inked row, and the baseline is the edge below it, hence the 1. With the
    // picture ending at row 2351 the baseline is 2402 and the last ink is expected in row 2401.
    QVERIFY2(qAbs(line.bottom() + 1 - iBaseline) <= 2,
             qPrintable(QStringLiteral("baseline at %1, expected %2").arg(line.bottom() + 1).arg(iBaseline)));
    QVERIFY2(line.left() >= kPictureLeft && line.left() <= kPictureLeft + 10,
             qPrintable(QStringLiteral("line starts at %1").arg(line.left())));
    // At 300 dpi, 20 to 80 dots are about 5 to 19 points: room for one line of normal text, too
    // little for text scaled up with an enlarged picture.
    QVERIFY2(line.height() > 20 && line.height() < 80, "not one line of the default font");
    QVERIFY2(line.width() > 300 && line.width() < kPictureWidth, "not a date line");
    // White paper between the picture and the line; the two boxes above cover everything else.
    QVERIFY2(line.top() > expected.bottom() + 10, "ink between the picture and the date line");
}

void TstPrintHelp::cancelledPrintLeavesNoTrace()
{
    Lorimet* pWindow = makeWindow(kSettings);
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    const QString sPdf = filePath(QStringLiteral("cancelled.pdf"));
    m_pPrompt->printAnswer = [&](QPrinter* pPrinter) {
        // The file name is set even though the dialog is refused, so that a print started anyway
        // would leave a file where the test looks for it.
        pPrinter->setOutputFileName(sPdf);
        return false;
    };
    action("actionPrint")->trigger();
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("print")});
    QVERIFY(!QFile::exists(sPdf));
    QVERIFY(QApplication::topLevelWidgets().contains(pWindow));
}

void TstPrintHelp::helpLanguage_data()
{
    QTest::addColumn<QByteArray>("baLanguage");
    QTest::addColumn<QString>("sPage");
    QTest::newRow("de") << QByteArray("[APPLICATION]\nLANGUAGE=de\n") << "help_de.html";
    QTest::newRow("en") << QByteArray("[APPLICATION]\nLANGUAGE=en\n") << "help_en.html";
    QTest::newRow("fr") << QByteArray("[APPLICATION]\nLANGUAGE=fr\n") << "help_en.html";
    // The value is compared with its case, while the last row shows that section and key are found
    // in any case. Everything but an exact "de" leads to the English page.
    QTest::newRow("DE is not de") << QByteArray("[APPLICATION]\nLANGUAGE=DE\n") << "help_en.html";
    QTest::newRow("empty") << QByteArray("[APPLICATION]\nLANGUAGE=\n") << "help_en.html";
    QTest::newRow("missing") << QByteArray() << "help_en.html";
    QTest::newRow("key in other case") << QByteArray("[application]\nlanguage=de\n") << "help_de.html";
}

void TstPrintHelp::helpLanguage()
{
    QFETCH(QByteArray, baLanguage);
    QFETCH(QString, sPage);
    Lorimet* pWindow = makeWindow(baLanguage + kSettings);
    pWindow->resize(900, 880);
    pWindow->show();
    action("actionHelp")->trigger();
    const QList<QTextBrowser*> lstWindows = helpWindows();
    QCOMPARE(lstWindows.size(), 1);
    QTextBrowser* pHelp = lstWindows.first();
    QCOMPARE(pHelp->source(), QUrl(kHelpFolder + sPage));
    // Having the main window as parent ties the help window's lifetime to it, although it is a
    // window of its own.
    QCOMPARE(pHelp->parentWidget(), pWindow);
    QVERIFY(!pHelp->isModal());
    QVERIFY(pHelp->toPlainText().contains(QLatin1String("Brevik")));
    QCOMPARE(pHelp->windowTitle(), pHelp->documentTitle());
    // Fixed once, when it opens.
    const QSize expected = pWindow->size() - QSize(50, 50);
    // With the main window at 900 by 880 this is 850 by 830. Equal minimum and maximum keep the
    // user from resizing it, and the later growth of the main window must not carry over.
    QCOMPARE(pHelp->size(), expected);
    QCOMPARE(pHelp->minimumSize(), expected);
    QCOMPARE(pHelp->maximumSize(), expected);
    pWindow->resize(pWindow->size() + QSize(100, 100));
    QCOMPARE(pHelp->size(), expected);

    // The link to the settings page is followed inside the resources.
    const QString sSettings = sPage.startsWith(QLatin1String("help_de")) ? QStringLiteral("settings_de.html")
                                                                         : QStringLiteral("settings_en.html");
    pHelp->setSource(pHelp->source().resolved(QUrl(sSettings)));
    QCOMPARE(pHelp->source(), QUrl(kHelpFolder + sSettings));
    // Checks the text as well, because the right source address alone does not show that the
    // page's content was loaded.
    QVERIFY(pHelp->toPlainText().contains(QLatin1String("PING_PERIOD")));
}

void TstPrintHelp::everyActivationOpensAWindow()
{
    Lorimet* pWindow = makeWindow(kSettings);
    pWindow->show();
    action("actionHelp")->trigger();
    action("actionHelp")->trigger();
    QList<QTextBrowser*> lstWindows = helpWindows();
    QCOMPARE(lstWindows.size(), 2);
    QVERIFY(lstWindows.at(0) != lstWindows.at(1));

    // Closing one leaves the other; the rest goes with the main window.
    QPointer<QTextBrowser> pFirst = lstWindows.at(0);
    // QPointer turns null when its object is deleted, so the checks below can tell a deleted
    // window from a hidden one without touching freed memory.
    QPointer<QTextBrowser> pSecond = lstWindows.at(1);
    pFirst->close();
    // Closing must delete the window, not just hide it. The deletion may come only once the event
    // loop runs, so the check waits for it.
    QTRY_VERIFY(pFirst.isNull());
    QVERIFY(pSecond && pSecond->isVisible());
    // Destroying the parent deletes its children at once, so no waiting is needed here.
    m_pWindow.reset();
    QVERIFY(pSecond.isNull());
}

void TstPrintHelp::linksAndImagesResolve_data()
{
    QTest::addColumn<QString>("sPage");
    QTest::addColumn<QString>("sLanguage");
    QTest::newRow("help_de") << "help_de.html"
                             << "de";
    QTest::newRow("help_en") << "help_en.html"
                             << "en";
    QTest::newRow("settings_de") << "settings_de.html"
                                 << "de";
    QTest::newRow("settings_en") << "settings_en.html"
                                 << "en";
}

void TstPrintHelp::linksAndImagesResolve()
{
    QFETCH(QString, sPage);
    QFETCH(QString, sLanguage);
    const QUrl base(kHelpFolder + sPage);
    const PageLinks links = pageLinks(sPage);
    // Without this, a page that failed to load would pass through the loops below with nothing to
    // check.
    QVERIFY(!links.lstHrefs.isEmpty());

    QSet<QString> setLinkedPages;
    for (const QString& sHref : links.lstHrefs) {
        // Resolved as the browser would do it: "#part" leads to the page itself, a bare file name
        // to its neighbour. An external address keeps its own scheme and fails the next check.
        const QUrl target = base.resolved(QUrl(sHref));
        QVERIFY2(target.scheme() == QLatin1String("qrc"), qPrintable(sHref));
        QVERIFY2(QFile::exists(resourcePath(target)), qPrintable(sHref));
        const QString sTargetPage = target.fileName();
        if (sTargetPage != sPage)
            setLinkedPages.insert(sTargetPage);
        // The target page is parsed as well, since a missing anchor would otherwise go unnoticed:
        // the file exists either way.
        if (target.hasFragment())
            QVERIFY2(pageLinks(sTargetPage).setAnchors.contains(target.fragment()), qPrintable(sHref));
    }
    // The manual and the settings page link each other in their own language.
    const QString sOther =
        (sPage.startsWith(QLatin1String("help")) ? QStringLiteral("settings_") : QStringLiteral("help_")) + sLanguage +
        QStringLiteral(".html");
    // An exact match: help_de.html must link to settings_de.html and to no further page. Links
    // within the page were left out above.
    QCOMPARE(setLinkedPages, QSet<QString>{sOther});

    QStringList lstImageFiles;
    for (const QString& sImage : links.lstImages) {
        const QUrl target = base.resolved(QUrl(sImage));
        QVERIFY2(target.scheme() == QLatin1String("qrc"), qPrintable(sImage));
        // Decoding the picture proves more than finding the file, because a damaged one gives a
        // null image too.
        const QImage image(resourcePath(target));
        QVERIFY2(!image.isNull(), qPrintable(sImage));
        lstImageFiles << target.fileName();
    }
    if (sPage.startsWith(QLatin1String("help"))) {
        // Each manual shows its own language's screenshots and the two shared state icons.
        const QString sSuffix = sLanguage == QLatin1String("en") ? QStringLiteral("_en.png") : QStringLiteral(".png");
        QStringList lstExpected{QStringLiteral("image001") + sSuffix, QStringLiteral("image002.png"),
                                QStringLiteral("image003.png"), QStringLiteral("image004") + sSuffix,
                                QStringLiteral("image005") + sSuffix};
        // Document order does not matter, but repetition does: the list keeps duplicates, so each
        // picture has to appear exactly once. lstExpected is already written in sorted order.
        lstImageFiles.sort();
        QCOMPARE(lstImageFiles, lstExpected);
        QCOMPARE(QImage(QStringLiteral(":/help/Resources/help/image002.png")).size(), QSize(16, 16));
        QCOMPARE(QImage(QStringLiteral(":/help/Resources/help/image003.png")).size(), QSize(16, 16));
    }
}

void TstPrintHelp::settingsPageCoversItsKeys()
{
    // The order counts as well: both pages have to list the keys in this sequence.
    const QStringList lstKeys{"APPLICATION/LANGUAGE",  "APPLICATION/DEBUG",    "CONNECT/RECONNECT",
                              "CONNECT/MAX_RECONNECT", "CONNECT/READ_TIMEOUT", "CONNECT/ACK_TIMEOUT",
                              "SEARCH/IP_LIST",        "SEARCH/IP_MANUAL",     "SEARCH/MIN_VAL",
                              "SEARCH/MAX_VAL",        "SEARCH/PERIOD",        "SEARCH/TIMEOUT",
                              "SEARCH/PING_ACTIVE",    "SEARCH/PING_PERIOD"};
    // Matches a table row by its exact markup: section, key, a non-empty third cell without tags,
    // then the start of a fourth. A row with SEARCH and PERIOD in its first two cells becomes
    // "SEARCH/PERIOD". White space is accepted only before the fourth cell.
    const QRegularExpression row(QStringLiteral("<tr><td>([A-Z]+)</td><td>([A-Z_]+)</td><td>[^<]+</td>\\s*<td>"));
    for (const QString& sPage : {QStringLiteral("settings_de.html"), QStringLiteral("settings_en.html")}) {
        QFile file(QStringLiteral(":/help/Resources/help/") + sPage);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lstRows;
        auto it = row.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            lstRows << match.captured(1) + QLatin1Char('/') + match.captured(2);
        }
        // Fails on a missing, extra, repeated or misplaced row. A row whose markup differs from
        // the pattern is not captured and so counts as missing.
        QCOMPARE(lstRows, lstKeys);
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstPrintHelp)
#include "tst_printhelp.moc"
