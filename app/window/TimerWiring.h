#pragma once
#include <QStringList>
#include <functional>

class QWidget;
class TMainForm;
class TStartup;
struct TDailyTimerServices;
struct TOfflineSyncServices;
struct TOfflineReportServices;
class TdmReport;

// Plugs the main window's daily timer and offline sync into the program: the daily run's
// preparation (windows and tables closed, company put back, result handled), the idle check's
// questions (communications status window, daily run, offline deals), the countdown and the
// progress window, and the offline transmission through the recovery window with the marks of
// refused deals and the reports of accepted ones. Installed for the life of the object.
// User-interface thread only.
class TTimerWiring {
public:
    TTimerWiring(TStartup& startup, TMainForm& window);
    ~TTimerWiring();
    TTimerWiring(const TTimerWiring&) = delete;
    TTimerWiring& operator=(const TTimerWiring&) = delete;

    static inline const QString PrintFailureText = QStringLiteral(
        "Printing failed with the following exception: \r\n\r\n%1\r\n\r\nYou will need to manually reprint the "
        "Registration Certificate and/or Pull Ticket and/or Decal once you have resolved this problem.  Please call "
        "customer support.");

    // Whether a visible top-level window of class (or name) "TCommStat" is on screen.
    static bool CommStatusShown();

    TDailyTimerServices DailyServices();
    TOfflineSyncServices OfflineServices();
    // Sends the offline deals as recoveries, marks the refused ones and prints the reports of
    // the others.
    void TransmitOfflineDeals();
    // The report dispatcher as the offline printing drives it.
    static TOfflineReportServices OfflineReportServices(TdmReport& report);

private:
    void PrintOfflineReports(const QStringList& controls);

    TStartup& Startup;
    TMainForm& Window;
};
