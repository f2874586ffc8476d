/*
 * Answers the prompt interface with real Qt dialogs, each of which blocks its caller until the
 * user closes it. The message and question methods all end in showBox, which asks alignedMarkup
 * whether the text holds tabbed rows and picks the text format accordingly. Text, item and file
 * requests go straight to Qt's static dialog functions, and nothing is kept between calls.
 */
#include "widgetprompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>

#include <algorithm>

namespace {
// Texts may carry what a device sent: never read them as markup (the aligned form escapes them).
QMessageBox::StandardButton showBox(QWidget* pParent, QMessageBox::Icon icon, const QString& sTitle,
                                    const QString& sText, QMessageBox::StandardButtons buttons,
                                    const QString& sDetails = QString())
{
    const QString sMarkup = WidgetPrompt::alignedMarkup(sText);
    QMessageBox box(icon, sTitle, sMarkup.isEmpty() ? sText : sMarkup, buttons, pParent);
    // Text and format must change together: the markup as plain text would show its tags, and the
    // raw text as rich text would have its own tags interpreted.
    box.setTextFormat(sMarkup.isEmpty() ? Qt::PlainText : Qt::RichText);
    if (!sDetails.isEmpty())
        box.setDetailedText(sDetails);
    if (buttons.testFlag(QMessageBox::No))
        box.setDefaultButton(QMessageBox::NoButton);
    // Closing the box with Escape returns No for a Yes/No box and Ok for a box with Ok alone.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

// A tab stop lies at a fixed width, so a label longer than that pushed its value one stop further
// than its neighbours'. The lines "label\tvalue" go into a table of two columns instead.
QString WidgetPrompt::alignedMarkup(const QString& sText)
{
    const QStringList lstLines = sText.split(QLatin1Char('\n'));
    const auto isRow = [](const QString& sLine) { return sLine.contains(QLatin1Char('\t')); };
    // One line with a tab is enough to turn the whole text into markup; the lines without a tab
    // then become paragraphs.
    if (std::none_of(lstLines.cbegin(), lstLines.cend(), isRow))
        return QString();

    QString sMarkup;
    // Neighbouring rows share one table and so one label width. Any line without a tab ends it:
    // "A\t1\n\nB\t2" gives two tables with a paragraph between them, each with its own column
    // widths.
    bool bInTable = false;
    for (const QString& sLine : lstLines) {
        if (isRow(sLine)) {
            if (!bInTable)
                sMarkup += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
            bInTable = true;
            const int iTab = sLine.indexOf(QLatin1Char('\t'));
            // A run of tabs counts as one separator: in "Port:\t\t80" iTab is 5 and iValue ends at
            // 7, so the cells hold "Port:" and "80". A later tab stays part of the value, and a
            // line ending in its tab gets an empty value cell.
            int iValue = iTab;
            while (iValue < sLine.size() && sLine.at(iValue) == QLatin1Char('\t'))
                ++iValue;
            sMarkup += QStringLiteral("<tr><td style=\"white-space:pre-wrap; padding-right:8px\">") +
                       sLine.left(iTab).toHtmlEscaped() + QStringLiteral("</td><td style=\"white-space:pre-wrap\">") +
                       sLine.mid(iValue).toHtmlEscaped() + QStringLiteral("</td></tr>");
            continue;
        }
        if (bInTable)
            sMarkup += QStringLiteral("</table>");
        bInTable = false;
        // An empty line keeps its height.
        sMarkup += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap\">") +
                   (sLine.isEmpty() ? QStringLiteral("&nbsp;") : sLine.toHtmlEscaped()) + QStringLiteral("</p>");
    }
    // A text whose last line is a row leaves the loop with its table still open.
    if (bInTable)
        sMarkup += QStringLiteral("</table>");
    return sMarkup;
}

void WidgetPrompt::critical(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    showBox(pParent, QMessageBox::Critical, sTitle, sText, QMessageBox::Ok);
}

void WidgetPrompt::information(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    showBox(pParent, QMessageBox::Information, sTitle, sText, QMessageBox::Ok);
}

void WidgetPrompt::warning(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    showBox(pParent, QMessageBox::Warning, sTitle, sText, QMessageBox::Ok);
}

QMessageBox::StandardButton WidgetPrompt::question(QWidget* pParent, const QString& sTitle, const QString& sText)
{
    return showBox(pParent, QMessageBox::Question, sTitle, sText, QMessageBox::Yes | QMessageBox::No);
}

QMessageBox::StandardButton WidgetPrompt::questionWithDetails(QWidget* pParent, const QString& sTitle,
                                                              const QString& sText, const QString& sDetails)
{
    // With empty sDetails the box gets no detailed text and equals the one from question.
    return showBox(pParent, QMessageBox::Question, sTitle, sText, QMessageBox::Yes | QMessageBox::No, sDetails);
}

QString WidgetPrompt::getText(QWidget* pParent, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                              bool* pOk)
{
    // Cancelling returns an empty string, as accepting an empty field does; only pOk tells the two
    // apart.
    return QInputDialog::getText(pParent, sTitle, sLabel, QLineEdit::Normal, sDefault, pOk);
}

QString WidgetPrompt::getItem(QWidget* pParent, const QString& sTitle, const QString& sLabel,
                              const QStringList& lstItems, int iCurrent, bool* pOk)
{
    // The false makes the list not editable, so the user can only pick one of lstItems.
    return QInputDialog::getItem(pParent, sTitle, sLabel, lstItems, iCurrent, false, pOk);
}

QString WidgetPrompt::getOpenFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                      const QString& sFilter)
{
    // An empty result means the user cancelled.
    return QFileDialog::getOpenFileName(pParent, sCaption, sDir, sFilter);
}

QString WidgetPrompt::getSaveFileName(QWidget* pParent, const QString& sCaption, const QString& sDir,
                                      const QString& sFilter)
{
    return QFileDialog::getSaveFileName(pParent, sCaption, sDir, sFilter);
}

bool WidgetPrompt::printDialog(QPrinter* pPrinter)
{
    // The dialog works on the caller's printer itself, so the accepted settings are in pPrinter
    // when this returns.
    QPrintDialog dialog(pPrinter);
    return dialog.exec() == QDialog::Accepted;
}
