// Result bytes as the results window shows them.
#include <QTest>

#include "gui/search/display_text.h"

using rummix::display_text;

// Passes raw result bytes to display_text and compares the whole string it returns. QTest calls
// lines once for each row of lines_data, so a new case needs only a new row.
class TestSearchDisplay : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestSearchDisplay::lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // The rules are tested in the engine's tests; here the window text they give.
    QTest::newRow("CR LF ends") << QByteArray("abc\r\ndef\r\n") << QStringLiteral("abc\ndef\n");
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80\r\n")
                           << (QStringLiteral("caf\u00E9 ") + QString::fromUcs4(U"\U0001F600") + "\n");
    // A lone E9 before a space is not valid UTF-8, so these bytes are read as Windows-1252: 80
    // becomes the euro sign.
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80\x93x\x94\r\n")
                                  << QStringLiteral("caf\u00E9 \u20AC\u201Cx\u201D\n");
    // The length 3 is needed, since a plain C string would end at the NUL.
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + "b");
}

void TestSearchDisplay::lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(display_text(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
             shown);
}

QTEST_APPLESS_MAIN(TestSearchDisplay)
#include "test_search_display.moc"
