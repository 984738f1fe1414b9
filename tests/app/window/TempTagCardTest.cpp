/*
 * Prints the temporary tag card to PDF files in a temporary folder and checks where its two
 * pictures land and which sample lines the page carries. The card takes its offsets from the INI
 * file it is given, so a test writes them before it builds the card and reads the picture
 * positions after Print().
 */
#include <QFile>

#include "../../common/TempRoot.h"
#include "../../reports/engine/PdfText.h"
#include "reports/engine/ReportImage.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "app/window/rptDummyTempTagPTM.h"

using TempTagCardTest = TTempRootTest;

TEST_F(TempTagCardTest, PicturesFollowTheTemporaryTagOffsets) {
    // The expected points are the positions without offsets plus the margins: 590,16 with left 10
    // and top 20 becomes 600,36, and 68,270 becomes 78,290. Negative margins move the pictures the
    // other way.
    const struct {
        const char* Behaviour;
        int Left, Top;
        QPointF Image2, Image3;
    } cases[] = {
        {"NoOffsets", 0, 0, {590, 16}, {68, 270}},
        {"LeftTenTopTwenty", 10, 20, {600, 36}, {78, 290}},
        {"NegativeOffsets", -5, -10, {585, 6}, {63, 260}},
    };
    for (const auto& c : cases) {
        const QString ini = TempPath(QString("%1.INI").arg(c.Behaviour));
        TQuorPrinterSetting settings(TrptDummyTempTagPTM::TempTagGroup, ini);
        settings.SetLeftMargin(c.Left);
        settings.SetTopMargin(c.Top);
        // Another group's offsets do not count.
        TQuorPrinterSetting(1, ini).SetLeftMargin(300);

        TrptDummyTempTagPTM card(ini);
        card.qrDummyTempTagPTM.PrinterSettings.OutputFileName = TempPath(QString("%1.pdf").arg(c.Behaviour));
        ASSERT_TRUE(card.qrDummyTempTagPTM.Print()) << c.Behaviour;
        EXPECT_EQ(QPointF(card.QRImage2->Left, card.QRImage2->Top), c.Image2) << c.Behaviour;
        EXPECT_EQ(QPointF(card.QRImage3->Left, card.QRImage3->Top), c.Image3) << c.Behaviour;
    }
}

TEST_F(TempTagCardTest, PrintsTheSampleNameAndAddressOnOnePage) {
    TrptDummyTempTagPTM card(TempPath("PLPrinter.INI"));
    const QString pdf = TempPath("card.pdf");
    card.qrDummyTempTagPTM.PrinterSettings.OutputFileName = pdf;
    ASSERT_TRUE(card.qrDummyTempTagPTM.Print()) << card.qrDummyTempTagPTM.LastError().toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfPageTexts(pdf).value(0);
    for (const char* line : {"JOHN Q SAMPLE", "MARY R SAMPLE", "1234 MAIN STREET", "ANYTOWN QZ 00000"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " in " << text.toStdString();
    // Compares positions in the extracted text, so the name has to come before the town.
    EXPECT_LT(At(text, "JOHN Q SAMPLE"), At(text, "ANYTOWN QZ 00000"));
}
