#pragma once
#include <QList>
#include <QString>

#include "shell/Global.h"

class TProfileIniFile;

// The document types of the imaging, as the "Document Types" page edits them: one entry per
// key of section "ALL_DOC_TYPES" of DocT.ini, value "Enabled,Pages,Code". A value with fewer
// than three fields reads the missing ones empty; Save writes all three.
class TDocTypeList {
public:
    struct TEntry {
        QString Name;
        TDOCValues Values;
    };
    static inline const QString Section = QStringLiteral("ALL_DOC_TYPES");
    static inline const QString PagesLimitText = QStringLiteral("Please enter a value less than or equal to 10.");
    static inline const QString SavedText = QStringLiteral("Configuration saved successfully.");

    // Sorted by name.
    void Load(TProfileIniFile& ini);
    // Every entry at once, then the success message.
    void Save(TProfileIniFile& ini) const;

    const QList<TEntry>& Entries() const { return FEntries; }
    bool Checked(int index) const { return FEntries.value(index).Values.Enabled == QLatin1String("1"); }
    void SetChecked(int index, bool on);
    // Leaving "Pages :": a number up to 10 is stored, a larger one refused with its message,
    // an empty text changes nothing. False when refused.
    bool SetPages(int index, const QString& text);

private:
    QList<TEntry> FEntries;
};
