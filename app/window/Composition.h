#pragma once
#include <memory>

class TDailyRunWiring;
class TDealWiring;
class TInquiryWiring;
class TMainForm;
class TMainReports;
class TMainServices;
class TOptionsWiring;
class TReportWiring;
class TSenderWiring;
class TSessionEnd;
class TStartup;
class TTerminationSignal;
class TTimerWiring;
class TToolsWiring;
class TrptDummyTempTagPTM;

// The running program's composition after start-up: the main window and every object that
// plugs a subsystem's services into it, made in the order the services depend on each other
// and freed in the reverse order (each takes its services away again). Tests build the
// program through this same object. Expects a TStartup that ran to its end; user-interface
// thread only.
class TComposition {
public:
    explicit TComposition(TStartup& startup);
    ~TComposition();
    TComposition(const TComposition&) = delete;
    TComposition& operator=(const TComposition&) = delete;

    TMainForm& Window() { return *FWindow; }
    TMainServices& Services() { return *FServices; }
    TInquiryWiring& Inquiries() { return *FInquiries; }
    TDealWiring& Deals() { return *FDeals; }
    TMainReports& Reports() { return *FReports; }
    TReportWiring& ReportCommands() { return *FReportCommands; }
    TOptionsWiring& Options() { return *FOptions; }
    TDailyRunWiring& DailyRun() { return *FDailyRun; }
    TToolsWiring& Tools() { return *FTools; }
    TTimerWiring& Timers() { return *FTimers; }
    TSenderWiring& Sender() { return *FSender; }
    TTerminationSignal& Termination() { return *FTermination; }

private:
    std::unique_ptr<TMainForm> FWindow;
    std::unique_ptr<TMainServices> FServices;
    std::unique_ptr<TInquiryWiring> FInquiries;
    std::unique_ptr<TDealWiring> FDeals;
    std::unique_ptr<TMainReports> FReports;
    std::unique_ptr<TReportWiring> FReportCommands;
    std::unique_ptr<TOptionsWiring> FOptions;
    std::unique_ptr<TDailyRunWiring> FDailyRun;
    std::unique_ptr<TToolsWiring> FTools;
    std::unique_ptr<TTimerWiring> FTimers;
    std::unique_ptr<TSenderWiring> FSender;
    // The session's end (SIGTERM) closes the main window as its close box does, once the work
    // under way has returned.
    std::unique_ptr<TSessionEnd> FSessionEnd;
    std::unique_ptr<TTerminationSignal> FTermination;
    // The temporary-tag test card lives for the run, as the printer settings expect.
    std::unique_ptr<TrptDummyTempTagPTM> FTempTagCard;
};
