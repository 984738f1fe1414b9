/*
 * Builds the Documents page and keeps it in step with the shown deal. Build creates the imaging
 * frame and the documents object and connects the actions, so it must run before DealLoaded. After
 * each load, DealLoaded sets the status and the actions and lets StartLoader decide whether
 * documents are fetched. SendToOstrel is a separate path: it saves the deal, exports its text and
 * saves again with a time stamp.
 */
#include "registration/entry/RegEntryDocsPage.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>

#include "database/engine/DataSet.h"
#include "database/modules/RegDataModule.h"
#include "registration/documents/DealFieldsText.h"
#include "registration/documents/OstrelExport.h"
#include "registration/documents/frameDocImaging.h"
#include "registration/entry/DocImageThread.h"
#include "registration/entry/RegDocuments.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/QuorTypes.h"
#include "shell/forms/MapComboBox.h"

// Needs the form's actions, page control and Documents sheet to exist already, since it connects
// to them. The frame gets its table before the documents object is built on it. The handlers
// capture this object, so it must live as long as the form can raise those signals.
void TRegEntryDocsPage::Build(QGridLayout* grid) {
    Form.frameDocImaging1 = new TframeDocImaging(Form.Sheet(TRegPage::Documents));
    Form.frameDocImaging1->RegTbl = &Form.Dm.RegTbl;
    grid->addWidget(Form.frameDocImaging1, 0, 0);
    grid->setRowStretch(0, 1);
    Form.Documents = std::make_unique<TRegDocuments>(Form, *Form.frameDocImaging1);
    QAction* submit = Form.Actions.value(QStringLiteral("actSubmitDocs"));
    QAction* status = Form.Actions.value(QStringLiteral("actDocsStatus"));
    QAction* ostrel = Form.Actions.value(QStringLiteral("actSendToOstrel"));
    QObject::connect(submit, &QAction::triggered, &Form,
                     [this] { Form.Documents->ActionSubmitDocsExecute(); });
    QObject::connect(status, &QAction::triggered, &Form,
                     [this] { Form.Documents->ActionGetDocsStatusExecute(); });
    QObject::connect(ostrel, &QAction::triggered, &Form, [this] { Form.actSendToOstrelExecute(); });
    // Recognises the page by asking whether it contains the frame, so the tab order may change.
    // Document types and progress wait until the clerk opens the page.
    QObject::connect(Form.RegEntryPageControl, &QTabWidget::currentChanged, &Form, [this](int index) {
        if (Form.RegEntryPageControl->widget(index) &&
            Form.RegEntryPageControl->widget(index)->isAncestorOf(Form.frameDocImaging1)) {
            Form.Documents->EnsureDocumentTypes();
            Form.Documents->StartDocumentProgress();
        }
    });
}

void TRegEntryDocsPage::DealLoaded() {
    QAction* submit = Form.Actions.value(QStringLiteral("actSubmitDocs"));
    QAction* status = Form.Actions.value(QStringLiteral("actDocsStatus"));
    // The tab control knows its pages by their outermost widget, and the sheet sits two levels
    // below that. Another nesting of the sheet would give -1 here, and the page would count as not
    // shown.
    const int page =
        Form.RegEntryPageControl->indexOf(Form.Sheet(TRegPage::Documents)->parentWidget()->parentWidget());
    const bool shown = page >= 0 && Form.RegEntryPageControl->isTabVisible(page);
    if (shown) {
        // Raised for this one call, so that the documents object can tell a status set by loading
        // a deal from one that arises elsewhere.
        Form.Documents->IsUpdateFromRegEntry = true;
        Form.Documents->UpdateDocumentStatus(Form.RegFields.DocStatus);
        Form.Documents->IsUpdateFromRegEntry = false;
    } else {
        submit->setVisible(false);
        status->setVisible(false);
    }
    // Needs an open deal, and a letter starting with "Y" rules the export out. SendToOstrel tests
    // this enabled state again.
    Form.Actions.value(QStringLiteral("actSendToOstrel"))
        ->setEnabled(Form.OpenIndex >= 0 && !Form.RegFields.TransactionStatus.startsWith(u'Y'));
    StartLoader();
    // Changing deals with the page already in front raises no tab change, so the handler connected
    // in Build would not start the progress.
    if (page >= 0 && Form.RegEntryPageControl->currentIndex() == page)
        Form.Documents->StartDocumentProgress();
}

// Does nothing without the documents object, a LoadDocs service that answers true and an open
// deal.
void TRegEntryDocsPage::StartLoader() {
    const TRegEntryServices& services = TRegEntryServices::Current();
    if (!Form.Documents || !services.LoadDocs || !services.LoadDocs() || Form.OpenIndex < 0)
        return;
    const QString control = Form.ControlCombo->currentText();
    TDocImageThread* running = Form.Documents->Loader();
    const bool byStatus = (!running || running->FControlNum != control) && !services.FniStation() &&
                          Form.Dm.RegTbl.Active() &&
                          RegEntryRules::WorksDocuments(Form.RegFields.TransactionStatus);
    if (!(byStatus || Form.RegFields.SalvageTitleOnly))
        return;
    // Applies to both cases: a deal with no tag code, letter or control number is not loaded.
    if (Form.RegFields.PlateTagCode.isEmpty() || Form.RegFields.TransactionStatus.isEmpty() ||
        Form.RegFields.Control.trimmed().isEmpty())
        return;
    Form.Documents->StartDocumentLoader(control);
}

void TRegEntryDocsPage::Close() {
    // The documents object is absent when Build has not run.
    if (Form.Documents)
        Form.Documents->FormClosing();
}

// Reads the table's current row, so the caller must locate the deal first. The two lookups turn
// fuel and body codes into the texts of the form's lists.
QString TRegEntryDocsPage::DealFieldsText() const {
    // Returns a function bound to one combo box. It keeps just the name's pointer, so the name
    // must outlive it, as a literal does. A missing combo, an empty code or an unlisted code gives
    // an empty text.
    const auto lookup = [this](const char* comboName) {
        return [this, comboName](const QString& code) {
            const auto* combo = qobject_cast<const QComboBox*>(Form.Control(QString::fromLatin1(comboName)));
            if (!combo || code.isEmpty())
                return QString();
            const int at = TMapComboBox::FindItem(combo, QString(), code);
            if (at < 0)
                return QString();
            QString display, itemCode;
            TMapComboBox::GetItemParts(combo, at, display, itemCode);
            return display;
        };
    };
    return TDealFieldsText::BuildDealFieldsText([this](const QString& column) { return Form.Field(column); },
                                                lookup("MapComboBoxFuel"), lookup("cbVehBody"));
}

void TRegEntryDocsPage::SendToOstrel() {
    if (Form.OpenIndex < 0 || !Form.Actions.value(QStringLiteral("actSendToOstrel"))->isEnabled())
        return;
    // A deal that could not be saved is not sent as it was before the clerk's changes.
    if (!Form.SaveCurrentDeal())
        return;
    // The export reads the row, not the controls, so the row must be this deal's after the save.
    if (!Form.LocateDeal(Form.RegFields.Control))
        return;
    TOstrelExport exporter(TOstrelExport::DocServicesContext());
    // A failed export leaves without a stamp, so the time shown stays that of the last successful
    // one.
    if (!exporter.Send(Form.Field(QStringLiteral("VehVIN")), DealFieldsText()))
        return;
    if (auto* stamp = qobject_cast<QLineEdit*>(Form.Control(QStringLiteral("edOstrelTimeStamp"))))
        stamp->setText(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    // The stamp was put in the edit after the first save, so a second one is needed to store it.
    Form.SaveCurrentDeal();
}
