/*
 * Checks the accounting interface from its plain template rules up to the posting report, the
 * accounting list, the option frames and the template editors. The form tests insert rows into the
 * company tables, drive the widgets as a clerk would, then read the rows back with Stored and
 * Rows. Questions are answered from a queue in Messages, so an answer has to be queued before the
 * action that asks. Hooks such as RunJob, AskDate and OpenTemplateEditor take the place of the
 * real job, date prompt and editor. EditorTest adds a set of definitions that the template rows
 * refer to by their SeqNo.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "shell/forms/GridHeadings.h"
#include "AccountingFixture.h"
#include "PdfText.h"
#include "dealersys/accounting/AITemplateRules.h"
#include "dealersys/accounting/fraKpxAIOptions.h"
#include "dealersys/accounting/fraRrAIOptions.h"
#include "dealersys/accounting/frmAIAccountingList.h"
#include "dealersys/accounting/frmAINewPostRequest.h"
#include "dealersys/accounting/frmAIPostTmplt.h"
#include "dealersys/accounting/frmAIPostTmpltDef.h"
#include "dealersys/accounting/qrPostingStatus.h"
#include "reports/dispatch/dmReport.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include <QFontMetricsF>
#include "shell/forms/MapComboBox.h"

// --- rules without forms -------------------------------------------------------------------------

TEST(TemplateRulesTest, FieldNumbers) {
    // A well-formed number has digits on both sides of one dot and no leading zero. "03.1" fails
    // for its zero, ".5" and "3" for a missing part, and "3.1a" for its letter.
    const struct {
        const char* Text;
        bool Ok;
    } cases[] = {{"3.13", true}, {"12.4", true}, {"03.1", false}, {".5", false}, {"3", false}, {"3.1a", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TAITemplateRules::FieldNumberWellFormed(c.Text), c.Ok) << c.Text;
}

TEST(TemplateRulesTest, AmountTextOfADescription) {
    // Without a dot the last two digits become the decimals, so "1995" gives "19.95", while "12.5"
    // stays as typed. Letters and signs such as $ are dropped, and a minus at the end moves to the
    // front: "Fee 25-" gives "-.25". Of several dots the first one counts, so "$1.2.3" gives
    // "1.23".
    const struct {
        const char* Description;
        const char* Text;
    } cases[] = {{"-12345", "-123.45"}, {"12.5", "12.5"}, {"1995", "19.95"}, {"Fee 25-", "-.25"}, {"$1.2.3", "1.23"}};
    for (const auto& c : cases)
        EXPECT_EQ(TAITemplateRules::AmountText(c.Description), c.Text) << c.Description;
}

TEST(TemplateRulesTest, EndingPositionFollowsTheStart) {
    // Positions are compared as numbers; as text, "9" would come after "10" and the first case
    // would give "9". An empty first argument gives an empty result whatever the second one holds.
    EXPECT_EQ(TAITemplateRules::AdjustedEnd("9", "10"), "10");
    EXPECT_EQ(TAITemplateRules::AdjustedEnd("12", "10"), "12");
    EXPECT_EQ(TAITemplateRules::AdjustedEnd("", "10"), "");
    // The choices begin at the given position and end at 90, which leaves three for 88.
    EXPECT_EQ(TAITemplateRules::EndPositions("88"), (QStringList{"88", "89", "90"}));
}

TEST(TemplateRulesTest, DefinitionEnablingAndRequiredValues) {
    TAITemplateRules::TDefinitionState s;
    // Protection outweighs the rest of the state: all four inputs go off although the type and the
    // description are filled.
    s.Protected = true;
    s.ElementType = "Amount";
    s.DisplayDescription = "Fee";
    const auto off = TAITemplateRules::DefinitionEnabled(s);
    EXPECT_FALSE(off.TemplateUse || off.Description || off.RecordSource || off.OutputValue);
    s.Protected = false;
    // An Amount with neither a record source nor a constant has nothing to print, so the output
    // value is what is missing.
    EXPECT_EQ(TAITemplateRules::DefinitionMissing(s), QStringList{"OutputValue"});
    // Once a record source is set, the output value is no longer asked for and the source's own
    // values are checked instead. "03.1" counts as missing because it is malformed, and a start
    // position of 4 calls for an end position.
    s.RecSourceID = "1";
    s.RecFieldNo = "03.1";
    s.StartPos = "4";
    EXPECT_EQ(TAITemplateRules::DefinitionMissing(s), (QStringList{"FieldNumber", "EndPos"}));
    // For a qualifier the template use is still reported as missing although ElementType is
    // filled, and the data format cannot be chosen.
    s.ElementType = "Qualifier";
    EXPECT_TRUE(TAITemplateRules::DefinitionMissing(s).contains("TemplateUse"));
    EXPECT_TRUE(TAITemplateRules::DefinitionEnabled(s).DataFormat == false);
}

TEST(TemplateRulesTest, PickListsFollowTheFilters) {
    // The set gives each filter something to leave out: definitions 4 to 7 have no field number in
    // their last value, and 6 has no description either.
    const QList<TAITemplateRules::TDefinition> defs = {
        {1, "CompanyNo", "Company", "1.1"}, {2, "ControlNo", "Stock", "2.1"}, {3, "Amount", "Title fee", "3.1"},
        {4, "Amount", "Plate fee", ""},     {5, "M13Flag", "Yes", ""},      {6, "Misc", "", ""},
        {7, "Refer", "Deal", ""}};
    EXPECT_EQ(TAITemplateRules::PickList("ControlNo2", true, defs), QStringList{"Stock|2"});
    // The same box with the flag off offers nothing, so the flag has to be passed correctly for
    // the control numbers to appear.
    EXPECT_TRUE(TAITemplateRules::PickList("ControlNo2", false, defs).isEmpty());
    EXPECT_EQ(TAITemplateRules::PickList("AllocID", false, defs), QStringList{"Yes|5"});
    // Entries read "description|number" and are sorted by description, which puts Plate fee (4)
    // before Title fee (3).
    EXPECT_EQ(TAITemplateRules::PickList("Amount3", true, defs), (QStringList{"Plate fee|4", "Title fee|3"}));
    EXPECT_EQ(TAITemplateRules::PickList("ReferNo", false, defs), (QStringList{"Company|1", "Deal|7", "Stock|2"}));
    // The qualifier field takes definitions of several types but needs the last value filled, so
    // 1, 2 and 3 remain.
    EXPECT_EQ(TAITemplateRules::PickList("QualifierField2", true, defs), (QStringList{"Company|1", "Stock|2", "Title fee|3"}));
    // Joining keeps the order given and does not sort, so 4 stays ahead of 3.
    EXPECT_EQ(TAITemplateRules::JoinAmounts({4, 3}), "4|3");
    // The 9 behind the empty part is not returned, so a list with a gap comes back shorter than it
    // was written.
    EXPECT_EQ(TAITemplateRules::SplitAmounts("4|3||9"), (QList<int>{4, 3}));
}

TEST(NewPostRequestTest, Dates) {
    // Two-digit years split between 19 and 20: "3/4/19" becomes 2019, but "1/2/20" becomes 1920
    // and "1/2/26" becomes 1926. Blank text is accepted and gives an empty date. Digits alone need
    // a length of eight or six, so the seven of "1225202" are refused, as is month 13 in
    // "13252026".
    const struct {
        const char* Text;
        bool Ok;
        const char* Date;
    } cases[] = {{"12/16/2026", true, "12/16/2026"}, {"1/2/26", true, "01/02/1926"}, {"1/2/20", true, "01/02/1920"},
                 {"3/4/19", true, "03/04/2019"},     {" ", true, ""},               {"", true, ""},
                 {"13/01/2026", false, ""},          {"tomorrow", false, ""},
                 // The digits alone, as typed into the other date boxes.
                 {"12252026", true, "12/25/2026"},   {"030419", true, "03/04/2019"},
                 {"13252026", false, ""},            {"1225202", false, ""}};
    for (const auto& c : cases) {
        // An empty date comes back both for blank text and for refused text, so the flag has to be
        // checked as well. It starts as false, which makes the accepted cases prove that ParseDate
        // sets it.
        bool ok = false;
        EXPECT_EQ(TfrmAINewPostRequest::ParseDate(c.Text, ok), c.Date) << c.Text;
        EXPECT_EQ(ok, c.Ok) << c.Text;
    }
}

TEST(OptionsFrameRulesTest, LoginSuffixAndCodes) {
    // The suffix is added once: a name that already carries it is returned unchanged, and an empty
    // name stays empty instead of becoming a bare suffix.
    EXPECT_EQ(TfraKpxAIOptions::WithSuffix("Clerk"), "Clerk*Marlow");
    EXPECT_EQ(TfraKpxAIOptions::WithSuffix("Clerk*Marlow"), "Clerk*Marlow");
    EXPECT_EQ(TfraKpxAIOptions::WithSuffix(""), "");
    // The result is the position of the code's letter in the list, counted from 0, and -1 for an
    // empty or unknown code.
    EXPECT_EQ(TfraAIOptions::CodeIndex("P", "SPV"), 1);
    EXPECT_EQ(TfraAIOptions::CodeIndex("", "SPV"), -1);
    EXPECT_EQ(TfraAIOptions::CodeIndex("X", "SPV"), -1);
    // A longer code is found by its first letter: the C of "CDJ" is at position 1 in "GC".
    EXPECT_EQ(TfraAIOptions::CodeIndex("CDJ", "GC"), 1);
}

// --- report and list -----------------------------------------------------------------------------

class AccountingFormsTest : public TAccountingTest {
protected:
    // The date must be MM/DD/YYYY with two digits for month and day, because the parts are cut out
    // by position. "12/15/2026" gives the VoucherSeqDate "20261215", whose text order is also date
    // order.
    void AddStatus(const QString& date, const QString& reference, const QString& debit, const QString& status) {
        Insert(ttAIPostStatus, {{"VoucherSeqDate", date.mid(6, 4) + date.left(2) + date.mid(3, 2)},
                                {"VoucherDate", date},
                                {"Reference", reference},
                                {"SourceCo", "01"},
                                {"DebitAmount", debit},
                                {"TransactionDate", "12/17/2026"},
                                {"Status", status}});
    }
};

TEST_F(AccountingFormsTest, ReportHeadingsFitTheirColumns) {
    // The report is built on the dispatcher, which is therefore declared first and destroyed last.
    TdmReport dispatcher;
    TqrPostingStatus report(dispatcher);
    const TReportBand* header = report.Report().Band(TBandKind::PageHeader);
    ASSERT_NE(header, nullptr);
    // Captions that are too wide are collected, so one failure names them all. Widths are measured
    // on the report's own device, since screen font metrics could differ from the printed ones.
    QStringList cut;
    for (const auto& control : header->Controls())
        if (auto* label = dynamic_cast<const TReportLabel*>(control.get()))
            if (QFontMetricsF(label->Font, TReportControl::MeasureDevice()).horizontalAdvance(label->Caption) >
                label->Width)
                cut << label->Caption;
    EXPECT_EQ(cut, QStringList());
}

TEST_F(AccountingFormsTest, ReportTotalsTheDebitAmounts) {
    // The first two rows add up to 12.50 + 7.25 = 19.75, held in GrandTotal as 1975 cents. The
    // third row lies outside the dates asked for, and its 100.00 must show up neither in the total
    // nor in the text.
    AddStatus("12/15/2026", "1001", "12.50", "Posted to WIP");
    AddStatus("12/16/2026", "1002", "7.25", "Posted to G/L");
    AddStatus("12/10/2026", "999", "100.00", "Posted to WIP");
    TdmReport dispatcher;
    // The query is prepared on the dispatcher before the report is built on it and printed.
    ASSERT_TRUE(dispatcher.SetSQLForPostingSummary({"12/15/2026", "12/16/2026"}));
    TqrPostingStatus report(dispatcher);
    report.Report().PrinterSettings.OutputFileName = TempPath("posting.pdf");
    ASSERT_TRUE(report.Report().Print()) << report.Report().LastError().toStdString();
    EXPECT_EQ(report.GrandTotal, 1975);
    const QString text = PdfPageTexts(TempPath("posting.pdf")).join('\n');
    EXPECT_TRUE(text.contains("DEALER POSTING ACTIVITY REPORTING"));
    EXPECT_TRUE(text.contains("19.75")) << text.toStdString();
    EXPECT_TRUE(text.contains("DEALER: CMF01"));
    EXPECT_TRUE(text.contains("CO#"));
    EXPECT_FALSE(text.contains("100.00"));
    // Amounts are read in one form, digits with decimals as in "12.50". Text without decimals,
    // empty text and text with a thousands comma each add 0 to the total.
    EXPECT_EQ(TqrPostingStatus::AmountCents("12"), 0);
    EXPECT_EQ(TqrPostingStatus::AmountCents(""), 0);
    EXPECT_EQ(TqrPostingStatus::AmountCents("1,234.50"), 0);
}

// Every heading of the accounting list reads whole, with either interface's first column.
TEST_F(AccountingFormsTest, ListHeadingsReadWhole) {
    for (const char* type : {"KPX", "RR"}) {
        // The type is set before the list is built, and each round builds a new list, so no
        // heading is carried over from the other interface.
        Type = type;
        TfrmAIAccountingList list;
        list.show();
        // Showing the list and handling the pending events gives the header its real widths;
        // measured earlier, the sections would not yet be laid out.
        QApplication::processEvents();
        auto* grid = list.findChild<QTableWidget*>("grdAccounting");
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(TGridHeadings::Cut(grid->horizontalHeader()).isEmpty())
            << type << ": " << TGridHeadings::Cut(grid->horizontalHeader()).join(", ").toStdString();
    }
}

TEST_F(AccountingFormsTest, ListAsksAndRunsTheJobs) {
    // Posting option V in the KPX record is what makes the first question say VALIDATE. The second
    // status row has no reference, which later decides how Transmit words its question.
    AddKpxRecord(10224, "V");
    AddStatus("12/15/2026", "1001", "12.50", "Posted to WIP");
    AddStatus("12/16/2026", "", "", "Invalid Group or IP Address");
    TdmReport dispatcher;
    TfrmAIAccountingList list;
    QStringList runs;
    // The hook notes the type and the date and runs nothing, so the entries of runs show exactly
    // which questions led to a job.
    list.RunJob = [&](TAcctInterfaceProcessType type, const QString& date) { runs << QString("%1 %2").arg(type).arg(date); };
    list.AskDate = [] { return QStringLiteral("12/14/2026"); };
    int shown = 0;
    list.ShowReport = [&](TqrPostingStatus& r) {
        shown += r.Report().Prepare() ? 1 : 0;
    };
    ASSERT_EQ(list.grdAccounting->rowCount(), 2);

    // The answer is queued first, because New asks its question before it returns.
    Messages.QueueAnswer(mrYes);
    list.New();
    EXPECT_EQ(Messages.Texts().last(), "Are you sure you want to VALIDATE \ra posting entry for 12/14/2026 ?");
    EXPECT_EQ(runs, QStringList{"2 12/14/2026"});

    // An R&R station always saves to WIP, whatever the KPX record says.
    Type = "RR";
    // No leaves runs at one entry, so the job must not be started before the answer is known.
    Messages.QueueAnswer(mrNo);
    list.New();
    EXPECT_EQ(Messages.Texts().last(), "Are you sure you want to CREATE \ra posting entry for 12/14/2026 ?");
    EXPECT_EQ(runs.size(), 1);

    // Row 1 has no reference, so Transmit offers to create the entry again for that row's date,
    // not for the date from AskDate. Row 0 has Reference 1001 and is offered for posting to the
    // DMS instead.
    list.grdAccounting->setCurrentCell(1, 0);
    Messages.QueueAnswer(mrYes);
    list.Transmit();
    EXPECT_EQ(Messages.Texts().last(), "Are you sure you want to CREATE \ra posting entry for 12/16/2026 ?");
    list.grdAccounting->setCurrentCell(0, 0);
    Messages.QueueAnswer(mrNo);
    list.Transmit();
    EXPECT_EQ(Messages.Texts().last(), "Are you sure you want to POST\rReference 1001 to the DMS ?");

    // Transmit handles one row at a time and refuses two with a box. No answer is queued for it,
    // and that is the one unanswered box counted at the end.
    list.grdAccounting->selectAll();
    list.Transmit();
    EXPECT_EQ(Messages.Texts().last(), "Multiple selections cannot be transmitted\rSelect a single transaction to be transmitted");
    EXPECT_EQ(list.SelectedVoucherDates(), (QStringList{"12/15/2026", "12/16/2026"}));
    // Display accepts several rows, unlike Transmit. The counter rises only when the report could
    // be prepared, so 1 also proves that the query found data.
    list.Display();
    EXPECT_EQ(shown, 1);

    // The selection of both rows is cleared first, so that Delete concerns Reference 1001 alone
    // and one row is left in the table and in the grid.
    list.grdAccounting->clearSelection();
    list.grdAccounting->setCurrentCell(0, 0);
    Messages.QueueAnswer(mrYes);
    list.Delete();
    EXPECT_EQ(Messages.Texts().last(), "Are you sure you want to DELETE\rReference 1001 from this work station ?");
    EXPECT_EQ(Rows(ttAIPostStatus), 1);
    EXPECT_EQ(list.grdAccounting->rowCount(), 1);
    EXPECT_EQ(Messages.Unanswered(), 1);  // the multiple-selection error box
}

TEST_F(AccountingFormsTest, DisplayWithoutRowsSaysSo) {
    TdmReport dispatcher;
    TfrmAIAccountingList list;
    list.Display();
    EXPECT_EQ(Messages.Texts(), QStringList{"No Transactions Processed for the dates entered"});
    // The texts are compared as a whole list, so the box from the first half has to go before the
    // second.
    Messages.Clear();
    AddStatus("12/15/2026", "1001", "12.50", "Posted to WIP");
    list.LoadRows();
    // Deleting straight from the table leaves the loaded row in the grid. Display therefore still
    // has a date to ask for, and must notice that the report finds nothing.
    CompanyDb().ExecSQL("DELETE FROM AIPostStatus");
    list.Display();
    EXPECT_EQ(Messages.Texts(), QStringList{"No Transactions Processed for the dates entered"});
}

// --- option frames ---------------------------------------------------------------------------------

TEST_F(AccountingFormsTest, KpxFrameStoresStampsAndEnables) {
    bool buttonAsked = false;
    // The hook is added to the fixture's services, which are set again before the frame is built,
    // so that the frame's request for the button reaches this flag.
    Services.EnableAccountingButton = [&] { buttonAsked = true; };
    TAIServices::Set(Services);
    TfraKpxAIOptions frame;
    const std::pair<QLineEdit*, const char*> values[] = {{frame.edtUserID, "DMS1"},
                                                         {frame.edtLoginPassword, "secret"},
                                                         {frame.edtHostDmsIpAddress, "127.0.0.1"},
                                                         {frame.edtGroupName, "GROUP"},
                                                         {frame.edtLoginName, "Clerk"}};
    for (const auto& [edit, text] : values) {
        edit->setText(text);
        // setText does not emit editingFinished, so the signal is sent by hand to run what happens
        // when the clerk leaves the box. The suffix on the login name depends on it.
        emit edit->editingFinished();
    }
    EXPECT_EQ(frame.edtLoginName->text(), "Clerk*Marlow");
    frame.cboPostingOption->setCurrentIndex(1);
    // setCurrentIndex does not emit activated either; Qt sends that signal only for a choice made
    // by the user.
    emit frame.cboPostingOption->activated(1);
    frame.LeaveFrame();
    EXPECT_TRUE(buttonAsked);
    // Nothing here sets Enabled directly: leaving the frame with its values filled does it. Index
    // 1 of the posting option is stored as its code, P.
    EXPECT_TRUE(Stored(ttKpxAcctgIntrfc, "Enabled").toBool());
    EXPECT_EQ(Stored(ttKpxAcctgIntrfc, "PostingOption").toString(), "P");
    EXPECT_EQ(Stored(ttKpxAcctgIntrfc, "LoginName").toString(), "Clerk*Marlow");
    // The stamp reads as the day 20261217 followed by 1. It is compared as a 64-bit number, since
    // it would leave little room in 32 bits once the day is followed by more digits.
    EXPECT_EQ(Stored(ttKpxAcctgIntrfc, "Version").toLongLong(), 202612171);
    EXPECT_FALSE(frame.Changed());
}

TEST_F(AccountingFormsTest, RrFrameClearsCashDisbursementItemsWhenLeavingCdj) {
    Type = "RR";
    // The record starts on CDJ, with the three cash disbursement items filled in the header.
    // SourceCo is filled too, to show that the clearing stops at those three.
    Insert(ttRrAcctgIntrfc, {{"TransCode", "CDJ"}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltHdr, {{"BankCode", 3}, {"JournalNo", 5}, {"VendorNo", 4}, {"SourceCo", 1}, {"FileVersion", "QZ01"}});
    TfraRrAIOptions frame;
    EXPECT_EQ(frame.cboTransCode->currentIndex(), 1);
    // Index 0 leaves CDJ. The fields must become null and not 0, because these columns hold the
    // numbers of definitions.
    frame.cboTransCode->setCurrentIndex(0);
    emit frame.cboTransCode->activated(0);
    frame.LeaveFrame();
    for (const char* f : {"BankCode", "JournalNo", "VendorNo"})
        EXPECT_TRUE(Stored(ttAIPostTmpltHdr, f).isNull()) << f;
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "SourceCo").toInt(), 1);

    // The other direction is checked with a value written while the code is not CDJ: going to CDJ
    // must leave it in place.
    CompanyDb().ExecSQL("UPDATE AIPostTmpltHdr SET BankCode = 3");
    frame.cboTransCode->setCurrentIndex(1);
    emit frame.cboTransCode->activated(1);
    frame.LeaveFrame();
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "BankCode").toInt(), 3);
}

TEST_F(AccountingFormsTest, TemplateEditorNeedsTheDailyCode) {
    TfraKpxAIOptions frame;
    int opened = 0;
    // The hook counts the openings in place of showing the editor, so a refused code can be told
    // from an accepted one.
    frame.OpenTemplateEditor = [&] { ++opened; };
    frame.rbTemplate->click();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    // The button is enabled once the template choice is clicked, but it is the code typed here
    // that decides; with a wrong one the editor must stay closed.
    Messages.QueueInput("12a4");
    frame.UpdateClick();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Messages.Texts().last(), "Invalid password, please contact Marlow Customer Support.");
}

// --- editors ---------------------------------------------------------------------------------------

class EditorTest : public AccountingFormsTest {
protected:
    // Adds eight definitions on top of the accounting tables. Template rows point to them by
    // SeqNo, so an AccountNo of 5 means "Fees" and a Sign2 of 4 means "Debit"; renumbering them
    // changes the meaning of the rows in the tests below.
    void SetUp() override {
        AccountingFormsTest::SetUp();
        const struct {
            int Seq;
            const char* Type;
            const char* Description;
        } defs[] = {{1, "CompanyNo", "Company"}, {2, "Date", "Accounting Date"}, {3, "Amount", "Title fee"},
                    {4, "Sign", "Debit"},        {5, "AccountNo", "Fees"},        {6, "M13Flag", "Yes"},
                    {7, "Qualifier", "Equal"},   {8, "Refer", "Deal"}};
        for (const auto& d : defs)
            Insert(ttAIPostTmpltDef, {{"SeqNo", d.Seq}, {"ElementType", d.Type}, {"DisplayDescription", d.Description},
                                      {"FileVersion", "QZ01"}, {"RecSourceID", 1}, {"RecFieldNo", "2.1"}});
    }
};

TEST_F(EditorTest, DefinitionEditorRefusals) {
    // This detail line refers to definition 5, which is what makes the editor refuse to delete
    // that entry.
    Insert(ttAIPostTmpltDtl, {{"AccountNo", 5}, {"FileVersion", "QZ01"}});
    TfrmAIPostTmpltDef editor(*AI);
    editor.SelectRow(1);
    editor.DeleteClick();
    EXPECT_EQ(Messages.Texts().last(), "The version control entry cannot be deleted.");
    editor.SelectRow(5);
    editor.DeleteClick();
    EXPECT_EQ(Messages.Texts().last(), "Definition is currently in use and cannot be deleted.");
    editor.SelectRow(8);
    // Definition 7 is already a Qualifier, so turning 8 into another one is refused on leaving the
    // box, and the box returns to the entry's former value, Refer.
    editor.cboTemplateUse->setCurrentIndex(editor.cboTemplateUse->findData("Qualifier"));
    editor.LeaveTemplateUse();
    EXPECT_EQ(Messages.Texts().last(), "Additional Qualifier Template Uses cannot be entered.");
    EXPECT_EQ(editor.cboTemplateUse->currentData().toString(), "Refer");
    // Entry 8 is neither the version control entry nor in use, so a Yes removes it and seven of
    // the eight remain.
    Messages.QueueAnswer(mrYes);
    editor.DeleteClick();
    EXPECT_EQ(Rows(ttAIPostTmpltDef), 7);
    EXPECT_TRUE(editor.Changed());
    // The editor counts as changed after the deletion, and OKClick is what stamps the new version
    // on the table.
    editor.OKClick();
    EXPECT_EQ(Stored(ttAIPostTmpltDef, "Version").toLongLong(), 202612171);
}

TEST_F(EditorTest, DefinitionEditorFillsTheAmountOutputAndMarksRequiredValues) {
    TfrmAIPostTmpltDef editor(*AI);
    // A new entry starts without a template use. While a required value is missing, a second
    // AddClick is refused, so unfinished entries cannot pile up.
    editor.AddClick();
    EXPECT_EQ(editor.FirstMissing(), "TemplateUse");
    editor.AddClick();
    EXPECT_EQ(Messages.Texts().last(), "All required fields must be entered.");
    editor.cboTemplateUse->setCurrentIndex(editor.cboTemplateUse->findData("Amount"));
    editor.LeaveTemplateUse();
    // For an Amount, leaving the description derives the output value from it: "-12345" becomes
    // "-123.45". This also fills the last required value, so nothing is missing afterwards.
    editor.edtDisplayDescription->setText("-12345");
    editor.LeaveDescription();
    EXPECT_EQ(editor.edtOutputValue->text(), "-123.45");
    EXPECT_EQ(editor.FirstMissing(), "") << Stored(ttAIPostTmpltDef, "ConstantText", 8).toString().toStdString() << "|"
                                         << AI->tblAIPostTmpltDef.FieldByName("SeqNo").AsInteger();
    EXPECT_EQ(editor.cboDataFormat->count(), 3);
}

// Both template editors fit a 1024x768 screen, and keying (which marks the fields still to be
// keyed in bold and fills the boxes) moves no box: the dialog keeps its width.
TEST_F(EditorTest, TemplateEditorsFitTheScreenAndKeepTheirBoxesWhileTheClerkKeys) {
    const QSize screen(1024, 768);
    for (TfrmAIPostTmplt::TKind kind : {TfrmAIPostTmplt::Kpx, TfrmAIPostTmplt::Rr}) {
        Type = kind == TfrmAIPostTmplt::Kpx ? "KPX" : "RR";
        TfrmAIPostTmplt editor(*AI, kind);
        editor.show();
        QApplication::processEvents();
        // The minimum size is what matters here: a dialog may open larger, but it cannot be made
        // smaller than its minimum to fit the screen.
        EXPECT_LE(editor.minimumSizeHint().width(), screen.width()) << editor.windowTitle().toStdString();
        EXPECT_LE(editor.minimumSizeHint().height(), screen.height()) << editor.windowTitle().toStdString();
        const QSize before = editor.sizeHint();
        TMapComboBox* account = editor.Combo("AccountNo");
        // The position is taken relative to the dialog, so moving the window does not matter while
        // any shift of the layout does.
        const QPoint at = account->mapTo(&editor, QPoint(0, 0));
        for (const char* field : {"SourceCo", "AccountNo", "Sign1", "PostDesc", "QualifierField1"}) {
            TMapComboBox* box = editor.Combo(field);
            ASSERT_NE(box, nullptr) << field;
            // The last entry is chosen to make a real change in each box, and LeaveItem then
            // applies it as the clerk's leaving the field would. Pending events are handled before
            // measuring, because Qt lays out again only when they run.
            box->setCurrentIndex(box->count() - 1);
            editor.LeaveItem(field);
            QApplication::processEvents();
            EXPECT_EQ(editor.sizeHint().width(), before.width()) << field << " widened the dialog";
            EXPECT_EQ(account->mapTo(&editor, QPoint(0, 0)), at) << field << " moved the boxes";
        }
    }
    TfrmAIPostTmpltDef definitions(*AI);
    definitions.show();
    QApplication::processEvents();
    QTableWidget* grid = definitions.grdDefinitions;
    EXPECT_TRUE(TGridHeadings::Cut(grid->horizontalHeader()).isEmpty())
        << TGridHeadings::Cut(grid->horizontalHeader()).join(", ").toStdString();
    // The header's length is the sum of its column widths; if it exceeded the viewport, the grid
    // would need to scroll sideways.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "every column in view";
}

TEST_F(EditorTest, TemplateEditorCascadesAndTheInterCompanyRule) {
    Type = "RR";
    Insert(ttRrAcctgIntrfc, {{"TransCode", "GEJ"}, {"FileVersion", "QZ01"}});
    // The first line fills the whole second group, Sign2 down to QualifierNot2, so that the
    // cascade has something to clear. Its AllocID points to definition 6, the Yes item, which the
    // second line leaves empty.
    Insert(ttAIPostTmpltDtl, {{"AccountNo", 5}, {"AllocID", 6}, {"Sign2", 4}, {"Amount2", "3"}, {"QualifierField2", 5},
                              {"QualifierNot2", 7}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltDtl, {{"AccountNo", 5}, {"FileVersion", "QZ01"}});
    TfrmAIPostTmplt editor(*AI, TfrmAIPostTmplt::Rr);
    // With GEJ as the transaction code the bank code cannot be entered; it belongs to cash
    // disbursements.
    EXPECT_FALSE(editor.Combo("BankCode")->isEnabled());
    EXPECT_TRUE(editor.Combo("AllocID")->isEnabled());
    editor.SelectDetailRow(1);
    EXPECT_FALSE(editor.Combo("AllocID")->isEnabled());  // the first line holds the Yes item
    editor.SelectDetailRow(0);
    EXPECT_EQ(editor.Combo("QualifierNot2")->CurrentCode(), "7");
    // Emptying Sign2 must take the dependent fields with it, both in the stored row and in the
    // boxes. If only one side were cleared, the other could bring the old values back.
    editor.Combo("Sign2")->setCurrentIndex(0);
    editor.LeaveItem("Sign2");
    for (const char* f : {"Amount2", "QualifierField2", "QualifierNot2"}) {
        EXPECT_TRUE(Stored(ttAIPostTmpltDtl, f).isNull()) << f;
        EXPECT_EQ(editor.Combo(f)->CurrentCode(), "") << f;
    }
    EXPECT_TRUE(editor.DetailChanged());
    // No header row was inserted, so SourceCo is still missing when the editor is closed.
    EXPECT_TRUE(editor.Missing().contains("SourceCo"));
    // No means do not continue entering. The editor then closes with the field still missing, and
    // the change to the detail line keeps its version stamp.
    Messages.QueueAnswer(mrNo);
    editor.reject();
    EXPECT_EQ(Messages.Texts().last(), "Required fields have not been entered, continue entering?");
    EXPECT_EQ(Stored(ttAIPostTmpltDtl, "Version").toLongLong(), 202612171);
}
