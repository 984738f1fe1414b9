/*
 * Checks a money edit box from three sides: the static conversions between an amount in dollars
 * and the stored text of whole cents, the display format, and the reading of shown text back into
 * an amount. Text put in by setText or key clicks stays as it is until ReadShownText or AsString
 * reads it; that read sets the amount and formats the text anew, so text() is checked after it.
 * Whether bare digits mean cents comes from the global option unless the box has its own setting,
 * so the fixture resets that option before each test.
 */
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/forms/ControlError.h"
#include "shell/forms/CurrencyEdit.h"

namespace {

class CurrencyEditTest : public TTempRootTest {
protected:
    // Digits typed below are whole dollars unless a test says otherwise.
    void SetUp() override {
        TTempRootTest::SetUp();
        // The ini stores are pointed at this folder next, so it has to exist first.
        QDir().mkpath(DataRoot() + "/Platewell");
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
        TGlobal().SetImpliedDecimal(false);
    }
    void TearDown() override {
        // The stores lie under the temporary root, so they are let go before the base class takes
        // that root down.
        FreeIniStores();
        TTempRootTest::TearDown();
    }
};

TEST_F(CurrencyEditTest, StorageConversions) {
    // Cents are rounded, not cut: 19.999 makes 1999.9 cents and is stored as 2000.
    EXPECT_EQ(TCurrencyEdit::CurrencyToMarlowStr(19.999), "2000");
    EXPECT_EQ(TCurrencyEdit::CurrencyToMarlowStr(123.45), "12345");
    EXPECT_EQ(TCurrencyEdit::CurrencyToMarlowStr(-5), "-500");
    // In binary 0.29 * 100 comes out just below 29, so cutting instead of rounding would lose a
    // cent.
    EXPECT_EQ(TCurrencyEdit::CurrencyToMarlowStr(0.29), "29");
    EXPECT_DOUBLE_EQ(TCurrencyEdit::MarlowStrToCurrency("12345"), 123.45);
    EXPECT_DOUBLE_EQ(TCurrencyEdit::MarlowStrToCurrency("-500"), -5.0);
    EXPECT_DOUBLE_EQ(TCurrencyEdit::MarlowStrToCurrency(""), 0.0);
    // Text that is not wholly a number counts as zero; the leading 12.3 is not taken.
    EXPECT_DOUBLE_EQ(TCurrencyEdit::MarlowStrToCurrency("12.3x"), 0.0);
    // With three places 1.2345 becomes 1234.5 and rounds up to 1235, so the way back gives 1.235
    // and not the first value.
    EXPECT_EQ(TCurrencyEdit::DecimalToMarlowStr(1.2345, 3), "1235");
    EXPECT_DOUBLE_EQ(TCurrencyEdit::MarlowStrToDecimal("1235", 3), 1.235);
}

TEST_F(CurrencyEditTest, DisplayFormatShowsDollarsThousandsAndParentheses) {
    struct Case {
        double Value;
        const char* Shown;
    } cases[] = {{0, "$0.00"}, {5, "$5.00"}, {1234.5, "$1,234.50"}, {-1234.5, "($1,234.50)"},
                 {1234567.891, "$1,234,567.89"}, {0.05, "$0.05"}};
    TCurrencyEdit edit;
    for (const Case& c : cases) {
        edit.SetValue(c.Value);
        EXPECT_EQ(edit.text(), c.Shown) << c.Value;
    }
    // Parentheses belong to the box's own format; a plain format marks a negative amount with a
    // minus sign, and "#" places drop trailing zeros.
    EXPECT_EQ(TCurrencyEdit::FormatFloat("#,##0.00", -12.5), "-12.50");
    EXPECT_EQ(TCurrencyEdit::FormatFloat("0.##", 2.5), "2.5");
}

TEST_F(CurrencyEditTest, ShownTextIsReadBackIntoTheAmount) {
    struct Case {
        const char* Name;
        const char* Text;
        bool Implied;
        double Amount;
    } cases[] = {
        {"negative in parentheses with thousands", "($1,234.50)", false, -1234.5},
        {"minus sign", "-12.5", false, -12.5},
        {"plain digits", "500", false, 500},
        {"implied decimal digits are cents", "12345", true, 123.45},
        {"implied decimal with a point is not divided", "123.45", true, 123.45},
        {"nothing is zero", "", false, 0},
    };
    for (const Case& c : cases) {
        // A new box for each case keeps the implied-decimal choice and the amount of one case out
        // of the next.
        TCurrencyEdit edit;
        edit.SetImpliedDecimal(c.Implied);
        edit.setText(c.Text);
        edit.ReadShownText();
        EXPECT_DOUBLE_EQ(edit.Value(), c.Amount) << c.Name;
    }
}

TEST_F(CurrencyEditTest, ImpliedDecimalReadThroughAsStringWhileDigitsAreShown) {
    TCurrencyEdit edit;
    edit.SetImpliedDecimal(true);
    // The first read takes 500 as cents and puts $5.00 in the box. The next read meets that
    // formatted text and must give 500 again; dividing once more would store 5.
    edit.setText("500");
    EXPECT_EQ(edit.AsString(), "500");
    EXPECT_EQ(edit.text(), "$5.00");
    EXPECT_EQ(edit.AsString(), "500"); // not divided again
}

// A box given no choice of its own reads typed digits as the station's Options say.
TEST_F(CurrencyEditTest, TypedDigitsFollowTheOptionsImpliedDecimal) {
    struct Case {
        bool Option;
        const char* Typed;
        const char* Shown;
        const char* Stored;
    } cases[] = {
        {true, "12345", "$123.45", "12345"},
        {true, "2500000", "$25,000.00", "2500000"},  // fits a seven-character column
        {true, "123.45", "$123.45", "12345"},       // typed with its point: as typed
        {true, "-500", "($5.00)", "-500"},
        {false, "12345", "$12,345.00", "1234500"},
        {false, "123.45", "$123.45", "12345"},
    };
    QWidget window;
    for (const Case& c : cases) {
        TGlobal().SetImpliedDecimal(c.Option);
        TCurrencyEdit edit(&window);
        // Seven characters hold 2500000 when the digits are cents. Taken as dollars they would
        // make 250000000, nine characters, and be refused.
        edit.SetColumnWidth(7);
        // With all text selected the first key replaces what the new box shows instead of adding
        // to it.
        edit.selectAll();  // as on entering the box
        QTest::keyClicks(&edit, c.Typed);
        edit.ReadShownText();  // as on leaving it
        EXPECT_EQ(edit.text(), c.Shown) << c.Option << " " << c.Typed;
        EXPECT_EQ(edit.AsString(), c.Stored) << c.Option << " " << c.Typed;
    }
    // The box's own choice stands over the Options.
    TGlobal().SetImpliedDecimal(true);
    TCurrencyEdit own;
    own.SetImpliedDecimal(false);
    own.setText("12345");
    EXPECT_EQ(own.AsString(), "1234500");
}

// What the box shows for its amount is no typing: read back it keeps the amount, whatever the
// display format.
TEST_F(CurrencyEditTest, ImpliedDecimalLeavesTheShownAmountAlone) {
    TGlobal().SetImpliedDecimal(true);
    TCurrencyEdit edit;
    // This format shows no cents, so $1,500 has no point. Read by the implied-decimal rule its
    // digits would mean $15.00 and store 1500 instead of 150000.
    edit.SetDisplayFormat("$,0");
    edit.SetAsString("150000");
    EXPECT_EQ(edit.text(), "$1,500");
    EXPECT_EQ(edit.AsString(), "150000");
    EXPECT_EQ(edit.AsString(), "150000");
    EXPECT_EQ(edit.text(), "$1,500");
}

TEST_F(CurrencyEditTest, EveryReadTakesTheTextShownThen) {
    TCurrencyEdit edit;
    edit.SetAsString("500");
    EXPECT_EQ(edit.text(), "$5.00");
    EXPECT_EQ(edit.AsString(), "500");
    EXPECT_EQ(edit.AsString(), "500");
    edit.setText("7");
    EXPECT_EQ(edit.AsString(), "700");
    EXPECT_EQ(edit.text(), "$7.00");
    // The amount is 7 by now, so a box that skipped text it had shown once before would wrongly
    // keep 700.
    edit.setText("$5.00");  // the text shown before, typed again
    EXPECT_EQ(edit.AsString(), "500");
    edit.SetDisplayFormat("0.00");
    EXPECT_EQ(edit.text(), "5.00");
    edit.setText("$5.00");
    EXPECT_EQ(edit.AsString(), "500");
    EXPECT_EQ(edit.text(), "5.00");
    // The amount set in between does not stand for a text read before.
    edit.setText("8");
    EXPECT_EQ(edit.AsString(), "800");
    // The text read last was 8 and the same text comes again, but the amount has changed to 6
    // since. Skipping the read because the text is equal would leave 6.
    edit.SetValue(6);
    edit.setText("8");
    EXPECT_EQ(edit.AsString(), "800");
    // Text without a single digit reads as zero, unlike 1.2.3 in the next test, which leaves the
    // amount alone.
    edit.setText("x");
    EXPECT_EQ(edit.AsString(), "0");
    edit.setText("8");
    EXPECT_EQ(edit.AsString(), "800");
}

TEST_F(CurrencyEditTest, TextThatIsNoNumberKeepsThePreviousAmount) {
    TCurrencyEdit edit;
    edit.SetValue(7.25);
    edit.setText("1.2.3");
    edit.ReadShownText();
    EXPECT_DOUBLE_EQ(edit.Value(), 7.25);
    EXPECT_EQ(edit.text(), "$7.25");
}

TEST_F(CurrencyEditTest, OnlyDigitsPointAndMinusCanBeTyped) {
    TCurrencyEdit edit;
    edit.setText("");
    edit.setFocus();
    // Keys are judged one by one: a, $ and x are dropped, while a minus in the middle passes
    // although the whole is no number.
    QTest::keyClicks(&edit, "1a2$.-5x");
    EXPECT_EQ(edit.text(), "12.-5");
}

TEST_F(CurrencyEditTest, StorageTextRoundTrips) {
    TCurrencyEdit edit;
    edit.SetAsString("1234550");
    EXPECT_EQ(edit.text(), "$12,345.50");
    EXPECT_EQ(edit.AsString(), "1234550");
    EXPECT_EQ(edit.AsCents(), 1234550);
    edit.SetAsString("junk");
    // Unreadable storage text leaves the box null, yet its storage form is still 0 and not empty
    // text.
    EXPECT_TRUE(edit.IsNull());
    EXPECT_EQ(edit.AsString(), "0");
}

// A box bound to a column of eight characters holds at most 99999999 cents: a longer amount is
// refused as the box is read, never kept to be stored cut; the message names the largest.
TEST_F(CurrencyEditTest, AnAmountItsColumnCannotHoldIsRefusedWithTheLargestItTakes) {
    QStringList errors;
    // The handler refers to the local list, so it has to be taken away again before this test
    // returns.
    TControlError::SetHandler([&](QObject*, const QString&, const QString& message) { errors << message; });
    struct TCase {
        const char* Typed;
        const char* Stored;  // what the box gives afterwards
        bool Refused;
    } cases[] = {
        {"2450000", "100", true},       {"999999.99", "99999999", false}, {"1000000", "100", true},
        {"-999999.99", "100", true},    {"-99999.99", "-9999999", false}, {"245000", "24500000", false},
    };
    for (const TCase& c : cases) {
        TCurrencyEdit edit;
        // The width counts characters of the stored cents, sign included: 999999.99 gives 99999999
        // and fits, -999999.99 needs nine characters and does not. 2450000 dollars make 245000000,
        // also nine.
        edit.SetColumnWidth(8);
        edit.SetFieldName("Sales Price");
        // One dollar is the amount a refused entry must fall back to.
        edit.SetAsString("100");
        errors.clear();
        edit.setText(c.Typed);
        EXPECT_EQ(edit.AsString(), c.Stored) << c.Typed;
        EXPECT_EQ(edit.text(), TCurrencyEdit::FormatFloat(edit.DisplayFormat(), edit.Value())) << c.Typed;
        EXPECT_EQ(errors.size(), c.Refused ? 1 : 0) << c.Typed;
        if (c.Refused)
            EXPECT_EQ(errors.value(0), "Sales Price: " + TCurrencyEdit::TooLargeText.arg("$999,999.99"));
    }
    TControlError::SetHandler(nullptr);
    TCurrencyEdit open;
    open.setText("2450000");
    EXPECT_EQ(open.AsString(), "245000000") << "a box bound to no column takes any amount";
}

} // namespace
