#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reports/engine/ReportShape.h"
#include "reports/engine/ReportSysData.h"

class TReport;
class TReportControl;
class TReportDBText;
class TReportDataSet;
class TReportImage;
class TReportLabel;
class TReportMemo;

enum class TBandKind {
    Title,        // once, at the top of page 1
    PageHeader,   // top of every page
    ColumnHeader, // every page, below the page header (and the title on page 1)
    Detail,       // once per row of the report's rows
    SubDetail,    // repeated per row of its master while it has data
    GroupHeader,  // when the group's key changes
    GroupFooter,  // before the next header of its group and at the end
    Summary,      // once, after the last row
    PageFooter,   // bottom of every page
    Child,        // right after its parent band, when the parent printed
    Strings       // a sub-detail printed once per line of its list; absent when the list is empty
};

// A horizontal strip of a report page with its controls. Its before-print event decides each
// time whether it prints (printBand starts true); its after-print event hears whether it did.
// A sub-detail band repeats while it has data: its own rows (DataSet), its need-data event, or
// its item index below Count(), in that order of preference. The band owns its controls and
// child bands; the report owns the bands.
class TReportBand {
public:
    TReportBand(TReport* report, TBandKind kind, double height, TReportBand* master = nullptr);
    virtual ~TReportBand();
    TReportBand(const TReportBand&) = delete;
    TReportBand& operator=(const TReportBand&) = delete;

    double Height;
    bool Enabled = true;
    // Start a new page before this band unless the page body is still empty.
    bool ForceNewPage = false;
    QString Name;

    std::function<void(bool& printBand)> BeforePrint;
    std::function<void(bool printed)> AfterPrint;

    // Sub-detail bands only.
    TReportDataSet* DataSet = nullptr;
    std::function<void(bool& moreData)> OnNeedData;
    std::function<int()> Count;

    TBandKind Kind() const { return BandKind; }
    TReport* Report() const { return OwnerReport; }
    // The master band of a sub-detail (nullptr: the report itself) or the parent of a child band.
    TReportBand* Master() const { return MasterBand; }
    // Zero-based number of the current repetition of a sub-detail.
    int ItemIndex() const { return Index; }
    // The rows the band's data fields read: its own, else its master's, else the report's.
    TReportDataSet* CurrentDataSet() const;

    TReportLabel* AddLabel(double left, double top, double width, double height, const QString& caption = QString());
    TReportDBText* AddDBText(double left, double top, double width, double height, const QString& field);
    TReportMemo* AddMemo(double left, double top, double width, double height);
    TReportImage* AddImage(double left, double top, double width, double height);
    TReportShape* AddShape(TShapeKind kind, double left, double top, double width, double height);
    TReportSysData* AddSysData(TSysDataKind kind, double left, double top, double width, double height,
                               const QString& caption = QString());
    // A band printed right after this one whenever this one prints.
    TReportBand* AddChild(double height);

    const std::vector<std::unique_ptr<TReportControl>>& Controls() const { return ControlList; }
    const std::vector<std::unique_ptr<TReportBand>>& Children() const { return ChildList; }
    // Height this time: the design height, or more when a stretching memo needs it.
    double NeededHeight() const;

protected:
    template <class T> T* Adopt(std::unique_ptr<T> control) {
        T* raw = control.get();
        ControlList.push_back(std::move(control));
        return raw;
    }

private:
    friend class TReport;
    TReport* OwnerReport;
    TBandKind BandKind;
    TReportBand* MasterBand;
    int Index = 0;
    std::vector<std::unique_ptr<TReportControl>> ControlList;
    std::vector<std::unique_ptr<TReportBand>> ChildList;
};
