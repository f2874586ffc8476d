// Icons decoded when first drawn: a copy changed later keeps the original as it was.
#include "deferrediconengine.h"

#include <QPixmap>
#include <QTest>

// Compares icons made by DeferredIconEngine with plain QIcon objects from the same resource, once
// with the copy taken before the first draw and once after it.
class TstDeferredIconEngine : public QObject
{
    Q_OBJECT

private slots:
    void changedCopyLeavesTheOriginal_data();
    void changedCopyLeavesTheOriginal();
};

void TstDeferredIconEngine::changedCopyLeavesTheOriginal_data()
{
    QTest::addColumn<bool>("bDrawnBefore");
    QTest::newRow("copied before the first draw") << false;
    QTest::newRow("copied after the first draw") << true;
}

void TstDeferredIconEngine::changedCopyLeavesTheOriginal()
{
    QFETCH(bool, bDrawnBefore);
    const QString sFile = QStringLiteral(":/Lorimet/Resources/find.png");
    const QImage expected = QIcon(sFile).pixmap(32, 32).toImage();
    const QIcon original = DeferredIconEngine::icon(sFile);
    // Drawing here makes the engine load its image before the copy is taken; otherwise the copy is
    // made from an undrawn engine.
    if (bDrawnBefore)
        QCOMPARE(original.pixmap(32, 32).toImage(), expected);

    QIcon copy = original;
    QPixmap red(32, 32);
    red.fill(Qt::red);
    // Copied icons share one engine until one is changed; addPixmap() detaches the copy, so the
    // engine is cloned here.
    copy.addPixmap(red, QIcon::Disabled);
    QCOMPARE(copy.pixmap(32, 32, QIcon::Disabled).toImage(), red.toImage());
    QCOMPARE(original.pixmap(32, 32).toImage(), expected);
    QCOMPARE(original.pixmap(32, 32, QIcon::Disabled).toImage(),
             QIcon(sFile).pixmap(32, 32, QIcon::Disabled).toImage());
}

QTEST_MAIN(TstDeferredIconEngine)
#include "tst_deferrediconengine.moc"
