#pragma once
#include <QList>

#include "reports/engine/ReportPage.h"
#include "reports/engine/ReportPages.h"

// The pages a report run produced, as drawing lists; drawn as vectors on any device.
class TPreparedReport : public TReportPages {
public:
    explicit TPreparedReport(const QString& title = QString()) : ReportTitle(title) {}

    int PageCount() const override { return Pages.size(); }
    QSizeF PageSize(int index) const override;
    void PaintPage(int index, QPainter& painter, double scale) const override;
    QString Title() const override { return ReportTitle; }

    void SetTitle(const QString& title) { ReportTitle = title; }
    QList<TReportPage>& PageList() { return Pages; }
    const QList<TReportPage>& PageList() const { return Pages; }
    // All text items of a page in drawing order (what the page says, for checks and searches).
    QStringList PageTexts(int index) const;

private:
    QString ReportTitle;
    QList<TReportPage> Pages;
};
