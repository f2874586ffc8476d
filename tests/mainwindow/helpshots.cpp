// Takes the help pages' screenshots from the real window on a running display (scripts/helpshots):
// the program's own start-up in the working directory, the simulated demo site, then the overview
// with a selected device, the configuration table and the value dialog, as a technician sees them.
//
//   lorimet-helpshots OUTDIR SUFFIX     writes OUTDIR/image001SUFFIX.png, image004..., image005...
#include "globaldata.h"
#include "languagesetup.h"
#include "lorimet.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>

namespace {
const QString kDeviceIp = QStringLiteral("192.168.0.32");
const QString kEditedRow = QStringLiteral("IP-Adresse");

[[noreturn]] void fail(const char* pWhat)
{
    std::fprintf(stderr, "helpshots: %s\n", pWhat);
    std::exit(1);
}

// What the screen shows of pWidget's window, optionally only the part of pPart.
QPixmap screenShot(QWidget* pWidget, QWidget* pPart = nullptr)
{
    QWindow* pWindow = pWidget->window()->windowHandle();
    QScreen* pScreen = pWindow ? pWindow->screen() : QGuiApplication::primaryScreen();
    if (!pPart)
        return pScreen->grabWindow(pWidget->window()->winId());
    const QPoint origin = pPart->mapTo(pWidget->window(), QPoint(0, 0));
    return pScreen->grabWindow(pWidget->window()->winId(), origin.x(), origin.y(), pPart->width(), pPart->height());
}

void save(const QPixmap& pixmap, const QString& sPath)
{
    if (pixmap.isNull() || !pixmap.save(sPath, "PNG"))
        fail(qPrintable(QStringLiteral("cannot write ") + sPath));
    std::printf("%s\n", qPrintable(sPath));
}

QTreeWidgetItem* findRow(QTreeWidget* pTree, const QString& sText)
{
    return pTree->findItems(sText, Qt::MatchExactly | Qt::MatchRecursive, 0).value(0);
}

void click(QTreeWidget* pTree, QTreeWidgetItem* pRow)
{
    pTree->scrollToItem(pRow);
    // On the address, as a technician clicks it: the middle of the whole row lies in the description,
    // which would become the current cell and pull the list sideways.
    const int iX = pTree->columnViewportPosition(0) + pTree->columnWidth(0) / 2;
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, QPoint(iX, pTree->visualItemRect(pRow).center().y()));
    // The view scrolls to the current cell only a double-click interval after the press; the shot
    // shows the list from its first column.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    pTree->horizontalScrollBar()->setValue(0);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        fail("usage: lorimet-helpshots OUTDIR SUFFIX");
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    const QString sSuffix = QString::fromLocal8Bit(argv[2]);

    GlobalData::init(QDir::currentPath());
    QTranslator appTranslator;
    QTranslator qtTranslator;
    LanguageSetup::install(appTranslator, qtTranslator);

    Lorimet window;
    window.show();
    auto* pDevices = window.findChild<QTreeWidget*>(QStringLiteral("twDevices"));
    auto* pTable = window.findChild<QTreeWidget*>(QStringLiteral("twConfig"));
    auto* pSearch = window.findChild<QPushButton*>(QStringLiteral("pbSearch"));
    auto* pRead = window.findChild<QPushButton*>(QStringLiteral("pbReadConfig"));
    auto* pAbort = window.findChild<QPushButton*>(QStringLiteral("pbAbort"));
    auto* pConfig = window.findChild<QGroupBox*>(QStringLiteral("pbConfig"));
    if (!pDevices || !pTable || !pSearch || !pRead || !pAbort || !pConfig)
        fail("the window lacks a widget the shots need");

    // The search has ended and the ping monitor has reported every device.
    if (!QTest::qWaitFor([&]() { return pSearch->isEnabled() && findRow(pDevices, kDeviceIp); }, 20000))
        fail("the demo device was not found");
    QTest::qWait(2500);

    click(pDevices, findRow(pDevices, kDeviceIp));
    QTest::qWait(500);
    save(screenShot(&window), outDir.filePath(QStringLiteral("image001%1.png").arg(sSuffix)));

    pRead->click();
    if (!QTest::qWaitFor([&]() { return pTable->topLevelItemCount() > 0; }, 5000))
        fail("the configuration did not arrive");
    QTest::qWait(500);
    save(screenShot(&window, pConfig), outDir.filePath(QStringLiteral("image004%1.png").arg(sSuffix)));

    // The value dialog runs its own modal loop: shoot it from there and cancel it.
    bool bDialogShot = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDialog || bDialogShot)
            return;
        bDialogShot = true;
        QTest::qWait(500);
        save(screenShot(pDialog), outDir.filePath(QStringLiteral("image005%1.png").arg(sSuffix)));
        pDialog->reject();
    });
    poll.start();
    QTreeWidgetItem* pRow = findRow(pTable, kEditedRow);
    if (!pRow)
        fail("the configuration has no row to edit");
    // The double click as the window's tests give it: synthetic double clicks are not reliable here.
    pTable->setCurrentItem(pRow);
    emit pTable->itemDoubleClicked(pRow, 1);
    if (!QTest::qWaitFor([&]() { return bDialogShot; }, 5000))
        fail("the value dialog did not open");
    poll.stop();

    pAbort->click();
    QTest::qWait(300);
    window.close();
    return 0;
}
