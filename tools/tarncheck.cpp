/*
 * Listens for keyboard datagrams on a UDP port and keeps one painter per sender address, all
 * drawing into one shared scene. The socket's readyRead drives the main path: a datagram is
 * logged, handed to its sender's painter, time-stamped and, if the box is ticked, echoed; then the
 * last sender's position is compared with the others. A one-second timer drops senders that have
 * gone silent. The painter map and the last-seen map are filled and emptied together, and the
 * painters must go before the scene.
 */
#include "tarncheck.h"

#include "ui_tarncheck.h"

#include "logcategories.h"
#include "tarndatagram.h"
#include "tarnpainter.h"

#include <QAudioDeviceInfo>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QNetworkDatagram>
#include <QPen>
#include <QSoundEffect>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>

namespace {
const char kBeepSound[] = "sounds/beep.wav";
constexpr int kTimeoutCheckMs = 1000;
constexpr int kSilentSeconds = 5;

// Kept across Disconnect and across testers: the keyboard's display keeps its line too.
int g_iEchoCounter = 0;

// Asked once: a machine without an audio device stays silent instead of failing per sound.
bool audioOutputAvailable()
{
    static const bool bAvailable = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    return bAvailable;
}
} // namespace

TarnCheck::TarnCheck(QWidget* parent, Qt::WindowFlags flags, int iPort)
    : QDialog(parent, flags), ui(new Ui::TarnCheckClass), m_clock(&QDateTime::currentDateTime)
{
    ui->setupUi(this);
    // Set before the on_pbConnect_clicked() call below, which reads the port from this field.
    ui->sbPort->setValue(iPort);

    m_pScene = new QGraphicsScene(this);
    drawBackground();
    ui->graphicsView->setScene(m_pScene);
    ui->graphicsView->show();

    ui->pbDisconnect->setEnabled(false);
    ui->gbDebug->hide();

    m_pTimeoutTimer = new QTimer(this);
    connect(m_pTimeoutTimer, &QTimer::timeout, this, &TarnCheck::checkTimeout);
    on_pbConnect_clicked();
    m_pTimeoutTimer->start(kTimeoutCheckMs);
}

TarnCheck::~TarnCheck()
{
    // The painters' items belong to the scene: they go before it.
    removePainters();
    delete m_pSocket;
}

int TarnCheck::echoCounter()
{
    return g_iEchoCounter;
}

void TarnCheck::drawBackground()
{
    // The grid lines fall on the joystick steps -7 .. 7; the centre line is the axis.
    const QPen gridPen(Qt::gray, 1);
    for (int i = 10; i <= 290; i += 20) {
        // Left out here and drawn in black below, through to the edges.
        if (i == 150)
            continue;
        m_pScene->addLine(i, 10, i, 290, gridPen);
        m_pScene->addLine(10, i, 290, i, gridPen);
    }
    const QPen axisPen(Qt::black, 1);
    m_pScene->addLine(150, 0, 150, 325, axisPen);
    m_pScene->addLine(0, 150, 325, 150, axisPen);
}

void TarnCheck::on_pbConnect_clicked()
{
    if (m_pSocket)
        return;
    auto* pSocket = new QUdpSocket(this);
    if (!pSocket->bind(QHostAddress::AnyIPv4, static_cast<quint16>(ui->sbPort->value()))) {
        // Another port can be tried; the buttons stay as they are.
        qCDebug(lcWindow) << "tester: cannot bind port" << ui->sbPort->value() << pSocket->errorString();
        delete pSocket;
        return;
    }
    // Stored only once bound, so a non-null m_pSocket means a listening socket; the early return
    // above and isConnected() rely on that.
    m_pSocket = pSocket;
    connect(m_pSocket, &QUdpSocket::readyRead, this, &TarnCheck::readPendingDatagrams);
    ui->pbConnect->setEnabled(false);
    ui->sbPort->setEnabled(false);
    ui->pbDisconnect->setEnabled(true);
}

void TarnCheck::on_pbDisconnect_clicked()
{
    if (m_pSocket) {
        m_pSocket->close();
        delete m_pSocket;
        m_pSocket = nullptr;
    }
    ui->pbConnect->setEnabled(true);
    ui->sbPort->setEnabled(true);
    ui->pbDisconnect->setEnabled(false);
    removePainters();
}

void TarnCheck::removePainters()
{
    // qDeleteAll() leaves the dangling pointers in the map, so clear() has to follow.
    qDeleteAll(m_mapPainters);
    m_mapPainters.clear();
    m_mapLastSeen.clear();
}

void TarnCheck::readPendingDatagrams()
{
    QString sLastSender;
    // One readyRead may stand for several datagrams, so the queue is emptied here.
    while (m_pSocket && m_pSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_pSocket->receiveDatagram();
        if (!datagram.isValid())
            break;
        const QByteArray baData = datagram.data();
        const QString sSender = datagram.senderAddress().toString();
        const QDateTime now = m_clock();

        const QString sLine = TarnDatagram::debugLine(sSender, now.time(), baData);
        ui->tbDebug->append(sLine);
        qCDebug(lcWindow).noquote() << "tester:" << sLine;

        TarnPainter* pPainter = m_mapPainters.value(sSender);
        if (!pPainter) {
            pPainter = new TarnPainter(this, m_pScene, sSender);
            connect(pPainter, &TarnPainter::soundRequested, this, &TarnCheck::playSound);
            m_mapPainters.insert(sSender, pPainter);
        }
        pPainter->applyDatagram(baData);
        m_mapLastSeen.insert(sSender, now);

        if (ui->cbEcho->isChecked()) {
            // The list may hold a clear line followed by a character, so it is sent in order.
            for (const QByteArray& baEcho : TarnDatagram::echo(baData, &g_iEchoCounter))
                m_pSocket->writeDatagram(baEcho, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        }
        sLastSender = sSender;
    }

    // Two keyboards meet: one beep per other keyboard at the same place, not at the rest position.
    const TarnPainter* pLast = m_mapPainters.value(sLastSender);
    // Only the sender of the last datagram in this run is compared, not each pair of keyboards.
    if (!pLast || (pLast->x() == 0 && pLast->y() == 0))
        return;
    for (const TarnPainter* pOther : qAsConst(m_mapPainters)) {
        if (pOther != pLast && pOther->x() == pLast->x() && pOther->y() == pLast->y())
            playSound(QLatin1String(kBeepSound));
    }
}

void TarnCheck::on_pbClear_clicked()
{
    ui->tbDebug->clear();
}

void TarnCheck::checkTimeout()
{
    const QDateTime now = m_clock();
    for (auto it = m_mapLastSeen.begin(); it != m_mapLastSeen.end();) {
        // secsTo() counts whole seconds: 5 is still kept, 6 is not. With the check running once a
        // second, a silent keyboard goes after about 6 to 7 seconds.
        if (it.value().secsTo(now) > kSilentSeconds) {
            // The painter goes first, since erase() ends the life of the key it is looked up by.
            delete m_mapPainters.take(it.key());
            it = m_mapLastSeen.erase(it);
        } else {
            ++it;
        }
    }
}

void TarnCheck::on_cbDebug_clicked()
{
    if (ui->cbDebug->isChecked()) {
        // Datagrams are logged while the pane is hidden too; opening it starts with an empty one.
        ui->tbDebug->clear();
        ui->gbDebug->show();
    } else {
        ui->gbDebug->hide();
    }
}

void TarnCheck::playSound(const QString& sFile)
{
    emit soundPlayed(sFile);
    const QFileInfo file(sFile);
    if (!file.isFile() || !audioOutputAvailable())
        return;
    // One effect per sound, so sounds may overlap; an effect that cannot play (no audio device)
    // goes as quietly as one that has finished.
    auto* pEffect = new QSoundEffect(this);
    // Both handlers are connected before setSource() and play(), so that a change caused by either
    // is not missed.
    connect(pEffect, &QSoundEffect::statusChanged, pEffect, [pEffect] {
        if (pEffect->status() == QSoundEffect::Error)
            pEffect->deleteLater();
    });
    connect(pEffect, &QSoundEffect::playingChanged, pEffect, [pEffect] {
        if (!pEffect->isPlaying())
            pEffect->deleteLater();
    });
    // Sound names are relative to the working directory, so the path is made absolute for the URL.
    pEffect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    pEffect->play();
}
