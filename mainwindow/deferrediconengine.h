#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

// An icon from an image file that is read and decoded when it is first drawn rather than when
// the form is built: the form shows sooner, buttons that stay hidden never pay for theirs, and
// every copy of the QIcon shares the one decoded image.
class DeferredIconEngine : public QIconEngine
{
public:
    // Draws as QIcon(sPath) would, a missing file included.
    static QIcon icon(const QString& sPath);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& sFileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;

private:
    explicit DeferredIconEngine(const QString& sPath);
    QIcon& loaded() const;

    QString m_sPath;
    mutable QIcon m_icon;
    mutable bool m_bLoaded = false;
};
