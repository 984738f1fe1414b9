#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QTableView;
class QWidget;

// What the registration list needs of the main window, the entry form, the report dispatcher,
// the state forms, the inventory and the settings. The composition root fills it; tests fill
// the parts they drive. A function left empty does what is named beside it.
struct TRegListServices {
    // The main window: opens (or shows) the entry form, with or without document loading;
    // nothing. Whether the entry form is open; false.
    std::function<void(bool loadDocs)> ShowRegEntryForm;
    std::function<bool()> RegEntryOpen;
    // The entry form's New, Transmit and Temp Tag, run on the open entry form; nothing.
    std::function<void()> EntryNew;
    std::function<void()> EntryTransmit;
    std::function<void()> EntryTempTag;
    // The main window's replacement-temporary-tag flag; nothing.
    std::function<void(bool)> SetReplacementTempTag;
    // The main window's active-form label and the closing of the list; nothing.
    std::function<void(const QString&)> SetActiveCaption;
    std::function<void()> FormClosed;
    // The report dispatcher: runs a report kind to a destination over the rows of sql with its
    // bound values; the dispatcher's status (2 = none to print). Empty: the report actions
    // stay disabled.
    std::function<int(int kind, int destination, const QString& sql, const QVariantMap& params)> ProcessReports;
    // The state forms of the selected deals of one press (registration table, controls in
    // selection order), one print run for all of them, so a choice made for the first deal can
    // hold for the rest; empty: the DMV Forms buttons stay disabled.
    std::function<void(const QString& table, const QStringList& controls)> PrintDmvForms;
    std::function<void()> ClearPrintUTAForm;
    // Re-marks a reserved inventory item to a new control number (status, serial, type,
    // control); nothing.
    std::function<void(const QString& serial, const QString& invType, const QString& control)> ReserveItem;
    // Link URLs by name ("State", "NMVTIS", ...), the communications library's token and an
    // address opener; empty / nothing.
    std::function<QString(const QString& name)> LinkUrl;
    std::function<QString()> HublinkToken;
    std::function<void(const QString& url)> OpenUrl;
    // The deal-import setting FnIImport; false.
    std::function<bool()> FnIImport;
    // The grid-layout store (userprefs.ini / .dft); nothing is kept.
    std::function<bool(QTableView*, const QString& view, const QString& file)> LoadUserPref;
    std::function<bool(QTableView*, const QString& view, const QString& file)> SaveUserPref;
    // Sends a character to the main window's menu (Alt+I, R, V); nothing.
    std::function<void(QChar)> MenuKey;

    static const TRegListServices& Current();
    static void Set(const TRegListServices& services);
};
