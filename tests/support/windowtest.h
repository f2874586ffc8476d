#pragma once

#include "lorimet.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QTreeWidgetItem;
class ScriptedPrompt;
class TestSite;

// The common ground of the window's workflow tests: the private-site check, a fresh
// working folder per test case (settings.ini, log, backups and files land there), the
// window with a scripted prompt, widgets by object name and file helpers. A test class
// derives from it and calls the three set-up functions from its own slots.
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    void initSite();    // from initTestCase()
    void initFolder();  // from init()
    void cleanFolder(); // from cleanup(): the window goes first, then its folder

    // A window on settings.ini = baSettings in the case's folder.
    Lorimet* makeWindow(const QByteArray& baSettings);
    template <typename T> T* widget(const char* pName) const
    {
        return m_pWindow ? m_pWindow->findChild<T*>(QLatin1String(pName)) : nullptr;
    }

    // The simulator with a site given as JSON text ("{...}") or as a file of sim/sites ("demo.json").
    static bool startSite(TestSite& site, const QByteArray& baSite);
    // The site, the window on baSettings, and the device sIp selected once it is listed.
    bool openDevice(TestSite& site, const QByteArray& baSite, const QString& sIp, const QByteArray& baSettings);
    // Selects the listed device sIp as a click does (waits until it is listed and the list takes clicks).
    bool selectDevice(const QString& sIp);
    QTreeWidgetItem* deviceRow(const QString& sIp) const;
    QTreeWidgetItem* configRow(const QString& sName) const;
    // Bearbeiten, then waits for the table.
    bool readConfig();
    // Double-clicks the row and answers its editor with sAnswer.
    void edit(const QString& sName, const QString& sAnswer);
    // The kinds of the prompts shown so far ("critical", "question", ...).
    QStringList promptKinds() const;

    QString filePath(const QString& sName) const { return m_pDir->filePath(sName); }
    static QByteArray readFile(const QString& sPath);
    static void writeFile(const QString& sPath, const QByteArray& baData);
    // The newest log file of the case's folder.
    QString logText() const;

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<Lorimet> m_pWindow;
    ScriptedPrompt* m_pPrompt = nullptr;
};
