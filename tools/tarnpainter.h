#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QColor;
class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QTimer;

// One keyboard in the tester's drawing: its joystick cursor with the line from the centre, and the
// target game it can unlock. Its items leave the scene with it.
class TarnPainter : public QObject
{
    Q_OBJECT

public:
    TarnPainter(QObject* pParent, QGraphicsScene* pScene, const QString& sSender);
    ~TarnPainter() override;

    void applyDatagram(const QByteArray& baDatagram);

    QString sender() const { return m_sSender; }
    int x() const { return m_iX; }
    int y() const { return m_iY; }
    bool gameOn() const { return m_bGameOn; }
    int unlockState() const { return m_iUnlockState; }
    int targetDx() const { return m_iTargetDx; }
    QGraphicsEllipseItem* cursor() const { return m_pCursor; }
    QGraphicsLineItem* pointerLine() const { return m_pPointerLine; }
    QGraphicsPixmapItem* target() const { return m_pTarget; }
    QGraphicsPixmapItem* crosshair() const { return m_pCrosshair; }

signals:
    // A sound file below the working directory ("sounds/warning.wav").
    void soundRequested(const QString& sFile);

public slots:
    void update();
    void check();

private:
    void setCursor(int iRadius, bool bResize, const QColor& colour);
    void gameStep();
    void redraw();
    void newTargetRow(int iX);

    QGraphicsScene* m_pScene = nullptr;
    QString m_sSender;
    int m_iX = 0;
    int m_iY = 0;
    QGraphicsEllipseItem* m_pCursor = nullptr;
    QGraphicsLineItem* m_pPointerLine = nullptr;
    QGraphicsPixmapItem* m_pTarget = nullptr;
    QGraphicsPixmapItem* m_pCrosshair = nullptr;
    int m_iTargetX = 0;
    int m_iTargetY = 0;
    int m_iTargetDx = 0;
    int m_iTargetDy = 0;
    bool m_bGameOn = false;
    int m_iUnlockState = 0;
    QTimer* m_pMoveTimer = nullptr;
    QTimer* m_pUnlockTimer = nullptr;
};
