// Result bytes as the results window shows them.
#include <QTest>

#include "search/display_text.h"

using rummix::display_text;

class TestSearchDisplay : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestSearchDisplay::lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("CR LF ends") << QByteArray("abc\r\ndef\r\n") << QStringLiteral("abc\ndef\n");
    QTest::newRow("stray CR and LF") << QByteArray("a\rb\nc") << QStringLiteral("a\nb\nc");
    QTest::newRow("sentence result") << QByteArray("Line = 3\r\nFOO\r\n\r\n")
                                     << QStringLiteral("Line = 3\nFOO\n\n");
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80\r\n")
                           << (QStringLiteral("caf\u00E9 ") + QString::fromUcs4(U"\U0001F600") + "\n");
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80\x93x\x94\r\n")
                                  << QStringLiteral("caf\u00E9 \u20AC\u201Cx\u201D\n");
    QTest::newRow("undefined 1252 byte keeps its code point") << QByteArray("\x81\x8D") << QStringLiteral("\u0081\u008D");
    // Each line is judged on its own: the valid line keeps its UTF-8.
    QTest::newRow("valid beside invalid") << QByteArray("\xC3\xA9\r\n\xE9\r\n") << QStringLiteral("\u00E9\n\u00E9\n");
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    QTest::newRow("cut at line end") << QByteArray("ab\xC3\r\n\xC3\xA9") << QStringLiteral("ab\u00C3\n\u00E9");
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + "b");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestSearchDisplay::lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(display_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), shown);
}

QTEST_APPLESS_MAIN(TestSearchDisplay)
#include "test_search_display.moc"
