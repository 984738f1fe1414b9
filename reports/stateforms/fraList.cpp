/*
 * Shows the forms of a configuration as a column of rows under captions that line up with them. A
 * configuration is pushed down into the rows by position. A user's edit travels back up from the
 * row through RowChanged, first to the "all" boxes and then to the owner's handler. Filling the
 * rows fires the same notices as an edit, so the list drops them while its flag is set. Captions
 * decide the width of the first column, so the columns are measured again after every fill, and
 * the caption cells follow through OnColumnsChanged.
 */
#include "reports/stateforms/fraList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "reports/stateforms/DealTypeList.h"

// Builds one row per report, owned by this widget through Qt's parent link. The rows keep the
// address of the printer set and the list keeps a reference to the source, so both must outlive
// it; the report list is only counted here.
TfraList::TfraList(const TReportList& reports, const TPrinterSet& printers, const TPrinterSource& source, QWidget* parent)
    : QWidget(parent), m_source(source) {
    setObjectName(QStringLiteral("fraList1"));
    int top = 3;
    for (int i = 0; i < reports.Count(); ++i) {
        auto* row = new TfraPrinter(this);
        row->setObjectName(QStringLiteral("Printer%1").arg(i));
        row->SetPrinters(&printers);
        row->OnPrtChg = [this](const TPrinterDef& prt, QComboBox& paper) { FillPaper(prt, paper); };
        row->OnChange = [this](TNotifyReason why, const TChoiceItem& chc) { RowChanged(why, chc); };
        row->move(5, top);
        top += row->height() + 2;
        m_rows.push_back(row);
    }
    // A row is 24 pixels high plus a gap of 2, so both terms agree: 10 rows give 26 * 10 + 3 =
    // 263, and top ends at 263 as well.
    setMinimumHeight(std::max(26 * RowCount() + 3, top));
    LineUpColumns();
}

// Starts again from the default widths each time, so the report column narrows when a
// configuration with shorter captions follows. With the defaults the total is 700 for the columns
// plus 4 gaps of 6, which is 724, and the list asks for 734 with its 5 pixel borders.
void TfraList::LineUpColumns() {
    TfraPrinter::TColumnWidths widths = TfraPrinter::DefaultColumnWidths();
    for (const TfraPrinter* row : m_rows)
        widths[0] = std::max(widths[0], row->ReportWidthNeeded());
    const bool changed = widths != m_widths;
    m_widths = widths;
    int total = TfraPrinter::ColumnGap * (TfraPrinter::ColumnCount - 1);
    for (int width : widths)
        total += width;
    for (TfraPrinter* row : m_rows) {
        row->SetColumnWidths(widths);
        row->resize(total, row->height());
    }
    setMinimumWidth(5 + total + 5);
    // The scroll area doesn't resize the list, so the list has to size itself; its height never
    // shrinks here.
    resize(minimumWidth(), std::max(height(), minimumHeight()));
    // Told last, because the listener reads the new widths and the new minimum width.
    if (changed && OnColumnsChanged)
        OnColumnsChanged();
}

// Refills a row's paper box for a printer and selects the first bin. Rows call this with their own
// notices muted, so the refill isn't taken for a user's choice of paper.
void TfraList::FillPaper(const TPrinterDef& prt, QComboBox& paper) const {
    paper.clear();
    TBinList bins;
    try {
        TStateFormPrinters::LoadBins(m_source, prt, bins);
    } catch (const EPrinterBins&) {
        // A printer whose bins can't be read gets an empty box with no selection; clearing also
        // drops anything loaded before the failure.
        bins.Clear();
    }
    for (int i = 0; i < bins.Count(); ++i)
        paper.addItem(bins.GetBinDef(i).BinName);
    paper.setCurrentIndex(paper.count() > 0 ? 0 : -1);
}

// Keeps the pointer without copying, so the configuration must live as long as it is shown. A null
// pointer leaves the rows' contents as they are.
void TfraList::SetConfig(const TConfig* config) {
    m_showing = true;
    m_cfg = config;
    // Rows are addressed by the choice's position; choices beyond the rows are not shown.
    for (int i = 0; config && i < config->Choices.Count() && i < RowCount(); ++i)
        m_rows[size_t(i)]->SetChoice(config->Choices.GetChoice(i));
    // The new captions are in the rows only now, so the columns can't be measured any earlier.
    m_showing = false;
    LineUpColumns();
}

// Passes a row's change on, unless the list itself is filling the rows. The "all" boxes count the
// rows' check boxes and not the stored configuration, so they can be refreshed before the owner
// stores the change.
void TfraList::RowChanged(TNotifyReason why, const TChoiceItem& chc) {
    if (m_showing)
        return;
    if ((why == NRSelected || why == NRDirect) && OnChkBoxChange)
        OnChkBoxChange();
    if (OnConfigChange)
        OnConfigChange(why, chc);
}

// The conditional yields one of the two counters itself, so the increment lands directly in the
// caller's variable.
void TfraList::GetSelect(int& numOn, int& numOff) const {
    numOn = numOff = 0;
    for (TfraPrinter* row : m_rows)
        ++(row->chkReport->isChecked() ? numOn : numOff);
}

void TfraList::GetDirect(int& numOn, int& numOff) const {
    numOn = numOff = 0;
    for (TfraPrinter* row : m_rows)
        ++(row->chkDirect->isChecked() ? numOn : numOff);
}

// Goes through the check boxes, so each row that really changes stores and reports it like a
// user's click; rows already in that state stay silent.
void TfraList::SelectAll(bool on) {
    for (TfraPrinter* row : m_rows)
        row->chkReport->setChecked(on);
}

void TfraList::DirectAll(bool on) {
    for (TfraPrinter* row : m_rows)
        row->chkDirect->setChecked(on);
}

TfraReports::TfraReports(const TReportList& reports, const TPrinterSet& printers, const TPrinterSource& source,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fraReports1"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Reports"), this);
    outer->addWidget(group);
    auto* layout = new QVBoxLayout(group);
    // The captions stand over the rows' columns: a cell per column, as wide as the column, the
    // "all" boxes over the rows' print and direct boxes.
    auto* captions = new QWidget(group);
    m_captions = new QHBoxLayout(captions);
    m_captions->setSpacing(TfraPrinter::ColumnGap);
    chkSelectAll = new QCheckBox(group);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkDirectAll = new QCheckBox(group);
    chkDirectAll->setObjectName(QStringLiteral("chkDirectAll"));
    // One entry per row column, in the order of TfraPrinter's widths, since the loop below indexes
    // both by the same number.
    const QList<QList<QWidget*>> cells = {
        {chkSelectAll, new QLabel(QStringLiteral("Select:"), group), new QLabel(QStringLiteral("Report Name:"), group)},
        {new QLabel(QStringLiteral("Printer:"), group)},
        {new QLabel(QStringLiteral("Paper:"), group)},
        {new QLabel(QStringLiteral("Copies:"), group)},
        {chkDirectAll, new QLabel(QStringLiteral("Direct:"), group)},
    };
    for (int c = 0; c < TfraPrinter::ColumnCount; ++c) {
        auto* cell = new QWidget(captions);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        for (QWidget* w : cells[c]) {
            w->setParent(cell);
            line->addWidget(w);
        }
        line->addStretch(1);
        m_captions->addWidget(cell);
        m_captionCells[c] = cell;
    }
    m_captions->addStretch(1);
    for (QCheckBox* box : {chkSelectAll, chkDirectAll})
        box->setTristate(true);
    layout->addWidget(captions);
    // Made without a parent because the scroll area takes ownership in setWidget.
    fraList1 = new TfraList(reports, printers, source);
    m_scroll = new QScrollArea(group);
    m_scroll->setWidget(fraList1);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    // The list measured its columns in its constructor, before this handler existed, hence the
    // direct call that follows.
    fraList1->OnColumnsChanged = [this] { LineUpCaptions(); };
    LineUpCaptions();
    // A click on a grayed box checks every row; the box's own refresh changes are ignored.
    connect(chkSelectAll, &QCheckBox::clicked, this, [this] {
        if (m_showing)
            return;
        // A tri-state box steps from clear to grayed to checked on clicks, so a click on a clear
        // or a grayed box selects all and a click on a checked one clears all. The refresh then
        // turns the gray mark left on a clear box into a full check.
        fraList1->SelectAll(chkSelectAll->checkState() != Qt::Unchecked);
        RefreshAll();
    });
    connect(chkDirectAll, &QCheckBox::clicked, this, [this] {
        if (m_showing)
            return;
        fraList1->DirectAll(chkDirectAll->checkState() != Qt::Unchecked);
        RefreshAll();
    });
}

void TfraReports::LineUpCaptions() {
    // The rows start 5 pixels into the list, which starts inside the scroll area's frame.
    const int inset = m_scroll->frameWidth() + 5;
    // The zeros replace the style's default margins, which would push the captions off the
    // columns.
    m_captions->setContentsMargins(inset, 0, 0, 0);
    const TfraPrinter::TColumnWidths& widths = fraList1->ColumnWidths();
    for (int c = 0; c < TfraPrinter::ColumnCount; ++c)
        m_captionCells[c]->setFixedWidth(widths[size_t(c)]);
    // Wide enough for every column, so that no sideways scroll moves the rows from under the captions.
    m_scroll->setMinimumWidth(fraList1->minimumWidth() + 2 * m_scroll->frameWidth() +
                              m_scroll->verticalScrollBar()->sizeHint().width());
}

// The rows' notices are muted during the fill, so the "all" boxes need the explicit refresh at the
// end.
void TfraReports::SetConfig(const TConfig* config) {
    fraList1->SetConfig(config);
    fraList1->OnChkBoxChange = [this] { RefreshAll(); };
    RefreshAll();
}

void TfraReports::RefreshAll() {
    m_showing = true;
    // Three rows on and two off give the grayed state. "Off" is tested first, so a list without
    // rows reads as checked.
    auto state = [](int on, int off) { return off == 0 ? Qt::Checked : on == 0 ? Qt::Unchecked : Qt::PartiallyChecked; };
    int on = 0, off = 0;
    fraList1->GetSelect(on, off);
    chkSelectAll->setCheckState(state(on, off));
    fraList1->GetDirect(on, off);
    chkDirectAll->setCheckState(state(on, off));
    m_showing = false;
}
