/*
 * Checks a validator that limits, filters and upper-cases what a user puts into a line edit. The
 * main test runs a table of cases: it sets the rules, loads a start text, places the cursor, types
 * or pastes, and compares text and cursor. A refused character is skipped when typed but spoils a
 * whole paste. The other tests cover the message for a cut paste, values set by the program, combo
 * boxes, repeated setup and masked edits.
 */
#include "common/TempRoot.h"
#include "shell/forms/TypingLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class TypingLimitTest : public TTempRootTest {};

// Types text key by key as a keyboard would send it (QTest's key clicks know ASCII only).
void Type(QWidget* widget, const QString& text) {
    // The character travels as the event's text, which is what a line edit inserts, so the key
    // code can stay unknown. sendEvent() returns once the widget has handled it.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

enum class TBy { Typing, Paste };

struct TEntryCase {
    // Also becomes the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* Behaviour;
    // 0 means no limit.
    int Limit;
    bool Upper;
    const char* Rejects;  // characters the rule refuses
    const char* Loaded;   // text put in by the program first
    int Cursor;           // where the change happens (-1: at the end)
    TBy By;
    const char* Input;
    const char* Expected;
    int ExpectedCursor;
};

// With limit 5, "AB" and the cursor at 1, there is room for three of "XYZW", giving "AXYZB" and
// cursor 1 + 3 = 4. Line breaks become a blank before counting, so A, CR, LF, B fits a limit of 3.
// The sharp s is kept because its usual capital, SS, would lengthen the text. The small y with
// diaeresis is kept because its capital lies outside Latin-1.
const TEntryCase EntryCases[] = {
    {"typed_separator_is_refused", 0, false, "@", "", -1, TBy::Typing, "ACME@BANK", "ACMEBANK", 8},
    {"pasted_separator_refuses_the_paste", 0, false, "@", "", -1, TBy::Paste, "ACME@BANK", "", 0},
    {"pasted_separator_keeps_what_was_there", 0, false, "@", "FIRST ", -1, TBy::Paste, "ACME@BANK", "FIRST ", 6},
    {"pasted_crlf_becomes_one_blank", 0, false, "@", "", -1, TBy::Paste, "ACME\r\nBANK", "ACME BANK", 9},
    {"pasted_lf_run_becomes_one_blank", 0, false, "", "", -1, TBy::Paste, "A\n\n\nB", "A B", 3},
    {"pasted_trailing_and_leading_breaks_dropped", 0, false, "", "", -1, TBy::Paste, "\r\nACME\r\n", "ACME", 4},
    {"paste_past_the_limit_is_cut_at_the_limit", 4, false, "", "AB", -1, TBy::Paste, "CDE", "ABCD", 4},
    {"paste_in_the_middle_past_the_limit_keeps_its_head", 5, false, "", "AB", 1, TBy::Paste, "XYZW", "AXYZB", 4},
    {"paste_into_a_full_box_is_refused", 4, false, "", "ABCD", -1, TBy::Paste, "E", "ABCD", 4},
    {"typing_past_the_limit_stops_at_it", 4, false, "", "", -1, TBy::Typing, "ABCDEF", "ABCD", 4},
    {"paste_up_to_the_limit_is_taken", 5, false, "", "AB", -1, TBy::Paste, "CDE", "ABCDE", 5},
    {"pasted_line_break_counts_as_its_blank", 3, false, "", "", -1, TBy::Paste, "A\r\nB", "A B", 3},
    {"paste_in_the_middle_keeps_the_cursor_after_it", 0, true, "", "AB", 1, TBy::Paste, "x\ny", "AX YB", 4},
    {"typed_sharp_s_stays_one_letter", 0, true, "", "", -1, TBy::Typing, "Wei\u00df Stra\u00dfe",
     "WEI\u00df STRA\u00dfE", 11},
    {"pasted_sharp_s_stays_one_letter", 0, true, "", "", -1, TBy::Paste, "Wei\u00df Stra\u00dfe",
     "WEI\u00df STRA\u00dfE", 11},
    {"y_diaeresis_has_no_latin1_capital", 0, true, "", "", -1, TBy::Typing, "\u00ff\u00e9a", "\u00ff\u00c9A", 3},
    {"upper_casing_respects_the_limit_with_sharp_s", 6, true, "", "", -1, TBy::Typing, "stra\u00dfen",
     "STRA\u00dfE", 6},
    {"digits_rule_refuses_a_pasted_letter", 0, false, "abcdefghijklmnopqrstuvwxyz", "", -1, TBy::Paste, "12a3", "", 0},
};

// GoogleTest finds this through the type's namespace; without it a failed case would print as raw
// bytes.
void PrintTo(const TEntryCase& c, std::ostream* os) { *os << c.Behaviour; }

class EntryRulesTest : public TypingLimitTest, public ::testing::WithParamInterface<TEntryCase> {};

TEST_P(EntryRulesTest, JudgeWhatComesInWhicheverWayItComes) {
    const TEntryCase& c = GetParam();
    QLineEdit edit;
    TTypingLimit* limit = TTypingLimit::Apply(&edit, c.Limit, c.Upper);
    const QString rejects = QString::fromUtf8(c.Rejects);
    limit->SetCharRule([rejects](QChar ch) { return !rejects.contains(ch); });
    edit.show();
    edit.setText(QString::fromUtf8(c.Loaded));
    // Has to come after setText(), which moves the cursor to the end.
    edit.setCursorPosition(c.Cursor < 0 ? int(edit.text().size()) : c.Cursor);
    const QString input = QString::fromUtf8(c.Input);
    if (c.By == TBy::Typing) {
        Type(&edit, input);
    } else {
        QApplication::clipboard()->setText(input);
        ASSERT_EQ(QApplication::clipboard()->text(), input);
        edit.paste();
    }
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.Expected));
    EXPECT_EQ(edit.cursorPosition(), c.ExpectedCursor);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryRulesTest, ::testing::ValuesIn(EntryCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// Typing stops at the limit without a word; a paste that is cut says so, once.
TEST_F(TypingLimitTest, APasteThatIsCutSaysSoOnce) {
    QLineEdit edit;
    TTypingLimit* limit = TTypingLimit::Apply(&edit, 45, true);
    edit.show();
    Type(&edit, QString(50, QLatin1Char('a')));
    // Lets queued events run first, so that a message put off to the event loop would be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString(45, QLatin1Char('A')));
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();

    edit.clear();
    QApplication::clipboard()->setText(QString(5000, QLatin1Char('x')));
    edit.paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString(45, QLatin1Char('X')));
    ASSERT_EQ(Messages.Texts(), QStringList{limit->CutText()});
    EXPECT_EQ(limit->CutText(), "The text brought in was cut to fit: this box takes at most 45 characters.");

    // A paste that fits says nothing; one into a full box is cut to nothing and says so.
    Messages.Clear();
    edit.clear();
    QApplication::clipboard()->setText("ACME");
    edit.paste();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages.Texts().isEmpty());
    edit.setText(QString(45, QLatin1Char('B')));
    edit.end(false);
    QApplication::clipboard()->setText("MORE");
    edit.paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString(45, QLatin1Char('B')));
    EXPECT_EQ(Messages.Texts(), QStringList{limit->CutText()});
}

TEST_F(TypingLimitTest, ValuesTheProgramLoadsAreNeverRefusedNorCut) {
    QLineEdit edit;
    TTypingLimit* limit = TTypingLimit::Apply(&edit, 4, true);
    limit->SetCharRule([](QChar ch) { return ch != QLatin1Char('@'); });
    // 15 characters against a limit of 4, with a refused '@' and a line break, and all stay.
    // Upper-casing is the one rule applied here.
    edit.setText("acme@bank\r\nline");
    EXPECT_EQ(edit.text(), "ACME@BANK\r\nLINE");
    // The user may still shorten it, but not add a refused character to it.
    edit.end(false);
    // The 14 characters left are still over the limit and include the '@'. The deletion must pass
    // all the same, or the user could not correct a loaded value.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "ACME@BANK\r\nLIN");
    QTest::keyClicks(&edit, "@");
    EXPECT_EQ(edit.text(), "ACME@BANK\r\nLIN");
}

TEST_F(TypingLimitTest, AnEditableComboBoxObeysTheRulesOnPaste) {
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"other", "first@item"});
    // Of() reaches the limiter without setting a limit. A combo box has no line edit until
    // setEditable(true), so that call must come first.
    TTypingLimit* limit = TTypingLimit::Of(combo.lineEdit());
    ASSERT_NE(limit, nullptr);
    limit->SetUpperCase(true);
    limit->SetCharRule([](QChar ch) { return ch != QLatin1Char('@'); });
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.currentText(), "FIRST@ITEM"); // a choice from the list is loaded, not typed
    combo.setEditText(QString());
    QApplication::clipboard()->setText("a@b");
    combo.lineEdit()->paste();
    EXPECT_EQ(combo.currentText(), "");
    QApplication::clipboard()->setText("ab\ncd");
    combo.lineEdit()->paste();
    EXPECT_EQ(combo.currentText(), "AB CD");
}

TEST_F(TypingLimitTest, ApplyingAgainKeepsTheCharacterRule) {
    QLineEdit edit;
    TTypingLimit::Apply(&edit, 0)->SetCharRule([](QChar ch) { return ch.isDigit(); });
    // The new limit joins the old digit rule: of "1a2345" the rule refuses the a, 1, 2 and 3 fill
    // the box, and the limit stops 4 and 5.
    TTypingLimit* again = TTypingLimit::Apply(&edit, 3, false);
    // The limiter is the edit's validator, so setting another validator would displace it and its
    // rules.
    EXPECT_EQ(edit.validator(), again);
    QTest::keyClicks(&edit, "1a2345");
    EXPECT_EQ(edit.text(), "123");
}

TEST_F(TypingLimitTest, AnEditWithAMaskGetsNoRulesOfItsOwn) {
    QLineEdit edit;
    edit.setInputMask("00/00/0000; ");
    // The mask already governs the input, so Of() gives null and installs nothing. Code that may
    // meet a masked edit must check for null before setting a rule.
    EXPECT_EQ(TTypingLimit::Of(&edit), nullptr);
    EXPECT_EQ(edit.validator(), nullptr);
}

} // namespace
