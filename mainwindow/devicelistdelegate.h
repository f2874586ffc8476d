#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

// Draws the device list's texts from laid-out text it keeps. The style's item drawing lays
// out every text anew at every paint, several times over; with a list that repaints while
// hundreds of replies come in, that was most of what painting the window cost.
class DeviceListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QStaticText& staticText(const QString& sText, const QFont& font) const;

    // Texts laid out for m_font; thousands of rows fit, and a row scrolled away long ago may go.
    mutable QCache<QString, QStaticText> m_cacheTexts{4096};
    mutable QFont m_font;
};
