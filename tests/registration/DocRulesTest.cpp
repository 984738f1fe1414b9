// Plain rules of the deal documents: page files, the local-copy check, save requests, document
// types, scanner settings, insertion places, downsizing and the online deal text.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "registration/documents/DealFieldsText.h"
#include "registration/documents/DocBundleStore.h"
#include "registration/documents/DocImageSetting.h"
#include "registration/documents/DocPageCodec.h"
#include "registration/documents/DocPageImport.h"
#include "registration/documents/DocPages.h"
#include "registration/documents/DocTypeItems.h"
#include "registration/entry/RegDocuments.h"
#include "shell/ProfileIniFile.h"

namespace {

// --- page files ---------------------------------------------------------------------------------

struct TBase64Case {
    const char* Name;
    int Bytes;
    int Lines;
};

class TPageFileFormat : public ::testing::TestWithParam<TBase64Case> {};

TEST_P(TPageFileFormat, EveryLineHoldsAtMost76CharactersAndEndsWithCrLf) {
    QByteArray data;
    // The step of 7 shares no factor with 256, so 256 bytes in a row run through every byte value,
    // zero and the high ones included.
    for (int i = 0; i < GetParam().Bytes; ++i)
        data += char(i * 7);
    const QByteArray text = TDocPageCodec::ToBase64Lines(data);
    const QList<QByteArray> lines = text.split('\n');
    // Splitting at LF leaves one empty piece after the last line end, hence the minus one. Empty
    // data splits into a single empty piece and so counts as 0 lines.
    ASSERT_EQ(lines.size() - 1, GetParam().Lines) << "one CR LF per line, the last one included";
    EXPECT_TRUE(lines.last().isEmpty());
    // The loop stops before that empty piece. The pieces still carry their CR, which is taken off
    // before the length is compared.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r'));
        EXPECT_LE(lines[i].size() - 1, 76);
        // The last line may be shorter; the ones before it must be full.
        if (i + 2 < lines.size())
            EXPECT_EQ(lines[i].size() - 1, 76);
    }
    EXPECT_EQ(TDocPageCodec::FromBase64Text(text), data);
    EXPECT_EQ(TDocPageCodec::FromBase64Text(data.toBase64()), data) << "one-line base64 reads too";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TPageFileFormat,
                         ::testing::Values(TBase64Case{"Empty", 0, 0}, TBase64Case{"OneByte", 1, 1},
                                           TBase64Case{"ExactlyOneLine", 57, 1}, TBase64Case{"OneLineAndABit", 58, 2},
                                           TBase64Case{"ManyLines", 1000, 18}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TPageFile, TextThatIsNotBase64ReadsAsNothing) {
    // QByteArray::fromBase64 by default skips characters outside the alphabet and decodes the
    // rest. Here the whole text has to be refused instead, although line breaks are accepted.
    EXPECT_TRUE(TDocPageCodec::FromBase64Text("not*base64!\r\n").isEmpty());
}

struct TFormatCase {
    const char* Format;
    const char* Ext;
    // Set for a format whose pages come back without colour. False means that colour is not
    // checked, not that it must survive.
    bool Grey;
};

class TPageEncoding : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(TPageEncoding, PagesRoundTripInTheStorageFormatWithItsResolution) {
    QImage page(400, 300, QImage::Format_RGB32);
    // A clearly red page, so that the grey check can succeed only if the colour was really
    // removed.
    page.fill(QColor(200, 40, 40));
    const QByteArray bytes = TDocPageCodec::Encode(page, GetParam().Format, 90, 300);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(TDocPageCodec::FileExt(GetParam().Format), GetParam().Ext);
    // Decode is given 72 while the page was encoded with 300. DpiOf must still report 300
    // afterwards, so the resolution stored in the bytes wins over the argument.
    const QImage back = TDocPageCodec::Decode(bytes, GetParam().Format, 72);
    ASSERT_FALSE(back.isNull());
    // A PDF page is left out of the resolution check; for it the test asks just for the extension
    // and a page that decodes.
    if (QString(GetParam().Format) != "PDF")
        EXPECT_EQ(TDocPageCodec::DpiOf(back), 300);
    if (GetParam().Grey)
        EXPECT_TRUE(back.isGrayscale());
}

// The format doubles as the test name, and GoogleTest accepts only letters, digits and underscores
// there, without duplicates.
INSTANTIATE_TEST_SUITE_P(Formats, TPageEncoding,
                         ::testing::Values(TFormatCase{"JPEG", ".JPEG", false}, TFormatCase{"PNG", ".PNG", true},
                                           TFormatCase{"PDF", ".PDF", false}),
                         [](const auto& info) { return std::string(info.param.Format); });

TEST(TPageEncoding, AnotherFormatWritesNothing) {
    QImage page(10, 10, QImage::Format_RGB32);
    // An unknown format is reported by empty results, not by an exception, so a caller has to look
    // at the returned bytes.
    EXPECT_TRUE(TDocPageCodec::Encode(page, "GIF", 90, 200).isEmpty());
    EXPECT_TRUE(TDocPageCodec::FileExt("GIF").isEmpty());
}

// --- the local copy -------------------------------------------------------------------------------

struct TCurrentCase {
    const char* Name;
    const char* ServiceTime;
    // The count is text, as the time is; a text that is not a number compares as 0.
    const char* ServiceCount;
    int LocalFiles;
    bool Current;
};

class TLocalCopyCurrent : public ::testing::TestWithParam<TCurrentCase> {};

TEST_P(TLocalCopyCurrent, IsCurrentOnlyWhenSavedAfterTheServiceAndCountsMatch) {
    // The fixed save time of the local copy. The rows place the service time one second before it,
    // exactly on it and one second after it.
    const QDateTime saved(QDate(2026, 12, 17), QTime(10, 0, 0));
    EXPECT_EQ(TDocBundleStore::LocalCopyCurrent(GetParam().ServiceTime, GetParam().ServiceCount, saved,
                                                GetParam().LocalFiles),
              GetParam().Current);
}

// The local copy must be strictly newer: an equal time already makes it outdated. A missing
// service time does not, so then the count alone decides. "x" reads as 0 and therefore matches 0
// local files.
INSTANTIATE_TEST_SUITE_P(
    Cases, TLocalCopyCurrent,
    ::testing::Values(TCurrentCase{"ServiceEarlierSameCount", "2026-12-17T09:59:59", "3", 3, true},
                      TCurrentCase{"ServiceAtTheSameTime", "2026-12-17T10:00:00", "3", 3, false},
                      TCurrentCase{"ServiceLater", "2026-12-17T10:00:01", "3", 3, false},
                      TCurrentCase{"OneFileMoreLocally", "2026-12-17T09:00:00", "3", 4, false},
                      TCurrentCase{"OneFileFewerLocally", "2026-12-17T09:00:00", "3", 2, false},
                      TCurrentCase{"NoTimeFromTheService", "", "2", 2, true},
                      TCurrentCase{"CountNotANumber", "2026-12-17T09:00:00", "x", 0, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- pages and save requests ------------------------------------------------------------------

TDocImageInfo Typed(const QString& code) {
    // With the extension fixed, the file name of a page depends on its code alone: "A" gives
    // "A.JPEG".
    TDocImageInfo info;
    info.FileExt = ".JPEG";
    info.SetDocType(code);
    return info;
}

TEST(TDocSaveRequest, NamesEachPageAndEndsTheTypesWithAComma) {
    TDocPages pages;
    pages.Insert(0, QImage(4, 4, QImage::Format_RGB32), Typed("A"));
    pages.Insert(1, QImage(4, 4, QImage::Format_RGB32), Typed("B"));
    QString names, types;
    // Both strings are filled by the call, in page order. The names have no comma at the end but
    // the types do, so a plain split of "A,B," yields an empty third piece that the names lack.
    TDocBundleStore::SaveRequest(pages, names, types);
    EXPECT_EQ(names, "A.JPEG,B.JPEG");
    EXPECT_EQ(types, "A,B,");
}

// SetDocType keeps two forms of the code: DocType cut to ten characters, from which the file name
// is built, and InfoText with all sixteen.
TEST(TDocImageInfo, LongTypeCodesAreCutToTenCharactersForTheFileName) {
    const TDocImageInfo info = Typed("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(info.DocType, "ABCDEFGHIJ");
    EXPECT_EQ(info.InfoText, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(info.FileName(), "ABCDEFGHIJ.JPEG");
}

struct TPlaceCase {
    const char* Name;
    // Selected and Index count from 0. Selected is -1 when no page is selected, and an Index equal
    // to Count means appending.
    int Place, Selected, Count, Index;
    bool Replace;
};

class TInsertionPlace : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(TInsertionPlace, NewPagesGoWhereTheSettingSays) {
    // Starts as false because the rows do not show whether InsertIndex clears the flag or merely
    // sets it when replacing.
    bool replace = false;
    EXPECT_EQ(TDocPages::InsertIndex(GetParam().Place, GetParam().Selected, GetParam().Count, replace), GetParam().Index);
    EXPECT_EQ(replace, GetParam().Replace);
}

// With page 2 of 5 selected, before and replace both give index 2, and the flag alone tells them
// apart; after gives 3. In the empty strip -1 plus one gives 0, a valid place for the first page.
INSTANTIATE_TEST_SUITE_P(Places, TInsertionPlace,
                         ::testing::Values(TPlaceCase{"BeforeCurrent", ipBeforeCurrent, 2, 5, 2, false},
                                           TPlaceCase{"AfterCurrent", ipAfterCurrent, 2, 5, 3, false},
                                           TPlaceCase{"ReplaceCurrent", ipReplaceCurrent, 2, 5, 2, true},
                                           TPlaceCase{"AtTheTop", ipTop, 2, 5, 0, false},
                                           TPlaceCase{"AtTheBottom", ipBottom, 2, 5, 5, false},
                                           TPlaceCase{"EmptyStrip", ipAfterCurrent, -1, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TDocPages, DraggedPagesLandBeforeTheInsertionPoint) {
    TDocPages pages;
    // Null images are enough here, since the test follows the type codes and not the pictures.
    for (const char* code : {"A", "B", "C", "D"})
        pages.Insert(pages.Count(), QImage(), Typed(code));
    // The target 3 is counted before the pages are taken out, so it means "before D". Removing A
    // and B shifts that place down by two, and the returned 1 is the new index of the first moved
    // page.
    EXPECT_EQ(pages.MovePages({0, 1}, 3), 1);
    QStringList order;
    for (int i = 0; i < pages.Count(); ++i)
        order << pages.Page(i).Info.DocType;
    EXPECT_EQ(order.join(""), "CABD");
}

// --- document types, scanner settings --------------------------------------------------------

class TDocTypesFile : public TTempRootTest {};

TEST_F(TDocTypesFile, EnabledDocumentsGiveOneTypePerPage) {
    TProfileIniFile ini(TempPath("DocT.ini"));
    // The value holds an enabled flag, a page count and a form name. The 0 keeps this document out
    // of the list although its other parts equal those of the next one.
    ini.WriteString("ALL_DOC_TYPES", "POWER OF ATTORNEY", "0,2,FRM-4");
    ini.WriteString("ALL_DOC_TYPES", "TITLE APPLICATION", "1,2,FRM-4");
    const QStringList items = TDocTypeItems::ComboItems(ini);
    // An item is the display text, a bar and the code. The page number appears twice, in the words
    // and as a suffix to the form name. DisplayTexts cuts the item at the bar.
    EXPECT_EQ(items, QStringList({"TITLE APPLICATION PAGE 1 FRM-4_1|FRM-4_1", "TITLE APPLICATION PAGE 2 FRM-4_2|FRM-4_2"}));
    EXPECT_EQ(TDocTypeItems::DisplayTexts(items),
              QStringList({"TITLE APPLICATION PAGE 1 FRM-4_1", "TITLE APPLICATION PAGE 2 FRM-4_2"}));
    // The search text is in lower case and the items in upper case, so the match must ignore case.
    EXPECT_EQ(TDocTypeItems::Filter(TDocTypeItems::DisplayTexts(items), "page 2"),
              QStringList({"TITLE APPLICATION PAGE 2 FRM-4_2"}));
}

TEST_F(TDocTypesFile, APageCountThatIsNotANumberEndsTheLoadWithItsMessage) {
    TProfileIniFile ini(TempPath("DocT.ini"));
    ini.WriteString("ALL_DOC_TYPES", "LIEN RELEASE", "1,two,LR");
    // The exception leaves ComboItems, so the caller gets no list at all, not even a partial one.
    // Only the type is checked here, not the text.
    EXPECT_THROW(TDocTypeItems::ComboItems(ini), std::runtime_error);
}

TEST_F(TDocTypesFile, ScannerSettingsWithoutTheSectionGiveTheDefaults) {
    TProfileIniFile ini(TempPath("DOCIMAGESCAN.INI"));
    // Writes to another section, so the file has content but no SCANNER section.
    ini.WriteString("OTHER", "NAME", "test:0");
    const TDocImageSetting none = TDocImageSetting::ReadScannerSettings(ini);
    EXPECT_EQ(none.fDPI, 200);
    EXPECT_EQ(none.fQuality, 70);
    EXPECT_TRUE(none.fNAME.isEmpty());
    EXPECT_EQ(none.fINSERTIMAGEPLACE, 0);
    EXPECT_FALSE(none.fDUPLEXSCAN);
    ini.WriteString("SCANNER", "NAME", "test:0");
    // DPI and QUALITY hold codes, not the values themselves: "1" stands for 300 dpi and "3" for
    // quality 100.
    ini.WriteString("SCANNER", "DPI", "1");
    ini.WriteString("SCANNER", "QUALITY", "3");
    ini.WriteString("SCANNER", "DUPLEXSCAN", "1");
    const TDocImageSetting named = TDocImageSetting::ReadScannerSettings(ini);
    EXPECT_EQ(named.fDPI, 300);
    EXPECT_EQ(named.fQuality, 100);
    EXPECT_TRUE(named.fDUPLEXSCAN);
    EXPECT_TRUE(named.fDELETEBLANK);
    // No insertion place was written, yet the result is 4 and not the 0 from above. A missing key
    // inside an existing section has a different default from a missing section, and both must be
    // kept.
    EXPECT_EQ(named.fINSERTIMAGEPLACE, 4);
}

// --- downsizing -----------------------------------------------------------------------------

struct TDownsizeCase {
    const char* Name;
    // Target is a resolution like ScanDpi, while Limit is the largest number of pixels allowed on
    // the longer side.
    int Width, Height, ScanDpi, Target, Limit, NewWidth, NewHeight;
};

class TDownsizeScanned : public ::testing::TestWithParam<TDownsizeCase> {};

TEST_P(TDownsizeScanned, ScannedPagesComeDownToTheResolutionAndTheLimit) {
    const TDownsizeCase& c = GetParam();
    // The pixels are never filled in, which is fine because only the size of the result is
    // compared.
    const QImage page(c.Width, c.Height, QImage::Format_RGB32);
    const QImage result = TDocPageImport::DownsizeScanned(page, c.ScanDpi, c.Target, c.Limit);
    EXPECT_EQ(result.width(), c.NewWidth);
    EXPECT_EQ(result.height(), c.NewHeight);
}

// The resolution comes first, then the limit: 6000 x 3000 at 400 dpi becomes 3000 x 1500 at 200
// dpi, and the limit of 2000 turns that into 2000 x 1000. The shorter side is rounded, as 1000 *
// 2000 / 3000 = 666.7 gives 667. Pages within both bounds are not enlarged.
INSTANTIATE_TEST_SUITE_P(
    Cases, TDownsizeScanned,
    ::testing::Values(TDownsizeCase{"HigherResolution", 1200, 1600, 600, 300, 2000, 600, 800},
                      TDownsizeCase{"OverTheLimit", 1800, 2400, 200, 200, 2000, 1500, 2000},
                      TDownsizeCase{"Landscape", 3000, 1000, 200, 200, 2000, 2000, 667},
                      TDownsizeCase{"HigherAndStillOverTheLimit", 6000, 3000, 400, 200, 2000, 2000, 1000},
                      TDownsizeCase{"SmallPageKept", 800, 600, 200, 200, 2000, 800, 600}),
    [](const auto& info) { return std::string(info.param.Name); });

class TShrinkFile : public TTempRootTest {
protected:
    // A small JPEG file of the given resolution.
    QString Jpeg(const QString& name, int dpi, int size = 40) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Must come before the write, since the writer takes the resolution for the file from the
        // image.
        TDocPageCodec::SetDpi(image, dpi);
        const QString path = TempPath(name);
        QImageWriter writer(path, "jpeg");
        writer.setQuality(50);
        // ASSERT_TRUE cannot stand here because it returns without a value, and this function
        // returns a QString. The path is returned even after a failed write.
        EXPECT_TRUE(writer.write(image));
        return path;
    }
};

TEST_F(TShrinkFile, ASmallFileAtOrBelowTheResolutionIsUsedAsItIs) {
    const QString path = Jpeg("small.jpg", 150);
    // Guards the premise of the test: if the file grew, a result of true could come from its size
    // and not from its resolution.
    ASSERT_LT(QFile(path).size(), 1024);
    TDocPageImport::TLimits limits;
    QByteArray out;
    // False tells the caller to use the file itself; out is not meant to be read then.
    EXPECT_FALSE(TDocPageImport::ShrinkFileImage(path, limits, out));
}

TEST_F(TShrinkFile, AFileAboveTheResolutionIsReencodedAtIt) {
    const QString path = Jpeg("fine.jpg", 300, 300);
    TDocPageImport::TLimits limits;
    QByteArray out;
    // ASSERT, because the bytes in out are decoded next and mean something only after a true
    // result.
    ASSERT_TRUE(TDocPageImport::ShrinkFileImage(path, limits, out));
    const QImage image = TDocPageCodec::Decode(out, "JPEG");
    EXPECT_EQ(TDocPageCodec::DpiOf(image), 200);
    // The default limits bring 300 dpi down to 200, and the pixels follow: 300 * 200 / 300 = 200.
    // The printed size stays at one inch.
    EXPECT_EQ(image.width(), 200);
}

TEST_F(TShrinkFile, TheFileLoopStopsAtTheFirstNameThatIsNoFile) {
    const QString first = Jpeg("one.jpg", 150);
    // This file exists, so a loop that merely skipped the missing name would report 2 pages.
    const QString third = Jpeg("three.jpg", 150);
    int pages = 0;
    TDocPageImport::ImportFiles({first, TempPath("missing.jpg"), third}, {}, QString(), TempPath("IMGTEMP"),
                                [&pages](const QImage&) { ++pages; });
    EXPECT_EQ(pages, 1);
}

// --- submission ----------------------------------------------------------------------------

TEST(TDocSubmission, TheCountBetweenCountAndSuccessfullLeadsTheMessage) {
    // The double l belongs to the text being searched and must stay. It is also the beginning of
    // "successfully".
    EXPECT_EQ(TRegDocuments::SubmittedCount("Document count: 3 successfull"), 3);
    // Without a number at that place the count is 0, which is also the value for which
    // SubmittedMessage leaves the number out.
    EXPECT_EQ(TRegDocuments::SubmittedCount("Documents submitted"), 0);
    EXPECT_TRUE(TRegDocuments::SubmittedMessage(3).startsWith("3 Documents have been submitted successfully."));
    EXPECT_TRUE(TRegDocuments::SubmittedMessage(1).startsWith("1 Document has been submitted successfully."));
    EXPECT_TRUE(TRegDocuments::SubmittedMessage(0).startsWith("Documents have been submitted successfully."));
    EXPECT_TRUE(TRegDocuments::SubmittedMessage(1).endsWith("associated with this deal."));
}

// --- the online deal text --------------------------------------------------------------------

struct TDealText {
    // Columns that a test does not set read as empty strings, because QMap::value returns a
    // default for a missing key.
    QMap<QString, QString> Row;
    QString Text() const {
        // The three callbacks look up a column, a fuel code and a body code. The last two know one
        // code each and answer with an empty string for others.
        return TDealFieldsText::BuildDealFieldsText([this](const QString& c) { return Row.value(c); },
                                                    [](const QString& code) { return code == "G" ? QString("GASOLINE") : QString(); },
                                                    [](const QString& code) { return code == "4D" ? QString("4 DOOR") : QString(); });
    }
};

TEST(TDealFieldsText, AnIndividualOwnerDealMatchesTheGoldenText) {
    TDealText deal;
    // Amounts are in cents and dates are written as yyyymmdd, so Cost 12345 becomes 123.45 and
    // 20240315 becomes 2024-03-15. LuxuryTax ends up as TradeAmount, and a LeaseName turns
    // IsLeaseDeal to Y.
    deal.Row = {{"Control", "D0000042"}, {"Own1Type", "I"}, {"Own1FirstName", "ANN"}, {"Own1LastName", "O\"NEIL"},
                {"VehFuel", "G"}, {"VehBody", "4D"}, {"VehType", "P"}, {"LienNames", "1"}, {"LuxuryTax", "150000"},
                {"Cost", "12345"}, {"NotaryDate", "20240315"}, {"Lien1Date", ""}, {"OwnZIP", "00101"},
                {"LeaseName", "LESSOR"}, {"Own2LastName", "SMITH"}};
    const QString text = deal.Text();
    // Compared as text, so the order and spacing of the pairs count too. SecondOwnerLastName
    // occurs twice, first with SMITH and at the end with LESSOR, which a parsed object could not
    // show. SecondOwnerZip repeats OwnZIP.
    const QString golden =
        "{ \"CustNo\":\"\", \"DealNo\":\"D0000042\", \"DealType\":\"Title Only\", \"InsuranceCompanyName\":\"\", "
        "\"InsurancePolicyNumber\":\"\", \"NumberOfOwners\":\"\", \"FirstOwnerType\":\"I\", \"FirstOwnerFirstName\":\"ANN\", "
        "\"FirstOwnerMiddleName\":\"\", \"FirstOwnerAddressFirstLine\":\"\", \"FirstOwnerCity\":\"\", \"FirstOwnerState\":\"\", "
        "\"StockNo\":\"\", \"NonResidentMilitaryIndicator\":\"N\", \"VehicleFuelType\":\"Gasoline\", \"VehicleGVW\":\"\", "
        "\"VehicleUnladenWeight\":\"\", \"VehicleMileage\":\"\", \"VehicleOdomStatus\":\"\", \"VehiclePreviousTitleNumber\":\"\", "
        "\"VehicleType\":\"Passenger Vehicle\", \"VehicleUsedOrNew\":\"\", \"VehicleYear\":\"\", \"VIN\":\"\", \"VehicleMake\":\"\", "
        "\"VehicleModel\":\"\", \"VehicleBodyStyle\":\"4 DOOR\", \"VehiclePlateNo\":\"\", \"DealPlateTagCode\":\"R\", "
        "\"DealerTrade\":\"N\", \"NumberOfLienHolders\":\"1\", \"IsLeaseDeal\":\"Y\", \"FirstLienId\":\"\", \"LienBusinessName\":\"\", "
        "\"FirstLienAddress\":\"\", \"FirstLienCity\":\"\", \"FirstLienState\":\"\", \"SecondLienId\":\"\", "
        "\"SecondLienBusinessName\":\"\", \"SecondLienAddress\":\"\", \"SecondLienCity\":\"\", \"SecondLienState\":\"\", "
        "\"SecondOwnerType\":\"\", \"SecondOwnerAddressFirstLine\":\"\", \"SecondOwnerCity\":\"\", \"SecondOwnerState\":\"\", "
        "\"SecondOwnerFirstName\":\"\", \"SecondOwnerMiddleName\":\"\", \"SecondOwnerLastName\":\"SMITH\", \"TradeAmount\":\"1500\", "
        "\"FirstOwnerDOB\":\"\", \"SecondOwnerDOB\":\"\", \"ContractDate\":\"2024-03-15\", \"DateOfLien\":\"\", "
        "\"VehiclePurchasePrice\":\"123.45\", \"FirstOwnerLastName\":\"O\\\"NEIL\", \"FirstOwnerDLNumber\":\"\", "
        "\"SecondOwnerDLNumber\":\"\", \"FirstOwnerZip\":\"00101\", \"FirstLienZip\":\"\", \"SecondLienZip\":\"\", "
        "\"SecondOwnerZip\":\"00101\", \"SecondOwnerLastName\":\"LESSOR\" }";
    EXPECT_EQ(text, golden);
    QJsonParseError error;
    // The parsed document is dropped; the call is made for the error alone.
    QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << "a quote in a value still gives valid JSON";
}

TEST(TDealFieldsText, AnotherOwnerTypeSendsTheFullNameAndTheFirstNameAgain) {
    TDealText deal;
    deal.Row = {{"Own1Type", "B"}, {"Own1FirstName", "ACME"}, {"Own1LastName", "ACME MOTORS LLC"}};
    const QString text = deal.Text();
    EXPECT_TRUE(text.contains("\"FirstOwnerType\":\"B\", \"FirstOwnerFirstName\":\"ACME\""));
    // Own1LastName supplies both values here, so the first name key appears a second time, now
    // with the full name instead of ACME.
    EXPECT_TRUE(text.contains("\"FirstOwnerFullName\":\"ACME MOTORS LLC\", \"FirstOwnerFirstName\":\"ACME MOTORS LLC\""));
    EXPECT_FALSE(text.contains("FirstOwnerLastName"));
    // The searched quote, colon, quote occurs once in each pair, even when the value is empty, so
    // the count equals the number of pairs.
    EXPECT_EQ(text.count("\":\""), 64) << "63 pairs and the repeated first name";
}

struct TCentsCase {
    const char* Cents;
    const char* Text;
};

class TCentsText : public ::testing::TestWithParam<TCentsCase> {};

TEST_P(TCentsText, CentsBecomeTheShortestDecimalWithAPoint) {
    EXPECT_EQ(TDealFieldsText::CentsText(GetParam().Cents), GetParam().Text);
}

// There is no name generator, so the cases are numbered; texts such as "-250" or an empty one
// would not be valid test names. Trailing zeros go, along with a point left bare: 12340 gives
// 123.4 and 100000 gives 1000. Text that is not a number counts as zero.
INSTANTIATE_TEST_SUITE_P(Amounts, TCentsText,
                         ::testing::Values(TCentsCase{"12345", "123.45"}, TCentsCase{"100000", "1000"},
                                           TCentsCase{"150000", "1500"}, TCentsCase{"12340", "123.4"},
                                           TCentsCase{"5", "0.05"}, TCentsCase{"", "0"}, TCentsCase{"abc", "0"},
                                           TCentsCase{"-250", "-2.5"}));

TEST(TDealFieldsText, LuxuryTaxZeroOrEmptyGivesAnEmptyTradeAmount) {
    // CentsText turns an empty amount into "0", so the empty TradeAmount has to come from a
    // separate rule for zero in the builder.
    for (const char* luxury : {"0", ""}) {
        TDealText deal;
        deal.Row = {{"LuxuryTax", luxury}};
        EXPECT_TRUE(deal.Text().contains("\"TradeAmount\":\"\"")) << luxury;
    }
}

} // namespace
