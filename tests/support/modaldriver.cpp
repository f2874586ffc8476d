/*
 * Polls for an active modal dialog from a timer, which keeps firing inside the dialog's own event
 * loop while the trigger is blocked there. Arming resets the state, poll runs the step at most
 * once per arming, and a stopped timer tells drive that the step ran or time ran out.
 */
#include "modaldriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

ModalDriver::ModalDriver(QObject* pParent) : QObject(pParent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
}

void ModalDriver::arm(const Step& step, int iTimeoutMs)
{
    m_step = step;
    m_iTimeoutMs = iTimeoutMs;
    m_bRun = false;
    m_bClosedByDriver = false;
    m_elapsed.start();
    m_timer.start();
}

bool ModalDriver::drive(const std::function<void()>& trigger, const Step& step, int iTimeoutMs)
{
    arm(step, iTimeoutMs);
    trigger();
    // The trigger returns once the dialog has closed; one that opened none leaves the timer to expire.
    if (!QTest::qWaitFor([this]() { return !m_timer.isActive(); }, iTimeoutMs))
        m_timer.stop();
    return m_bRun;
}

void ModalDriver::poll()
{
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!pDialog) {
        if (m_elapsed.elapsed() > m_iTimeoutMs)
            m_timer.stop();
        return;
    }
    // Stopped before the step, which may spin the event loop and would otherwise be entered again
    // by the next tick.
    m_timer.stop();
    m_bRun = true;
    // The step may close and delete the dialog; the guard then turns null.
    const QPointer<QDialog> pGuard(pDialog);
    if (m_step)
        m_step(pDialog);
    if (pGuard && pGuard->isVisible()) {
        m_bClosedByDriver = true;
        pGuard->reject();
    }
}

QStringList ModalDriver::openTopLevels()
{
    QStringList lstOpen;
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (pWidget->isVisible())
            lstOpen << QString::fromLatin1(pWidget->metaObject()->className()) + QLatin1Char(':') +
                           pWidget->objectName();
    }
    return lstOpen;
}
