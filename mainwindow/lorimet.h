#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

#include "configworkflow.h"
#include "devicelink.h"
#include "devicesession.h"
#include "parameterrules.h"
#include "parametertexts.h"
#include "settingsfilewriter.h"

namespace Ui {
class LorimetClass;
}

class AppSettings;
class DeviceSearch;
class PingWorker;
class ProtoHandlerBase;
class QThread;
class QTimer;
class QTreeWidgetItem;
class UserPrompt;

// The one window over the road to the devices: it owns the link (the socket on port 9000 and
// the handler of every found device), one search and the session of the current device, and
// shows what they report; the prompts, the table, the list and the icons are its own. It also
// owns the settings and the ping monitor.
//
// Its workflows, one source each:
//   lorimet.cpp           construction, settings, close, ping monitor start
//   lorimetsearch.cpp     automatic and manual search
//   lorimetdatagram.cpp   what the link reads and sends, the datagram pane
//   lorimetdevicelist.cpp accepted devices, device list, selection, reachability
//   lorimetconfig.cpp     reading a configuration, the table, Abort, the workflow states
//   lorimetedit.cpp       editing a parameter, the analysis highlight
//   lorimettransfer.cpp   transfer, acknowledgement, reconnection, the session's outcomes
//   lorimetfiles.cpp      export and import of configuration files
//   lorimetbackup.cpp     backups
//   lorimetrestore.cpp    the backup dialog and restoring a backup
//   lorimetprint.cpp      printing and help
//   lorimetservice.cpp    keyboard tester and firmware file check
class Lorimet : public QMainWindow
{
    Q_OBJECT

public:
    explicit Lorimet(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // For tests and embedding: settings.ini at sSettingsPath, questions through pPrompt
    // (kept by the window; nullptr means the real dialogs).
    Lorimet(const QString& sSettingsPath, std::unique_ptr<UserPrompt> pPrompt, QWidget* parent = nullptr,
            Qt::WindowFlags flags = {});
    ~Lorimet() override;

    static QString defaultSettingsPath();

    // For the backup dialog: the selected device's address and the parameter display table.
    QString currentIp() const { return m_sCurrentIp; }
    const ParameterTexts& parameterTexts() const { return m_parameterTexts; }

public slots:
    void on_newConfig(QString sIp, bool bChecksumOk);

private slots:
    void on_pbSearch_clicked();
    void enableSearchButton();
    void on_twDevices_itemClicked(QTreeWidgetItem* item, int column);
    void on_twConfig_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_twConfig_itemClicked(QTreeWidgetItem* item, int column);
    void on_pbSubmitChanges_clicked();
    void on_pbReadConfig_clicked();
    void on_pbAbort_clicked();
    void on_pbLoad_clicked();
    void on_pbSave_clicked();
    void on_pbManualSearch_clicked();
    void on_SearchRangeTimer();
    void on_pbBackup_clicked();
    void on_pbRestore_clicked();
    void on_loadBackupFile(const QByteArray& baBackup);
    void on_pbFirmwareUpdate_clicked();
    void on_actionPrint_triggered();
    void on_actionHelp_triggered();
    void on_pingStateChanged(QString sIp, bool bState);
    void on_pbTest_clicked();
    void on_pbClear_clicked();
    void on_cbLogHex_stateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void construct();
    void readSettings();
    void writeBackSettings();
    // Production access (lorimet.cpp): decided once while the window is built, against the
    // installation's verifier beside settings.ini; m_sPass then holds the remembered form.
    void decideProductionMode();
    QString verifierPath() const;
    void startPingMonitor();
    void startFirstSearch();
    void sendSearchRequests();
    void onSearchAnswerTimeOver();
    // bShowCount: the end of a search shows the count even when nothing new came.
    void rebuildDeviceTree(bool bShowCount = false);
    void onDeviceFound(const QString& sIp);
    // What the link reads and sends, in the datagram pane (lorimetdatagram.cpp).
    void showReceived(const QByteArray& data, const QString& sIp, DeviceLink::Reception reception);
    void showSent(const QByteArray& data, const QString& sIp);
    void onSliceEnded(bool bMorePending);
    // Rows of the devices accepted since the last batch join the list now, or with its next paint.
    void listPendingRows();
    bool listPaintDue() const;
    bool rowsWaitForPaint() const;
    void onListPause();
    // Rows wait for their batch at most this long, unless the list's next paint is due anyway
    // and they wait for that: each batch costs one layout of the whole tree.
    static constexpr qint64 kListBatchMs = 40;
    // The list and the count paint at most this often while replies keep coming: each paint costs
    // every visible row, and a list growing ten times a second looks no less live than faster.
    static constexpr qint64 kListPaintMs = 100;
    // Below this many rows a layout of the whole list takes a fraction of a millisecond.
    static constexpr int kListAtOnceRows = 200;
    void holdListPaint(std::initializer_list<QWidget*> lstWidgets, qint64 iMs);
    void showSearchProgress(int iValue);
    void throttleListPaint();
    void throttlePaint(std::initializer_list<QWidget*> lstWidgets);
    void paintListAgain();
    void appendToPane(const QString& sLine);
    void clearPane();

    // Configuration workflow (lorimetconfig.cpp, lorimetedit.cpp)
    ProtoHandlerBase* currentHandler() const;
    ConfigWorkflow::Conditions workflowConditions() const;
    void enterState(ConfigWorkflow::State state);
    void setWaitCursor(bool bWait);
    void fillConfigTable(ProtoHandlerBase* pHandler);
    void writeTableBack(ProtoHandlerBase* pHandler);
    ParameterRules::Context ruleContext(QTreeWidgetItem* pRow, ProtoHandlerBase* pHandler) const;
    void showReadOnlyNote();
    // The current device's session (lorimettransfer.cpp): one at a time, its stages shown as the
    // workflow states, its outcomes as the boxes; it goes when the workflow returns to Idle.
    DeviceSession* sessionForCurrent(bool bFresh);
    void dropSession();
    void onSessionStage(DeviceSession::Stage stage);
    void onSessionFinished();
    void showReconnecting();
    void readTimedOut(const QString& sMessage);
    void reconnectionGivenUp(const QString& sMessage);
    // Transfer (lorimettransfer.cpp): the confirmation read, the change list of the question,
    // the way back to editing after a time-out or a refusal.
    void confirmTransfer();
    QString changeList(ProtoHandlerBase* pHandler) const;
    void dropAutoBackup();
    void leaveTransfer(const QString& sMessage);
    void setDeviceInfoValue(const QString& sKey, const QString& sValue);
    // The current device's backup files, newest first (lorimetbackup.cpp).
    QStringList listBackupFiles(ProtoHandlerBase* pHandler) const;
    // Writes a backup of the current device's last read configuration; its path below "./backup",
    // or empty when there is no handler or the file could not be written (m_sBackupError says why).
    QString createBackup(bool bAutomatic, const QString& sComment);
    // The user's text for a file that could not be written (lorimetfiles.cpp).
    static QString writeFailureText(const SettingsFileWriter::Result& result, const QString& sPath);
    QString m_sBackupError;

    std::unique_ptr<Ui::LorimetClass> ui;
    std::unique_ptr<UserPrompt> m_pPrompt;
    QString m_sSettingsPath;
    std::unique_ptr<AppSettings> m_pSettings;

    // settings.ini, as readSettings takes it from the settings table; the four CONNECT values
    // are kept as text.
    bool m_bAnalyze = false;
    bool m_bAnalyzeHex = false;
    bool m_bAutoBackup = false;
    bool m_bBackup = false;
    bool m_bTestButton = false;
    bool m_bFirmwareButton = false;
    QString m_sUser;
    QString m_sPass;
    QStringList m_lstIpList;
    QString m_sIpManual;
    int m_iMinVal = 0;
    int m_iMaxVal = 0;
    int m_iPeriod = 0;
    int m_iTimeout = 0;
    bool m_bLimitedBroadcasts = false;
    bool m_bPingActive = false;
    int m_iPingPeriod = 0;
    QString m_sReconnect;
    QString m_sMaxReconnect;
    QString m_sReadTimeout;
    QString m_sAckTimeout;

    QString m_sCurrentIp;
    QMap<QString, QTreeWidgetItem*> m_mapGroupItems;

    // The device list kept row by row (lorimetdevicelist.cpp) and the pane lines of a receive
    // slice (lorimetdatagram.cpp).
    void placeDeviceRow(const QString& sIp, const QString& sOldIp = QString());
    QTreeWidgetItem* groupRow(ProtoHandlerBase* pHandler);
    QTreeWidgetItem* newDeviceRow(ProtoHandlerBase* pHandler, const QString& sIp);
    static int sortedPlace(const QTreeWidgetItem* pGroup, qulonglong iKey);
    static qulonglong rowKey(const QTreeWidgetItem* pRow);
    void watchList();
    bool measureListRow(QTreeWidgetItem* pRow);
    int listTextWidth(const QFontMetrics& metrics, const QString& sText);
    void fitListColumns();
    void forgetListRows();
    QIcon sharedIcon(const QString& sPath);
    void flushPane();
    QHash<QString, QTreeWidgetItem*> m_hashDeviceRows; // listed address -> its row
    QStringList m_lstUnlistedIps;                      // accepted since the last rebuild
    QMap<QString, QIcon> m_mapIcons;                   // by resource path, made once
    QMap<QString, int> m_mapTextWidths;                // text advance by text, digits as "0" if alike
    int m_iDigitsAlike = -1;                           // all digits equally wide: 1, not: 0, unknown: -1
    int m_iAddressTextWidth = 0;                       // widest device texts measured so far
    int m_iDescriptionTextWidth = 0;
    int m_iAddressColumnWidth = 0; // what the widest row of each column needs
    int m_iDescriptionColumnWidth = 0;
    std::unique_ptr<QObject> m_pListWatch; // goes with the members, before the tree's teardown
    QStringList m_lstPaneLines;            // pane lines of the receive slice running
    bool m_bReceiving = false;
    bool m_bBurst = false;               // the last slice left datagrams pending
    qint64 m_iBatchStartMs = 0;          // when the first row of the waiting batch came (monotonic)
    QTimer* m_pListBatchTimer = nullptr; // lists the rows that wait for their batch
    qint64 m_iListPaintedMs = 0;         // when the list was last let paint
    QTimer* m_pListPaintTimer = nullptr; // lets the list paint again
    bool m_bSearchPaintHeld = false;     // a search's click holds the window's paint for a moment
    bool m_bBurstSinceClick = false;     // a slice left replies pending since the search's click
    QList<QPointer<QWidget>> m_lstPaintHeld;

    DeviceLink* m_pLink = nullptr;
    DeviceSearch* m_pSearch = nullptr;
    DeviceSession* m_pSession = nullptr;
    PingWorker* m_pPingWorker = nullptr;
    QThread* m_pPingThread = nullptr;

    QTimer* m_pSearchRangeTimer = nullptr;

    int m_iFoundDevices = 0;
    bool m_bAddFoundToList = false;
    bool m_bRangeSearchRunning = false;

    bool m_bProductionMode = false;
    ConfigWorkflow::State m_configState = ConfigWorkflow::State::Idle;
    bool m_bReadTimeout = false;
    bool m_bWaitCursor = false;
    QString m_sAutoBackup; // path of the pending automatic backup
    ParameterTexts m_parameterTexts;
};
