/*
 * Stands in for the user: every call first appends a Record, then the calls that need a reply take
 * it from a queue filled by the test. Both kinds of question share lstAnswers, while text, item
 * and file prompts share lstTexts, so replies must be queued in the order the prompts appear. An
 * exhausted queue declines or cancels instead of blocking.
 */
#include "scriptedprompt.h"

void ScriptedPrompt::critical(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("critical"), sTitle, sText, QString()});
}

void ScriptedPrompt::information(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("information"), sTitle, sText, QString()});
}

void ScriptedPrompt::warning(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("warning"), sTitle, sText, QString()});
}

QMessageBox::StandardButton ScriptedPrompt::question(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("question"), sTitle, sText, QString()});
    // Each answer is used up, so a repeated question needs its own entry.
    return lstAnswers.isEmpty() ? QMessageBox::No : lstAnswers.takeFirst();
}

QMessageBox::StandardButton ScriptedPrompt::questionWithDetails(QWidget*, const QString& sTitle, const QString& sText,
                                                                const QString& sDetails)
{
    // Recorded under the same kind as a plain question; only sDetails tells them apart.
    lstRecords.append({QStringLiteral("question"), sTitle, sText, sDetails});
    return lstAnswers.isEmpty() ? QMessageBox::No : lstAnswers.takeFirst();
}

QString ScriptedPrompt::nextText(bool* pOk)
{
    // An empty entry is used up too and reads as Cancel, just like an exhausted list.
    const QString sAnswer = lstTexts.isEmpty() ? QString() : lstTexts.takeFirst();
    if (pOk)
        *pOk = !sAnswer.isEmpty();
    return sAnswer;
}

QString ScriptedPrompt::getText(QWidget*, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                                bool* pOk)
{
    lstRecords.append({QStringLiteral("text"), sTitle, sLabel + QLatin1Char('|') + sDefault, QString()});
    return nextText(pOk);
}

QString ScriptedPrompt::getItem(QWidget*, const QString& sTitle, const QString& sLabel, const QStringList& lstItems,
                                int iCurrent, bool* pOk)
{
    // Label "Size", items A4 and A5 and index 1 are recorded as "Size|A4,A5|1". The reply is not
    // checked against the items.
    lstRecords.append(
        {QStringLiteral("item"), sTitle,
         sLabel + QLatin1Char('|') + lstItems.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(iCurrent),
         QString()});
    return nextText(pOk);
}

QString ScriptedPrompt::getOpenFileName(QWidget*, const QString& sCaption, const QString& sDir, const QString&)
{
    lstRecords.append({QStringLiteral("open"), sCaption, sDir, QString()});
    // No flag is needed here: an empty path itself means the dialog was cancelled.
    return nextText(nullptr);
}

QString ScriptedPrompt::getSaveFileName(QWidget*, const QString& sCaption, const QString& sDir, const QString&)
{
    lstRecords.append({QStringLiteral("save"), sCaption, sDir, QString()});
    return nextText(nullptr);
}

bool ScriptedPrompt::printDialog(QPrinter* pPrinter)
{
    lstRecords.append({QStringLiteral("print"), QString(), QString(), QString()});
    // The callback works on the caller's own printer, so its settings stay in force after the
    // return.
    return printAnswer ? printAnswer(pPrinter) : false;
}
