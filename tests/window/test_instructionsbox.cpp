// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowfixture.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

namespace {

// A library of one trick with these two instruction lines.
QByteArray OneTrick(const QByteArray &first, const QByteArray &second)
{
    return "*Square\r\n+" + first + "\r\n+" + second + "\r\n1\r\n40,20,0\r\n1\r\n40,20,8\r\n";
}

// The number of the text line shown at the box's top.
int TopLine(QPlainTextEdit *box)
{
    return box->cursorForPosition(QPoint(3, 3)).blockNumber();
}

} // namespace

class TestInstructionsBox : public QObject {
    Q_OBJECT

private slots:
    // The box shows two lines and each line ends with a line break: the cursor can reach an empty
    // third line, and while the text fits, going there must not hide the first line.
    void theFirstLineStaysWhileTheTextFits_data();
    void theFirstLineStaysWhileTheTextFits();
};

void TestInstructionsBox::theFirstLineStaysWhileTheTextFits_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("topLine");

    const QByteArray one = "Move one match";
    const QByteArray two = "to make a square";
    QTest::newRow("Ctrl+End") << one << two << QStringList{"Ctrl+End"} << 0;
    QTest::newRow("Down twice") << one << two << QStringList{"Down", "Down"} << 0;
    QTest::newRow("Down past an empty second line")
        << one << QByteArray(" ") << QStringList{"Down", "Down"} << 0;
    QTest::newRow("Ctrl+End and back up") << one << two << QStringList{"Ctrl+End", "Up", "Up"} << 0;
    QTest::newRow("a new line typed after the second")
        << one << two << QStringList{"Ctrl+End", "Backspace", "Return"} << 0;
    QTest::newRow("typing past the second line scrolls")
        << one << two << QStringList{"Ctrl+End", "X"} << 1;
    QTest::newRow("a deleted third line brings the first back")
        << one << two << QStringList{"Ctrl+End", "X", "Backspace"} << 0;
}

void TestInstructionsBox::theFirstLineStaysWhileTheTextFits()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, keys);
    QFETCH(int, topLine);

    WindowFixture f(OneTrick(first, second));
    Form1Probe &form = f.form();
    form.ListTricks->setCurrentRow(0);
    QPlainTextEdit *box = form.Text2;
    QCOMPARE(box->toPlainText().count(u'\n'), 2);
    box->setFocus();
    QCOMPARE(TopLine(box), 0);

    for (const QString &key : keys)
        QTest::keySequence(box, QKeySequence(key));
    // The box finishes scrolling after the key has been handled.
    QCoreApplication::processEvents();
    QCOMPARE(TopLine(box), topLine);
    QCOMPARE(box->verticalScrollBar()->value(), topLine);
}

QTEST_MAIN(TestInstructionsBox)
#include "test_instructionsbox.moc"
