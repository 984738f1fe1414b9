/*
 * Drives a masked date edit by keys, clicks and direct writes, and checks what it shows (month,
 * day, year, or month and year when days are suppressed) against what it gives for storage
 * (yyyymmdd, or empty text for no date). Typing fills the mask; ValidateEdit stands for leaving
 * the edit and is where an impossible date is refused and the former one put back. Several
 * expectations need today to be 2026-12-17. Refusals are reported to a handler set on
 * TControlError for all controls, so a test that sets one also removes it.
 */
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/ControlError.h"
#include "shell/forms/DateMaskEdit.h"

namespace {

class DateMaskEditTest : public TTempRootTest {
protected:
    // Types text into a fresh edit from its first position and leaves it.
    QString TypeAndLeave(TDateMaskEdit& edit, const QString& keys) {
        edit.setFocus();
        // Keys go in at the caret, so it is put on the first digit of the month.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, keys);
        // The result is dropped here; callers see a refusal only through the text returned.
        edit.ValidateEdit();
        return edit.text();
    }
    // A shown edit beside a box that can take the focus first.
    struct TShownEdit {
        // Host is declared first because members are destroyed in reverse order: both edits must
        // be gone before their parent, which would otherwise try to delete them itself.
        QWidget Host;
        QLineEdit Before{&Host};
        TDateMaskEdit Edit{&Host};
        TShownEdit() {
            // There is no layout, so the edit is moved below the other box; clicks then land on
            // the one meant.
            Edit.setGeometry(0, 30, 160, 24);
            Host.show();
        }
    };
};

TEST_F(DateMaskEditTest, StorageConversions) {
    EXPECT_EQ(TDateMaskEdit::DateToMarlowStr(QDate(2021, 7, 4)), "20210704");
    EXPECT_EQ(TDateMaskEdit::DateToMarlowStr(QDate()), "");
    EXPECT_EQ(TDateMaskEdit::FormatMDYMarlowStr("20210704"), "07/04/2021");
    // Empty storage text gives the blank mask, ten characters with both slashes, and not an empty
    // string.
    EXPECT_EQ(TDateMaskEdit::FormatMDYMarlowStr(""), "  /  /    ");

    struct Case {
        const char* Name;
        const char* Text;
        QDate Date;
        // Ok tells unreadable text from a readable one that means no date: 20210231 gives an
        // invalid QDate but still counts as read.
        bool Ok;
    } cases[] = {
        {"plain date", "20210704", QDate(2021, 7, 4), true},
        {"empty text is no date", "", QDate(), true},
        {"eight zeros are no date", "00000000", QDate(), true},
        {"31 February is no date", "20210231", QDate(), true},
        {"text that is no number", "2021-07-04", QDate(), false},
    };
    for (const Case& c : cases) {
        // Starting from false makes the cases that expect true fail if the call never sets the
        // flag.
        bool ok = false;
        EXPECT_EQ(TDateMaskEdit::MarlowStrToDate(c.Text, &ok), c.Date) << c.Name;
        EXPECT_EQ(ok, c.Ok) << c.Name;
    }
}

TEST_F(DateMaskEditTest, TwoDigitYearsFallInTheHundredYearsAroundToday) {
    // Today is 2026-12-17: the window runs from 1947 to 2046.
    struct Case {
        const char* Name;
        const char* Keys;
        const char* Shown;
    } cases[] = {
        {"recent year", "070421", "07/04/2021"},
        {"early this century", "070405", "07/04/2005"},
        {"ten", "070410", "07/04/2010"},
        {"last year of the window", "010146", "01/01/2046"},
        {"first year of the window", "010147", "01/01/1947"},
        {"birth year", "031575", "03/15/1975"},
        {"four-digit year kept", "07041921", "07/04/1921"},
    };
    for (const Case& c : cases) {
        TDateMaskEdit edit;
        EXPECT_EQ(TypeAndLeave(edit, c.Keys), c.Shown) << c.Name;
    }
    // The second argument is the first year of the window, here 1910 to 2009. 21 gives 1921, while
    // 5 would give 1905, before the window, and moves on to 2005.
    EXPECT_EQ(TDateMaskEdit::ExpandYear(21, 1910), 1921);
    EXPECT_EQ(TDateMaskEdit::ExpandYear(5, 1910), 2005);
}

TEST_F(DateMaskEditTest, SlashAfterOneDigitPadsMonthAndDay) {
    TDateMaskEdit edit;
    // Each slash closes a part that has one digit so far, so 7 becomes 07 and 4 becomes 04 and the
    // year starts in its own place.
    EXPECT_EQ(TypeAndLeave(edit, "7/4/2021"), "07/04/2021");
    EXPECT_EQ(edit.AsMarlowString(), "20210704");
}

TEST_F(DateMaskEditTest, MonthOnlyEditAssumesTheFirstDay) {
    TDateMaskEdit edit;
    edit.SetSuppressDays(true);
    EXPECT_EQ(TypeAndLeave(edit, "022024"), "02/2024");
    EXPECT_EQ(edit.AsMarlowString(), "20240201");
    // Up has to reach the next month. A step of one day from 1 February would still show 02/2024
    // and read back as the same date.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.AsMarlowString(), "20240301");
    // The step lands on 29 February, but the mask keeps only 02/2024, so the first of the month is
    // what gets stored.
    QTest::keyClick(&edit, Qt::Key_Down); // one day back is February again
    EXPECT_EQ(edit.AsMarlowString(), "20240201");
}

TEST_F(DateMaskEditTest, ArrowsStepOneDayAndStartFromDayZeroWhenEmpty) {
    TDateMaskEdit edit;
    edit.setFocus();
    // An empty edit counts as 12/30/1899, so one step up shows the day after it.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "12/31/1899");
    edit.SetAsMarlowString("20211231");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.AsMarlowString(), "20220101");
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.AsMarlowString(), "20211230");
    // With Alt held the arrow does not step the date.
    QTest::keyClick(&edit, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(edit.AsMarlowString(), "20211230");
}

TEST_F(DateMaskEditTest, CKeyEntersTodayUnlessSwitchedOff) {
    TDateMaskEdit edit;
    edit.setFocus();
    QTest::keyClick(&edit, 'c');
    EXPECT_EQ(edit.AsMarlowString(), "20261217");
    // Without clearing, the date entered by the first key would still be there and the last check
    // could not tell whether the key is off.
    edit.Clear();
    edit.SetCurrentKeyEnabled(false);
    QTest::keyClick(&edit, 'C');
    EXPECT_TRUE(edit.IsNull());
}

// An impossible date typed is refused as the edit is left: a beep, the date it held before back,
// and the message names the field and what was refused.
TEST_F(DateMaskEditTest, AnImpossibleDateTypedGivesBackTheDateBeforeAndIsReportedByName) {
    QStringList errors;
    TControlError::SetHandler([&](QObject*, const QString&, const QString& message) { errors << message; });
    // The two year cases are real calendar dates; they are refused only because their year lies
    // outside the range the edit takes.
    struct Case {
        const char* Name;
        const char* Before;  // yyyymmdd, "" for an empty edit
        const char* Keys;
        const char* Refused;
        const char* Shown;
    } cases[] = {
        {"31 February", "20210704", "02312021", "02/31/2021", "07/04/2021"},
        {"30 February", "20210704", "02302026", "02/30/2026", "07/04/2021"},
        {"year far ahead", "20210704", "01223202", "01/22/3202", "07/04/2021"},
        {"year before the range", "20210704", "01221650", "01/22/1650", "07/04/2021"},
        {"an empty edit stays empty", "", "02302026", "02/30/2026", ""},
    };
    for (const Case& c : cases) {
        errors.clear();
        TDateMaskEdit edit;
        edit.SetFieldName("Purchase Date:");
        if (*c.Before)
            edit.SetAsMarlowString(c.Before);
        edit.setFocus();
        // The keys then replace the date held before instead of going into its parts.
        edit.selectAll();
        QTest::keyClicks(&edit, c.Keys);
        EXPECT_FALSE(edit.ValidateEdit()) << c.Name;
        // An empty edit still shows the blank mask, so IsNull is asked first and turned into the
        // empty text of the table.
        EXPECT_EQ(edit.IsNull() ? QString() : edit.text(), QString(c.Shown)) << c.Name;
        EXPECT_FALSE(edit.IsInvalid()) << c.Name << ": what is shown is a date again, or nothing";
        EXPECT_EQ(edit.AsMarlowString(), QString(c.Before)) << c.Name;
        // This has to stop the test, because the next check reads the first entry of the list.
        ASSERT_EQ(errors.size(), 1) << c.Name;
        // The field name was given with its colon, and the message carries just that one.
        EXPECT_EQ(errors[0], QString("Invalid input value in Purchase Date: %1").arg(c.Refused)) << c.Name;
    }
    TControlError::SetHandler(nullptr);
}

// Wherever an empty edit is clicked, the digits typed next fill it from the month.
TEST_F(DateMaskEditTest, AClickAnywhereIntoAnEmptyEditTakesTheWholeDate) {
    struct Case {
        const char* Name;
        double At;  // share of the edit's width where it is clicked
        const char* Keys;
    } cases[] = {
        {"left edge digits", 0.02, "12232026"}, {"left edge with slashes", 0.02, "12/23/2026"},
        {"middle digits", 0.5, "12232026"},     {"middle with slashes", 0.5, "12/23/2026"},
        {"right end digits", 0.98, "12232026"}, {"right end with slashes", 0.98, "12/23/2026"},
    };
    for (const Case& c : cases) {
        TDateMaskEdit edit;
        edit.resize(120, 24);
        edit.show();
        // A click is only sent once the window is really shown, since its place depends on the
        // size the edit has then.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // At a width of 120 the clicks land at x = 2, 60 and 117. Without help the caret would
        // stay where the click put it, and digits typed from the middle would go into the day or
        // year.
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(int(edit.width() * c.At), edit.height() / 2));
        QTest::keyClicks(&edit, c.Keys);
        EXPECT_TRUE(edit.ValidateEdit()) << c.Name;
        EXPECT_EQ(edit.text(), "12/23/2026") << c.Name;
        EXPECT_EQ(edit.AsMarlowString(), "20261223") << c.Name;
    }
}

// The click that enters an edit holding a date, wherever it lands (behind the last digit too),
// lets the date typed next replace the whole date; a later click into the edit only places the
// cursor, so one part can be mended.
TEST_F(DateMaskEditTest, ADateTypedAfterTheEnteringClickReplacesTheWholeDate) {
    // Only the last case keeps a part of the old date: the click on the month of an edit that
    // already has the focus lets 02 overwrite 12, while 25/2026 stays. A click behind the text of
    // a focused edit still lets the whole date be replaced.
    const struct {
        const char* Name;
        double At;  // share of the edit's width where it is clicked
        bool Focused;  // the edit has the focus before the click
        const char* Keys;
        const char* Shown;
    } cases[] = {
        {"left edge", 0.02, false, "01012026", "01/01/2026"},
        {"on the day", 0.3, false, "01/01/2026", "01/01/2026"},
        {"behind the text", 0.98, false, "01012026", "01/01/2026"},
        {"behind the text, focused", 0.98, true, "01012026", "01/01/2026"},
        {"month of a focused edit", 0.02, true, "02", "02/25/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownEdit shown;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Host));
        QLineEdit& before = shown.Before;
        TDateMaskEdit& edit = shown.Edit;
        edit.SetAsMarlowString("20261225");
        // When the case wants an entering click, the focus is put on the other box first, so that
        // the click itself brings it to the edit.
        if (c.Focused)
            edit.setFocus();
        else
            before.setFocus();
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(int(edit.width() * c.At), edit.height() / 2));
        QTest::keyClicks(&edit, c.Keys);
        EXPECT_EQ(edit.text(), c.Shown);
        EXPECT_TRUE(edit.ValidateEdit());
    }
}

// The focus given without a click (Tab, or a form putting it there) may leave the caret
// anywhere; the date typed is taken all the same.
TEST_F(DateMaskEditTest, ADateTypedWhereTheFocusLeftTheCaretIsTaken) {
    const struct {
        const char* Name;
        const char* Stored;  // the date the edit holds first
        int Caret;           // -1: behind the mask
        const char* Keys;
        const char* Shown;
    } cases[] = {
        {"empty, caret behind the mask", "", -1, "12202026", "12/20/2026"},
        {"empty, caret on the day", "", 3, "12202026", "12/20/2026"},
        {"empty, slashes typed", "", -1, "12/20/2026", "12/20/2026"},
        {"a date, caret behind it", "20261225", -1, "01022027", "01/02/2027"},
        {"a date, caret on its day", "20261225", 3, "01", "12/01/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownEdit shown;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.Host));
        QLineEdit& before = shown.Before;
        TDateMaskEdit& edit = shown.Edit;
        edit.SetAsMarlowString(c.Stored);
        before.setFocus();
        // The focus has to come by Tab and not by a click, since a click has its own handling,
        // tested above.
        QTest::keyClick(&before, Qt::Key_Tab);
        ASSERT_TRUE(edit.hasFocus());
        // Tabbing into a line edit selects its text. The selection is removed so that the caret
        // alone decides where the keys go.
        edit.deselect();
        // An empty edit still has the ten characters of its mask, so behind the text means
        // position 10 there too. From that place typing starts over at the month, as it does in an
        // empty edit from the day; in an edit holding a date the caret on the day changes the day
        // only.
        edit.setCursorPosition(c.Caret < 0 ? edit.text().size() : c.Caret);
        QTest::keyClicks(&edit, c.Keys);
        EXPECT_EQ(edit.text(), c.Shown);
        EXPECT_TRUE(edit.ValidateEdit());
    }
}

TEST_F(DateMaskEditTest, StoredDatesAreEightDigitsOverEveryYear) {
    // Years below 1000 are the delicate ones: they need leading zeros, or the text would be
    // shorter than eight digits and its parts would shift.
    for (const QDate& date : {QDate(1, 1, 1), QDate(9, 2, 3), QDate(999, 12, 31), QDate(1000, 1, 1),
                              QDate(1899, 12, 30), QDate(2024, 2, 29), QDate(9999, 12, 31)})
        EXPECT_EQ(TDateMaskEdit::DateToMarlowStr(date), date.toString("yyyyMMdd")) << date.toString().toStdString();
    // This value is written out, so it does not lean on Qt's formatting as the loop above does.
    EXPECT_EQ(TDateMaskEdit::DateToMarlowStr(QDate(999, 1, 2)), "09990102");
}

TEST_F(DateMaskEditTest, WhatCountsAsNoDate) {
    // A month or a year standing alone makes the edit not empty under both settings. Zeros count
    // as empty only where zero dates are allowed, and then even a single zero among blanks does.
    struct Case {
        const char* Text;
        bool Empty;           // zero dates not allowed
        bool EmptyZeroAllowed;
    } cases[] = {
        {"", true, true},
        {"  /  /    ", true, true},
        {"00/00/0000", false, true},
        {"0 /  /    ", false, true},
        {"01/00/0000", false, false},
        {"  /  /2024", false, false},
        {"07/04/2021", false, false},
    };
    for (const Case& c : cases) {
        TDateMaskEdit edit;
        edit.setText(c.Text);
        EXPECT_EQ(edit.IsEmpty(), c.Empty) << c.Text;
        edit.SetAllowZeroDate(true);
        EXPECT_EQ(edit.IsEmpty(), c.EmptyZeroAllowed) << c.Text;
        // A real date is put in beforehand, so the checks notice a call that fails without
        // resetting it.
        QDate date(2000, 1, 1);
        // The read succeeds for text that counts as empty as well as for a real date. It fails for
        // 01/00/0000 and for a year alone, and the date is invalid then.
        EXPECT_EQ(edit.TryAsDateTime(date), c.EmptyZeroAllowed || QByteArray(c.Text) == "07/04/2021") << c.Text;
        EXPECT_EQ(date, QByteArray(c.Text) == "07/04/2021" ? QDate(2021, 7, 4) : QDate()) << c.Text;
    }
}

TEST_F(DateMaskEditTest, EmptyAndZeroEntries) {
    TDateMaskEdit edit;
    EXPECT_TRUE(edit.IsNull());
    EXPECT_EQ(edit.AsMarlowString(), "");
    EXPECT_TRUE(edit.ValidateEdit());
    edit.setText("00/00/0000");
    EXPECT_FALSE(edit.IsEmpty());
    // The text is not touched between the checks; the setting alone turns the same zeros into an
    // empty entry.
    edit.SetAllowZeroDate(true);
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_TRUE(edit.ValidateEdit());
    EXPECT_EQ(edit.AsMarlowString(), "");
}

TEST_F(DateMaskEditTest, WritingDatesShowsThemInTheMask) {
    TDateMaskEdit edit;
    edit.SetAsDateTime(QDate(2024, 2, 29));
    EXPECT_EQ(edit.text(), "02/29/2024");
    EXPECT_EQ(edit.AsDateTime(), QDate(2024, 2, 29));
    // Writing an invalid QDate is the way to empty the edit, not an error.
    edit.SetAsDateTime(QDate());
    EXPECT_TRUE(edit.IsNull());
    EXPECT_FALSE(edit.SetAsMarlowString("notadate"));
}

// The date read back follows every change of the text: typed, set with the signals blocked (as
// the entry form fills its boxes), written as a date, cleared, or under the other mask. Each
// step is checked against a fresh edit given the same text.
TEST_F(DateMaskEditTest, TheDateReadFollowsEveryChangeOfTheText) {
    TDateMaskEdit edit;
    // The fixed seed gives the same steps on every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(20261226);
    const QStringList texts{"01/02/2024", "12/31/1999", "  /  /    ", "02/30/2024", "07/04/1976", "1/2/3"};
    for (int step = 0; step < 400; ++step) {
        const QString text = texts[int(random() % texts.size())];
        switch (random() % 6) {
        case 0: {
            // The braces end the blocking with this case, so later steps signal again. An edit
            // that renewed its date only on the signal for changed text would go on giving the old
            // one here.
            const QSignalBlocker blocked(&edit);
            edit.setText(text);
            break;
        }
        case 1:
            edit.setText(text);
            break;
        case 2:
            edit.setCursorPosition(int(random() % 10));
            QTest::keyClick(&edit, char('0' + random() % 10));
            break;
        case 3:
            // Days stop at 28 so that every month drawn has them.
            edit.SetAsDateTime(QDate(1990 + int(random() % 30), 1 + int(random() % 12), 1 + int(random() % 28)));
            break;
        case 4:
            edit.Clear();
            break;
        case 5:
            edit.SetSuppressDays(!edit.SuppressDays());
            break;
        }
        // The fresh edit has no past, so its answer depends on the mask and the text alone. The
        // mask is set before the text, which has to be laid out by it.
        TDateMaskEdit fresh;
        fresh.SetSuppressDays(edit.SuppressDays());
        fresh.setText(edit.text());
        QDate read, expected;
        // A failed read must agree too: both the result and the date left behind are compared.
        const bool readOk = edit.TryAsDateTime(read);
        ASSERT_EQ(readOk, fresh.TryAsDateTime(expected)) << step << " " << edit.text().toStdString();
        ASSERT_EQ(read, expected) << step << " " << edit.text().toStdString();
        ASSERT_EQ(edit.AsMarlowString(), fresh.AsMarlowString()) << step;
    }
}

} // namespace
