/*
 * Opens the registration entry form over real tables in a test folder, with the services around it
 * replaced by recorders. SetUp registers the editor and entry services and adds ZIP codes; a test
 * then creates rows with Deal, opens the form with Open or OpenShown, and reads saved values back
 * with Column. The service callbacks write to the fixture's own members, which tests set
 * beforehand to steer an answer or read afterwards to check a call. TearDown deletes the form
 * before it takes the services away.
 */
#pragma once
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "database/editors/EditorServices.h"
#include "database/modules/ModulesFixture.h"
#include "database/engine/Query.h"
#include "database/modules/RegRecord.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/CodeTables.h"
#include "shell/StringResources.h"
#include "shell/forms/MapComboBox.h"

// A station with one company, the edition's code tables, a few ZIP codes and a recording
// inventory and name-inquiry service, on which the entry form opens over listed deals.
class TRegEntryTest : public TModulesTest {
protected:
    struct TInvCall {
        QChar Status;
        QString Serial, Type, Control;
    };

    void SetUp() override {
        TModulesTest::SetUp();
        Create(Env.DataPath, {ttInsco, ttInvSel});
        Edition = LoadStringLibrary(BinFolder(), "PlatewellSr.DLL");
        Common = LoadStringLibrary(BinFolder(), "MarlowCOMST.DLL");
        TEditorServices editor;
        editor.CodeTable = [this](const QString& table, int flag, bool mapList) {
            return ReadCodeTable(Edition, Common, table, flag, mapList);
        };
        TEditorServices::Set(editor);
        // Notes the call and answers false each time; the date and the last text are not kept.
        Services.InvUpdate = [this](QChar status, const QString& serial, const QString& type, const QDateTime&,
                                    const QString& control, const QString&) {
            InvCalls << TInvCall{status, serial, type, control};
            return false;
        };
        Services.InqPrint = [this] { return InqPrint; };
        Services.SetInqPrint = [this](int v) { InqPrint = v; };
        // The request is noted before anything can fail, so inquiries that throw or find nothing
        // count too. With no InquiryAnswer set, it returns false and leaves the caller's record as
        // it was.
        Services.GetNameInquiry = [this](TInqRec& rec) {
            Inquiries << rec;
            if (InquiryThrows)
                throw std::runtime_error("host link failed");
            if (!InquiryAnswer)
                return false;
            // Taken before the answer overwrites the record: asked for 5551 and answered without a
            // number, the caller still gets 5551 back.
            const QString custNo = rec.CustNo;
            rec = *InquiryAnswer;
            if (rec.CustNo.isEmpty())
                rec.CustNo = custNo;
            return true;
        };
        Services.CompanyType = [] { return QStringLiteral("D"); };
        Services.FormClosed = [this] { ++Closed; };
        TRegEntryServices::Set(Services);
        TDatabase& tbls = TDatabase::ForFolder(Env.TblsPath);
        Insert(tbls, "ZipCodes", {{"ZipCode", "00101"}, {"City", "ELMTOWN"}, {"State", "QZ"}, {"County", "04"}});
        Insert(tbls, "ZipCodes", {{"ZipCode", "00102"}, {"City", "OAKDALE"}, {"State", "QZ"}, {"County", "07"}});
        // 00102 has two rows and 00101 one, so a look-up can meet both a choice of cities and a
        // single one.
        Insert(tbls, "ZipCodes", {{"ZipCode", "00102"}, {"City", "PINEVILLE"}, {"State", "QZ"}, {"County", "07"}});
    }

    void TearDown() override {
        // The form goes first, while its services and tables are still there. Form is null if the
        // form was never opened or is already deleted, and deleting null does nothing.
        delete Form.data();
        // The registered callbacks capture this fixture, so empty services replace them before it
        // is destroyed.
        TRegEntryServices::Set(TRegEntryServices());
        TEditorServices::Set(TEditorServices());
        TModulesTest::TearDown();
    }

    // A new deal (one step: J/REGT) with the given column values.
    void Deal(const QString& control, const QList<std::pair<QString, QString>>& values = {}) {
        TRegDataModule& dm = NewDeal(control);
        if (!values.isEmpty()) {
            dm.RegTbl.Locate("Control", control);
            dm.RegTbl.Edit();
            for (const auto& [name, value] : values)
                dm.RegTbl.FieldByName(name).SetAsString(value);
            dm.RegTbl.Post();
        }
    }

    // Removes a deal's main row behind the form's back, as another station would.
    void DeleteDeal(const QString& control) {
        // Uses a query of its own, so the module's table is not moved and the companion row in
        // QzRegt2 stays.
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("DELETE FROM QzRegt WHERE Control = :c");
        q.SetParam("c", control);
        q.ExecSQL();
    }

    // The deals must exist already. The list and its letters are filled before the form is made
    // and activated, and RegTbl is left at the last deal located.
    TfrmRegEntry& Open(const QStringList& controls) {
        TRegDataModule& dm = Module();
        dm.RegSelList = controls;
        dm.RegSelStatus.clear();
        for (const QString& c : controls) {
            dm.RegTbl.Locate("Control", c);
            const QString letter = dm.RegTbl.FieldByName(u"TransactionStatus").AsString();
            // Runs parallel to RegSelList, one number per deal in the same order: J gives 74, an
            // empty letter 0.
            dm.RegSelStatus << (letter.isEmpty() ? 0 : int(letter.at(0).unicode()));
        }
        // Form keeps only the latest form, so a test that opens another deletes the earlier one
        // first.
        Form = new TfrmRegEntry(dm);
        Form->FormActivate();
        return *Form;
    }

    // Deal A0000001 alone in a shown, active form, on the page given: as a clerk keys it.
    TfrmRegEntry& OpenShown(TRegPage page) {
        Deal("A0000001");
        TfrmRegEntry& form = Open({"A0000001"});
        form.show();
        QApplication::setActiveWindow(&form);
        form.RegEntryPageControl->setCurrentIndex(int(page));
        return form;
    }

    // Reads through a table of its own, so the module's place is kept and the value is the stored
    // one, deciphered, not what the form shows unsaved. A missing row gives a text that cannot be
    // taken for an empty column.
    QString Column(const QString& control, const QString& column, bool companion = false) {
        TEncTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(companion ? "QzRegt2" : "QzRegt");
        t.Open();
        if (!t.Locate("Control", control))
            return "<missing>";
        return t.FieldByName(column).AsString();
    }

    // The name inquiry's answer of an individual owner.
    static TInqRec Individual(const QString& lastName, const QString& firstName) {
        TInqRec answer;
        answer.NameType = QStringLiteral("I");
        answer.LastName = lastName;
        answer.FirstName = firstName;
        return answer;
    }

    // These three need an open form, and give null when the named control is of another class.
    QLineEdit* Edit(const char* name) { return qobject_cast<QLineEdit*>(Form->Control(name)); }
    TMapComboBox* Map(const char* name) { return qobject_cast<TMapComboBox*>(Form->Control(name)); }
    QComboBox* Combo(const char* name) { return qobject_cast<QComboBox*>(Form->Control(name)); }

    TModuleHandle Edition = 0, Common = 0;
    TRegEntryServices Services;
    QList<TInvCall> InvCalls;
    QList<TInqRec> Inquiries;
    std::optional<TInqRec> InquiryAnswer;
    bool InquiryThrows = false;
    // Starts at 2 so that a test can tell whether a look-up put the setting back.
    int InqPrint = 2;
    int Closed = 0;
    QPointer<TfrmRegEntry> Form;
};
