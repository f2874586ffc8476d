/*
 * Sets up the main window and carries it from the settings file to the first device search.
 * construct() runs the steps in a fixed order: settings fill the members, those decide production
 * mode, ping monitoring and visible controls, then the network port is bound and the search is
 * built on the link. Closing the window writes the settings back and closes the log, and the
 * destructor stops the ping thread. Exceptions in those two closing steps are logged instead of
 * passed on.
 */
#include "lorimet.h"

#include "ui_lorimet.h"

#include "appsettings.h"
#include "deferrediconengine.h"
#include "devicelink.h"
#include "devicesearch.h"
#include "exceptionlog.h"
#include "filelogger.h"
#include "globaldata.h"
#include "passworddialog.h"
#include "pingworker.h"
#include "productionverifier.h"
#include "settingskeys.h"
#include "settingstable.h"
#include "widgetprompt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
const char kApplicationName[] = "Lorimet";
const char kVersion[] = "v4.1";
// New devices wait for their rows, which take longer than their datagrams: a receive slice
// ends after this many, so a click waits one slice at most.
constexpr int kNewDevicesPerSlice = 48;

// The form's buttons get their icons here rather than from the form, so that none is decoded
// before the window is mapped and one image serves both uses of configure.png.
void setButtonIcons(Ui::LorimetClass& form)
{
    const auto icon = [](const char* pName) {
        return DeferredIconEngine::icon(QStringLiteral(":/Lorimet/Resources/") + QLatin1String(pName));
    };
    const QIcon configure = icon("configure.png");
    form.pbSearch->setIcon(icon("find.png"));
    form.pbManualSearch->setIcon(icon("inqury.png"));
    form.pbReadConfig->setIcon(configure);
    form.pbAbort->setIcon(icon("about.png"));
    form.pbSubmitChanges->setIcon(icon("transfer.png"));
    form.pbTest->setIcon(icon("focus.png"));
    form.pbFirmwareUpdate->setIcon(icon("wrench.png"));
    form.pbLoad->setIcon(icon("import.png"));
    form.pbSave->setIcon(icon("export.png"));
    form.pbBackup->setIcon(icon("Disk-backup-icon.png"));
    form.pbRestore->setIcon(icon("back.png"));
    form.cbLogHex->setIcon(configure);
    form.pbClear->setIcon(icon("trash.png"));
}
} // namespace

// Regular start: the settings come from the program's folder, and the null prompt selects the real
// message boxes.
Lorimet::Lorimet(QWidget* parent, Qt::WindowFlags flags) : Lorimet(defaultSettingsPath(), nullptr, parent, flags) {}

Lorimet::Lorimet(const QString& sSettingsPath, std::unique_ptr<UserPrompt> pPrompt, QWidget* parent,
                 Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui(std::make_unique<Ui::LorimetClass>()), m_pPrompt(std::move(pPrompt)),
      m_sSettingsPath(sSettingsPath)
{
    // Settled before construct(), which already needs the prompt if the port cannot be bound.
    if (!m_pPrompt)
        m_pPrompt = std::make_unique<WidgetPrompt>();
    construct();
}

QString Lorimet::defaultSettingsPath()
{
    // The program's folder, not the working directory, so the settings do not depend on where the
    // program was started.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/settings.ini");
}

void Lorimet::construct()
{
    ui->setupUi(this);
    setButtonIcons(*ui);
    setWindowTitle(QStringLiteral("%1 %2").arg(QLatin1String(kApplicationName), QLatin1String(kVersion)));

    m_parameterTexts.fillStandard();

    // Owned by the window and not started here. This one repeats once started, while the two below
    // are single-shot and fire once for each start.
    m_pSearchRangeTimer = new QTimer(this);
    connect(m_pSearchRangeTimer, &QTimer::timeout, this, &Lorimet::on_SearchRangeTimer);
    m_pListBatchTimer = new QTimer(this);
    m_pListBatchTimer->setSingleShot(true);
    connect(m_pListBatchTimer, &QTimer::timeout, this, &Lorimet::onListPause);
    m_pListPaintTimer = new QTimer(this);
    m_pListPaintTimer->setSingleShot(true);
    connect(m_pListPaintTimer, &QTimer::timeout, this, &Lorimet::paintListAgain);

    // Must exist before readSettings(), which dereferences it; the steps after that depend on the
    // members it fills.
    m_pSettings = std::make_unique<AppSettings>(m_sSettingsPath);
    readSettings();
    {
        // Only the user's toggle writes the key; the start-up state must not.
        const QSignalBlocker blocker(ui->cbLogHex);
        ui->cbLogHex->setChecked(m_bAnalyzeHex);
    }
    // Needs m_sUser and m_sPass from the settings, and may open a modal password dialog before the
    // window is shown.
    decideProductionMode();

    if (m_bPingActive)
        startPingMonitor();

    ui->twDeviceInfo->setRootIsDecorated(false);
    ui->twConfig->setRootIsDecorated(false);
    // These three start hidden whatever the settings say; the two lines after them follow the
    // settings.
    ui->pbRestore->hide();
    ui->pbFirmwareUpdate->hide();
    ui->pbTest->hide();
    ui->gbDatagram->setVisible(m_bAnalyze);
    ui->pbBackup->setVisible(m_bBackup);

    m_pLink = new DeviceLink(this);
    m_pLink->setNewDevicesPerSlice(kNewDevicesPerSlice);
    if (!m_pLink->bind(nullptr, "Application will be closed.")) {
        // The last thing the user sees of this run: std::_Exit() runs no destructors, so neither
        // closeEvent() nor ~Lorimet() follows.
        m_pPrompt->critical(this, QStringLiteral("Fehler"),
                            QStringLiteral("Fehler beim Initialisieren des Netzwerks:\n\n"
                                           "Eine andere Konfigurationsanwendung ist bereits aktiv!\n\n"
                                           "Bitte beenden Sie den anderen Klienten und starten Sie diese "
                                           "Anwendung neu!"));
        // Another copy owns the port; leave at once, before anything (settings included) is
        // written. The log is already on disk, line by line.
        std::_Exit(0);
    }
    connect(m_pLink, &DeviceLink::datagramReceived, this, &Lorimet::showReceived);
    connect(m_pLink, &DeviceLink::datagramSent, this, &Lorimet::showSent);
    connect(m_pLink, &DeviceLink::sliceEnded, this, &Lorimet::onSliceEnded);
    connect(m_pLink, &DeviceLink::deviceFound, this, &Lorimet::onDeviceFound);

    // Filled completely before the search is created, because the constructor receives the
    // options.
    DeviceSearch::Options options;
    options.lstDirect = m_lstIpList;
    options.bLimited = m_bLimitedBroadcasts;
    // A tenth of the timeout: 3000 gives 300. The division is an integer one, so a remainder is
    // dropped.
    options.iProgressMs = m_iTimeout / 10;
    m_pSearch = new DeviceSearch(m_pLink, options, this);
    connect(m_pSearch, &DeviceSearch::progress, this, &Lorimet::showSearchProgress);
    connect(m_pSearch, &DeviceSearch::answerTimeOver, this, &Lorimet::onSearchAnswerTimeOver);

    startFirstSearch();
}

Lorimet::~Lorimet()
{
    // An exception leaving a destructor would end the program, so it is caught and logged here.
    try {
        // Null when ping monitoring was off at start; worker and thread are created together, so
        // one test covers both.
        if (m_pPingWorker) {
            // The order counts: quit() takes effect only once the worker returns to the thread's
            // event loop, so the worker is told to stop first. wait() then blocks until the thread
            // has ended, before the window's members go away.
            m_pPingWorker->stop();
            m_pPingThread->quit();
            m_pPingThread->wait();
        }
    } catch (...) {
        ExceptionLog::writeError(QStringLiteral("Lorimet->~Lorimet()"), QStringLiteral("EXCEPTION"));
    }
}

void Lorimet::readSettings()
{
    const SettingsTable::Values values = SettingsTable::read(*m_pSettings);
    m_bAnalyze = values.bAnalyze;
    m_bBackup = values.bBackup;
    m_bAutoBackup = values.bAutoBackup;
    m_bTestButton = values.bTestButton;
    m_bFirmwareButton = values.bFirmwareButton;
    m_sUser = values.sUser;
    m_sPass = values.sPass;
    m_lstIpList = values.lstIpList;
    m_sIpManual = values.sIpManual;
    m_iMinVal = values.iMinVal;
    m_iMaxVal = values.iMaxVal;
    m_iPeriod = values.iPeriod;
    m_iTimeout = values.iTimeout;
    m_bLimitedBroadcasts = values.bLimitedBroadcasts;
    m_bPingActive = values.bPingActive;
    m_iPingPeriod = values.iPingPeriod;
    // These four are kept as text although they are read as numbers; writeBackSettings() stores
    // the texts as they are.
    m_sReconnect = QString::number(values.iReconnect);
    m_sMaxReconnect = QString::number(values.iMaxReconnect);
    m_sReadTimeout = QString::number(values.iReadTimeout);
    m_sAckTimeout = QString::number(values.iAckTimeout);
    m_bAnalyzeHex = values.bAnalyzeHex;
    // Once per run, where a technician looks: the log file and the terminal the window came from.
    for (const SettingsTable::Complaint& complaint : values.lstComplaints) {
        GlobalData::log(complaint.logLine());
        std::fprintf(stderr, "%s\n", qUtf8Printable(complaint.text()));
    }
}

// Writes only part of what readSettings() reads: the user, the address list and the analyze, hex
// and backup switches are left out, so closing the window does not overwrite them.
void Lorimet::writeBackSettings()
{
    using namespace SettingsKeys;
    AppSettings& s = *m_pSettings;
    s.setValue(IpManual, m_sIpManual);
    s.setValue(MinVal, m_iMinVal);
    s.setValue(MaxVal, m_iMaxVal);
    s.setValue(Period, m_iPeriod);
    s.setValue(Timeout, m_iTimeout);
    s.setValue(MaxReconnect, m_sMaxReconnect);
    s.setValue(Reconnect, m_sReconnect);
    s.setValue(ReadTimeout, m_sReadTimeout);
    s.setValue(AckTimeout, m_sAckTimeout);
    s.setValue(PingActive, m_bPingActive);
    s.setValue(PingPeriod, m_iPingPeriod);
    s.setValue(AutoBackup, m_bAutoBackup);
    s.setValue(LimitedBroadcasts, m_bLimitedBroadcasts);
    // In production mode m_sPass holds the text that verify() handed back, and that is what gets
    // stored. Otherwise this method leaves the entry as it is.
    if (m_bProductionMode)
        s.setValue(Pass, m_sPass);
    s.setValue(TestButton, m_bTestButton);
    s.setValue(FirmwareButton, m_bFirmwareButton);
    // A failed write is only logged, so it does not keep the window from closing.
    if (!s.sync())
        GlobalData::log(QStringLiteral(">>ERR: settings could not be written to ") + s.filePath() + QLatin1Char('.'));
}

void Lorimet::closeEvent(QCloseEvent* event)
{
    try {
        writeBackSettings();
    } catch (...) {
        ExceptionLog::writeError(QStringLiteral("Lorimet->closeEvent()"), QStringLiteral("EXCEPTION"));
    }
    // Reached after an exception too, so the window can always be closed. The log is closed last,
    // because the steps before it may still write to it.
    event->accept();
    GlobalData::instance()->logger()->closeLog();
}

// The verifier is looked for beside the settings file, so a window given another settings path
// also looks for its verifier there.
QString Lorimet::verifierPath() const
{
    return QFileInfo(m_sSettingsPath).absoluteDir().filePath(QLatin1String(ProductionVerifier::kFileName));
}

void Lorimet::decideProductionMode()
{
    // Off until proven: each early return below leaves it that way.
    m_bProductionMode = false;
    if (m_sUser != QLatin1String("Zeziduzad"))
        return;
    const ProductionVerifier verifier = ProductionVerifier::load(verifierPath());
    if (!verifier.isValid()) {
        // Nothing could verify: asking for a password would only mislead.
        GlobalData::log(QStringLiteral(">>ERR: production mode requested, but no valid verifier at ") + verifierPath() +
                        QLatin1Char('.'));
        return;
    }
    QString sRemembered;
    // An older settings file may hold the password itself: accepted once, replaced at close.
    if (!verifier.verify(m_sPass, &sRemembered)) {
        // Reached only when the remembered text does not verify. There is one attempt; a wrong
        // entry leaves production mode off and the program goes on starting.
        PasswordDialog dialog;
        dialog.exec();
        // The result is kept in a variable so that forgetPassword() runs whether or not the entry
        // was right.
        const bool bVerified = verifier.verify(dialog.password(), &sRemembered);
        dialog.forgetPassword();
        if (!bVerified)
            return;
    }
    // What was typed or read is replaced by the form meant for remembering, which
    // writeBackSettings() stores at close.
    m_sPass = sRemembered;
    m_bProductionMode = true;
    GlobalData::log(QStringLiteral(">>INFO: production mode on."));
}

void Lorimet::startPingMonitor()
{
    // Created without a parent, because an object with a parent cannot be moved to another thread.
    m_pPingWorker = new PingWorker(m_iPingPeriod);
    // The window stays in its own thread, so a signal emitted from the ping thread is queued and
    // the slot can touch widgets.
    connect(m_pPingWorker, &PingWorker::deviceStateChanged, this, &Lorimet::on_pingStateChanged);
    m_pPingThread = new QThread(this);
    m_pPingWorker->moveToThread(m_pPingThread);
    // With no parent to delete it, the worker is freed when its thread finishes.
    connect(m_pPingThread, &QThread::finished, m_pPingWorker, &QObject::deleteLater);
    connect(m_pPingThread, &QThread::finished, m_pPingThread, &QObject::deleteLater);
    m_pPingThread->start(QThread::InheritPriority);
}
