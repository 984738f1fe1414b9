#pragma once
#include <memory>

class TdmReport;
class TMainForm;
class TStartup;

// The report dispatcher of the run, made with the main window: its services reach the current
// company, the station's folders and settings, the edition's code tables and values
// (Platewell.ini, section [Reports]), the error log and the main window. Also hands the
// registration entry form the dispatcher's temporary-registration test. Lives as long as the
// main window; the destructor takes the services away again.
class TMainReports {
public:
    TMainReports(TStartup& startup, TMainForm& window);
    ~TMainReports();
    TMainReports(const TMainReports&) = delete;
    TMainReports& operator=(const TMainReports&) = delete;

    TdmReport& Dispatcher() { return *FReport; }

private:
    std::unique_ptr<TdmReport> FReport;
};
