/*
 * Draws one keyboard in a shared scene and runs its target game. applyDatagram() decodes, lets
 * buttons change the cursor or step the game, stores joystick positions and redraws. Green and
 * blue presses move the unlock state and restart a two-second timer; when it fires, check() turns
 * the game on if the state is 2, swapping cursor and line for a crosshair and starting the timer
 * that moves the target. Joystick positions are kept in steps and scaled by 20 for the scene. The
 * painter deletes its items itself, so it must go before the scene.
 */
#include "tarnpainter.h"

#include "tarndatagram.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPen>
#include <QPixmap>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTimer>

namespace {
const char kTargetPicture[] = ":/Lorimet/Resources/duck.png";
const char kCrosshairPicture[] = ":/Lorimet/Resources/cross.gif";
const char kWarningSound[] = "sounds/warning.wav";

constexpr int kCentre = 150;
constexpr int kStep = 20;
// The crosshair picture's top left corner, 16 units up and left of the joystick position.
constexpr int kCrosshairOrigin = 134;
constexpr int kCursorRadius = 10;
constexpr int kTargetStartX = -35;
constexpr int kTargetRestartX = -32;
constexpr int kTargetEndX = 400;
constexpr int kHitSpeed = 7;
constexpr int kMoveMs = 10;
constexpr int kUnlockMs = 2000;

int randomRow()
{
    // bounded(14) gives 0 to 13, so the rows are 10, 30 and so on to 270.
    return 10 + kStep * QRandomGenerator::global()->bounded(14);
}

int randomSpeed()
{
    return 1 + QRandomGenerator::global()->bounded(3);
}
} // namespace

TarnPainter::TarnPainter(QObject* pParent, QGraphicsScene* pScene, const QString& sSender)
    : QObject(pParent), m_pScene(pScene), m_sSender(sSender)
{
    m_pCursor = new QGraphicsEllipseItem;
    setCursor(kCursorRadius, true, Qt::red);
    m_pCursor->setZValue(100);
    m_pCursor->setPos(kCentre, kCentre);
    m_pScene->addItem(m_pCursor);

    m_pTarget = new QGraphicsPixmapItem(QPixmap(QLatin1String(kTargetPicture)));
    m_pTarget->setZValue(-2);
    m_iTargetX = kTargetStartX;
    m_iTargetY = randomRow();
    m_pTarget->setPos(m_iTargetX, m_iTargetY);
    m_iTargetDx = randomSpeed();
    m_pScene->addItem(m_pTarget);

    m_pMoveTimer = new QTimer(this);
    connect(m_pMoveTimer, &QTimer::timeout, this, &TarnPainter::update);
    m_pUnlockTimer = new QTimer(this);
    connect(m_pUnlockTimer, &QTimer::timeout, this, &TarnPainter::check);
}

TarnPainter::~TarnPainter()
{
    // Deleting an item takes it out of its scene; the cursor may already be out of it.
    delete m_pPointerLine;
    delete m_pCrosshair;
    delete m_pTarget;
    delete m_pCursor;
}

void TarnPainter::applyDatagram(const QByteArray& baDatagram)
{
    const TarnDatagram::Event event = TarnDatagram::decode(baDatagram);
    if (event.kind == TarnDatagram::Kind::Button) {
        switch (event.iButton) {
        case TarnDatagram::kButtonReleased:
            setCursor(kCursorRadius, true, Qt::red);
            break;
        case TarnDatagram::kButtonLarge:
            setCursor(15, true, Qt::red);
            break;
        case TarnDatagram::kButtonSmall:
            setCursor(5, true, Qt::red);
            break;
        case TarnDatagram::kButtonGreen:
            setCursor(kCursorRadius, false, Qt::green);
            gameStep();
            break;
        case TarnDatagram::kButtonBlue:
            setCursor(kCursorRadius, false, Qt::blue);
            gameStep();
            break;
        default:
            break;
        }
    } else if (event.kind == TarnDatagram::Kind::Joystick) {
        m_iX = event.iX;
        m_iY = event.iY;
    }
    redraw();
}

void TarnPainter::setCursor(int iRadius, bool bResize, const QColor& colour)
{
    if (bResize)
        m_pCursor->setRect(-iRadius, -iRadius, 2 * iRadius, 2 * iRadius);
    QRadialGradient gradient(0, 0, iRadius);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, colour);
    m_pCursor->setBrush(gradient);
}

void TarnPainter::gameStep()
{
    // Tested before redraw(), so against the crosshair where the last datagram left it.
    if (m_bGameOn && m_pCrosshair && m_pCrosshair->collidesWithItem(m_pTarget)) {
        emit soundRequested(QLatin1String(kWarningSound));
        m_iTargetDx = kHitSpeed;
    }
    // Starting a running timer restarts it, so check() comes two seconds after the last press, not
    // the first.
    m_pUnlockTimer->start(kUnlockMs);
    // Two presses, at (7, 7) and then at (-7, -7), reach 2. Any other press falls back to 0, a
    // repeat at (7, 7) as well.
    if (m_iX == 7 && m_iY == 7 && m_iUnlockState == 0)
        m_iUnlockState = 1;
    else if (m_iX == -7 && m_iY == -7 && m_iUnlockState == 1)
        m_iUnlockState = 2;
    else
        m_iUnlockState = 0;
}

void TarnPainter::redraw()
{
    delete m_pPointerLine;
    m_pPointerLine = nullptr;
    if (m_bGameOn) {
        // m_bGameOn is set only in check(), which creates the crosshair in the same call, so the
        // pointer is not null here.
        m_pCrosshair->setPos(kCrosshairOrigin + kStep * m_iX, kCrosshairOrigin + kStep * m_iY);
        return;
    }
    m_pCursor->setPos(kCentre + kStep * m_iX, kCentre + kStep * m_iY);
    m_pPointerLine =
        m_pScene->addLine(kCentre, kCentre, m_pCursor->x(), m_pCursor->y(), QPen(QBrush(Qt::red), 4, Qt::SolidLine));
}

void TarnPainter::check()
{
    if (m_iUnlockState == 2 && !m_bGameOn) {
        m_bGameOn = true;
        // removeItem() hands the cursor back to the painter, which goes on recolouring it in
        // setCursor() and deletes it in the destructor.
        m_pScene->removeItem(m_pCursor);
        m_pCrosshair = new QGraphicsPixmapItem(QPixmap(QLatin1String(kCrosshairPicture)));
        m_pCrosshair->setPos(kCrosshairOrigin, kCrosshairOrigin);
        m_pCrosshair->setZValue(-1);
        m_pScene->addItem(m_pCrosshair);
        m_pMoveTimer->start(kMoveMs);
        delete m_pPointerLine;
        m_pPointerLine = nullptr;
        m_iTargetDy = 0;
    }
    // The timer repeats, so it is stopped by hand to fire once per round of presses.
    m_pUnlockTimer->stop();
    m_iUnlockState = 0;
}

void TarnPainter::update()
{
    // The item is placed before the step, so a new row from newTargetRow() shows on the next tick.
    m_pTarget->setPos(m_iTargetX, m_iTargetY);
    m_iTargetX += m_iTargetDx;
    m_iTargetY += m_iTargetDy;
    if (m_iTargetX > kTargetEndX)
        newTargetRow(kTargetRestartX);
}

void TarnPainter::newTargetRow(int iX)
{
    m_iTargetX = iX;
    m_iTargetY = randomRow();
    m_iTargetDy = 0;
    m_iTargetDx = randomSpeed();
}
