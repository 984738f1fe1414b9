#pragma once
#include <QString>

class QLabel;
class QWidget;

// Looks a five-digit ZIP code up in the reference table ZipCodes of the reference-table folder
// (the module environment's TblsPath). A missing table counts as no match.
class TZipLookup {
public:
    static inline const QString NotFoundMessage = QStringLiteral("Zip code not found.");

    // True with city and state of the code when the table has it.
    static bool Find(const QString& zip, QString& city, QString& state);
    // The ZIP completion of the editors: when text holds exactly 5 characters, looks it up and
    // fills city and state (true), or tells NotFoundMessage and returns false: at box, as its
    // tip and in note (which stays until the next ZIP), without taking the focus; without a box
    // in a confirmation box. Other lengths clear note and return false.
    static bool Complete(const QString& text, QString& city, QString& state, QWidget* box = nullptr,
                         QLabel* note = nullptr);
};
