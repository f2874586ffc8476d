#include "scriptedprompt.h"

void ScriptedPrompt::critical(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("critical"), sTitle, sText});
}

void ScriptedPrompt::information(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("information"), sTitle, sText});
}

void ScriptedPrompt::warning(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("warning"), sTitle, sText});
}

QMessageBox::StandardButton ScriptedPrompt::question(QWidget*, const QString& sTitle, const QString& sText)
{
    lstRecords.append({QStringLiteral("question"), sTitle, sText});
    return lstAnswers.isEmpty() ? QMessageBox::No : lstAnswers.takeFirst();
}

QString ScriptedPrompt::nextText(bool* pOk)
{
    const QString sAnswer = lstTexts.isEmpty() ? QString() : lstTexts.takeFirst();
    if (pOk)
        *pOk = !sAnswer.isEmpty();
    return sAnswer;
}

QString ScriptedPrompt::getText(QWidget*, const QString& sTitle, const QString& sLabel, const QString& sDefault,
                                bool* pOk)
{
    lstRecords.append({QStringLiteral("text"), sTitle, sLabel + QLatin1Char('|') + sDefault});
    return nextText(pOk);
}

QString ScriptedPrompt::getItem(QWidget*, const QString& sTitle, const QString& sLabel, const QStringList& lstItems,
                                int iCurrent, bool* pOk)
{
    lstRecords.append(
        {QStringLiteral("item"), sTitle,
         sLabel + QLatin1Char('|') + lstItems.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(iCurrent)});
    return nextText(pOk);
}

QString ScriptedPrompt::getOpenFileName(QWidget*, const QString& sCaption, const QString& sDir, const QString&)
{
    lstRecords.append({QStringLiteral("open"), sCaption, sDir});
    return nextText(nullptr);
}

QString ScriptedPrompt::getSaveFileName(QWidget*, const QString& sCaption, const QString& sDir, const QString&)
{
    lstRecords.append({QStringLiteral("save"), sCaption, sDir});
    return nextText(nullptr);
}
