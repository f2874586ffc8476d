// Editing one parameter of the table, and the analysis view's byte highlight.
#include "lorimet.h"

#include "ui_lorimet.h"

#include "confighexdump.h"
#include "globaldata.h"
#include "parameterrules.h"
#include "protohandlerbase.h"
#include "userprompt.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidgetItem>

// Handles clicks on rows of the configuration table. A double click gathers the row and the
// current handler into one context, lets ParameterRules pick an editor and judge the entry, and
// writes an accepted result back to the row only; the handler's own values stay as they are. A
// single click, in analysis mode, marks the parameter's bytes in the datagram pane. Both rely on
// each row carrying its key in column 0 and its type in column 1, under Qt::UserRole.
ParameterRules::Context Lorimet::ruleContext(QTreeWidgetItem* pRow, ProtoHandlerBase* pHandler) const
{
    ParameterRules::Context context;
    context.sKey = pRow->data(0, Qt::UserRole).toString();
    context.iType = pRow->data(1, Qt::UserRole).toInt();
    context.sName = pRow->text(0);
    context.sShownValue = pRow->text(1);
    // Comes from the handler, not the table, so it stays the same however often the row is edited,
    // while sShownValue follows the edits. A key the handler lacks gives an empty string.
    context.sReference = pHandler->m_mapValues.value(context.sKey);
    context.sCurrentIp = m_sCurrentIp;
    for (const QString& sIp : m_pLink->addresses())
        context.setListedIps.insert(sIp);
    context.lstOptions = pHandler->getOptions(context.iType);
    context.bProductionMode = m_bProductionMode;
    context.pTexts = &m_parameterTexts;
    return context;
}

void Lorimet::on_twConfig_itemDoubleClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler || !item || item->isDisabled())
        return;

    const ParameterRules::Context context = ruleContext(item, pHandler);
    const ParameterRules::Editor editor = ParameterRules::editorFor(context);
    bool bOk = false;
    QString sInput;
    switch (editor.kind) {
    case ParameterRules::Editor::None:
        return;
    case ParameterRules::Editor::TextEntry:
        sInput = m_pPrompt->getText(this, editor.sTitle, editor.sLabel, editor.sInitialText, &bOk);
        break;
    case ParameterRules::Editor::ListSelection:
        sInput = m_pPrompt->getItem(this, editor.sTitle, editor.sLabel, editor.lstItems, editor.iCurrentItem, &bOk);
        break;
    }
    // Tested instead of the text, so an empty entry that was confirmed still reaches the check
    // below.
    if (!bOk)
        return;

    const ParameterRules::Verdict verdict = ParameterRules::check(context, sInput);
    switch (verdict.outcome) {
    case ParameterRules::Verdict::Ignored:
        return;
    case ParameterRules::Verdict::Rejected:
        m_pPrompt->critical(this, tr("Fehler"), verdict.message());
        GlobalData::log(verdict.sLogLine);
        return;
    case ParameterRules::Verdict::Accepted:
        // Set on every accepted entry, so that a row turned red by an earlier edit goes back to
        // black once the verdict reports no difference.
        item->setForeground(1, verdict.bDiffers ? Qt::red : Qt::black);
        item->setText(1, verdict.sColumnText);
        return;
    }
}

void Lorimet::on_twConfig_itemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    ProtoHandlerBase* pHandler = currentHandler();
    if (!m_bAnalyze || !pHandler || !item)
        return;
    const QString sKey = item->data(0, Qt::UserRole).toString();
    const int iType = item->data(1, Qt::UserRole).toInt();
    if (!pHandler->m_mapOffsets.contains(sKey))
        return;

    // Without the dump in the pane there is nothing to mark.
    QTextDocument* pDocument = ui->tbDatagram->document();
    // Counts the closing paragraph separator too, so valid cursor positions run from 0 to iLength
    // - 1. With a count of 101, a range from 98 to 104 is cut to end at 100, and one starting at
    // 101 is skipped.
    const int iLength = pDocument->characterCount();
    QList<QTextEdit::ExtraSelection> lstSelections;
    for (const QPair<int, int>& range : ConfigHexDump::highlightRanges(pHandler->m_mapOffsets.value(sKey), iType)) {
        if (range.first >= iLength)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(Qt::green);
        selection.cursor = QTextCursor(pDocument);
        selection.cursor.setPosition(range.first);
        selection.cursor.setPosition(qMin(range.second, iLength - 1), QTextCursor::KeepAnchor);
        lstSelections << selection;
    }
    // Replaces the marks of the previous click; if every range was skipped, the empty list removes
    // them.
    ui->tbDatagram->setExtraSelections(lstSelections);
}
