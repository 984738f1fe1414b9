/*
 * Collects the numbers, and a dealer where needed, into the caller's parameter record and runs one
 * import from it. The constructor reads the configuration to settle the kind of number and whether
 * a dealer must be picked; ImportClick checks the memo, completes Params and runs the import,
 * which reports progress through a callback. Params is a reference, so the record must outlive the
 * dialog. Bad input keeps the dialog open, while a finished run closes it, after a reported
 * failure too.
 */
#include "dealersys/import/frmOrvinDirectImport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Table.h"
#include "dealersys/import/DealImportServices.h"
#include "platform/Messages.h"

TfrmOrvinDirectImport::TfrmOrvinDirectImport(TDealImportParams& params, const QString& companyFolder, QWidget* parent)
    : QDialog(parent), Params(params), Company(companyFolder) {
    setWindowTitle(QStringLiteral("Direct Import Request"));
    const TDealImportConfig config = TDealImportServices::Current().CurrentConfig();
    QString word = QStringLiteral("Stock");
    IdType = QStringLiteral("StockNumber");
    // DN gives DealNumber and the label word Deal, SN gives StockNumber and Stock. Any other
    // setting still sends StockNumber, but the label names neither kind.
    if (config.DirectImpDefaultImportBy == QLatin1String("DN")) {
        word = QStringLiteral("Deal");
        IdType = QStringLiteral("DealNumber");
    } else if (config.DirectImpDefaultImportBy != QLatin1String("SN")) {
        word.clear();
    }
    auto* layout = new QVBoxLayout(this);
    Panel = new QWidget(this);
    auto* panelRow = new QHBoxLayout(Panel);
    panelRow->addWidget(new QLabel(QStringLiteral("Consolidated Dealer:"), Panel));
    DealerBox = new QComboBox(Panel);
    panelRow->addWidget(DealerBox, 1);
    layout->addWidget(Panel);
    layout->addWidget(new QLabel(QStringLiteral("%1 Number(s) separated by comma or  New line").arg(word), this));
    Memo = new QPlainTextEdit(this);
    Memo->setToolTip(QStringLiteral("Please Enter Stock/Deal number(s)"));
    layout->addWidget(Memo);
    LblError = new QLabel(this);
    LblError->setVisible(false);
    layout->addWidget(LblError);
    LblProgress = new QLabel(this);
    LblProgress->setVisible(false);
    layout->addWidget(LblProgress);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Progress->setVisible(false);
    layout->addWidget(Progress);
    auto* buttons = new QHBoxLayout;
    BtnImport = new QPushButton(QStringLiteral("&Import"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(BtnImport);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(BtnImport, &QPushButton::clicked, this, [this] { ImportClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    Params.ConsolidatedCompany = config.CompanyType == QLatin1String("C");
    if (Params.ConsolidatedCompany) {
        TTable dealers;
        dealers.SetDatabaseName(Company);
        dealers.SetTableName(MarlowTableName(ttConsDealer));
        dealers.Open();
        for (dealers.First(); !dealers.Eof(); dealers.Next())
            DealerBox->addItem(dealers.FieldByName(QStringLiteral("DealerName")).AsString(),
                               dealers.FieldByName(QStringLiteral("DealerId")).AsInteger());
        // Adding items to an empty box selects the first one. Clearing that and disabling the
        // button makes the user choose a dealer, instead of importing for whichever came first in
        // the table.
        DealerBox->setCurrentIndex(-1);
        BtnImport->setEnabled(false);
        connect(DealerBox, &QComboBox::currentTextChanged, this,
                [this](const QString& text) { BtnImport->setEnabled(!text.isEmpty()); });
    } else {
        Panel->setVisible(false);
    }
}

// Joins the lines even when one is invalid, so joined is filled on false as well. Empty lines at
// the end are dropped, but one in between stays as an empty entry: 12, a blank line and 34 give
// 12,,34. Spaces are invalid, and the limit of 128 keeps out accented letters, which
// isLetterOrNumber alone would accept.
bool TfrmOrvinDirectImport::JoinNumbers(const QString& text, QString& joined) {
    QStringList lines;
    bool valid = true;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString l = line;
        l.remove(QLatin1Char('\r'));
        for (const QChar c : l)
            if (c != QLatin1Char(',') && !(c.unicode() < 128 && c.isLetterOrNumber()))
                valid = false;
        lines << l;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    joined = lines.join(QLatin1Char(','));
    return valid;
}

void TfrmOrvinDirectImport::ImportClick() {
    QString numbers;
    const bool valid = JoinNumbers(Memo->toPlainText(), numbers);
    // Without its commas the text shows whether there is a number at all: a memo holding just ",,"
    // counts as empty.
    if (numbers.remove(QLatin1Char(',')).isEmpty() && valid) {
        LblError->setText(QStringLiteral("Stock/Deal Number(s) is not entered."));
        LblError->setVisible(true);
        return;
    }
    if (!valid) {
        LblError->setText(QStringLiteral("Stock/Deal Number(s) entered not valid."));
        LblError->setVisible(true);
        return;
    }
    // The test above removed the commas from numbers, so the text is joined again; otherwise 12,34
    // would go out as 1234.
    JoinNumbers(Memo->toPlainText(), numbers);
    LblError->setVisible(false);
    Params.DealIdType = IdType;
    Params.DealIDStockNum = numbers;
    const TDealImportServices& services = TDealImportServices::Current();
    const TDealImportConfig config = services.CurrentConfig();
    if (Params.ConsolidatedCompany && DealerBox->currentIndex() >= 0) {
        TTable dealers;
        dealers.SetDatabaseName(Company);
        dealers.SetTableName(MarlowTableName(ttConsDealer));
        dealers.Open();
        // The box keeps the DealerId as item data, which finds the row again here; without a
        // match, CMFNum and ConCMFName keep the values they had.
        if (dealers.Locate(QStringLiteral("DealerId"), DealerBox->currentData())) {
            Params.CMFNum = dealers.FieldByName(QStringLiteral("DealerNo")).AsString();
            Params.ConCMFName = dealers.FieldByName(QStringLiteral("DealerName")).AsString();
        }
    }
    // Comes after the dealer lookup so that it is handed the chosen dealer's CMFNum.
    if (services.OrvinSettings)
        services.OrvinSettings(Params.CMFNum, Params.EnterPriseID, Params.StoreID, Params.ImportDMS);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TOrvinDirectImport run(Params, QFileInfo(config.ProgramFolder + QStringLiteral("/OrvinImport.ini")).absoluteFilePath(),
                               services.OrvinRequest);
        const bool ok = run.Execute([this](int current, int total) {
            LblProgress->setText(QStringLiteral("Importing %1 of %2 Deal(s)").arg(current).arg(total));
            LblProgress->setVisible(true);
            Progress->setVisible(true);
            Progress->setMaximum(total);
            // Counts the calls instead of using current: from 0, three calls with a total of 3
            // fill the bar.
            Progress->setValue(Progress->value() + 1);
        });
        if (!ok)
            TMessages::Instance().MessageDlg(QStringLiteral("Direct import Failed!"), TMsgKind::Error, TMsgButtons::Ok);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QStringLiteral("Direct import Failed!\r\n") + QString::fromUtf8(e.what()),
                                         TMsgKind::Error, TMsgButtons::Ok);
    }
    // Reached after a failed run too, since the failures handled above just show a message.
    if (Params.ConsolidatedCompany && services.SetDirectImpConsolidated)
        services.SetDirectImpConsolidated(Params.ConCMFName);
    QApplication::restoreOverrideCursor();
    Done = true;
    accept();
}
