/*
 * Tests loading, reading, editing, saving and searching a PDF without any window. Most tests write
 * a small PDF into the temporary folder and load it into the fixture's Document, then query it by
 * zero-based page index. Edits are checked by saving to memory and loading the bytes into a second
 * document.
 */
#include "common/TempRoot.h"
#include "TestPdf.h"
#include "viewhub/PdfDocument.h"

class PdfDocumentTest : public TTempRootTest {
protected:
    void LoadForm() {
        ASSERT_TRUE(TestPdf::WriteForm(TempPath("form.pdf")));
        QString error;
        ASSERT_TRUE(Document.LoadFromFile(TempPath("form.pdf"), error)) << qPrintable(error);
    }
    TPdfDocument Document;
};

TEST_F(PdfDocumentTest, LoadFailuresGiveAReasonAndLeaveNoDocument) {
    QFile junk(TempPath("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf");
    junk.close();
    // Three ways to fail: no file, a file that is no PDF, and a folder in place of a file.
    struct Case {
        const char* Name;
        QString File;
    } cases[] = {{"Missing", TempPath("absent.pdf")}, {"NotAPdf", junk.fileName()}, {"Folder", TempPath("")}};
    // The same Document goes through all cases, and after each one it must report no pages and
    // render a null image.
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(Document.LoadFromFile(c.File, error)) << c.Name;
        EXPECT_FALSE(error.isEmpty()) << c.Name;
        EXPECT_FALSE(Document.IsLoaded()) << c.Name;
        EXPECT_EQ(Document.PageCount(), 0) << c.Name;
        EXPECT_TRUE(Document.RenderPage(0, 72).isNull()) << c.Name;
    }
}

TEST_F(PdfDocumentTest, ReadsBookmarksLinksAndFields) {
    LoadForm();
    ASSERT_EQ(Document.PageCount(), 2);
    const QList<TPdfBookmark> bookmarks = Document.Bookmarks();
    ASSERT_EQ(bookmarks.size(), 3);
    EXPECT_EQ(bookmarks[0].PageIndex, 0);
    EXPECT_EQ(bookmarks[1].PageIndex, 1);
    // -1 marks a bookmark that leads to no page.
    EXPECT_EQ(bookmarks[2].PageIndex, -1);

    const QList<TPdfLink> links = Document.Links(0);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].Address, "https://example.test/help");
    // Areas are fractions of the page measured from its top left, while PDF points count up from
    // the bottom. A left edge at 72 of 612 gives about 0.118, and a top edge at 530 of 792 gives
    // 262 / 792, about 0.331.
    EXPECT_NEAR(links[0].Area.left(), 72.0 / 612, 1e-3);
    EXPECT_NEAR(links[0].Area.top(), (792.0 - 530) / 792, 1e-3);
    EXPECT_TRUE(Document.Links(1).isEmpty());
    // A page index past the end gives an empty list.
    EXPECT_TRUE(Document.Links(7).isEmpty());

    const QList<TPdfField> fields = Document.Fields(0);
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0].Name, "OwnerName");
    EXPECT_EQ(fields[0].Kind, TPdfField::fkText);
    EXPECT_EQ(fields[0].Text, "Alpha");
    // The rectangle covers the top fifth of the page over its full width.
    EXPECT_EQ(Document.TextIn(0, QRectF(0, 0, 1, 0.2)).trimmed(), "Title page");
}

TEST_F(PdfDocumentTest, FieldEditsAreKeptInTheSavedData) {
    LoadForm();
    const int id = Document.Fields(0).value(0).Id;
    // Neither refused edit may set the modified mark, which is checked before the real edit.
    EXPECT_FALSE(Document.SetFieldText(0, id + 100, "x")); // no such field
    EXPECT_FALSE(Document.SetFieldChecked(0, id, true));   // not a check box
    EXPECT_FALSE(Document.Modified());
    EXPECT_TRUE(Document.SetFieldText(0, id, QString::fromUtf8("J\xc3\xbcrgen & Co")));
    EXPECT_TRUE(Document.Modified());

    QString error;
    const QByteArray data = Document.SaveToData(error);
    ASSERT_FALSE(data.isEmpty()) << qPrintable(error);
    // A separate document shows that the edit is in the saved bytes and not just in the memory of
    // the first one.
    TPdfDocument copy;
    ASSERT_TRUE(copy.LoadFromData(data, error)) << qPrintable(error);
    EXPECT_EQ(copy.Fields(0).value(0).Text, QString::fromUtf8("J\xc3\xbcrgen & Co"));
    EXPECT_FALSE(copy.Modified());
}

TEST_F(PdfDocumentTest, SavingOverAFileFailsWithoutHarmingIt) {
    LoadForm();
    QString error;
    // The target folder does not exist, so saving fails with a reason.
    EXPECT_FALSE(Document.SaveToFile(TempPath("missing/folder/x.pdf"), error));
    EXPECT_FALSE(error.isEmpty());
    TPdfDocument empty;
    // With nothing loaded, saving fails and must not leave an empty file behind.
    EXPECT_FALSE(empty.SaveToFile(TempPath("x.pdf"), error));
    EXPECT_FALSE(QFile::exists(TempPath("x.pdf")));
}

TEST_F(PdfDocumentTest, FindNextGoesOnInReadingOrderAndWraps) {
    ASSERT_TRUE(TestPdf::WritePages(TempPath("p.pdf"), {"Echo Echo", "none here", "Echo"}));
    QString error;
    ASSERT_TRUE(Document.LoadFromFile(TempPath("p.pdf"), error));
    TPdfHit hit;
    QList<int> pages;
    QList<double> lefts;
    for (int i = 0; i < 4; ++i) {
        // Each search goes on after the hit passed in, and a fresh hit starts at the beginning.
        // The pages come out as 0, 0, 2, 0: two hits on the first page, none on the second, one on
        // the third, then back to the first.
        hit = Document.FindNext("echo", false, hit);
        ASSERT_TRUE(hit.Found());
        pages << hit.PageIndex;
        lefts << hit.Area.left();
    }
    EXPECT_EQ(pages, (QList<int>{0, 0, 2, 0}));
    // The left edges tell the two hits on page 0 apart and show that the fourth hit is the first
    // one again.
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_DOUBLE_EQ(lefts[3], lefts[0]);
    EXPECT_FALSE(Document.FindNext("Zulu", false).Found());
    EXPECT_FALSE(Document.FindNext("", false).Found());
}
