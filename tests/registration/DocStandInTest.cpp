/*
 * Drives the Documents page of a registration entry form and checks what each action leaves
 * behind: pages in the frame, files under the image folder, entries in ImageData.Ini, columns of
 * the deal and messages shown. A typical test opens a deal, names its control number in the frame,
 * adds typed pages, saves, and then reloads, submits, deletes or closes. The fixtures build on one
 * another: a scripted host at the bottom, a simulated host or a test scanner on top. They share
 * the open form, the collected messages and the service settings, so scripted answers and failure
 * switches must be in place before the action that meets them.
 */
#include <QRegularExpression>
// The deal documents through the stand-ins: the document-image service (libGatewire.so), the PDF
// viewer library, SANE's test backend and an outside progress program; the Documents page of an
// open entry form.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "RegDocsSession.h"
#include "RegEntryHostFixture.h"
#include "common/ModalCloser.h"
#include "external/Gatewire/GatewireSettings.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HublinkLibrary.h"
#include "platform/SaneScanner.h"
#include "registration/entry/DocImageThread.h"
#include "registration/documents/DocPages.h"
#include "registration/documents/DocImageSetting.h"
#include "registration/documents/DocServices.h"
#include "registration/entry/RegDocuments.h"
#include "registration/documents/frameDocImaging.h"
#include "registration/documents/fraDocImageOptions.h"
#include "registration/documents/frmDocImageOptions.h"
#include "shell/Global.h"
#include "shell/ProfileIniFile.h"

namespace {

// Counted by whole-string equality in the list of shown messages, so it must match the complete
// text of the refusal and not just a part of it.
const QString Duplicate = "You are not allowed to assign duplicate Doc. Type";

// An entry form over deals in status P, with the stand-in communications and web-service
// libraries, the document folders in the temporary root and a scripted host for DOCU records.
class TDocsStandIn : public TRegEntryHostTest, protected TRegDocsSession {
protected:
    // The base fixture comes first because the later steps use its temporary paths. A fatal
    // assertion inside a helper returns only from that helper, so each helper is wrapped to stop
    // the set-up here as well. Docs is handed to TDocServices after the host callback is in it,
    // and again after each later change.
    void SetUp() override {
        TRegEntryHostTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadLibrary(DataRoot()));
        ASSERT_NO_FATAL_FAILURE(StartDocs(*this, DataRoot(), BinFolder(), TempPath("program/")));
        // The scripted host notes each request as "control/key", hands out the current reasons and
        // uses up one answer. With HostAnswers holding just "Pass", the first request gets "Pass"
        // and a second one gets "DMV is down", so a request the test did not expect looks like a
        // failed host.
        Docs.SendDocumentToHost = [this](const QString& control, const QString& key, QStringList& reasons) {
            HostCalls << control + "/" + key;
            reasons = HostReasons;
            // The empty test must come first, because takeFirst may not be called on an empty
            // list.
            return HostAnswers.isEmpty() ? QString("DMV is down") : HostAnswers.takeFirst();
        };
        TDocServices::Set(Docs);
    }
    // The form goes first, while the services it works with are still in place. Some tests have
    // already deleted it through the same expression and still arrive here, so this relies on the
    // pointer reading null once the form is gone; deleting null does nothing.
    void TearDown() override {
        delete Form.data();
        StopDocs(*this);
        TRegEntryHostTest::TearDown();
    }

    // Opens one deal with the caller's values plus status P, which is added last. A test that
    // needs another status, or none, calls Deal and Open itself.
    TfrmRegEntry& OpenDeal(const QString& control, const QList<std::pair<QString, QString>>& values = {}) {
        auto all = values;
        all.append(std::pair<QString, QString>("TransactionStatus", "P"));
        Deal(control, all);
        TfrmRegEntry& form = Open({control});
        return form;
    }
    // This and the next accessor read Form anew at each call, so after a test deletes the form and
    // opens another they follow the new one. Both need an open form.
    TframeDocImaging& Frame() { return *Form->frameDocImaging1; }
    TRegDocuments& Documents() { return *Form->Documents; }
    // A new QImage holds undefined pixels, so the fill is what makes the page's content definite.
    static QImage Page(QColor colour) {
        QImage image(300, 400, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // Adds typed pages to the strip.
    void AddPages(const QStringList& types) {
        // Pages go in one at a time because the type is given to whichever page is selected after
        // the insertion. The place a page lands in is asked for, not assumed, so the strip need
        // not be in the order of the list. Types must differ, since a duplicate is refused. A
        // failed assertion leaves this helper but not the calling test.
        for (const QString& type : types) {
            Frame().InsertPages({Page(Qt::blue)});
            const int at = Frame().SelectedIndex();
            ASSERT_GE(at, 0);
            ASSERT_TRUE(Frame().AssignType(type, at));
        }
    }
    // A stand-in progress program that writes its process id to the file "pids".
    void UseRecordingProgress() {
        // The recording script lives in its own folder under the temporary root, and ProgramBin is
        // set to that folder before the services are handed over again.
        ProgramBin = TempPath("bin");
        QDir().mkpath(ProgramBin);
        QFile file(ProgramBin + "/Progress");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script appends, so each start adds one line. Because exec replaces the shell, the
        // sleep keeps the process id just written, and that id can later be probed. Thirty seconds
        // is longer than the waits in the tests, so the program does not run out by itself while a
        // test is watching it.
        file.write(("#!/bin/sh\necho $$ >> '" + TempPath("pids") + "'\nexec sleep 30\n").toUtf8());
        file.close();
        // A new file has no execute permission, and without it the script could not be started.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TDocServices::Set(Docs);
    }
    // The progress programs started so far, waiting up to waitMs for at least one.
    int ProgressStarts(int waitMs = 0) {
        // Counts line ends, so an id still being written is not counted and a missing file counts
        // as zero. The loop returns at the first count above zero, so the result says that
        // something has started, not how many starts will follow. With waitMs at 0 the file is
        // read once.
        QElapsedTimer wait;
        wait.start();
        for (;;) {
            QFile file(TempPath("pids"));
            const int n = file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
            if (n > 0 || wait.elapsed() >= waitMs)
                return n;
            // Waiting through qWait keeps the event loop running, so timers and the work being
            // observed go on between two readings.
            QTest::qWait(10);
        }
    }
    // ImageData.Ini has one section per control number. A fresh reader is made for each call, so
    // the value is looked up after the action under test and not kept from an earlier look.
    QString ImageDataValue(const QString& control, const QString& key) {
        return TProfileIniFile(Program + "ImageData.Ini").ReadString(control, key);
    }

    // HostCalls grows by one entry per request and HostAnswers is used up from the front.
    // HostReasons is not used up: the same reasons go out with every answer until a test changes
    // them.
    QStringList HostCalls, HostAnswers, HostReasons;
};

// Follows one bundle through a save and two reloads. The first reload must do with the local
// files, the second must go back to the service because the number of files no longer agrees.
TEST_F(TDocsStandIn, SavedPagesReopenFromTheLocalCopyAndAreRefetchedWhenCountsDiffer) {
    OpenDeal("D0000001");
    // The save files the pages under this number, not under the number of the open deal, so a test
    // that works directly on the frame sets it first.
    Frame().fControlNum = "D0000001";
    AddPages({"A", "B"});
    // Read back from the strip because the insertion place decides whether this is "AB" or "BA";
    // the pages fetched later are compared with it.
    const QString order = Frame().Pages->Page(0).Info.DocType + Frame().Pages->Page(1).Info.DocType;
    Frame().bbSaveImagesClick();
    ASSERT_TRUE(Frame().FDocsSavedSucessfully) << Frame().FDocsErrorMessage.toStdString();
    const QString bundle = Frame().BundleID();
    ASSERT_FALSE(bundle.isEmpty());
    // A saved bundle is recorded in three places that must agree: the frame, the MarlowL2 column
    // and ImageData.Ini. VehRecallInd holds the document status, here 1 for saved.
    EXPECT_EQ(Column("D0000001", "MarlowL2"), bundle);
    EXPECT_EQ(Column("D0000001", "VehRecallInd"), "1");
    EXPECT_EQ(ImageDataValue("D0000001", "BundleId"), bundle);
    QFile pageFile(Program + "ImageData/D0000001/A.JPEG");
    ASSERT_TRUE(pageFile.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so the carriage return is still there to be
    // seen. The stored page is made of lines ending in CR LF, whatever its extension suggests.
    EXPECT_TRUE(pageFile.readLine().endsWith("\r\n"));
    EXPECT_EQ(QFile(Program + "ImageData").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
        << "the image folder is owner-only";

    // Saved later than the service's last update, as many files as the service has: no smGet.
    TProfileIniFile(Program + "ImageData.Ini").WriteString("D0000001", "BundleDT", "2099-01-01 00:00:00");
    // With fetching switched to fail, two pages and no message can come only from the local copy.
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailGet", 1));
    ASSERT_TRUE(Frame().LoadDocImage("D0000001"));
    ASSERT_EQ(Frame().Pages->Count(), 2);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();

    // One file more in the folder: fetched from the service again, sections rewritten.
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailGet", 0));
    // The copy makes three JPEG files against the service's two. BundleDT is set to 2099 again
    // below, so the date still favours the local copy and the count alone has to trigger the
    // fetch.
    QFile::copy(Program + "ImageData/D0000001/A.JPEG", Program + "ImageData/D0000001/OLD.JPEG");
    // The section for B is removed so that finding it again at the end proves the folder's own INI
    // file was written anew.
    TProfileIniFile(Program + "ImageData/D0000001/D0000001.ini").EraseSection("B.JPEG");
    TProfileIniFile(Program + "ImageData.Ini").WriteString("D0000001", "BundleDT", "2099-01-01 00:00:00");
    ASSERT_TRUE(Frame().LoadDocImage("D0000001"));
    ASSERT_EQ(Frame().Pages->Count(), 2);
    EXPECT_EQ(Frame().Pages->Page(0).Info.DocType + Frame().Pages->Page(1).Info.DocType, order) << "the service's order";
    EXPECT_EQ(TProfileIniFile(Program + "ImageData/D0000001/D0000001.ini").ReadString("B.JPEG", "DocumentType"), "B");
}

// Closing a deal whose Documents page holds pages not saved asks first: Cancel stays, Yes saves
// them, No lets them go; pages already saved close without a question.
TEST_F(TDocsStandIn, ClosingADealWithUnsavedPagesAsksWhetherToSaveThem) {
    TfrmRegEntry& form = OpenDeal("D0000005");
    form.show();
    Frame().fControlNum = "D0000005";
    AddPages({"A"});
    // The answer is queued before the call, because the question is asked and answered inside
    // close().
    Messages.QueueAnswer(mrCancel);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    // Comparing the whole list also proves that one question was asked and nothing else was shown.
    EXPECT_EQ(Messages.Texts(), QStringList{TfrmRegEntry::UnsavedPagesQuestion});
    EXPECT_EQ(Frame().Pages->Count(), 1);
    EXPECT_EQ(Column("D0000005", "VehRecallInd"), "");

    // The texts pile up until cleared. Without this, the first entry below would still be the
    // question from the cancelled attempt.
    Messages.Clear();
    Messages.QueueAnswer(mrYes);
    EXPECT_TRUE(form.close());
    // Only the first message is compared, which leaves room for others from the save. value(0)
    // gives an empty string on an empty list, so a missing question fails the check without
    // stopping the run.
    EXPECT_EQ(Messages.Texts().value(0), TfrmRegEntry::UnsavedPagesQuestion);
    EXPECT_EQ(Column("D0000005", "VehRecallInd"), "1") << Messages.Texts().join("|").toStdString();
    EXPECT_FALSE(ImageDataValue("D0000005", "BundleId").isEmpty());
}

// Esc on the Documents page is a way out like the others: pages not saved are asked about,
// Cancel keeps the window and the pages, Yes saves them and closes.
TEST_F(TDocsStandIn, EscapeWithUnsavedPagesAsksWhetherToSaveThem) {
    TfrmRegEntry& form = OpenDeal("D0000007");
    form.show();
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Documents));
    Frame().fControlNum = "D0000007";
    AddPages({"A"});
    Messages.Clear();
    Messages.QueueAnswer(mrCancel);
    // QDialog answers Esc by calling reject, so the slot is run by name. In the same thread the
    // call is direct, and its outcome can be checked on the next line.
    QMetaObject::invokeMethod(&form, "reject");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Messages.Texts(), QStringList{TfrmRegEntry::UnsavedPagesQuestion});
    EXPECT_EQ(Frame().Pages->Count(), 1);

    Messages.Clear();
    Messages.QueueAnswer(mrYes);
    QMetaObject::invokeMethod(&form, "reject");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Messages.Texts().value(0), TfrmRegEntry::UnsavedPagesQuestion);
    EXPECT_EQ(Column("D0000007", "VehRecallInd"), "1");
    EXPECT_FALSE(ImageDataValue("D0000007", "BundleId").isEmpty());
}

// First the No answer, after which the deal must show no trace of a save, then a second form on
// the same deal whose pages are saved before it closes.
TEST_F(TDocsStandIn, AnsweringNoLetsTheUnsavedPagesGoAndSavedPagesCloseWithoutAQuestion) {
    TfrmRegEntry& form = OpenDeal("D0000006");
    form.show();
    Frame().fControlNum = "D0000006";
    AddPages({"A"});
    Messages.QueueAnswer(mrNo);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(Messages.Texts(), QStringList{TfrmRegEntry::UnsavedPagesQuestion});
    EXPECT_EQ(Column("D0000006", "VehRecallInd"), "");

    // The first form is removed so that the second one starts from the stored deal, with none of
    // the pages that were let go.
    delete Form.data();
    Messages.Clear();
    TfrmRegEntry& again = Open({"D0000006"});
    again.show();
    Frame().fControlNum = "D0000006";
    AddPages({"A"});
    // Clicking the button runs what the form has connected to it, while a direct call of
    // bbSaveImagesClick exercises the frame's method by itself. Messages of the save are cleared
    // next, so the check after closing sees those of the close.
    Frame().bbSaveImages->click();
    Messages.Clear();
    EXPECT_TRUE(again.close());
    EXPECT_FALSE(Messages.Texts().contains(TfrmRegEntry::UnsavedPagesQuestion));
}

// The failure comes on the second save, when an id from the first already exists. That old id must
// vanish from the frame, the INI file and the column, while the pages and their local files stay
// for another try.
TEST_F(TDocsStandIn, AFailedSaveKeepsThePagesAndLeavesNoDeadBundleId) {
    OpenDeal("D0000002");
    Frame().fControlNum = "D0000002";
    AddPages({"A"});
    Frame().bbSaveImagesClick();
    ASSERT_TRUE(Frame().FDocsSavedSucessfully);
    // Switched on only after a successful save, so there is an earlier bundle id to be cleared.
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailSave", 1));
    AddPages({"B"});
    Frame().bbSaveImagesClick();
    EXPECT_FALSE(Frame().FDocsSavedSucessfully);
    EXPECT_TRUE(Frame().FDocsErrorMessage.startsWith("Image save failed \r\n"));
    EXPECT_TRUE(Frame().FDocsErrorMessage.contains("Please save them again"));
    EXPECT_EQ(Frame().Pages->Count(), 2);
    // The local file of the new page is there although the service refused the bundle, so a failed
    // save does not undo the writing to the folder.
    EXPECT_TRUE(QFile::exists(Program + "ImageData/D0000002/B.JPEG"));
    EXPECT_TRUE(Frame().BundleID().isEmpty());
    EXPECT_TRUE(ImageDataValue("D0000002", "BundleId").isEmpty());
    EXPECT_TRUE(Column("D0000002", "MarlowL2").isEmpty());

    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/FailSave", 0));
    Frame().bbSaveImagesClick();
    EXPECT_TRUE(Frame().FDocsSavedSucessfully) << "saving again stores the kept pages";
}

TEST_F(TDocsStandIn, DeletingTheDocumentsRemovesEveryTraceAndResetsTheStatus) {
    OpenDeal("D0000003");
    Frame().fControlNum = "D0000003";
    AddPages({"A"});
    Frame().bbSaveImagesClick();
    ASSERT_TRUE(Frame().FDocsSavedSucessfully);
    // Deletion must undo everything a save leaves: the folder, the bundle id in both stores and
    // the status. An empty VehRecallInd then reads as DOCS PENDING on the status line.
    ASSERT_TRUE(Documents().DeleteDealDocuments());
    EXPECT_FALSE(QDir(Program + "ImageData/D0000003").exists());
    EXPECT_TRUE(Column("D0000003", "MarlowL2").isEmpty());
    EXPECT_TRUE(Column("D0000003", "VehRecallInd").isEmpty());
    EXPECT_TRUE(ImageDataValue("D0000003", "BundleId").isEmpty());
    EXPECT_TRUE(Form->StatusLabel->text().endsWith(" - DOCS PENDING")) << Form->StatusLabel->text().toStdString();
}

TEST_F(TDocsStandIn, AControlNumberThatIsNoPlainNameNamesNoFolder) {
    OpenDeal("D0000004");
    // Only the frame gets the bad number; the deal itself has a plain one. Appended to the
    // ImageData folder, "../D4" would climb one level and name program/D4, which is the folder
    // checked at the end.
    Frame().fControlNum = "../D4";
    AddPages({"A"});
    Frame().bbSaveImagesClick();
    EXPECT_FALSE(Frame().FDocsSavedSucessfully);
    EXPECT_TRUE(Frame().FDocsErrorMessage.contains("cannot name a document folder"));
    EXPECT_FALSE(QDir(TempPath("program/D4")).exists());
}

TEST_F(TDocsStandIn, AServiceFileNameThatIsNoPlainNameIsSkipped) {
    OpenDeal("D0000005");
    Frame().fControlNum = "D0000005";
    AddPages({"A", "B"});
    Frame().bbSaveImagesClick();
    ASSERT_TRUE(Frame().FDocsSavedSucessfully);
    // The service now reports a file name that points outside the deal's folder. Of the two pages
    // saved one remains, so the odd name costs its own page and the load as a whole still
    // succeeds.
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/GetFileName", "../../outside.JPEG"));
    // Saved before the service's last update: the pages come from the service, whether or not
    // the save and its local note fell within one second.
    TProfileIniFile(Program + "ImageData.Ini").WriteString("D0000005", "BundleDT", "2000-01-01 00:00:00");
    ASSERT_TRUE(Frame().LoadDocImage("D0000005"));
    EXPECT_EQ(Frame().Pages->Count(), 1);
}

TEST_F(TDocsStandIn, AThreePagePdfGivesThreePages) {
    ProgramBin = BinFolder();
    TDocServices::Set(Docs);
    OpenDeal("D0000006");
    const QString pdf = TempPath("three.pdf");
    {
        // The painter is declared after the writer and so is destroyed before it, and the block
        // ends both. The PDF is therefore complete on disk before it is imported.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        for (int page = 0; page < 3; ++page) {
            // The writer starts with a page already open. Calling newPage in all three rounds
            // would give four pages, the first of them blank.
            if (page > 0)
                writer.newPage();
            painter.drawText(200, 200, QString("Page %1").arg(page + 1));
        }
    }
    Frame().ImportFiles({pdf});
    EXPECT_EQ(Frame().Pages->Count(), 3);
    EXPECT_TRUE(QFile::exists(Program + "IMGTEMP/TEMP.TIFF"));
}

// Types alike in their first words read whole in a narrow panel: a long name takes a second
// line instead of being cut.
TEST_F(TDocsStandIn, DocTypesAlikeInTheirFirstWordsReadWhole) {
    Deal("D0000021");
    TfrmRegEntry& form = Open({"D0000021"});
    form.show();
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Documents));
    TProfileIniFile docTypes(TempPath("DocT.ini"));
    // The last part of each value is shared, so the names alone tell the types apart. With "1,1"
    // each type gives one entry, hence the three rows expected below; "1,2" in other tests gives
    // two.
    for (const char* type : {"PROOF OF INSURANCE", "PROOF OF RESIDENCE", "BILL OF SALE"})
        docTypes.WriteString("ALL_DOC_TYPES", type, "1,1,FRM-4");
    Frame().LoadDocumentTypes(docTypes);
    QListWidget* types = Frame().lstDocTypes;
    types->setFixedWidth(100);  // narrower than "PROOF OF RESIDENCE"
    // The new width takes effect on the rows once pending layout events have run; measured
    // earlier, the rows could still have their old height.
    QApplication::processEvents();
    ASSERT_EQ(types->count(), 3);
    for (int i = 0; i < types->count(); ++i) {
        QListWidgetItem* item = types->item(i);
        const QRect rect = types->visualItemRect(item);
        // Works out the height the text needs when wrapped at the row's width less 8 pixels for
        // margins. A row 96 pixels wide is measured at 88, for example. The 1000 is just a
        // generous height that does not limit the wrapping.
        const QRect needed = types->fontMetrics().boundingRect(QRect(0, 0, rect.width() - 8, 1000), Qt::TextWordWrap,
                                                               item->text());
        EXPECT_LE(needed.height(), rect.height()) << item->text().toStdString() << " is cut";
        // Checked apart from the height, because a row that is high enough could still shorten its
        // text with dots.
        EXPECT_EQ(types->textElideMode(), Qt::ElideNone);
    }
}

// A deal just made (no documents loaded for it) has the document types on its Documents page as
// soon as the page is shown, so its first page can be typed and saved.
TEST_F(TDocsStandIn, TheDocumentsPageOfANewDealHasItsTypesAtOnce) {
    TGlobal settings;
    settings.DocTypeINI().WriteString("ALL_DOC_TYPES", "TITLE APPLICATION", "1,2,FRM-4");
    // The callback hands out the address of a local object, so it is taken out of the services
    // again at the end of the test, before that object ceases to exist.
    Docs.Settings = [&settings] { return &settings; };
    TDocServices::Set(Docs);
    Deal("D0000020");  // one step, status J: the page is shown, no loader runs for it
    TfrmRegEntry& form = Open({"D0000020"});
    ASSERT_EQ(form.Documents->Loader(), nullptr);
    const int page = int(TRegPage::Documents);
    ASSERT_TRUE(form.RegEntryPageControl->isTabVisible(page));
    // The list is still empty before the page is selected, which shows that selecting the page is
    // what fills it.
    EXPECT_EQ(Frame().mcbDocType->count(), 0);
    form.RegEntryPageControl->setCurrentIndex(page);
    EXPECT_EQ(Frame().mcbDocType->count(), 2) << "one item per page of the type";
    EXPECT_EQ(Frame().lstDocTypes->count(), 2);
    Frame().InsertPages({Page(Qt::red)});
    // The type's code joins the last part of its entry and a page number: "1,2,FRM-4" has two
    // pages, and the first of them is FRM-4_1.
    EXPECT_TRUE(Frame().AssignType("FRM-4_1", 0));
    Docs.Settings = {};
    TDocServices::Set(Docs);
}

// A new deal's documents were never loaded: pages added to it are saved under its control
// number, by Save and by the Yes of the closing question alike.
TEST_F(TDocsStandIn, ANewDealsPagesAreSavedUnderItsControlNumber) {
    // One row for each way of saving. The control numbers differ, so files and entries left by the
    // first way cannot satisfy the checks of the second.
    struct TRoad {
        const char* Name;
        const char* Control;
        bool Close;
    };
    for (const TRoad road : {TRoad{"Save", "D0000021", false}, TRoad{"closing, Yes", "D0000022", true}}) {
        SCOPED_TRACE(road.Name);
        Deal(road.Control);  // one step, status J: no loader runs for it
        TfrmRegEntry& form = Open({road.Control});
        form.show();
        // No loader has run, and the test leaves the frame's control number alone on purpose,
        // since the form has to supply it for the save.
        ASSERT_EQ(form.Documents->Loader(), nullptr);
        AddPages({"A"});
        Messages.Clear();
        if (road.Close) {
            Messages.QueueAnswer(mrYes);
            EXPECT_TRUE(form.close());
        } else {
            Frame().bbSaveImages->click();
        }
        // The refusal text is looked for first, so a failure names its cause before the missing
        // files are reported.
        for (const QString& text : Messages.Texts())
            EXPECT_FALSE(text.contains("cannot name a document folder")) << text.toStdString();
        EXPECT_FALSE(ImageDataValue(road.Control, "BundleId").isEmpty());
        EXPECT_TRUE(QDir(Program + "ImageData/" + road.Control).exists());
        EXPECT_EQ(Column(road.Control, "VehRecallInd"), "1");
        // Each round opens its own form, so the old one is removed here. After the last round the
        // fixture's TearDown finds a null pointer.
        delete Form.data();
    }
}

// Page 0 holds the type. Page 1 is then offered it from the combo box, by a double click in the
// list and by a drop, and finally page 0 is given its own type once more. Each attempt must be
// refused once, which makes four messages.
TEST_F(TDocsStandIn, ADuplicateTypeIsRefusedWhicheverWayItIsAssigned) {
    OpenDeal("D0000007");
    TProfileIniFile types(TempPath("DocT.ini"));
    types.WriteString("ALL_DOC_TYPES", "TITLE APPLICATION", "1,2,FRM-4");
    Frame().LoadDocumentTypes(types);
    Frame().InsertPages({Page(Qt::red), Page(Qt::green)});
    ASSERT_TRUE(Frame().AssignType("FRM-4_1", 0));
    const QString text = "TITLE APPLICATION PAGE 1 FRM-4_1";

    Frame().SelectPage(1);
    // A combo box entry carries the code after a bar, while the list shows the same text without
    // that part, so the two are looked up differently.
    Frame().mcbDocType->setCurrentIndex(Frame().mcbDocType->findText(text + "|FRM-4_1"));
    Frame().mcbDocTypeChange();
    Frame().lstDocTypes->setCurrentRow(0);
    ASSERT_EQ(Frame().lstDocTypes->currentItem()->text(), text);
    Frame().lstDocTypesDblClick();
    auto* mime = new QMimeData;
    mime->setData(TDocPages::TypeMime, text.toUtf8());
    // In Qt's drop convention, row and column of -1 with a valid parent index mean dropping onto
    // that item itself, here page 1, and not between two items.
    Frame().Pages->dropMimeData(mime, Qt::CopyAction, -1, -1, Frame().Pages->index(1));
    // A direct call of dropMimeData does not take over the mime object, so the test frees it.
    delete mime;
    Frame().SelectPage(0);
    Frame().AssignType("FRM-4_1", 0);
    EXPECT_EQ(Messages.Texts().count(Duplicate), 4) << Messages.Texts().join("|").toStdString();
    EXPECT_TRUE(Frame().Pages->Page(1).Info.DocType.isEmpty());
    EXPECT_TRUE(Documents().IsFilesUploaded) << "an assignment marks the documents changed";
}

// Page numbers shown to the clerk start at 1, indexes at 0. Of three pages, asking for 9 ends at
// index 2 and shows "3", while asking for 0 leaves index 1 selected.
TEST_F(TDocsStandIn, GoingToPageZeroDoesNothingAndPastTheCountShowsTheLastPage) {
    OpenDeal("D0000008");
    Frame().InsertPages({Page(Qt::red), Page(Qt::green), Page(Qt::blue)});
    Frame().SelectPage(1);
    Frame().GoToPage(0);
    EXPECT_EQ(Frame().SelectedIndex(), 1);
    Frame().edCurrentPage->setText("9");
    QTest::keyClick(Frame().edCurrentPage, Qt::Key_Return);
    EXPECT_EQ(Frame().SelectedIndex(), 2);
    EXPECT_EQ(Frame().edCurrentPage->text(), "3");
    EXPECT_EQ(Frame().edImgCount->text(), "/  3");
}

// A page that comes while the Documents page is hidden (as a reopened deal's pages load) fits
// the large view once the page is shown, as a page added there does.
TEST_F(TDocsStandIn, APageComingWhileTheDocumentsAreHiddenFitsTheViewWhenShown) {
    TfrmRegEntry& form = OpenDeal("D0000010");
    form.resize(1000, 800);
    form.show();
    // Another page is brought to the front first, so the image arrives while the large view is
    // hidden and the view has no settled size to fit it to.
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Owner));
    QImage large(2400, 3200, QImage::Format_RGB32);
    large.fill(Qt::white);
    Frame().InsertPages({large});
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Documents));
    QApplication::processEvents();
    const QGraphicsView* view = Frame().IEVImageLoader;
    const QSize room = view->viewport()->size();
    // A precondition of the test: an image that fits the view unscaled would pass the checks below
    // without any fitting.
    ASSERT_TRUE(Frame().LargeImage().width() > room.width() || Frame().LargeImage().height() > room.height())
        << Frame().LargeImage().width() << "x" << Frame().LargeImage().height() << " in " << room.width() << "x" << room.height();
    // Maps the scene to view pixels, giving the size as the clerk sees it. In a view of 600 by
    // 600, an image of 2400 by 3200 is scaled by 0.1875 to 450 by 600: the height fills the view
    // and the width does not, so one filled side is enough. Two pixels are allowed for rounding.
    const QRect shown = view->mapFromScene(view->sceneRect()).boundingRect();
    EXPECT_LE(shown.width(), room.width() + 2);
    EXPECT_LE(shown.height(), room.height() + 2);
    // fitted: one side fills the view but for the fit's small margin
    EXPECT_TRUE(shown.width() >= room.width() - 8 || shown.height() >= room.height() - 8)
        << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
}

// One row of the status table. SaveOn stands for both the Save and the Delete button. Word ends
// the status line and also names the test instance, so it may hold only characters GoogleTest
// accepts in a name.
struct TStatusCase {
    int Status;
    const char* Word;
    bool SubmitOn, StatusOn, SaveOn;
};

class TDocsStatusShown : public TDocsStandIn, public ::testing::WithParamInterface<TStatusCase> {};

TEST_P(TDocsStatusShown, EachStatusShowsItsButtonsAndStatusLine) {
    OpenDeal("D0000009");
    // The status is set directly, without a save or a host request, so each row tests the display
    // rules alone.
    Documents().UpdateDocumentStatus(GetParam().Status);
    EXPECT_TRUE(Form->StatusLabel->text().endsWith(QString(" - DOCS ") + GetParam().Word)) << Form->StatusLabel->text().toStdString();
    EXPECT_EQ(Form->Actions["actSubmitDocs"]->isEnabled(), GetParam().SubmitOn);
    EXPECT_EQ(Form->Actions["actDocsStatus"]->isEnabled(), GetParam().StatusOn);
    EXPECT_EQ(Frame().bbSaveImages->isEnabled(), GetParam().SaveOn);
    EXPECT_EQ(Frame().bbDelete->isEnabled(), GetParam().SaveOn);
    EXPECT_EQ(Form->Fields().DocStatus, GetParam().Status);
}

// Submitting is possible in status 1 only, and the status request from 2 onwards. Pages are locked
// while under review or approved and open again once rejected, so that the clerk can replace them.
INSTANTIATE_TEST_SUITE_P(Statuses, TDocsStatusShown,
                         ::testing::Values(TStatusCase{0, "PENDING", false, false, true},
                                           TStatusCase{1, "SAVED", true, false, true},
                                           TStatusCase{2, "REVIEW", false, true, false},
                                           TStatusCase{3, "APPROVED", false, true, false},
                                           TStatusCase{4, "REJECTED", false, true, true}),
                         [](const auto& info) { return std::string(info.param.Word); });

// Walks one deal through the whole course: held back for unsaved changes, submitted, approved,
// rejected, and at last a failed request. Messages are not cleared on the way, so each step looks
// at the last one.
TEST_F(TDocsStandIn, SubmittingGoesToReviewAndTheStatusRequestToApprovedOrRejected) {
    OpenDeal("D0000010");
    Frame().fControlNum = "D0000010";
    AddPages({"A"});
    Frame().bbSaveImagesClick();
    ASSERT_TRUE(Frame().FDocsSavedSucessfully);
    // This flag marks changes not yet saved. It is set by hand here and taken back below, so the
    // two submissions differ in nothing else.
    Documents().IsFilesUploaded = true;
    Documents().ActionSubmitDocsExecute();
    EXPECT_TRUE(Messages.Texts().last().startsWith("You have unsaved changes on this page."));
    EXPECT_TRUE(HostCalls.isEmpty()) << "nothing is sent with unsaved changes";

    Documents().IsFilesUploaded = false;
    HostAnswers = {"Pass"};
    Documents().ActionSubmitDocsExecute();
    ASSERT_EQ(HostCalls.size(), 1);
    EXPECT_EQ(Column("D0000010", "VehRecallInd"), "2");
    EXPECT_TRUE(Messages.Texts().last().startsWith("Documents have been submitted successfully."));
    EXPECT_TRUE(Form->StatusLabel->text().endsWith(" - DOCS REVIEW"));

    // The digit after "Pass" is the status the host reports: "Pass3" becomes 3 in the column, and
    // "Pass4" becomes 4.
    HostAnswers = {"Pass3"};
    Documents().ActionGetDocsStatusExecute();
    EXPECT_EQ(HostCalls.last(), "D0000010/DocsStatus");
    EXPECT_EQ(Column("D0000010", "VehRecallInd"), "3");
    EXPECT_EQ(Messages.Texts().last(), "Documents are approved!");

    HostAnswers = {"Pass4"};
    HostReasons = {"TITLE NOT SIGNED", "ODOMETER MISSING", "LIEN RELEASE MISSING"};
    Documents().ActionGetDocsStatusExecute();
    EXPECT_EQ(Column("D0000010", "VehRecallInd"), "4");
    // Columns count the reasons from 1 and Msgs counts from 0, so the second reason, stored as
    // Msg2, is Msgs[1] in the form.
    EXPECT_EQ(Column("D0000010", "Msg1"), "TITLE NOT SIGNED");
    EXPECT_EQ(Column("D0000010", "Msg3"), "LIEN RELEASE MISSING");
    EXPECT_EQ(Form->Fields().Msgs[1], "ODOMETER MISSING");
    EXPECT_EQ(Messages.Texts().last(), "Documents are rejected");
    EXPECT_GE(Form->MessagesListBox->count(), 3);

    HostAnswers = {"Host not available"};
    // An answer that does not start with "Pass" is shown to the clerk as it came.
    Documents().ActionGetDocsStatusExecute();
    EXPECT_EQ(Messages.Texts().last(), "Host not available") << "a failed request says why";
}

// A submission whose documents an earlier, stopped one already handed in: the sender answers
// with the host's status in its place; the form says so and shows and keeps that status.
TEST_F(TDocsStandIn, ASubmissionAnsweredWithTheHostsStatusShowsItInPlace) {
    // For "Pass2" the expected column is still 1, the value from the save, because the scripted
    // host writes nothing to the deal. The status line moves to REVIEW all the same.
    const struct {
        const char* Answer;
        const char* Shown;
        const char* Column;  // VehRecallInd afterwards
        const char* Word;
    } cases[] = {
        {"Pass2", "Documents are still under review", "1", " - DOCS REVIEW"},
        {"Pass3", "Documents are approved!", "3", " - DOCS APPROVED"},
        {"Pass4", "Documents are rejected", "4", " - DOCS REJECTED"},
    };
    int n = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        // Gives D0000020, D0000021 and D0000022 in turn, a new deal for each answer. The check
        // after the loop reads the last of them, the rejected one.
        const QString control = QString("D00000%1").arg(n++);
        // In the first round there is no form yet and this does nothing; in later rounds it clears
        // away the previous one.
        delete Form.data();
        OpenDeal(control);
        Frame().fControlNum = control;
        AddPages({"A"});
        Frame().bbSaveImagesClick();
        ASSERT_TRUE(Frame().FDocsSavedSucessfully);
        Documents().IsFilesUploaded = false;
        HostCalls.clear();
        HostAnswers = {c.Answer};
        HostReasons = {"TITLE NOT SIGNED"};
        // The save before may have shown messages of its own, so only texts added from here on are
        // compared. The notice of the earlier submission must come before the status.
        const qsizetype shown = Messages.Texts().size();
        Documents().ActionSubmitDocsExecute();
        EXPECT_EQ(HostCalls.size(), 1) << "one request, no status request after it";
        EXPECT_EQ(Messages.Texts().mid(shown), (QStringList{TRegDocuments::AlreadySubmittedText, c.Shown}));
        EXPECT_TRUE(Form->StatusLabel->text().endsWith(c.Word)) << Form->StatusLabel->text().toStdString();
        // The sender stores the host's status itself; a review answer leaves the column to it.
        EXPECT_EQ(Column(control, "VehRecallInd"), c.Column);
    }
    EXPECT_EQ(Column("D0000022", "Msg1"), "TITLE NOT SIGNED");
}

// Submitting reloads the deal; the form goes on following the clerk's work afterwards.
TEST_F(TDocsStandIn, AfterSubmittingTheReadyLetterFollowsThePagesAgain) {
    OpenDeal("D0000014");
    Frame().fControlNum = "D0000014";
    AddPages({"A"});
    Frame().bbSaveImages->click();
    ASSERT_TRUE(Frame().FDocsSavedSucessfully);
    HostAnswers = {"Pass"};
    Documents().ActionSubmitDocsExecute();
    ASSERT_EQ(Column("D0000014", "VehRecallInd"), "2");
    // The deal opened in status P, so R shows that the first call had an effect, and the return to
    // P shows that the second had one too.
    Form->StatusValGroupValChange(true);
    EXPECT_EQ(Form->Fields().TransactionStatus, "R");
    Form->StatusValGroupValChange(false);
    EXPECT_EQ(Form->Fields().TransactionStatus, "P");
}

TEST_F(TDocsStandIn, TwentyPagesAreSavedAndTwentyOneRefusedBeforeAnythingIsWritten) {
    OpenDeal("D0000011");
    Frame().fControlNum = "D0000011";
    QStringList types;
    // The types T1 to T21 all differ, because a repeated one would be refused before the limit is
    // reached.
    for (int i = 1; i <= 21; ++i)
        types << QString("T%1").arg(i);
    AddPages(types);
    // The callback is empty, yet files do appear after the second call, so FrameButtonClicked
    // carries out this save itself. The missing folder shows that the limit is checked before
    // anything is written.
    Documents().FrameButtonClicked("bbSaveImagesClick", [] {});
    EXPECT_EQ(Messages.Texts().last(), "Maximum 20 documents can be saved!");
    EXPECT_FALSE(QDir(Program + "ImageData/D0000011").exists());
    // Deleting one page brings 21 down to 20, the largest number accepted.
    Frame().SelectPage(0);
    Frame().bbDeleteClick();
    Documents().FrameButtonClicked("bbSaveImagesClick", [] {});
    EXPECT_EQ(Messages.Texts().last(), TRegDocuments::SavedMessage);
    EXPECT_EQ(QDir(Program + "ImageData/D0000011").entryList({"*.JPEG"}).size(), 20);
}

TEST_F(TDocsStandIn, TheProgressProgramEndsAfterEachOperation) {
    ASSERT_NO_FATAL_FAILURE(UseRecordingProgress());
    TDocServices::Set(Docs);
    OpenDeal("D0000012");
    Frame().fControlNum = "D0000012";
    AddPages({"A"});
    // Each piece of work lasts until its progress program has started.
    int started = 0;
    // Kept so that the replacement can still call it and so that it can be put back afterwards.
    const std::function<void(bool)> working = Frame().Working;
    ASSERT_TRUE(working) << "the entry form shows the wait around the frame's work";
    // Wraps the form's own hook. After each start it waits until the file holds as many ids as
    // there were starts; otherwise a quick import could end before the script had written its id.
    // If the program does not start, the wait ends after five seconds and the line count below
    // fails.
    Frame().Working = [this, &started, working](bool on) {
        working(on);
        if (!on)
            return;
        ++started;
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 5000) {
            QFile file(TempPath("pids"));
            if (file.open(QIODevice::ReadOnly) && file.readAll().count('\n') >= started)
                return;
            QTest::qWait(10);
        }
    };
    const QString image = TempPath("page.png");
    ASSERT_TRUE(Page(Qt::green).save(image));
    Frame().AddFiles({image});
    EXPECT_EQ(Frame().Pages->Count(), 2);
    // The replacement refers to a local counter, so it must not stay in the frame beyond this
    // test.
    Frame().Working = working;
    QElapsedTimer wait;
    QFile pids(TempPath("pids"));
    ASSERT_TRUE(pids.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = pids.readAll().trimmed().split('\n');
    // One line means that adding files started one progress program for the whole operation.
    ASSERT_EQ(lines.size(), 1);
    for (const QByteArray& line : lines) {
        const pid_t pid = pid_t(line.trimmed().toInt());
        // Text that is no number reads as 0, and kill with 0 addresses the test's own process
        // group, which exists and would look like a program still running.
        ASSERT_GT(pid, 0);
        wait.restart();
        // Signal 0 delivers nothing and only asks whether the process exists. An ended child that
        // has not been waited for still exists, so the loop gives the event loop time to collect
        // it.
        while (::kill(pid, 0) == 0 && wait.elapsed() < 5000)
            QTest::qWait(10);
        EXPECT_NE(::kill(pid, 0), 0) << "progress program " << pid << " still runs";
    }
}

// "Please wait..." never stands over the file dialog: it shows only once the files are chosen.
TEST_F(TDocsStandIn, TheWaitIsNotShownWhileTheClerkChoosesFiles) {
    ASSERT_NO_FATAL_FAILURE(UseRecordingProgress());
    OpenDeal("D0000021");
    // -1 means that no dialog has been seen. The expected 0 therefore proves two things: the file
    // dialog did open, and no progress program was running over it.
    int whileChoosing = -1;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The file dialog blocks the call below, so only a timer can act while it is open. The
        // first time it is seen, a progress program gets a full second to appear, and then the
        // dialog is rejected.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && whileChoosing < 0) {
            whileChoosing = ProgressStarts(1000);
            dialog->reject();
        }
    });
    closer.start();
    Documents().FrameButtonClicked("bbFileClick", [this] { Frame().bbFileClick(); });
    closer.stop();
    EXPECT_EQ(whileChoosing, 0) << "no wait window over the file dialog";
    EXPECT_EQ(ProgressStarts(), 0) << "nothing chosen, nothing to wait for";
}

TEST_F(TDocsStandIn, ClosingDuringASlowLoadEndsAtOnce) {
    // The loading rule and the delay must be in place before the deal is opened, because opening
    // it is what starts the loader.
    Services.LoadDocs = [] { return true; };
    TRegEntryServices::Set(Services);
    ASSERT_TRUE(GatewireIni.SetValue("DocImageService/DelayMs", 3000));
    TfrmRegEntry& form = OpenDeal("D0000013", {{"PlateTagCode", "N"}});
    ASSERT_NE(form.Documents->Loader(), nullptr) << "the deal's documents start loading";
    QElapsedTimer timer;
    timer.start();
    form.close();
    // The service takes 3000 ms to answer, so closing in less than 2000 ms shows that the form did
    // not wait for it.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(form.Documents->Loader(), nullptr);
    // Lets events still queued from the load be handled while the form exists, before TearDown
    // deletes it.
    QTest::qWait(20);
}

// --- a deal's documents reviewed at the state-host simulator ---------------------------------------

// The entry form's sender and document requests go to the state-host simulator, whose reviewer
// approves documents under review at the next status request.
class TDocsAtTheHost : public TDocsStandIn {
protected:
    // Replaces the scripted host of the base fixture with real requests to the simulator, so
    // HostCalls and HostAnswers play no part in these tests.
    void SetUp() override {
        TDocsStandIn::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        Settings.SetValue("Host/ReplyTimeoutSeconds", 2);
        ASSERT_NO_FATAL_FAILURE(ConnectEntryToHost({"--approve-documents"}));
        Docs.SendDocumentToHost = [](const QString& control, const QString& key, QStringList& reasons) {
            // The reasons are read after the request has been answered, so they belong to this
            // answer.
            const QString answer = THost::SendDocumentToHost(control, key);
            reasons = THost::RejectionReasons();
            return answer;
        };
        TDocServices::Set(Docs);
        Services.LoadDocs = [] { return true; };
        TRegEntryServices::Set(Services);
    }
    void TearDown() override {
        // Taken down in the reverse order of the set-up: the host connection goes before the form
        // and services of the base fixture.
        DisconnectEntryFromHost();
        TDocsStandIn::TearDown();
    }
};

// A one-step deal bought after the documents rule began is held by the sender until its
// documents are approved; the entry form takes it there and then sends it.
TEST_F(TDocsAtTheHost, AOneStepDealGetsItsDocumentsApprovedAndIsThenSentAndCompleted) {
    // Deal is called directly because OpenDeal would add status P, and this test is about a deal
    // in status O.
    Deal("O0000001", {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"},
                      {"NotaryDate", "20241201"}, {"VehVIN", "1M8GDM9AXKP042788"}, {"Own1LastName", "RIVERA"}});
    TfrmRegEntry& form = Open({"O0000001"});
    form.StatusValGroupValChange(true);  // the deal's pages pass
    ASSERT_EQ(form.Fields().TransactionStatus, "O");
    ASSERT_TRUE(form.RegEntryPageControl->isTabVisible(int(TRegPage::Documents)));
    TDocImageThread* loader = form.Documents->Loader();
    ASSERT_NE(loader, nullptr) << "the deal's documents are loaded";
    // Waits up to five seconds, 500 rounds of 10 ms. The event loop runs meanwhile, so results of
    // the load can be delivered before the test adds its own page.
    for (int i = 0; i < 500 && !loader->isFinished(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(loader->isFinished());

    AddPages({"TAP_1"});
    ASSERT_TRUE(Frame().bbSaveImages->isEnabled());
    Frame().bbSaveImages->click();
    // value() is used in place of last() because it gives an empty string, and so a readable
    // failure, when no message was shown at all.
    ASSERT_EQ(Messages.Texts().value(Messages.Texts().size() - 1), TRegDocuments::SavedMessage);
    EXPECT_EQ(Column("O0000001", "VehRecallInd"), "1");

    QAction* submit = form.Actions["actSubmitDocs"];
    // Triggering a disabled action does nothing, so its state is checked first; otherwise the
    // failure would show up later as a missing message.
    ASSERT_TRUE(submit->isVisible() && submit->isEnabled());
    submit->trigger();
    EXPECT_TRUE(Messages.Texts().last().contains("submitted successfully."))
        << Messages.Texts().last().toStdString();
    EXPECT_EQ(Column("O0000001", "VehRecallInd"), "2");
    EXPECT_FALSE(submit->isEnabled()) << "the host has the documents under review";
    QAction* status = form.Actions["actDocsStatus"];
    ASSERT_TRUE(status->isVisible() && status->isEnabled());
    status->trigger();
    EXPECT_EQ(Messages.Texts().last(), "Documents are approved!");
    EXPECT_EQ(Column("O0000001", "VehRecallInd"), "3");

    Messages.Clear();
    // The pages are marked as passing again before transmitting, now with the documents approved.
    form.StatusValGroupValChange(true);
    form.Actions["actTransmit"]->trigger();
    EXPECT_FALSE(Messages.Texts().contains("Cannot Transmit until documents are approved."))
        << Messages.Texts().join("; ").toStdString();
    EXPECT_EQ(Column("O0000001", "TransStat"), "0R");
    EXPECT_EQ(Column("O0000001", "TransactionStatus"), "T");
    EXPECT_EQ(Column("O0000001", "VehRecallInd"), "3");
    // The audit fee the clerk was told of is among the deal's fees.
    EXPECT_EQ(Column("O0000001", "LeaseMail"), "500");
    delete Form.data();
    // A new form reads the fees back from the stored deal, which shows that the fee was saved and
    // not merely displayed.
    TfrmRegEntry& done = Open({"O0000001"});
    QStringList fees;
    for (int i = 0; i < done.lbFees->count(); ++i)
        fees << done.lbFees->item(i)->text();
    // The stored 500 is shown as $5.00. The pattern covers the whole line, allows any number of
    // blanks before the amount and must match one line, so a fee entered twice fails too.
    EXPECT_EQ(fees.filter(QRegularExpression("^QA PROCESS FEE +\\$5\\.00$")).size(), 1)
        << fees.join(" / ").toStdString();
}

// --- scanning through SANE's test backend ----------------------------------------------------------

class TSaneTest : public TDocsStandIn {
protected:
    // The test device keeps its source for the whole process: a test starts it on its flatbed.
    static void StartOnTheFlatbed() {
        // A short-lived scanner is enough, because the chosen source outlasts the object that set
        // it.
        TSaneScanner scanner;
        ASSERT_TRUE(scanner.Open("test:0")) << scanner.ErrorText().toStdString();
        ASSERT_TRUE(scanner.SetSource("Flatbed"));
    }
    // SANE loads the backends listed in dll.conf, and here that is the test backend alone, so a
    // scanner attached to the machine does not appear. The folder is named through the environment
    // before these tests make their first use of SANE.
    void SetUp() override {
        TDocsStandIn::SetUp();
        const QString config = TempPath("sane");
        QDir().mkpath(config);
        QFile dll(config + "/dll.conf");
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        qputenv("SANE_CONFIG_DIR", config.toLocal8Bit());
    }
};

TEST_F(TSaneTest, TheTestFeederDeliversTenPagesThenIsEmptyAndAJamFails) {
    bool found = false;
    for (const TSaneScanner::TDevice& device : TSaneScanner::Devices())
        found = found || device.Name == "test:0";
    ASSERT_TRUE(found);
    TSaneScanner scanner;
    ASSERT_TRUE(scanner.Open("test:0")) << scanner.ErrorText().toStdString();
    EXPECT_TRUE(scanner.SupportsFeeder());
    EXPECT_FALSE(scanner.SupportsDuplex()) << "no source of the test device names duplex";
    ASSERT_TRUE(scanner.SelectFeeder(false));
    EXPECT_TRUE(scanner.FeederSelected());
    // A low resolution keeps the ten pages small, and it comes back through dpi below.
    scanner.SetResolution(25);
    int pages = 0;
    for (;;) {
        QImage page;
        int dpi = 0;
        const auto result = scanner.ScanPage(page, dpi);
        if (result != TSaneScanner::srPage) {
            EXPECT_EQ(result, TSaneScanner::srNoMoreDocuments) << scanner.ErrorText().toStdString();
            break;
        }
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(dpi, 25);
        // Stops the loop if the feeder does not report that it is empty.
        ASSERT_LT(++pages, 20);
    }
    EXPECT_EQ(pages, 10);
    scanner.Close();

    // The device is opened afresh, so the jam is tested apart from the emptied feeder.
    ASSERT_TRUE(scanner.Open("test:0"));
    scanner.SetResolution(25);
    // This option makes the test backend end its reads with the given status, which must arrive as
    // a failed scan with an error text and not as an empty feeder.
    ASSERT_TRUE(scanner.SetOption("read-return-value", "SANE_STATUS_JAMMED")) << scanner.ErrorText().toStdString();
    QImage page;
    int dpi = 0;
    EXPECT_EQ(scanner.ScanPage(page, dpi), TSaneScanner::srFailed);
    EXPECT_FALSE(scanner.ErrorText().isEmpty());
    // The test backend keeps its options for the process: later scans must not jam.
    EXPECT_TRUE(scanner.SetOption("read-return-value", "Default")) << scanner.ErrorText().toStdString();
    scanner.Close();
}

TEST_F(TSaneTest, TheTestDeviceReportsItsDepthAndScanArea) {
    TSaneScanner scanner;
    ASSERT_TRUE(scanner.Open("test:0")) << scanner.ErrorText().toStdString();
    EXPECT_EQ(scanner.BitDepth(), 8);
    double width = 0, height = 0;
    // The size comes back in inches: 200 mm divided by 25.4 is about 7.87.
    ASSERT_TRUE(scanner.PhysicalSize(width, height));
    // The test backend offers 200 mm each way.
    EXPECT_NEAR(width, 200 / 25.4, 0.01);
    EXPECT_NEAR(height, 200 / 25.4, 0.01);
    // An A6 sheet of 105 by 148 mm fits into 200 by 200 mm. A5 is 210 mm long and does not.
    EXPECT_EQ(TSaneScanner::MaxPaperSize(width, height), "A6/None");
    EXPECT_FALSE(scanner.PaperDetectable());
    scanner.Close();
}

TEST_F(TSaneTest, TheOptionsPageDescribesTheStoredScanner) {
    TProfileIniFile ini(Program + "DOCIMAGESCAN.INI");
    ini.WriteString("SCANNER", "NAME", "test:0");
    TfraDocImageOptions frame;
    frame.LoadScanSetting(Program + "DOCIMAGESCAN.INI");
    const QStringList lines = frame.memInfo->toPlainText().split('\n');
    // At least as many lines as there are labels, so that indexing them below stays within the
    // list.
    ASSERT_GE(lines.size(), 12) << frame.memInfo->toPlainText().toStdString();
    const QStringList labels = {"Device Name", "API", "Device Type", "Bit Depth", "Physical Size", "Max Paper Size",
                                "Feeder Loaded", "Paper Detectable", "Duplex Supported", "Contrast", "Brightness",
                                "Threshold"};
    // Compares by position, so the order of the lines is tested along with their wording.
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(labels[i] + ": ")) << lines[i].toStdString();
    EXPECT_EQ(lines[0], "Device Name: test:0");
    EXPECT_EQ(lines[3], "Bit Depth: 8");
    EXPECT_TRUE(lines[4].startsWith("Physical Size: 7.87\" x 7.87\" (")) << lines[4].toStdString();
    EXPECT_EQ(lines[5], "Max Paper Size: A6/None");
}

// The INI file names a scanner that is not connected. Its other settings must still be shown, and
// must survive unchanged when a connected scanner is chosen and saved.
TEST_F(TSaneTest, ChoosingAnotherScannerKeepsThePlaceAndQualityOfTheOneNoLongerConnected) {
    TProfileIniFile ini(Program + "DOCIMAGESCAN.INI");
    ini.WriteString("SCANNER", "NAME", "gone:0");
    ini.WriteString("SCANNER", "INSERTIMAGEPLACE", "3");
    ini.WriteInteger("SCANNER", "DPI", 2);
    ini.WriteInteger("SCANNER", "QUALITY", 1);
    TfraDocImageOptions frame;
    frame.LoadScanSetting(Program + "DOCIMAGESCAN.INI");
    // -1 means nothing is selected, since the stored name is not among the devices found.
    EXPECT_EQ(frame.cbScannerList->currentIndex(), -1);
    EXPECT_EQ(frame.rgImageInsert->checkedId(), int(ipTop));
    // Resolution and quality are stored as positions in their lists, counted from 0: 2 is "400
    // DPI" and 1 is "80".
    EXPECT_EQ(frame.ComboBoxResolution->currentText(), "400 DPI");
    EXPECT_EQ(frame.ComboBoxQuality->currentText(), "80");
    frame.cbScannerList->setCurrentIndex(frame.cbScannerList->findText("test:0"));
    ASSERT_GE(frame.cbScannerList->currentIndex(), 0);
    frame.cbScannerListChange();
    frame.btnSaveScanSettingClick();
    EXPECT_EQ(ini.ReadString("SCANNER", "NAME"), "test:0");
    EXPECT_EQ(ini.ReadString("SCANNER", "INSERTIMAGEPLACE"), "3");
    EXPECT_EQ(ini.ReadString("SCANNER", "DPI"), "2");
    EXPECT_EQ(ini.ReadString("SCANNER", "QUALITY"), "1");
}

// One press of Scan: a flatbed gives one page, the feeder (chosen in the scanner dialog) every
// page it holds until it says it is empty.
TEST_F(TSaneTest, ScanTakesOnePageFromTheFlatbedAndEveryPageFromTheFeeder) {
    TProfileIniFile ini(Program + "DOCIMAGESCAN.INI");
    ini.WriteString("SCANNER", "NAME", "test:0");
    ini.WriteString("SCANNER", "INSERTIMAGEPLACE", "4");
    // An earlier test in the same process may have left the device on its feeder, and then the
    // first press would bring ten pages instead of one.
    StartOnTheFlatbed();
    OpenDeal("D0000014");
    Frame().bbScanClick();
    EXPECT_EQ(Frame().Pages->Count(), 1) << Messages.Texts().join("|").toStdString();
    Frame().bbScanClick();
    EXPECT_EQ(Frame().Pages->Count(), 2) << "each press one page";
    // The test stores no resolution, so 200 is what the scan falls back on.
    EXPECT_EQ(Frame().FScannedImgDPI, 200);

    ini.WriteString("SCANNER", "SHOWSCANNERDIALOG", "1");
    // Prepared before the scan, because the call below does not return while the dialog is open.
    // The source box is found by its entry: findText gives -1 for boxes without it, and those are
    // left alone.
    auto chooseFeeder = TModalCloser::AnswerNext<QDialog>([](QDialog& dialog) {
        for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
            const int feeder = box->findText("Automatic Document Feeder");
            if (feeder >= 0)
                box->setCurrentIndex(feeder);
        }
        dialog.accept();
    });
    Frame().bbScanClick();
    EXPECT_EQ(chooseFeeder->Closed, 1);
    // Two pages from the flatbed and ten from the feeder.
    EXPECT_EQ(Frame().Pages->Count(), 12) << "the feeder's ten pages";
    EXPECT_EQ(Frame().SelectedIndex(), 0);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
}

// The first Scan opens the options; the scanner chosen and tested there (the test reads its
// feeder) is saved as the window shows it and scans at once, one page from its flatbed.
TEST_F(TSaneTest, TheScannerSavedInTheOptionsScansRightAway) {
    StartOnTheFlatbed();
    OpenDeal("D0000016");
    // Acts as the clerk inside the options window. The test scan comes before the save on purpose:
    // it uses the feeder, and the scan that follows must still take a single page from the
    // flatbed.
    auto answer = TModalCloser::AnswerNext<TfrmDocImageOptions>([](TfrmDocImageOptions& options) {
        TfraDocImageOptions& frame = *options.fraDocImageOptions1;
        frame.cbScannerList->setCurrentIndex(frame.cbScannerList->findText("test:0"));
        frame.cbScannerListChange();
        frame.ComboBoxResolution->setCurrentIndex(frame.ComboBoxResolution->findText("300 DPI"));
        frame.ComboBoxQuality->setCurrentIndex(frame.ComboBoxQuality->findText("90"));
        frame.bbTestScanClick();
        options.fraDocImageOptions1btnSaveScanSettingClick();
    });
    Frame().bbScanClick();
    EXPECT_EQ(answer->Closed, 1);
    // Exactly one message, the one asking for the options; neither the test scan nor the real scan
    // after saving adds another.
    ASSERT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(Messages.Texts()[0], "Scanner settings are different than connected scanner.\r\nPlease update scanner options");
    TProfileIniFile ini(Program + "DOCIMAGESCAN.INI");
    EXPECT_EQ(ini.ReadString("SCANNER", "NAME"), "test:0");
    EXPECT_EQ(ini.ReadString("SCANNER", "DPI"), "1") << "300 DPI is the second resolution";
    EXPECT_EQ(ini.ReadString("SCANNER", "QUALITY"), "2") << "90 is the third quality";
    EXPECT_EQ(Frame().Pages->Count(), 1);
    EXPECT_EQ(Frame().FScannedImgDPI, 300);
}

TEST_F(TSaneTest, ScanWithoutAConfiguredScannerAsksForTheOptions) {
    OpenDeal("D0000015");
    // The options window opens; cancelling it leaves no scanner named.
    TModalCloser::CloseLater(200);
    Frame().bbScanClick();
    EXPECT_FALSE(QFile::exists(Program + "DOCIMAGESCAN.INI")) << "cancelling writes nothing";
    ASSERT_GE(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts().first(), "Scanner settings are different than connected scanner.\r\nPlease update scanner options");
}

} // namespace

// SANE's test backend leaks its read buffers when a scan ends in an error status; that library
// is not ours, so its allocations are left out of the leak report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }
