#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QDialog;

// Drives a real modal dialog that a window opens (the backup dialog, the keyboard tester): a
// timer waits until a dialog is the active modal widget, hands it to the test's step, and closes
// it should the step leave it open, so a failing step can never hang the test in a modal loop.
//
//   ModalDriver driver;
//   QVERIFY(driver.drive([&] { pbRestore->click(); },
//                        [&](QDialog* pDialog) { ModalDriver::child<QPushButton>(pDialog, "pbAbort")->click(); }));
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void(QDialog* pDialog)>;

    explicit ModalDriver(QObject* pParent = nullptr);

    // Arms the driver, runs trigger (which opens the dialog and returns when it has closed) and
    // waits until the step has run; false when no modal dialog appeared within iTimeoutMs.
    bool drive(const std::function<void()>& trigger, const Step& step, int iTimeoutMs = 10000);
    // The same in two halves, for a trigger that does not block.
    void arm(const Step& step, int iTimeoutMs = 10000);
    bool hasRun() const { return m_bRun; }
    // Whether the step left the dialog open, so the driver had to close it.
    bool closedByDriver() const { return m_bClosedByDriver; }

    template <typename T> static T* child(QWidget* pDialog, const char* pName)
    {
        return pDialog ? pDialog->findChild<T*>(QLatin1String(pName)) : nullptr;
    }
    // Visible top-level widgets by class and object name: what a test must not leave behind.
    static QStringList openTopLevels();

private:
    void poll();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    Step m_step;
    int m_iTimeoutMs = 0;
    bool m_bRun = false;
    bool m_bClosedByDriver = false;
};
