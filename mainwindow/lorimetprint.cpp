// Printing the window and the help window.
#include "appsettings.h"
#include "logcategories.h"
#include "lorimet.h"
#include "settingskeys.h"
#include "userprompt.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

namespace {
const char kHelpFolder[] = "qrc:/help/Resources/help/";
constexpr int kPrintResolution = 300;
constexpr int kPictureWidth = 2048;
constexpr int kPictureOffset = 200;
// The date line's baseline lies this far below the picture's top.
constexpr int kDateLineBelowPicture = 250;
} // namespace

void Lorimet::on_actionPrint_triggered()
{
    // What the screen shows of the client area now, before the dialog can cover any of it.
    QPixmap pixmap;
    QScreen* pScreen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (pScreen)
        pixmap = pScreen->grabWindow(winId());
    if (pixmap.isNull()) {
        // A platform that cannot read the screen back still prints the window, not an empty page.
        qCDebug(lcWindow) << "screen capture unavailable, printing the window's own rendering";
        pixmap = grab();
    }

    QPrinter printer(QPrinter::HighResolution);
    if (!m_pPrompt->printDialog(&printer))
        return;
    // Always this page, whatever was chosen in the dialog: the layout below counts in its pixels.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(kPrintResolution);

    QPainter painter;
    if (!painter.begin(&printer)) {
        // The print system reports its own errors.
        qCDebug(lcWindow) << "printer could not be opened";
        return;
    }
    const QPixmap picture = pixmap.scaledToWidth(kPictureWidth, Qt::FastTransformation);
    painter.drawPixmap(kPictureOffset, kPictureOffset, picture);
    painter.drawText(kPictureOffset, picture.height() + kDateLineBelowPicture,
                     QStringLiteral("Druckdatum: ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    painter.end();
}

void Lorimet::on_actionHelp_triggered()
{
    // A window of its own, owned by the main window; each activation opens one more.
    auto* pBrowser = new QTextBrowser(this);
    pBrowser->setObjectName(QStringLiteral("tbHelp"));
    pBrowser->setWindowFlags(pBrowser->windowFlags() | Qt::Window);
    pBrowser->setAttribute(Qt::WA_DeleteOnClose);
    pBrowser->setFixedSize(width() - 50, height() - 50);
    connect(pBrowser, &QTextBrowser::sourceChanged, pBrowser, [pBrowser]() {
        const QString sTitle = pBrowser->documentTitle();
        pBrowser->setWindowTitle(sTitle.isEmpty() ? QStringLiteral("Lorimet") : sTitle);
    });

    const QString sLanguage = m_pSettings->readString(QLatin1String(SettingsKeys::Language));
    const QString sPage =
        sLanguage == QLatin1String("de") ? QStringLiteral("help_de.html") : QStringLiteral("help_en.html");
    pBrowser->setSource(QUrl(QLatin1String(kHelpFolder) + sPage));
    pBrowser->show();
}
