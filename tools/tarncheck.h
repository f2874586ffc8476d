#pragma once

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TarnCheckClass;
}

class QGraphicsScene;
class QTimer;
class QUdpSocket;
class TarnPainter;

// The keyboard tester: listens on the keyboards' server port, draws each keyboard's joystick,
// echoes pressed keys to its display and forgets keyboards that have gone silent.
class TarnCheck : public QDialog
{
    Q_OBJECT

public:
    TarnCheck(QWidget* parent, Qt::WindowFlags flags, int iPort);
    ~TarnCheck() override;

    // Echoed keys since the display line was last cleared; one count for the whole application.
    static int echoCounter();

    // For tests: the keyboards heard, by sender address, and the clock that stamps last-seen times.
    const QMap<QString, TarnPainter*>& painters() const { return m_mapPainters; }
    QGraphicsScene* scene() const { return m_pScene; }
    bool isConnected() const { return m_pSocket != nullptr; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // Every sound the tester plays ("sounds/beep.wav"), whether or not the machine can play it.
    void soundPlayed(const QString& sFile);

private slots:
    void on_pbConnect_clicked();
    void on_pbDisconnect_clicked();
    void readPendingDatagrams();
    void on_pbClear_clicked();
    void checkTimeout();
    void on_cbDebug_clicked();

private:
    void drawBackground();
    void removePainters();
    void playSound(const QString& sFile);

    std::unique_ptr<Ui::TarnCheckClass> ui;
    QUdpSocket* m_pSocket = nullptr;
    QGraphicsScene* m_pScene = nullptr;
    QMap<QString, TarnPainter*> m_mapPainters;
    QMap<QString, QDateTime> m_mapLastSeen;
    QTimer* m_pTimeoutTimer = nullptr;
    std::function<QDateTime()> m_clock;
};
