#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "reports/forms/ReportKinds.h"

class TReportContext;
class TReportForm;

// The one table of report kinds: the form each kind creates, the printer group it prints with
// (0: none, a saved file), its bundle file name and the prompt shown before printing it.
// Forms of higher subsystems (the purchase order) are registered by the composition root.
class TReportForms {
public:
    using TFactory = std::function<std::unique_ptr<TReportForm>(TReportContext&)>;

    // The form of a kind; nullptr for the kinds without a report (and an unregistered one).
    static std::unique_ptr<TReportForm> Create(TTicket kind, TReportContext& context);
    static void Register(TTicket kind, TFactory factory);
    static bool HasForm(TTicket kind);
    static int PrinterGroup(TTicket kind);
    static QString BundleFile(TTicket kind);
    static QString Prompt(TTicket kind);
};
