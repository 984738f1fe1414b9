// The entry form's Documents page and its online deal export (TfrmRegEntry, continued).
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>

#include "database/engine/DataSet.h"
#include "database/modules/RegDataModule.h"
#include "registration/documents/DealFieldsText.h"
#include "registration/entry/DocImageThread.h"
#include "registration/documents/OstrelExport.h"
#include "registration/entry/RegDocuments.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/documents/frameDocImaging.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/QuorTypes.h"
#include "shell/forms/MapComboBox.h"

// TRegDocuments is handed a reference to the frame, so the frame has to exist first. The three
// actions must already be in Actions under these names, since value() gives a null pointer for a
// name it does not find.
void TfrmRegEntry::BuildDocumentsPage(QGridLayout* grid) {
    frameDocImaging1 = new TframeDocImaging(Sheet(TRegPage::Documents));
    frameDocImaging1->RegTbl = &Dm.RegTbl;
    grid->addWidget(frameDocImaging1, 0, 0);
    grid->setRowStretch(0, 1);
    Documents = std::make_unique<TRegDocuments>(*this, *frameDocImaging1);
    QAction* submit = Actions.value(QStringLiteral("actSubmitDocs"));
    QAction* status = Actions.value(QStringLiteral("actDocsStatus"));
    QAction* ostrel = Actions.value(QStringLiteral("actSendToOstrel"));
    connect(submit, &QAction::triggered, this, [this] { Documents->ActionSubmitDocsExecute(); });
    connect(status, &QAction::triggered, this, [this] { Documents->ActionGetDocsStatusExecute(); });
    connect(ostrel, &QAction::triggered, this, [this] { actSendToOstrelExecute(); });
    // Qt reports index -1 when no tab is current, and widget(-1) is null, hence the first test.
    // The frame lies deeper than the tab's own widget, so the page is recognised by ancestry and
    // not by comparing pointers.
    connect(RegEntryPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (RegEntryPageControl->widget(index) && RegEntryPageControl->widget(index)->isAncestorOf(frameDocImaging1)) {
            Documents->EnsureDocumentTypes();
            Documents->StartDocumentProgress();
        }
    });
}

void TfrmRegEntry::DocumentsDealLoaded() {
    QAction* submit = Actions.value(QStringLiteral("actSubmitDocs"));
    QAction* status = Actions.value(QStringLiteral("actDocsStatus"));
    // The widget the tab control knows is two parents above the sheet. If the nesting of the
    // sheets changes, indexOf gives -1 and the page counts as not shown.
    const int page = RegEntryPageControl->indexOf(Sheet(TRegPage::Documents)->parentWidget()->parentWidget());
    const bool shown = page >= 0 && RegEntryPageControl->isTabVisible(page);
    if (shown) {
        // The flag is up only for this one call, which passes on the status just loaded with the
        // deal.
        Documents->IsUpdateFromRegEntry = true;
        Documents->UpdateDocumentStatus(RegFields.DocStatus);
        Documents->IsUpdateFromRegEntry = false;
    } else {
        submit->setVisible(false);
        status->setVisible(false);
    }
    // An open deal whose status is empty or "N" leaves the action enabled; "Y" or anything
    // beginning with it disables it.
    Actions.value(QStringLiteral("actSendToOstrel"))->setEnabled(OpenIndex >= 0 && !RegFields.TransactionStatus.startsWith(u'Y'));
    StartDocumentLoader();
    // currentChanged does not fire when another deal is loaded while this page is already in
    // front, so the progress is started here too.
    if (page >= 0 && RegEntryPageControl->currentIndex() == page)
        Documents->StartDocumentProgress();
}

void TfrmRegEntry::StartDocumentLoader() {
    const TRegEntryServices& services = TRegEntryServices::Current();
    if (!Documents || !services.LoadDocs || !services.LoadDocs() || OpenIndex < 0)
        return;
    const QString control = ControlCombo->currentText();
    TDocImageThread* running = Documents->Loader();
    // A loader already running for this control number is left alone; one running for another
    // number does not hold this deal back. SalvageTitleOnly below is enough by itself, whatever
    // the station or status.
    const bool byStatus = (!running || running->FControlNum != control) && !services.FniStation() &&
                          Dm.RegTbl.Active() && RegEntryRules::WorksDocuments(RegFields.TransactionStatus);
    if (!(byStatus || RegFields.SalvageTitleOnly))
        return;
    if (RegFields.PlateTagCode.isEmpty() || RegFields.TransactionStatus.isEmpty() || RegFields.Control.trimmed().isEmpty())
        return;
    Documents->StartDocumentLoader(control);
}

void TfrmRegEntry::CloseDocuments() {
    // Documents is made in BuildDocumentsPage, so a form closed before that has nothing to end.
    if (Documents)
        Documents->FormClosing();
}

QString TfrmRegEntry::BuildDealFieldsText() const {
    // Two steps: the outer lambda fixes the combo's name, the inner one turns a code into that
    // combo's display text. Only the pointer to the name is captured, so callers must pass string
    // literals. A missing combo, an empty code or an unlisted code gives an empty string.
    const auto lookup = [this](const char* comboName) {
        return [this, comboName](const QString& code) {
            const auto* combo = qobject_cast<const QComboBox*>(Control(QString::fromLatin1(comboName)));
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
    return TDealFieldsText::BuildDealFieldsText([this](const QString& column) { return Field(column); },
                                                lookup("MapComboBoxFuel"), lookup("cbVehBody"));
}

void TfrmRegEntry::actSendToOstrelExecute() {
    // The enabled state is tested again because the handler can also be called directly.
    if (OpenIndex < 0 || !Actions.value(QStringLiteral("actSendToOstrel"))->isEnabled())
        return;
    // A deal that could not be saved is not sent as it was before the clerk's changes.
    if (!SaveCurrentDeal())
        return;
    if (!LocateDeal(RegFields.Control))
        return;
    TOstrelExport exporter(TOstrelExport::DocServicesContext());
    if (!exporter.Send(Field(QStringLiteral("VehVIN")), BuildDealFieldsText()))
        return;
    // The time is stamped only after Send has succeeded, and the second save below is what stores
    // it with the deal.
    if (auto* stamp = qobject_cast<QLineEdit*>(Control(QStringLiteral("edOstrelTimeStamp"))))
        stamp->setText(QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    SaveCurrentDeal();
}
