/*
 * Fills a small two-page PDF form from name and value pairs through TPdfFormFill and reads the
 * saved file back to check text, check marks, radio choice, page and place. SetUp writes a blank
 * PDF and a matching file of field definitions; a test builds a TKVList, passes it to Fill and
 * looks at the map that Read makes of the output. Message boxes are caught by Messages, so the
 * failure tests compare their exact texts and answer them in advance. The last test calls
 * CreateFormFields directly and looks at the PDF bytes instead.
 */
#include <QFile>

#include "StateFormsFixture.h"
#include "reports/stateforms/KVList.h"
#include "reports/stateforms/PdfFormFill.h"
#include "viewhub/PdfDocument.h"

namespace {
class PdfFormFillTest : public TStateFormsTest {
protected:
    void SetUp() override {
        TStateFormsTest::SetUp();
        Form = TempPath("form.pdx");
        Flds = TempPath("form.flds");
        Out = TempPath("out/filled.pdf");
        WriteFile(Form, PlainPdf(2));
        TFldDefs defs;
        // The numbers are kind, page counted from 1, then left, top, width and height in points
        // and, for text, the font size. VinText is on page 2, which Read reports as index 1.
        AddDef(defs, 1, 1, "OwnerName", 72, 100, 200, 20, 11);
        AddDef(defs, 1, 2, "VinText", 100, 300, 180, 18, 9);
        AddDef(defs, 3, 1, "NewVehicle", 72, 140, 14, 14);
        AddDef(defs, 2, 1, "Circle", 100, 140, 14, 14);
        // The group has an empty rectangle of its own; its three buttons carry the positions. They
        // are added before defs is touched again, so the reference is still good.
        TFldDef& radio = AddDef(defs, 4, 1, "Fuel", 0, 0, 0, 0, 10);
        AddKid(radio, 1, "A", 72, 200);
        AddKid(radio, 1, "B", 100, 200);
        AddKid(radio, 1, "C", 128, 200);
        SaveDefs(Flds, defs);
        // Saving needs the folder to exist: the failed-save test gets its error just by naming a
        // folder that was not made.
        QDir().mkpath(TempPath("out"));
    }

    // Name -> (text, checked) of every field widget of the saved file, with the "on" widget's
    // state for radio groups.
    struct TSeen {
        QString Text;
        bool Checked = false;
        QString OnWidget;
        // In fractions of the page, not points, and filled in for text fields only.
        QRectF Area;
        int Page = -1;
    };
    QMap<QString, TSeen> Read(const QString& path) {
        TPdfDocument doc;
        QString error;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(doc.LoadFromFile(path, error)) << error.toStdString();
        QMap<QString, TSeen> seen;
        for (int p = 0; p < doc.PageCount(); ++p)
            for (const TPdfField& f : doc.Fields(p)) {
                // The buttons of a radio group share one name and so fall into one entry. A field
                // that is off still gets an entry, with the defaults of TSeen.
                TSeen& s = seen[f.Name];
                s.Page = p;
                if (f.Kind == TPdfField::fkText) {
                    s.Text = f.Text;
                    s.Area = f.Area;
                }
                // Only a widget that is on writes here, so the off buttons of the group cannot
                // clear the choice, whatever order they come in.
                if (f.Checked) {
                    s.Checked = true;
                    s.OnWidget = f.OnState;
                }
            }
        return seen;
    }

    // A false result does not mean that no file was written: too many unknown names give false and
    // still save, an unreadable form gives false and saves nothing.
    bool Fill(const TKVList& kvl, bool autoSize = false) {
        return TPdfFormFill::FillPdfForm(Form, Flds, Out, kvl, false, true, autoSize);
    }

    QString Form, Flds, Out;
};

TEST_F(PdfFormFillTest, TextValuesLandInTheirFieldsOnTheirPages) {
    TKVList kvl;
    // Lower case on purpose: the pair still has to reach OwnerName.
    kvl.AddPair("ownername", "JANE Q PUBLIC");
    kvl.AddPair("VinText", "1HGCM82633A004352");
    ASSERT_TRUE(Fill(kvl));
    const auto seen = Read(Out);
    EXPECT_EQ(seen.value("OwnerName").Text, "JANE Q PUBLIC");
    EXPECT_EQ(seen.value("VinText").Text, "1HGCM82633A004352");
    EXPECT_EQ(seen.value("VinText").Page, 1);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
}

// Bounds are points from the page's top left; a Letter page is 612 x 792.
TEST_F(PdfFormFillTest, AFieldLandsAtItsBounds) {
    TKVList kvl;
    kvl.AddPair("OwnerName", "X");
    ASSERT_TRUE(Fill(kvl));
    const QRectF area = Read(Out).value("OwnerName").Area;
    // Scaling by the page width turns the fraction back into points: 72 / 612 is about 0.118, and
    // times 612 gives 72 again.
    EXPECT_NEAR(area.left() * 612, 72, 0.5);
    EXPECT_NEAR(area.top() * 792, 100, 0.5);
    EXPECT_NEAR(area.width() * 612, 200, 0.5);
    EXPECT_NEAR(area.height() * 792, 20, 0.5);
}

TEST_F(PdfFormFillTest, CheckBoxTurnsOnOnlyForExactlyOn) {
    struct TCase {
        const char* Name;
        const char* Value;
        bool Checked;
    } cases[] = {{"exact", "On", true}, {"lower case", "on", false}, {"upper case", "ON", false}, {"off", "Off", false}};
    for (const TCase& c : cases) {
        TKVList kvl;
        kvl.AddPair("NewVehicle", c.Value);
        ASSERT_TRUE(Fill(kvl)) << c.Name;
        EXPECT_EQ(Read(Out).value("NewVehicle").Checked, c.Checked) << c.Name;
    }
}

// A round button (kind 2) is set to its "on" state whatever value the pair carries.
TEST_F(PdfFormFillTest, RoundButtonRuleSetsItOnForAnyValue) {
    TKVList kvl;
    kvl.AddPair("Circle", "Off");
    ASSERT_TRUE(Fill(kvl));
    EXPECT_TRUE(Read(Out).value("Circle").Checked);
}

TEST_F(PdfFormFillTest, RadioGroupTakesTheMatchingButtonOnly) {
    struct TCase {
        const char* Name;
        const char* Value;
        const char* On;
    } cases[] = {{"B picks B", "B", "B"}, {"C picks C", "C", "C"}, {"unknown leaves it off", "D", ""},
                 {"case matters", "b", ""}};
    for (const TCase& c : cases) {
        TKVList kvl;
        kvl.AddPair("Fuel", c.Value);
        ASSERT_TRUE(Fill(kvl)) << c.Name;
        // With no button on, OnWidget stays a null string, which compares equal to "".
        EXPECT_EQ(Read(Out).value("Fuel").OnWidget, c.On) << c.Name;
    }
}

TEST_F(PdfFormFillTest, ElevenMissingKeysGiveTenBoxesThenAbortAndStillSave) {
    TKVList kvl;
    // Ten names get a box of their own; the eleventh, Nope10, gets the abort text instead, which
    // makes 11 texts in all.
    for (int i = 0; i < 11; ++i)
        kvl.AddPair(QStringLiteral("Nope%1").arg(i), "x");
    // Comes after the unknown names, so the fill has stopped before it and the field is still
    // empty in the saved file.
    kvl.AddPair("OwnerName", "AFTER");
    EXPECT_FALSE(Fill(kvl));
    const QStringList texts = Messages.Texts();
    ASSERT_EQ(texts.size(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(texts.at(i), QStringLiteral("Field not found: Nope%1").arg(i));
    EXPECT_EQ(texts.last(), "Too many fields not found - aborting!");
    EXPECT_TRUE(QFile::exists(Out));
    EXPECT_EQ(Read(Out).value("OwnerName").Text, "");
}

TEST_F(PdfFormFillTest, FailedSaveAsksRetryOrCancel) {
    TKVList kvl;
    kvl.AddPair("OwnerName", "X");
    const QString blocked = TempPath("missing-folder/filled.pdf");
    // The answers are used in order: Retry leads to a second attempt, which fails the same way,
    // and Cancel ends it. That is why two boxes are expected.
    Messages.QueueAnswer(mrRetry);
    Messages.QueueAnswer(mrCancel);
    EXPECT_FALSE(TPdfFormFill::FillPdfForm(Form, Flds, blocked, kvl, false, false, false));
    ASSERT_EQ(Messages.Shown().size(), 2);
    EXPECT_TRUE(Messages.Texts().first().startsWith("Unable to save PDF report file: " + blocked));
    EXPECT_EQ(Messages.Shown().first().Buttons, TMsgButtons::RetryCancel);
}

TEST_F(PdfFormFillTest, UnreadableFormSavesNothing) {
    TKVList kvl;
    kvl.AddPair("OwnerName", "X");
    WriteFile(Form, "not a pdf");
    EXPECT_FALSE(Fill(kvl));
    EXPECT_EQ(Messages.Texts(), QStringList{"Unable to load PDF form file: " + Form});
    EXPECT_FALSE(QFile::exists(Out));
}

TEST_F(PdfFormFillTest, AutoSizeWritesSizeZeroIntoEveryField) {
    for (bool autoSize : {false, true}) {
        TFldDefs defs;
        QFile file(Flds);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        defs.LoadFromStream(file);
        QString error;
        const QByteArray pdf = TPdfFormFill::CreateFormFields(PlainPdf(2), defs, autoSize, error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        for (const char* da : {"/Helv 11 Tf", "/Helv 9 Tf"})
            EXPECT_EQ(pdf.contains(da), !autoSize) << da;
        // True in both runs, so it is the loss of sizes 11 and 9 that shows auto-size at work. In
        // PDF, size 0 lets the viewer fit the text to the field.
        EXPECT_EQ(pdf.contains("/Helv 0 Tf"), true);
        EXPECT_FALSE(pdf.contains("ZapfDingbats"));
    }
}
}  // namespace
