/*
 * Drives the main window as a user would, against a simulated site and inside a folder that lasts
 * for one test case. A case starts the site, makes the window, selects a device and reads its
 * configuration, each step waiting in the event loop for the window to catch up. The window owns
 * the scripted prompt, and m_pPrompt only looks at it.
 */
#include "windowtest.h"

#include "scriptedprompt.h"
#include "testfiles.h"
#include "testnetwork.h"
#include "testsite.h"
#include "testwindow.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>
#include <QTreeWidget>

void WindowTest::initSite()
{
    TestNetwork::requirePrivateSite();
}

void WindowTest::initFolder()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    // Relative paths now land in the case's folder.
    QDir::setCurrent(m_pDir->path());
}

void WindowTest::cleanFolder()
{
    m_pWindow.reset();
    // The prompt went with the window, so the pointer must not be kept.
    m_pPrompt = nullptr;
    // Leave the folder before it is removed; Windows does not delete a process's current folder.
    QDir::setCurrent(QDir::tempPath());
    m_pDir.reset();
}

Lorimet* WindowTest::makeWindow(const QByteArray& baSettings)
{
    // A second call in one case replaces the window, and m_pPrompt then belongs to the new one.
    m_pWindow = TestWindow::create(m_pDir->path(), baSettings, &m_pPrompt);
    return m_pWindow.get();
}

QByteArray WindowTest::readFile(const QString& sPath)
{
    return TestFiles::readFile(sPath);
}

void WindowTest::writeFile(const QString& sPath, const QByteArray& baData)
{
    TestFiles::writeFile(sPath, baData);
}

QString WindowTest::logText() const
{
    const QDir logs(m_pDir->filePath(QStringLiteral("logs")));
    const QStringList lstLogs = logs.entryList(QDir::Files, QDir::Name);
    // The newest is the last by name, not by file time.
    return lstLogs.isEmpty() ? QString() : QString::fromUtf8(readFile(logs.filePath(lstLogs.last())));
}

bool WindowTest::startSite(TestSite& site, const QByteArray& baSite)
{
    // The first byte decides, so JSON text must start with the brace itself, without a blank
    // before it.
    const bool bStarted =
        baSite.startsWith('{') ? site.start(baSite) : site.startFile(TestSite::siteFile(QString::fromLatin1(baSite)));
    if (!bStarted)
        qWarning("%s", qPrintable(site.errorString()));
    return bStarted;
}

bool WindowTest::openDevice(TestSite& site, const QByteArray& baSite, const QString& sIp, const QByteArray& baSettings)
{
    if (!startSite(site, baSite))
        return false;
    makeWindow(baSettings);
    return selectDevice(sIp);
}

bool WindowTest::selectDevice(const QString& sIp)
{
    // Both waits end as soon as the condition holds; the bounds are for a machine loaded with
    // parallel tests, where the simulator's reply and the search's timers come late.
    constexpr int kWaitMs = 20000;
    auto* pTree = widget<QTreeWidget>("twDevices");
    // The row is looked up afresh each time, so no pointer is held while the list may change.
    if (!QTest::qWaitFor([this, &sIp]() { return deviceRow(sIp) != nullptr; }, kWaitMs)) {
        qWarning("selectDevice: %s not listed", qPrintable(sIp));
        return false;
    }
    // Back in Idle after Abort, the list takes a selection again; the search's end has shown its count.
    auto* pProgress = widget<QProgressBar>("pbSearchStatus");
    if (!QTest::qWaitFor([pTree, pProgress]() { return pTree->isEnabled() && pProgress->isHidden(); }, kWaitMs)) {
        qWarning("selectDevice: the list takes no selection (enabled %d, search shown %d)", pTree->isEnabled(),
                 pProgress->isVisible());
        return false;
    }
    // Setting the current item does not emit itemClicked, so the click is signalled by hand. The
    // button is checked right after, without another wait.
    pTree->setCurrentItem(deviceRow(sIp));
    emit pTree->itemClicked(deviceRow(sIp), 0);
    if (widget<QPushButton>("pbReadConfig")->isEnabled())
        return true;
    qWarning("selectDevice: %s selected, Bearbeiten stays disabled", qPrintable(sIp));
    return false;
}

QTreeWidgetItem* WindowTest::deviceRow(const QString& sIp) const
{
    // Searches below the top level too; value(0) gives null when nothing matches.
    return widget<QTreeWidget>("twDevices")->findItems(sIp, Qt::MatchExactly | Qt::MatchRecursive, 0).value(0);
}

QTreeWidgetItem* WindowTest::configRow(const QString& sName) const
{
    return widget<QTreeWidget>("twConfig")->findItems(sName, Qt::MatchExactly, 0).value(0);
}

bool WindowTest::readConfig()
{
    widget<QPushButton>("pbReadConfig")->click();
    // The first top-level row ends the wait.
    if (QTest::qWaitFor([this]() { return widget<QTreeWidget>("twConfig")->topLevelItemCount() > 0; }, 10000))
        return true;
    // A read that timed out has said so in a box.
    for (const ScriptedPrompt::Record& record : qAsConst(m_pPrompt->lstRecords))
        qWarning("readConfig: %s: %s", qPrintable(record.sTitle), qPrintable(record.sText));
    return false;
}

void WindowTest::edit(const QString& sName, const QString& sAnswer)
{
    // The answer must be in place before the signal, as directly connected slots run inside the
    // emit. It replaces answers left over; without such a row it stays unused.
    m_pPrompt->lstTexts = QStringList{sAnswer};
    if (QTreeWidgetItem* pRow = configRow(sName))
        emit widget<QTreeWidget>("twConfig")->itemDoubleClicked(pRow, 1);
}

QStringList WindowTest::promptKinds() const
{
    QStringList lstKinds;
    for (const ScriptedPrompt::Record& record : qAsConst(m_pPrompt->lstRecords))
        lstKinds << record.sKind;
    return lstKinds;
}
