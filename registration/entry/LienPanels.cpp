/*
 * Keeps the form's two lien panels in step with the lienholder queries and table. Controls are
 * found by name patterns in which %1 is the lien number, 1 or 2, so one set of methods serves both
 * panels. Combo, button and focus signals lead into the handlers, which read and write the
 * controls through Value and SetValue. Filling is raised around writes made by the code, because
 * they would otherwise set off the same text handlers as typing. Lookup stores the chosen
 * lienholder before CustNoChanged fetches its address, so that order matters.
 */
#include "registration/entry/LienPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "database/engine/Transaction.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "registration/lienholder/LienHolder.h"
#include "registration/lienholder/frmAddLienHolder.h"
#include "registration/entry/frmRegEntry.h"

namespace {
// LienOf takes a widget as part of a lien only through these names. Moving the focus to a control
// left out of the list counts as leaving the panel.
const char* const LienControls[] = {"MapComboBoxLien%1Type", "cbLien%1LastName", "cbLien%1CustNo", "edLien%1Address",
                                    "mcbLien%1City",        "mcbLien%1State",   "edLien%1Zip",    "deLien%1Date",
                                    "EditLien%1DL",         "EditLien%1First",  "EditLien%1Middle", "EditLien%1Suffix",
                                    "btn%1Lookup"};
}

// The form is the QObject parent and deletes this object with itself. A control that is absent or
// of another class fails its cast and is left unconnected.
TLienPanels::TLienPanels(TfrmRegEntry& form, TRegDataModule& dm) : QObject(&form), Form(form), Dm(dm) {
    for (int lien : {1, 2}) {
        if (auto* button = qobject_cast<QPushButton*>(Control("btn%1Lookup", lien)))
            connect(button, &QPushButton::clicked, this, [this, lien] { LookupClick(lien); });
        if (auto* name = qobject_cast<QComboBox*>(Control("cbLien%1LastName", lien)))
            connect(name, &QComboBox::currentTextChanged, this, [this, lien] { NameChanged(lien); });
        if (auto* custNo = qobject_cast<QComboBox*>(Control("cbLien%1CustNo", lien)))
            connect(custNo, &QComboBox::currentTextChanged, this, [this, lien] { CustNoChanged(lien); });
    }
    // Entering and leaving a lien panel is the focus moving into or out of its controls.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // Qt passes null when the focus comes from or goes to no widget of this application,
            // and LienOf answers 0 for it. Going from lien 1 straight to lien 2 runs PanelExit(1)
            // before PanelEnter(2).
            const int from = LienOf(old), to = LienOf(now);
            if (from == to)
                return;
            if (from)
                PanelExit(from);
            if (to)
                PanelEnter(to);
        });
}

QWidget* TLienPanels::Control(const QString& pattern, int lien) const { return Form.Control(pattern.arg(lien)); }

QString TLienPanels::Value(const QString& pattern, int lien) const {
    QWidget* control = Control(pattern, lien);
    return control ? Form.PartOf(control) : QString();
}

void TLienPanels::SetValue(const QString& pattern, int lien, const QString& value) {
    if (QWidget* control = Control(pattern, lien))
        Form.PutPart(control, value);
}

// Climbs the parent chain, so a widget nested in a listed control belongs to that control's lien.
// 0 means neither lien, which the focus handler tests as false.
int TLienPanels::LienOf(QWidget* widget) const {
    for (; widget; widget = widget->parentWidget())
        for (int lien : {1, 2})
            for (const char* pattern : LienControls)
                if (Control(QLatin1String(pattern), lien) == widget)
                    return lien;
    return 0;
}

// Index 1 is the second entry of the type list; a missing type box counts as no.
bool TLienPanels::TypeIsSecond(int lien) const {
    auto* type = qobject_cast<QComboBox*>(Control("MapComboBoxLien%1Type", lien));
    return type && type->currentIndex() == 1;
}

void TLienPanels::FillAddress(int lien, const QString& address, const QString& city, const QString& state,
                              const QString& zip) {
    SetValue("edLien%1Address", lien, address);
    SetValue("mcbLien%1City", lien, city);
    SetValue("mcbLien%1State", lien, state);
    SetValue("edLien%1Zip", lien, zip);
}

void TLienPanels::ReloadLists() {
    Dm.LoadLienHoldersToList();
    // A plain flag, not a counter: nothing called before it is cleared may raise and clear it
    // itself, or the handlers would wake too early.
    Filling = true;
    for (int lien : {1, 2}) {
        // Both texts are taken before the lists are refilled and put back afterwards, so a refill
        // cannot lose what the panel holds.
        const QString name = Value("cbLien%1LastName", lien), custNo = Value("cbLien%1CustNo", lien);
        if (auto* combo = qobject_cast<QComboBox*>(Control("cbLien%1LastName", lien)))
            Dm.LoadLienHolders(*combo);
        if (auto* combo = qobject_cast<QComboBox*>(Control("cbLien%1CustNo", lien)))
            Dm.LoadLienCustNo(*combo);
        SetValue("cbLien%1LastName", lien, name);
        SetValue("cbLien%1CustNo", lien, custNo);
    }
    Filling = false;
}

// Runs on each change of the text, so a half-typed name that matches no row leaves number and
// address untouched. The match is exact, case included, and the first row wins when names repeat.
void TLienPanels::NameChanged(int lien) {
    if (Filling || !TypeIsSecond(lien))
        return;
    QWidget* name = Control("cbLien%1LastName", lien);
    Form.ValChange(name);
    const QString text = Value("cbLien%1LastName", lien);
    Dm.sqLienName.Close();
    Dm.sqLienName.Open();
    for (Dm.sqLienName.First(); !Dm.sqLienName.Eof(); Dm.sqLienName.Next()) {
        if (Dm.sqLienName.FieldByName(u"LastName").AsString() != text)
            continue;
        // Without the flag, setting the number would run CustNoChanged, which would search again
        // and write the name back.
        Filling = true;
        FillAddress(lien, Dm.sqLienName.FieldByName(u"Address").AsString(), Dm.sqLienName.FieldByName(u"City").AsString(),
                    Dm.sqLienName.FieldByName(u"State").AsString(), Dm.sqLienName.FieldByName(u"ZIP").AsString());
        SetValue("cbLien%1CustNo", lien, Dm.sqLienName.FieldByName(u"CustNo").AsString());
        Filling = false;
        Form.ValChange(Control("cbLien%1CustNo", lien));
        return;
    }
}

void TLienPanels::CustNoChanged(int lien) {
    if (Filling || !TypeIsSecond(lien))
        return;
    Form.ValChange(Control("cbLien%1CustNo", lien));
    const QString text = Value("cbLien%1CustNo", lien);
    Dm.sqLienCustNo.Close();
    Dm.sqLienCustNo.Open();
    for (Dm.sqLienCustNo.First(); !Dm.sqLienCustNo.Eof(); Dm.sqLienCustNo.Next()) {
        if (Dm.sqLienCustNo.FieldByName(u"CustNo").AsString() != text)
            continue;
        Filling = true;
        FillAddress(lien, Dm.sqLienCustNo.FieldByName(u"Address").AsString(),
                    Dm.sqLienCustNo.FieldByName(u"City").AsString(), Dm.sqLienCustNo.FieldByName(u"State").AsString(),
                    Dm.sqLienCustNo.FieldByName(u"ZIP").AsString());
        SetValue("cbLien%1LastName", lien, Dm.sqLienCustNo.FieldByName(u"LastName").AsString());
        Filling = false;
        Form.ValChange(Control("cbLien%1LastName", lien));
        return;
    }
}

void TLienPanels::PanelEnter(int lien) { EnteredLien[lien] = Value("cbLien%1LastName", lien); }

void TLienPanels::PanelExit(int lien) {
    const QString name = Value("cbLien%1LastName", lien);
    // A name equal to the one noted on entry asks nothing: entering and leaving with SMITH is
    // silent, while changing it to JONES goes on to the table search.
    if (!name.isEmpty() && name != EnteredLien[lien] && TypeIsSecond(lien)) {
        if (!Dm.dtLien.Active())
            Dm.dtLien.Open();
        if (!Dm.dtLien.Locate(QStringLiteral("LastName"), name) &&
            TMessages::Instance().MessageDlg(
                QStringLiteral("New lienholder: %1. Save information in Lienholder Table?").arg(name),
                TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes) {
            // The other lien is read now and written back below, so reopening the shared queries
            // cannot disturb it.
            const int other = lien == 1 ? 2 : 1;
            const QString otherName = Value("cbLien%1LastName", other), otherCustNo = Value("cbLien%1CustNo", other);
            Dm.dtLien.Append();
            Dm.dtLien.FieldByName(u"LienholderId").SetAsInteger(Dm.GetNewLienID());
            Dm.dtLien.FieldByName(u"CustNo").SetAsString(Value("cbLien%1CustNo", lien));
            Dm.dtLien.FieldByName(u"LastName").SetAsString(name);
            Dm.dtLien.FieldByName(u"Address").SetAsString(Value("edLien%1Address", lien));
            Dm.dtLien.FieldByName(u"City").SetAsString(Value("mcbLien%1City", lien));
            Dm.dtLien.FieldByName(u"State").SetAsString(Value("mcbLien%1State", lien));
            Dm.dtLien.FieldByName(u"ZIP").SetAsString(Value("edLien%1Zip", lien));
            Dm.dtLien.Post();
            const QString storedName = Dm.dtLien.FieldByName(u"LastName").AsString();
            const QString storedCustNo = Dm.dtLien.FieldByName(u"CustNo").AsString();
            for (TQuery* query : {&Dm.sqLienName, &Dm.sqLienCode1, &Dm.sqLienCode2, &Dm.sqLienCustNo}) {
                query->Close();
                query->Open();
            }
            Filling = true;
            SetValue("cbLien%1LastName", lien, storedName);
            SetValue("cbLien%1CustNo", lien, storedCustNo);
            SetValue("cbLien%1LastName", other, otherName);
            SetValue("cbLien%1CustNo", other, otherCustNo);
            Filling = false;
        }
    }
    // The name left behind becomes the new baseline, also after the clerk answers No.
    EnteredLien[lien] = Value("cbLien%1LastName", lien);
}

void TLienPanels::LookupClick(int lien) {
    TfrmAddLienHolder dialog(&Form);
    dialog.edName->setText(Value("cbLien%1LastName", lien));
    dialog.edDMVCustNum->setText(Value("cbLien%1CustNo", lien));
    dialog.edAddress->setText(Value("edLien%1Address", lien));
    dialog.edCity->setText(Value("mcbLien%1City", lien));
    dialog.edState->setText(Value("mcbLien%1State", lien));
    dialog.edZip->setText(Value("edLien%1Zip", lien));
    const int result = dialog.exec();
    // Past this point the list holds at least one entry, so the fallback to entry 0 is valid when
    // none has the focus. mrYes accepts like mrOk and also marks a favourite.
    if ((result != mrOk && result != mrYes) || dialog.LienHolderList.Count() == 0)
        return;
    const TLienHolder* holder = dialog.FocusedLienHolder();
    if (!holder)
        holder = dialog.LienHolderList.GetLienHolder(0);
    // Must come before the number is set: it makes sure dtLien has the row, and its ReloadLists
    // puts the panel's old texts back.
    AddChosenLienholder(lien, *holder, result == mrYes);
    QWidget* custNo = Control("cbLien%1CustNo", lien);
    // The signal is muted and CustNoChanged called once by hand after ValidateMe, which also works
    // when the number is the same as before and no signal would come.
    Filling = true;
    SetValue("cbLien%1CustNo", lien, holder->Code);
    Filling = false;
    Form.ValidateMe(custNo);
    CustNoChanged(lien);
}

void TLienPanels::AddChosenLienholder(int lien, const TLienHolder& holder, bool favourite) {
    (void)lien;
    if (!Dm.dtLien.Active())
        Dm.dtLien.Open();
    // The customer number decides. A known row keeps its stored name and address and at most gains
    // the favourite mark; passing false does not remove a mark.
    if (Dm.dtLien.Locate(QStringLiteral("CustNo"), holder.Code)) {
        if (favourite) {
            Dm.dtLien.Edit();
            Dm.dtLien.FieldByName(u"Favorite").SetAsString(QStringLiteral("Y"));
            Dm.dtLien.Post();
        }
    } else {
        Dm.dtLien.Append();
        Dm.dtLien.FieldByName(u"LienholderId").SetAsInteger(Dm.GetNewLienID());
        Dm.dtLien.FieldByName(u"CustNo").SetAsString(holder.Code);
        Dm.dtLien.FieldByName(u"LastName").SetAsString(holder.Company);
        Dm.dtLien.FieldByName(u"Address").SetAsString(holder.Address);
        Dm.dtLien.FieldByName(u"City").SetAsString(holder.City);
        Dm.dtLien.FieldByName(u"State").SetAsString(holder.State);
        // Only the first five characters are kept: 12345-6789 is stored as 12345.
        Dm.dtLien.FieldByName(u"ZIP").SetAsString(holder.Zip.left(5));
        if (favourite)
            Dm.dtLien.FieldByName(u"Favorite").SetAsString(QStringLiteral("Y"));
        Dm.dtLien.Post();
        if (favourite)
            Dm.SaveLienFavorites();
    }
    ReloadLists();
}
