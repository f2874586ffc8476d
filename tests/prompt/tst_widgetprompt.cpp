// The real message boxes: what the label shows and how it lines up.
#include "modaldriver.h"
#include "widgetprompt.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

class TstWidgetPrompt : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void labelsAndValuesLineUp();
    void textWithoutTabsStaysPlain();

private:
    // Shows sText in a real information box; the box's label as the user sees it.
    static bool shownLabel(const QString& sText, QString* psLabel, Qt::TextFormat* pFormat, QFont* pFont);
};

void TstWidgetPrompt::cleanup()
{
    QCOMPARE(ModalDriver::openTopLevels(), QStringList());
}

bool TstWidgetPrompt::shownLabel(const QString& sText, QString* psLabel, Qt::TextFormat* pFormat, QFont* pFont)
{
    bool bFound = false;
    ModalDriver driver;
    const bool bShown =
        driver.drive([&sText]() { WidgetPrompt().information(nullptr, QStringLiteral("Hinweis"), sText); },
                     [&](QDialog* pDialog) {
                         auto* pLabel = ModalDriver::child<QLabel>(pDialog, "qt_msgbox_label");
                         if (pLabel) {
                             bFound = true;
                             *psLabel = pLabel->text();
                             *pFormat = pLabel->textFormat();
                             *pFont = pLabel->font();
                         }
                         pDialog->accept();
                     });
    return bShown && bFound;
}

// Where the first character of sNeedle starts, laid out as the label lays out its markup.
static qreal startOf(const QTextDocument& doc, const QString& sNeedle)
{
    const QTextCursor cursor = doc.find(sNeedle);
    if (cursor.isNull())
        return -1;
    const QTextBlock block = cursor.block();
    const int iInBlock = cursor.selectionStart() - block.position();
    // The rectangle first: it lays the block out.
    const qreal xBlock = doc.documentLayout()->blockBoundingRect(block).x();
    const QTextLine line = block.layout()->lineForTextPosition(iInBlock);
    return line.isValid() ? xBlock + line.cursorToX(iInBlock) : -1;
}

void TstWidgetPrompt::labelsAndValuesLineUp()
{
    // A description is what a device sent: its markup is shown, not applied.
    const QString sText = QStringLiteral("Die Konfiguration wurde erfolgreich\nin folgendes Gerät übertragen:\n\n"
                                         "IP-Adresse:\t192.168.0.60\nTyp:\t\"Kestrel\"\n"
                                         "Beschreibung:\t\"<b>Lager</b> & Tor 2\"\n\n"
                                         "Bitte vergessen Sie nicht den DIP-Schalter\nfür die Default-IP wieder zu "
                                         "deaktivieren");
    QString sLabel;
    Qt::TextFormat format = Qt::AutoText;
    QFont font;
    QVERIFY(shownLabel(sText, &sLabel, &format, &font));
    QCOMPARE(format, Qt::RichText);

    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setHtml(sLabel);
    doc.setTextWidth(1000);
    const qreal xAddress = startOf(doc, QStringLiteral("192.168.0.60"));
    QVERIFY(xAddress > startOf(doc, QStringLiteral("IP-Adresse:")));
    QCOMPARE(startOf(doc, QStringLiteral("\"Kestrel\"")), xAddress);
    QCOMPARE(startOf(doc, QStringLiteral("\"<b>Lager</b> & Tor 2\"")), xAddress);
    // The lines around the table keep their breaks and the empty lines between.
    QVERIFY(startOf(doc, QStringLiteral("Die Konfiguration wurde erfolgreich")) >= 0);
    QCOMPARE(startOf(doc, QStringLiteral("in folgendes Gerät übertragen:")),
             startOf(doc, QStringLiteral("Die Konfiguration wurde erfolgreich")));
    QVERIFY(doc.documentLayout()->blockBoundingRect(doc.find(QStringLiteral("Bitte")).block()).top() >
            doc.documentLayout()->blockBoundingRect(doc.find(QStringLiteral("Beschreibung")).block()).bottom());
}

void TstWidgetPrompt::textWithoutTabsStaysPlain()
{
    const QString sText = QStringLiteral("Gerät \"<b>Lager</b>\" antwortet nicht.\n\nBitte prüfen.");
    QString sLabel;
    Qt::TextFormat format = Qt::AutoText;
    QFont font;
    QVERIFY(shownLabel(sText, &sLabel, &format, &font));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(sLabel, sText);
}

QTEST_MAIN(TstWidgetPrompt)
#include "tst_widgetprompt.moc"
