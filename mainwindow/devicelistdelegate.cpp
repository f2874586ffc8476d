#include "devicelistdelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void DeviceListDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // What the style alone knows how to draw goes to the style: wrapped, right-to-left,
    // icons above or beside the text on the right.
    if (opt.text.isEmpty() || opt.direction != Qt::LeftToRight ||
        opt.decorationPosition != QStyleOptionViewItem::Left || (opt.features & QStyleOptionViewItem::WrapText) ||
        (opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QStyledItemDelegate::paint(pPainter, option, index);
        return;
    }

    const QWidget* pWidget = opt.widget;
    QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
    const QString sText = opt.text;
    // Background, selection, icon and focus frame as the style draws them; no text to lay out.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    pStyle->drawControl(QStyle::CE_ItemViewItem, &opt, pPainter, pWidget);

    // The text's room as the style gives it: right of the icon and its margins, less the text margin.
    const int iMargin = pStyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pWidget) + 1;
    QRect rect = opt.rect;
    if (opt.features & QStyleOptionViewItem::HasDecoration)
        rect.setLeft(rect.left() + opt.decorationSize.width() + 2 * iMargin);
    rect.adjust(iMargin, 0, -iMargin, 0);
    if (rect.width() <= 0)
        return;

    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    pPainter->save();
    pPainter->setClipRect(opt.rect);
    pPainter->setFont(opt.font);
    pPainter->setPen(
        opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // The laid-out text knows its width: a row that fits, nearly every one, is measured only once.
    const QStaticText* pText = &staticText(sText, opt.font);
    if (pText->size().width() > rect.width())
        pText = &staticText(opt.fontMetrics.elidedText(sText, opt.textElideMode, rect.width()), opt.font);
    const qreal dTop = rect.top() + (rect.height() - pText->size().height()) / 2.0;
    pPainter->drawStaticText(QPointF(rect.left(), dTop), *pText);
    pPainter->restore();
}

const QStaticText& DeviceListDelegate::staticText(const QString& sText, const QFont& font) const
{
    if (font != m_font) {
        m_cacheTexts.clear();
        m_font = font;
    }
    if (QStaticText* pText = m_cacheTexts.object(sText))
        return *pText;
    auto* pText = new QStaticText(sText);
    // A device's description is shown as it came, never read as markup.
    pText->setTextFormat(Qt::PlainText);
    pText->prepare(QTransform(), font);
    m_cacheTexts.insert(sText, pText);
    return *pText;
}
